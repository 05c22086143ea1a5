// ED-prefixed instructions: I/O through C, 16-bit arithmetic and loads, interrupt control, I and R,
// RRD/RLD and the block instructions. Repeating block instructions run only while the budget lasts
// and then resume from their own ED byte, so a long copy never holds up the console's scanline work.
// Included by cpu_run.h.
#pragma once

#include "cpu_ops.h"

namespace CpuInternals {

// One step of a repeating instruction costs 21 cycles; the last one 16.
constexpr int32_t RepeatStepCost = 21;
constexpr int32_t RepeatFinishRefund = 5;
constexpr unsigned RepeatFetches = 2;  // ED and the opcode, per round

// The 16-bit operand coded in bits 4-5 of the opcode: BC, DE, HL, SP.
inline uint16_t& Pair(CpuState& c, uint8_t op)
{
    switch ((op >> 4) & 3) {
    case 0: return c.BC;
    case 1: return c.DE;
    case 2: return c.HL;
    default: return c.SP;
    }
}

inline void AddWithCarry16(CpuState& c, uint16_t value)
{
    unsigned hl = c.HL;
    unsigned r = hl + value + CarryOf(c);
    unsigned overflow = ((hl ^ r) & (value ^ r) & 0x8000) >> 13;
    auto result = static_cast<uint16_t>(r);
    SetF(c, static_cast<uint8_t>(((result >> 8) & FlagS) | (result == 0 ? FlagZ : 0) |
                                 (((hl ^ value ^ r) >> 8) & FlagH) | overflow | ((r >> 16) & FlagC)));
    c.HL = result;
}

inline void SubtractWithCarry16(CpuState& c, uint16_t value)
{
    unsigned hl = c.HL;
    unsigned r = hl - value - CarryOf(c);
    unsigned overflow = ((hl ^ value) & (hl ^ r) & 0x8000) >> 13;
    auto result = static_cast<uint16_t>(r);
    SetF(c, static_cast<uint8_t>(((result >> 8) & FlagS) | (result == 0 ? FlagZ : 0) |
                                 (((hl ^ value ^ r) >> 8) & FlagH) | overflow | FlagN | ((r >> 16) & FlagC)));
    c.HL = result;
}

// LD A,I and LD A,R: P/V shows Iff1.
inline void LoadInterruptState(CpuState& c, uint8_t value)
{
    uint8_t iff = (c.IntFlags & Iff1) ? FlagPV : 0;
    SetAF(c, value, static_cast<uint8_t>(CarryOf(c) | FlagsSZ[value] | iff));
}

template <class Bus>
uint8_t InputWithFlags(CpuState& c, Bus& bus)
{
    uint8_t value = bus.PortIn(Lo(c.BC));
    SetF(c, static_cast<uint8_t>(CarryOf(c) | FlagsSZP[value]));
    return value;
}

// Block steps. Each returns true while work is left; -I forms step by +1, -D forms by -1.
template <class Bus>
bool CopyStep(CpuState& c, Bus& bus, int step)
{
    bus.BusWrite(c.DE, bus.BusRead(c.HL));
    c.HL = static_cast<uint16_t>(c.HL + step);
    c.DE = static_cast<uint16_t>(c.DE + step);
    --c.BC;
    return c.BC != 0;
}

inline void CopyFlags(CpuState& c)
{
    constexpr uint8_t keep = FlagS | FlagZ | Flag5 | Flag3 | FlagC;
    SetF(c, static_cast<uint8_t>((F(c) & keep) | (c.BC != 0 ? FlagPV : 0)));
}

// The compare step leaves its flags in place at once: they depend on the value just read.
template <class Bus>
bool CompareStep(CpuState& c, Bus& bus, int step)
{
    uint8_t value = bus.BusRead(c.HL);
    c.HL = static_cast<uint16_t>(c.HL + step);
    --c.BC;
    uint8_t a = A(c);
    auto difference = static_cast<uint8_t>(a - value);
    SetF(c, static_cast<uint8_t>(CarryOf(c) | FlagsSZ[difference] | ((a ^ value ^ difference) & FlagH) | FlagN |
                                 (c.BC != 0 ? FlagPV : 0)));
    return c.BC != 0 && difference != 0;
}

template <class Bus>
bool InputStep(CpuState& c, Bus& bus, int step)
{
    bus.BusWrite(c.HL, bus.PortIn(Lo(c.BC)));
    c.HL = static_cast<uint16_t>(c.HL + step);
    SetHi(c.BC, static_cast<uint8_t>(Hi(c.BC) - 1));
    return Hi(c.BC) != 0;
}

template <class Bus>
bool OutputStep(CpuState& c, Bus& bus, int step)
{
    uint8_t value = bus.BusRead(c.HL);
    c.HL = static_cast<uint16_t>(c.HL + step);
    bus.PortOut(Lo(c.BC), value);
    SetHi(c.BC, static_cast<uint8_t>(Hi(c.BC) - 1));
    return Hi(c.BC) != 0;
}

// INI, OUTI and their kin clear S, H, P/V and C.
inline void CountFlags(CpuState& c)
{
    SetF(c, Hi(c.BC) == 0 ? (FlagZ | FlagN) : FlagN);
}

enum class BlockKind { Copy, Compare, Input, Output };

template <class Bus>
bool BlockStep(CpuState& c, Bus& bus, BlockKind kind, int step)
{
    switch (kind) {
    case BlockKind::Copy: return CopyStep(c, bus, step);
    case BlockKind::Compare: return CompareStep(c, bus, step);
    case BlockKind::Input: return InputStep(c, bus, step);
    case BlockKind::Output: return OutputStep(c, bus, step);
    }
    return false;
}

inline void BlockFlags(CpuState& c, BlockKind kind)
{
    switch (kind) {
    case BlockKind::Copy: CopyFlags(c); break;
    case BlockKind::Compare: break;  // set by the step itself
    case BlockKind::Input:
    case BlockKind::Output: CountFlags(c); break;
    }
}

template <class Bus>
void BlockOnce(CpuState& c, Bus& bus, BlockKind kind, int step)
{
    BlockStep(c, bus, kind, step);
    BlockFlags(c, kind);
}

template <class Bus>
void BlockRepeat(CpuState& c, Bus& bus, BlockKind kind, int step)
{
    bool workLeft;
    for (;;) {
        workLeft = BlockStep(c, bus, kind, step);
        c.CycleCount -= RepeatStepCost;
        if (!workLeft || c.CycleCount <= 0) break;
        CountFetches(c, RepeatFetches);  // each further round fetches ED and its opcode again
    }
    if (workLeft) {
        c.PC = static_cast<uint16_t>(c.PC - 2);  // fetched again, free, after the end-of-budget work
    } else {
        c.CycleCount += RepeatFinishRefund;
    }
    BlockFlags(c, kind);
}

}  // namespace CpuInternals

template <class Bus>
void ExecED(CpuState& c, Bus& bus)
{
    using namespace CpuInternals;
    uint8_t op = FetchByte(c, bus);
    CountFetches(c, 1);
    c.CycleCount -= CycleTableED[op];
    unsigned target = (op >> 3) & 7;

    switch (op) {
    case 0x40:
    case 0x48:
    case 0x50:
    case 0x58:
    case 0x60:
    case 0x68:
    case 0x78:  // IN r,(C)
        SetRegister8(c, target, InputWithFlags(c, bus));
        break;
    case 0x70: InputWithFlags(c, bus); break;  // IN (C)
    case 0x41:
    case 0x49:
    case 0x51:
    case 0x59:
    case 0x61:
    case 0x69:
    case 0x79:  // OUT (C),r
        bus.PortOut(Lo(c.BC), GetRegister8(c, target));
        break;
    case 0x42:
    case 0x52:
    case 0x62:
    case 0x72: SubtractWithCarry16(c, Pair(c, op)); break;  // SBC HL,rr
    case 0x4A:
    case 0x5A:
    case 0x6A:
    case 0x7A: AddWithCarry16(c, Pair(c, op)); break;  // ADC HL,rr
    case 0x43:
    case 0x53:
    case 0x63:
    case 0x73: WriteWord(bus, FetchWord(c, bus), Pair(c, op)); break;  // LD (nn),rr
    case 0x4B:
    case 0x5B:
    case 0x6B:
    case 0x7B: Pair(c, op) = ReadWord(bus, FetchWord(c, bus)); break;  // LD rr,(nn)
    case 0x44: {                                                       // NEG
        uint8_t a = A(c);
        auto r = static_cast<uint8_t>(0 - a);
        SetAF(c, r,
              static_cast<uint8_t>(FlagsSZ[r] | ((a ^ r) & FlagH) | (a == 0x80 ? FlagPV : 0) | FlagN |
                                   (a != 0 ? FlagC : 0)));
        break;
    }
    case 0x45:  // RETN
        c.IntFlags = static_cast<uint8_t>((c.IntFlags & ~Iff1) | ((c.IntFlags & Iff2) ? Iff1 : 0));
        c.PC = Pop(c, bus);
        break;
    case 0x4D: c.PC = Pop(c, bus); break;                                            // RETI
    case 0x46: c.IntFlags &= static_cast<uint8_t>(~(Im1 | Im2)); break;              // IM 0
    case 0x56: c.IntFlags = static_cast<uint8_t>((c.IntFlags & ~Im2) | Im1); break;  // IM 1
    case 0x5E: c.IntFlags = static_cast<uint8_t>((c.IntFlags & ~Im1) | Im2); break;  // IM 2
    case 0x47: c.I = A(c); break;                                                    // LD I,A
    case 0x4F: c.R = A(c); break;                                                    // LD R,A
    case 0x57: LoadInterruptState(c, c.I); break;                                    // LD A,I
    case 0x5F: LoadInterruptState(c, c.R); break;                                    // LD A,R
    case 0x67: {                                                                     // RRD
        uint8_t m = bus.BusRead(c.HL);
        uint8_t a = A(c);
        bus.BusWrite(c.HL, static_cast<uint8_t>((a << 4) | (m >> 4)));
        auto r = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
        SetAF(c, r, static_cast<uint8_t>(CarryOf(c) | FlagsSZP[r]));
        break;
    }
    case 0x6F: {  // RLD
        uint8_t m = bus.BusRead(c.HL);
        uint8_t a = A(c);
        bus.BusWrite(c.HL, static_cast<uint8_t>((m << 4) | (a & 0x0F)));
        auto r = static_cast<uint8_t>((a & 0xF0) | (m >> 4));
        SetAF(c, r, static_cast<uint8_t>(CarryOf(c) | FlagsSZP[r]));
        break;
    }
    case 0xA0: BlockOnce(c, bus, BlockKind::Copy, +1); break;       // LDI
    case 0xA8: BlockOnce(c, bus, BlockKind::Copy, -1); break;       // LDD
    case 0xA1: BlockOnce(c, bus, BlockKind::Compare, +1); break;    // CPI
    case 0xA9: BlockOnce(c, bus, BlockKind::Compare, -1); break;    // CPD
    case 0xA2: BlockOnce(c, bus, BlockKind::Input, +1); break;      // INI
    case 0xAA: BlockOnce(c, bus, BlockKind::Input, -1); break;      // IND
    case 0xA3: BlockOnce(c, bus, BlockKind::Output, +1); break;     // OUTI
    case 0xAB: BlockOnce(c, bus, BlockKind::Output, -1); break;     // OUTD
    case 0xB0: BlockRepeat(c, bus, BlockKind::Copy, +1); break;     // LDIR
    case 0xB8: BlockRepeat(c, bus, BlockKind::Copy, -1); break;     // LDDR
    case 0xB1: BlockRepeat(c, bus, BlockKind::Compare, +1); break;  // CPIR
    case 0xB9: BlockRepeat(c, bus, BlockKind::Compare, -1); break;  // CPDR
    case 0xB2: BlockRepeat(c, bus, BlockKind::Input, +1); break;    // INIR
    case 0xBA: BlockRepeat(c, bus, BlockKind::Input, -1); break;    // INDR
    case 0xB3: BlockRepeat(c, bus, BlockKind::Output, +1); break;   // OTIR
    case 0xBB: BlockRepeat(c, bus, BlockKind::Output, -1); break;   // OTDR
    case 0xED:  // the second ED starts a new instruction, whose fetch counts then
        c.PC = static_cast<uint16_t>(c.PC - 1);
        CountFetches(c, RefreshCountBits);  // one back, modulo 128
        break;
    case 0xFE: break;  // reserved: silently nothing
    default: {
        ReportLine line;
        if (DescribeUnrecognizedED(c, op, line)) bus.Log(line);
        break;
    }
    }
}
