// ED-prefixed instructions: I/O through C, 16-bit arithmetic and loads, interrupt control, I and R,
// RRD/RLD and the block instructions. Repeating block instructions run only while the budget lasts
// and then resume from their own ED byte, so a long copy never holds up the console's scanline work.
#include <cstdio>

#include "cpu_ops.h"

namespace {

// One step of a repeating instruction costs 21 cycles; the last one 16.
constexpr int32_t RepeatStepCost = 21;
constexpr int32_t RepeatFinishRefund = 5;

// The 16-bit operand coded in bits 4-5 of the opcode: BC, DE, HL, SP.
uint16_t& Pair(CpuState& c, uint8_t op) {
    switch ((op >> 4) & 3) {
    case 0: return c.BC;
    case 1: return c.DE;
    case 2: return c.HL;
    default: return c.SP;
    }
}

void AddWithCarry16(CpuState& c, uint16_t value) {
    unsigned hl = c.HL;
    unsigned r = hl + value + CarryOf(c);
    unsigned overflow = ((hl ^ r) & (value ^ r) & 0x8000) >> 13;
    auto result = static_cast<uint16_t>(r);
    SetF(c, static_cast<uint8_t>(((result >> 8) & FlagS) | (result == 0 ? FlagZ : 0) |
                                 (((hl ^ value ^ r) >> 8) & FlagH) | overflow | ((r >> 16) & FlagC)));
    c.HL = result;
}

void SubtractWithCarry16(CpuState& c, uint16_t value) {
    unsigned hl = c.HL;
    unsigned r = hl - value - CarryOf(c);
    unsigned overflow = ((hl ^ value) & (hl ^ r) & 0x8000) >> 13;
    auto result = static_cast<uint16_t>(r);
    SetF(c, static_cast<uint8_t>(((result >> 8) & FlagS) | (result == 0 ? FlagZ : 0) |
                                 (((hl ^ value ^ r) >> 8) & FlagH) | overflow | FlagN | ((r >> 16) & FlagC)));
    c.HL = result;
}

// LD A,I and LD A,R: P/V shows Iff1.
void LoadInterruptState(CpuState& c, uint8_t value) {
    uint8_t iff = (c.IntFlags & Iff1) ? FlagPV : 0;
    SetAF(c, value, static_cast<uint8_t>(CarryOf(c) | FlagsSZ[value] | iff));
}

uint8_t InputWithFlags(CpuState& c) {
    uint8_t value = PortIn(Lo(c.BC));
    SetF(c, static_cast<uint8_t>(CarryOf(c) | FlagsSZP[value]));
    return value;
}

// Block steps. Each returns true while work is left; -I forms step by +1, -D forms by -1.
bool CopyStep(CpuState& c, int step) {
    BusWrite(c.DE, BusRead(c.HL));
    c.HL = static_cast<uint16_t>(c.HL + step);
    c.DE = static_cast<uint16_t>(c.DE + step);
    --c.BC;
    return c.BC != 0;
}

void CopyFlags(CpuState& c) {
    constexpr uint8_t keep = FlagS | FlagZ | Flag5 | Flag3 | FlagC;
    SetF(c, static_cast<uint8_t>((F(c) & keep) | (c.BC != 0 ? FlagPV : 0)));
}

// The compare step leaves its flags in place at once: they depend on the value just read.
bool CompareStep(CpuState& c, int step) {
    uint8_t value = BusRead(c.HL);
    c.HL = static_cast<uint16_t>(c.HL + step);
    --c.BC;
    uint8_t a = A(c);
    auto difference = static_cast<uint8_t>(a - value);
    SetF(c, static_cast<uint8_t>(CarryOf(c) | FlagsSZ[difference] | ((a ^ value ^ difference) & FlagH) | FlagN |
                                 (c.BC != 0 ? FlagPV : 0)));
    return c.BC != 0 && difference != 0;
}

bool InputStep(CpuState& c, int step) {
    BusWrite(c.HL, PortIn(Lo(c.BC)));
    c.HL = static_cast<uint16_t>(c.HL + step);
    SetHi(c.BC, static_cast<uint8_t>(Hi(c.BC) - 1));
    return Hi(c.BC) != 0;
}

bool OutputStep(CpuState& c, int step) {
    uint8_t value = BusRead(c.HL);
    c.HL = static_cast<uint16_t>(c.HL + step);
    PortOut(Lo(c.BC), value);
    SetHi(c.BC, static_cast<uint8_t>(Hi(c.BC) - 1));
    return Hi(c.BC) != 0;
}

// INI, OUTI and their kin clear S, H, P/V and C.
void CountFlags(CpuState& c) { SetF(c, Hi(c.BC) == 0 ? (FlagZ | FlagN) : FlagN); }

enum class BlockKind { Copy, Compare, Input, Output };

bool BlockStep(CpuState& c, BlockKind kind, int step) {
    switch (kind) {
    case BlockKind::Copy: return CopyStep(c, step);
    case BlockKind::Compare: return CompareStep(c, step);
    case BlockKind::Input: return InputStep(c, step);
    case BlockKind::Output: return OutputStep(c, step);
    }
    return false;
}

void BlockFlags(CpuState& c, BlockKind kind) {
    switch (kind) {
    case BlockKind::Copy: CopyFlags(c); break;
    case BlockKind::Compare: break;  // set by the step itself
    case BlockKind::Input:
    case BlockKind::Output: CountFlags(c); break;
    }
}

void BlockOnce(CpuState& c, BlockKind kind, int step) {
    BlockStep(c, kind, step);
    BlockFlags(c, kind);
}

void BlockRepeat(CpuState& c, BlockKind kind, int step) {
    bool workLeft;
    do {
        workLeft = BlockStep(c, kind, step);
        c.CycleCount -= RepeatStepCost;
    } while (workLeft && c.CycleCount > 0);
    if (workLeft) {
        c.PC = static_cast<uint16_t>(c.PC - 2);  // fetched again, free, after the end-of-budget work
    } else {
        c.CycleCount += RepeatFinishRefund;
    }
    BlockFlags(c, kind);
}

void ReportUnrecognized(const CpuState& c, uint8_t op) {
    if (!c.ReportIllegal) return;
    std::printf("[Z80 %lX] Unrecognized instruction: ED %02X at PC=%04X\n", static_cast<unsigned long>(c.InstanceTag),
                op, static_cast<uint16_t>(c.PC - 2));
}

}  // namespace

void ExecED(CpuState& c) {
    uint8_t op = FetchByte(c);
    c.CycleCount -= CycleTableED[op];
    unsigned target = (op >> 3) & 7;

    switch (op) {
    case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x78:  // IN r,(C)
        SetRegister8(c, target, InputWithFlags(c));
        break;
    case 0x70: InputWithFlags(c); break;                                            // IN (C)
    case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x79:  // OUT (C),r
        PortOut(Lo(c.BC), GetRegister8(c, target));
        break;
    case 0x42: case 0x52: case 0x62: case 0x72: SubtractWithCarry16(c, Pair(c, op)); break;  // SBC HL,rr
    case 0x4A: case 0x5A: case 0x6A: case 0x7A: AddWithCarry16(c, Pair(c, op)); break;       // ADC HL,rr
    case 0x43: case 0x53: case 0x63: case 0x73: WriteWord(FetchWord(c), Pair(c, op)); break; // LD (nn),rr
    case 0x4B: case 0x5B: case 0x6B: case 0x7B: Pair(c, op) = ReadWord(FetchWord(c)); break; // LD rr,(nn)
    case 0x44: {                                                                              // NEG
        uint8_t a = A(c);
        auto r = static_cast<uint8_t>(0 - a);
        SetAF(c, r, static_cast<uint8_t>(FlagsSZ[r] | ((a ^ r) & FlagH) | (a == 0x80 ? FlagPV : 0) | FlagN |
                                         (a != 0 ? FlagC : 0)));
        break;
    }
    case 0x45:                                                                                // RETN
        c.IntFlags = static_cast<uint8_t>((c.IntFlags & ~Iff1) | ((c.IntFlags & Iff2) ? Iff1 : 0));
        c.PC = Pop(c);
        break;
    case 0x4D: c.PC = Pop(c); break;                                                          // RETI
    case 0x46: c.IntFlags &= static_cast<uint8_t>(~(Im1 | Im2)); break;                       // IM 0
    case 0x56: c.IntFlags = static_cast<uint8_t>((c.IntFlags & ~Im2) | Im1); break;           // IM 1
    case 0x5E: c.IntFlags = static_cast<uint8_t>((c.IntFlags & ~Im1) | Im2); break;           // IM 2
    case 0x47: c.I = A(c); break;                                                             // LD I,A
    case 0x4F: break;                                        // LD R,A: R is not writable here
    case 0x57: LoadInterruptState(c, c.I); break;                                             // LD A,I
    case 0x5F:                                                                                // LD A,R
        // R does not count fetches; the budget position stands in for the refresh counter.
        c.R = static_cast<uint8_t>(c.R + 1);
        LoadInterruptState(c, static_cast<uint8_t>(c.R - c.CycleCount));
        break;
    case 0x67: {                                                                              // RRD
        uint8_t m = BusRead(c.HL);
        uint8_t a = A(c);
        BusWrite(c.HL, static_cast<uint8_t>((a << 4) | (m >> 4)));
        auto r = static_cast<uint8_t>((a & 0xF0) | (m & 0x0F));
        SetAF(c, r, static_cast<uint8_t>(CarryOf(c) | FlagsSZP[r]));
        break;
    }
    case 0x6F: {                                                                              // RLD
        uint8_t m = BusRead(c.HL);
        uint8_t a = A(c);
        BusWrite(c.HL, static_cast<uint8_t>((m << 4) | (a & 0x0F)));
        auto r = static_cast<uint8_t>((a & 0xF0) | (m >> 4));
        SetAF(c, r, static_cast<uint8_t>(CarryOf(c) | FlagsSZP[r]));
        break;
    }
    case 0xA0: BlockOnce(c, BlockKind::Copy, +1); break;        // LDI
    case 0xA8: BlockOnce(c, BlockKind::Copy, -1); break;        // LDD
    case 0xA1: BlockOnce(c, BlockKind::Compare, +1); break;     // CPI
    case 0xA9: BlockOnce(c, BlockKind::Compare, -1); break;     // CPD
    case 0xA2: BlockOnce(c, BlockKind::Input, +1); break;       // INI
    case 0xAA: BlockOnce(c, BlockKind::Input, -1); break;       // IND
    case 0xA3: BlockOnce(c, BlockKind::Output, +1); break;      // OUTI
    case 0xAB: BlockOnce(c, BlockKind::Output, -1); break;      // OUTD
    case 0xB0: BlockRepeat(c, BlockKind::Copy, +1); break;      // LDIR
    case 0xB8: BlockRepeat(c, BlockKind::Copy, -1); break;      // LDDR
    case 0xB1: BlockRepeat(c, BlockKind::Compare, +1); break;   // CPIR
    case 0xB9: BlockRepeat(c, BlockKind::Compare, -1); break;   // CPDR
    case 0xB2: BlockRepeat(c, BlockKind::Input, +1); break;     // INIR
    case 0xBA: BlockRepeat(c, BlockKind::Input, -1); break;     // INDR
    case 0xB3: BlockRepeat(c, BlockKind::Output, +1); break;    // OTIR
    case 0xBB: BlockRepeat(c, BlockKind::Output, -1); break;    // OTDR
    case 0xED: c.PC = static_cast<uint16_t>(c.PC - 1); break;   // the second ED starts a new instruction
    case 0xFE: break;                                           // reserved: silently nothing
    default: ReportUnrecognized(c, op); break;
    }
}
