; Probe cartridge: what the undocumented index-half instructions cost.
;
; The display is off, so every line shows the backdrop. Each frame interrupt
; reads the status and then runs blocks of 228 copies (one line's cycles per
; cycle of the instruction) of one instruction each, changing the backdrop
; colour after each block: a block of an n-cycle instruction is n lines long
; on the screen, so one cycle more or less per instruction moves every later
; colour by a line. The last block, LD A,(IX+0), is a documented 19-cycle
; yardstick. The same picture every frame.

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

Copies              equ     228
BlankWaits          equ     6       ; 6 x 3,346 cycles: the blank and a few lines

        macro   SetBackdrop, colour
        ld      a,colour
        out     (VdpControl),a
        ld      a,VdpRegisterFlag | 7
        out     (VdpControl),a
        endm

CartStart:
        di
        ld      sp,StackTop
        call    ProbeScreenSetUp
        ld      ix,IndexTarget
        ld      iy,IndexTarget
        ld      a,Reg1Ram16K | Reg1FrameInterrupt      ; display off
        ld      e,1
        call    VdpSetRegister
Idle:
        jr      Idle

CartNmi:
        in      a,(VdpControl)
        ld      c,BlankWaits                    ; past the blank, into the picture
BlankWait:
        ld      b,0
        djnz    $
        dec     c
        jr      nz,BlankWait
        SetBackdrop ColourMediumGreen
        rept    Copies
        inc     ixh                             ; DD 24
        endm
        SetBackdrop ColourLightGreen
        rept    Copies
        ld      ixh,0x12                        ; DD 26 12
        endm
        SetBackdrop ColourDarkBlue
        rept    Copies
        add     a,ixl                           ; DD 85
        endm
        SetBackdrop ColourLightBlue
        rept    Copies
        ld      a,iyh                           ; FD 7C
        endm
        SetBackdrop ColourDarkRed
        rept    Copies
        ld      iyl,b                           ; FD 68
        endm
        SetBackdrop ColourCyan
        rept    Copies
        dec     iyl                             ; FD 2D
        endm
        SetBackdrop ColourMediumRed
        rept    Copies
        cp      ixh                             ; DD BC
        endm
        SetBackdrop ColourLightRed
        rept    Copies
        ld      ixl,0x34                        ; DD 2E 34
        endm
        SetBackdrop ColourDarkYellow
        ld      ix,IndexTarget
        rept    Copies
        ld      a,(ix+0)                        ; DD 7E 00
        endm
        SetBackdrop ColourWhite
        ld      ix,IndexTarget
        ld      iy,IndexTarget
        retn

        include "vdp.asm"
        include "probe_screen.asm"

IndexTarget         equ     RamBase
