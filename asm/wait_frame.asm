; Waiting for the frame interrupt, for cartridges whose interrupt handler
; counts frames in the byte FrameCount (which the cartridge defines).

; Returns just after the next frame interrupt. Keeps BC, HL.
WaitFrame:
        ld      a,(FrameCount)
        ld      e,a
WaitFrameLoop:
        ld      a,(FrameCount)
        cp      e
        jr      z,WaitFrameLoop
        ret
