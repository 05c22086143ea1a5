; Test cartridge: the Super Game Module's sound chip at its quietest
; levels, for measuring what 16-bit samples keep of them. Each step writes
; its register pairs at a frame interrupt and holds them for a number of
; frames; the last step holds for good. Nothing is drawn, and the module's
; memory is never switched on: its sound chip answers without it.
;
;   frames    what plays
;   1-60      tone A, period 112 (998.8 Hz), level 15
;   61-120    the same at level 3
;   121-180   level 2
;   181-240   level 1
;   241-      level 0 (silence), held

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
        ld      c,(hl)                          ; register pairs to write
        inc     hl
        call    WaitFrame
WritePairs:
        ld      a,(hl)
        out     (AyAddressPort),a
        inc     hl
        ld      a,(hl)
        out     (AyDataPort),a
        inc     hl
        dec     c
        jr      nz,WritePairs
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

Script:
        db      60, 4, AyToneA, 112, AyToneA + 1, 0, AyMixer, 0x3E, AyLevelA, 15
        db      60, 1, AyLevelA, 3
        db      60, 1, AyLevelA, 2
        db      60, 1, AyLevelA, 1
        db      0, 1, AyLevelA, 0
