// The console's debugger: breakpoints, watches, stepping and an instruction trace, for a program's
// author looking at what the processor does.
//
// Models: stops at instruction boundaries only. An execution breakpoint stops before the
// instruction at its address runs; a watch (memory read or write in the processor's space, a
// read or write of video memory through the chip's data port, a port read or write, a video
// register write) stops after the instruction that made the access, at the next boundary, and
// the stop names that instruction's address. Each may carry one condition on a register or a
// memory byte (`A == 0x12`, `[0x7000] == 3`), judged when it would stop. Stepping: one
// instruction (into calls and interrupts), over one (CALL, RST, DJNZ, HALT and the repeating block
// instructions run until the instruction after them, on the same stack level or above), out (until
// a return leaves the current stack level), to an address, to the end of the frame. The trace
// keeps the last N instructions run (address, four bytes from it, registers before it). A
// halted processor is one boundary: its repeated HALT is neither traced nor stopped at again.
// A memory read watch also sees instruction fetches from its address.
//
// Deliberately not: a stop inside an instruction, interrupts' own pushes at the start of a frame
// counted as an instruction, anything in the rewind's replay (which runs without the debugger),
// save states taken at a stop (a console that stopped in a frame is saved, loaded or sent back
// only after that frame is finished: EncodeSaveState, DecodeSaveState and RewindFrames refuse
// it, ConsoleHeldMidFrame says why), breakpoints kept in save states.
//
// How it is called: beside console.h. Arm what is wanted (AddBreakpoint, DebugStep...,
// SetDebugTrace), then RunFrame as always: it returns either at the frame's end or at a stop
// (DebugStopped; DebugFrameUnfinished says whether the frame still has to go on). The next
// RunFrame carries on from the stop (its input is ignored until the frame is finished: a
// frame's input is taken at its start), and the frame finishes byte for byte as it would have
// without the stop. With nothing armed, the console runs exactly as without a debugger. The
// first arming allocates the debugger's memory (about 40 KB and the trace); nothing after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console.h"
#include "cpu.h"
#include "sound.h"

enum class BreakKind : uint8_t {
    Execute,        // the instruction at Address..Last is next
    MemoryRead,     // the processor read a byte of Address..Last
    MemoryWrite,    // the processor wrote one (whether or not it is writable)
    VideoRead,      // a data-port read with the chip's address in Address..Last (0-0x3FFF)
    VideoWrite,     // a data-port write there
    PortIn,         // IN from a port of Address..Last (0-0xFF)
    PortOut,        // OUT to one
    VideoRegister,  // a register write of the video chip, register Address..Last (0-7)
};

// A condition: Operand Compare Value. None holds always; Memory reads the byte at Address.
enum class DebugOperand : uint8_t { None, A, F, B, C, D, E, H, L, I, R, AF, BC, DE, HL, IX, IY, SP, PC, Memory };
enum class DebugCompare : uint8_t { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
struct DebugCondition {
    DebugOperand Operand = DebugOperand::None;
    uint16_t Address = 0;
    DebugCompare Compare = DebugCompare::Equal;
    uint16_t Value = 0;
};

struct Breakpoint {
    BreakKind Kind = BreakKind::Execute;
    uint16_t Address = 0;
    uint16_t Last = 0;  // the range's last address, Address or more
    DebugCondition Condition;
};

constexpr int MaxBreakpoints = 64;
// The breakpoint's number (0 to MaxBreakpoints - 1), or -1 when all are taken or the range is
// not one of its kind (backwards, past 0x3FFF for video memory, 0xFF for ports, 7 for registers).
int AddBreakpoint(Console& console, const Breakpoint& breakpoint);
bool RemoveBreakpoint(Console& console, int number);
void ClearBreakpoints(Console& console);

// What the next RunFrame does before it stops (beside the breakpoints, which stay armed): one
// instruction; over one; out of the routine; until PC is `address`; to the frame's end with
// breakpoints and watches ignored. A later request replaces an earlier one that has not stopped.
void DebugStep(Console& console);
void DebugStepOver(Console& console);
void DebugStepOut(Console& console);
void DebugRunTo(Console& console, uint16_t address);
void DebugRunFrame(Console& console);

// The last `entries` instructions from now on (0: no trace, the ring freed of nothing: it is
// kept for the next arming of the same size or less).
void SetDebugTrace(Console& console, uint32_t entries);
struct TraceEntry {
    uint16_t PC;
    uint8_t Bytes[4];
    uint16_t AF, BC, DE, HL, IX, IY, SP;
};
size_t DebugTraceCount(const Console& console);
// 0 is the oldest of those kept.
const TraceEntry& DebugTraceAt(const Console& console, size_t index);

enum class StopReason : uint8_t { None, Breakpoint, Step, StepOver, StepOut, RunTo };
struct DebugStop {
    StopReason Reason = StopReason::None;
    int Number = -1;                 // the breakpoint's, for Breakpoint
    BreakKind Kind = BreakKind::Execute;
    uint16_t InstructionAddress = 0;  // the instruction that made the access (a watch) or is next
    uint16_t AccessAddress = 0;       // the address, port or register touched (a watch)
    uint8_t Value = 0;                // the byte read or written (a watch)
};
// True when the last RunFrame stopped (then DebugLastStop says why), until the next RunFrame.
bool DebugStopped(const Console& console);
const DebugStop& DebugLastStop(const Console& console);
// True while a stop has left the frame in the middle: the next RunFrame goes on with it. A watch
// hit by the frame's last instruction stops at the frame's end, with the frame finished.
bool DebugFrameUnfinished(const Console& console);
// Anything armed (a breakpoint, a step, the trace): the console runs its debugging bus.
bool DebugArmed(const Console& console);

// The processor's registers as they stand, and the processor's memory, video memory and the
// Super Game Module's RAM as the debugger reads them (no bank switching, no side effect).
const CpuState& ConsoleCpu(const Console& console);
uint8_t DebugPeek(const Console& console, uint16_t address);
const uint8_t* ConsoleVideoMemory(const Console& console);
const uint8_t* ConsoleModuleRam(const Console& console);
// The cartridge's bytes as the caller gave them: every bank of a MegaCart, read-only.
std::span<const uint8_t> ConsoleCartridge(const Console& console);
// The bank a MegaCart or the Activision board shows at 0xC000-0xFFFF now; -1 for a cartridge
// without banks.
int32_t ConsoleShownBank(const Console& console);

// The debugger's writes, for an editor of registers and memory, between RunFrame calls (at a stop
// or a frame's end). The registers the processor goes on with: every field is taken as given, so
// a caller changes a copy of ConsoleCpu. A byte of one of the memories as the debugger sees them:
// Cpu is the processor's space through the console's map, so that it writes where an instruction
// would (RAM and its mirrors, the module's RAM where it is mapped) and refuses what no write
// changes there (the BIOS, the cartridge, unmapped pages); ConsoleRam is the console's own 1 KB
// (0-0x3FF), also while the module's RAM hides it; ModuleRam is the module's 32 KB, also while
// it is not mapped; Video is the video chip's 16 KB. No write has a side effect (no bank switch,
// no register of a chip touched). False, nothing written, for an address out of the memory or a
// byte the console keeps read-only.
void SetConsoleCpu(Console& console, const CpuState& cpu);
enum class DebugMemory : uint8_t { Cpu, ConsoleRam, ModuleRam, Video };
bool DebugPoke(Console& console, DebugMemory memory, uint32_t address, uint8_t value);
// The byte DebugPoke would change, read without a side effect; 0 out of the memory's range.
uint8_t DebugRead(const Console& console, DebugMemory memory, uint32_t address);
uint32_t DebugMemorySize(DebugMemory memory);

// Whether a condition holds on the console as it stands.
bool DebugConditionHolds(const Console& console, const DebugCondition& condition);

// The chips as the debugger reads them (debug/chip_views.h draws and decodes them), with no side
// effect: the video chip's eight registers as it keeps them; its whole record (status, the mode
// and table positions the registers give); whether it draws the accurate picture (the table masks,
// colour 0 and magnification follow it); the console's sound chip as the processor has written it
// (the writes still queued for the frame's samples applied); the Super Game Module's AY-3-8910
// (its Latched registers are the processor's side).
const uint8_t* ConsoleVideoRegisters(const Console& console);
const VdpState& ConsoleVideoState(const Console& console);
bool ConsoleVideoAccurate(const Console& console);
SynthChip ConsoleSoundChip(const Console& console);
const AyState& ConsoleModuleSound(const Console& console);
