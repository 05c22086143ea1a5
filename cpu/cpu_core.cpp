// The parts of the processor that need no bus: reset, the CB set's rotate and shift rule, the
// texts of the unrecognized-instruction reports, and the once-per-address memory of FD ED.
#include <cstdio>

#include "cpu_ops.h"

// Asking also marks the address, so a caller must go on to report when this answers true. The
// upper 13 bits of the address pick the byte and the low 3 the bit: 0x1234 lands in byte 0x246,
// mask 0x10.
bool FirstReportAt(CpuReportMemory& memory, uint16_t address)
{
    const auto mask = static_cast<uint8_t>(1u << (address & 7));
    uint8_t& bits = memory.Reported[address >> 3];
    if ((bits & mask) != 0) return false;
    bits = static_cast<uint8_t>(bits | mask);
    return true;
}

void ForgetReportedInstructions(CpuReportMemory& memory)
{
    for (uint8_t& bits : memory.Reported) bits = 0;
}

// CyclePeriod must be set beforehand, because the first budget is loaded from it. The owner's
// settings, such as ReportIllegal and InstanceTag, stay as they are.
void CpuReset(CpuState& c)
{
    c.AF = c.BC = c.DE = c.HL = 0;
    c.IX = c.IY = 0;
    c.PC = 0;
    c.SP = 0xF000;
    c.AltAF = c.AltBC = c.AltDE = c.AltHL = 0;
    // With neither Im1 nor Im2 set the processor is in mode 0, with interrupts disabled and not
    // halted.
    c.IntFlags = 0;
    c.I = 0;
    c.R = 0;
    c.CycleCount = c.CyclePeriod;
    // Zero would be a vector, so an empty request needs its own code.
    c.PendingVector = IntNone;
}

const char* CpuStateProblem(const CpuState& cpu, int32_t longestBudget)
{
    // Registers, I and R: every 16- and 8-bit value is one the processor can hold.
    constexpr uint8_t UsedIntFlags = Iff1 | Im1 | Im2 | EiDelay | Iff2 | Halted;
    if ((cpu.IntFlags & ~UsedIntFlags) != 0) {
        return "IntFlags holds bits the processor does not use";
    }
    // Mode 0 is the absence of both bits, and IM 1 and IM 2 each clear the other's bit.
    if ((cpu.IntFlags & Im1) != 0 && (cpu.IntFlags & Im2) != 0) {
        return "IntFlags holds two interrupt modes at once";
    }
    // Negative counts are legitimate, since an instruction may run past the end of its budget.
    // Comparing against both bounds avoids negating the count, which would overflow for the lowest
    // int32_t.
    const auto beyond = [longestBudget](int32_t count) { return count > longestBudget || count < -longestBudget; };
    if (beyond(cpu.CyclePeriod)) {
        return "CyclePeriod is longer than any budget";
    }
    if (beyond(cpu.CycleCount)) {
        return "CycleCount is longer than any budget";
    }
    if (beyond(cpu.SavedCount)) {
        return "SavedCount is longer than any budget";
    }
    // EI sets the delay only while a request waits.
    if ((cpu.IntFlags & EiDelay) != 0 && cpu.PendingVector == IntNone) {
        return "IntFlags delays an interrupt that is not pending";
    }
    return nullptr;
}

// The work is done in a wider type, and bits above 7 fall away at the final cast. RLC of 0x81
// gives 0x103, kept as 0x03 with carry 1.
uint8_t RotateShift(CpuState& c, unsigned kind, uint8_t value)
{
    unsigned result;
    unsigned carry;
    switch (kind & 7) {
    case 0:
        result = (value << 1) | (value >> 7);
        carry = value >> 7;
        break;  // RLC
    case 1:
        result = (value >> 1) | (value << 7);
        carry = value & 1;
        break;  // RRC
    case 2:
        // The old carry enters here, so F may be replaced only after the switch.
        result = (value << 1) | CarryOf(c);
        carry = value >> 7;
        break;  // RL
    case 3:
        result = (value >> 1) | (CarryOf(c) << 7);
        carry = value & 1;
        break;  // RR
    case 4:
        result = value << 1;
        carry = value >> 7;
        break;  // SLA
    case 5:
        // Bit 7 is copied back to keep the sign: 0x82 becomes 0xC1.
        result = (value >> 1) | (value & 0x80);
        carry = value & 1;
        break;  // SRA
    case 6:
        result = (value << 1) | 1;
        carry = value >> 7;
        break;  // SLL
    default:
        result = value >> 1;
        carry = value & 1;
        break;  // SRL
    }
    auto r = static_cast<uint8_t>(result);
    // The carry is 0 or 1 and FlagC is bit 0, so it can be merged unshifted. H and N end up clear.
    SetF(c, static_cast<uint8_t>(FlagsSZP[r] | carry));
    return r;
}

// On false the line is left unwritten and must not be logged. All four instruction bytes have been
// fetched by now, so PC - 4 is the prefix, wrapping at 64K.
bool DescribeUnrecognizedIndexedCB(const CpuState& c, uint8_t prefix, uint8_t displacement, uint8_t op,
                                   ReportLine& line)
{
    if (!c.ReportIllegal) return false;
    std::snprintf(line, sizeof line, "[Z80 %lX] Unrecognized instruction: %02X CB %02X %02X at PC=%04X\n",
                  static_cast<unsigned long>(c.InstanceTag), prefix, displacement, op, static_cast<uint16_t>(c.PC - 4));
    return true;
}

bool DescribeUnrecognizedED(const CpuState& c, uint8_t op, ReportLine& line)
{
    if (!c.ReportIllegal) return false;
    std::snprintf(line, sizeof line, "[Z80 %lX] Unrecognized instruction: ED %02X at PC=%04X\n",
                  static_cast<unsigned long>(c.InstanceTag), op, static_cast<uint16_t>(c.PC - 2));
    return true;
}

bool DescribeUnrecognizedIndexed(const CpuState& c, uint8_t prefix, uint8_t op, CpuReportMemory* memory,
                                 ReportLine& line)
{
    // PC stands past the prefix and opcode, so this is the prefix's address.
    auto address = static_cast<uint16_t>(c.PC - 2);
    if (prefix == 0xFD) {
        // Reported whatever ReportIllegal holds, and without the instance number; once per address
        // where the bus keeps a memory of them.
        if (memory != nullptr && !FirstReportAt(*memory, address)) return false;
        std::snprintf(line, sizeof line, "Unrecognized instruction: FD %02X at PC=%04X\n", op, address);
        return true;
    }
    // DD reports never consult the memory, so a loop over one prints on every pass.
    if (!c.ReportIllegal) return false;
    std::snprintf(line, sizeof line, "[Z80 %lX] Unrecognized instruction: DD %02X at PC=%04X\n",
                  static_cast<unsigned long>(c.InstanceTag), op, address);
    return true;
}
