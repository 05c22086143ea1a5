// Building blocks shared by the instruction sets: register byte access, bus helpers, ALU operations
// and the prefix entry points. Internal to the processor: only cpu_run.h and the library's own
// sources include it.
#pragma once

#include "cpu.h"

// The high/low bytes of a register pair.
inline uint8_t Hi(uint16_t pair)
{
    return static_cast<uint8_t>(pair >> 8);
}
inline uint8_t Lo(uint16_t pair)
{
    return static_cast<uint8_t>(pair);
}
inline void SetHi(uint16_t& pair, uint8_t value)
{
    pair = static_cast<uint16_t>((pair & 0x00FF) | (value << 8));
}
inline void SetLo(uint16_t& pair, uint8_t value)
{
    pair = static_cast<uint16_t>((pair & 0xFF00) | value);
}

inline uint8_t A(const CpuState& c)
{
    return Hi(c.AF);
}
inline uint8_t F(const CpuState& c)
{
    return Lo(c.AF);
}
inline void SetA(CpuState& c, uint8_t value)
{
    SetHi(c.AF, value);
}
inline void SetF(CpuState& c, uint8_t value)
{
    SetLo(c.AF, value);
}
inline void SetAF(CpuState& c, uint8_t a, uint8_t f)
{
    c.AF = static_cast<uint16_t>((a << 8) | f);
}

// Flags kept by the rotate-accumulator, ADD HL, SCF and CCF rules: S, Z, 5, 3 and P/V.
constexpr uint8_t KeepSZ53PV = FlagS | FlagZ | Flag5 | Flag3 | FlagPV;

// One opcode fetch (M1 cycle) more for the refresh register.
inline void CountFetches(CpuState& c, unsigned fetches)
{
    c.R = static_cast<uint8_t>((c.R & ~RefreshCountBits) | ((c.R + fetches) & RefreshCountBits));
}

template <class Bus>
inline uint8_t FetchByte(CpuState& c, Bus& bus)
{
    return bus.BusRead(c.PC++);
}

template <class Bus>
inline uint16_t FetchWord(CpuState& c, Bus& bus)
{
    uint8_t low = bus.BusRead(c.PC++);
    uint8_t high = bus.BusRead(c.PC++);
    return static_cast<uint16_t>(low | (high << 8));
}

template <class Bus>
inline uint16_t ReadWord(Bus& bus, uint16_t address)
{
    uint8_t low = bus.BusRead(address);
    uint8_t high = bus.BusRead(static_cast<uint16_t>(address + 1));
    return static_cast<uint16_t>(low | (high << 8));
}

template <class Bus>
inline void WriteWord(Bus& bus, uint16_t address, uint16_t value)
{
    bus.BusWrite(address, Lo(value));
    bus.BusWrite(static_cast<uint16_t>(address + 1), Hi(value));
}

// The high byte goes first, to the higher address.
template <class Bus>
inline void Push(CpuState& c, Bus& bus, uint16_t value)
{
    bus.BusWrite(--c.SP, Hi(value));
    bus.BusWrite(--c.SP, Lo(value));
}

template <class Bus>
inline uint16_t Pop(CpuState& c, Bus& bus)
{
    uint8_t low = bus.BusRead(c.SP++);
    uint8_t high = bus.BusRead(c.SP++);
    return static_cast<uint16_t>(low | (high << 8));
}

// Address of (XY+d): the displacement is the next byte, signed.
template <class Bus>
inline uint16_t IndexedAddress(CpuState& c, Bus& bus, uint16_t index)
{
    auto d = static_cast<int8_t>(FetchByte(c, bus));
    return static_cast<uint16_t>(index + d);
}

// EX (SP),rr: the two stack bytes are each read before being overwritten.
template <class Bus>
inline void ExchangeWithStack(CpuState& c, Bus& bus, uint16_t& pair)
{
    uint8_t low = bus.BusRead(c.SP);
    bus.BusWrite(c.SP, Lo(pair));
    uint16_t highAddress = static_cast<uint16_t>(c.SP + 1);
    uint8_t high = bus.BusRead(highAddress);
    bus.BusWrite(highAddress, Hi(pair));
    pair = static_cast<uint16_t>(low | (high << 8));
}

// 8-bit arithmetic. H is the carry (or borrow) out of bit 3, seen in bit 4 of operand ^ A ^ result.
inline void Add8(CpuState& c, uint8_t value, unsigned carry)
{
    unsigned a = A(c);
    unsigned r = a + value + carry;
    unsigned overflow = ((a ^ r) & (value ^ r) & 0x80) >> 5;
    SetAF(c, static_cast<uint8_t>(r),
          static_cast<uint8_t>(FlagsSZ[r & 0xFF] | ((a ^ value ^ r) & FlagH) | overflow | (r >> 8)));
}

// Returns the flags of A - value - carry; SUB, SBC and CP share them.
inline uint8_t SubFlags(uint8_t a, uint8_t value, unsigned carry, uint8_t& result)
{
    unsigned r = static_cast<unsigned>(a) - value - carry;
    result = static_cast<uint8_t>(r);
    unsigned overflow = ((a ^ value) & (a ^ r) & 0x80) >> 5;
    return static_cast<uint8_t>(FlagsSZ[result] | ((a ^ value ^ r) & FlagH) | overflow | FlagN | ((r >> 8) & FlagC));
}

inline void Sub8(CpuState& c, uint8_t value, unsigned carry)
{
    uint8_t result;
    uint8_t flags = SubFlags(A(c), value, carry, result);
    SetAF(c, result, flags);
}

inline void Compare8(CpuState& c, uint8_t value)
{
    uint8_t result;
    SetF(c, SubFlags(A(c), value, 0, result));
}

inline void And8(CpuState& c, uint8_t value)
{
    uint8_t r = A(c) & value;
    SetAF(c, r, static_cast<uint8_t>(FlagsSZP[r] | FlagH));
}

inline void Xor8(CpuState& c, uint8_t value)
{
    uint8_t r = A(c) ^ value;
    SetAF(c, r, FlagsSZP[r]);
}

inline void Or8(CpuState& c, uint8_t value)
{
    uint8_t r = A(c) | value;
    SetAF(c, r, FlagsSZP[r]);
}

inline uint8_t CarryOf(const CpuState& c)
{
    return F(c) & FlagC;
}

// The ALU group of opcodes 80-BF and C6-FE, selected by bits 3-5 of the opcode.
inline void Alu8(CpuState& c, unsigned operation, uint8_t value)
{
    switch (operation & 7) {
    case 0: Add8(c, value, 0); break;
    case 1: Add8(c, value, CarryOf(c)); break;
    case 2: Sub8(c, value, 0); break;
    case 3: Sub8(c, value, CarryOf(c)); break;
    case 4: And8(c, value); break;
    case 5: Xor8(c, value); break;
    case 6: Or8(c, value); break;
    case 7: Compare8(c, value); break;
    }
}

inline uint8_t Inc8(CpuState& c, uint8_t value)
{
    auto r = static_cast<uint8_t>(value + 1);
    uint8_t flags = CarryOf(c) | FlagsSZ[r] | (r == 0x80 ? FlagPV : 0) | ((r & 0x0F) == 0 ? FlagH : 0);
    SetF(c, flags);
    return r;
}

inline uint8_t Dec8(CpuState& c, uint8_t value)
{
    auto r = static_cast<uint8_t>(value - 1);
    uint8_t flags = CarryOf(c) | FlagsSZ[r] | FlagN | (r == 0x7F ? FlagPV : 0) | ((r & 0x0F) == 0x0F ? FlagH : 0);
    SetF(c, flags);
    return r;
}

inline uint16_t Add16(CpuState& c, uint16_t left, uint16_t right)
{
    unsigned r = static_cast<unsigned>(left) + right;
    SetF(c, static_cast<uint8_t>((F(c) & KeepSZ53PV) | (((left ^ right ^ r) >> 8) & FlagH) | (r >> 16)));
    return static_cast<uint16_t>(r);
}

// Register operand of the CB set and of IN r,(C) / OUT (C),r: B, C, D, E, H, L, -, A. Index 6 is
// the memory operand, which callers handle themselves.
inline uint8_t GetRegister8(const CpuState& c, unsigned index)
{
    switch (index & 7) {
    case 0: return Hi(c.BC);
    case 1: return Lo(c.BC);
    case 2: return Hi(c.DE);
    case 3: return Lo(c.DE);
    case 4: return Hi(c.HL);
    case 5: return Lo(c.HL);
    case 6: return 0;
    default: return A(c);
    }
}

inline void SetRegister8(CpuState& c, unsigned index, uint8_t value)
{
    switch (index & 7) {
    case 0: SetHi(c.BC, value); break;
    case 1: SetLo(c.BC, value); break;
    case 2: SetHi(c.DE, value); break;
    case 3: SetLo(c.DE, value); break;
    case 4: SetHi(c.HL, value); break;
    case 5: SetLo(c.HL, value); break;
    case 6: break;
    default: SetA(c, value); break;
    }
}

// Rotate and shift of the CB set, kind = bits 3-5 of the opcode; sets F, returns the result.
uint8_t RotateShift(CpuState& c, unsigned kind, uint8_t value);

// BIT b: Z from the tested bit; S, 5, 3, P/V and C kept; H set, N cleared.
inline void TestBit(CpuState& c, unsigned bit, uint8_t value)
{
    constexpr uint8_t keep = FlagS | Flag5 | Flag3 | FlagPV | FlagC;
    uint8_t zero = (value & (1u << bit)) ? 0 : FlagZ;
    SetF(c, static_cast<uint8_t>((F(c) & keep) | zero | FlagH));
}

template <class Bus>
void ExecCB(CpuState& c, Bus& bus);
template <class Bus>
void ExecDDCB(CpuState& c, Bus& bus);
template <class Bus>
void ExecFDCB(CpuState& c, Bus& bus);
template <class Bus>
void ExecED(CpuState& c, Bus& bus);
template <class Bus>
void ExecDD(CpuState& c, Bus& bus);
template <class Bus>
void ExecFD(CpuState& c, Bus& bus);
// The bus's memory of reported FD ED addresses (cpu.h), when it keeps one: a member
// `CpuReportMemory* Reports()`. Without it every pass reports.
template <class Bus>
CpuReportMemory* ReportMemoryOf(Bus& bus)
{
    if constexpr (requires { bus.Reports(); }) {
        return bus.Reports();
    } else {
        return nullptr;
    }
}

// Unrecognized prefixed opcodes: each fills line with the report (ending in a newline) and answers
// true when one is due, which the interpreter then gives to its bus's Log.
using ReportLine = char[80];
bool DescribeUnrecognizedIndexedCB(const CpuState& c, uint8_t prefix, uint8_t displacement, uint8_t op,
                                   ReportLine& line);
bool DescribeUnrecognizedED(const CpuState& c, uint8_t op, ReportLine& line);
bool DescribeUnrecognizedIndexed(const CpuState& c, uint8_t prefix, uint8_t op, CpuReportMemory* memory,
                                 ReportLine& line);

constexpr int32_t HaltFetchCycles = 4;

// HALT, plain or after an index prefix: PC goes back on the 76 byte and the budget ends at once.
inline void Halt(CpuState& c, uint16_t haltAddress)
{
    c.PC = haltAddress;
    c.IntFlags |= Halted;
    // A halted processor fetches a NOP every 4 cycles for the rest of the budget.
    if (c.CycleCount > 0) {
        CountFetches(c, static_cast<unsigned>(c.CycleCount) / HaltFetchCycles);
    }
    c.CycleCount = 0;
}
