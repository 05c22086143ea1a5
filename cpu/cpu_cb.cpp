// Rotate, shift and bit instructions: CB on registers and (HL), DD CB / FD CB on (IX+d) / (IY+d).
#include <cstdio>

#include "cpu_ops.h"

uint8_t RotateShift(CpuState& c, unsigned kind, uint8_t value) {
    unsigned result;
    unsigned carry;
    switch (kind & 7) {
    case 0: result = (value << 1) | (value >> 7); carry = value >> 7; break;             // RLC
    case 1: result = (value >> 1) | (value << 7); carry = value & 1; break;             // RRC
    case 2: result = (value << 1) | CarryOf(c); carry = value >> 7; break;              // RL
    case 3: result = (value >> 1) | (CarryOf(c) << 7); carry = value & 1; break;        // RR
    case 4: result = value << 1; carry = value >> 7; break;                             // SLA
    case 5: result = (value >> 1) | (value & 0x80); carry = value & 1; break;           // SRA
    case 6: result = (value << 1) | 1; carry = value >> 7; break;                       // SLL
    default: result = value >> 1; carry = value & 1; break;                             // SRL
    }
    auto r = static_cast<uint8_t>(result);
    SetF(c, static_cast<uint8_t>(FlagsSZP[r] | carry));
    return r;
}

namespace {

// Operand 6 of the CB set is the byte at HL.
constexpr unsigned MemoryOperand = 6;

}  // namespace

void ExecCB(CpuState& c) {
    uint8_t op = FetchByte(c);
    c.CycleCount -= CycleTableCB[op];
    unsigned operand = op & 7;
    unsigned selector = (op >> 3) & 7;
    uint8_t value = operand == MemoryOperand ? BusRead(c.HL) : GetRegister8(c, operand);

    uint8_t result;
    switch (op >> 6) {
    case 0: result = RotateShift(c, selector, value); break;
    case 1: TestBit(c, selector, value); return;
    case 2: result = static_cast<uint8_t>(value & ~(1u << selector)); break;  // RES
    default: result = static_cast<uint8_t>(value | (1u << selector)); break;  // SET
    }
    if (operand == MemoryOperand) {
        BusWrite(c.HL, result);
    } else {
        SetRegister8(c, operand, result);
    }
}

namespace {

// One design for both index registers; the prefix byte appears only in the report.
void ExecIndexedCB(CpuState& c, uint16_t index, uint8_t prefix) {
    uint8_t displacement = FetchByte(c);
    auto address = static_cast<uint16_t>(index + static_cast<int8_t>(displacement));
    uint8_t op = FetchByte(c);
    c.CycleCount -= CycleTableXYCB[op];
    unsigned selector = (op >> 3) & 7;

    if (op >= 0x40 && op <= 0x7F) {  // BIT b,(XY+d) whatever the low three bits
        TestBit(c, selector, BusRead(address));
        return;
    }
    if ((op & 7) != MemoryOperand) {
        if (c.ReportIllegal) {
            std::printf("[Z80 %lX] Unrecognized instruction: %02X CB %02X %02X at PC=%04X\n",
                        static_cast<unsigned long>(c.InstanceTag), prefix, displacement, op,
                        static_cast<uint16_t>(c.PC - 4));
        }
        return;
    }
    uint8_t value = BusRead(address);
    uint8_t result;
    switch (op >> 6) {
    case 0: result = RotateShift(c, selector, value); break;
    case 2: result = static_cast<uint8_t>(value & ~(1u << selector)); break;  // RES
    default: result = static_cast<uint8_t>(value | (1u << selector)); break;  // SET
    }
    BusWrite(address, result);
}

}  // namespace

void ExecDDCB(CpuState& c) { ExecIndexedCB(c, c.IX, 0xDD); }
void ExecFDCB(CpuState& c) { ExecIndexedCB(c, c.IY, 0xFD); }
