; Test cartridge: the sprite collision flag and the frame flag.
;
; Three pairs of 16 x 16 balls: pair A overlaps, pair B stands apart, and in
; pair C one ball is transparent (colour 0) and overlaps the other. The
; console tests for collisions once per frame, at the frame's end, on the
; sprite table selected then. So each frame the interrupt handler shows all
; three pairs from one table, and once they are drawn selects a table that
; holds only one pair, a different one each frame. At the next interrupt it
; reads the status twice and shows, under that pair, both bytes in hex and
; the frame and collision bits of the first: A reads COLLISION 1, B and C
; COLLISION 0, every first read FRAME 1, every second read 1F.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

; Video memory layout
PatternTable        equ     0x0000
NameTable           equ     0x1800
ShownSprites        equ     0x1B00  ; all three pairs: what the screen shows
PairSprites         equ     0x1B80  ; one table per pair, 0x80 apart
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800
SpriteTableStep     equ     0x80    ; one step of register 5

BorderColour        equ     ColourDarkBlue
TextColours         equ     (ColourWhite << 4) | ColourDarkBlue
FontGroups          equ     GlyphFirst / ColourGroupNames
FontGroupCount      equ     GlyphCount / ColourGroupNames

Pairs               equ     3
PairBytes           equ     2*SpriteEntryBytes
NoPair              equ     0xFF
Ball                equ     0
Reg1Shown           equ     Reg1Ram16K | Reg1DisplayOn | Reg1FrameInterrupt | Reg1Sprites16
; Lines after the handler's own work before it selects a pair's table: far
; below the balls, well before the frame ends.
PairTableWait       equ     BlankLines + 100

; Variables
TestedPair          equ     RamBase         ; whose table was selected at the last frame end
NextPair            equ     RamBase + 1
PairKnown           equ     RamBase + 2     ; one byte per pair: nonzero once read
FirstReads          equ     PairKnown + Pairs
SecondReads         equ     FirstReads + Pairs

ValueRow            equ     16
ValueColumn0        equ     13
ValueColumnStep     equ     6

        macro   TileAt, row, column
        dw      NameTable + (row)*TileColumns + (column)
        endm

ScreenRegisters:
        db      0x00                            ; graphics I
        db      Reg1Ram16K                      ; display off while drawing
        db      NameTable/0x400
        db      ColourTable/0x40
        db      PatternTable/0x800
        db      ShownSprites/0x80
        db      SpritePatternTable/0x800
        db      BorderColour

; The three pairs as shown: Y, X, pattern name, colour.
PairTable:
        db      23, 24, Ball, ColourMediumRed           ; A: overlapping
        db      31, 36, Ball, ColourLightBlue
        db      55, 24, Ball, ColourMediumRed           ; B: apart
        db      55, 56, Ball, ColourLightBlue
        db      87, 24, Ball, ColourWhite               ; C: overlapped by a
        db      95, 36, Ball, ColourTransparent         ;    transparent ball
        db      SpriteListEnd

BallRows:
        db      0x07, 0x1F, 0x3F, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF
        db      0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x3F, 0x1F, 0x07
        db      0xE0, 0xF8, 0xFC, 0xFE, 0xFE, 0xFF, 0xFF, 0xFF
        db      0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFC, 0xF8, 0xE0
BallBytes           equ     $ - BallRows

ScreenText:
        TileAt  1, 1
        db      "COLLISION AND FRAME FLAGS", 0
        TileAt  4, 10
        db      "PAIR A: OVERLAP", 0
        TileAt  8, 10
        db      "PAIR B: APART", 0
        TileAt  12, 10
        db      "PAIR C: THE SECOND", 0
        TileAt  13, 10
        db      "BALL IS CLEAR", 0
        TileAt  15, 1
        db      "PAIR         A     B     C", 0
        TileAt  16, 1
        db      "FIRST READ", 0
        TileAt  17, 1
        db      " FRAME", 0
        TileAt  18, 1
        db      " COLLISION", 0
        TileAt  19, 1
        db      "READ AGAIN", 0
        TileAt  21, 1
        db      "EACH FRAME END TESTS ONE PAIR:", 0
        TileAt  22, 1
        db      "ITS OWN SPRITE TABLE IS SET", 0
        TileAt  23, 1
        db      "ONCE THE LINES ARE DRAWN.", 0
        dw      0

CartStart:
        di
        ld      sp,StackTop
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        call    VdpClearAll

        ld      de,PatternTable + GlyphFirst*PatternBytes
        call    VdpLoadFont
        ld      de,ColourTable + FontGroups
        ld      bc,FontGroupCount
        ld      l,TextColours
        call    VdpFill
        ld      de,NameTable
        ld      bc,TileColumns*TileRows
        ld      l,' '
        call    VdpFill
        ld      hl,ScreenText
        call    VdpPrintList

        ld      hl,BallRows
        ld      de,SpritePatternTable + Ball*PatternBytes
        ld      bc,BallBytes
        call    VdpCopy
        ld      hl,PairTable
        ld      de,ShownSprites
        ld      bc,Pairs*PairBytes + 1
        call    VdpCopy
        call    WritePairTables

        ld      a,NoPair
        ld      (TestedPair),a
        xor     a
        ld      (NextPair),a
        ld      hl,PairKnown
        ld      b,Pairs
ClearKnown:
        ld      (hl),a
        inc     hl
        djnz    ClearKnown
        call    ShowResults

        ld      a,Reg1Shown
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; Table p at PairSprites + p * SpriteTableStep: pair p, then the list end.
WritePairTables:
        ld      hl,PairTable
        ld      de,PairSprites
        ld      b,Pairs
WritePairTablesNext:
        push    bc
        push    de
        call    VdpSetWriteAddress
        ld      b,PairBytes
WritePairTablesByte:
        ld      a,(hl)
        out     (VdpData),a
        inc     hl
        djnz    WritePairTablesByte
        ld      a,SpriteListEnd
        out     (VdpData),a
        pop     de
        ex      de,hl
        ld      bc,SpriteTableStep
        add     hl,bc
        ex      de,hl
        pop     bc
        djnz    WritePairTablesNext
        ret

CartNmi:
        push    af
        push    bc
        push    de
        push    hl
        in      a,(VdpControl)
        ld      b,a
        in      a,(VdpControl)
        ld      c,a

        ld      a,(TestedPair)
        cp      NoPair
        jr      z,NmiShowAll
        ld      e,a
        ld      d,0
        ld      hl,PairKnown
        add     hl,de
        ld      (hl),1
        ld      hl,FirstReads
        add     hl,de
        ld      (hl),b
        ld      hl,SecondReads
        add     hl,de
        ld      (hl),c

NmiShowAll:
        ld      a,ShownSprites/0x80
        ld      e,5
        call    VdpSetRegister
        call    ShowResults

        ld      a,(NextPair)
        ld      (TestedPair),a
        ld      b,a
        inc     a
        cp      Pairs
        jr      nz,NmiKeepNext
        xor     a
NmiKeepNext:
        ld      (NextPair),a

        push    bc
        ld      b,PairTableWait
        call    WaitLines
        pop     bc
        ld      a,b                             ; register 5 for pair B's table
        add     a,PairSprites/SpriteTableStep
        ld      e,5
        call    VdpSetRegister

        pop     hl
        pop     de
        pop     bc
        pop     af
        retn

; Writes the stored reads under each pair's column; "--" until known.
ShowResults:
        ld      de,NameTable + ValueRow*TileColumns + ValueColumn0
        ld      hl,0                            ; pair index in L
ShowResultsPair:
        push    de
        push    hl
        ld      bc,PairKnown
        add     hl,bc
        ld      a,(hl)
        or      a
        pop     hl
        push    hl
        jr      z,ShowResultsUnknown
        ld      bc,FirstReads
        add     hl,bc
        ld      b,(hl)                          ; first read
        ld      a,l
        add     a,Pairs
        ld      l,a
        ld      a,0
        adc     a,h
        ld      h,a
        ld      c,(hl)                          ; second read
        call    VdpSetWriteAddress
        ld      a,b
        call    VdpPutHex
        call    NextRow
        ld      a,b
        rlca                                    ; frame flag, bit 7
        call    PutBit
        call    NextRow
        ld      a,b
        rlca                                    ; collision flag, bit 5
        rlca
        rlca
        call    PutBit
        call    NextRow
        ld      a,c
        call    VdpPutHex
        jr      ShowResultsDone
ShowResultsUnknown:
        ld      b,4
ShowResultsDash:
        call    VdpSetWriteAddress
        ld      a,'-'
        out     (VdpData),a
        out     (VdpData),a
        call    NextRowAddress
        djnz    ShowResultsDash
ShowResultsDone:
        pop     hl
        pop     de
        ld      a,e
        add     a,ValueColumnStep
        ld      e,a
        inc     l
        ld      a,l
        cp      Pairs
        jr      nz,ShowResultsPair
        ret

; Moves DE one row down and writes from there. Keeps BC, HL.
NextRow:
        call    NextRowAddress
        jp      VdpSetWriteAddress
NextRowAddress:
        ld      a,e
        add     a,TileColumns
        ld      e,a
        ret     nc
        inc     d
        ret

; Writes ' 0' or ' 1' for the carry flag.
PutBit:
        ld      a,' '
        out     (VdpData),a
        ld      a,'0'
        adc     a,0
        out     (VdpData),a
        ret

        include "timing.asm"
        include "vdp.asm"
