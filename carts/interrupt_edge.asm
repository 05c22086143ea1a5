; Probe cartridge: the frame flag and the interrupt it raises.
;
; With the frame interrupt off, the cartridge polls the status byte (31
; cycles a round) and counts: the rounds until the frame flag first sets,
; and the rounds of the next whole frame. It then lets the flag set unread
; and enables the interrupt: the video chip's output rises at once, and the
; interrupt comes right after that write (the count behind it stays 0).
; While the flag stays unread no further frame brings another one; switching
; the enable off and on again brings one more. After a status read the next
; frame's interrupt comes again. Shown in hex, one row each: the first
; count, the frame's count, the count behind the enable write, the
; interrupts after two more frames, after the enable is switched off and
; on, and the count from the status read to the next interrupt.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

Results             equ     RamBase         ; six words
Nmis                equ     RamBase + 0x10
AtNmi               equ     RamBase + 0x12  ; word: the count when one came
FirstRow            equ     2
ValueColumn         equ     4
ResultCount         equ     6
IeOn                equ     Reg1Ram16K | Reg1FrameInterrupt
IeOff               equ     Reg1Ram16K

        macro   SetRegister1, value
        ld      a,value
        out     (VdpControl),a
        ld      a,VdpRegisterFlag | 1
        out     (VdpControl),a
        endm

; Waits about C x 3,346 cycles without touching the video chip.
        macro   Wait, rounds
        ld      c,rounds
        call    WaitRounds
        endm

CartStart:
        di
        ld      sp,StackTop
        xor     a
        ld      (Nmis),a
        ld      hl,0
PollFirst:
        inc     hl                              ; 6
        in      a,(VdpControl)                  ; 11
        and     a                               ; 4
        jp      p,PollFirst                     ; 10
        ld      (Results + 0),hl
        ld      hl,0
PollFrame:
        inc     hl
        in      a,(VdpControl)
        and     a
        jp      p,PollFrame
        ld      (Results + 2),hl
        Wait    20                              ; more than a frame: the flag sets
        ld      hl,0
        SetRegister1 IeOn                       ; the interrupt follows this write
CountToNmi:
        inc     hl                              ; 6
        ld      a,(Nmis)                        ; 13
        or      a                               ; 4
        jp      z,CountToNmi                    ; 10
        ld      hl,(AtNmi)
        ld      (Results + 4),hl
        Wait    40                              ; two frames: the flag stays set
        ld      a,(Nmis)
        ld      l,a
        ld      h,0
        ld      (Results + 6),hl
        SetRegister1 IeOff
        SetRegister1 IeOn                       ; a new rising edge
        nop
        ld      a,(Nmis)
        ld      l,a
        ld      h,0
        ld      (Results + 8),hl
        ld      a,(Nmis)
        ld      e,a
        in      a,(VdpControl)                  ; the flag clears
        ld      hl,0
CountToNext:
        inc     hl                              ; 6
        ld      a,(Nmis)                        ; 13
        cp      e                               ; 4
        jp      z,CountToNext                   ; 10
        ld      (Results + 10),hl
        SetRegister1 IeOff

        call    ProbeScreenSetUp
        ld      b,FirstRow
        ld      ix,Results
ShowNext:
        ld      l,(ix+0)
        ld      h,(ix+1)
        ld      c,ValueColumn
        push    bc
        call    ProbePutWord
        pop     bc
        inc     ix
        inc     ix
        inc     b
        ld      a,b
        cp      FirstRow + ResultCount
        jr      nz,ShowNext
        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
Idle:
        jr      Idle

WaitRounds:
        ld      b,0
        djnz    $
        dec     c
        jr      nz,WaitRounds
        ret

; Counts the interrupts and keeps the count they interrupted; the status is
; left unread.
CartNmi:
        push    af
        ld      (AtNmi),hl
        ld      a,(Nmis)
        inc     a
        ld      (Nmis),a
        pop     af
        retn

        include "vdp.asm"
        include "probe_screen.asm"
