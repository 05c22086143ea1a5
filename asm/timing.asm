; Busy waits measured in scanlines, for changing the video chip between
; lines of one frame. Nothing on the console tells the processor which line
; is being drawn: a cartridge counts cycles from the frame interrupt instead.
;
; The frame interrupt comes at the start of the blank. Line 0 is drawn when
; the blank's BlankCycles have run, and line y a further y * LineCycles
; later, from the registers and video memory as they stand at that moment.
; So a register written between BlankCycles + (y - 1) * LineCycles and
; BlankCycles + y * LineCycles cycles after the interrupt shows from line y on.

; Iterations of the inner DJNZ of WaitLines and the filler that brings one
; pass to exactly LineCycles.
WaitInnerCount      equ     10

; Waits B * LineCycles cycles (B = 0 waits 256 lines). Keeps DE, HL.
WaitLines:
        push    bc                      ; 11
        ld      b,WaitInnerCount        ; 7
WaitLinesInner:
        djnz    WaitLinesInner          ; 13 * (WaitInnerCount - 1) + 8
        pop     bc                      ; 10
        ex      (sp),hl                 ; 19, twice: fills the pass
        ex      (sp),hl                 ; 19
        ld      a,0                     ; 7
        nop                             ; 4
        djnz    WaitLines               ; 13 (8 on the last pass)
        ret

; Lines of the blank, rounded down.
BlankLines          equ     BlankCycles / LineCycles

; A handler whose own instructions, before and after one WaitLines, take
; from about 20 to 220 cycles lands its register write in the gap before
; line y (1-168) is drawn with
;   WaitLines count = BlankLines + y - 1
