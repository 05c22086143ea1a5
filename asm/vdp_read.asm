; Video chip: the read address, shared by the BIOS and our cartridges like
; vdp_core.asm. Changes A.

; Points the next data reads at video address DE. The chip keeps this
; address apart from the write address.
VdpSetReadAddress:
        ld      a,e
        out     (VdpControl),a
        ld      a,d
        and     VramSize/256 - 1
        out     (VdpControl),a
        ret
