; The system routines cartridges call through the jump table at the top of
; the ROM, written for Pelkor from their published calling conventions
; (entry address, registers in and out, RAM variables).
;
; Models: the entry points homebrew calls most: the sound off, video
; registers and status, video memory writes, reads and fills, the table
; set-up that keeps VRAM_ADDR_TABLE, item-wise table copies, the font and
; a graphics I screen, the controller reads (the raw scan, the decoder, the
; poller that fills the cartridge's controller map, the spinner counter)
; and a pseudo-random number.
; Deliberately not: the sound driver, timers, sprite multiplexing and
; deferred writes, the Pascal entry points, key debouncing. Their entries
; return at once with nothing changed, so a cartridge that calls them runs
; on without their effect instead of crashing.
; How it is called: CALL the fixed entry address; arguments in registers as
; each routine says. Routines may change AF, BC, DE and HL unless they say
; otherwise; IX and IY are kept. None waits for the video chip: a
; cartridge calls them in the frame interrupt or with the display off, and
; the loops take over 10 microseconds a byte anyway.

; RAM variables at the addresses cartridges know them by
VdpModeWord         equ     0x73C3  ; copies of video registers 0 and 1
VdpStatusByte       equ     0x73C5  ; the status read by READ_REGISTER
RandNum             equ     0x73C8  ; word: the last pseudo-random number
SpinCount0          equ     0x73EB  ; spinner counts of controllers 1 and 2
ScanResults         equ     0x73EE  ; CONTROLLER_SCAN: stick 1, stick 2, keypad 1, keypad 2
VramAddrTable       equ     0x73F2  ; words: sprite attributes, sprite patterns, names, patterns, colours

; Table numbers of INIT_TABLE, GET_VRAM and PUT_VRAM
TableSpriteAttr     equ     0
TableSpritePattern  equ     1
TableName           equ     2
TablePattern        equ     3
TableColour         equ     4
TableCount          equ     5

; Controller map: two enable bytes, then five bytes a controller
MapEnable           equ     0x80    ; poll this controller at all
MapFire             equ     0x01
MapStick            equ     0x02
MapSpinner          equ     0x04
MapArm              equ     0x08
MapKeypad           equ     0x10
MapPlayerBytes      equ     5
StickBits           equ     0x0F    ; up, right, down, left
SpinnerPulse        equ     0x10    ; bit 4 low: this controller's spinner moved
SpinnerForward      equ     0x20

; Seed for RAND_NUM = 0, the one state the shift register cannot leave
; (RAM that powers up cleared, or a cartridge that clears it).
RandSeed            equ     0x1D2B
RandTaps            equ     0xB4    ; x^16 + x^14 + x^13 + x^11 + 1, in the high byte
RandStepsPerNumber  equ     8

; ---------------------------------------------------------------------------
; Sound and video registers

; TURN_OFF_SOUND: every channel of the sound chip to attenuation 15.
TurnOffSound:
        ld      a,SoundMuteChannel0
        ld      b,SoundChannels
TurnOffSoundNext:
        out     (SoundPort),a
        add     a,SoundChannelStep
        djnz    TurnOffSoundNext
        ret

; WRITE_REGISTER: writes C into video register B; registers 0 and 1 are
; also kept in VDP_MODE_WORD. Changes only AF.
WriteRegister:
        ld      a,b
        or      a
        jr      nz,WriteRegisterNot0
        ld      a,c
        ld      (VdpModeWord),a
        jr      WriteRegisterOut
WriteRegisterNot0:
        dec     a
        jr      nz,WriteRegisterOut
        ld      a,c
        ld      (VdpModeWord+1),a
WriteRegisterOut:
        ld      a,c
        out     (VdpControl),a
        ld      a,b
        or      VdpRegisterFlag
        out     (VdpControl),a
        ret

; READ_REGISTER: A = the status byte (reading it clears the frame flag),
; also kept in VDP_STATUS_BYTE. Changes only AF.
ReadRegister:
        in      a,(VdpControl)
        ld      (VdpStatusByte),a
        ret

; ---------------------------------------------------------------------------
; Video memory

        include "vdp_read.asm"

; WRITE_VRAM: copies BC bytes from RAM at HL to video address DE on.
; BC = 0 copies nothing.
WriteVram:
        ld      a,b
        or      c
        ret     z
        jp      VdpCopy

; READ_VRAM: copies BC bytes from video address DE on to RAM at HL.
; BC = 0 copies nothing.
ReadVram:
        ld      a,b
        or      c
        ret     z
        call    VdpSetReadAddress
ReadVramNext:
        in      a,(VdpData)
        ld      (hl),a
        inc     hl
        dec     bc
        ld      a,b
        or      c
        jr      nz,ReadVramNext
        ret

; FILL_VRAM: writes DE copies of A from video address HL on.
; DE = 0 writes nothing.
FillVram:
        ld      b,d
        ld      c,e
        ex      de,hl
        ld      l,a
        ld      a,b
        or      c
        ret     z
        jp      VdpFill

; Per table: its register, how far its address shifts right into the
; register, and the bits graphics II sets besides (its tables fill 8 KB).
InitTableRegs:
        db      5, 7, 0x00              ; sprite attributes
        db      6, 11, 0x00             ; sprite patterns
        db      2, 10, 0x00             ; names
        db      4, 11, 0x03             ; patterns
        db      3, 6, 0x7F              ; colours

; INIT_TABLE: table A (0-4) starts at video address HL: keeps HL in
; VRAM_ADDR_TABLE and sets the table's register, for graphics II when
; VDP_MODE_WORD says so. Another A does nothing.
InitTable:
        cp      TableCount
        ret     nc
        push    hl
        ld      c,a
        ld      b,0
        ld      hl,VramAddrTable
        add     hl,bc
        add     hl,bc
        pop     de
        ld      (hl),e
        inc     hl
        ld      (hl),d
        ld      hl,InitTableRegs
        add     hl,bc
        add     hl,bc
        add     hl,bc
        ld      b,(hl)                  ; register
        inc     hl
        ld      a,(hl)                  ; shift
        inc     hl
        ex      de,hl                   ; HL = address, DE -> graphics II bits
InitTableShift:
        srl     h
        rr      l
        dec     a
        jr      nz,InitTableShift
        ld      a,(VdpModeWord)
        and     Reg0Graphics2
        jr      z,InitTableSet
        ld      a,(de)
        or      l
        ld      l,a
InitTableSet:
        ld      c,l
        jp      WriteRegister

; Bytes an item of each table holds, as a shift: 4 per sprite, 8 per
; pattern, 1 per name and per graphics I colour (8 in graphics II).
ItemShifts:
        db      2, 3, 0, 3, 0

; Turns table A, first item DE and item count IY into the video address
; DE and the byte count BC. Carry set: A is no table. Keeps HL.
VramItems:
        cp      TableCount
        ccf
        ret     c
        push    hl
        ld      c,a
        ld      b,0
        ld      hl,ItemShifts
        add     hl,bc
        cp      TableColour
        ld      a,(hl)
        jr      nz,VramItemsBase
        ld      a,(VdpModeWord)
        and     Reg0Graphics2
        jr      z,VramItemsBase         ; A = 0: one byte
        ld      a,3
VramItemsBase:
        ld      hl,VramAddrTable
        add     hl,bc
        add     hl,bc
        ld      c,(hl)
        inc     hl
        ld      b,(hl)                  ; BC = the table's address
        push    iy
        pop     hl                      ; HL = item count
        or      a
        jr      z,VramItemsScaled
VramItemsShift:
        sla     e
        rl      d
        add     hl,hl
        dec     a
        jr      nz,VramItemsShift
VramItemsScaled:
        ex      de,hl                   ; DE = bytes, HL = offset
        add     hl,bc
        ld      b,d
        ld      c,e
        ex      de,hl                   ; DE = address
        pop     hl
        or      a                       ; A = 0 here: clears carry
        ret

; PUT_VRAM: copies IY items of table A from RAM at HL into the table,
; from item DE on.
PutVram:
        call    VramItems
        ret     c
        jp      WriteVram

; GET_VRAM: copies IY items of table A, from item DE on, to RAM at HL.
GetVram:
        call    VramItems
        ret     c
        jp      ReadVram

; LOAD_ASCII: the BIOS font for characters 0x20-0x7F into the pattern
; table that VRAM_ADDR_TABLE names, each glyph under its character code.
LoadAscii:
        ld      hl,(VramAddrTable + 2*TablePattern)
        ld      de,GlyphFirst*GlyphBytes
        add     hl,de
        ex      de,hl
        ld      hl,Glyphs
        ld      bc,GlyphCount*GlyphBytes
        jp      VdpCopy

; Tables of MODE_1's screen, in table-number order
Mode1Tables:
        dw      0x1B00                  ; sprite attributes
        dw      0x3800                  ; sprite patterns
        dw      0x1800                  ; names
        dw      0x0000                  ; patterns
        dw      0x2000                  ; colours

; MODE_1: graphics I with 16 KB and the display off, and the tables where
; Mode1Tables puts them (through INIT_TABLE). Register 7 and video memory
; stay as they are.
Mode1:
        ld      bc,0x0000
        call    WriteRegister
        ld      bc,0x0100 | Reg1Ram16K
        call    WriteRegister
        ld      hl,Mode1Tables
        xor     a
Mode1Next:
        push    af
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        push    hl
        ex      de,hl
        call    InitTable
        pop     hl
        pop     af
        inc     a
        cp      TableCount
        jr      nz,Mode1Next
        ret

; ---------------------------------------------------------------------------
; Controllers. Results are active high: a pressed button reads 0x40, the
; stick's directions bits 0-3 (up, right, down, left), the keypad a key
; value: 0-9, 10 '*', 11 '#', 12 and 13 the Super Action controller's
; purple and blue buttons, 15 no key.

; Key value of each keypad code the hardware reports
KeyValues:
        db      15, 8, 4, 5, 13, 7, 11, 2, 12, 10, 0, 9, 3, 1, 6, 15

; C = the read port of controller A (0 or 1). Keeps A.
PortOfController:
        ld      c,Controller1Port
        or      a
        ret     z
        ld      c,Controller2Port
        ret

; Controller A's stick segment: D = fire, E = directions. Changes AF, C.
ReadStick:
        call    PortOfController
        out     (JoystickModePort),a
        in      a,(c)
        cpl
        ld      e,a
        and     PadFire
        ld      d,a
        ld      a,e
        and     StickBits
        ld      e,a
        ret

; Controller A's keypad segment: D = arm, E = key value. Changes AF, C.
ReadKeypad:
        call    PortOfController
        out     (KeypadModePort),a
        in      a,(c)
        ld      e,a
        cpl
        and     PadFire
        ld      d,a
        ld      a,e
        and     PadKeyMask
        push    hl
        ld      hl,KeyValues
        add     a,l
        ld      l,a
        adc     a,h
        sub     l
        ld      h,a
        ld      e,(hl)
        pop     hl
        ret

; E = the spinner count of controller A since it was last taken, which
; starts it again from 0. Changes AF.
TakeSpin:
        push    hl
        ld      hl,SpinCount0
        add     a,l
        ld      l,a
        ld      e,(hl)
        ld      (hl),0
        pop     hl
        ret

; CONTROLLER_SCAN: reads both segments of both controllers into
; S0_C0, S0_C1 (sticks), S1_C0, S1_C1 (keypads), complemented so that a
; pressed line reads 1. Ends in keypad mode.
ControllerScan:
        out     (JoystickModePort),a
        in      a,(Controller1Port)
        cpl
        ld      (ScanResults),a
        in      a,(Controller2Port)
        cpl
        ld      (ScanResults+1),a
        out     (KeypadModePort),a
        in      a,(Controller1Port)
        cpl
        ld      (ScanResults+2),a
        in      a,(Controller2Port)
        cpl
        ld      (ScanResults+3),a
        ret

; DECODER: controller H (0 or 1), segment L. Segment 0: H = fire,
; L = directions, E = spinner count (taken). Segment 1: H = arm,
; L = key value.
Decoder:
        ld      a,l
        or      a
        ld      a,h
        jr      nz,DecoderKeypad
        push    af
        call    ReadStick
        ex      de,hl
        pop     af
        jr      TakeSpin
DecoderKeypad:
        call    ReadKeypad
        ex      de,hl
        ret

; Fills controller L's five map bytes at IX (fire, stick, spinner, arm,
; key) as its enable byte B asks.
PollController:
        bit     7,b
        ret     z
        ld      a,b
        and     MapFire | MapStick
        jr      z,PollSpinner
        ld      a,l
        call    ReadStick
        bit     0,b
        jr      z,PollNoFire
        ld      (ix+0),d
PollNoFire:
        bit     1,b
        jr      z,PollSpinner
        ld      (ix+1),e
PollSpinner:
        bit     2,b
        jr      z,PollKeypad
        ld      a,l
        call    TakeSpin
        ld      (ix+2),e
PollKeypad:
        ld      a,b
        and     MapArm | MapKeypad
        ret     z
        ld      a,l
        call    ReadKeypad
        bit     3,b
        jr      z,PollNoArm
        ld      (ix+3),d
PollNoArm:
        bit     4,b
        ret     z
        ld      (ix+4),e
        ret

; POLLER: fills the controller map whose address the cartridge header
; holds at 0x8008: bytes 0 and 1 enable controllers 1 and 2 and their parts
; (bit 7 the controller, bits 0-4 fire, stick, spinner, arm, keypad), bytes
; 2-6 and 7-11 receive those parts. Parts not enabled keep their bytes.
; Reads are not debounced.
Poller:
        push    ix
        ld      ix,(CartControllerMap)
        ld      b,(ix+0)
        ld      h,(ix+1)
        ld      de,2
        add     ix,de
        ld      l,0
        push    hl
        call    PollController
        pop     hl
        ld      b,h
        ld      de,MapPlayerBytes
        add     ix,de
        ld      l,1
        call    PollController
        pop     ix
        ret

; Counts one spinner step of the controller whose byte A is, at HL.
SpinStep:
        bit     4,a
        ret     nz
        bit     5,a
        jr      z,SpinBack
        inc     (hl)
        ret
SpinBack:
        dec     (hl)
        ret

; UPDATE_SPINNER: for the cartridge's maskable interrupt handler: counts
; the step of each spinner that moved into SPIN_SW0_CT / SPIN_SW1_CT.
; Keeps every register.
UpdateSpinner:
        push    af
        push    hl
        ld      hl,SpinCount0
        in      a,(Controller1Port)
        call    SpinStep
        inc     hl
        in      a,(Controller2Port)
        call    SpinStep
        pop     hl
        pop     af
        ret

; ---------------------------------------------------------------------------

; RAND_GEN: the next pseudo-random number of a 16-bit shift register with a
; period of 65535, eight steps on so that one number shares few bits with
; the last: HL = the number, also kept in RAND_NUM; A = L. Changes B.
RandGen:
        ld      hl,(RandNum)
        ld      a,h
        or      l
        jr      nz,RandGenSteps
        ld      hl,RandSeed
RandGenSteps:
        ld      b,RandStepsPerNumber
RandGenStep:
        srl     h
        rr      l
        jr      nc,RandGenNoTap
        ld      a,h
        xor     RandTaps
        ld      h,a
RandGenNoTap:
        djnz    RandGenStep
        ld      (RandNum),hl
        ld      a,l
        ret

; The entry points this BIOS does not provide.
NotProvided:
        ret

; ---------------------------------------------------------------------------
; The jump table: three bytes an entry from 0x1F61 to the end of the ROM.

JumpTableStart      equ     0x1F61
JumpEntryBytes      equ     3

; Fills the table up to entry Target with entries that return at once.
        macro   NotProvidedTo, Target
        if      (Target - $) MOD JumpEntryBytes
        .error  Jump table entry off its slot
        endif
        rept    (Target - $) / JumpEntryBytes
        jp      NotProvided
        endm
        endm

; Places the entry at Address, jumping to Routine.
        macro   Entry, Address, Routine
        NotProvidedTo Address
        if      $ - Address
        .error  Jump table entry off its address
        endif
        jp      Routine
        endm

        PadTo   JumpTableStart
        Entry   0x1F76, ControllerScan          ; CONTROLLER_SCAN
        Entry   0x1F79, Decoder                 ; DECODER
        Entry   0x1F7F, LoadAscii               ; LOAD_ASCII
        Entry   0x1F82, FillVram                ; FILL_VRAM
        Entry   0x1F85, Mode1                   ; MODE_1
        Entry   0x1F88, UpdateSpinner           ; UPDATE_SPINNER
        Entry   0x1FB8, InitTable               ; INIT_TABLE
        Entry   0x1FBB, GetVram                 ; GET_VRAM
        Entry   0x1FBE, PutVram                 ; PUT_VRAM
        Entry   0x1FD6, TurnOffSound            ; TURN_OFF_SOUND
        Entry   0x1FD9, WriteRegister           ; WRITE_REGISTER
        Entry   0x1FDC, ReadRegister            ; READ_REGISTER
        Entry   0x1FDF, WriteVram               ; WRITE_VRAM
        Entry   0x1FE2, ReadVram                ; READ_VRAM
        Entry   0x1FEB, Poller                  ; POLLER
        Entry   0x1FFD, RandGen                 ; RAND_GEN
