// The I/O port map: 32-port blocks decoded on bits 5-7, the video chip also on bit 0; the Super
// Game Module's ports within their blocks on the whole number.
#include "machine.h"
#include "video/video.h"

namespace {

// Controller ports: 0xFC (bit 1 clear) reads controller 1, 0xFF (bit 1 set) controller 2.
int ControllerOfPort(uint8_t port)
{
    return (port & PortControllerSelect) ? 1 : 0;
}

// Processor cycles since the last frame end (the start of the vertical blank): the blank's
// budget comes first, then one budget per line. A budget's own length is the nominal one: with
// exact timing the processor's count also holds the cycles carried in from the budget before,
// an NMI's acceptance, or the shorter first blank after power-on, all of which count as time
// already gone in it.
uint32_t CycleInFrame(const Console& c)
{
    const int blankLine = BlankScanLine(c);
    const int32_t blank = c.VPeriod - blankLine * c.HPeriod;
    const uint8_t scanLine = c.Counters.ScanLine;
    int32_t length = c.Cpu.CyclePeriod;
    if (c.Cpu.ExactTiming) {
        length = scanLine == blankLine ? blank : c.HPeriod;
    }
    int32_t elapsed = length - c.Cpu.CycleCount;
    if (elapsed < 0) {
        elapsed = 0;
    }
    if (scanLine >= blankLine) {
        return static_cast<uint32_t>(elapsed);
    }
    const int32_t start = (blank > 0 ? blank : 0) + scanLine * c.HPeriod;
    return static_cast<uint32_t>(start + elapsed);
}

}  // namespace

uint8_t PortIn(Console& c, uint8_t port)
{
    switch (port & PortBlockMask) {
    case PortVideo: return (port & PortVideoControlBit) ? VdpReadStatus(c.Video) : VdpReadData(c.Video);
    case PortController: return ReadController(c, ControllerOfPort(port));
    case PortModuleBlock: return ModulePortIn(c, port);
    default: return UnmappedByte;
    }
}

void PortOut(Console& c, uint8_t port, uint8_t value)
{
    switch (port & PortBlockMask) {
    case PortKeypadMode: c.Controllers.JoystickMode = false; break;
    case PortVideo:
        if (port & PortVideoControlBit) {
            const bool wasRaised = VideoInterruptLine(c);
            VdpWriteControl(c.Video, value);
            if (c.Video.Accurate && !wasRaised && VideoInterruptLine(c)) {
                // The enable bit set while the frame flag waits: the NMI follows this
                // instruction, so its budget ends here and the rest waits for after the NMI.
                c.VideoInterrupt.Pending = true;
                c.VideoInterrupt.CyclesLeft = c.Cpu.CycleCount;
                c.Cpu.CycleCount = 0;
            }
        } else {
            VdpWriteData(c.Video, value);
        }
        break;
    case PortJoystickMode: c.Controllers.JoystickMode = true; break;
    case PortController: {
        const uint32_t cycle = CycleInFrame(c);
        PsgWrite(c.Psg, value, cycle);
        SynthWrite(c.Synth, value, cycle);
        break;
    }
    case PortModuleBlock:
    case PortModuleLowerBlock: ModulePortOut(c, port, value, CycleInFrame(c)); break;
    default: break;  // 0x00-0x3F: nothing answers
    }
}
