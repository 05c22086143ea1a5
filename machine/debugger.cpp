// The debugger's arming, its checks at each instruction and access, and its stops.
#include <algorithm>
#include <new>

#include "debug_bus.h"
#include "machine.h"

// Decides whether a run of the console halts at an instruction boundary and keeps the record of
// why. Arming calls fill breakpoint slots, a goal or a trace ring in one lazily made DebugState;
// per-kind bit maps and an Armed flag are derived from these. Around a run, DebugBeforeRun comes
// first, DebugInstruction answers before an instruction, DebugAccess notes a watch hit for the
// next boundary, and DebugAfterRun tells whether the frame is unfinished. The rest reads or edits
// console state for a debugger's views, without going through the stepping logic.
void DebugStateDeleter::operator()(DebugState* state) const noexcept
{
    delete state;
}

namespace {

// Made on the first arming, outside any frame; null when there is no room (nothing is armed then).
DebugState* StateOf(Console& c)
{
    // Plain new would throw when memory is short; nothrow leaves the pointer null, which callers
    // have to test.
    if (c.Debug == nullptr) c.Debug.reset(new (std::nothrow) DebugState);
    return c.Debug.get();
}

// One bit per address, both ends included: 0x7003 sets bit 3 of byte 0xE00. The index is wider
// than 16 bits so that a range ending at 0xFFFF ends the loop instead of wrapping to 0. The range
// must already fit the map, which AddBreakpoint checks through LastOf.
void SetBits(uint8_t* map, uint32_t first, uint32_t last)
{
    for (uint32_t index = first; index <= last; ++index) map[index >> 3] |= static_cast<uint8_t>(1u << (index & 7));
}

uint8_t* MapOf(DebugState& d, BreakKind kind)
{
    switch (kind) {
    case BreakKind::Execute: return d.Execute;
    case BreakKind::MemoryRead: return d.Read;
    case BreakKind::MemoryWrite: return d.Write;
    case BreakKind::VideoRead: return d.VideoRead;
    case BreakKind::VideoWrite: return d.VideoWrite;
    case BreakKind::PortIn: return d.PortIn;
    case BreakKind::PortOut: return d.PortOut;
    // Eight registers need just eight bits, so a single byte serves as the map.
    case BreakKind::VideoRegister: return &d.Registers;
    }
    return nullptr;
}

// The highest address a kind may name, and so the bound that keeps SetBits inside that kind's map.
uint32_t LastOf(BreakKind kind)
{
    switch (kind) {
    case BreakKind::VideoRead:
    case BreakKind::VideoWrite: return VideoRamMask;
    case BreakKind::PortIn:
    case BreakKind::PortOut: return 0xFF;
    case BreakKind::VideoRegister: return 7;
    default: return 0xFFFF;
    }
}

// The maps again from the breakpoints in use; a removed one may share addresses with another.
void Rebuild(DebugState& d)
{
    std::fill(std::begin(d.Execute), std::end(d.Execute), 0);
    std::fill(std::begin(d.Read), std::end(d.Read), 0);
    std::fill(std::begin(d.Write), std::end(d.Write), 0);
    std::fill(std::begin(d.VideoRead), std::end(d.VideoRead), 0);
    std::fill(std::begin(d.VideoWrite), std::end(d.VideoWrite), 0);
    std::fill(std::begin(d.PortIn), std::end(d.PortIn), 0);
    std::fill(std::begin(d.PortOut), std::end(d.PortOut), 0);
    d.Registers = 0;
    d.AnyAccess = false;
    bool any = false;
    for (int i = 0; i < MaxBreakpoints; ++i) {
        if (!d.InUse[i]) continue;
        const Breakpoint& point = d.Points[i];
        SetBits(MapOf(d, point.Kind), point.Address, point.Last);
        any = true;
        // Execution breakpoints are left out: they are judged at the boundary, not at an access.
        d.AnyAccess = d.AnyAccess || point.Kind != BreakKind::Execute;
    }
    // A goal or a trace keeps the debugger armed even when the last breakpoint goes.
    d.Armed = any || d.Goal != DebugGoal::None || d.TraceSize != 0;
}

// Recomputes Armed alone, for changes of goal or trace that leave the maps as they were; a change
// of breakpoints needs Rebuild.
void Rearm(DebugState& d)
{
    d.Armed = d.Goal != DebugGoal::None || d.TraceSize != 0 ||
              std::any_of(std::begin(d.InUse), std::end(d.InUse), [](bool used) { return used; });
}

// Replaces whatever goal was set. GoalStarted is cleared so that the next boundary counts as the
// start of the request, not as its end. Without room for the state the request is dropped.
void SetGoal(Console& c, DebugGoal goal, uint16_t address)
{
    DebugState* d = StateOf(c);
    if (d == nullptr) return;
    d->Goal = goal;
    d->GoalStarted = false;
    d->GoalAddress = address;
    d->Armed = true;
}

// Eight-bit registers come out of their pairs widened to 16 bits: with AF 0x1234, A is 0x12 and F
// is 0x34. A condition comparing A with a value above 0xFF can therefore never be equal.
uint16_t Operand(const Console& c, const DebugCondition& condition)
{
    const CpuState& cpu = c.Cpu;
    switch (condition.Operand) {
    case DebugOperand::None: return 0;
    case DebugOperand::A: return cpu.AF >> 8;
    case DebugOperand::F: return cpu.AF & 0xFF;
    case DebugOperand::B: return cpu.BC >> 8;
    case DebugOperand::C: return cpu.BC & 0xFF;
    case DebugOperand::D: return cpu.DE >> 8;
    case DebugOperand::E: return cpu.DE & 0xFF;
    case DebugOperand::H: return cpu.HL >> 8;
    case DebugOperand::L: return cpu.HL & 0xFF;
    case DebugOperand::I: return cpu.I;
    case DebugOperand::R: return cpu.R;
    case DebugOperand::AF: return cpu.AF;
    case DebugOperand::BC: return cpu.BC;
    case DebugOperand::DE: return cpu.DE;
    case DebugOperand::HL: return cpu.HL;
    case DebugOperand::IX: return cpu.IX;
    case DebugOperand::IY: return cpu.IY;
    case DebugOperand::SP: return cpu.SP;
    case DebugOperand::PC: return cpu.PC;
    case DebugOperand::Memory: return c.Memory[condition.Address];
    }
    return 0;
}

// Both ends belong to the range, so a single address has Last equal to Address.
bool InRange(const Breakpoint& point, uint16_t address)
{
    return address >= point.Address && address <= point.Last;
}

// The first breakpoint of the kind over the address whose condition holds, or -1.
int Matching(const Console& c, const DebugState& d, BreakKind kind, uint16_t address)
{
    for (int i = 0; i < MaxBreakpoints; ++i) {
        if (d.InUse[i] && d.Points[i].Kind == kind && InRange(d.Points[i], address) &&
            DebugConditionHolds(c, d.Points[i].Condition)) {
            return i;
        }
    }
    return -1;
}

// Takes in RET, the conditional returns and, behind the 0xED prefix, RETN and RETI. A conditional
// return counts even when it is not taken; step out also compares the stack pointer, which such a
// return leaves alone.
bool IsReturn(uint8_t op, uint8_t next)
{
    return op == 0xC9 || (op & 0xC7) == 0xC0 || (op == 0xED && (next & 0xC7) == 0x45);
}

// The length of an instruction that step over runs through, or 0 for one it steps into.
uint16_t StepOverLength(uint8_t op, uint8_t next)
{
    if (op == 0xCD || (op & 0xC7) == 0xC4) return 3;  // CALL, CALL cc
    if ((op & 0xC7) == 0xC7) return 1;                // RST
    if (op == 0x10) return 2;                         // DJNZ
    if (op == 0x76) return 1;                         // HALT: until an interrupt has come and gone
    if (op == 0xED && (next & 0xF4) == 0xB0) return 2;  // LDIR, CPIR, INIR, OTIR and the D forms
    return 0;
}

// Records the stop and cancels any goal, so a breakpoint met during a step over ends the step too.
// Breakpoints and trace stay armed through Rearm. The result is always false, DebugInstruction's
// answer for "do not run this", so callers can return it directly.
bool Stop(DebugState& d, const DebugStop& stop)
{
    d.Last = stop;
    d.Stopped = true;
    d.StopPending = false;
    d.Goal = DebugGoal::None;
    Rearm(d);
    return false;
}

// Needs a TraceSize other than 0, and must come before the instruction runs, as the registers are
// those it starts with.
void Record(DebugState& d, const Console& c, const CpuState& cpu)
{
    TraceEntry& entry = d.Trace[d.TraceNext];
    entry.PC = cpu.PC;
    // The cast wraps the address: at PC 0xFFFE the four bytes come from 0xFFFE, 0xFFFF, 0 and 1.
    for (int i = 0; i < 4; ++i) entry.Bytes[i] = c.Memory[static_cast<uint16_t>(cpu.PC + i)];
    entry.AF = cpu.AF;
    entry.BC = cpu.BC;
    entry.DE = cpu.DE;
    entry.HL = cpu.HL;
    entry.IX = cpu.IX;
    entry.IY = cpu.IY;
    entry.SP = cpu.SP;
    d.TraceNext = d.TraceNext + 1 == d.TraceSize ? 0 : d.TraceNext + 1;
    ++d.TraceWritten;
}

}  // namespace

// Needs the debugger's state to exist. It can't stop in the middle of an instruction, so it leaves
// the hit in Pending for DebugInstruction, or for DebugAfterRun if the frame ends first. The
// condition is judged here, at the access.
void DebugAccess(Console& c, BreakKind kind, uint16_t address, uint8_t value)
{
    DebugState& d = *c.Debug;
    // The first hit of an instruction is the one reported; later ones must not overwrite it.
    if (d.StopPending || d.Goal == DebugGoal::FrameEnd) return;
    const int number = Matching(c, d, kind, address);
    if (number < 0) return;
    d.StopPending = true;
    d.Pending = {StopReason::Breakpoint, number, kind, d.CurrentInstruction, address, value};
}

// True lets the instruction at PC run, false stops before it. The order matters: a pending watch
// hit goes first, then the goal, then execution breakpoints, so a step that lands on a breakpoint
// is reported as a step.
bool DebugInstruction(Console& c, CpuState& cpu)
{
    DebugState& d = *c.Debug;
    if (d.StopPending) {
        // The instruction now next has not been judged: a breakpoint on it still stops it.
        d.SkipOnResume = false;
        return Stop(d, d.Pending);
    }
    // Leaves before the goal and resume flags are touched, so a step waiting on a HALT is judged
    // at the first boundary after it.
    if (cpu.IntFlags & Halted) return true;
    const uint16_t pc = cpu.PC;
    const bool resuming = d.Resuming;
    // Holds for one boundary only; when a loop comes back to the same address, its breakpoint
    // stops again.
    d.Resuming = false;
    // If this boundary stops, the breakpoints here have had their turn, and the next run must get
    // past the instruction.
    d.SkipOnResume = true;
    const uint8_t op = c.Memory[pc];
    const uint8_t next = c.Memory[static_cast<uint16_t>(pc + 1)];

    switch (d.Goal) {
    case DebugGoal::None: break;
    case DebugGoal::FrameEnd: return true;
    case DebugGoal::Step:
        // The first boundary starts the step and the second ends it, so exactly one instruction
        // runs between them.
        if (d.GoalStarted) return Stop(d, {StopReason::Step, -1, BreakKind::Execute, pc, pc, op});
        d.GoalStarted = true;
        break;
    case DebugGoal::StepOver:
        if (!d.GoalStarted) {
            d.GoalStarted = true;
            const uint16_t length = StepOverLength(op, next);
            if (length == 0) {
                d.Goal = DebugGoal::Step;  // nothing to run through: one instruction
            } else {
                // A CALL at 0x8000 gives 0x8003 as the goal. The stack pointer is kept because a
                // recursive call can reach 0x8003 deeper in the stack, with a lower SP, and that
                // must not end the step.
                d.GoalAddress = static_cast<uint16_t>(pc + length);
                d.GoalStack = cpu.SP;
            }
        } else if (pc == d.GoalAddress && cpu.SP >= d.GoalStack) {
            return Stop(d, {StopReason::StepOver, -1, BreakKind::Execute, pc, pc, op});
        }
        break;
    case DebugGoal::StepOut:
        if (!d.GoalStarted) {
            d.GoalStarted = true;
            d.GoalStack = cpu.SP;
        } else if (d.LastWasReturn && cpu.SP > d.GoalStack) {
            return Stop(d, {StopReason::StepOut, -1, BreakKind::Execute, pc, pc, op});
        }
        break;
    case DebugGoal::RunTo:
        // The starting boundary doesn't count, so running to the address PC already has goes on
        // until it is reached again.
        if (d.GoalStarted && pc == d.GoalAddress) {
            return Stop(d, {StopReason::RunTo, -1, BreakKind::Execute, pc, pc, op});
        }
        d.GoalStarted = true;
        break;
    }
    // The bit map is a quick filter; the slots and their conditions are searched only where some
    // breakpoint covers PC.
    if (!resuming && DebugBit(d.Execute, pc)) {
        const int number = Matching(c, d, BreakKind::Execute, pc);
        if (number >= 0) return Stop(d, {StopReason::Breakpoint, number, BreakKind::Execute, pc, pc, op});
    }
    // The instruction runs.
    if (d.TraceSize != 0) Record(d, c, cpu);
    // Read at the next boundary, where step out needs to know what ran just before.
    d.LastWasReturn = IsReturn(op, next);
    d.CurrentInstruction = pc;
    return true;
}

// Answers whether this run needs the debugger. A rewind's replay returns before any flag changes,
// so a stop being shown outlives it.
bool DebugBeforeRun(Console& c)
{
    DebugState* d = c.Debug.get();
    if (d == nullptr || (c.Rewind && c.Rewind->Replaying)) return false;
    // Worked out before the two flags below are cleared. Without it a run resumed from an
    // execution breakpoint would stop at the same instruction forever.
    d->Resuming = d->Stopped && d->MidFrame && d->SkipOnResume;
    d->Stopped = false;
    d->MidFrame = false;
    return d->Armed;
}

// True when the run stopped with the frame still to be finished. Needs the debugger's state to
// exist.
bool DebugAfterRun(Console& c)
{
    DebugState& d = *c.Debug;
    if (d.Stopped) {
        d.MidFrame = true;
        return true;
    }
    // The frame's last instruction made the access: the frame is finished, the stop reported.
    if (d.StopPending) Stop(d, d.Pending);
    // Only this goal ends with the frame; a step or run-to not yet reached carries over into the
    // next one.
    if (d.Goal == DebugGoal::FrameEnd) {
        d.Goal = DebugGoal::None;
        Rearm(d);
    }
    return false;
}

// Takes the lowest free slot, so a removed breakpoint's number is given out again. The range is
// checked before StateOf, so a refused one allocates nothing.
int AddBreakpoint(Console& c, const Breakpoint& breakpoint)
{
    if (breakpoint.Last < breakpoint.Address || breakpoint.Last > LastOf(breakpoint.Kind)) return -1;
    DebugState* d = StateOf(c);
    if (d == nullptr) return -1;
    for (int i = 0; i < MaxBreakpoints; ++i) {
        if (!d->InUse[i]) {
            d->InUse[i] = true;
            d->Points[i] = breakpoint;
            Rebuild(*d);
            return i;
        }
    }
    return -1;
}

bool RemoveBreakpoint(Console& c, int number)
{
    DebugState* d = c.Debug.get();
    if (d == nullptr || number < 0 || number >= MaxBreakpoints || !d->InUse[number]) return false;
    d->InUse[number] = false;
    Rebuild(*d);
    return true;
}

// A goal or trace in force survives this, since Rebuild counts both when it sets Armed.
void ClearBreakpoints(Console& c)
{
    DebugState* d = c.Debug.get();
    if (d == nullptr) return;
    std::fill(std::begin(d->InUse), std::end(d->InUse), false);
    Rebuild(*d);
}

void DebugStep(Console& c)
{
    SetGoal(c, DebugGoal::Step, 0);
}

void DebugStepOver(Console& c)
{
    SetGoal(c, DebugGoal::StepOver, 0);
}

void DebugStepOut(Console& c)
{
    SetGoal(c, DebugGoal::StepOut, 0);
}

void DebugRunTo(Console& c, uint16_t address)
{
    SetGoal(c, DebugGoal::RunTo, address);
}

void DebugRunFrame(Console& c)
{
    SetGoal(c, DebugGoal::FrameEnd, 0);
}

void SetDebugTrace(Console& c, uint32_t entries)
{
    // Turning the trace off must not create a state that was never needed.
    DebugState* d = entries == 0 ? c.Debug.get() : StateOf(c);
    if (d == nullptr) return;
    // The ring only grows. If the larger one can't be had, the old one is gone as well and the
    // trace is turned off.
    if (entries > d->TraceCapacity) {
        d->Trace.reset(new (std::nothrow) TraceEntry[entries]);
        d->TraceCapacity = d->Trace != nullptr ? entries : 0;
        if (d->Trace == nullptr) entries = 0;
    }
    d->TraceSize = entries;
    // Restarting at 0 is required when the size shrinks: a position of 90 in a ring cut to 50
    // would lie outside it and never meet the wrap test in Record.
    d->TraceNext = 0;
    d->TraceWritten = 0;
    Rearm(*d);
}

size_t DebugTraceCount(const Console& c)
{
    const DebugState* d = c.Debug.get();
    if (d == nullptr || d->TraceSize == 0) return 0;
    // TraceWritten goes on counting past the ring's size: 250 written into 100 entries still gives
    // 100.
    return static_cast<size_t>(std::min<uint64_t>(d->TraceWritten, d->TraceSize));
}

// Needs a trace that is on and an index below DebugTraceCount. Until the ring fills, the oldest
// entry is slot 0; after that it is the slot to be overwritten next. With size 4 and 6 written,
// TraceNext is 2, so index 0 is slot 2 and index 3 is slot 1.
const TraceEntry& DebugTraceAt(const Console& c, size_t index)
{
    const DebugState& d = *c.Debug;
    const size_t count = DebugTraceCount(c);
    const size_t oldest = count < d.TraceSize ? 0 : d.TraceNext;
    return d.Trace[(oldest + index) % d.TraceSize];
}

bool DebugStopped(const Console& c)
{
    return c.Debug != nullptr && c.Debug->Stopped;
}

const DebugStop& DebugLastStop(const Console& c)
{
    // Static, so the reference stays valid when no debugger state exists.
    static constexpr DebugStop None{};
    return c.Debug != nullptr ? c.Debug->Last : None;
}

bool DebugFrameUnfinished(const Console& c)
{
    return c.Debug != nullptr && c.Debug->Stopped && c.Debug->MidFrame;
}

bool DebugArmed(const Console& c)
{
    return c.Debug != nullptr && c.Debug->Armed;
}

const CpuState& ConsoleCpu(const Console& c)
{
    return c.Cpu;
}

uint8_t DebugPeek(const Console& c, uint16_t address)
{
    return c.Memory[address];
}

const uint8_t* ConsoleVideoMemory(const Console& c)
{
    return c.Video.Ram;
}

const uint8_t* ConsoleModuleRam(const Console& c)
{
    return c.Module.Ram;
}

std::span<const uint8_t> ConsoleCartridge(const Console& c)
{
    return c.Cartridge;
}

int32_t ConsoleShownBank(const Console& c)
{
    if (c.MegaCartBanks == 0 && c.ActivisionImageBanks == 0) return -1;
    return static_cast<int32_t>(c.Mapper.SelectedBank);
}

const uint8_t* ConsoleVideoRegisters(const Console& c)
{
    return c.Video.Vdp.Regs;
}

const VdpState& ConsoleVideoState(const Console& c)
{
    return c.Video.Vdp;
}

bool ConsoleVideoAccurate(const Console& c)
{
    return c.Video.Accurate;
}

SynthChip ConsoleSoundChip(const Console& c)
{
    return SynthChipAsWritten(c.Synth);
}

const AyState& ConsoleModuleSound(const Console& c)
{
    return c.Module.Ay;
}

// Comparisons are unsigned: 0xFFFF is greater than 1, not less.
bool DebugConditionHolds(const Console& c, const DebugCondition& condition)
{
    if (condition.Operand == DebugOperand::None) return true;
    const uint16_t value = Operand(c, condition);
    switch (condition.Compare) {
    case DebugCompare::Equal: return value == condition.Value;
    case DebugCompare::NotEqual: return value != condition.Value;
    case DebugCompare::Less: return value < condition.Value;
    case DebugCompare::LessOrEqual: return value <= condition.Value;
    case DebugCompare::Greater: return value > condition.Value;
    case DebugCompare::GreaterOrEqual: return value >= condition.Value;
    }
    return false;
}

void SetConsoleCpu(Console& c, const CpuState& cpu)
{
    c.Cpu = cpu;
}

uint32_t DebugMemorySize(DebugMemory memory)
{
    switch (memory) {
    case DebugMemory::Cpu: return CpuMemorySize;
    case DebugMemory::ConsoleRam: return RamSize;
    case DebugMemory::ModuleRam: return ModuleRamSize;
    case DebugMemory::Video: return VideoRamSize;
    }
    // A value outside the enumeration has size 0, so DebugRead and DebugPoke refuse every address
    // in it.
    return 0;
}

uint8_t DebugRead(const Console& c, DebugMemory memory, uint32_t address)
{
    if (address >= DebugMemorySize(memory)) return 0;
    switch (memory) {
    case DebugMemory::Cpu: return c.Memory[address];
    case DebugMemory::ConsoleRam:
        // With the module's upper RAM on, the console's bytes live in HiddenConsoleRam and the
        // processor's space shows the module's instead. Otherwise the first mirror is enough, as
        // DebugPoke keeps them alike.
        return c.Module.UpperOn ? c.Module.HiddenConsoleRam[address] : c.Memory[RamBase + address];
    case DebugMemory::ModuleRam: return c.Module.Ram[address];
    case DebugMemory::Video: return c.Video.Ram[address];
    }
    return 0;
}

bool DebugPoke(Console& c, DebugMemory memory, uint32_t address, uint8_t value)
{
    if (address >= DebugMemorySize(memory)) return false;
    switch (memory) {
    case DebugMemory::Cpu:
        // The console's map decides, as for an instruction's write; a board's own writes (bank
        // latches, the EEPROM's lines) are not its bytes and are never made here.
        if (c.PageWrites[address >> PageShift] == PageWrite::Ignored) return false;
        BusWrite(c, static_cast<uint16_t>(address), value);
        return true;
    case DebugMemory::ConsoleRam:
        if (c.Module.UpperOn) {
            c.Module.HiddenConsoleRam[address] = value;
        } else {
            // The processor's space is one flat array, so the byte has to be stored in each mirror
            // for all of them to read the same.
            for (int mirror = 0; mirror < RamMirrors; ++mirror) c.Memory[RamBase + mirror * RamSize + address] = value;
        }
        return true;
    case DebugMemory::ModuleRam: {
        c.Module.Ram[address] = value;
        // Where the module's RAM is mapped, the processor's space shows the same byte.
        const bool mapped = address < ModuleUpperBase ? c.Module.LowerOn : c.Module.UpperOn;
        if (mapped) c.Memory[address] = value;
        return true;
    }
    case DebugMemory::Video: c.Video.Ram[address] = value; return true;
    }
    return false;
}

// Null means no frame is held; otherwise the text is the reason to refuse.
const char* ConsoleHeldMidFrame(const Console& c)
{
    return DebugFrameUnfinished(c) ? "the debugger holds the console in the middle of a frame; run it to the frame's end first"
                                   : nullptr;
}
