; Test cartridge: counts the steps of both controllers' spinners. With the
; stick half selected and the maskable interrupt on in mode 1, every step
; raises it; the handler reads both ports, and for each whose bit 4 is low
; counts up when bit 5 is high and down when it is low. The counts (port 1,
; port 2) and the number of interrupts taken are shown in hex, one row each,
; and kept in RAM; they are redrawn every frame.
;
; The header is the cartridge's own: the shared one answers the maskable
; interrupt's restart (0x801E) with a bare return.

        include "hardware.asm"

Count1              equ     RamBase + 0x00  ; word
Count2              equ     RamBase + 0x02  ; word
Taken               equ     RamBase + 0x04  ; word
FirstRow            equ     2
ValueColumn         equ     4
OpcodeRet           equ     0xC9

        org     CartBase
        db      CartMarkB, CartMarkA            ; straight to the start
        dw      0, 0, 0, 0
        dw      CartStart
        ds      CartBase + 0x1E - $, OpcodeRet  ; RST 08h-30h: return
        jp      SpinInterrupt                   ; 0x801E: RST 38h and the maskable interrupt
        retn                                    ; 0x8021: no frame interrupt is enabled
        nop

CartStart:
        di
        ld      sp,StackTop
        ld      hl,0
        ld      (Count1),hl
        ld      (Count2),hl
        ld      (Taken),hl
        call    ProbeScreenSetUp
        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
        out     (JoystickModePort),a
        im      1
        ei
Show:
        in      a,(VdpControl)                  ; a frame: the flag, polled
        rlca
        jr      nc,Show
        ld      hl,(Count1)
        ld      b,FirstRow
        ld      c,ValueColumn
        call    ProbePutWord
        ld      hl,(Count2)
        ld      b,FirstRow + 1
        ld      c,ValueColumn
        call    ProbePutWord
        ld      hl,(Taken)
        ld      b,FirstRow + 2
        ld      c,ValueColumn
        call    ProbePutWord
        jr      Show

SpinInterrupt:
        push    af
        push    hl
        ld      hl,(Taken)
        inc     hl
        ld      (Taken),hl
        in      a,(Controller1Port)
        ld      hl,Count1
        call    CountStep
        in      a,(Controller2Port)
        ld      hl,Count2
        call    CountStep
        pop     hl
        pop     af
        ei
        reti

; A = the port's byte, HL = its count.
CountStep:
        bit     4,a
        ret     nz
        push    de
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        bit     5,a
        jr      z,CountBack
        inc     de
        jr      CountKeep
CountBack:
        dec     de
CountKeep:
        ld      (hl),d
        dec     hl
        ld      (hl),e
        pop     de
        ret

        include "vdp.asm"
        include "probe_screen.asm"
