; Test cartridge: text mode, 40 x 24 characters of 6 x 8 pixels.
;
; Shows a frame around the whole text area, the 96 characters of the BIOS
; font, the colour register, and a column ruler on the last row. One line
; is copied inside video memory with a read address and a write address set
; once each and used in turn: it reads right only because the chip keeps
; the two addresses apart.

        include "hardware.asm"

CartUsesNmi         equ     0
        include "header.asm"

; Video memory layout
PatternTable        equ     0x0000
NameTable           equ     0x0800
StagingArea         equ     0x1000  ; where the copied line is first written

TextColours         equ     (ColourWhite << 4) | ColourDarkBlue
LastColumn          equ     TextColumns - 1
BoxBottomRow        equ     TileRows - 2
RulerRow            equ     TileRows - 1
CopiedRow           equ     17
CopiedColumn        equ     2

; Video address of the character at row R, column C
        macro   TextAt, row, column
        dw      NameTable + (row)*TextColumns + (column)
        endm

ScreenRegisters:
        db      0x00                            ; mode bits M3 = 0
        db      Reg1Ram16K | Reg1Text           ; text mode, display still off
        db      NameTable/0x400
        db      0x00                            ; no colour table in this mode
        db      PatternTable/0x800
        db      0x00                            ; no sprites in this mode
        db      0x00
        db      TextColours

ScreenText:
        TextAt  1, 2
        db      "PELKOR TEST CARTRIDGE: TEXT MODE", 0
        TextAt  2, 2
        db      "40 COLUMNS X 24 ROWS OF 6 X 8 PIXELS", 0
        TextAt  4, 2
        db      "CHARACTERS 20-7F OF THE BIOS FONT:", 0
        TextAt  9, 2
        db      "REGISTER 7 = F4:", 0
        TextAt  10, 2
        db      "WHITE (F) TEXT, DARK BLUE (4) GROUND", 0
        TextAt  11, 2
        db      "AND BORDER.", 0
        TextAt  13, 2
        db      "LINE 2 BELOW COPIES LINE 1 INSIDE", 0
        TextAt  14, 2
        db      "VIDEO MEMORY: READS AND WRITES TAKE", 0
        TextAt  15, 2
        db      "TURNS, EACH ADDRESS SET ONCE.", 0
        TextAt  16, 2
        db      ">> SEPARATE READ AND WRITE ADDRESS <<", 0
        TextAt  19, 2
        db      "THE FRAME MARKS COLUMNS 0 AND 39,", 0
        TextAt  20, 2
        db      "ROWS 0 AND 22; THE RULER IS ROW 23.", 0
        dw      0

CopiedLine:
        db      ">> SEPARATE READ AND WRITE ADDRESS <<", 0
CopiedLength        equ     $ - CopiedLine - 1

CartStart:
        di
        ld      sp,StackTop
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        call    VdpClearAll

        ld      de,PatternTable + GlyphFirst*PatternBytes
        call    VdpLoadFont

        ld      de,NameTable
        ld      bc,TextColumns*TileRows
        ld      l,' '
        call    VdpFill

        call    DrawBox
        call    DrawRuler
        call    DrawCharacterSet

        ld      hl,ScreenText
        call    VdpPrintList
        call    CopyLine

        ld      a,Reg1Ram16K | Reg1Text | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; '+' corners, '-' top and bottom, '|' sides, around rows 0-22.
DrawBox:
        ld      de,NameTable
        call    DrawBoxEdge
        ld      de,NameTable + BoxBottomRow*TextColumns
        call    DrawBoxEdge
        ld      hl,NameTable + TextColumns
        ld      b,BoxBottomRow - 1
DrawBoxSides:
        push    bc
        ld      d,h
        ld      e,l
        call    VdpSetWriteAddress
        ld      a,'|'
        out     (VdpData),a
        ld      de,LastColumn
        add     hl,de
        ld      d,h
        ld      e,l
        call    VdpSetWriteAddress
        ld      a,'|'
        out     (VdpData),a
        inc     hl
        pop     bc
        djnz    DrawBoxSides
        ret

; One horizontal edge of the box at video address DE.
DrawBoxEdge:
        call    VdpSetWriteAddress
        ld      a,'+'
        out     (VdpData),a
        ld      b,TextColumns - 2
        ld      a,'-'
DrawBoxEdgeNext:
        out     (VdpData),a
        djnz    DrawBoxEdgeNext
        ld      a,'+'
        out     (VdpData),a
        ret

; Digits 0-9 repeated over all 40 columns of the last row.
DrawRuler:
        ld      de,NameTable + RulerRow*TextColumns
        call    VdpSetWriteAddress
        ld      b,TextColumns
        ld      a,'0'
DrawRulerNext:
        out     (VdpData),a
        inc     a
        cp      '9' + 1
        jr      nz,DrawRulerKeep
        ld      a,'0'
DrawRulerKeep:
        djnz    DrawRulerNext
        ret

; Characters 0x20-0x7F, 32 to a row, on rows 5-7.
CharsPerRow         equ     32
CharacterSetRow     equ     5
DrawCharacterSet:
        ld      c,GlyphFirst
        ld      hl,NameTable + CharacterSetRow*TextColumns + 2
DrawCharacterSetRow:
        ld      d,h
        ld      e,l
        call    VdpSetWriteAddress
        ld      b,CharsPerRow
DrawCharacterSetNext:
        ld      a,c
        out     (VdpData),a
        inc     c
        djnz    DrawCharacterSetNext
        ld      de,TextColumns
        add     hl,de
        ld      a,c
        cp      GlyphFirst + GlyphCount
        jr      nz,DrawCharacterSetRow
        ret

; Writes the line to the staging area, then moves it to the screen one
; byte at a time: read from one address, write to the other, neither set
; again in between.
CopyLine:
        ld      hl,CopiedLine
        ld      de,StagingArea
        call    VdpPrint
        ld      de,StagingArea
        call    VdpSetReadAddress
        ld      de,NameTable + CopiedRow*TextColumns + CopiedColumn
        call    VdpSetWriteAddress
        ld      b,CopiedLength
CopyLineNext:
        in      a,(VdpData)
        out     (VdpData),a
        djnz    CopyLineNext
        ret

        include "vdp.asm"
