; Probe cartridge: where in the frame the processor's cycles fall.
;
; The display is off, so every line shows the backdrop. Each frame interrupt
; reads the status and then changes the backdrop colour at fixed cycle
; distances, StepCycles apart, down the whole frame: the first half of the
; steps with nothing between, the second half with a sound-chip write in
; each wait (the chip takes the byte without holding the processor). The
; line on which each colour starts is then a measurement of when the
; interrupt came, what accepting it cost, how long each line is and whether
; the cycles an instruction runs past a line's end are carried into the next.
; The same picture every frame.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

WaitCount           equ     100     ; DJNZ rounds: 13 * 100 - 5 cycles
PlainSteps          equ     20
SoundSteps          equ     20
SilentChannel0      equ     SoundVolume | SoundSilent

; One colour change after a wait of 7 + 1295 + 36 = 1338 cycles (the
; register is written by the last OUT).
        macro   Step, colour
        ld      b,WaitCount
        djnz    $
        ld      a,colour
        out     (VdpControl),a
        ld      a,VdpRegisterFlag | 7
        out     (VdpControl),a
        endm

; As Step with a sound-chip write first: 18 cycles more.
        macro   SoundStep, colour
        ld      a,SilentChannel0
        out     (SoundPort),a
        Step    colour
        endm

CartStart:
        di
        ld      sp,StackTop
        call    ProbeScreenSetUp
        ld      a,Reg1Ram16K | Reg1FrameInterrupt      ; display off
        ld      e,1
        call    VdpSetRegister
Idle:
        jr      Idle

CartNmi:
        in      a,(VdpControl)
        Step    ColourMediumGreen
        Step    ColourLightGreen
        Step    ColourDarkBlue
        Step    ColourLightBlue
        Step    ColourDarkRed
        Step    ColourCyan
        Step    ColourMediumRed
        Step    ColourLightRed
        Step    ColourDarkYellow
        Step    ColourLightYellow
        Step    ColourDarkGreen
        Step    ColourMagenta
        Step    ColourGrey
        Step    ColourWhite
        Step    ColourBlack
        Step    ColourMediumGreen
        Step    ColourLightGreen
        Step    ColourDarkBlue
        Step    ColourLightBlue
        Step    ColourDarkRed
        SoundStep ColourCyan
        SoundStep ColourMediumRed
        SoundStep ColourLightRed
        SoundStep ColourDarkYellow
        SoundStep ColourLightYellow
        SoundStep ColourDarkGreen
        SoundStep ColourMagenta
        SoundStep ColourGrey
        SoundStep ColourWhite
        SoundStep ColourBlack
        SoundStep ColourMediumGreen
        SoundStep ColourLightGreen
        SoundStep ColourDarkBlue
        SoundStep ColourLightBlue
        SoundStep ColourDarkRed
        SoundStep ColourCyan
        SoundStep ColourMediumRed
        SoundStep ColourLightRed
        SoundStep ColourDarkYellow
        SoundStep ColourLightYellow
        retn

        include "vdp.asm"
        include "probe_screen.asm"
