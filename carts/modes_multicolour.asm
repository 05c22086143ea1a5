; Test cartridge: multicolour mode, 64 x 48 blocks of 4 x 4 pixels.
;
; Diagonal stripes, four blocks wide, run through all sixteen colours
; (colour 0 shows black) behind two black bands that spell "MULTI" and
; "COLOUR" in white, one block per pixel of the BIOS font. A block out of
; place breaks the stripes' straight edges or the letters.

        include "hardware.asm"

CartUsesNmi         equ     0
        include "header.asm"

; Video memory layout
PatternTable        equ     0x0000
NameTable           equ     0x0800
SpriteAttrTable     equ     0x1000
SpritePatternTable  equ     0x1800

BorderColour        equ     ColourLightRed
BlockColumns        equ     64
BlockRows           equ     48
TileRowsPerName     equ     4       ; a name row serves four tile rows, two blocks each
NameRows            equ     TileRows / TileRowsPerName
StripeShift         equ     2       ; stripes four blocks wide
TextColour          equ     ColourWhite
TextGround          equ     ColourBlack
TextBandRows        equ     11
TextBandMargin      equ     2       ; blank block rows above the letters
TableEnd            equ     0xFF

; Variables
TileTop             equ     RamBase         ; block row of the pattern byte 0 being written
TileColumn          equ     RamBase + 1
RowsLeft            equ     RamBase + 2
LeftColour          equ     RamBase + 3

ScreenRegisters:
        db      0x00
        db      Reg1Ram16K | Reg1Multicolour    ; display off while drawing
        db      NameTable/0x400
        db      0x00                            ; no colour table in this mode
        db      PatternTable/0x800
        db      SpriteAttrTable/0x80
        db      SpritePatternTable/0x800
        db      BorderColour

; Text bands: top block row, left block column, the column past the text,
; the text.
TextBands:
        db      7, 12, 12 + 5*PatternBytes
        dw      WordMulti
        db      26, 8, 8 + 6*PatternBytes
        dw      WordColour
        db      TableEnd
TextBandEntry       equ     5
WordMulti:
        db      "MULTI"
WordColour:
        db      "COLOUR"

CartStart:
        di
        ld      sp,StackTop
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        call    VdpClearAll
        call    WriteNames
        call    WritePatterns

        ld      de,SpriteAttrTable
        ld      bc,1
        ld      l,SpriteListEnd
        call    VdpFill

        ld      a,Reg1Ram16K | Reg1Multicolour | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; Tile row n, column k shows name (n / 4) * 32 + k.
WriteNames:
        ld      de,NameTable
        call    VdpSetWriteAddress
        ld      c,0                             ; first name of the row
        ld      d,NameRows
WriteNamesGroup:
        ld      e,TileRowsPerName
WriteNamesRow:
        ld      a,c
        ld      b,TileColumns
WriteNamesNext:
        out     (VdpData),a
        inc     a
        djnz    WriteNamesNext
        dec     e
        jr      nz,WriteNamesRow
        ld      c,a
        dec     d
        jr      nz,WriteNamesGroup
        ret

; Pattern byte r of name g * 32 + k holds blocks 2k and 2k + 1 of block row
; 8g + r, the left block in the high four bits.
WritePatterns:
        ld      de,PatternTable
        call    VdpSetWriteAddress
        xor     a
        ld      (TileTop),a
WritePatternsRow:
        xor     a
        ld      (TileColumn),a
WritePatternsName:
        ld      a,(TileTop)
        ld      c,a
        ld      a,PatternBytes
        ld      (RowsLeft),a
WritePatternsByte:
        ld      a,(TileColumn)
        add     a,a
        ld      b,a
        call    BlockColour
        add     a,a
        add     a,a
        add     a,a
        add     a,a
        ld      (LeftColour),a
        inc     b
        call    BlockColour
        ld      hl,LeftColour
        or      (hl)
        out     (VdpData),a
        inc     c
        ld      hl,RowsLeft
        dec     (hl)
        jr      nz,WritePatternsByte
        ld      hl,TileColumn
        inc     (hl)
        ld      a,(hl)
        cp      TileColumns
        jr      nz,WritePatternsName
        ld      a,(TileTop)
        add     a,PatternBytes
        ld      (TileTop),a
        cp      BlockRows
        jr      nz,WritePatternsRow
        ret

; A = the colour of block column B, block row C. Keeps BC.
BlockColour:
        ld      hl,TextBands
BlockColourBand:
        ld      a,(hl)
        cp      TableEnd
        jr      z,BlockColourStripe
        ld      e,a
        ld      a,c
        sub     e
        jr      c,BlockColourNextBand
        cp      TextBandRows
        jr      c,BlockColourText
BlockColourNextBand:
        ld      de,TextBandEntry
        add     hl,de
        jr      BlockColourBand

BlockColourStripe:
        ld      a,b
        add     a,c
        rrca
        rrca
        and     0x0F
        ret

; A = block row inside the band, HL = the band's entry.
BlockColourText:
        sub     TextBandMargin
        jr      c,BlockColourGround
        cp      PatternBytes
        jr      nc,BlockColourGround
        ld      d,a                             ; glyph row
        inc     hl
        ld      a,b
        sub     (hl)
        jr      c,BlockColourGround
        ld      e,a                             ; block column inside the text
        inc     hl
        ld      a,b
        cp      (hl)
        jr      nc,BlockColourGround
        inc     hl
        ld      a,(hl)
        inc     hl
        ld      h,(hl)
        ld      l,a
        ld      a,e
        rrca
        rrca
        rrca
        and     0x1F                            ; character index
        add     a,l
        ld      l,a
        ld      a,0
        adc     a,h
        ld      h,a
        ld      a,(hl)
        push    de
        sub     GlyphFirst
        ld      l,a
        ld      h,0
        add     hl,hl
        add     hl,hl
        add     hl,hl
        ld      e,d
        ld      d,0
        add     hl,de
        ex      de,hl
        push    bc
        call    FontBase
        pop     bc
        add     hl,de
        pop     de
        ld      a,e
        and     PatternBytes - 1                ; pixel column in the glyph
        ld      e,a
        ld      a,(hl)
        inc     e
BlockColourBit:
        dec     e
        jr      z,BlockColourTest
        add     a,a
        jr      BlockColourBit
BlockColourTest:
        bit     7,a
        jr      z,BlockColourGround
        ld      a,TextColour
        ret
BlockColourGround:
        ld      a,TextGround
        ret

        include "vdp.asm"
