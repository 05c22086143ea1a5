; Test cartridge: the sound chip. Plays an A major chord on the three tone
; channels (A 440 Hz, C# 554 Hz and E 659 Hz as near as the dividers get)
; and white noise at rate 2, written once at start-up, then holds them.
;
; The screen lists, for each channel, the note, the divider in hex and
; decimal, the frequency it gives (3579545 / (32 x divider), worked out
; here from the divider), the attenuation written (0 loudest, F silent),
; then every byte sent to the sound port, in order.

        include "hardware.asm"

CartUsesNmi         equ     0
        include "header.asm"

; Video memory layout
PatternTable        equ     0x0000
NameTable           equ     0x1800
SpriteAttrTable     equ     0x1B00
ColourTable         equ     0x2000
SpritePatternTable  equ     0x3800

BorderColour        equ     ColourDarkGreen
TextColours         equ     (ColourWhite << 4) | ColourDarkGreen
FontGroups          equ     GlyphFirst / ColourGroupNames
FontGroupCount      equ     GlyphCount / ColourGroupNames

; The chip's clock divided by 32: 3579545 / 32 = 111860 = 0x1B4F4, split
; because the assembler works in 16 bits. Dividing it by a tone divider
; gives the same whole hertz as dividing the clock by 32 times the divider.
ToneClockHigh       equ     0x01
ToneClockLow        equ     0xB4F4

ToneChannels        equ     3
DividerLowMask      equ     0x0F    ; the latch byte carries the divider's low 4 bits
DividerHighShift    equ     4
NoiseRate           equ     2
NoiseAttenuation    equ     8
LogColumns          equ     8       ; bytes shown per row

; Variables
LogLength           equ     RamBase
SoundLog            equ     RamBase + 1

FirstChannelRow     equ     5
NoiseRow            equ     9
LogRow              equ     12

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

; The chord: per tone channel the divider (word), the attenuation and the
; note's name.
Chord:
        dw      254
        db      4, "A ", 0
        dw      202
        db      4, "C#", 0
        dw      170
        db      4, "E ", 0
ChordEntryBytes     equ     6

ScreenText:
        TileAt  1, 1
        db      "SOUND: A MAJOR CHORD, NOISE", 0
        TileAt  3, 1
        db      "CH NOTE  DIVIDER   HZ  ATTEN", 0
        TileAt  FirstChannelRow, 1
        db      "0", 0
        TileAt  FirstChannelRow + 1, 1
        db      "1", 0
        TileAt  FirstChannelRow + 2, 1
        db      "2", 0
        TileAt  NoiseRow, 1
        db      "3 WHITE NOISE, RATE", 0
        TileAt  LogRow - 1, 1
        db      "BYTES WRITTEN TO PORT FF:", 0
        TileAt  17, 1
        db      "HZ = 3579545 / (32 X DIVIDER)", 0
        TileAt  18, 1
        db      "ATTEN 0 LOUDEST, F SILENT", 0
        dw      0

CartStart:
        di
        ld      sp,StackTop
        xor     a
        ld      (LogLength),a
        call    PlayChord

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
        ld      de,SpriteAttrTable
        ld      bc,1
        ld      l,SpriteListEnd
        call    VdpFill
        ld      hl,ScreenText
        call    VdpPrintList
        call    ShowChord
        call    ShowLog

        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
Idle:
        halt
        jr      Idle

; Sends A to the sound chip and appends it to the log. Keeps BC, DE, HL.
SoundOut:
        out     (SoundPort),a
        push    hl
        push    de
        ld      e,a
        ld      hl,LogLength
        ld      a,(hl)
        inc     (hl)
        inc     a
        add     a,l                             ; SoundLog follows LogLength
        ld      l,a
        ld      a,0
        adc     a,h
        ld      h,a
        ld      (hl),e
        ld      a,e
        pop     de
        pop     hl
        ret

PlayChord:
        ld      ix,Chord
        ld      c,0                             ; channel
PlayChordTone:
        ld      a,c
        rrca                                    ; channel into bits 5-6
        rrca
        rrca
        ld      b,a
        ld      a,(ix+0)
        and     DividerLowMask
        or      b
        or      SoundToneLatch
        call    SoundOut
        ld      l,(ix+0)
        ld      h,(ix+1)
        add     hl,hl                           ; divider bits 4-9 into H
        add     hl,hl
        add     hl,hl
        add     hl,hl
        ld      a,h
        call    SoundOut
        ld      a,(ix+2)
        or      b
        or      SoundVolume
        call    SoundOut
        ld      de,ChordEntryBytes
        add     ix,de
        inc     c
        ld      a,c
        cp      ToneChannels
        jr      nz,PlayChordTone

        ld      a,SoundNoiseControl | SoundNoiseWhite | NoiseRate
        call    SoundOut
        ld      a,SoundVolume | (SoundNoiseChannel << SoundChannelShift) | NoiseAttenuation
        jp      SoundOut

; One row per tone channel: note, divider in hex and decimal, hertz,
; attenuation; then the noise row's rate and attenuation.
ShowChord:
        ld      ix,Chord
        ld      de,NameTable + FirstChannelRow*TileColumns + 4
        ld      b,ToneChannels
ShowChordTone:
        push    bc
        push    de
        call    VdpSetWriteAddress
        push    ix
        pop     hl
        inc     hl
        inc     hl
        inc     hl
        ld      c,0
        call    VdpPrintNext                    ; note name
        ld      a,' '
        out     (VdpData),a
        out     (VdpData),a
        out     (VdpData),a
        out     (VdpData),a
        ld      a,(ix+1)
        call    VdpPutHexDigit
        ld      a,(ix+0)
        call    VdpPutHex
        ld      l,(ix+0)
        ld      h,(ix+1)
        call    VdpPutDecimal
        ld      e,(ix+0)
        ld      d,(ix+1)
        ld      c,ToneClockHigh
        ld      hl,ToneClockLow
        call    Divide24By16
        call    VdpPutDecimal
        ld      a,' '
        out     (VdpData),a
        out     (VdpData),a
        out     (VdpData),a
        out     (VdpData),a
        ld      a,(ix+2)
        call    VdpPutHexDigit
        ld      de,ChordEntryBytes
        add     ix,de
        pop     de
        ld      hl,TileColumns
        add     hl,de
        ex      de,hl
        pop     bc
        djnz    ShowChordTone

        ld      de,NameTable + NoiseRow*TileColumns + 21
        call    VdpSetWriteAddress
        ld      a,NoiseRate
        call    VdpPutHexDigit
        ld      a,' '
        out     (VdpData),a
        out     (VdpData),a
        out     (VdpData),a
        out     (VdpData),a
        out     (VdpData),a
        ld      a,NoiseAttenuation
        jp      VdpPutHexDigit

; The logged bytes in hex, LogColumns to a row.
ShowLog:
        ld      hl,SoundLog
        ld      de,NameTable + LogRow*TileColumns + 1
        ld      a,(LogLength)
        ld      b,a
ShowLogRow:
        call    VdpSetWriteAddress
        ld      c,LogColumns
ShowLogByte:
        ld      a,(hl)
        inc     hl
        call    VdpPutHex
        ld      a,' '
        out     (VdpData),a
        dec     b
        ret     z
        dec     c
        jr      nz,ShowLogByte
        ld      a,e
        add     a,TileColumns
        ld      e,a
        jr      nc,ShowLogRow
        inc     d
        jr      ShowLogRow

; C:HL = C:HL / DE, whole part (DE from 1 to 0x7FFF). Keeps IX.
Divide24By16:
        push    ix
        ld      ix,0                            ; remainder
        ld      b,24
Divide24By16Bit:
        add     hl,hl
        rl      c
        push    hl
        push    ix
        pop     hl
        adc     hl,hl                           ; remainder * 2 + the bit shifted out
        or      a
        sbc     hl,de
        jr      nc,Divide24By16Fits
        add     hl,de
        push    hl
        pop     ix
        pop     hl
        jr      Divide24By16Next
Divide24By16Fits:
        push    hl
        pop     ix
        pop     hl
        inc     hl                              ; quotient bit 0 (clear after the shift)
Divide24By16Next:
        djnz    Divide24By16Bit
        pop     ix
        ret

        include "vdp.asm"
