// Rotate, shift and bit instructions: CB on registers and (HL), DD CB / FD CB on (IX+d) / (IY+d).
// Included by cpu_run.h.
#pragma once

#include "cpu_ops.h"

namespace CpuInternals {

// Operand 6 of the CB set is the byte at HL.
constexpr unsigned MemoryOperand = 6;

}  // namespace CpuInternals

template <class Bus>
void ExecCB(CpuState& c, Bus& bus)
{
    using namespace CpuInternals;
    uint8_t op = FetchByte(c, bus);
    CountFetches(c, 1);
    c.CycleCount -= CycleTableCB[op];
    unsigned operand = op & 7;
    unsigned selector = (op >> 3) & 7;
    uint8_t value = operand == MemoryOperand ? bus.BusRead(c.HL) : GetRegister8(c, operand);

    uint8_t result;
    switch (op >> 6) {
    case 0: result = RotateShift(c, selector, value); break;
    case 1: TestBit(c, selector, value); return;
    case 2: result = static_cast<uint8_t>(value & ~(1u << selector)); break;  // RES
    default: result = static_cast<uint8_t>(value | (1u << selector)); break;  // SET
    }
    if (operand == MemoryOperand) {
        bus.BusWrite(c.HL, result);
    } else {
        SetRegister8(c, operand, result);
    }
}

namespace CpuInternals {

// One design for both index registers; the prefix byte appears only in the report.
template <class Bus>
void ExecIndexedCB(CpuState& c, Bus& bus, uint16_t index, uint8_t prefix)
{
    uint8_t displacement = FetchByte(c, bus);
    auto address = static_cast<uint16_t>(index + static_cast<int8_t>(displacement));
    uint8_t op = FetchByte(c, bus);
    c.CycleCount -= CycleTableXYCB[op];
    unsigned selector = (op >> 3) & 7;

    if (op >= 0x40 && op <= 0x7F) {  // BIT b,(XY+d) whatever the low three bits
        TestBit(c, selector, bus.BusRead(address));
        return;
    }
    if ((op & 7) != MemoryOperand) {
        ReportLine line;
        if (DescribeUnrecognizedIndexedCB(c, prefix, displacement, op, line)) bus.Log(line);
        return;
    }
    uint8_t value = bus.BusRead(address);
    uint8_t result;
    switch (op >> 6) {
    case 0: result = RotateShift(c, selector, value); break;
    case 2: result = static_cast<uint8_t>(value & ~(1u << selector)); break;  // RES
    default: result = static_cast<uint8_t>(value | (1u << selector)); break;  // SET
    }
    bus.BusWrite(address, result);
}

}  // namespace CpuInternals

template <class Bus>
void ExecDDCB(CpuState& c, Bus& bus)
{
    CpuInternals::ExecIndexedCB(c, bus, c.IX, 0xDD);
}
template <class Bus>
void ExecFDCB(CpuState& c, Bus& bus)
{
    CpuInternals::ExecIndexedCB(c, bus, c.IY, 0xFD);
}
