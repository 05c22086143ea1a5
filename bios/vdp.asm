; Video chip helpers. Arguments come in registers, which they may change, as A.
; They are only used while the display is off, when the chip takes a byte
; every 2 microseconds: faster than these loops write, so they need no delays.

; Register 1 bits
Reg1Ram16K          equ     0x80    ; 16 KB memory chips (4 KB when clear)
Reg1DisplayOn       equ     0x40

; Second control byte of a pair
VdpWriteFlag        equ     0x40    ; set write address
VdpRegisterFlag     equ     0x80    ; write register

VramSize            equ     0x4000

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

; Writes BC copies of L to video memory from address DE on (BC > 0).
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

; Copies BC bytes from HL to video memory from address DE on (BC > 0).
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
