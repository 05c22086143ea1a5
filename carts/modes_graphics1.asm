; Test cartridge: graphics I, 32 x 24 tiles with one colour byte per eight
; pattern names.
;
; Shows sixteen colour bars, 0 to F, labelled below, on dark blue with a
; magenta border.
; Bar 0 uses colour 0, which shows as black, not as the border. The frame
; interrupt handler turns the display off for lines 96-111 by counting
; cycles from the interrupt, so a band of border colour crosses the bars.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

; Video memory layout
PatternTable        equ     0x0000
NameTable           equ     0x1800
SpriteAttrTable     equ     0x1B00
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800

BorderColour        equ     ColourMagenta
TextColours         equ     (ColourWhite << 4) | ColourDarkBlue

; Bar c is drawn with name BarNames + 8c, the first name of colour group
; BarGroups + c; every pattern from BarNames on is solid.
BarNames            equ     0x80
BarGroups           equ     BarNames / ColourGroupNames
BarCount            equ     16
BarTiles            equ     2               ; tiles per bar
BarTopRow           equ     4
BarBottomRow        equ     17
BarLabelRow         equ     18
FontGroups          equ     GlyphFirst / ColourGroupNames
FontGroupCount      equ     GlyphCount / ColourGroupNames
SolidRow            equ     0xFF

BandFirstLine       equ     96
BandLines           equ     16

Reg1Shown           equ     Reg1Ram16K | Reg1DisplayOn | Reg1FrameInterrupt
Reg1Blank           equ     Reg1Ram16K | Reg1FrameInterrupt

        include "timing.asm"

; Video address of the tile at row R, column C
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
        db      "GRAPHICS I: 32 X 24 TILES", 0
        TileAt  2, 1
        db      "COLOUR BARS 0-F, BORDER D", 0
        TileAt  20, 1
        db      "LINES 96-111 DISPLAY OFF:", 0
        TileAt  21, 1
        db      "THE BAND SHOWS THE BORDER.", 0
        TileAt  22, 1
        db      "BAR 0, COLOUR 0, IS BLACK.", 0
        dw      0

CartStart:
        di
        ld      sp,StackTop
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        call    VdpClearAll

        ld      de,PatternTable + GlyphFirst*PatternBytes
        call    VdpLoadFont
        ld      de,PatternTable + BarNames*PatternBytes
        ld      bc,PatternBytes*(256 - BarNames)
        ld      l,SolidRow
        call    VdpFill

        ld      de,ColourTable + FontGroups
        ld      bc,FontGroupCount
        ld      l,TextColours
        call    VdpFill
        call    SetBarColours

        ld      de,NameTable
        ld      bc,TileColumns*TileRows
        ld      l,' '
        call    VdpFill
        call    DrawBars
        call    DrawBarLabels
        ld      hl,ScreenText
        call    VdpPrintList

        ld      de,SpriteAttrTable
        ld      bc,1
        ld      l,SpriteListEnd
        call    VdpFill

        ld      a,Reg1Shown
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; Colour group BarGroups + c: colour c on colour c.
SetBarColours:
        ld      de,ColourTable + BarGroups
        call    VdpSetWriteAddress
        xor     a
SetBarColoursNext:
        ld      c,a
        rlca
        rlca
        rlca
        rlca
        or      c
        out     (VdpData),a
        ld      a,c
        inc     a
        cp      BarCount
        jr      nz,SetBarColoursNext
        ret

DrawBars:
        ld      de,NameTable + BarTopRow*TileColumns
        call    VdpSetWriteAddress
        ld      c,BarBottomRow - BarTopRow + 1
DrawBarsRow:
        ld      a,BarNames
        ld      b,BarCount
DrawBarsBar:
        out     (VdpData),a                     ; BarTiles tiles of one bar
        out     (VdpData),a
        add     a,ColourGroupNames
        djnz    DrawBarsBar
        dec     c
        jr      nz,DrawBarsRow
        ret

; The bar's number in hex under its left tile.
DrawBarLabels:
        ld      de,NameTable + BarLabelRow*TileColumns
        call    VdpSetWriteAddress
        xor     a
DrawBarLabelsNext:
        push    af
        call    VdpPutHexDigit
        ld      a,' '
        out     (VdpData),a
        pop     af
        inc     a
        cp      BarCount
        jr      nz,DrawBarLabelsNext
        ret

; Frame interrupt: display off just before line BandFirstLine is drawn and
; back on just before the line after the band. The timing counts from the
; interrupt, so nothing before the first register write may change length.
CartNmi:
        push    af
        push    bc
        in      a,(VdpControl)                  ; acknowledge the frame
        ld      b,BlankLines + BandFirstLine - 1
        call    WaitLines
        ld      a,Reg1Blank
        out     (VdpControl),a
        ld      a,1 | VdpRegisterFlag
        out     (VdpControl),a

        ; The second write costs BandWriteCycles more than the first: wait
        ; that much less than the band's lines.
        ld      b,BandLines - 1
        call    WaitLines
        ld      b,BandShortDjnz
BandShortWait:
        djnz    BandShortWait
        ld      a,Reg1Shown
        out     (VdpControl),a
        ld      a,1 | VdpRegisterFlag
        out     (VdpControl),a
        pop     bc
        pop     af
        retn

; Cycles of the band's second write sequence beyond its DJNZ wait: LD B
; twice, CALL, RET and the shortened last pass of WaitLines, LD A and OUT
; twice. The short DJNZ makes up the rest of one line.
BandWriteCycles     equ     7 + 17 + 10 - 5 + 7 + 7 + 11 + 7 + 11
BandShortDjnz       equ     (LineCycles - BandWriteCycles - 8) / 13 + 1

        include "vdp.asm"
