; Video chip helpers of our cartridges: the routines shared with the BIOS,
; and the cartridges' own (font, text, numbers). Arguments come in
; registers; every routine may change A, BC, DE and HL unless it says
; otherwise. The emulated chip takes a byte at any moment, so none of them
; waits.

        include "vdp_core.asm"
        include "vdp_read.asm"

; Clears all of video memory: at power-on it holds whatever it held.
VdpClearAll:
        ld      de,0
        ld      bc,VramSize
        ld      l,0
        jr      VdpFill

; HL = the BIOS glyph of character 0x20 (the BIOS gives the address of '0').
FontBase:
        ld      hl,(BiosGlyphDigit0)
        ld      bc,-('0' - GlyphFirst)*PatternBytes
        add     hl,bc
        ret

; Copies the BIOS font to video memory, the glyph of character 0x20 to
; address DE, so that a character's code can be its pattern name.
VdpLoadFont:
        call    FontBase
        ld      bc,GlyphCount*PatternBytes
        jr      VdpCopy

; Writes the string at HL (ending in 0) from video address DE on, adding C
; to each character (a font loaded at another name offset). HL ends past
; the terminating 0.
VdpPrintShifted:
        call    VdpSetWriteAddress
VdpPrintNext:
        ld      a,(hl)
        inc     hl
        or      a
        ret     z
        add     a,c
        out     (VdpData),a
        jr      VdpPrintNext

; As VdpPrintShifted, without a shift.
VdpPrint:
        ld      c,0
        jr      VdpPrintShifted

; Prints a list of strings: each entry a video address (word) and a string
; ending in 0; a zero address ends the list. HL = the list.
VdpPrintList:
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        ld      a,d
        or      e
        ret     z
        call    VdpPrint
        jr      VdpPrintList

; Writes A as two hex digits at the current write address. Keeps BC, DE, HL.
VdpPutHex:
        push    af
        rrca
        rrca
        rrca
        rrca
        call    VdpPutHexDigit
        pop     af
VdpPutHexDigit:
        push    hl
        push    de
        and     0x0F
        ld      e,a
        ld      d,0
        ld      hl,HexDigits
        add     hl,de
        ld      a,(hl)
        out     (VdpData),a
        pop     de
        pop     hl
        ret

HexDigits:
        db      "0123456789ABCDEF"

; Writes HL (0-65535) in decimal at the current write address, right-aligned
; in five columns with leading blanks.
VdpPutDecimal:
        ld      b,0                     ; set once a non-zero digit is out
        ld      de,10000
        call    VdpPutDecimalDigit
        ld      de,1000
        call    VdpPutDecimalDigit
        ld      de,100
        call    VdpPutDecimalDigit
        ld      de,10
        call    VdpPutDecimalDigit
        ld      b,1                     ; the units digit shows even when 0
        ld      de,1
VdpPutDecimalDigit:
        ld      a,'0' - 1
        or      a
VdpPutDecimalCount:
        inc     a
        sbc     hl,de
        jr      nc,VdpPutDecimalCount
        add     hl,de
        cp      '0'
        jr      nz,VdpPutDecimalShow
        inc     b
        dec     b
        jr      nz,VdpPutDecimalShow
        ld      a,' '
        out     (VdpData),a
        ret
VdpPutDecimalShow:
        ld      b,1
        out     (VdpData),a
        ret
