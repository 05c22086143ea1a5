// The console's clock: one call per scanline budget; a frame ends where the vertical blank begins.
#include "machine.h"
#include "video/video.h"

FrameCounters Counters = {};

namespace {

// What the last frame's final budget left (zero or an overshoot): CpuRun puts the blank's budget
// in its place on the way out, and the console between frames holds it back, as a snapshot
// taken at the blank does.
int32_t SpentCount = 0;

}  // namespace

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
        // The accurate picture's line 192: border only, the frame flag at the blank's start.
        cpu.CyclePeriod = HPeriod;
        return IntNone;
    }
    // The blank fills the frame up to VPeriod cycles. The processor stops here, with the blank's
    // budget ready; the frame work and the interrupt wait for the next frame's input.
    cpu.CyclePeriod = VPeriod - blankLine * HPeriod;
    RewindAtBlank();
    SpentCount = cpu.CycleCount;
    return IntQuit;
}

bool AtFrameEnd()
{
    // The accurate picture powers on in the blank with part of its budget still to run and no
    // frame work owed; a frame's end holds a spent budget.
    return ScanLine == BlankScanLine() && Cpu.CycleCount <= 0;
}

uint16_t FinishBlank(const uint16_t (&words)[ControllerCount])
{
    JoyState[0] = words[0];
    JoyState[1] = words[1];
    ApplyAutofire();
    PsgSync(Psg, PsgFlushOnly);
    if (VdpAccurate) {
        // The lines drawn have already set the sprite status bits. The processor's NMI follows
        // the chip's interrupt output on its rising edge only: a frame flag nobody has read since
        // the last frame, or an enable bit that is off, lets this frame pass without one.
        const bool wasRaised = VideoInterruptLine();
        VdpStatus |= VdpStatusFrame;
        return !wasRaised && VideoInterruptLine() ? NmiVector : IntNone;
    } else {
        VdpStatus = static_cast<uint8_t>((VdpStatus & ~VdpStatusCollision) | VdpStatusFrame);
        // Text mode has no sprites.
        if (ScrMODE != ModeText) {
            CheckSpriteCollisions();
        }
    }
    // Not between the two bytes of a control write: the handler's own control writes would pair
    // with the stray first byte.
    if (VdpLatchEmpty && (VdpRegs[1] & Reg1FrameInterrupt)) {
        return NmiVector;
    }
    return IntNone;
}

void ParkAtBlank()
{
    // The processor returns only at the blank, with the blank's budget already in place.
    Cpu.CycleCount = SpentCount;
}

void StepFrame(const uint16_t (&words)[ControllerCount])
{
    if (AtFrameEnd()) {
        // The blank's budget, as CpuRun sets it after LineTick (between frames the console holds
        // what the last budget left); the interrupt goes in where CpuRun would have offered it.
        const uint16_t code = FinishBlank(words);
        Cpu.CycleCount = Cpu.CyclePeriod + (Cpu.ExactTiming ? Cpu.CycleCount : 0);
        if (code != IntNone) {
            InterruptProcessor(code);
        }
    }
    RunProcessor();
    ParkAtBlank();
}

void RunFrame(const FrameInput& input)
{
    if (AtFrameEnd()) {
        RewindRecordFrame(input.Words);
    }
    StepFrame(input.Words);
}

namespace {

// The frame's samples at the rate set, the fraction of a sample carried to the next frame.
void RenderFrameSound(FrameSound& sound)
{
    constexpr int FractionBits = 16;
    const int64_t want = SynthNaturalFrameSamples() + sound.Carry;
    const int64_t count = want >> FractionBits;
    sound.Carry = want - (count << FractionBits);
    SynthRenderFrame(count, sound.Samples, sound.Capacity);
    sound.Count = static_cast<uint32_t>(count < sound.Capacity ? count : sound.Capacity);
}

}  // namespace

void SetSampleRate(uint32_t rate)
{
    SynthSetRate(rate);
}

void RunFrame(const FrameInput& input, FrameSound& sound)
{
    sound.Count = 0;
    if (AtFrameEnd()) {
        RenderFrameSound(sound);
    }
    RunFrame(input);
}
