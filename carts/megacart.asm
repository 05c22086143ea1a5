; Test cartridge: a 128 KB MegaCart, eight banks of 16 KB. This source is
; assembled once per bank with --equ Bank=n; bank_image.cmake joins the
; eight pieces, bank 0 first. The last bank carries the header and is the
; fixed bank at 0x8000; banks 0-6 are seen at 0xC000 when selected.
;
; Banks 0-6 start with their marker (BankMarkerBase + n); the last bank
; starts with its header, so its marker is the header's first byte. Every
; bank has at offset 0x100 a routine that stores the marker it reads at
; 0xC000 and a constant of its own code (BankCodeBase + n), and fills its
; top 64 bytes, the select addresses when it is seen at 0xC000, with
; BankSelectedBase + n, so that the byte a select read returns names the
; bank it came from. The fixed bank keeps in RAM:
; - the marker at 0xC000 before any select (power-on bank);
; - for the selects 0xFFF8-0xFFFF in turn: the byte each select read
;   returned and the two bytes each bank's routine stored;
; - for a select past the bank count (0xFFCB selects bank 3 of 8): the byte
;   it returned and the marker then seen;
; - the marker after a write to a select address (writes select nothing);
; - a byte of its own read after all that (the fixed bank stays), then Done.

        include "hardware.asm"

LastBank            equ     7
BankMarkerBase      equ     0x40
BankCodeBase        equ     0x60
BankSelectedBase    equ     0xB0
SwitchedBase        equ     0xC000
BankMarker          equ     SwitchedBase
BankEntryOffset     equ     0x100
BankEntry           equ     SwitchedBase + BankEntryOffset
BankTopOffset       equ     0x3FC0
SelectBase          equ     0xFFC0
SelectCount         equ     0x10000 - SelectBase
SelectFirst8        equ     0xFFF8  ; bank n of 8 at SelectFirst8 + n
SelectWrapped3      equ     SelectBase + 8 + 3
SelectWritten5      equ     SelectBase + 5
FixedMark           equ     0x5A
DoneMark            equ     0xD0

Results             equ     RamBase
PowerOnMarker       equ     Results + 0x00
SelectBytes         equ     Results + 0x10  ; 8 bytes
Stored              equ     Results + 0x20  ; 16 bytes: marker, code byte per bank
WrapByte            equ     Results + 0x30
WrapMarker          equ     Results + 0x31
AfterWriteMarker    equ     Results + 0x32
FixedByte           equ     Results + 0x33
Done                equ     Results + 0x3F

        if      Bank = LastBank

CartUsesNmi         equ     0
        include "header.asm"

        ds      CartBase + BankEntryOffset - $, 0xFF
        ld      a, (BankMarker)
        ld      (de), a
        inc     de
        ld      a, BankCodeBase + Bank
        ld      (de), a
        dec     de
        ret

CartStart:
        ld      a, (BankMarker)
        ld      (PowerOnMarker), a
        ld      hl, SelectFirst8
        ld      bc, SelectBytes
        ld      de, Stored
SelectLoop:
        ld      a, (hl)                 ; selects bank L & 7
        ld      (bc), a
        inc     bc
        call    BankEntry               ; stores two bytes at DE, DE + 1
        inc     de
        inc     de
        inc     l
        jr      nz, SelectLoop          ; L runs 0xF8-0xFF

        ld      a, (SelectWrapped3)
        ld      (WrapByte), a
        ld      a, (BankMarker)
        ld      (WrapMarker), a

        ld      (SelectWritten5), a
        ld      a, (BankMarker)
        ld      (AfterWriteMarker), a

        ld      a, (FixedByteAt)
        ld      (FixedByte), a
        ld      a, DoneMark
        ld      (Done), a
Idle:
        jr      Idle

FixedByteAt:
        db      FixedMark

        ds      CartBase + BankTopOffset - $, 0xFF
        ds      SelectCount, BankSelectedBase + Bank

        else

        org     SwitchedBase
        db      BankMarkerBase + Bank
        ds      BankEntry - $, 0xFF
        ld      a, (BankMarker)
        ld      (de), a
        inc     de
        ld      a, BankCodeBase + Bank
        ld      (de), a
        dec     de
        ret

        ds      SwitchedBase + BankTopOffset - $, 0xFF
        ds      SelectCount, BankSelectedBase + Bank

        endif
