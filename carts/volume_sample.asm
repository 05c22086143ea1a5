; Test cartridge: sampled sound through volume writes, the way games play
; speech and drums. Tone 0 is set to divider 1, far above hearing, so the
; chip puts out a steady level, and a timed loop switches its attenuation
; between 0 and 15: a square wave made of nothing but volume writes.
;
; One pass of the loop takes 2 x (20 + 13 x HalfDelay) + 10 = 2,650 cycles
; with HalfDelay = 100: 1,350.8 Hz at the console's 3,579,545 Hz, or
; 60,000 x 60 / 2,650 = 1,358.5 Hz at the emulator's 60,000 cycles a frame
; and 60 frames a second. The frame interrupt stays off.

        include "hardware.asm"

CartUsesNmi         equ     0
        include "header.asm"

HalfDelay           equ     100

CartStart:
        di
        ld      sp,StackTop
        ld      a,0x81                          ; tone 0, divider 1
        out     (SoundPort),a
        xor     a
        out     (SoundPort),a
Loop:
        ld      a,0x90                          ; 7: attenuation 0
        out     (SoundPort),a                   ; 11
        ld      b,HalfDelay                     ; 7
Loud:
        djnz    Loud                            ; 13 x (HalfDelay - 1) + 8
        ld      a,0x9F                          ; 7: off
        out     (SoundPort),a                   ; 11
        ld      b,HalfDelay                     ; 7
Quiet:
        djnz    Quiet
        jp      Loop                            ; 10
