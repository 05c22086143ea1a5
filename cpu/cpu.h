// Z80 processor.
//
// Models: the Zilog Z80 instruction set (unprefixed, CB, ED, DD, FD, DD CB, FD CB, including the
// undocumented index halves and SLL), the three interrupt modes, NMI, HALT and the one-instruction
// EI delay, run against a cycle budget that the console sets per scanline.
//
// R counts opcode fetches (each prefix byte one, each repetition of a block instruction two, a
// halted processor one per 4 cycles it waits) in its low 7 bits and keeps bit 7 as LD R,A last
// wrote it [Zilog, Z80 CPU User Manual UM0080, "Memory Refresh Register"; Sean Young, "The
// Undocumented Z80 Documented" v0.91, "Timing and R register"].
// With ExactTiming set, a budget's overshoot (the cycles the last instruction ran past its end) is
// taken from the next budget, and accepting an interrupt costs the processor its cycles: NMI 11,
// mode 1 13, mode 2 19, mode 0 the restart instruction placed on the bus plus its two wait
// states [UM0080, "Interrupt Response"; Young, "Interrupts"]. Without it both are free and the overshoot
// is dropped, which the simplified picture's timing was tuned with.
//
// Deliberately not modelled: flag bits 5 and 3 beyond DAA, BIT's S and P/V from the tested bit, the MEMPTR register, and bus
// timing below one instruction. Unrecognized prefixed opcodes are skipped and optionally reported
// (FD ED always, once per address between resets).
//
// How it is called: the owner fills CyclePeriod, ExactTiming, AutoClearPending and ReportIllegal, calls CpuReset
// and then CpuRun with its bus, which returns when the bus's LineTick answers IntQuit. The processor
// reaches memory, ports, time and its log only through the bus it is given: any type with the
// members
//     uint8_t BusRead(uint16_t address);      void BusWrite(uint16_t address, uint8_t value);
//     uint8_t PortIn(uint8_t port);           void PortOut(uint8_t port, uint8_t value);
//     uint16_t LineTick(CpuState& cpu);       void Log(const char* line);
// (static or not), and optionally `CpuReportMemory* Reports()`, the memory that lets an FD ED be
// reported once per address (the owner clears it where it resets). CpuRun and CpuInterrupt are templates on that type; the source that runs the
// processor includes cpu_run.h, which holds their bodies, so that the bus's accesses inline into
// the interpreter. Log receives the unrecognized-instruction reports, each a whole line.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

struct CpuState {
    uint16_t AF, BC, DE, HL;  // first-named register in the high byte
    uint16_t IX, IY;
    uint16_t PC, SP;
    uint16_t AltAF, AltBC, AltDE, AltHL;
    uint8_t IntFlags;
    uint8_t I;
    uint8_t R;
    uint8_t ExactTiming;  // nonzero: overshoot carried, interrupt acceptance charged (set by the owner)
    int32_t CyclePeriod;  // length of the next budget; set by the owner and by LineTick
    int32_t CycleCount;   // cycles left in the current budget
    int32_t SavedCount;   // CycleCount put aside by EI while EiDelay runs
    uint16_t PendingVector;
    uint8_t AutoClearPending;
    uint8_t ReportIllegal;
    uint32_t InstanceTag;
};

// The record is shared with code that reaches fields by offset, so its layout is fixed.
static_assert(offsetof(CpuState, AF) == 0 && offsetof(CpuState, PC) == 12 && offsetof(CpuState, AltHL) == 22 &&
                  offsetof(CpuState, IntFlags) == 24 && offsetof(CpuState, R) == 26 &&
                  offsetof(CpuState, ExactTiming) == 27 && offsetof(CpuState, CyclePeriod) == 28 &&
                  offsetof(CpuState, SavedCount) == 36 && offsetof(CpuState, PendingVector) == 40 &&
                  offsetof(CpuState, ReportIllegal) == 43 && offsetof(CpuState, InstanceTag) == 44 &&
                  sizeof(CpuState) == 48,
              "CpuState layout");

// Why a record from outside (a save state) cannot be this processor's, naming the field; null when
// it can be. Counts are held within longestBudget either side of zero (the owner's longest
// budget), so that no arithmetic on them overflows and no budget outlasts the owner's frame.
// AutoClearPending, ReportIllegal and InstanceTag are the owner's settings, not the processor's
// state, and are not judged. A field added to CpuState needs its check here: the size below
// changes with it.
const char* CpuStateProblem(const CpuState& cpu, int32_t longestBudget);
static_assert(sizeof(CpuState) == 48, "a new CpuState field needs its check in CpuStateProblem");

// Register pairs keep their low register in the low byte of a host word; the console refuses to
// start on a host that stores the high byte first.
constexpr bool HostStoresLowByteFirst = std::endian::native == std::endian::little;

// IntFlags bits.
constexpr uint8_t Iff1 = 0x01;
constexpr uint8_t Im1 = 0x02;
constexpr uint8_t Im2 = 0x04;
constexpr uint8_t EiDelay = 0x20;
constexpr uint8_t Iff2 = 0x40;
constexpr uint8_t Halted = 0x80;

// Interrupt codes returned by LineTick and offered to CpuInterrupt.
constexpr uint16_t IntNone = 0xFFFF;
constexpr uint16_t IntQuit = 0xFFFE;
constexpr uint16_t NmiVector = 0x0066;

// Cycles the processor spends accepting an interrupt (with ExactTiming). Mode 0 adds the two wait
// states of the acknowledge cycle to the cost of the instruction it reads.
constexpr int32_t NmiAcceptCycles = 11;
constexpr int32_t Im1AcceptCycles = 13;
constexpr int32_t Im2AcceptCycles = 19;
constexpr int32_t Im0AcknowledgeWait = 2;

// R's low 7 bits count; bit 7 stays as written.
constexpr uint8_t RefreshCountBits = 0x7F;

// Flag bits of F.
constexpr uint8_t FlagS = 0x80;
constexpr uint8_t FlagZ = 0x40;
constexpr uint8_t Flag5 = 0x20;
constexpr uint8_t FlagH = 0x10;
constexpr uint8_t Flag3 = 0x08;
constexpr uint8_t FlagPV = 0x04;
constexpr uint8_t FlagN = 0x02;
constexpr uint8_t FlagC = 0x01;

void CpuReset(CpuState& cpu);

// Addresses whose FD ED has been reported, one bit each: a program that loops over such a pair
// would otherwise print a line for every pass. The bus's owner keeps it (it is not the
// processor's state) and clears it where it resets the processor.
struct CpuReportMemory {
    uint8_t Reported[0x10000 / 8] = {};
};
// True the first time an address is asked, false after.
bool FirstReportAt(CpuReportMemory& memory, uint16_t address);
void ForgetReportedInstructions(CpuReportMemory& memory);
// Runs budget after budget until bus.LineTick answers IntQuit; returns PC then. A bus with the
// optional member `bool BeforeInstruction(CpuState& cpu)` is asked before each instruction and
// ends the run there, budget and state as they stand, by answering false; calling CpuRun again
// goes on from that instruction as if nothing had stopped. Defined in cpu_run.h.
template <class Bus>
uint16_t CpuRun(CpuState& cpu, Bus& bus);
// Offers an interrupt code (a vector, or NmiVector) as at the end of a budget. Defined in cpu_run.h.
template <class Bus>
void CpuInterrupt(CpuState& cpu, Bus& bus, uint16_t code);

// Shared lookup tables.
extern const std::array<uint8_t, 256> FlagsSZ;               // S and Z of a result
extern const std::array<uint8_t, 256> FlagsSZP;              // S, Z and even parity of a result
extern const std::array<uint16_t, 2048> DecimalAdjustTable;  // DAA: A << 8 | F, by A + 256C + 512H + 1024N
extern const std::array<uint8_t, 256> CycleTable;            // unprefixed opcodes, charged at fetch
extern const std::array<uint8_t, 256> CycleTableCB;          // CB opcodes, prefix included
extern const std::array<uint8_t, 256> CycleTableXYCB;        // DD CB / FD CB opcodes, whole instruction
extern const std::array<uint8_t, 256> CycleTableED;          // ED opcodes, prefix included
extern const std::array<uint8_t, 256> CycleTableXY;          // DD / FD opcodes, prefix included
