// Unprefixed instructions: flag results, cycle counts, and the order of bus and port calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_bus.h"

namespace {

// Runs single instructions through Step and compares what they leave behind with literal
// expectations. The parameterized cases check registers, flags, PC and cycles; the UnprefixedBus
// tests check the sequence of bus events, address wrap and the cost of the opcodes against
// CycleTable; the last test checks the flag lookup tables on their own. The tests work on one
// global Bus, so it is reset before each test and again inside loops that run several
// instructions. Registers holds pairs, with A in the high byte of AF and F in the low byte.
struct Registers {
    uint16_t AF, BC, DE, HL;
};

// One instruction at 0x0000: registers before, registers, PC and cycles after.
struct InstructionCase {
    const char* name;
    std::vector<uint8_t> code;
    Registers before;
    Registers after;
    // Equals the length of the code unless the instruction jumps, calls or returns.
    uint16_t pc;
    int cycles;
};

class Unprefixed : public ::testing::TestWithParam<InstructionCase> {
protected:
    void SetUp() override { ResetBus(); }
};

TEST_P(Unprefixed, ResultFlagsAndCycles)
{
    const InstructionCase& t = GetParam();
    CpuState cpu = MakeCpu();
    // The code goes to address 0 because the cases count on MakeCpu starting PC there: a one-byte
    // instruction is expected to leave PC at 1. The bytes can double as data, as in
    // IncMemoryWrapsToZero, where HL = 1 points at the 0xFF behind the opcode.
    for (size_t i = 0; i < t.code.size(); ++i) Bus.memory[i] = t.code[i];
    cpu.AF = t.before.AF;
    cpu.BC = t.before.BC;
    cpu.DE = t.before.DE;
    cpu.HL = t.before.HL;
    // Conditional instructions have a case for each outcome because the costs differ: CALL C takes
    // 17 cycles when taken and 10 when not, RET Z 11 and 5. JP cc costs 10 either way.
    EXPECT_EQ(Step(cpu), t.cycles);
    // In AddOverflowsIntoSign, 0x7F + 0x01 = 0x80 sets S, H and P/V, 0x80 + 0x10 + 0x04 = 0x94, so
    // AF is 0x8094. Comparing the whole of F also pins bits 5 and 3, which the arithmetic cases
    // expect clear after a result of 0xFF.
    EXPECT_EQ(cpu.AF, t.after.AF) << std::hex << "A " << (cpu.AF >> 8) << " F " << (cpu.AF & 0xFF);
    // The pairs are compared even when the instruction doesn't use them, which catches stray
    // writes. ExxSwapsTheSet expects zeros here, so it relies on MakeCpu clearing the alternate
    // set.
    EXPECT_EQ(cpu.BC, t.after.BC);
    EXPECT_EQ(cpu.DE, t.after.DE);
    EXPECT_EQ(cpu.HL, t.after.HL);
    // Displacements count from the next instruction: DJNZ with 0x10 ends at 2 + 0x10 = 0x12, and
    // JR with 0xFE, which is -2, comes back to 0. RetZTaken expects 0 because the stack it pops
    // from holds zeros.
    EXPECT_EQ(cpu.PC, t.pc);
}

// F values: S 80, Z 40, bit 5 20, H 10, bit 3 08, P/V 04, N 02, C 01.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unprefixed,
    ::testing::Values(
        InstructionCase{"AddOverflowsIntoSign", {0x80}, {0x7F00, 0x0100, 0, 0}, {0x8094, 0x0100, 0, 0}, 1, 4},
        InstructionCase{"AdcAddsTheCarry", {0x8F}, {0x8001, 0, 0, 0}, {0x0105, 0, 0, 0}, 1, 4},
        InstructionCase{"SubBorrowsAndClearsBits5And3", {0xD6, 0x01}, {0x0000, 0, 0, 0}, {0xFF93, 0, 0, 0}, 2, 7},
        InstructionCase{"SbcSubtractsTheCarry", {0x9F}, {0x0001, 0, 0, 0}, {0xFF93, 0, 0, 0}, 1, 4},
        InstructionCase{"CompareKeepsA", {0xFE, 0x2A}, {0x1000, 0, 0, 0}, {0x1093, 0, 0, 0}, 2, 7},
        InstructionCase{"CompareEqualSetsZ", {0xB8}, {0x4200, 0x4200, 0, 0}, {0x4242, 0x4200, 0, 0}, 1, 4},
        InstructionCase{"AndSetsHAndParity", {0xA0}, {0xF000, 0x3C00, 0, 0}, {0x3014, 0x3C00, 0, 0}, 1, 4},
        InstructionCase{"XorOfItselfIsZeroEvenParity", {0xAF}, {0x5AFF, 0, 0, 0}, {0x0044, 0, 0, 0}, 1, 4},
        InstructionCase{"OrOddParity", {0xB1}, {0x0100, 0x0006, 0, 0}, {0x0700, 0x0006, 0, 0}, 1, 4},
        InstructionCase{"IncToSignKeepsCarry", {0x04}, {0x0001, 0x7F00, 0, 0}, {0x0095, 0x8000, 0, 0}, 1, 4},
        InstructionCase{"DecFromSignKeepsCarry", {0x0D}, {0x0001, 0x0080, 0, 0}, {0x0017, 0x007F, 0, 0}, 1, 4},
        InstructionCase{"IncMemoryWrapsToZero", {0x34, 0xFF}, {0x0000, 0, 0, 0x0001}, {0x0050, 0, 0, 0x0001}, 1, 11},
        InstructionCase{"AddHlKeepsBits5And3", {0x19}, {0x0028, 0, 0x0001, 0x0FFF}, {0x0038, 0, 0x0001, 0x1000}, 1, 11},
        InstructionCase{"AddHlCarryOut", {0x29}, {0x00C4, 0, 0, 0x8000}, {0x00C5, 0, 0, 0x0000}, 1, 11},
        InstructionCase{"RlcaKeepsSzpv", {0x07}, {0x80C4, 0, 0, 0}, {0x01C5, 0, 0, 0}, 1, 4},
        InstructionCase{"RraShiftsCarryIn", {0x1F}, {0x0201, 0, 0, 0}, {0x8100, 0, 0, 0}, 1, 4},
        InstructionCase{"CplSetsHAndN", {0x2F}, {0x0F00, 0, 0, 0}, {0xF012, 0, 0, 0}, 1, 4},
        InstructionCase{"ScfClearsHAndN", {0x37}, {0x00D2, 0, 0, 0}, {0x00C1, 0, 0, 0}, 1, 4},
        InstructionCase{"CcfMovesCarryToH", {0x3F}, {0x0003, 0, 0, 0}, {0x0010, 0, 0, 0}, 1, 4},
        InstructionCase{"DaaAfterAddLowDigit", {0x27}, {0x0F00, 0, 0, 0}, {0x1510, 0, 0, 0}, 1, 4},
        InstructionCase{"DaaWrapsToZeroWithCarry", {0x27}, {0x9A00, 0, 0, 0}, {0x0055, 0, 0, 0}, 1, 4},
        InstructionCase{"DaaCopiesBit3", {0x27}, {0x0800, 0, 0, 0}, {0x0808, 0, 0, 0}, 1, 4},
        InstructionCase{"DaaAfterSubtract", {0x27}, {0x0F02, 0, 0, 0}, {0x090E, 0, 0, 0}, 1, 4},
        InstructionCase{"InLeavesFlags", {0xDB, 0x10}, {0x12D7, 0, 0, 0}, {0xFFD7, 0, 0, 0}, 2, 11},
        InstructionCase{"DjnzNotTaken", {0x10, 0x10}, {0, 0x0100, 0, 0}, {0, 0x0000, 0, 0}, 2, 8},
        InstructionCase{"DjnzTaken", {0x10, 0x10}, {0, 0x0500, 0, 0}, {0, 0x0400, 0, 0}, 0x12, 13},
        InstructionCase{"JrAlwaysTwelve", {0x18, 0xFE}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 12},
        InstructionCase{"JrNzNotTaken", {0x20, 0x10}, {0x0040, 0, 0, 0}, {0x0040, 0, 0, 0}, 2, 7},
        InstructionCase{"JrNzTaken", {0x20, 0xFE}, {0x0000, 0, 0, 0}, {0x0000, 0, 0, 0}, 0, 12},
        InstructionCase{"JpCcAlwaysTen", {0xCA, 0x34, 0x12}, {0x0000, 0, 0, 0}, {0x0000, 0, 0, 0}, 3, 10},
        InstructionCase{"JpCcTaken", {0xC2, 0x34, 0x12}, {0x0000, 0, 0, 0}, {0x0000, 0, 0, 0}, 0x1234, 10},
        InstructionCase{"CallCNotTaken", {0xDC, 0x34, 0x12}, {0x0000, 0, 0, 0}, {0x0000, 0, 0, 0}, 3, 10},
        InstructionCase{"CallCTaken", {0xDC, 0x34, 0x12}, {0x0001, 0, 0, 0}, {0x0001, 0, 0, 0}, 0x1234, 17},
        InstructionCase{"RetZTaken", {0xC8}, {0x0040, 0, 0, 0}, {0x0040, 0, 0, 0}, 0x0000, 11},
        InstructionCase{"RetZNotTaken", {0xC8}, {0x0000, 0, 0, 0}, {0x0000, 0, 0, 0}, 1, 5},
        InstructionCase{"ExxSwapsTheSet", {0xD9}, {0x1111, 0x2222, 0x3333, 0x4444}, {0x1111, 0, 0, 0}, 1, 4},
        InstructionCase{"ExDeHl", {0xEB}, {0, 0, 0x1234, 0x5678}, {0, 0, 0x5678, 0x1234}, 1, 4}),
    [](const ::testing::TestParamInfo<InstructionCase>& param) { return std::string(param.param.name); });

class UnprefixedBus : public ::testing::Test {
protected:
    void SetUp() override { ResetBus(); }
};

TEST_F(UnprefixedBus, CallsReachTheBusInInstructionOrder)
{
    struct BusCase {
        const char* name;
        std::vector<uint8_t> code;
        std::vector<BusEvent> expected;
    };
    constexpr auto R = BusOp::Read;
    constexpr auto W = BusOp::Write;
    // Each event is the operation, the address or port, and the byte moved. The port cases expect
    // the operand byte alone: with A = 0x55, OUT goes to 0xBE and not to 0x55BE. LD (nn),HL also
    // covers a word that wraps, with its low byte at 0xFFFF and its high byte at 0x0000.
    const std::vector<BusCase> cases = {
        {"OUT (n),A uses n alone", {0xD3, 0xBE}, {{R, 0, 0xD3}, {R, 1, 0xBE}, {BusOp::Out, 0xBE, 0x55}}},
        {"IN A,(n) uses n alone", {0xDB, 0x42}, {{R, 0, 0xDB}, {R, 1, 0x42}, {BusOp::In, 0x42, 0xFF}}},
        {"EX (SP),HL reads each byte before writing it",
         {0xE3},
         {{R, 0, 0xE3}, {R, 0x8000, 0xAA}, {W, 0x8000, 0x34}, {R, 0x8001, 0xBB}, {W, 0x8001, 0x12}}},
        {"PUSH writes high byte first", {0xC5}, {{R, 0, 0xC5}, {W, 0x7FFF, 0xBC}, {W, 0x7FFE, 0xCD}}},
        {"POP reads low byte first", {0xD1}, {{R, 0, 0xD1}, {R, 0x8000, 0xAA}, {R, 0x8001, 0xBB}}},
        {"LD (nn),HL writes L then H",
         {0x22, 0xFF, 0xFF},
         {{R, 0, 0x22}, {R, 1, 0xFF}, {R, 2, 0xFF}, {W, 0xFFFF, 0x34}, {W, 0x0000, 0x12}}},
        {"RST 38h pushes the return address", {0xFF}, {{R, 0, 0xFF}, {W, 0x7FFF, 0x00}, {W, 0x7FFE, 0x01}}},
        {"JR not taken does not read its displacement", {0x38, 0x05}, {{R, 0, 0x38}}},
        {"JP cc not taken does not read its address", {0xDA, 0x05, 0x00}, {{R, 0, 0xDA}}},
        {"CALL cc not taken does not read its address", {0xDC, 0x05, 0x00}, {{R, 0, 0xDC}}},
    };
    for (const BusCase& t : cases) {
        // SetUp runs once for the whole list, so without this reset the bytes one case writes
        // would still be there for the next.
        ResetBus();
        for (size_t i = 0; i < t.code.size(); ++i) Bus.memory[i] = t.code[i];
        // The two stack bytes differ from each other and from the register bytes set below, so a
        // swapped order or a wrong source shows up in the log.
        Load(0x8000, {0xAA, 0xBB});
        CpuState cpu = MakeCpu();
        cpu.AF = 0x5500;
        cpu.BC = 0xBCCD;
        cpu.HL = 0x1234;
        cpu.SP = 0x8000;
        std::vector<BusEvent> log = StepLogged(cpu);
        // The whole sequence has to match, so one extra read fails the case. That is how the
        // untaken jumps prove that they leave their operands alone.
        EXPECT_EQ(log, t.expected) << t.name << ": " << Describe(log);
    }
}

TEST_F(UnprefixedBus, ExchangeWithStackLoadsTheOldStackWord)
{
    CpuState cpu = MakeCpu();
    Load(0x0000, {0xE3});
    Load(0x8000, {0xAA, 0xBB});
    cpu.SP = 0x8000;
    cpu.HL = 0x1234;
    EXPECT_EQ(Step(cpu), 19);
    // The log test doesn't look at HL, so the loaded value is checked here: 0xAA from the lower
    // address goes to L and 0xBB to H.
    EXPECT_EQ(cpu.HL, 0xBBAA);
}

TEST_F(UnprefixedBus, AddressesWrapAtSixteenBits)
{
    CpuState cpu = MakeCpu();
    Load(0xFFFF, {0x3E});  // LD A,n with its operand at 0x0000
    Load(0x0000, {0x77});
    // The opcode is fetched from the last address, PC wraps to 0 for the operand and ends at 1.
    cpu.PC = 0xFFFF;
    Step(cpu);
    EXPECT_EQ(cpu.AF >> 8, 0x77);
    EXPECT_EQ(cpu.PC, 0x0001);
}

// Every unprefixed opcode costs its table entry, plus the taken extra for the conditional ones
// and nothing else: run each with all flags clear and all set, one condition holds in one run.
TEST_F(UnprefixedBus, EachOpcodeCostsItsTableEntry)
{
    auto extraWhenTaken = [](int op) {
        if (op == 0x10 || op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38) return 5;  // DJNZ, JR cc
        // The mask 0xC7 drops bits 3 to 5, which hold the condition: 0xDC, CALL C, becomes 0xC4.
        // The unconditional CALL 0xCD gives 0xC5 and RET 0xC9 gives 0xC1, so neither matches.
        if ((op & 0xC7) == 0xC4) return 7;                                                 // CALL cc
        if ((op & 0xC7) == 0xC0) return 6;                                                 // RET cc
        return 0;
    };
    for (int op = 0; op < 256; ++op) {
        // Four of these are prefixes, whose cost depends on the byte that follows; 0x76 is HALT.
        if (op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD || op == 0x76) continue;
        int costs[2];
        for (int run = 0; run < 2; ++run) {
            ResetBus();
            Bus.memory[0x0100] = static_cast<uint8_t>(op);
            CpuState cpu = MakeCpu();
            cpu.PC = 0x0100;
            cpu.SP = 0x8000;
            // Each condition tests one flag for set or for clear, so it holds in exactly one of
            // the two runs. JR NZ is taken in the first and JR Z in the second.
            cpu.AF = run ? 0x00FF : 0x0000;
            // DJNZ ignores the flags and takes its outcome from B: 1 drops to 0 and falls through,
            // 2 drops to 1 and jumps.
            cpu.BC = run ? 0x0200 : 0x0100;  // DJNZ taken only in the second run
            costs[run] = Step(cpu);
        }
        int extra = extraWhenTaken(op);
        int base = CycleTable[op];
        // Minimum and maximum are compared because the run that takes the branch depends on the
        // condition. For an unconditional opcode the extra is 0, so both runs must cost exactly
        // the table entry.
        EXPECT_EQ(std::min(costs[0], costs[1]), base) << std::hex << "opcode " << op;
        EXPECT_EQ(std::max(costs[0], costs[1]), base + extra) << std::hex << "opcode " << op;
    }
}

TEST(FlagTables, SignZeroAndParity)
{
    EXPECT_EQ(FlagsSZ[0x00], 0x40);
    EXPECT_EQ(FlagsSZ[0x7F], 0x00);
    EXPECT_EQ(FlagsSZ[0x80], 0x80);
    EXPECT_EQ(FlagsSZP[0x00], 0x44);
    EXPECT_EQ(FlagsSZP[0x01], 0x00);
    // 0x03 has two bits set, so its parity is even and P/V is set; 0x01 has one and leaves it
    // clear.
    EXPECT_EQ(FlagsSZP[0x03], 0x04);
    EXPECT_EQ(FlagsSZP[0xFF], 0x84);
    for (int v = 0; v < 256; ++v) {
        // FlagsSZ may hold nothing but S and Z. Bits 5 and 3 in particular must not be copied from
        // the value.
        EXPECT_EQ(FlagsSZ[v] & (Flag5 | Flag3 | FlagH | FlagN | FlagC | FlagPV), 0) << v;
    }
}

}  // namespace
