; Test cartridge: both hand controllers, read every frame in both modes.
;
; For each controller the frame interrupt handler selects keypad mode
; (a write to port 80) and reads ports FC and FF, then selects joystick
; mode (a write to port C0) and reads them again. It shows each byte in
; hex and decodes it: KEY and the key's name (0-9, *, #, or 12 and 13 for
; the SuperAction controller's extra buttons), FIRE A from keypad mode; UP,
; RIGHT, DOWN, LEFT and FIRE B from joystick mode. A word whose line is
; active (low) is drawn inverted, dark on white. With nothing pressed every
; byte reads 7F, KEY shows "-" and no word is inverted.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

; Video memory layout
PatternTable        equ     0x0000
NameTable           equ     0x1800
SpriteAttrTable     equ     0x1B00
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800

BorderColour        equ     ColourDarkBlue
TextColours         equ     (ColourWhite << 4) | ColourDarkBlue
FontGroups          equ     GlyphFirst / ColourGroupNames
FontGroupCount      equ     GlyphCount / ColourGroupNames
InvertedFont        equ     0x80    ; name offset of the inverted copy of the font
Reg1Shown           equ     Reg1Ram16K | Reg1DisplayOn | Reg1FrameInterrupt

; Variables: the four bytes read this frame, in ReadOrder.
Reads               equ     RamBase
ReadKeypad1         equ     0
ReadStick1          equ     1
ReadKeypad2         equ     2
ReadStick2          equ     3
ReadCount           equ     4

Block1Row           equ     3       ; first row of controller 1's lines
Block2Row           equ     10
ByteColumn          equ     18
KeyColumn           equ     7

        macro   TileAt, row, column
        dw      NameTable + (row)*TileColumns + (column)
        endm

ScreenRegisters:
        db      0x00                            ; graphics I
        db      Reg1Ram16K                      ; display off while drawing
        db      NameTable/0x400
        db      ColourTable/0x40
        db      PatternTable/0x800
        db      SpriteAttrTable/0x80
        db      SpritePatternTable/0x800
        db      BorderColour

ScreenText:
        TileAt  1, 1
        db      "CONTROLLERS", 0
        TileAt  Block1Row, 1
        db      "CONTROLLER 1", 0
        TileAt  Block1Row + 1, 2
        db      "KEYPAD   PORT FC", 0
        TileAt  Block1Row + 3, 2
        db      "JOYSTICK PORT FC", 0
        TileAt  Block2Row, 1
        db      "CONTROLLER 2", 0
        TileAt  Block2Row + 1, 2
        db      "KEYPAD   PORT FF", 0
        TileAt  Block2Row + 3, 2
        db      "JOYSTICK PORT FF", 0
        TileAt  18, 1
        db      "KEYPAD MODE: WRITE PORT 80,", 0
        TileAt  19, 1
        db      "JOYSTICK MODE: WRITE PORT C0;", 0
        TileAt  20, 1
        db      "THEN READ FC (1) AND FF (2).", 0
        TileAt  21, 1
        db      "PRESSED WORDS SHOW INVERTED.", 0
        dw      0

; Decoded words: video address, which read, the line's bit (active low),
; the word.
Words:
        TileAt  Block1Row + 2, 12
        db      ReadKeypad1, PadFire, "FIRE A", 0
        TileAt  Block1Row + 4, 4
        db      ReadStick1, StickUp, "UP", 0
        TileAt  Block1Row + 4, 7
        db      ReadStick1, StickRight, "RIGHT", 0
        TileAt  Block1Row + 4, 13
        db      ReadStick1, StickDown, "DOWN", 0
        TileAt  Block1Row + 4, 18
        db      ReadStick1, StickLeft, "LEFT", 0
        TileAt  Block1Row + 4, 23
        db      ReadStick1, PadFire, "FIRE B", 0
        TileAt  Block2Row + 2, 12
        db      ReadKeypad2, PadFire, "FIRE A", 0
        TileAt  Block2Row + 4, 4
        db      ReadStick2, StickUp, "UP", 0
        TileAt  Block2Row + 4, 7
        db      ReadStick2, StickRight, "RIGHT", 0
        TileAt  Block2Row + 4, 13
        db      ReadStick2, StickDown, "DOWN", 0
        TileAt  Block2Row + 4, 18
        db      ReadStick2, StickLeft, "LEFT", 0
        TileAt  Block2Row + 4, 23
        db      ReadStick2, PadFire, "FIRE B", 0
        dw      0

; Where each read is shown in hex, in read order.
ByteAddresses:
        dw      NameTable + (Block1Row + 1)*TileColumns + ByteColumn
        dw      NameTable + (Block1Row + 3)*TileColumns + ByteColumn
        dw      NameTable + (Block2Row + 1)*TileColumns + ByteColumn
        dw      NameTable + (Block2Row + 3)*TileColumns + ByteColumn

; "KEY" and the key's name for each keypad code the hardware reports, two
; characters each. No key gives code F; code 0 is not a key.
KeyNames:
;               x0    x1    x2    x3    x4    x5    x6    x7    x8    x9    xA    xB    xC    xD    xE    xF
        db      " ?", " 8", " 4", " 5", "13", " 7", " #", " 2", "12", " *", " 0", " 9", " 3", " 1", " 6", " -"  ; 0x

CartStart:
        di
        ld      sp,StackTop
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        call    VdpClearAll

        ld      de,PatternTable + GlyphFirst*PatternBytes
        call    VdpLoadFont
        call    WriteInvertedFont
        ld      de,ColourTable + FontGroups
        ld      bc,FontGroupCount
        ld      l,TextColours
        call    VdpFill
        ld      de,ColourTable + FontGroups + InvertedFont/ColourGroupNames
        ld      bc,FontGroupCount
        ld      l,TextColours
        call    VdpFill

        ld      de,NameTable
        ld      bc,TileColumns*TileRows
        ld      l,' '
        call    VdpFill
        ld      hl,ScreenText
        call    VdpPrintList
        ld      de,SpriteAttrTable
        ld      bc,1
        ld      l,SpriteListEnd
        call    VdpFill

        call    ReadControllers
        call    ShowControllers
        ld      a,Reg1Shown
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; The BIOS font with every pixel flipped, InvertedFont names further on.
WriteInvertedFont:
        ld      de,PatternTable + (GlyphFirst + InvertedFont)*PatternBytes
        call    VdpSetWriteAddress
        call    FontBase
        ld      bc,GlyphCount*PatternBytes
WriteInvertedFontNext:
        ld      a,(hl)
        cpl
        out     (VdpData),a
        inc     hl
        dec     bc
        ld      a,b
        or      c
        jr      nz,WriteInvertedFontNext
        ret

CartNmi:
        push    af
        push    bc
        push    de
        push    hl
        in      a,(VdpControl)                  ; acknowledge the frame
        call    ReadControllers
        call    ShowControllers
        pop     hl
        pop     de
        pop     bc
        pop     af
        retn

ReadControllers:
        out     (KeypadModePort),a
        in      a,(Controller1Port)
        ld      (Reads + ReadKeypad1),a
        in      a,(Controller2Port)
        ld      (Reads + ReadKeypad2),a
        out     (JoystickModePort),a
        in      a,(Controller1Port)
        ld      (Reads + ReadStick1),a
        in      a,(Controller2Port)
        ld      (Reads + ReadStick2),a
        ret

ShowControllers:
        ; The bytes in hex
        ld      hl,ByteAddresses
        ld      bc,Reads
ShowBytesNext:
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        call    VdpSetWriteAddress
        ld      a,':'
        out     (VdpData),a
        ld      a,' '
        out     (VdpData),a
        ld      a,(bc)
        call    VdpPutHex
        inc     bc
        ld      a,c
        cp      low (Reads + ReadCount)
        jr      nz,ShowBytesNext

        ld      de,NameTable + (Block1Row + 2)*TileColumns + 4
        ld      a,(Reads + ReadKeypad1)
        call    ShowKey
        ld      de,NameTable + (Block2Row + 2)*TileColumns + 4
        ld      a,(Reads + ReadKeypad2)
        call    ShowKey

        ld      hl,Words
ShowWordsNext:
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        ld      a,d
        or      e
        ret     z
        push    hl
        ld      a,(hl)                          ; which read
        ld      c,a
        ld      b,0
        ld      hl,Reads
        add     hl,bc
        ld      a,(hl)
        pop     hl
        inc     hl
        and     (hl)                            ; the word's line
        inc     hl
        ld      c,0
        jr      nz,ShowWordReleased
        ld      c,InvertedFont
ShowWordReleased:
        call    VdpPrintShifted
        jr      ShowWordsNext

; "KEY" and the key's name at DE, for the keypad byte in A; inverted while
; a key is down.
ShowKey:
        and     PadKeyMask
        push    af
        ld      c,0
        cp      PadNoKey
        jr      z,ShowKeyUp
        ld      c,InvertedFont
ShowKeyUp:
        call    VdpSetWriteAddress
        ld      hl,KeyWord
ShowKeyWord:
        ld      a,(hl)
        inc     hl
        or      a
        jr      z,ShowKeyName
        add     a,c
        out     (VdpData),a
        jr      ShowKeyWord
ShowKeyName:
        pop     af
        add     a,a
        ld      e,a
        ld      d,0
        ld      hl,KeyNames
        add     hl,de
        ld      b,2
ShowKeyNameNext:
        ld      a,(hl)
        add     a,c
        out     (VdpData),a
        inc     hl
        djnz    ShowKeyNameNext
        ret

KeyWord:
        db      "KEY", 0

        include "vdp.asm"
