; Test cartridge: sprites, over a graphics I screen of labels.
;
; Lines 0-95 show 8 x 8 sprites, lines 96-191 16 x 16 sprites: the frame
; interrupt handler sets the size bit before line 96 by counting cycles and
; clears it again in the blank. The magnification bit is set all the time
; and changes nothing. Grey boxes on the background mark where a sprite
; belongs or where a missing one would be.
; - Top edge: staircase sprites with Y = FF, FB, F9 and 00 (rows 0-7 from
;   line 0; rows 4-7; rows 6-7; rows 0-7 from line 1).
; - Early clock: X = 1C shows the staircase's columns 4-7 at pixels 0-3;
;   X = 80 draws it at 60, in its box. X = FA shows columns 0-5 at the right.
; - Four per line: entries 0-4 on one line, 4 missing (its box empty);
;   entries 5-9 on another with 6 transparent, so 9 is missing too. Each
;   sprite is a block with its entry number cut out.
; - Priority: red 17 over blue 18, blue 19 over red 20.
; - A 16 x 16 ball fills its 16 x 16 box (on lines of its own: beside the
;   pairs it would be a fifth sprite).
; - Entry 22 has Y = D0: entry 23, a ball that would fill the lower box,
;   is not drawn.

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
BoxColours          equ     (ColourGrey << 4) | ColourDarkBlue
FontGroups          equ     GlyphFirst / ColourGroupNames
FontGroupCount      equ     GlyphCount / ColourGroupNames

; Background names of the boxes, after the font
BoxSmall            equ     0x80
BoxTopLeft          equ     0x88
BoxTopRight         equ     0x89
BoxBottomLeft       equ     0x8A
BoxBottomRight      equ     0x8B
BoxGroups           equ     BoxSmall / ColourGroupNames
BoxGroupCount       equ     2

; Sprite pattern names
Staircase           equ     0x00
DigitBlocks         equ     '0'     ; a solid block with the digit cut out
Ball                equ     0x40    ; 16 x 16: four names from here
Transparent         equ     ColourTransparent
EarlyClock          equ     SpriteEarlyClock

SizeSwitchLine      equ     96
Reg1Small           equ     Reg1Ram16K | Reg1DisplayOn | Reg1FrameInterrupt | Reg1Magnify
Reg1Large           equ     Reg1Small | Reg1Sprites16

        include "timing.asm"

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

; Sprite attribute table: Y, X, pattern name, early clock and colour.
SpriteTable:
        db      55, 16, DigitBlocks + 0, ColourLightRed         ; 0-4: one line
        db      55, 48, DigitBlocks + 1, ColourLightGreen
        db      55, 80, DigitBlocks + 2, ColourCyan
        db      55, 112, DigitBlocks + 3, ColourLightYellow
        db      55, 144, DigitBlocks + 4, ColourMagenta         ; fifth: not drawn
        db      71, 16, DigitBlocks + 5, ColourLightRed         ; 5-9: one line
        db      71, 48, DigitBlocks + 6, Transparent            ; counts all the same
        db      71, 80, DigitBlocks + 7, ColourCyan
        db      71, 112, DigitBlocks + 8, ColourLightYellow
        db      71, 144, DigitBlocks + 9, ColourMagenta         ; fifth: not drawn
        db      0xFF, 16, Staircase, ColourWhite                ; 10-13: top edge
        db      0xFB, 48, Staircase, ColourWhite
        db      0xF9, 80, Staircase, ColourWhite
        db      0x00, 112, Staircase, ColourWhite
        db      31, 0x1C, Staircase, EarlyClock | ColourWhite   ; 14: at -4
        db      31, 0x80, Staircase, EarlyClock | ColourWhite   ; 15: at 0x60
        db      31, 0xFA, Staircase, ColourWhite                ; 16: cut at 255
        db      103, 16, Ball, ColourMediumRed                  ; 17 over 18
        db      107, 28, Ball, ColourLightBlue
        db      103, 88, Ball, ColourLightBlue                  ; 19 over 20
        db      107, 100, Ball, ColourMediumRed
        db      143, 176, Ball, ColourDarkYellow                ; 21: fills its box
        db      SpriteListEnd, 0, 0, 0                          ; 22: ends the list
        db      167, 176, Ball, ColourWhite                     ; 23: never drawn
SpriteTableBytes    equ     $ - SpriteTable

; Sprite patterns: top row first, bit 7 the leftmost pixel.
StaircaseRows:
        db      0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF
; 16 x 16: the left eight columns of rows 0-15, then the right eight.
BallRows:
        db      0x07, 0x1F, 0x3F, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF
        db      0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x3F, 0x1F, 0x07
        db      0xE0, 0xF8, 0xFC, 0xFE, 0xFE, 0xFF, 0xFF, 0xFF
        db      0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFC, 0xF8, 0xE0
BallBytes           equ     $ - BallRows

; Background patterns of the boxes: an 8 x 8 box, then the four corners of
; a 16 x 16 box.
BoxPatterns:
        db      0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF
        ds      (BoxTopLeft - BoxSmall - 1)*PatternBytes, 0
        db      0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80
        db      0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01
        db      0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xFF
        db      0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF
BoxPatternBytes     equ     $ - BoxPatterns

ScreenText:
        TileAt  0, 18
        db      "SPRITES", 0
        TileAt  1, 17
        db      "8X8, MAG BIT ON", 0
        TileAt  2, 0
        db      "Y FF  FB  F9  00  TOP EDGE", 0
        TileAt  4, 12
        db      BoxSmall, 0
        TileAt  5, 0
        db      "EC X=1C   EC X=80", 0
        TileAt  5, 26
        db      "X=FA", 0
        TileAt  6, 0
        db      "EARLY CLOCK: 32 LEFT", 0
        TileAt  7, 18
        db      BoxSmall, 0
        TileAt  8, 2
        db      "0   1   2   3   4  5TH CUT", 0
        TileAt  9, 6
        db      BoxSmall, 0
        TileAt  9, 18
        db      BoxSmall, 0
        TileAt  10, 2
        db      "5   6   7   8   9  6 CLEAR", 0
        TileAt  11, 20
        db      "BUT COUNTS", 0
        TileAt  12, 1
        db      "16X16 FROM LINE 96, MAG BIT ON", 0
        TileAt  16, 1
        db      "17 ON 18  19 ON 20", 0
        TileAt  17, 1
        db      "LOWER NUMBER ON TOP", 0
        TileAt  18, 1
        db      "BALL 21 FILLS ITS", 0
        TileAt  19, 1
        db      "16X16 BOX:", 0
        TileAt  18, 22
        db      BoxTopLeft, BoxTopRight, 0
        TileAt  19, 22
        db      BoxBottomLeft, BoxBottomRight, 0
        TileAt  21, 1
        db      "ENTRY 22 HAS Y=D0:", 0
        TileAt  22, 1
        db      "23 (BOX) NOT DRAWN", 0
        TileAt  21, 22
        db      BoxTopLeft, BoxTopRight, 0
        TileAt  22, 22
        db      BoxBottomLeft, BoxBottomRight, 0
        dw      0

CartStart:
        di
        ld      sp,StackTop
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        call    VdpClearAll

        ld      de,PatternTable + GlyphFirst*PatternBytes
        call    VdpLoadFont
        ld      hl,BoxPatterns
        ld      de,PatternTable + BoxSmall*PatternBytes
        ld      bc,BoxPatternBytes
        call    VdpCopy
        ld      de,ColourTable + FontGroups
        ld      bc,FontGroupCount
        ld      l,TextColours
        call    VdpFill
        ld      de,ColourTable + BoxGroups
        ld      bc,BoxGroupCount
        ld      l,BoxColours
        call    VdpFill

        ld      de,NameTable
        ld      bc,TileColumns*TileRows
        ld      l,' '
        call    VdpFill
        ld      hl,ScreenText
        call    VdpPrintList

        ld      hl,StaircaseRows
        ld      de,SpritePatternTable + Staircase*PatternBytes
        ld      bc,PatternBytes
        call    VdpCopy
        ld      hl,BallRows
        ld      de,SpritePatternTable + Ball*PatternBytes
        ld      bc,BallBytes
        call    VdpCopy
        call    WriteDigitBlocks
        ld      hl,SpriteTable
        ld      de,SpriteAttrTable
        ld      bc,SpriteTableBytes
        call    VdpCopy

        ld      a,Reg1Small
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; Sprite patterns DigitBlocks + d: the BIOS glyph of digit d inverted.
WriteDigitBlocks:
        ld      de,SpritePatternTable + DigitBlocks*PatternBytes
        call    VdpSetWriteAddress
        ld      hl,(BiosGlyphDigit0)
        ld      b,10*PatternBytes
WriteDigitBlocksNext:
        ld      a,(hl)
        cpl
        out     (VdpData),a
        inc     hl
        djnz    WriteDigitBlocksNext
        ret

; Frame interrupt: 8 x 8 sprites from line 0, 16 x 16 from SizeSwitchLine.
CartNmi:
        push    af
        push    bc
        in      a,(VdpControl)                  ; acknowledge the frame
        ld      a,Reg1Small
        out     (VdpControl),a
        ld      a,1 | VdpRegisterFlag
        out     (VdpControl),a
        ld      b,BlankLines + SizeSwitchLine - 1
        call    WaitLines
        ld      a,Reg1Large
        out     (VdpControl),a
        ld      a,1 | VdpRegisterFlag
        out     (VdpControl),a
        pop     bc
        pop     af
        retn

        include "vdp.asm"
