; Cartridge header at 0x8000, shared by all our cartridges.
;
; The including file defines CartStart (where the BIOS jumps after its own
; set-up) and CartUsesNmi before including this file; when CartUsesNmi is 1
; it also defines CartNmi, the frame interrupt handler, which ends in RETN.
; The restart instructions are not used by our cartridges, and they never
; enable the maskable interrupt (nothing on the console raises it anyway):
; those entries return at once, so a stray one does no harm.

OpcodeNop           equ     0x00

        org     CartBase

        db      CartMarkA, CartMarkB
        dw      0                       ; 0x8002-0x8009: tables for BIOS services
        dw      0                       ; that our BIOS does not offer
        dw      0
        dw      0
        dw      CartStart               ; 0x800A
        jp      CartRestartReturn       ; 0x800C: RST 08h
        jp      CartRestartReturn       ; 0x800F: RST 10h
        jp      CartRestartReturn       ; 0x8012: RST 18h
        jp      CartRestartReturn       ; 0x8015: RST 20h
        jp      CartRestartReturn       ; 0x8018: RST 28h
        jp      CartRestartReturn       ; 0x801B: RST 30h
        jp      CartRestartReturn       ; 0x801E: RST 38h and the maskable interrupt
        if      CartUsesNmi             ; 0x8021: frame interrupt
        jp      CartNmi
        else
        retn
        db      OpcodeNop
        endif

CartRestartReturn:
        ret
