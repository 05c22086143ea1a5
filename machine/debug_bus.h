// The debugger's side of the board seam: its state, and the bus that checks every access and
// every instruction start on top of a board's own bus.
//
// Models: DebugBus<Base> is Base (a board's bus, console_bus.h) with each memory, port and video
// access tested against bit maps of the watched addresses, and BeforeInstruction (cpu.h), which
// the interpreter calls only on a bus that has it: there the trace is written, the steps and
// execution breakpoints judged, and a stop ends the run between two instructions. An access that
// hits a watch only marks the stop; it happens at the next boundary, once the instruction is done.
//
// Deliberately not: anything the plain run sees. A console with nothing armed never builds this
// bus, so the plain interpreter has no test of its own for the debugger.
//
// How it is called: each board's record names DebugRunOn<ItsBus> and DebugInterruptOn<ItsBus>
// beside RunOn and InterruptOn; RunProcessor takes them while DebugArmed. debugger.cpp arms,
// reports and clears; the state is Console::Debug, made when first armed.
#pragma once

#include <memory>

#include "console_bus.h"
#include "debugger.h"

enum class DebugGoal : uint8_t { None, Step, StepOver, StepOut, RunTo, FrameEnd };

struct DebugState {
    bool Armed = false;  // anything below in force: the run takes the debugging bus
    // One bit per address: 64 KB of processor space, 16 KB of video memory, 256 ports, 8 registers.
    uint8_t Execute[0x2000] = {};
    uint8_t Read[0x2000] = {};
    uint8_t Write[0x2000] = {};
    uint8_t VideoRead[0x800] = {};
    uint8_t VideoWrite[0x800] = {};
    uint8_t PortIn[0x20] = {};
    uint8_t PortOut[0x20] = {};
    uint8_t Registers = 0;
    bool AnyAccess = false;  // some watch beside the execution breakpoints
    bool InUse[MaxBreakpoints] = {};
    Breakpoint Points[MaxBreakpoints];

    DebugGoal Goal = DebugGoal::None;
    bool GoalStarted = false;  // the goal has seen its first boundary (where it was asked)
    uint16_t GoalAddress = 0;
    uint16_t GoalStack = 0;
    bool LastWasReturn = false;  // the instruction just run was a RET of some kind

    // The instruction that is running (set at its start), for the stop a watch makes.
    uint16_t CurrentInstruction = 0;
    // The first boundary after a stop is where the stop was: its own breakpoint does not stop it
    // again.
    bool Resuming = false;
    bool SkipOnResume = false;  // the last stop was judged at its boundary (not a watch's)
    bool StopPending = false;
    DebugStop Pending;
    bool Stopped = false;
    bool MidFrame = false;
    DebugStop Last;

    std::unique_ptr<TraceEntry[]> Trace;  // the ring, sized when the trace is armed
    uint32_t TraceCapacity = 0;
    uint32_t TraceSize = 0;         // in use: 0 is off
    uint32_t TraceNext = 0;
    uint64_t TraceWritten = 0;
};

inline bool DebugBit(const uint8_t* map, uint32_t index)
{
    return (map[index >> 3] >> (index & 7)) & 1;
}

// The slow paths, out of line (debugger.cpp): an access that touched a watched address, and an
// instruction start while anything is armed.
void DebugAccess(Console& c, BreakKind kind, uint16_t address, uint8_t value);
bool DebugInstruction(Console& c, CpuState& cpu);

template <class Base>
struct DebugBus : Base {
    uint8_t BusRead(uint16_t address) const
    {
        const uint8_t value = Base::BusRead(address);
        if (DebugBit(this->C.Debug->Read, address)) [[unlikely]] {
            DebugAccess(this->C, BreakKind::MemoryRead, address, value);
        }
        return value;
    }
    void BusWrite(uint16_t address, uint8_t value) const
    {
        if (DebugBit(this->C.Debug->Write, address)) [[unlikely]] {
            DebugAccess(this->C, BreakKind::MemoryWrite, address, value);
        }
        Base::BusWrite(address, value);
    }
    uint8_t PortIn(uint8_t port) const
    {
        const DebugState& d = *this->C.Debug;
        const VdpState& vdp = this->C.Video.Vdp;
        const uint16_t videoAddress = vdp.ReadAddress & VideoRamMask;
        const uint8_t value = Base::PortIn(port);
        if (d.AnyAccess) {
            if (DebugBit(d.PortIn, port)) DebugAccess(this->C, BreakKind::PortIn, port, value);
            if ((port & PortBlockMask) == PortVideo && !(port & PortVideoControlBit) &&
                DebugBit(d.VideoRead, videoAddress)) {
                DebugAccess(this->C, BreakKind::VideoRead, videoAddress, value);
            }
        }
        return value;
    }
    void PortOut(uint8_t port, uint8_t value) const
    {
        const DebugState& d = *this->C.Debug;
        if (d.AnyAccess) {
            if (DebugBit(d.PortOut, port)) DebugAccess(this->C, BreakKind::PortOut, port, value);
            const VdpState& vdp = this->C.Video.Vdp;
            if ((port & PortBlockMask) == PortVideo) {
                if (!(port & PortVideoControlBit)) {
                    const uint16_t videoAddress = vdp.WriteAddress & VideoRamMask;
                    if (DebugBit(d.VideoWrite, videoAddress)) {
                        DebugAccess(this->C, BreakKind::VideoWrite, videoAddress, value);
                    }
                } else if (!vdp.LatchEmpty && (value & 0x80) && (this->C.Video.Accurate || !(value & 0x40)) &&
                           ((d.Registers >> (value & 7)) & 1)) {
                    // The second byte of a pair with bit 7 set names a register (the simplified
                    // chip ignores pairs with bit 6 set too).
                    DebugAccess(this->C, BreakKind::VideoRegister, value & 7, vdp.LatchByte);
                }
            }
        }
        Base::PortOut(port, value);
    }
    bool BeforeInstruction(CpuState& cpu) const { return DebugInstruction(this->C, cpu); }
};

template <class Bus>
uint16_t DebugRunOn(Console& c)
{
    DebugBus<Bus> bus{{c}};
    return CpuRun(c.Cpu, bus);
}

template <class Bus>
void DebugInterruptOn(Console& c, uint16_t code)
{
    DebugBus<Bus> bus{{c}};
    CpuInterrupt(c.Cpu, bus, code);
}
