// The console's clock: one call per scanline budget; a frame ends where the vertical blank begins.
#include "machine.h"
#include "video/video.h"

namespace {

// Held fire buttons read released in the second half of every eight frames.
void ApplyAutofire(Console& c)
{
    uint8_t& phase = c.Counters.AutofirePhase;
    phase = (phase + 1) & AutofirePhaseMask;
    if (phase < AutofireReleasedFrom) {
        return;
    }
    uint16_t released = 0;
    if (c.Options.AutofireA) {
        released |= JoyFireA;
    }
    if (c.Options.AutofireB) {
        released |= JoyFireB;
    }
    for (uint16_t& word : c.Controllers.Words) {
        word |= released;
    }
}

}  // namespace

uint16_t LineTick(Console& c, CpuState& cpu)
{
    if (c.VideoInterrupt.Pending) {
        // Not a line's end: the budget goes on after the NMI where the instruction left it.
        c.VideoInterrupt.Pending = false;
        cpu.CyclePeriod = c.VideoInterrupt.CyclesLeft;
        return NmiVector;
    }
    const int blankLine = BlankScanLine(c);
    uint8_t& scanLine = c.Counters.ScanLine;
    scanLine = static_cast<uint8_t>((scanLine + 1) % (blankLine + 1));
    if (scanLine < VisibleLines) {
        ScreenModeTable[c.Video.Vdp.ScrMode].Refresh(c.Video, scanLine);
        cpu.CyclePeriod = c.HPeriod;
        return c.Spinners ? SpinLine(c) : IntNone;
    }
    if (scanLine < blankLine) {
        // The accurate picture's line 192: border only, the frame flag at the blank's start.
        cpu.CyclePeriod = c.HPeriod;
        return IntNone;
    }
    // The blank fills the frame up to VPeriod cycles. The processor stops here, with the blank's
    // budget ready; the frame work and the interrupt wait for the next frame's input.
    cpu.CyclePeriod = c.VPeriod - blankLine * c.HPeriod;
    RewindAtBlank(c);
    c.SpentCount = cpu.CycleCount;
    return IntQuit;
}

bool AtFrameEnd(const Console& c)
{
    // The accurate picture powers on in the blank with part of its budget still to run and no
    // frame work owed; a frame's end holds a spent budget.
    return c.Counters.ScanLine == BlankScanLine(c) && c.Cpu.CycleCount <= 0;
}

uint16_t FinishBlank(Console& c, const uint16_t (&words)[ControllerCount])
{
    c.Controllers.Words[0] = words[0];
    c.Controllers.Words[1] = words[1];
    ApplyAutofire(c);
    PsgSync(c.Psg, PsgFlushOnly);
    VdpState& vdp = c.Video.Vdp;
    if (c.Video.Accurate) {
        // The lines drawn have already set the sprite status bits. The processor's NMI follows
        // the chip's interrupt output on its rising edge only: a frame flag nobody has read since
        // the last frame, or an enable bit that is off, lets this frame pass without one.
        const bool wasRaised = VideoInterruptLine(c);
        vdp.Status |= VdpStatusFrame;
        return !wasRaised && VideoInterruptLine(c) ? NmiVector : IntNone;
    } else {
        vdp.Status = static_cast<uint8_t>((vdp.Status & ~VdpStatusCollision) | VdpStatusFrame);
        // Text mode has no sprites.
        if (vdp.ScrMode != ModeText) {
            CheckSpriteCollisions(c.Video);
        }
    }
    // Not between the two bytes of a control write: the handler's own control writes would pair
    // with the stray first byte.
    if (vdp.LatchEmpty && (vdp.Regs[1] & Reg1FrameInterrupt)) {
        return NmiVector;
    }
    return IntNone;
}

void StepFrame(Console& c, const uint16_t (&words)[ControllerCount])
{
    if (AtFrameEnd(c)) {
        // The blank's budget, as CpuRun sets it after LineTick (between frames the console holds
        // what the last budget left); the interrupt goes in where CpuRun would have offered it.
        const uint16_t code = FinishBlank(c, words);
        c.Cpu.CycleCount = c.Cpu.CyclePeriod + (c.Cpu.ExactTiming ? c.Cpu.CycleCount : 0);
        if (code != IntNone) {
            InterruptProcessor(c, code);
        }
    }
    const bool debugging = DebugBeforeRun(c);
    RunProcessor(c);
    // A stop leaves the processor between two instructions of the frame, its budget as it stood,
    // for the next call to go on with.
    if (debugging && DebugAfterRun(c)) return;
    // Otherwise the processor returns only at the blank, with the blank's budget already in place.
    c.Cpu.CycleCount = c.SpentCount;
}

void RunFrame(Console& c, const FrameInput& input)
{
    if (AtFrameEnd(c)) {
        RewindRecordFrame(c, input.Words);
    }
    StepFrame(c, input.Words);
}

namespace {

// The frame's samples at the rate set, the fraction of a sample carried to the next frame.
void RenderFrameSound(Console& c, FrameSound& sound)
{
    constexpr int FractionBits = 16;
    const int64_t want = SynthNaturalFrameSamples(c.Synth) + sound.Carry;
    const int64_t count = want >> FractionBits;
    sound.Carry = want - (count << FractionBits);
    if (sound.Samples != nullptr) {
        SynthRenderFrame(c.Synth, count, sound.Samples, sound.Capacity);
    } else {
        SynthRenderFrameWide(c.Synth, count, sound.WideSamples, sound.WideSamples != nullptr ? sound.Capacity : 0);
    }
    sound.Count = static_cast<uint32_t>(count < sound.Capacity ? count : sound.Capacity);
}

}  // namespace

void SetSampleRate(Console& c, uint32_t rate)
{
    SynthSetRate(c.Synth, rate);
}

void RunFrame(Console& c, const FrameInput& input, FrameSound& sound)
{
    sound.Count = 0;
    if (AtFrameEnd(c)) {
        RenderFrameSound(c, sound);
    }
    RunFrame(c, input);
}
