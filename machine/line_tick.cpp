// The console's clock: one call per scanline budget, the frame work in the vertical blank.
#include "machine.h"
#include "video/video.h"

FrameCounters Counters = {};
bool QuitRequested = false;

namespace {

// Held fire buttons read released in the second half of every eight frames.
void ApplyAutofire()
{
    AutofirePhase = (AutofirePhase + 1) & AutofirePhaseMask;
    if (AutofirePhase < AutofireReleasedFrom) {
        return;
    }
    uint16_t released = 0;
    if (AutofireA) {
        released |= JoyFireA;
    }
    if (AutofireB) {
        released |= JoyFireB;
    }
    for (int controller = 0; controller < ControllerCount; ++controller) {
        JoyState[controller] |= released;
    }
}

uint16_t EndFrame()
{
    const bool replaying = RewindReplaying();
    if (replaying) {
        RewindReplayInput();
    } else {
        CallFramePoll();
        RewindRecordInput();
    }
    ApplyAutofire();
    PsgSync(Psg, PsgFlushOnly);
    if (replaying) {
        RewindReplaySound();
    } else {
        CallDisplayFrame();
        RewindRecordSound();
    }
    if (VdpAccurate) {
        // The lines drawn have already set the sprite status bits. The processor's NMI follows
        // the chip's interrupt output on its rising edge only: a frame flag nobody has read since
        // the last frame, or an enable bit that is off, lets this frame pass without one.
        const bool wasRaised = VideoInterruptLine();
        VdpStatus |= VdpStatusFrame;
        if (QuitRequested && !replaying) {
            return IntQuit;
        }
        return !wasRaised && VideoInterruptLine() ? NmiVector : IntNone;
    } else {
        VdpStatus = static_cast<uint8_t>((VdpStatus & ~VdpStatusCollision) | VdpStatusFrame);
        // Text mode has no sprites.
        if (ScrMODE != ModeText) {
            CheckSpriteCollisions();
        }
    }
    // A replay runs to the frame it was asked for, whatever the front end wants meanwhile.
    if (QuitRequested && !replaying) {
        return IntQuit;
    }
    // Not between the two bytes of a control write: the handler's own control writes would pair
    // with the stray first byte.
    if (VdpLatchEmpty && (VdpRegs[1] & Reg1FrameInterrupt)) {
        return NmiVector;
    }
    return IntNone;
}

}  // namespace

MidLineInterrupt VideoInterrupt = {};

uint16_t LineTick(CpuState& cpu)
{
    if (VideoInterrupt.Pending) {
        // Not a line's end: the budget goes on after the NMI where the instruction left it.
        VideoInterrupt.Pending = false;
        cpu.CyclePeriod = VideoInterrupt.CyclesLeft;
        return NmiVector;
    }
    const int blankLine = BlankScanLine();
    ScanLine = static_cast<uint8_t>((ScanLine + 1) % (blankLine + 1));
    if (ScanLine < VisibleLines) {
        ScreenModeTable[ScrMODE].Refresh(ScanLine);
        cpu.CyclePeriod = HPeriod;
        return IntNone;
    }
    if (ScanLine < blankLine) {
        // The accurate picture's line 192: border only, the frame flag at its end.
        cpu.CyclePeriod = HPeriod;
        return IntNone;
    }
    // The blank fills the frame up to VPeriod cycles.
    cpu.CyclePeriod = VPeriod - blankLine * HPeriod;
    if (!RewindAtBlank()) {
        return IntQuit;
    }
    return EndFrame();
}

uint16_t FinishBlank()
{
    return EndFrame();
}
