; The timing probes' screen: graphics I with the BIOS font in white on the
; backdrop, every name a blank, and 4-digit hex numbers at given places. The
; probes measure the console (when the frame flag and the interrupt come,
; what instructions cost, what R holds) and show what they measured here,
; so that a picture compares them with another console's.

ProbeNameTable      equ     0x1800
ProbeColourTable    equ     0x2000
ProbePatternTable   equ     0x0000
ProbeSpriteTable    equ     0x1B00
ProbeTextColours    equ     ColourWhite << 4        ; white on colour 0

ProbeRegisters:
        db      0x00
        db      Reg1Ram16K                      ; display off, no frame interrupt
        db      ProbeNameTable/0x400
        db      ProbeColourTable/0x40
        db      ProbePatternTable/0x800
        db      ProbeSpriteTable/0x80
        db      0x00
        db      ColourDarkBlue

; Sets the registers (display off), clears video memory, loads the font and
; blanks the names; the sprite list ends at its first entry.
ProbeScreenSetUp:
        ld      hl,ProbeRegisters
        call    VdpSetRegisters
        call    VdpClearAll
        ld      de,ProbePatternTable + GlyphFirst*PatternBytes
        call    VdpLoadFont
        ld      de,ProbeColourTable
        ld      bc,32
        ld      l,ProbeTextColours
        call    VdpFill
        ld      de,ProbeNameTable
        ld      bc,TileColumns*TileRows
        ld      l,' '
        call    VdpFill
        ld      de,ProbeSpriteTable
        ld      bc,1
        ld      l,SpriteListEnd
        jp      VdpFill

; Writes HL as four hex digits at row B, column C. Keeps HL.
ProbePutWord:
        push    hl
        ld      l,b
        ld      h,0
        add     hl,hl                           ; 32 names a row
        add     hl,hl
        add     hl,hl
        add     hl,hl
        add     hl,hl
        ld      b,0
        add     hl,bc
        ld      de,ProbeNameTable
        add     hl,de
        ex      de,hl
        call    VdpSetWriteAddress
        pop     hl
        ld      a,h
        call    VdpPutHex
        ld      a,l
        jp      VdpPutHex
