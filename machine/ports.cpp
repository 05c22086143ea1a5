// The I/O port map: 32-port blocks decoded on bits 5-7, the video chip also on bit 0; the Super
// Game Module's ports within their blocks on the whole number.
#include "machine.h"
#include "video/video.h"

// Power-on assigns a fresh record; only the console program's port writes change the mode.
ControllerState Controllers = {};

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
uint32_t CycleInFrame()
{
    const int blankLine = BlankScanLine();
    const int32_t blank = VPeriod - blankLine * HPeriod;
    int32_t length = Cpu.CyclePeriod;
    if (Cpu.ExactTiming) {
        length = ScanLine == blankLine ? blank : HPeriod;
    }
    int32_t elapsed = length - Cpu.CycleCount;
    if (elapsed < 0) {
        elapsed = 0;
    }
    if (ScanLine >= blankLine) {
        return static_cast<uint32_t>(elapsed);
    }
    const int32_t start = (blank > 0 ? blank : 0) + ScanLine * HPeriod;
    return static_cast<uint32_t>(start + elapsed);
}

}  // namespace

uint8_t PortIn(uint8_t port)
{
    switch (port & PortBlockMask) {
    case PortVideo: return (port & PortVideoControlBit) ? VdpReadStatus() : VdpReadData();
    case PortController: return ReadController(ControllerOfPort(port));
    case PortModuleBlock: return ModulePortIn(port);
    default: return UnmappedByte;
    }
}

void PortOut(uint8_t port, uint8_t value)
{
    switch (port & PortBlockMask) {
    case PortKeypadMode: JoystickMode = false; break;
    case PortVideo:
        if (port & PortVideoControlBit) {
            const bool wasRaised = VideoInterruptLine();
            VdpWriteControl(value);
            if (VdpAccurate && !wasRaised && VideoInterruptLine()) {
                // The enable bit set while the frame flag waits: the NMI follows this
                // instruction, so its budget ends here and the rest waits for after the NMI.
                VideoInterrupt.Pending = true;
                VideoInterrupt.CyclesLeft = Cpu.CycleCount;
                Cpu.CycleCount = 0;
            }
        } else {
            VdpWriteData(value);
        }
        break;
    case PortJoystickMode: JoystickMode = true; break;
    case PortController: PsgWrite(Psg, value, CycleInFrame()); break;
    case PortModuleBlock:
    case PortModuleLowerBlock: ModulePortOut(port, value, CycleInFrame()); break;
    default: break;  // 0x00-0x3F: nothing answers
    }
}
