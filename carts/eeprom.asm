; Test cartridge on the Activision board: 64 KB, four banks of 16 KB, with a
; 24C256 EEPROM (two address bytes) on the board's two lines. This source is
; assembled once per bank with --equ Bank=n; bank_image.cmake joins the
; pieces, bank 0 (the header and all the code, fixed at 0x8000) first. Banks
; 1-3 start with BankMarkerBase + n.
;
; The cartridge reads 0xC000 at power-on and after selecting banks 1, 2 and
; 3 by writes; then, on the EEPROM, reads the byte at address 0 (a count of
; the cartridge's runs, 0xFF on a blank part), writes that count plus one and
; three pattern bytes as one page from address 0, reads the four back
; sequentially, and offers a device byte no part answers. It keeps in RAM and
; shows, one row each: the four bank markers; the count it found; the four
; bytes read back; the acknowledges of every byte sent (0 when all came) and
; the answer to the other device byte (1: none).

        include "hardware.asm"

BankMarkerBase      equ     0xB0
SwitchedBase        equ     0xC000
BankSize            equ     0x4000
SelectBank1         equ     0xFF90
SelectBank2         equ     0xFFA0
SelectBank3         equ     0xFFB0
EepromData          equ     0xFF80      ; read: bit 0 is the data line
ClockLow            equ     0xFFC0
ClockHigh           equ     0xFFD0
DataLow             equ     0xFFE0
DataHigh            equ     0xFFF0
DeviceWrite         equ     0xA0
DeviceRead          equ     0xA1
DeviceAbsent        equ     0xA2        ; chip-select pins high: not on this board
Pattern1            equ     0x5A
Pattern2            equ     0xC3
Pattern3            equ     0x3C

Results             equ     RamBase
Markers             equ     Results + 0x00  ; 4 bytes
CountFound          equ     Results + 0x04
ReadBack            equ     Results + 0x08  ; 4 bytes
Acks                equ     Results + 0x0C  ; OR of every answer: 0 when all acknowledged
AbsentAnswer        equ     Results + 0x0D
Done                equ     Results + 0x0F
DoneMark            equ     0xD0

FirstRow            equ     2
ValueColumn         equ     4

        if      Bank = 0

CartUsesNmi         equ     0
        include "header.asm"

CartStart:
        di
        ld      sp,StackTop
        ld      a,(SwitchedBase)
        ld      (Markers + 0),a
        ld      (SelectBank1),a
        ld      a,(SwitchedBase)
        ld      (Markers + 1),a
        ld      (SelectBank2),a
        ld      a,(SwitchedBase)
        ld      (Markers + 2),a
        ld      (SelectBank3),a
        ld      a,(SwitchedBase)
        ld      (Markers + 3),a

        xor     a
        ld      (Acks),a
        ; The count: a random read of address 0.
        call    SetAddressZero
        call    BusStart
        ld      a,DeviceRead
        call    SendByte
        ld      e,1                             ; one byte: no acknowledge
        call    ReceiveByte
        ld      (CountFound),a
        call    BusStop
        ; The page: the count plus one and the patterns.
        call    SetAddressZero
        ld      a,(CountFound)
        inc     a
        call    SendByte
        ld      a,Pattern1
        call    SendByte
        ld      a,Pattern2
        call    SendByte
        ld      a,Pattern3
        call    SendByte
        call    BusStop
        ; Read back: four bytes in one sequential read.
        call    SetAddressZero
        call    BusStart
        ld      a,DeviceRead
        call    SendByte
        ld      hl,ReadBack
        ld      d,4
ReadNext:
        ld      e,0
        ld      a,d
        cp      1
        jr      nz,ReadAck
        ld      e,1                             ; the last byte: no acknowledge
ReadAck:
        call    ReceiveByte
        ld      (hl),a
        inc     hl
        dec     d
        jr      nz,ReadNext
        call    BusStop
        ; A device byte of another part: nobody answers.
        call    BusStart
        ld      a,DeviceAbsent
        call    SendBit8
        ld      (AbsentAnswer),a
        call    BusStop

        call    ProbeScreenSetUp
        ld      hl,Markers
        ld      b,FirstRow
        ld      d,4
        call    ShowBytes
        ld      hl,CountFound
        ld      b,FirstRow + 1
        ld      d,1
        call    ShowBytes
        ld      hl,ReadBack
        ld      b,FirstRow + 2
        ld      d,4
        call    ShowBytes
        ld      hl,Acks
        ld      b,FirstRow + 3
        ld      d,2
        call    ShowBytes
        ld      a,Reg1Ram16K | Reg1DisplayOn
        ld      e,1
        call    VdpSetRegister
        ld      a,DoneMark
        ld      (Done),a
Idle:
        jr      Idle

; Shows D bytes from HL at row B, five columns apart.
ShowBytes:
        ld      c,ValueColumn
ShowNext:
        push    bc
        push    de
        push    hl
        ld      l,(hl)
        ld      h,0
        call    ProbePutWord
        pop     hl
        pop     de
        pop     bc
        inc     hl
        ld      a,c
        add     a,5
        ld      c,a
        dec     d
        jr      nz,ShowNext
        ret

; Start, the device byte for a write and the two address bytes of 0.
SetAddressZero:
        call    BusStart
        ld      a,DeviceWrite
        call    SendByte
        xor     a
        call    SendByte
        xor     a
        jp      SendByte

; The data line falls while the clock is high, then the clock goes low.
BusStart:
        ld      (DataHigh),a
        ld      (ClockHigh),a
        ld      (DataLow),a
        ld      (ClockLow),a
        ret

; The data line rises while the clock is high.
BusStop:
        ld      (DataLow),a
        ld      (ClockHigh),a
        ld      (DataHigh),a
        ret

; Sends A, most significant bit first, and adds the answer to Acks.
SendByte:
        call    SendBit8
        ld      b,a
        ld      a,(Acks)
        or      b
        ld      (Acks),a
        ret

; Sends A; answers the ninth clock's data line in A (0: acknowledged).
SendBit8:
        ld      c,a
        ld      b,8
SendBit:
        rl      c
        jr      c,SendOne
        ld      (DataLow),a
        jr      SendClock
SendOne:
        ld      (DataHigh),a
SendClock:
        ld      (ClockHigh),a
        ld      (ClockLow),a
        djnz    SendBit
        ld      (DataHigh),a                    ; let go for the chip's answer
        ld      (ClockHigh),a
        ld      a,(EepromData)
        ld      (ClockLow),a
        and     1
        ret

; Receives a byte into A; E = 0 acknowledges it, 1 does not.
ReceiveByte:
        ld      (DataHigh),a
        ld      b,8
        ld      c,0
ReceiveBit:
        ld      (ClockHigh),a
        ld      a,(EepromData)
        rra
        rl      c
        ld      (ClockLow),a
        djnz    ReceiveBit
        ld      a,e
        or      a
        jr      nz,ReceiveNoAck
        ld      (DataLow),a
        jr      ReceiveClock
ReceiveNoAck:
        ld      (DataHigh),a
ReceiveClock:
        ld      (ClockHigh),a
        ld      (ClockLow),a
        ld      (DataHigh),a
        ld      a,c
        ret

        include "vdp.asm"
        include "probe_screen.asm"

        ds      CartBase + BankSize - $, 0xFF

        else

        org     SwitchedBase
        db      BankMarkerBase + Bank
        ds      SwitchedBase + BankSize - $, 0xFF

        endif
