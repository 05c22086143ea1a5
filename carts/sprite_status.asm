; Test cartridge: magnified sprites, the fifth-sprite status and collisions.
;
; Register 1 bit 0 doubles every sprite pixel. For 60 frames the sprites are
; 8 x 8 patterns shown 16 x 16, then 16 x 16 patterns shown 32 x 32. Five
; sprites stand on one line: the first two overlap (a collision) and the
; fifth, entry 4, is not drawn (the fifth-sprite flag and its number). Four
; more sit at the edges: half above the top, past the left edge through the
; early clock, past the right edge and below the last line. The frame
; interrupt reads the status once and shows it in hex with its flags; the
; chip reads E4: frame, fifth sprite, collision, number 4.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

PatternTable        equ     0x0000
NameTable           equ     0x1800
SpriteTable         equ     0x1B00
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800

Backdrop            equ     ColourDarkBlue
TextColours         equ     (ColourWhite << 4) | Backdrop
FontGroups          equ     GlyphFirst / ColourGroupNames
FontGroupCount      equ     GlyphCount / ColourGroupNames
FramesSmall         equ     60
Shape               equ     4       ; 16x16 names 4-7; as 8x8, name 4 is its top-left quarter
Reg1Small           equ     Reg1Ram16K | Reg1DisplayOn | Reg1FrameInterrupt | Reg1Magnify
Reg1Large           equ     Reg1Small | Reg1Sprites16

StatusRow           equ     13
ValueRow            equ     StatusRow + 2

; Variables
Frames              equ     RamBase

        macro   TileAt, row, column
        dw      NameTable + (row)*TileColumns + (column)
        endm

ScreenRegisters:
        db      0x00
        db      Reg1Ram16K
        db      NameTable/0x400
        db      ColourTable/0x40
        db      PatternTable/0x800
        db      SpriteTable/0x80
        db      SpritePatternTable/0x800
        db      Backdrop

; A box with a diagonal from its top left and a notch at its top right:
; bytes 0-15 the left half, 16-31 the right.
ShapeRows:
        db      0xFF, 0xC0, 0xA0, 0x90, 0x88, 0x84, 0x82, 0x81
        db      0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xFF
        db      0xFF, 0x0F, 0x0F, 0x0F, 0x01, 0x01, 0x01, 0x01
        db      0x81, 0x41, 0x21, 0x11, 0x09, 0x05, 0x03, 0xFF
ShapeBytes          equ     $ - ShapeRows

; Y, X, name, colour.
SpriteList:
        db      47, 16, Shape, ColourLightRed           ; 0-1 overlap
        db      47, 28, Shape, ColourLightGreen
        db      47, 104, Shape, ColourLightYellow
        db      47, 152, Shape, ColourCyan
        db      47, 200, Shape, ColourMagenta           ; 4: the fifth, not drawn
        db      0xF8, 120, Shape, ColourWhite           ; above the top: 8 lines hidden
        db      135, 24, Shape, ColourMediumRed | SpriteEarlyClock  ; 8 px past the left
        db      135, 248, Shape, ColourLightBlue        ; past the right edge
        db      183, 120, Shape, ColourGrey             ; below the last line
        db      SpriteListEnd
SpriteListBytes     equ     $ - SpriteList

ScreenText:
        TileAt  3, 2
        db      "MAGNIFIED SPRITES (R1 BIT 0)", 0
        TileAt  11, 2
        db      "FIVE ON ONE LINE, TWO MEET", 0
        TileAt  StatusRow, 2
        db      "STATUS", 0
        TileAt  StatusRow + 1, 2
        db      "FRAME", 0
        TileAt  StatusRow + 1, 9
        db      "FIFTH", 0
        TileAt  StatusRow + 1, 17
        db      "COLL", 0
        TileAt  StatusRow + 1, 24
        db      "NUMBER", 0
        dw      0

SmallText:
        TileAt  4, 2
        db      "8 X 8 SHOWN 16 X 16  ", 0
        dw      0

LargeText:
        TileAt  4, 2
        db      "16 X 16 SHOWN 32 X 32", 0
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
        ld      hl,SmallText
        call    VdpPrintList
        ld      hl,ShapeRows
        ld      de,SpritePatternTable + Shape*PatternBytes
        ld      bc,ShapeBytes
        call    VdpCopy
        ld      hl,SpriteList
        ld      de,SpriteTable
        ld      bc,SpriteListBytes
        call    VdpCopy
        xor     a
        ld      (Frames),a
        ld      a,Reg1Small
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

CartNmi:
        push    af
        push    bc
        push    de
        push    hl
        in      a,(VdpControl)
        ld      c,a
        ld      de,NameTable + StatusRow*TileColumns + 9
        call    VdpSetWriteAddress
        ld      a,c
        call    VdpPutHex
        ld      de,NameTable + ValueRow*TileColumns + 4
        call    VdpSetWriteAddress
        ld      a,c
        rlca                                    ; frame, bit 7
        call    PutBit
        ld      de,NameTable + ValueRow*TileColumns + 11
        call    VdpSetWriteAddress
        ld      a,c
        rlca                                    ; fifth sprite, bit 6
        rlca
        call    PutBit
        ld      de,NameTable + ValueRow*TileColumns + 18
        call    VdpSetWriteAddress
        ld      a,c
        rlca                                    ; collision, bit 5
        rlca
        rlca
        call    PutBit
        ld      de,NameTable + ValueRow*TileColumns + 26
        call    VdpSetWriteAddress
        ld      a,c
        and     0x1F
        call    VdpPutHex

        ld      a,(Frames)
        inc     a
        ld      (Frames),a
        cp      FramesSmall
        jr      nz,NmiDone
        ld      hl,LargeText
        call    VdpPrintList
        ld      a,Reg1Large
        ld      e,1
        call    VdpSetRegister
NmiDone:
        pop     hl
        pop     de
        pop     bc
        pop     af
        retn

; Writes '0' or '1' for the carry flag.
PutBit:
        ld      a,'0'
        adc     a,0
        out     (VdpData),a
        ret

        include "vdp.asm"
