// Index-register instructions after DD (IX) or FD (IY): HL becomes the index register, H and L its
// halves and (HL) becomes (XY+d). A prefix in front of an opcode that does not use HL is a 4-cycle
// no-op, and the opcode then runs as an unprefixed instruction of its own.
// Included by cpu_run.h.
#pragma once

#include "cpu_ops.h"

namespace CpuInternals {

// What a prefix costs when the opcode after it does not use the index register: the Z80's own
// figure for a prefix fetch. At least 1 so that a loop of prefixes still ends every budget.
constexpr int32_t PrefixCost = 4;

inline uint8_t GetHalf(uint16_t xy, bool high)
{
    return high ? Hi(xy) : Lo(xy);
}

// Source operand of the index-half forms: B, C, D, E, XYh, XYl, -, A.
inline uint8_t HalfSource(const CpuState& c, uint16_t xy, unsigned index)
{
    switch (index & 7) {
    case 4: return Hi(xy);
    case 5: return Lo(xy);
    default: return GetRegister8(c, index);
    }
}

// One design for both index registers; prefix is 0xDD or 0xFD.
template <class Bus>
void ExecIndexed(CpuState& c, Bus& bus, uint16_t& xy, uint8_t prefix)
{
    uint8_t op = FetchByte(c, bus);
    // The opcode after the prefix is an opcode fetch, also when it is DD CB's CB; an opcode the
    // prefix does not reach is fetched again on its own and counted then (below).
    CountFetches(c, 1);
    c.CycleCount -= CycleTableXY[op];

    switch (op) {
    // The whole index register.
    case 0x09: xy = Add16(c, xy, c.BC); break;                // ADD XY,BC
    case 0x19: xy = Add16(c, xy, c.DE); break;                // ADD XY,DE
    case 0x29: xy = Add16(c, xy, xy); break;                  // ADD XY,XY
    case 0x39: xy = Add16(c, xy, c.SP); break;                // ADD XY,SP
    case 0x21: xy = FetchWord(c, bus); break;                 // LD XY,nn
    case 0x22: WriteWord(bus, FetchWord(c, bus), xy); break;  // LD (nn),XY
    case 0x23: ++xy; break;                                   // INC XY
    case 0x2A: xy = ReadWord(bus, FetchWord(c, bus)); break;  // LD XY,(nn)
    case 0x2B: --xy; break;                                   // DEC XY
    case 0xE1: xy = Pop(c, bus); break;                       // POP XY
    case 0xE3: ExchangeWithStack(c, bus, xy); break;          // EX (SP),XY
    case 0xE5: Push(c, bus, xy); break;                       // PUSH XY
    case 0xE9: c.PC = xy; break;                              // JP (XY)
    case 0xF9:
        c.SP = xy;
        break;  // LD SP,XY

    // Indexed memory (XY+d).
    case 0x34: {  // INC (XY+d)
        uint16_t address = IndexedAddress(c, bus, xy);
        bus.BusWrite(address, Inc8(c, bus.BusRead(address)));
        break;
    }
    case 0x35: {  // DEC (XY+d)
        uint16_t address = IndexedAddress(c, bus, xy);
        bus.BusWrite(address, Dec8(c, bus.BusRead(address)));
        break;
    }
    case 0x36: {  // LD (XY+d),n
        uint16_t address = IndexedAddress(c, bus, xy);
        bus.BusWrite(address, FetchByte(c, bus));
        break;
    }
    case 0x46:
    case 0x4E:
    case 0x56:
    case 0x5E:
    case 0x66:
    case 0x6E:
    case 0x7E:  // LD r,(XY+d)
        SetRegister8(c, op >> 3, bus.BusRead(IndexedAddress(c, bus, xy)));
        break;
    case 0x70:
    case 0x71:
    case 0x72:
    case 0x73:
    case 0x74:
    case 0x75:
    case 0x77:  // LD (XY+d),r
        bus.BusWrite(IndexedAddress(c, bus, xy), GetRegister8(c, op));
        break;
    case 0x86:
    case 0x8E:
    case 0x96:
    case 0x9E:
    case 0xA6:
    case 0xAE:
    case 0xB6:
    case 0xBE:  // ALU A,(XY+d)
        Alu8(c, op >> 3, bus.BusRead(IndexedAddress(c, bus, xy)));
        break;

    // Index halves in place of H and L.
    case 0x24: SetHi(xy, Inc8(c, Hi(xy))); break;    // INC XYh
    case 0x25: SetHi(xy, Dec8(c, Hi(xy))); break;    // DEC XYh
    case 0x26: SetHi(xy, FetchByte(c, bus)); break;  // LD XYh,n
    case 0x2C: SetLo(xy, Inc8(c, Lo(xy))); break;    // INC XYl
    case 0x2D: SetLo(xy, Dec8(c, Lo(xy))); break;    // DEC XYl
    case 0x2E: SetLo(xy, FetchByte(c, bus)); break;  // LD XYl,n
    case 0x44:
    case 0x4C:
    case 0x54:
    case 0x5C:
    case 0x7C:  // LD r,XYh
    case 0x45:
    case 0x4D:
    case 0x55:
    case 0x5D:
    case 0x7D:  // LD r,XYl
        SetRegister8(c, op >> 3, GetHalf(xy, (op & 1) == 0));
        break;
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x63:
    case 0x64:
    case 0x65:
    case 0x67:  // LD XYh,r
        SetHi(xy, HalfSource(c, xy, op));
        break;
    case 0x68:
    case 0x69:
    case 0x6A:
    case 0x6B:
    case 0x6C:
    case 0x6D:
    case 0x6F:  // LD XYl,r
        SetLo(xy, HalfSource(c, xy, op));
        break;
    case 0x84:
    case 0x8C:
    case 0x94:
    case 0x9C:
    case 0xA4:
    case 0xAC:
    case 0xB4:
    case 0xBC:  // ALU A,XYh
    case 0x85:
    case 0x8D:
    case 0x95:
    case 0x9D:
    case 0xA5:
    case 0xAD:
    case 0xB5:
    case 0xBD:  // ALU A,XYl
        Alu8(c, op >> 3, GetHalf(xy, (op & 1) == 0));
        break;

    case 0xCB:
        if (prefix == 0xDD) {
            ExecDDCB(c, bus);
        } else {
            ExecFDCB(c, bus);
        }
        break;
    case 0x76: Halt(c, static_cast<uint16_t>(c.PC - 1)); break;  // HALT, prefix ignored
    case 0xDD:
    case 0xFD:  // the last prefix decides
        c.PC = static_cast<uint16_t>(c.PC - 1);
        CountFetches(c, RefreshCountBits);  // one back, modulo 128
        c.CycleCount -= PrefixCost;
        break;
    case 0xED: {  // no ED forms after a prefix
        ReportLine line;
        if (DescribeUnrecognizedIndexed(c, prefix, op, ReportMemoryOf(bus), line)) bus.Log(line);
        c.CycleCount -= PrefixCost;
        break;
    }
    default:
        // Opcodes that do not involve HL: the prefix is void and the opcode runs on its own next.
        c.PC = static_cast<uint16_t>(c.PC - 1);
        CountFetches(c, RefreshCountBits);  // one back, modulo 128
        c.CycleCount -= PrefixCost;
        break;
    }
}

}  // namespace CpuInternals

template <class Bus>
void ExecDD(CpuState& c, Bus& bus)
{
    CpuInternals::ExecIndexed(c, bus, c.IX, 0xDD);
}
template <class Bus>
void ExecFD(CpuState& c, Bus& bus)
{
    CpuInternals::ExecIndexed(c, bus, c.IY, 0xFD);
}
