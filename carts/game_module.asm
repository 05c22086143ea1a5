; Test cartridge: the Super Game Module. Finds it the way games do (RAM at
; 0x2000-0x7FFF written and read back, the module switched on, tested
; again), uses its RAM over 0x2000-0x7FFF and over the BIOS (running code
; and taking the frame interrupt from there), reads its sound chip's
; registers back, then plays a fixed script on the sound chip. What it saw
; is kept in the console's RAM from Results on; nothing is drawn.
;
; The script (frames counted from the first sound):
;   frames    what plays
;   1-60      tone A, period 254 (440.4 Hz), level 15
;   61-120    tone A, period 100 (1118.6 Hz)
;   121-180   tone A, period 1000 (111.9 Hz)
;   181-240   noise alone on channel A, period 16
;   241-300   silence
;   301-420   envelope alone on channel A: rising saw, period 16 (437.0 Hz)
;   421-480   silence
;   481-      tone A at period 254, level 15, and the console chip's tone 0
;             at divider 254 (the same 440.4 Hz), attenuation 6, held: the
;             quieter one keeps the sum's steps clear of its mean

        include "hardware.asm"

CartUsesNmi         equ     1
        include "header.asm"

FrameCount          equ     RamBase         ; frames since start, low byte
Results             equ     RamBase + 0x10
ConsoleMark         equ     Results + 0x00  ; written before the module is on
BeforeByte          equ     Results + 0x01  ; 0x2000 read back before switching on
UpperMismatches     equ     Results + 0x02  ; module RAM bytes that did not read back
UpperFirst          equ     Results + 0x03  ; ConsoleMark's address once the module is on
MarkAfter           equ     Results + 0x04  ; ConsoleMark once the module is off again
OffByte             equ     Results + 0x05  ; KeptAddress while the module is off
LowerFirst          equ     Results + 0x06  ; 0x0000 once the module replaced the BIOS
LowerCode           equ     Results + 0x07  ; what the routine run at 0x1000 answered
LowerFrames         equ     Results + 0x08  ; frame interrupts taken through its 0x0066
BiosBack            equ     Results + 0x09  ; 0x0000 once the BIOS is back
KeptByte            equ     Results + 0x0A  ; KeptAddress when the module is on again
AyReadBack          equ     Results + 0x0B  ; register 0 after writing 0xAB
AyReadMasked        equ     Results + 0x0C  ; register 1 after writing 0xFF
Done                equ     Results + 0x0F

ConsoleMarkValue    equ     0xC5
KeptAddress         equ     0x3001          ; between the pattern's bytes
KeptValue           equ     0x77
LastByte            equ     0x7FFF
LastValue           equ     0x3C
PatternStep         equ     0x0400          ; one byte per 1 KB: mirrors would alias
LowerRoutineAt      equ     0x1000
NmiAddress          equ     0x0066
OpcodeJp            equ     0xC3
LowerMapRam         equ     0x0D            ; bit 1 clear
LowerMapBios        equ     0x0F
DoneMark            equ     0xD0
ConsoleByte         equ     0x80            ; script pairs: a console chip byte

CartStart:
        di
        ld      sp,StackTop
        ld      a,Reg1Ram16K                    ; frame interrupt off for now
        out     (VdpControl),a
        ld      a,VdpRegisterFlag | 1
        out     (VdpControl),a
        xor     a
        ld      (FrameCount),a
        ld      (LowerFrames),a
        ld      a,ConsoleMarkValue
        ld      (ConsoleMark),a

; Before the module is switched on nothing answers at 0x2000.
        ld      hl,0x2000
        ld      (hl),0x5A
        ld      a,(hl)
        ld      (BeforeByte),a

; Switched on: one plain 24 KB of RAM. The stack lies in it now, but holds
; nothing yet, and nothing returns across the switch.
        ld      a,1
        out     (ModuleUpperPort),a
        ld      a,(ConsoleMark)
        ld      e,a
        ld      hl,0x2000
        ld      bc,PatternStep
WritePattern:
        ld      (hl),h
        add     hl,bc
        ld      a,h
        cp      0x80
        jr      c,WritePattern
        ld      a,LastValue
        ld      (LastByte),a
        ld      a,KeptValue
        ld      (KeptAddress),a
        ld      d,0                             ; mismatches
        ld      hl,0x2000
CheckPattern:
        ld      a,(hl)
        cp      h
        jr      z,PatternOk
        inc     d
PatternOk:
        add     hl,bc
        ld      a,h
        cp      0x80
        jr      c,CheckPattern
        ld      a,(LastByte)
        cp      LastValue
        jr      z,LastOk
        inc     d
LastOk:

; Off again: the console's RAM is back as it was.
        xor     a
        out     (ModuleUpperPort),a
        ld      a,d
        ld      (UpperMismatches),a
        ld      a,e
        ld      (UpperFirst),a
        ld      a,(ConsoleMark)
        ld      (MarkAfter),a
        ld      a,(KeptAddress)
        ld      (OffByte),a

; The module's 8 KB in place of the BIOS: code runs there, and the frame
; interrupt, whose vector now lies in it, is sent on to our handler.
        ld      a,LowerMapRam
        out     (ModuleLowerPort),a
        ld      a,(0x0000)
        ld      (LowerFirst),a
        ld      hl,LowerRoutine
        ld      de,LowerRoutineAt
        ld      bc,LowerRoutineEnd - LowerRoutine
        ldir
        call    LowerRoutineAt
        ld      (LowerCode),a
        ld      a,OpcodeJp
        ld      (NmiAddress),a
        ld      hl,LowerNmi
        ld      (NmiAddress + 1),hl
        ld      a,Reg1Ram16K | Reg1FrameInterrupt
        out     (VdpControl),a
        ld      a,VdpRegisterFlag | 1
        out     (VdpControl),a
        call    WaitFrame
        call    WaitFrame
        call    WaitFrame
        ld      a,LowerMapBios
        out     (ModuleLowerPort),a
        ld      a,(0x0000)
        ld      (BiosBack),a

; On again: what the module held is still there.
        ld      a,1
        out     (ModuleUpperPort),a
        ld      a,(KeptAddress)
        ld      e,a
        xor     a
        out     (ModuleUpperPort),a
        ld      a,e
        ld      (KeptByte),a

; The sound chip's registers read back, masked to the bits it keeps.
        ld      a,AyToneA
        out     (AyAddressPort),a
        ld      a,0xAB
        out     (AyDataPort),a
        in      a,(AyReadPort)
        ld      (AyReadBack),a
        ld      a,AyToneA + 1
        out     (AyAddressPort),a
        ld      a,0xFF
        out     (AyDataPort),a
        in      a,(AyReadPort)
        ld      (AyReadMasked),a
        ld      a,DoneMark
        ld      (Done),a

; The script: per step the frames to hold (0 = for good), the pair count,
; then register and value pairs; register ConsoleByte sends the value to
; the console's own chip instead.
        ld      hl,Script
NextStep:
        ld      b,(hl)
        inc     hl
        ld      c,(hl)
        inc     hl
        call    WaitFrame
WritePairs:
        ld      a,(hl)
        inc     hl
        cp      ConsoleByte
        jr      z,ToConsoleChip
        out     (AyAddressPort),a
        ld      a,(hl)
        out     (AyDataPort),a
        jr      PairDone
ToConsoleChip:
        ld      a,(hl)
        out     (SoundPort),a
PairDone:
        inc     hl
        dec     c
        jr      nz,WritePairs
        ld      a,b
        or      a
        jr      z,Hold
        dec     b                               ; the next step's wait ends this one
        jr      z,NextStep
HoldFrames:
        call    WaitFrame
        djnz    HoldFrames
        jr      NextStep
Hold:
        jr      Hold

        include "wait_frame.asm"

; Copied to LowerRoutineAt and run there.
LowerRoutine:
        ld      a,0x42
        ret
LowerRoutineEnd:

; Reached through the jump written at 0x0066 while the module's RAM is there.
LowerNmi:
        push    af
        ld      a,(LowerFrames)
        inc     a
        ld      (LowerFrames),a
        pop     af
        jp      CartNmi

CartNmi:
        push    af
        in      a,(VdpControl)                  ; acknowledge the frame
        ld      a,(FrameCount)
        inc     a
        ld      (FrameCount),a
        pop     af
        retn

Script:
        db      1, 4, ConsoleByte, 0x9F, ConsoleByte, 0xBF, ConsoleByte, 0xDF, ConsoleByte, 0xFF
        db      60, 4, AyToneA, 254, AyToneA + 1, 0, AyMixer, 0x3E, AyLevelA, 15
        db      60, 1, AyToneA, 100
        db      60, 2, AyToneA, 0xE8, AyToneA + 1, 0x03                     ; 1000
        db      60, 2, AyMixer, 0x37, AyNoisePeriod, 16
        db      60, 1, AyLevelA, 0
        db      120, 5, AyMixer, 0x3F, AyEnvelopeFine, 16, AyEnvelopeCoarse, 0, AyLevelA, AyUsesEnvelope, AyEnvelopeShape, 0x0C
        db      60, 1, AyLevelA, 0
        db      0, 7, AyMixer, 0x3E, AyToneA, 254, AyToneA + 1, 0, AyLevelA, 15, ConsoleByte, 0x8E, ConsoleByte, 0x0F, ConsoleByte, 0x96
