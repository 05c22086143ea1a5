; Test cartridge: calls the BIOS's system routines through their jump-table
; entries and keeps what they answer in RAM (Results) and on the screen.
;
; Start-up builds its whole screen through the BIOS: MODE_1 sets graphics I
; and the tables, FILL_VRAM clears video memory, LOAD_ASCII loads the font,
; PUT_VRAM writes the colours, the sprite list end and the text, and
; WRITE_REGISTER sets the backdrop. It then copies 16 bytes to video memory
; with WRITE_VRAM and back with READ_VRAM, reads one line of text back with
; GET_VRAM, takes three numbers from RAND_GEN, turns two sound channels on
; and TURN_OFF_SOUND off again, and waits for a frame flag with
; READ_REGISTER, reading the status twice. Then every frame the interrupt
; handler calls POLLER on the controller map in RAM, DECODER for both
; segments of both controllers and CONTROLLER_SCAN, and shows the results
; in hex. The map enables everything of controller 1 and all but the
; spinner of controller 2, whose spinner byte keeps its MapUntouched mark.

        include "hardware.asm"

; The BIOS entry points
ControllerScan      equ     0x1F76
Decoder             equ     0x1F79
LoadAscii           equ     0x1F7F
FillVram            equ     0x1F82
Mode1               equ     0x1F85
InitTable           equ     0x1FB8
GetVram             equ     0x1FBB
PutVram             equ     0x1FBE
TurnOffSound        equ     0x1FD6
WriteRegister       equ     0x1FD9
ReadRegister        equ     0x1FDC
WriteVram           equ     0x1FDF
ReadVram            equ     0x1FE2
Poller              equ     0x1FEB
RandGen             equ     0x1FFD

; The BIOS's RAM variables; the stack stays where the BIOS put it, below them.
ScanResults         equ     0x73EE

; Tables as MODE_1 lays them out
NameTable           equ     0x1800
SpritePatternTable  equ     0x3800
TableSpriteAttr     equ     0
TableName           equ     2
TableColour         equ     4

CopyAddress         equ     0x3000  ; free video memory for the WRITE_VRAM / READ_VRAM round trip
CopyBytes           equ     16
TitleItem           equ     1*TileColumns + 1
TitleLength         equ     17
BorderColour        equ     ColourDarkBlue
TextColours         equ     (ColourWhite << 4) | ColourDarkBlue
MapAll              equ     0x9F    ; enabled: fire, stick, spinner, arm, keypad
MapNoSpinner        equ     0x9B
MapUntouched        equ     0xEE    ; map bytes before the first poll
Reg1Shown           equ     Reg1Ram16K | Reg1DisplayOn | Reg1FrameInterrupt

; Results, in RAM
Results             equ     RamBase
StatusFirst         equ     Results + 0x00  ; READ_REGISTER once the frame flag was seen
StatusSecond        equ     Results + 0x01  ; READ_REGISTER right after
Randoms             equ     Results + 0x02  ; three words from RAND_GEN
RandomA             equ     Results + 0x08  ; A after the last RAND_GEN
Frames              equ     Results + 0x09  ; frame interrupts handled
CopyBack            equ     Results + 0x10  ; READ_VRAM of the WRITE_VRAM bytes
TitleBack           equ     Results + 0x20  ; GET_VRAM of the title's names
ControllerMap       equ     Results + 0x38  ; 12 bytes, filled by POLLER
Decoded             equ     Results + 0x48  ; H, L, E of DECODER: 1 stick, 1 keypad, 2 stick, 2 keypad
MapBytes            equ     12
DecodedBytes        equ     12

        org     CartBase

        db      0xAA, 0x55
        dw      0, 0, 0                 ; sprite tables and work buffer: unused
        dw      ControllerMap           ; 0x8008: the map POLLER fills
        dw      CartStart               ; 0x800A
        jp      CartRestartReturn       ; 0x800C-0x801E: RST 08h-38h
        jp      CartRestartReturn
        jp      CartRestartReturn
        jp      CartRestartReturn
        jp      CartRestartReturn
        jp      CartRestartReturn
        jp      CartRestartReturn
        jp      CartNmi                 ; 0x8021

CartRestartReturn:
        ret

; A name-table text: its first item, its length, the characters.
        macro   Text, row, column, string
        local   TextEnd
        dw      (row)*TileColumns + (column)
        db      TextEnd - $ - 1
        db      string
TextEnd:
        endm

ScreenText:
        Text    1, 1, "BIOS SYSTEM CALLS"
        Text    3, 1, "RANDOM"
        Text    4, 1, "STATUS"
        Text    5, 1, "VRAM"
        Text    8, 1, "POLLER"
        Text    11, 1, "DECODER"
        Text    14, 1, "SCAN"
        Text    17, 1, "MAP: FIRE STICK SPIN ARM KEY"
        Text    18, 1, "DECODER: STICK H L E, PAD H L"
        dw      0xFFFF

ColourBytes:
        ds      TileColumns, TextColours

SpriteListEndEntry:
        db      SpriteListEnd, 0, 0, 0

CopySource:
        db      0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77
        db      0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF

CartStart:
        call    Mode1
        ld      bc,0x0700 | BorderColour
        call    WriteRegister

        ld      hl,0
        ld      de,VramSize
        xor     a
        call    FillVram
        call    LoadAscii
        ld      hl,NameTable
        ld      de,TileRows*TileColumns
        ld      a,' '
        call    FillVram

        ld      a,TableColour
        ld      de,0
        ld      iy,TileColumns
        ld      hl,ColourBytes
        call    PutVram
        ld      a,TableSpriteAttr
        ld      de,0
        ld      iy,1
        ld      hl,SpriteListEndEntry
        call    PutVram

        ld      hl,ScreenText
ScreenTextNext:
        ld      e,(hl)
        inc     hl
        ld      d,(hl)
        inc     hl
        ld      a,d
        and     e
        inc     a
        jr      z,ScreenTextDone
        ld      c,(hl)
        inc     hl
        ld      b,0
        push    bc
        pop     iy
        push    hl
        add     hl,bc
        ex      (sp),hl                 ; the next entry stays on the stack
        ld      a,TableName
        call    PutVram
        pop     hl
        jr      ScreenTextNext
ScreenTextDone:

        ; Video memory round trip
        ld      hl,CopySource
        ld      de,CopyAddress
        ld      bc,CopyBytes
        call    WriteVram
        ld      hl,CopyBack
        ld      de,CopyAddress
        ld      bc,CopyBytes
        call    ReadVram
        ld      hl,TitleBack
        ld      de,TitleItem
        ld      iy,TitleLength
        ld      a,TableName
        call    GetVram

        ; Three random numbers
        ld      hl,Randoms
        ld      b,3
RandomNext:
        push    bc
        push    hl
        call    RandGen
        ld      (RandomA),a
        ex      de,hl
        pop     hl
        ld      (hl),e
        inc     hl
        ld      (hl),d
        inc     hl
        pop     bc
        djnz    RandomNext

        ; Tone 0 and the noise loud, then all quiet again
        ld      a,SoundVolume | 0
        out     (SoundPort),a
        ld      a,SoundVolume | (SoundNoiseChannel << SoundChannelShift) | 0
        out     (SoundPort),a
        call    TurnOffSound

        ; Status: wait for the frame flag, then read again at once
StatusWait:
        call    ReadRegister
        bit     7,a
        jr      z,StatusWait
        ld      (StatusFirst),a
        call    ReadRegister
        ld      (StatusSecond),a

        ; The controller map: enables, and marks in every result byte
        ld      hl,ControllerMap
        ld      (hl),MapAll
        inc     hl
        ld      (hl),MapNoSpinner
        inc     hl
        ld      b,MapBytes - 2
MapMark:
        ld      (hl),MapUntouched
        inc     hl
        djnz    MapMark

        call    ShowStart
        xor     a
        ld      (Frames),a
        ld      bc,0x0100 | Reg1Shown
        call    WriteRegister
Idle:
        halt
        jr      Idle

; What start-up found, shown once.
ShowStart:
        ld      de,NameTable + 3*TileColumns + 8
        call    VdpSetWriteAddress
        ld      hl,Randoms
        ld      b,3
ShowRandomNext:
        inc     hl
        ld      a,(hl)
        call    VdpPutHex
        dec     hl
        ld      a,(hl)
        call    VdpPutHex
        inc     hl
        inc     hl
        ld      a,' '
        out     (VdpData),a
        djnz    ShowRandomNext

        ld      hl,StatusFirst
        ld      de,NameTable + 4*TileColumns + 8
        ld      b,2
        call    ShowBytes
        ld      hl,CopyBack
        ld      de,NameTable + 5*TileColumns + 8
        ld      b,CopyBytes/2
        call    ShowBytes
        ld      hl,CopyBack + CopyBytes/2
        ld      de,NameTable + 6*TileColumns + 8
        ld      b,CopyBytes/2
        jr      ShowBytes

; Shows B bytes from HL in hex from video address DE on, a blank after each.
ShowBytes:
        call    VdpSetWriteAddress
ShowBytesNext:
        ld      a,(hl)
        call    VdpPutHex
        ld      a,' '
        out     (VdpData),a
        inc     hl
        djnz    ShowBytesNext
        ret

CartNmi:
        push    af
        push    bc
        push    de
        push    hl
        push    iy
        call    ReadRegister            ; acknowledges the frame
        call    Poller
        ld      iy,Decoded
        ld      hl,0x0000
        call    DecodeOne
        ld      hl,0x0001
        call    DecodeOne
        ld      hl,0x0100
        call    DecodeOne
        ld      hl,0x0101
        call    DecodeOne
        call    ControllerScan
        call    ShowControllers
        ld      hl,Frames
        inc     (hl)
        pop     iy
        pop     hl
        pop     de
        pop     bc
        pop     af
        retn

; DECODER for controller H, segment L; H, L and E go to IY on.
DecodeOne:
        ld      e,MapUntouched
        call    Decoder
        ld      (iy+0),h
        ld      (iy+1),l
        ld      (iy+2),e
        inc     iy
        inc     iy
        inc     iy
        ret

ShowControllers:
        ld      hl,ControllerMap
        ld      de,NameTable + 8*TileColumns + 8
        ld      b,2
        call    ShowBytes
        ld      de,NameTable + 9*TileColumns + 1
        ld      b,5
        call    ShowBytes
        ld      de,NameTable + 10*TileColumns + 1
        ld      b,5
        call    ShowBytes
        ld      hl,Decoded
        ld      de,NameTable + 12*TileColumns + 1
        ld      b,6
        call    ShowBytes
        ld      de,NameTable + 13*TileColumns + 1
        ld      b,6
        call    ShowBytes
        ld      hl,ScanResults
        ld      de,NameTable + 14*TileColumns + 8
        ld      b,4
        jp      ShowBytes

        include "vdp.asm"
