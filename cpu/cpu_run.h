// The processor's interpreter: the execution loop, interrupt acceptance and the unprefixed
// instruction set, with the prefixed sets it includes. A program includes this file in the one
// source that runs the processor on its bus, so that every bus access inlines into the loop; other
// sources see only the declarations in cpu.h.
#pragma once

#include "cpu_cb.h"
#include "cpu_ed.h"
#include "cpu_ops.h"
#include "cpu_xy.h"

// RST n: its opcode, and the bits of the restart address it carries.
constexpr uint8_t RestartOpcode = 0xC7;
constexpr uint16_t RestartAddressBits = 0x38;

template <class Bus>
void CpuInterrupt(CpuState& c, Bus& bus, uint16_t code)
{
    if (!(c.IntFlags & Iff1) && code != NmiVector) return;  // dropped, not remembered

    uint8_t iff2 = (c.IntFlags & Iff1) ? Iff2 : 0;
    c.IntFlags = static_cast<uint8_t>((c.IntFlags & ~(Iff1 | EiDelay | Iff2)) | iff2);
    if (c.IntFlags & Halted) {
        c.IntFlags &= static_cast<uint8_t>(~Halted);
        ++c.PC;  // resume after the HALT opcode
    }
    Push(c, bus, c.PC);
    if (c.AutoClearPending && c.PendingVector == code) c.PendingVector = IntNone;
    // The acknowledge cycle is an opcode fetch of its own.
    CountFetches(c, 1);

    int32_t cost;
    if (code == NmiVector) {
        c.PC = NmiVector;
        cost = NmiAcceptCycles;
    } else if (c.IntFlags & Im2) {
        c.PC = ReadWord(bus, static_cast<uint16_t>((c.I << 8) | (code & 0xFF)));
        cost = Im2AcceptCycles;
    } else if (c.IntFlags & Im1) {
        c.PC = 0x0038;
        cost = Im1AcceptCycles;
    } else {
        c.PC = code;  // mode 0: the device's data is taken as the restart address
        cost = CycleTable[RestartOpcode | (code & RestartAddressBits)] + Im0AcknowledgeWait;
    }
    if (c.ExactTiming) c.CycleCount -= cost;
}

namespace CpuInternals {

// Cycles added to the fetch cost when a conditional branch is taken.
constexpr int32_t JrTakenExtra = 5;
constexpr int32_t DjnzTakenExtra = 5;
constexpr int32_t CallTakenExtra = 7;
constexpr int32_t RetTakenExtra = 6;

template <class Bus>
inline void JumpRelative(CpuState& c, Bus& bus, bool taken)
{
    if (taken) {
        auto d = static_cast<int8_t>(FetchByte(c, bus));
        c.PC = static_cast<uint16_t>(c.PC + d);
        c.CycleCount -= JrTakenExtra;
    } else {
        ++c.PC;  // the displacement is stepped over, not read
    }
}

template <class Bus>
inline void JumpAbsolute(CpuState& c, Bus& bus, bool taken)
{
    if (taken) {
        c.PC = FetchWord(c, bus);
    } else {
        c.PC = static_cast<uint16_t>(c.PC + 2);
    }
}

template <class Bus>
inline void CallIf(CpuState& c, Bus& bus, bool taken)
{
    if (taken) {
        uint16_t target = FetchWord(c, bus);
        Push(c, bus, c.PC);
        c.PC = target;
        c.CycleCount -= CallTakenExtra;
    } else {
        c.PC = static_cast<uint16_t>(c.PC + 2);
    }
}

template <class Bus>
inline void ReturnIf(CpuState& c, Bus& bus, bool taken)
{
    if (taken) {
        c.PC = Pop(c, bus);
        c.CycleCount -= RetTakenExtra;
    }
}

template <class Bus>
inline void Restart(CpuState& c, Bus& bus, uint16_t target)
{
    Push(c, bus, c.PC);
    c.PC = target;
}

inline void EnableInterrupts(CpuState& c)
{
    c.IntFlags |= Iff1;
    if (c.PendingVector != IntNone) {
        // One more instruction runs before the waiting request is offered.
        c.SavedCount = c.CycleCount;
        c.CycleCount = 1;
        c.IntFlags |= EiDelay;
    }
}

inline void Swap(uint16_t& left, uint16_t& right)
{
    uint16_t t = left;
    left = right;
    right = t;
}

inline bool FlagSet(const CpuState& c, uint8_t flag)
{
    return F(c) & flag;
}

// One unprefixed instruction; its fetch cost has been charged.
// Inlined into the loop: a call per instruction would cost as much as many instructions do.
template <class Bus>
[[gnu::always_inline]] inline void ExecBase(CpuState& c, Bus& bus, uint8_t op)
{
    switch (op) {
    case 0x00: break;                                  // NOP
    case 0x01: c.BC = FetchWord(c, bus); break;        // LD BC,nn
    case 0x02: bus.BusWrite(c.BC, A(c)); break;        // LD (BC),A
    case 0x03: ++c.BC; break;                          // INC BC
    case 0x04: SetHi(c.BC, Inc8(c, Hi(c.BC))); break;  // INC B
    case 0x05: SetHi(c.BC, Dec8(c, Hi(c.BC))); break;  // DEC B
    case 0x06: SetHi(c.BC, FetchByte(c, bus)); break;  // LD B,n
    case 0x07: {                                       // RLCA
        uint8_t a = A(c);
        SetAF(c, static_cast<uint8_t>((a << 1) | (a >> 7)), static_cast<uint8_t>((F(c) & KeepSZ53PV) | (a >> 7)));
        break;
    }
    case 0x08: Swap(c.AF, c.AltAF); break;             // EX AF,AF'
    case 0x09: c.HL = Add16(c, c.HL, c.BC); break;     // ADD HL,BC
    case 0x0A: SetA(c, bus.BusRead(c.BC)); break;      // LD A,(BC)
    case 0x0B: --c.BC; break;                          // DEC BC
    case 0x0C: SetLo(c.BC, Inc8(c, Lo(c.BC))); break;  // INC C
    case 0x0D: SetLo(c.BC, Dec8(c, Lo(c.BC))); break;  // DEC C
    case 0x0E: SetLo(c.BC, FetchByte(c, bus)); break;  // LD C,n
    case 0x0F: {                                       // RRCA
        uint8_t a = A(c);
        SetAF(c, static_cast<uint8_t>((a >> 1) | (a << 7)), static_cast<uint8_t>((F(c) & KeepSZ53PV) | (a & FlagC)));
        break;
    }

    case 0x10: {  // DJNZ e
        auto b = static_cast<uint8_t>(Hi(c.BC) - 1);
        SetHi(c.BC, b);
        if (b != 0) {
            auto d = static_cast<int8_t>(FetchByte(c, bus));
            c.PC = static_cast<uint16_t>(c.PC + d);
            c.CycleCount -= DjnzTakenExtra;
        } else {
            ++c.PC;
        }
        break;
    }
    case 0x11: c.DE = FetchWord(c, bus); break;        // LD DE,nn
    case 0x12: bus.BusWrite(c.DE, A(c)); break;        // LD (DE),A
    case 0x13: ++c.DE; break;                          // INC DE
    case 0x14: SetHi(c.DE, Inc8(c, Hi(c.DE))); break;  // INC D
    case 0x15: SetHi(c.DE, Dec8(c, Hi(c.DE))); break;  // DEC D
    case 0x16: SetHi(c.DE, FetchByte(c, bus)); break;  // LD D,n
    case 0x17: {                                       // RLA
        uint8_t a = A(c);
        SetAF(c, static_cast<uint8_t>((a << 1) | CarryOf(c)), static_cast<uint8_t>((F(c) & KeepSZ53PV) | (a >> 7)));
        break;
    }
    case 0x18: {  // JR e
        auto d = static_cast<int8_t>(FetchByte(c, bus));
        c.PC = static_cast<uint16_t>(c.PC + d);
        break;
    }
    case 0x19: c.HL = Add16(c, c.HL, c.DE); break;     // ADD HL,DE
    case 0x1A: SetA(c, bus.BusRead(c.DE)); break;      // LD A,(DE)
    case 0x1B: --c.DE; break;                          // DEC DE
    case 0x1C: SetLo(c.DE, Inc8(c, Lo(c.DE))); break;  // INC E
    case 0x1D: SetLo(c.DE, Dec8(c, Lo(c.DE))); break;  // DEC E
    case 0x1E: SetLo(c.DE, FetchByte(c, bus)); break;  // LD E,n
    case 0x1F: {                                       // RRA
        uint8_t a = A(c);
        SetAF(c, static_cast<uint8_t>((a >> 1) | (CarryOf(c) << 7)),
              static_cast<uint8_t>((F(c) & KeepSZ53PV) | (a & FlagC)));
        break;
    }

    case 0x20: JumpRelative(c, bus, !FlagSet(c, FlagZ)); break;  // JR NZ,e
    case 0x21: c.HL = FetchWord(c, bus); break;                  // LD HL,nn
    case 0x22: WriteWord(bus, FetchWord(c, bus), c.HL); break;   // LD (nn),HL
    case 0x23: ++c.HL; break;                                    // INC HL
    case 0x24: SetHi(c.HL, Inc8(c, Hi(c.HL))); break;            // INC H
    case 0x25: SetHi(c.HL, Dec8(c, Hi(c.HL))); break;            // DEC H
    case 0x26: SetHi(c.HL, FetchByte(c, bus)); break;            // LD H,n
    case 0x27:                                                   // DAA
        c.AF = DecimalAdjustTable[A(c) | ((F(c) & FlagC) << 8) | ((F(c) & FlagH) << 5) | ((F(c) & FlagN) << 9)];
        break;
    case 0x28: JumpRelative(c, bus, FlagSet(c, FlagZ)); break;                      // JR Z,e
    case 0x29: c.HL = Add16(c, c.HL, c.HL); break;                                  // ADD HL,HL
    case 0x2A: c.HL = ReadWord(bus, FetchWord(c, bus)); break;                      // LD HL,(nn)
    case 0x2B: --c.HL; break;                                                       // DEC HL
    case 0x2C: SetLo(c.HL, Inc8(c, Lo(c.HL))); break;                               // INC L
    case 0x2D: SetLo(c.HL, Dec8(c, Lo(c.HL))); break;                               // DEC L
    case 0x2E: SetLo(c.HL, FetchByte(c, bus)); break;                               // LD L,n
    case 0x2F: SetAF(c, static_cast<uint8_t>(~A(c)), F(c) | FlagH | FlagN); break;  // CPL

    case 0x30: JumpRelative(c, bus, !FlagSet(c, FlagC)); break;                    // JR NC,e
    case 0x31: c.SP = FetchWord(c, bus); break;                                    // LD SP,nn
    case 0x32: bus.BusWrite(FetchWord(c, bus), A(c)); break;                       // LD (nn),A
    case 0x33: ++c.SP; break;                                                      // INC SP
    case 0x34: bus.BusWrite(c.HL, Inc8(c, bus.BusRead(c.HL))); break;              // INC (HL)
    case 0x35: bus.BusWrite(c.HL, Dec8(c, bus.BusRead(c.HL))); break;              // DEC (HL)
    case 0x36: bus.BusWrite(c.HL, FetchByte(c, bus)); break;                       // LD (HL),n
    case 0x37: SetF(c, static_cast<uint8_t>((F(c) & KeepSZ53PV) | FlagC)); break;  // SCF
    case 0x38: JumpRelative(c, bus, FlagSet(c, FlagC)); break;                     // JR C,e
    case 0x39: c.HL = Add16(c, c.HL, c.SP); break;                                 // ADD HL,SP
    case 0x3A: SetA(c, bus.BusRead(FetchWord(c, bus))); break;                     // LD A,(nn)
    case 0x3B: --c.SP; break;                                                      // DEC SP
    case 0x3C: SetA(c, Inc8(c, A(c))); break;                                      // INC A
    case 0x3D: SetA(c, Dec8(c, A(c))); break;                                      // DEC A
    case 0x3E: SetA(c, FetchByte(c, bus)); break;                                  // LD A,n
    case 0x3F: {                                                                   // CCF
        uint8_t carry = CarryOf(c);
        SetF(c, static_cast<uint8_t>((F(c) & KeepSZ53PV) | (carry << 4) | (carry ^ FlagC)));
        break;
    }

    case 0x40: break;                                  // LD B,B
    case 0x41: SetHi(c.BC, Lo(c.BC)); break;           // LD B,C
    case 0x42: SetHi(c.BC, Hi(c.DE)); break;           // LD B,D
    case 0x43: SetHi(c.BC, Lo(c.DE)); break;           // LD B,E
    case 0x44: SetHi(c.BC, Hi(c.HL)); break;           // LD B,H
    case 0x45: SetHi(c.BC, Lo(c.HL)); break;           // LD B,L
    case 0x46: SetHi(c.BC, bus.BusRead(c.HL)); break;  // LD B,(HL)
    case 0x47: SetHi(c.BC, A(c)); break;               // LD B,A
    case 0x48: SetLo(c.BC, Hi(c.BC)); break;           // LD C,B
    case 0x49: break;                                  // LD C,C
    case 0x4A: SetLo(c.BC, Hi(c.DE)); break;           // LD C,D
    case 0x4B: SetLo(c.BC, Lo(c.DE)); break;           // LD C,E
    case 0x4C: SetLo(c.BC, Hi(c.HL)); break;           // LD C,H
    case 0x4D: SetLo(c.BC, Lo(c.HL)); break;           // LD C,L
    case 0x4E: SetLo(c.BC, bus.BusRead(c.HL)); break;  // LD C,(HL)
    case 0x4F: SetLo(c.BC, A(c)); break;               // LD C,A

    case 0x50: SetHi(c.DE, Hi(c.BC)); break;           // LD D,B
    case 0x51: SetHi(c.DE, Lo(c.BC)); break;           // LD D,C
    case 0x52: break;                                  // LD D,D
    case 0x53: SetHi(c.DE, Lo(c.DE)); break;           // LD D,E
    case 0x54: SetHi(c.DE, Hi(c.HL)); break;           // LD D,H
    case 0x55: SetHi(c.DE, Lo(c.HL)); break;           // LD D,L
    case 0x56: SetHi(c.DE, bus.BusRead(c.HL)); break;  // LD D,(HL)
    case 0x57: SetHi(c.DE, A(c)); break;               // LD D,A
    case 0x58: SetLo(c.DE, Hi(c.BC)); break;           // LD E,B
    case 0x59: SetLo(c.DE, Lo(c.BC)); break;           // LD E,C
    case 0x5A: SetLo(c.DE, Hi(c.DE)); break;           // LD E,D
    case 0x5B: break;                                  // LD E,E
    case 0x5C: SetLo(c.DE, Hi(c.HL)); break;           // LD E,H
    case 0x5D: SetLo(c.DE, Lo(c.HL)); break;           // LD E,L
    case 0x5E: SetLo(c.DE, bus.BusRead(c.HL)); break;  // LD E,(HL)
    case 0x5F: SetLo(c.DE, A(c)); break;               // LD E,A

    case 0x60: SetHi(c.HL, Hi(c.BC)); break;           // LD H,B
    case 0x61: SetHi(c.HL, Lo(c.BC)); break;           // LD H,C
    case 0x62: SetHi(c.HL, Hi(c.DE)); break;           // LD H,D
    case 0x63: SetHi(c.HL, Lo(c.DE)); break;           // LD H,E
    case 0x64: break;                                  // LD H,H
    case 0x65: SetHi(c.HL, Lo(c.HL)); break;           // LD H,L
    case 0x66: SetHi(c.HL, bus.BusRead(c.HL)); break;  // LD H,(HL)
    case 0x67: SetHi(c.HL, A(c)); break;               // LD H,A
    case 0x68: SetLo(c.HL, Hi(c.BC)); break;           // LD L,B
    case 0x69: SetLo(c.HL, Lo(c.BC)); break;           // LD L,C
    case 0x6A: SetLo(c.HL, Hi(c.DE)); break;           // LD L,D
    case 0x6B: SetLo(c.HL, Lo(c.DE)); break;           // LD L,E
    case 0x6C: SetLo(c.HL, Hi(c.HL)); break;           // LD L,H
    case 0x6D: break;                                  // LD L,L
    case 0x6E: SetLo(c.HL, bus.BusRead(c.HL)); break;  // LD L,(HL)
    case 0x6F: SetLo(c.HL, A(c)); break;               // LD L,A

    case 0x70: bus.BusWrite(c.HL, Hi(c.BC)); break;              // LD (HL),B
    case 0x71: bus.BusWrite(c.HL, Lo(c.BC)); break;              // LD (HL),C
    case 0x72: bus.BusWrite(c.HL, Hi(c.DE)); break;              // LD (HL),D
    case 0x73: bus.BusWrite(c.HL, Lo(c.DE)); break;              // LD (HL),E
    case 0x74: bus.BusWrite(c.HL, Hi(c.HL)); break;              // LD (HL),H
    case 0x75: bus.BusWrite(c.HL, Lo(c.HL)); break;              // LD (HL),L
    case 0x76: Halt(c, static_cast<uint16_t>(c.PC - 1)); break;  // HALT
    case 0x77: bus.BusWrite(c.HL, A(c)); break;                  // LD (HL),A
    case 0x78: SetA(c, Hi(c.BC)); break;                         // LD A,B
    case 0x79: SetA(c, Lo(c.BC)); break;                         // LD A,C
    case 0x7A: SetA(c, Hi(c.DE)); break;                         // LD A,D
    case 0x7B: SetA(c, Lo(c.DE)); break;                         // LD A,E
    case 0x7C: SetA(c, Hi(c.HL)); break;                         // LD A,H
    case 0x7D: SetA(c, Lo(c.HL)); break;                         // LD A,L
    case 0x7E: SetA(c, bus.BusRead(c.HL)); break;                // LD A,(HL)
    case 0x7F: break;                                            // LD A,A

    case 0x80: Add8(c, Hi(c.BC), 0); break;                    // ADD A,B
    case 0x81: Add8(c, Lo(c.BC), 0); break;                    // ADD A,C
    case 0x82: Add8(c, Hi(c.DE), 0); break;                    // ADD A,D
    case 0x83: Add8(c, Lo(c.DE), 0); break;                    // ADD A,E
    case 0x84: Add8(c, Hi(c.HL), 0); break;                    // ADD A,H
    case 0x85: Add8(c, Lo(c.HL), 0); break;                    // ADD A,L
    case 0x86: Add8(c, bus.BusRead(c.HL), 0); break;           // ADD A,(HL)
    case 0x87: Add8(c, A(c), 0); break;                        // ADD A,A
    case 0x88: Add8(c, Hi(c.BC), CarryOf(c)); break;           // ADC A,B
    case 0x89: Add8(c, Lo(c.BC), CarryOf(c)); break;           // ADC A,C
    case 0x8A: Add8(c, Hi(c.DE), CarryOf(c)); break;           // ADC A,D
    case 0x8B: Add8(c, Lo(c.DE), CarryOf(c)); break;           // ADC A,E
    case 0x8C: Add8(c, Hi(c.HL), CarryOf(c)); break;           // ADC A,H
    case 0x8D: Add8(c, Lo(c.HL), CarryOf(c)); break;           // ADC A,L
    case 0x8E: Add8(c, bus.BusRead(c.HL), CarryOf(c)); break;  // ADC A,(HL)
    case 0x8F: Add8(c, A(c), CarryOf(c)); break;               // ADC A,A

    case 0x90: Sub8(c, Hi(c.BC), 0); break;                    // SUB B
    case 0x91: Sub8(c, Lo(c.BC), 0); break;                    // SUB C
    case 0x92: Sub8(c, Hi(c.DE), 0); break;                    // SUB D
    case 0x93: Sub8(c, Lo(c.DE), 0); break;                    // SUB E
    case 0x94: Sub8(c, Hi(c.HL), 0); break;                    // SUB H
    case 0x95: Sub8(c, Lo(c.HL), 0); break;                    // SUB L
    case 0x96: Sub8(c, bus.BusRead(c.HL), 0); break;           // SUB (HL)
    case 0x97: Sub8(c, A(c), 0); break;                        // SUB A
    case 0x98: Sub8(c, Hi(c.BC), CarryOf(c)); break;           // SBC A,B
    case 0x99: Sub8(c, Lo(c.BC), CarryOf(c)); break;           // SBC A,C
    case 0x9A: Sub8(c, Hi(c.DE), CarryOf(c)); break;           // SBC A,D
    case 0x9B: Sub8(c, Lo(c.DE), CarryOf(c)); break;           // SBC A,E
    case 0x9C: Sub8(c, Hi(c.HL), CarryOf(c)); break;           // SBC A,H
    case 0x9D: Sub8(c, Lo(c.HL), CarryOf(c)); break;           // SBC A,L
    case 0x9E: Sub8(c, bus.BusRead(c.HL), CarryOf(c)); break;  // SBC A,(HL)
    case 0x9F: Sub8(c, A(c), CarryOf(c)); break;               // SBC A,A

    case 0xA0: And8(c, Hi(c.BC)); break;           // AND B
    case 0xA1: And8(c, Lo(c.BC)); break;           // AND C
    case 0xA2: And8(c, Hi(c.DE)); break;           // AND D
    case 0xA3: And8(c, Lo(c.DE)); break;           // AND E
    case 0xA4: And8(c, Hi(c.HL)); break;           // AND H
    case 0xA5: And8(c, Lo(c.HL)); break;           // AND L
    case 0xA6: And8(c, bus.BusRead(c.HL)); break;  // AND (HL)
    case 0xA7: And8(c, A(c)); break;               // AND A
    case 0xA8: Xor8(c, Hi(c.BC)); break;           // XOR B
    case 0xA9: Xor8(c, Lo(c.BC)); break;           // XOR C
    case 0xAA: Xor8(c, Hi(c.DE)); break;           // XOR D
    case 0xAB: Xor8(c, Lo(c.DE)); break;           // XOR E
    case 0xAC: Xor8(c, Hi(c.HL)); break;           // XOR H
    case 0xAD: Xor8(c, Lo(c.HL)); break;           // XOR L
    case 0xAE: Xor8(c, bus.BusRead(c.HL)); break;  // XOR (HL)
    case 0xAF: Xor8(c, A(c)); break;               // XOR A

    case 0xB0: Or8(c, Hi(c.BC)); break;                // OR B
    case 0xB1: Or8(c, Lo(c.BC)); break;                // OR C
    case 0xB2: Or8(c, Hi(c.DE)); break;                // OR D
    case 0xB3: Or8(c, Lo(c.DE)); break;                // OR E
    case 0xB4: Or8(c, Hi(c.HL)); break;                // OR H
    case 0xB5: Or8(c, Lo(c.HL)); break;                // OR L
    case 0xB6: Or8(c, bus.BusRead(c.HL)); break;       // OR (HL)
    case 0xB7: Or8(c, A(c)); break;                    // OR A
    case 0xB8: Compare8(c, Hi(c.BC)); break;           // CP B
    case 0xB9: Compare8(c, Lo(c.BC)); break;           // CP C
    case 0xBA: Compare8(c, Hi(c.DE)); break;           // CP D
    case 0xBB: Compare8(c, Lo(c.DE)); break;           // CP E
    case 0xBC: Compare8(c, Hi(c.HL)); break;           // CP H
    case 0xBD: Compare8(c, Lo(c.HL)); break;           // CP L
    case 0xBE: Compare8(c, bus.BusRead(c.HL)); break;  // CP (HL)
    case 0xBF: Compare8(c, A(c)); break;               // CP A

    case 0xC0: ReturnIf(c, bus, !FlagSet(c, FlagZ)); break;      // RET NZ
    case 0xC1: c.BC = Pop(c, bus); break;                        // POP BC
    case 0xC2: JumpAbsolute(c, bus, !FlagSet(c, FlagZ)); break;  // JP NZ,nn
    case 0xC3: c.PC = FetchWord(c, bus); break;                  // JP nn
    case 0xC4: CallIf(c, bus, !FlagSet(c, FlagZ)); break;        // CALL NZ,nn
    case 0xC5: Push(c, bus, c.BC); break;                        // PUSH BC
    case 0xC6: Add8(c, FetchByte(c, bus), 0); break;             // ADD A,n
    case 0xC7: Restart(c, bus, 0x00); break;                     // RST 00h
    case 0xC8: ReturnIf(c, bus, FlagSet(c, FlagZ)); break;       // RET Z
    case 0xC9: c.PC = Pop(c, bus); break;                        // RET
    case 0xCA: JumpAbsolute(c, bus, FlagSet(c, FlagZ)); break;   // JP Z,nn
    case 0xCB: ExecCB(c, bus); break;                            // CB prefix
    case 0xCC: CallIf(c, bus, FlagSet(c, FlagZ)); break;         // CALL Z,nn
    case 0xCD: {                                                 // CALL nn
        uint16_t target = FetchWord(c, bus);
        Push(c, bus, c.PC);
        c.PC = target;
        break;
    }
    case 0xCE: Add8(c, FetchByte(c, bus), CarryOf(c)); break;  // ADC A,n
    case 0xCF: Restart(c, bus, 0x08); break;                   // RST 08h

    case 0xD0: ReturnIf(c, bus, !FlagSet(c, FlagC)); break;      // RET NC
    case 0xD1: c.DE = Pop(c, bus); break;                        // POP DE
    case 0xD2: JumpAbsolute(c, bus, !FlagSet(c, FlagC)); break;  // JP NC,nn
    case 0xD3: bus.PortOut(FetchByte(c, bus), A(c)); break;      // OUT (n),A
    case 0xD4: CallIf(c, bus, !FlagSet(c, FlagC)); break;        // CALL NC,nn
    case 0xD5: Push(c, bus, c.DE); break;                        // PUSH DE
    case 0xD6: Sub8(c, FetchByte(c, bus), 0); break;             // SUB n
    case 0xD7: Restart(c, bus, 0x10); break;                     // RST 10h
    case 0xD8: ReturnIf(c, bus, FlagSet(c, FlagC)); break;       // RET C
    case 0xD9:                                                   // EXX
        Swap(c.BC, c.AltBC);
        Swap(c.DE, c.AltDE);
        Swap(c.HL, c.AltHL);
        break;
    case 0xDA: JumpAbsolute(c, bus, FlagSet(c, FlagC)); break;  // JP C,nn
    case 0xDB: SetA(c, bus.PortIn(FetchByte(c, bus))); break;   // IN A,(n)
    case 0xDC: CallIf(c, bus, FlagSet(c, FlagC)); break;        // CALL C,nn
    case 0xDD: ExecDD(c, bus); break;                           // DD prefix
    case 0xDE: Sub8(c, FetchByte(c, bus), CarryOf(c)); break;   // SBC A,n
    case 0xDF: Restart(c, bus, 0x18); break;                    // RST 18h

    case 0xE0: ReturnIf(c, bus, !FlagSet(c, FlagPV)); break;      // RET PO
    case 0xE1: c.HL = Pop(c, bus); break;                         // POP HL
    case 0xE2: JumpAbsolute(c, bus, !FlagSet(c, FlagPV)); break;  // JP PO,nn
    case 0xE3: ExchangeWithStack(c, bus, c.HL); break;            // EX (SP),HL
    case 0xE4: CallIf(c, bus, !FlagSet(c, FlagPV)); break;        // CALL PO,nn
    case 0xE5: Push(c, bus, c.HL); break;                         // PUSH HL
    case 0xE6: And8(c, FetchByte(c, bus)); break;                 // AND n
    case 0xE7: Restart(c, bus, 0x20); break;                      // RST 20h
    case 0xE8: ReturnIf(c, bus, FlagSet(c, FlagPV)); break;       // RET PE
    case 0xE9: c.PC = c.HL; break;                                // JP (HL)
    case 0xEA: JumpAbsolute(c, bus, FlagSet(c, FlagPV)); break;   // JP PE,nn
    case 0xEB: Swap(c.DE, c.HL); break;                           // EX DE,HL
    case 0xEC: CallIf(c, bus, FlagSet(c, FlagPV)); break;         // CALL PE,nn
    case 0xED: ExecED(c, bus); break;                             // ED prefix
    case 0xEE: Xor8(c, FetchByte(c, bus)); break;                 // XOR n
    case 0xEF: Restart(c, bus, 0x28); break;                      // RST 28h

    case 0xF0: ReturnIf(c, bus, !FlagSet(c, FlagS)); break;       // RET P
    case 0xF1: c.AF = Pop(c, bus); break;                         // POP AF
    case 0xF2: JumpAbsolute(c, bus, !FlagSet(c, FlagS)); break;   // JP P,nn
    case 0xF3: c.IntFlags &= static_cast<uint8_t>(~Iff1); break;  // DI
    case 0xF4: CallIf(c, bus, !FlagSet(c, FlagS)); break;         // CALL P,nn
    case 0xF5: Push(c, bus, c.AF); break;                         // PUSH AF
    case 0xF6: Or8(c, FetchByte(c, bus)); break;                  // OR n
    case 0xF7: Restart(c, bus, 0x30); break;                      // RST 30h
    case 0xF8: ReturnIf(c, bus, FlagSet(c, FlagS)); break;        // RET M
    case 0xF9: c.SP = c.HL; break;                                // LD SP,HL
    case 0xFA: JumpAbsolute(c, bus, FlagSet(c, FlagS)); break;    // JP M,nn
    case 0xFB: EnableInterrupts(c); break;                        // EI
    case 0xFC: CallIf(c, bus, FlagSet(c, FlagS)); break;          // CALL M,nn
    case 0xFD: ExecFD(c, bus); break;                             // FD prefix
    case 0xFE: Compare8(c, FetchByte(c, bus)); break;             // CP n
    case 0xFF: Restart(c, bus, 0x38); break;                      // RST 38h
    }
}

}  // namespace CpuInternals

template <class Bus>
uint16_t CpuRun(CpuState& cpu, Bus& bus)
{
    for (;;) {
        // A budget already spent when it starts (the cycles carried in, or an interrupt's
        // acceptance, used it up) runs no instruction.
        while (cpu.CycleCount > 0) {
            // A bus that watches instruction boundaries (the debugger's) may end the run here,
            // between two instructions with the budget untouched, so that a later call goes on
            // exactly where this one stopped. Other buses have no such member: no test is built.
            if constexpr (requires { bus.BeforeInstruction(cpu); }) {
                if (!bus.BeforeInstruction(cpu)) return cpu.PC;
            }
            uint8_t op = bus.BusRead(cpu.PC++);
            CountFetches(cpu, 1);
            cpu.CycleCount -= CycleTable[op];
            CpuInternals::ExecBase(cpu, bus, op);
        }

        uint16_t code;
        if (cpu.IntFlags & EiDelay) {
            // The instruction after EI has run: offer the waiting request with the budget restored.
            code = cpu.PendingVector;
            cpu.CycleCount = cpu.SavedCount - 1 + cpu.CycleCount;
            cpu.IntFlags &= static_cast<uint8_t>(~EiDelay);
        } else {
            code = bus.LineTick(cpu);
            // The overshoot is carried with exact timing and dropped without.
            cpu.CycleCount = cpu.CyclePeriod + (cpu.ExactTiming ? cpu.CycleCount : 0);
        }
        if (code == IntQuit) return cpu.PC;
        if (code != IntNone) CpuInterrupt(cpu, bus, code);
    }
}
