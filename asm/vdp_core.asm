; Video chip routines the BIOS and our cartridges share (the read address
; is in vdp_read.asm, which the BIOS places among its system routines).
; Arguments come in registers; every routine may change A, BC, DE and HL
; unless it says otherwise. None waits: the BIOS uses them with the display
; off or in the frame interrupt, and the emulated chip takes a byte at any
; moment.

; Writes A into video register E.
VdpSetRegister:
        out     (VdpControl),a
        ld      a,e
        or      VdpRegisterFlag
        out     (VdpControl),a
        ret

; Writes registers 0-7 from the eight bytes at HL.
VdpSetRegisters:
        ld      e,0
VdpSetRegistersNext:
        ld      a,(hl)
        call    VdpSetRegister
        inc     hl
        inc     e
        ld      a,e
        cp      8
        jr      nz,VdpSetRegistersNext
        ret

; Points the next data writes at video address DE.
VdpSetWriteAddress:
        ld      a,e
        out     (VdpControl),a
        ld      a,d
        and     VramSize/256 - 1
        or      VdpWriteFlag
        out     (VdpControl),a
        ret

; Writes BC copies of L from video address DE on (BC > 0).
VdpFill:
        call    VdpSetWriteAddress
VdpFillNext:
        ld      a,l
        out     (VdpData),a
        dec     bc
        ld      a,b
        or      c
        jr      nz,VdpFillNext
        ret

; Copies BC bytes from HL to video address DE on (BC > 0).
VdpCopy:
        call    VdpSetWriteAddress
VdpCopyNext:
        ld      a,(hl)
        out     (VdpData),a
        inc     hl
        dec     bc
        ld      a,b
        or      c
        jr      nz,VdpCopyNext
        ret
