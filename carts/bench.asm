; The benchmark cartridge: a console kept busy every cycle.
;
; A graphics II screen of varied patterns and colours, four 16 x 16 sprites
; that the frame interrupt moves every frame, bouncing off the edges, and
; an A at 440 Hz on tone channel 0. Between interrupts the processor never
; halts: it stirs a checksum through RAM, so every cycle of every frame is
; spent on instructions.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

PatternTable        equ     0x0000
NameTable           equ     0x1800
SpriteAttrTable     equ     0x1B00
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800

BorderColour        equ     ColourBlack
Reg1Shown           equ     Reg1Ram16K | Reg1DisplayOn | Reg1FrameInterrupt | Reg1Sprites16

SpriteCount         equ     4
SpriteMaxX          equ     256 - 16
SpriteMaxY          equ     ScreenLines - 16
NameTableBytes      equ     TileColumns * TileRows
PatternTableBytes   equ     3 * ThirdTableBytes

; RAM
Sprites             equ     0x7000  ; per sprite: y, x, dy, dx
Checksum            equ     0x7010
StirArea            equ     0x7100
StirBytes           equ     256

; Sound chip: tone 0 divider 254 (440 Hz), attenuation 4
ToneLatch           equ     0x80 | (254 & 0x0F)
ToneData            equ     254 >> 4
ToneVolume          equ     0x90 | 4

CartStart:
        ld      sp,0x7400
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        call    VdpClearAll
        call    DrawBackground
        call    LoadSpritePattern
        ld      hl,SpriteStart
        ld      de,Sprites
        ld      bc,SpriteCount * 4
        ldir
        call    WriteSprites
        ld      a,ToneLatch
        out     (SoundPort),a
        ld      a,ToneData
        out     (SoundPort),a
        ld      a,ToneVolume
        out     (SoundPort),a
        ld      a,Reg1Shown
        ld      e,1
        call    VdpSetRegister

; Never halts: a running checksum over RAM, forever.
Stir:
        ld      hl,StirArea
        ld      b,StirBytes & 0xFF
        ld      a,(Checksum)
StirNext:
        add     a,(hl)
        rlca
        xor     b
        ld      (hl),a
        inc     hl
        djnz    StirNext
        ld      (Checksum),a
        jr      Stir

; Frame interrupt: move the four sprites, then rewrite the attribute table.
CartNmi:
        push    af
        push    bc
        push    de
        push    hl
        push    ix
        in      a,(VdpControl)          ; acknowledge the frame
        ld      ix,Sprites
        ld      b,SpriteCount
MoveNext:
        call    MoveSprite
        ld      de,4
        add     ix,de
        djnz    MoveNext
        call    WriteSprites
        pop     ix
        pop     hl
        pop     de
        pop     bc
        pop     af
        retn

; Moves the sprite at IX by its step, bouncing off the edges.
MoveSprite:
        ld      a,(ix+0)
        add     a,(ix+2)
        cp      SpriteMaxY
        jr      c,MoveY
        ld      a,(ix+2)
        neg
        ld      (ix+2),a
        ld      a,(ix+0)
MoveY:
        ld      (ix+0),a
        ld      a,(ix+1)
        add     a,(ix+3)
        cp      SpriteMaxX
        jr      c,MoveX
        ld      a,(ix+3)
        neg
        ld      (ix+3),a
        ld      a,(ix+1)
MoveX:
        ld      (ix+1),a
        ret

; Four attribute entries from RAM, then the end of the list.
WriteSprites:
        ld      de,SpriteAttrTable
        call    VdpSetWriteAddress
        ld      hl,Sprites
        ld      b,SpriteCount
WriteNext:
        ld      a,(hl)                  ; y
        out     (VdpData),a
        inc     hl
        ld      a,(hl)                  ; x
        out     (VdpData),a
        inc     hl
        inc     hl
        inc     hl
        xor     a                       ; pattern 0
        out     (VdpData),a
        ld      a,SpriteCount + 1
        sub     b
        add     a,ColourDarkRed         ; four colours
        out     (VdpData),a
        djnz    WriteNext
        ld      a,SpriteListEnd
        out     (VdpData),a
        ret

; Names 0-255 in each third; patterns of stripes that differ by name;
; colours that differ by pattern row.
DrawBackground:
        ld      de,NameTable
        call    VdpSetWriteAddress
        ld      bc,NameTableBytes
        xor     a
NameNext:
        out     (VdpData),a
        inc     a
        dec     bc
        ld      d,a
        ld      a,b
        or      c
        ld      a,d
        jr      nz,NameNext

        ld      de,PatternTable
        call    VdpSetWriteAddress
        ld      bc,PatternTableBytes
        ld      d,0
PatternNext:
        ld      a,d
        rrca
        rrca
        rrca
        xor     d
        out     (VdpData),a
        inc     d
        dec     bc
        ld      a,b
        or      c
        jr      nz,PatternNext

        ld      de,ColourTable
        call    VdpSetWriteAddress
        ld      bc,PatternTableBytes
        ld      d,0
ColourNext:
        ld      a,d
        and     0x0F
        rlca
        rlca
        rlca
        rlca
        or      ColourDarkBlue
        out     (VdpData),a
        inc     d
        dec     bc
        ld      a,b
        or      c
        jr      nz,ColourNext
        ret

LoadSpritePattern:
        ld      hl,Ball
        ld      de,SpritePatternTable
        ld      bc,32
        jp      VdpCopy

        include "vdp.asm"

ScreenRegisters:
        db      Reg0Graphics2
        db      Reg1Ram16K | Reg1Sprites16      ; display off while drawing
        db      NameTable / 0x400
        db      0xFF                            ; colour table at 0x2000, whole
        db      0x03                            ; pattern table at 0x0000, whole
        db      SpriteAttrTable / 0x80
        db      SpritePatternTable / 0x800
        db      BorderColour

; y, x, dy, dx of the four sprites
SpriteStart:
        db      10, 20, 1, 2
        db      60, 200, 2, -1
        db      120, 90, -1, 3
        db      150, 30, -2, -2

; A 16 x 16 ball: left column of 8 x 16, then the right column.
Ball:
        db      0x07, 0x1F, 0x3F, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF
        db      0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0x3F, 0x1F, 0x07
        db      0xE0, 0xF8, 0xFC, 0xFE, 0xFE, 0xFF, 0xFF, 0xFF
        db      0xFF, 0xFF, 0xFF, 0xFE, 0xFE, 0xFC, 0xF8, 0xE0
