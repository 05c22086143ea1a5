; Probe cartridge: the console as it powers on.
;
; The cartridge enables the frame interrupt at once and counts, 33 cycles a
; round, until the first one comes: how far the console's frame stands at
; power-on. It also keeps the status byte the interrupt handler reads, and
; 16 bytes of RAM that neither the BIOS nor the cartridge writes. Shown in
; hex: the count, the status, then the RAM bytes two a row.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

Count               equ     RamBase             ; word
Status              equ     RamBase + 2
NmiSeen             equ     RamBase + 3
Untouched           equ     RamBase + 0x100     ; 16 bytes nobody writes
UntouchedBytes      equ     16
FirstRow            equ     2
ValueColumn         equ     4

CartStart:
        di
        ld      a,Reg1Ram16K | Reg1FrameInterrupt
        out     (VdpControl),a
        ld      a,VdpRegisterFlag | 1
        out     (VdpControl),a
        ld      sp,StackTop
        xor     a
        ld      (NmiSeen),a
        ld      hl,0
CountRound:
        inc     hl                              ; 6
        ld      a,(NmiSeen)                     ; 13
        or      a                               ; 4
        jp      z,CountRound                    ; 10
        ld      (Count),hl
        call    ProbeScreenSetUp
        ld      hl,(Count)
        ld      b,FirstRow
        ld      c,ValueColumn
        call    ProbePutWord
        ld      a,(Status)
        ld      l,a
        ld      h,0
        ld      b,FirstRow + 1
        ld      c,ValueColumn
        call    ProbePutWord
        ld      b,FirstRow + 2
        ld      ix,Untouched
ShowNext:
        ld      h,(ix+0)
        ld      l,(ix+1)
        ld      c,ValueColumn
        push    bc
        call    ProbePutWord
        pop     bc
        inc     ix
        inc     ix
        inc     b
        ld      a,b
        cp      FirstRow + 2 + UntouchedBytes/2
        jr      nz,ShowNext
        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
Idle:
        jr      Idle

CartNmi:
        push    af
        in      a,(VdpControl)
        ld      (Status),a
        ld      a,1
        ld      (NmiSeen),a
        pop     af
        retn

        include "vdp.asm"
        include "probe_screen.asm"
