; The demo cartridge: a hot-air balloon over a mountain landscape.
;
; The background is a graphics II picture drawn by code at start-up: a
; night-to-day sky with the title "PELKOR" in large letters and a sun,
; snow-capped mountains, green hills and a flowered meadow, and two lines
; of help at the bottom. The balloon is three 16 x 16 sprites (stripes,
; envelope, basket) steered with controller 1's stick; fire A or fire B
; plays a short rising blip; the keypad key held down is shown at the
; bottom right. Everything after start-up runs in the frame interrupt.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

; Video memory layout
PatternTable        equ     0x0000
NameTable           equ     0x1800
SpriteAttrTable     equ     0x1B00
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800

BorderColour        equ     ColourBlack
Reg1Shown           equ     Reg1Ram16K | Reg1DisplayOn | Reg1FrameInterrupt | Reg1Sprites16

; Scene layout, in pixels
SkyEnd              equ     64      ; the mountains' zone starts here
SnowLine            equ     88
MountainEnd         equ     112     ; mountains reach no lower; hills start
HillEnd             equ     128
FlowerEnd           equ     176     ; the help text below
TitleX              equ     80
TitleY              equ     6
TitleCells          equ     12      ; six letters, each two cells wide
TitleRows           equ     14      ; glyph rows 0-6, doubled
SunX                equ     204
SunY                equ     42
SunRadius           equ     9
HillBase            equ     112
HillStep            equ     2       ; the hill profile rises one pixel per 4 columns
HelpRow             equ     22

SkyColours          equ     (ColourLightBlue << 4) | ColourDarkBlue
TitleColours        equ     (ColourWhite << 4) | ColourDarkBlue
SunColours          equ     (ColourDarkYellow << 4) | ColourLightBlue
SnowColours         equ     (ColourWhite << 4) | ColourCyan
RockColours         equ     (ColourGrey << 4) | ColourCyan
HillColours         equ     (ColourDarkGreen << 4) | ColourGrey
HelpColours         equ     (ColourWhite << 4) | ColourDarkGreen

; The balloon
BalloonStripes      equ     0       ; sprite pattern names, four each
BalloonEnvelope     equ     4
BalloonBasket       equ     8
BalloonSprites      equ     3
BalloonStartX       equ     120
BalloonStartY       equ     92
BalloonMaxX         equ     256 - 16
BalloonMaxY         equ     FlowerEnd - 16

; The blip: tone 0 from BlipStartDivider, rising each frame, fading out.
BlipFrames          equ     16
BlipStartDivider    equ     254
BlipDividerStep     equ     8

KeyColumn           equ     31

; Variables. The two profiles need a whole page each.
BalloonX            equ     RamBase
BalloonY            equ     RamBase + 1
FireBefore          equ     RamBase + 2     ; fire lines of the last frame (active low)
BlipLeft            equ     RamBase + 3
BlipDivider         equ     RamBase + 4     ; word
CellOffset          equ     RamBase + 6     ; word: offset of the cell being drawn
CellNames           equ     RamBase + 8
CellPatterns        equ     RamBase + 0x10
CellColours         equ     RamBase + 0x18
MountainProfile     equ     RamBase + 0x100 ; top row of the mountains at each x
HillProfile         equ     RamBase + 0x200 ; top row of the hills at each x

ScreenRegisters:
        db      Reg0Graphics2
        db      Reg1Ram16K                      ; display off while drawing
        db      NameTable/0x400
        db      0xFF                            ; colour table at 0x2000
        db      0x03                            ; pattern table at 0x0000
        db      SpriteAttrTable/0x80
        db      SpritePatternTable/0x800
        db      BorderColour

; Sky bands: the first row past the band, the colours, and the patterns of
; its even and odd rows (a dither where two colours blend).
SkyBands:
        db      24, SkyColours, 0x00, 0x00
        db      32, SkyColours, 0xAA, 0x55
        db      56, (ColourCyan << 4) | ColourLightBlue, 0x00, 0x00
        db      64, (ColourCyan << 4) | ColourLightBlue, 0xAA, 0x55
SkyBandBytes        equ     4

; Mountain peaks: x, top row. Each flank falls one row per column.
Peaks:
        db      40, 80
        db      104, 72
        db      160, 84
        db      224, 76
PeakCount           equ     4

; Meadow rows from HillEnd on, eight apart: colours and pattern (flowers
; are light yellow dots on medium green).
MeadowRows:
        db      (ColourLightYellow << 4) | ColourMediumGreen, 0x00
        db      (ColourLightYellow << 4) | ColourMediumGreen, 0x00
        db      (ColourLightYellow << 4) | ColourMediumGreen, 0x00
        db      (ColourLightYellow << 4) | ColourMediumGreen, 0x08
        db      (ColourLightYellow << 4) | ColourMediumGreen, 0x00
        db      (ColourLightYellow << 4) | ColourMediumGreen, 0x00
        db      (ColourLightYellow << 4) | ColourMediumGreen, 0x00
        db      (ColourLightYellow << 4) | ColourMediumGreen, 0x80

; Half-widths of the sun's rows, by distance from its centre row.
SunHalfWidths:
        db      9, 8, 8, 8, 8, 7, 6, 5, 4, 0

; A nibble with every pixel doubled, for the title's large letters.
DoubledNibbles:
;               x0    x1    x2    x3    x4    x5    x6    x7    x8    x9    xA    xB    xC    xD    xE    xF
        db      0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F, 0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF  ; 0x

TitleText:
        db      "PELKOR"

; Help lines, 32 characters each, on tile rows HelpRow and HelpRow + 1.
HelpText:
        db      " STICK 1 FLIES THE BALLOON KEY  "
        db      " FIRE A OR B PLAYS A SOUND      "

; The balloon's sprite patterns: left eight columns of rows 0-15, then the
; right eight.
BalloonPatterns:
        ; stripes (white), drawn over the envelope
        db      0x01, 0x09, 0x19, 0x19, 0x19, 0x19, 0x19, 0x19
        db      0x19, 0x19, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00
        db      0x80, 0x90, 0x98, 0x98, 0x98, 0x98, 0x98, 0x98
        db      0x98, 0x98, 0xA0, 0x80, 0x00, 0x00, 0x00, 0x00
        ; envelope (red)
        db      0x07, 0x1F, 0x3F, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF
        db      0x7F, 0x3F, 0x1F, 0x0F, 0x00, 0x00, 0x00, 0x00
        db      0xE0, 0xF8, 0xFC, 0xFE, 0xFE, 0xFF, 0xFF, 0xFF
        db      0xFE, 0xFC, 0xF8, 0xF0, 0x00, 0x00, 0x00, 0x00
        ; ropes and basket (dark yellow)
        db      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        db      0x00, 0x00, 0x00, 0x00, 0x04, 0x02, 0x03, 0x03
        db      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        db      0x00, 0x00, 0x00, 0x00, 0x20, 0x40, 0xC0, 0xC0
BalloonPatternBytes equ     $ - BalloonPatterns

; Pattern name and colour of each balloon sprite, top one first.
BalloonLayers:
        db      BalloonStripes, ColourWhite
        db      BalloonEnvelope, ColourMediumRed
        db      BalloonBasket, ColourDarkYellow

; Key shown for each keypad code the hardware reports; '-' for no key and
; for the SuperAction controller's two extra buttons.
KeyCharacters:
;               x0   x1   x2   x3   x4   x5   x6   x7   x8   x9   xA   xB   xC   xD   xE   xF
        db      '-', '8', '4', '5', '-', '7', '#', '2', '-', '*', '0', '9', '3', '1', '6', '-'     ; 0x

CartStart:
        di
        ld      sp,StackTop
        ld      hl,ScreenRegisters
        call    VdpSetRegisters
        ; Every table the screen uses is written in full below: no clearing.
        call    BuildMountainProfile
        call    BuildHillProfile
        call    DrawScene

        ; Names 00-FF in each third: the screen is one picture.
        ld      de,NameTable
        call    VdpSetWriteAddress
        ld      c,3
WriteNames:
        xor     a
WriteNamesNext:
        out     (VdpData),a
        inc     a
        jr      nz,WriteNamesNext
        dec     c
        jr      nz,WriteNames

        ld      hl,BalloonPatterns
        ld      de,SpritePatternTable
        ld      bc,BalloonPatternBytes
        call    VdpCopy

        ld      a,BalloonStartX
        ld      (BalloonX),a
        ld      a,BalloonStartY
        ld      (BalloonY),a
        ld      a,PadFire
        ld      (FireBefore),a
        xor     a
        ld      (BlipLeft),a
        call    PlaceBalloon
        ld      a,PadNoKey
        call    ShowKey

        ld      a,Reg1Shown
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; ---------------------------------------------------------------------------
; Frame

CartNmi:
        push    af
        push    bc
        push    de
        push    hl
        push    ix
        in      a,(VdpControl)                  ; acknowledge the frame
        call    PlaceBalloon

        out     (KeypadModePort),a
        in      a,(Controller1Port)
        ld      c,a                             ; keypad: key code, fire A
        out     (JoystickModePort),a
        in      a,(Controller1Port)
        ld      b,a                             ; stick: directions, fire B
        push    bc
        ld      a,c
        call    ShowKey
        pop     bc
        push    bc
        call    MoveBalloon
        pop     bc
        ld      a,b
        and     c                               ; a fire line low in either read
        call    StartBlipOnPress
        call    StepBlip

        pop     ix
        pop     hl
        pop     de
        pop     bc
        pop     af
        retn

; Writes the balloon's three sprites at its position, then the list end.
PlaceBalloon:
        ld      de,SpriteAttrTable
        call    VdpSetWriteAddress
        ld      hl,BalloonLayers
        ld      b,BalloonSprites
PlaceBalloonNext:
        ld      a,(BalloonY)
        dec     a                               ; the top row is drawn on line Y + 1
        out     (VdpData),a
        ld      a,(BalloonX)
        out     (VdpData),a
        ld      a,(hl)
        out     (VdpData),a
        inc     hl
        ld      a,(hl)
        out     (VdpData),a
        inc     hl
        djnz    PlaceBalloonNext
        ld      a,SpriteListEnd
        out     (VdpData),a
        ret

; One pixel per frame in each direction held (B = stick byte), kept on the
; screen above the help text.
MoveBalloon:
        ld      hl,BalloonX
        bit     3,b                             ; left
        jr      nz,MoveBalloonRight
        ld      a,(hl)
        or      a
        jr      z,MoveBalloonRight
        dec     (hl)
MoveBalloonRight:
        bit     1,b
        jr      nz,MoveBalloonUp
        ld      a,(hl)
        cp      BalloonMaxX
        jr      z,MoveBalloonUp
        inc     (hl)
MoveBalloonUp:
        ld      hl,BalloonY
        bit     0,b
        jr      nz,MoveBalloonDown
        ld      a,(hl)
        or      a
        jr      z,MoveBalloonDown
        dec     (hl)
MoveBalloonDown:
        bit     2,b
        ret     nz
        ld      a,(hl)
        cp      BalloonMaxY
        ret     z
        inc     (hl)
        ret

; A = this frame's fire line (bit 6, low = pressed). A press that was not
; held last frame starts the blip.
StartBlipOnPress:
        and     PadFire
        ld      hl,FireBefore
        ld      b,(hl)
        ld      (hl),a
        or      a
        ret     nz                              ; not pressed
        ld      a,b
        or      a
        ret     z                               ; held since before
        ld      a,BlipFrames
        ld      (BlipLeft),a
        ld      hl,BlipStartDivider
        ld      (BlipDivider),hl
        ret

; Sends this frame's step of the blip: divider and attenuation of tone 0,
; silence once it has run out.
StepBlip:
        ld      a,(BlipLeft)
        or      a
        ret     z
        dec     a
        ld      (BlipLeft),a
        jr      nz,StepBlipSound
        ld      a,SoundVolume | SoundSilent
        out     (SoundPort),a
        ret
StepBlipSound:
        ld      hl,(BlipDivider)
        ld      a,l
        and     0x0F
        or      SoundToneLatch
        out     (SoundPort),a
        ld      a,l
        ld      b,h
        srl     b                               ; divider bits 4-9
        rra
        srl     b
        rra
        srl     b
        rra
        srl     b
        rra
        out     (SoundPort),a
        ld      de,-BlipDividerStep
        add     hl,de
        ld      (BlipDivider),hl
        ld      a,(BlipLeft)                    ; louder at the start
        cpl
        and     0x0F
        srl     a
        or      SoundVolume
        out     (SoundPort),a
        ret

; The character of the keypad code in the low bits of A, into the last
; help cell's pattern bytes.
ShowKey:
        and     PadKeyMask
        ld      e,a
        ld      d,0
        ld      hl,KeyCharacters
        add     hl,de
        ld      a,(hl)
        sub     GlyphFirst
        ld      l,a
        ld      h,0
        add     hl,hl
        add     hl,hl
        add     hl,hl
        ex      de,hl
        call    FontBase
        add     hl,de
        ld      de,PatternTable + 2*ThirdTableBytes + (HelpRow - 16)*TileColumns*PatternBytes + KeyColumn*PatternBytes
        ld      bc,PatternBytes
        jp      VdpCopy

; ---------------------------------------------------------------------------
; Start-up drawing

; MountainProfile[x] = the highest row of any peak's flanks at x, no lower
; than MountainEnd.
BuildMountainProfile:
        ld      hl,MountainProfile
BuildMountainColumn:
        ld      c,MountainEnd                   ; lowest so far
        ld      ix,Peaks
        ld      b,PeakCount
BuildMountainPeak:
        ld      a,l
        sub     (ix+0)
        jr      nc,BuildMountainDistance
        neg
BuildMountainDistance:
        add     a,(ix+1)
        jr      c,BuildMountainNext             ; far below the screen
        cp      c
        jr      nc,BuildMountainNext
        ld      c,a
BuildMountainNext:
        inc     ix
        inc     ix
        djnz    BuildMountainPeak
        ld      (hl),c
        inc     l
        jr      nz,BuildMountainColumn
        ret

; HillProfile[x] = HillBase + |(x mod 64) - 32| / 4: gentle waves.
BuildHillProfile:
        ld      hl,HillProfile
BuildHillColumn:
        ld      a,l
        and     0x3F
        sub     0x20
        jr      nc,BuildHillPositive
        neg
BuildHillPositive:
        srl     a
        srl     a
        add     a,HillBase
        ld      (hl),a
        inc     l
        jr      nz,BuildHillColumn
        ret

; Draws all 768 cells: for each, eight rows of pattern and colour into
; CellPatterns and CellColours, then both into video memory.
DrawScene:
        ld      hl,0
        ld      (CellOffset),hl
DrawSceneCell:
        ; Cell n of third t: column n mod 32, first row t * 64 + (n / 32) * 8.
        ld      hl,(CellOffset)
        ld      a,l
        rrca
        rrca
        rrca
        and     0x1F
        ld      b,a                             ; column
        ld      a,h                             ; t * 8 + n / 32
        add     a,a
        add     a,a
        add     a,a
        ld      c,a                             ; first row of the cell
        ld      ix,CellPatterns
DrawSceneRow:
        push    bc
        call    SceneByte
        pop     bc
        ld      (ix+0),d
        ld      (ix+PatternBytes),e
        inc     ix
        inc     c
        ld      a,c
        and     PatternBytes - 1
        jr      nz,DrawSceneRow

        ld      de,(CellOffset)
        ld      hl,CellPatterns
        ld      bc,PatternBytes
        call    VdpCopy
        ld      hl,(CellOffset)
        ld      de,ColourTable
        add     hl,de
        ex      de,hl
        ld      hl,CellColours
        ld      bc,PatternBytes
        call    VdpCopy
        ld      hl,(CellOffset)
        ld      de,PatternBytes
        add     hl,de
        ld      (CellOffset),hl
        ld      a,h
        cp      high (3*ThirdTableBytes)
        jr      nz,DrawSceneCell
        ret

; D = pattern byte and E = colour byte of cell column B at row C.
SceneByte:
        ld      a,c
        cp      SkyEnd
        jp      c,SkyByte
        cp      MountainEnd
        jr      c,MountainByte
        cp      HillEnd
        jr      c,HillByte
        cp      FlowerEnd
        jr      c,MeadowByte

; Help text: the glyph row of the character at this cell.
HelpByte:
        sub     HelpRow*PatternBytes
        ld      d,a
        and     PatternBytes - 1
        ld      e,a                             ; glyph row
        ld      a,d
        and     0xF8                            ; text row * 8
        add     a,a
        add     a,a                             ; * 32 characters
        add     a,b
        ld      l,a
        ld      h,0
        ld      a,e
        ld      de,HelpText
        add     hl,de
        ld      e,a
        ld      a,(hl)
        call    GlyphRow
        ld      d,a
        ld      e,HelpColours
        ret

MeadowByte:
        and     PatternBytes - 1
        add     a,a
        ld      l,a
        ld      h,0
        ld      de,MeadowRows
        add     hl,de
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        ret

HillByte:
        ld      h,high HillProfile
        call    ProfileBits
        ld      e,HillColours
        ret

MountainByte:
        ld      h,high MountainProfile
        call    ProfileBits
        ld      e,RockColours
        ld      a,c
        cp      SnowLine
        ret     nc
        ld      e,SnowColours
        ret

; D = the cell's pixels at or below the profile at page H (row C, column B).
ProfileBits:
        ld      a,b
        add     a,a
        add     a,a
        add     a,a
        ld      l,a
        ld      d,0
        ld      e,PatternBytes
ProfileBitsNext:
        ld      a,c
        cp      (hl)                            ; no carry: at or below the top
        ccf
        rl      d
        inc     l
        dec     e
        jr      nz,ProfileBitsNext
        ret

SkyByte:
        ; The title's large letters
        sub     TitleY
        cp      TitleRows
        jr      nc,SkySun
        ld      e,a
        ld      a,b
        sub     TitleX/8
        cp      TitleCells
        jr      nc,SkySun
        ld      d,a
        srl     a                               ; letter
        ld      l,a
        ld      h,0
        push    de
        ld      de,TitleText
        add     hl,de
        pop     de
        ld      a,e
        srl     a                               ; glyph row
        ld      e,a
        ld      a,(hl)
        push    de
        call    GlyphRow
        pop     de
        bit     0,d
        jr      nz,SkyTitleRight
        rrca
        rrca
        rrca
        rrca
SkyTitleRight:
        and     0x0F
        ld      l,a
        ld      h,0
        ld      de,DoubledNibbles
        add     hl,de
        ld      d,(hl)
        ld      e,TitleColours
        ret

SkySun:
        ld      a,c
        sub     SunY
        jr      nc,SkySunBelow
        neg
SkySunBelow:
        cp      SunRadius + 1
        jr      nc,SkyPlain
        ld      l,a
        ld      h,0
        ld      de,SunHalfWidths
        add     hl,de
        ld      a,(hl)
        or      a
        jr      z,SkyPlain
        ; Pixels whose distance from SunX is at most the half-width
        ld      e,a
        ld      a,b
        add     a,a
        add     a,a
        add     a,a
        ld      l,a                             ; x of the cell's first pixel
        ld      d,0
        ld      h,PatternBytes
SkySunPixel:
        ld      a,l
        sub     SunX
        jr      nc,SkySunRight
        neg
SkySunRight:
        cp      e                               ; carry: nearer than the half-width
        jr      nz,SkySunBit
        scf                                     ; on the rim
SkySunBit:
        rl      d
        inc     l
        dec     h
        jr      nz,SkySunPixel
        ld      a,d
        or      a
        jr      z,SkyPlain
        ld      e,SunColours
        ret

SkyPlain:
        ld      hl,SkyBands
SkyPlainBand:
        ld      a,c
        cp      (hl)
        jr      c,SkyPlainFound
        ld      de,SkyBandBytes
        add     hl,de
        jr      SkyPlainBand
SkyPlainFound:
        inc     hl
        ld      e,(hl)
        inc     hl
        bit     0,c
        jr      z,SkyPlainEven
        inc     hl
SkyPlainEven:
        ld      d,(hl)
        ret

; A = glyph row E of character A from the BIOS font. Keeps BC.
GlyphRow:
        push    bc
        sub     GlyphFirst
        ld      l,a
        ld      h,0
        add     hl,hl
        add     hl,hl
        add     hl,hl
        ld      d,0
        add     hl,de
        ex      de,hl
        call    FontBase
        add     hl,de
        ld      a,(hl)
        pop     bc
        ret

        include "vdp.asm"
