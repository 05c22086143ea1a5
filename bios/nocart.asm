; The screen shown when no cartridge answers at 0x8000: graphics I, white
; text on dark blue, the glyphs loaded under their own character codes.

; Video memory layout of the message screen
PatternTable        equ     0x0000
NameTable           equ     0x1800
ColourTable         equ     0x2000
SpriteAttrTable     equ     0x1B00
SpritePatternTable  equ     0x3800

ScreenColumns       equ     32
ScreenRows          equ     24
ColourGroups        equ     32      ; one colour byte per eight patterns
MessageColours      equ     0xF4    ; white on dark blue
BorderColour        equ     0x04    ; dark blue

; Registers 0-7 of the message screen, display still off
MessageScreenRegs:
        db      0x00                            ; graphics I, no external video
        db      Reg1Ram16K                      ; display off, no frame interrupt
        db      NameTable/0x400
        db      ColourTable/0x40
        db      PatternTable/0x800
        db      SpriteAttrTable/0x80
        db      SpritePatternTable/0x800
        db      BorderColour

; Lines of the message: name-table address, then text ending in 0.
; A zero address ends the list.
MessageLines:
        dw      NameTable + 9*ScreenColumns + 8
        db      "PELKOR FREE BIOS", 0
        dw      NameTable + 12*ScreenColumns + 10
        db      "NO CARTRIDGE", 0
        dw      NameTable + 15*ScreenColumns + 4
        db      "Please load a cartridge.", 0
        dw      0

NoCartridge:
        ld      hl,MessageScreenRegs
        call    VdpSetRegisters

        ; Power-on video memory holds noise: clear all of it.
        ld      de,0
        ld      bc,VramSize
        ld      l,0
        call    VdpFill

        ld      hl,Glyphs
        ld      de,PatternTable + GlyphFirst*GlyphBytes
        ld      bc,GlyphCount*GlyphBytes
        call    VdpCopy

        ld      de,NameTable
        ld      bc,ScreenRows*ScreenColumns
        ld      l,' '
        call    VdpFill

        ld      de,ColourTable
        ld      bc,ColourGroups
        ld      l,MessageColours
        call    VdpFill

        ; Cleared memory would show sprite 0 at the top left.
        ld      de,SpriteAttrTable
        ld      bc,1
        ld      l,SpriteListEnd
        call    VdpFill

        ld      hl,MessageLines
NoCartridgeLine:
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        ld      a,d
        or      e
        jr      z,NoCartridgeShow
        call    VdpSetWriteAddress
NoCartridgeChar:
        ld      a,(hl)
        inc     hl
        or      a
        jr      z,NoCartridgeLine
        out     (VdpData),a
        jr      NoCartridgeChar

NoCartridgeShow:
        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister

        ; Neither interrupt can arrive (DI, frame interrupt off): HALT stops
        ; the processor for good, and the loop only guards against a stray wake.
NoCartridgeIdle:
        halt
        jr      NoCartridgeIdle
