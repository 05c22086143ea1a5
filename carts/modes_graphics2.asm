; Test cartridge: graphics II, the screen cut into three bands of 64 lines,
; each with its own 256 patterns and a colour byte for every pixel row.
;
; The name table holds the names 00-FF in each band. In every band the
; first two tile rows spell that band's label in the BIOS font, each pixel
; row in its own colour (white fading to red, on dark blue); the other six
; rows are a checkerboard of cells, each labelled with its pattern name in
; small black hex digits (40-FF). The bands differ in colour: yellow, cyan
; and blue, green.
; Registers 3 and 4 hold FF and 03: the graphics II masks turn them into
; the colour table at 2000 and the pattern table at 0000.

        include "hardware.asm"

CartUsesNmi         equ     0
        include "header.asm"

; Video memory layout
PatternTable        equ     0x0000
NameTable           equ     0x1800
SpriteAttrTable     equ     0x1B00
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800
Reg3AllOnes         equ     0xFF    ; masked with 0x80: colour table at 0x2000
Reg4LowBits         equ     0x03    ; masked with 0x3C: pattern table at 0x0000

BorderColour        equ     ColourDarkGreen
Bands               equ     3
LabelNames          equ     2*TileColumns   ; the first two tile rows of a band
DigitRows           equ     5
BlankRow            equ     0x00
LabelGround         equ     ColourDarkBlue

ScreenRegisters:
        db      Reg0Graphics2
        db      Reg1Ram16K                      ; display off while drawing
        db      NameTable/0x400
        db      Reg3AllOnes
        db      Reg4LowBits
        db      SpriteAttrTable/0x80
        db      SpritePatternTable/0x800
        db      BorderColour

; Label text of each band: two rows of 32 characters.
BandLabels:
        db      "GRAPHICS II: REG 3 FF, REG 4 03 "
        db      "BAND 0 PATTERN 0000 COLOUR 2000 "
        db      "BAND 1 PATTERN 0800 COLOUR 2800 "
        db      "EVERY BAND SHOWS NAMES 00-FF    "
        db      "BAND 2 PATTERN 1000 COLOUR 3000 "
        db      "ONE COLOUR BYTE PER PIXEL ROW   "

; Colour bytes of the eight pixel rows of a label character.
LabelRowColours:
        db      (ColourWhite << 4) | LabelGround
        db      (ColourWhite << 4) | LabelGround
        db      (ColourLightYellow << 4) | LabelGround
        db      (ColourLightYellow << 4) | LabelGround
        db      (ColourDarkYellow << 4) | LabelGround
        db      (ColourDarkYellow << 4) | LabelGround
        db      (ColourLightRed << 4) | LabelGround
        db      (ColourLightRed << 4) | LabelGround

; Colour bytes of the two kinds of cell of the checkerboard in each band:
; black digits on two shades.
BandCellColours:
        db      (ColourBlack << 4) | ColourLightYellow, (ColourBlack << 4) | ColourDarkYellow
        db      (ColourBlack << 4) | ColourCyan,        (ColourBlack << 4) | ColourLightBlue
        db      (ColourBlack << 4) | ColourLightGreen,  (ColourBlack << 4) | ColourMediumGreen

; Hex digits of 3 x 5 pixels, drawn for these cells: five rows per digit,
; bit 2 the leftmost pixel. Row labels are the digits.
MiniDigits:
;               r0   r1   r2   r3   r4
        db      7,   5,   5,   5,   7             ; 0
        db      2,   6,   2,   2,   7             ; 1
        db      7,   1,   7,   4,   7             ; 2
        db      7,   1,   7,   1,   7             ; 3
        db      5,   5,   7,   1,   1             ; 4
        db      7,   4,   7,   1,   7             ; 5
        db      7,   4,   7,   5,   7             ; 6
        db      7,   1,   1,   1,   1             ; 7
        db      7,   5,   7,   5,   7             ; 8
        db      7,   5,   7,   1,   7             ; 9
        db      7,   5,   7,   5,   5             ; A
        db      6,   5,   6,   5,   6             ; B
        db      7,   4,   4,   4,   7             ; C
        db      6,   5,   5,   5,   6             ; D
        db      7,   4,   7,   4,   7             ; E
        db      7,   4,   7,   4,   4             ; F

CartStart:
        di
        ld      sp,StackTop
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        call    VdpClearAll

        ; The pattern tables of the three bands follow each other, as do
        ; their colour tables: both are written straight through.
        ld      de,PatternTable
        call    VdpSetWriteAddress
        ld      ix,BandLabels
        ld      b,Bands
WriteBandPatterns:
        push    bc
        call    WriteLabelPatterns
        call    WriteCellPatterns
        pop     bc
        djnz    WriteBandPatterns

        ld      de,ColourTable
        call    VdpSetWriteAddress
        ld      hl,BandCellColours
        ld      b,Bands
WriteBandColours:
        push    bc
        push    hl
        call    WriteLabelColours
        pop     hl
        ld      c,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        call    WriteCellColours
        pop     bc
        djnz    WriteBandColours

        ; Names 00-FF in each band
        ld      de,NameTable
        call    VdpSetWriteAddress
        ld      c,Bands
WriteNames:
        xor     a
WriteNamesNext:
        out     (VdpData),a
        inc     a
        jr      nz,WriteNamesNext
        dec     c
        jr      nz,WriteNames

        ld      de,SpriteAttrTable
        ld      bc,1
        ld      l,SpriteListEnd
        call    VdpFill

        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; Glyphs of the LabelNames characters at IX, at the current write address.
; IX ends past them.
WriteLabelPatterns:
        ld      b,LabelNames
WriteLabelPatternsNext:
        push    bc
        call    FontBase
        ld      a,(ix+0)
        inc     ix
        sub     GlyphFirst
        ld      e,a
        ld      d,0
        ex      de,hl
        add     hl,hl                           ; PatternBytes per glyph
        add     hl,hl
        add     hl,hl
        add     hl,de
        ld      b,PatternBytes
WriteLabelGlyphRow:
        ld      a,(hl)
        out     (VdpData),a
        inc     hl
        djnz    WriteLabelGlyphRow
        pop     bc
        djnz    WriteLabelPatternsNext
        ret

; Cells for names LabelNames-FF: a blank row, the name in two small digits
; (pixels 1-3 and 5-7), two blank rows.
WriteCellPatterns:
        ld      c,LabelNames
WriteCellPatternsNext:
        ld      a,BlankRow
        out     (VdpData),a
        ld      a,c
        rrca
        rrca
        rrca
        rrca
        call    MiniDigitRows
        push    hl
        ld      a,c
        call    MiniDigitRows
        pop     de                              ; DE = high digit, HL = low digit
        ld      b,DigitRows
WriteCellDigitRow:
        ld      a,(de)
        add     a,a
        add     a,a
        add     a,a
        add     a,a
        or      (hl)
        out     (VdpData),a
        inc     de
        inc     hl
        djnz    WriteCellDigitRow
        ld      a,BlankRow
        out     (VdpData),a
        out     (VdpData),a
        inc     c
        jr      nz,WriteCellPatternsNext
        ret

; HL = the rows of the small digit in the low 4 bits of A.
MiniDigitRows:
        and     0x0F
        ld      l,a
        add     a,a
        add     a,a
        add     a,l                             ; DigitRows bytes per digit
        ld      l,a
        ld      h,0
        ld      de,MiniDigits
        add     hl,de
        ret

; Colour rows of the label names at the current write address.
WriteLabelColours:
        ld      b,LabelNames
WriteLabelColoursNext:
        ld      hl,LabelRowColours
        ld      c,PatternBytes
WriteLabelColourRow:
        ld      a,(hl)
        out     (VdpData),a
        inc     hl
        dec     c
        jr      nz,WriteLabelColourRow
        djnz    WriteLabelColoursNext
        ret

; Colour rows of the cell names: C for the cells whose name and tile row
; have the same parity, D for the others.
WriteCellColours:
        ld      b,LabelNames
WriteCellColoursNext:
        ld      a,b
        rrca                                    ; name bit 5 = tile row bit 0
        rrca
        rrca
        rrca
        rrca
        xor     b
        rrca
        ld      a,c
        jr      nc,WriteCellColoursPick
        ld      a,d
WriteCellColoursPick:
        ld      e,PatternBytes
WriteCellColourRow:
        out     (VdpData),a
        dec     e
        jr      nz,WriteCellColourRow
        inc     b
        jr      nz,WriteCellColoursNext
        ret

        include "vdp.asm"
