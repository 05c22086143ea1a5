; Test cartridge: a fixed script of sound-chip writes for measuring what is
; heard. Each step writes its bytes at a frame interrupt and holds them for
; a number of frames; the last step holds for good. Nothing is drawn.
;
;   frames    what plays
;   1-60      tone 0, divider 254 (440.4 Hz), attenuation 0
;   61-120    tone 0, divider 100 (1118.6 Hz)
;   121-180   tone 0, divider 1023 (109.3 Hz)
;   181-480   tone 0, divider 254, attenuation 0, 1, ... 14, 20 frames each
;   481-540   silence
;   541-600   white noise at rate 0 (the first noise byte), attenuation 0
;   601-      tone 0, divider 254, attenuation 0, held

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

FrameCount          equ     RamBase         ; frames since start, low byte

CartStart:
        di
        ld      sp,StackTop
        xor     a
        ld      (FrameCount),a
        ld      a,Reg1Ram16K | Reg1FrameInterrupt
        out     (VdpControl),a
        ld      a,VdpRegisterFlag | 1
        out     (VdpControl),a
        ld      hl,Script
NextStep:
        ld      b,(hl)                          ; frames to hold, 0 = for good
        inc     hl
        ld      c,(hl)                          ; bytes to write
        inc     hl
        call    WaitFrame
WriteBytes:
        ld      a,(hl)
        out     (SoundPort),a
        inc     hl
        dec     c
        jr      nz,WriteBytes
        ld      a,b
        or      a
        jr      z,Hold
        dec     b                               ; the next step's wait ends this one
        jr      z,NextStep
HoldFrames:
        call    WaitFrame
        djnz    HoldFrames
        jr      NextStep
Hold:
        jr      Hold

        include "wait_frame.asm"

CartNmi:
        push    af
        in      a,(VdpControl)                  ; acknowledge the frame
        ld      a,(FrameCount)
        inc     a
        ld      (FrameCount),a
        pop     af
        retn

        macro   Attenuation, level
        db      20, 1, 0x90 | (level)
        endm

Script:
        db      1, 6, 0x9F, 0xBF, 0xDF, 0xFF, 0x8E, 0x0F    ; all off, tone 0 = 254
        db      60, 1, 0x90
        db      60, 2, 0x84, 0x06                           ; 100
        db      60, 2, 0x8F, 0x3F                           ; 1023
        db      20, 2, 0x8E, 0x0F                           ; 254 at attenuation 0
        Attenuation 1
        Attenuation 2
        Attenuation 3
        Attenuation 4
        Attenuation 5
        Attenuation 6
        Attenuation 7
        Attenuation 8
        Attenuation 9
        Attenuation 10
        Attenuation 11
        Attenuation 12
        Attenuation 13
        Attenuation 14
        db      60, 1, 0x9F                                 ; silence
        db      60, 2, 0xE4, 0xF0                           ; white noise, rate 0
        db      0, 2, 0xFF, 0x90                            ; noise off, tone 0 held
