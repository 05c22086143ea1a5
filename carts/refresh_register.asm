; Probe cartridge: what LD A,R reads.
;
; R counts the processor's opcode fetches in its low 7 bits (prefixes each
; count, a block instruction's every round counts two) and keeps bit 7 as
; LD R,A wrote it. The cartridge reads R after short runs of different
; instructions, from its start on (so the first value also counts the BIOS's
; fetches) and once in the first frame interrupt, and shows the values in
; hex, one row each.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

Values              equ     RamBase         ; one byte per reading
ValueCount          equ     12
NmiSeen             equ     RamBase + 0x20
CopySource          equ     RamBase + 0x40
CopyTarget          equ     RamBase + 0x60
FirstRow            equ     2
ValueColumn         equ     4

        macro   Keep, index
        ld      a,r
        ld      (Values + index),a
        endm

CartStart:
        ld      a,r                             ; first: the BIOS's fetches and these
        ld      (Values + 0),a
        di
        ld      sp,StackTop
        nop
        nop
        nop
        Keep    1
        ld      ix,CopySource                   ; DD 21
        ld      iy,CopySource                   ; FD 21
        Keep    2
        rlc     b                               ; CB 00
        set     1,(ix+2)                        ; DD CB 02 CE
        Keep    3
        ld      hl,CopySource
        ld      de,CopyTarget
        ld      bc,5
        ldir                                    ; five rounds
        Keep    4
        ld      a,0x80
        ld      r,a
        nop
        Keep    5
        ld      a,0xFE
        ld      r,a
        nop
        nop
        Keep    6                               ; 0xFE + 4 wraps within the low 7 bits
        ld      a,0x7D
        ld      r,a
        db      0xDD, 0xDD, 0x00                ; two void prefixes and a NOP
        Keep    7
        ld      a,0x40
        ld      r,a
        ld      b,10
        djnz    $
        Keep    8
        xor     a
        ld      (NmiSeen),a
        ld      a,Reg1Ram16K | Reg1FrameInterrupt
        ld      e,1
        call    VdpSetRegister
WaitNmi:
        ld      a,(NmiSeen)                     ; a fixed loop, so the interrupt
        or      a                               ; lands at the same place each run
        jr      z,WaitNmi
        call    ProbeScreenSetUp
        ld      b,FirstRow
        ld      hl,Values
ShowNext:
        push    bc
        push    hl
        ld      l,(hl)
        ld      h,0
        ld      c,ValueColumn
        call    ProbePutWord
        pop     hl
        pop     bc
        inc     hl
        inc     b
        ld      a,b
        cp      FirstRow + 10
        jr      nz,ShowNext
        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
Idle:
        jr      Idle

CartNmi:
        push    af
        ld      a,r
        ld      (Values + 9),a
        ld      a,1
        ld      (NmiSeen),a
        pop     af
        retn

        include "vdp.asm"
        include "probe_screen.asm"
