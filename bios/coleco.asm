; Pelkor free BIOS: the console's 8 KB boot ROM at 0x0000-0x1FFF, written
; for Pelkor and free of any code or data of the original.
;
; What it does: after reset it sets the stack, silences the sound chip,
; blanks the display and starts the cartridge through the start address in
; its header (either header order). Without a cartridge it shows a message
; in its own font and waits. The restart vectors, the maskable interrupt and
; the NMI lead into the cartridge's jump table at 0x800C-0x8023, and three
; data items at 0x0069-0x006D serve cartridge start-up code (frame rate,
; addresses of the glyphs of 'A' and '0'). The jump table at 0x1F61-0x1FFF
; offers the system routines homebrew calls most (os7.asm).
; What it deliberately does not do: no title screen or start-up delay, no
; sound driver or timers, and start-up sets no RAM variables; the cartridge
; gets the hardware as the BIOS left it and sets up the rest itself.
; How it is used: pasmo assembles this file (with the files it includes)
; into coleco.rom, exactly 8192 bytes; the emulator loads it at 0x0000 and
; the processor starts at 0x0000.

RomSize             equ     0x2000
FillByte            equ     0xFF    ; unused space, as an erased ROM reads

        include "hardware.asm"
        include "ports.asm"

        org     0x0000

; Fills the ROM with FillByte up to address Target, and stops the assembly
; if the code before it has already run past Target.
        macro   PadTo, Target
        if      $ > Target
        .error  Code overlaps a fixed address
        endif
        ds      Target - $, FillByte
        endm

Reset:
        jp      Start

        PadTo   0x0008
        jp      CartRst08
        PadTo   0x0010
        jp      CartRst10
        PadTo   0x0018
        jp      CartRst18
        PadTo   0x0020
        jp      CartRst20
        PadTo   0x0028
        jp      CartRst28
        PadTo   0x0030
        jp      CartRst30
        PadTo   0x0038
        jp      CartRst38

        PadTo   0x0066
        jp      CartNmi

; Fixed data that cartridge start-up code reads at these very addresses
        db      FrameRate               ; 0x0069
        dw      GlyphLetterA            ; 0x006A
        dw      GlyphDigit0             ; 0x006C

Start:
        di
        ld      sp,BiosStackTop
        im      1

        ld      a,SoundMuteChannel0
        ld      b,SoundChannels
MuteNext:
        out     (SoundPort),a
        add     a,SoundChannelStep
        djnz    MuteNext

        ; A status read drops any half-written control pair left from before
        ; the reset, so the register write below lands in step.
        in      a,(VdpControl)
        ld      a,Reg1Ram16K            ; display off, frame interrupt off
        ld      e,1
        call    VdpSetRegister

        ld      hl,(CartHeader)         ; L = first byte, H = second
        ld      a,l
        cp      CartMarkA
        jr      nz,CheckSwapped
        ld      a,h
        cp      CartMarkB
        jr      z,BootCartridge
        jp      NoCartridge
CheckSwapped:
        cp      CartMarkB
        jp      nz,NoCartridge
        ld      a,h
        cp      CartMarkA
        jp      nz,NoCartridge
BootCartridge:
        ld      hl,(CartStartVector)
        jp      (hl)

        include "vdp_core.asm"
        include "nocart.asm"
        include "font.asm"

Licence:
        db      "Pelkor free BIOS. Copyright the Pelkor developers. "
        db      "Free to use, copy, change and share."

        include "os7.asm"

        PadTo   RomSize
