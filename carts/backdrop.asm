; Test cartridge: colour 0 in the four screen modes.
;
; The chip shows the backdrop (register 7's low nibble) wherever a pattern or
; block asks for colour 0. The cartridge shows each mode for 60 frames over a
; dark red backdrop, then stays in the last: text (white text, the columns
; numbered from the field's left edge), graphics I and graphics II (letters
; in white on colour 0, and eight groups of checkered tiles in colour pairs
; with 0 on one or both sides; two sprites where a colour-0 sprite covers
; part of a white one), multicolour (blocks of all 16 colours, 0 among them).
; Graphics II uses registers 3 and 4 so that all three bands share the first
; band's patterns and colours.

        include "hardware.asm"

CartUsesNmi         equ     0
        include "header.asm"

PatternTable        equ     0x0000
NameTable           equ     0x1800
SpriteTable         equ     0x1B00
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800

Backdrop            equ     ColourDarkRed
TextColours         equ     (ColourWhite << 4) | Backdrop
LetterColours       equ     ColourWhite << 4        ; white on colour 0
FontGroups          equ     GlyphFirst / ColourGroupNames
FontGroupCount      equ     GlyphCount / ColourGroupNames
FramesPerMode       equ     60      ; after the drawing, which takes some frames too

Checker             equ     0x80    ; first of the eight checkered groups' names
CheckerGroups       equ     8
Square              equ     0       ; sprite pattern: a solid 8x8 square

        macro   TileAt, row, column
        dw      NameTable + (row)*TileColumns + (column)
        endm

TextRegisters:
        db      0x00
        db      Reg1Ram16K | Reg1Text                   ; display off while drawing
        db      NameTable/0x400
        db      0x00
        db      PatternTable/0x800
        db      0x00
        db      0x00
        db      TextColours

Graphics1Registers:
        db      0x00
        db      Reg1Ram16K
        db      NameTable/0x400
        db      ColourTable/0x40
        db      PatternTable/0x800
        db      SpriteTable/0x80
        db      SpritePatternTable/0x800
        db      Backdrop

; Registers 3 = 0x9F and 4 = 0x00: every band reads the first band's tables.
Graphics2Registers:
        db      Reg0Graphics2
        db      Reg1Ram16K
        db      NameTable/0x400
        db      0x9F
        db      0x00
        db      SpriteTable/0x80
        db      SpritePatternTable/0x800
        db      Backdrop

MulticolourRegisters:
        db      0x00
        db      Reg1Ram16K | Reg1Multicolour
        db      NameTable/0x400
        db      0x00
        db      PatternTable/0x800
        db      SpriteTable/0x80
        db      SpritePatternTable/0x800
        db      Backdrop

; Colour pairs of the checkered groups: set colour high, clear colour low.
CheckerColours:
        db      0x10, 0x01, 0x00, 0xF0, 0x0F, 0x20, 0x02, 0x1F

; A colour-0 square over the left half of a white one, then the list end.
Sprites:
        db      151, 120, Square, ColourTransparent
        db      151, 116, Square, ColourWhite
        db      SpriteListEnd

TextScreen:
        dw      0
        db      "0123456789012345678901234567890123456789", 0
        dw      2*TextColumns + 1
        db      "TEXT MODE: 40 COLUMNS OF 6 PIXELS", 0
        dw      4*TextColumns + 1
        db      "THE CHIP STARTS THE TEXT 6 PIXELS INTO", 0
        dw      5*TextColumns + 1
        db      "THE FIELD AND ENDS IT 10 BEFORE ITS END", 0
        dw      7*TextColumns + 1
        db      "WHITE ON THE DARK RED BACKDROP", 0
        dw      23*TextColumns
        db      "0123456789012345678901234567890123456789", 0
        dw      0xFFFF

TileScreen:
        TileAt  1, 1
        db      "COLOUR 0 SHOWS THE BACKDROP", 0
        TileAt  3, 1
        db      "LETTERS: WHITE ON COLOUR 0", 0
        TileAt  5, 1
        db      "CHECKERS, SET/CLEAR COLOUR:", 0
        TileAt  7, 2
        db      "10 01 00 F0 0F 20 02 1F", 0
        TileAt  14, 1
        db      "SPRITES: COLOUR 0 OVER WHITE", 0
        TileAt  22, 1
        db      "BANDS 2 AND 3 SHARE BAND 1", 0
        TileAt  23, 1
        db      "IN GRAPHICS II", 0
        dw      0

CartStart:
        di
        ld      sp,StackTop

        ; Text
        ld      hl,TextRegisters
        call    VdpSetRegisters
        call    VdpClearAll
        ld      de,PatternTable + GlyphFirst*PatternBytes
        call    VdpLoadFont
        ld      de,NameTable
        ld      bc,TextColumns*TileRows
        ld      l,' '
        call    VdpFill
        ld      hl,TextScreen
PrintText:
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        ld      a,d
        cp      0xFF
        jr      z,TextDone
        push    hl
        ld      hl,NameTable
        add     hl,de
        ex      de,hl
        pop     hl
        call    VdpPrint
        jr      PrintText
TextDone:
        ld      a,Reg1Ram16K | Reg1Text | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
        call    WaitMode

        ; Graphics I
        ld      hl,Graphics1Registers
        call    VdpSetRegisters
        call    DrawTiles
        ld      de,ColourTable
        ld      bc,32
        ld      l,LetterColours
        call    VdpFill
        ld      hl,CheckerColours
        ld      de,ColourTable + Checker/ColourGroupNames
        ld      bc,CheckerGroups
        call    VdpCopy
        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
        call    WaitMode

        ; Graphics II: the first band's 256 patterns and colours serve all three.
        ld      hl,Graphics2Registers
        call    VdpSetRegisters
        call    DrawTiles
        ld      de,ColourTable
        ld      bc,256*PatternBytes
        ld      l,LetterColours
        call    VdpFill
        ld      hl,CheckerColours
        ld      de,ColourTable + Checker*PatternBytes
        ld      b,CheckerGroups
Graphics2Group:
        push    bc
        push    de
        ld      a,(hl)
        push    hl
        ld      l,a
        ld      bc,ColourGroupNames*PatternBytes
        call    VdpFill
        pop     hl
        inc     hl
        pop     de
        ex      de,hl
        ld      bc,ColourGroupNames*PatternBytes
        add     hl,bc
        ex      de,hl
        pop     bc
        djnz    Graphics2Group
        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
        call    WaitMode

        ; Multicolour: name row r shows names 0-31 of its quarter; pattern n's
        ; byte k holds colours n + k and n + k + 1.
        ld      hl,MulticolourRegisters
        call    VdpSetRegisters
        ld      de,NameTable
        call    VdpSetWriteAddress
        ld      c,TileRows
McRow:
        ld      b,TileColumns
        xor     a
McName:
        out     (VdpData),a
        inc     a
        djnz    McName
        dec     c
        jr      nz,McRow
        ld      de,PatternTable
        call    VdpSetWriteAddress
        ld      c,0                             ; name
McPattern:
        ld      b,PatternBytes
        ld      d,c                             ; colour n + k
McByte:
        ld      a,d
        and     0x0F
        rlca
        rlca
        rlca
        rlca
        ld      e,a
        ld      a,d
        inc     a
        and     0x0F
        or      e
        out     (VdpData),a
        inc     d
        djnz    McByte
        inc     c
        ld      a,c
        cp      TileColumns
        jr      nz,McPattern
        ld      a,Reg1Ram16K | Reg1Multicolour | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
Idle:
        jr      Idle

; Font, checkers, screen text and sprites for both tile modes (display off).
DrawTiles:
        call    VdpClearAll
        ld      de,PatternTable + GlyphFirst*PatternBytes
        call    VdpLoadFont
        ld      de,PatternTable + Checker*PatternBytes
        call    VdpSetWriteAddress
        ld      b,0                             ; 256 passes: 64 patterns of 8 bytes
DrawChecker:
        ld      a,0xAA
        out     (VdpData),a
        ld      a,0x55
        out     (VdpData),a
        djnz    DrawChecker
        ld      de,NameTable
        ld      bc,TileColumns*TileRows
        ld      l,' '
        call    VdpFill
        ld      hl,TileScreen
        call    VdpPrintList
        ; Two rows of the eight groups, two tiles each, one tile apart.
        ld      de,NameTable + 9*TileColumns + 2
        call    CheckerRow
        ld      de,NameTable + 10*TileColumns + 2
        call    CheckerRow
        ld      de,SpritePatternTable + Square*PatternBytes
        ld      bc,PatternBytes
        ld      l,0xFF
        call    VdpFill
        ld      hl,Sprites
        ld      de,SpriteTable
        ld      bc,2*SpriteEntryBytes + 1
        jp      VdpCopy

CheckerRow:
        call    VdpSetWriteAddress
        ld      a,Checker
        ld      b,CheckerGroups
CheckerRowGroup:
        out     (VdpData),a
        out     (VdpData),a
        ld      c,a
        ld      a,' '
        out     (VdpData),a
        ld      a,c
        add     a,ColourGroupNames
        djnz    CheckerRowGroup
        ret

; Waits FramesPerMode frames by the status register's frame flag.
WaitMode:
        ld      b,FramesPerMode
WaitFrame:
        in      a,(VdpControl)
        rlca
        jr      nc,WaitFrame
        djnz    WaitFrame
        ret

        include "vdp.asm"
