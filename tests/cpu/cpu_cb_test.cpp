// Rotate, shift and bit instructions, plain and indexed, with the unrecognized indexed forms.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace {

// Executes one CB-prefixed instruction per case and compares flags, the operand and cycles with
// literal values. The operand may be a register, the byte at HL, or a byte at IX or IY plus a
// displacement; the fixture's test points these at two preloaded memory bytes. The second fixture
// covers the indexed encodings that the core doesn't carry out, checking both the message printed
// and that the step goes on to the next instruction. Both fixtures start from a reset Bus.
struct BitCase {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t af, bc, hl;   // before
    uint8_t memoryBefore;  // at 0x7005 (HL and IX+5 point there) and 0x6FFF (IY-1)
    uint16_t wantAF, wantBC;
    uint8_t wantMemory;
    int cycles;
};

class BitInstructions : public ::testing::TestWithParam<BitCase> {
protected:
    void SetUp() override { ResetBus(); }
};

TEST_P(BitInstructions, ResultFlagsAndCycles)
{
    const BitCase& t = GetParam();
    for (size_t i = 0; i < t.code.size(); ++i) Bus.memory[i] = t.code[i];
    // Both addresses get the value, so a case can use (HL), IX+5 or IY-1 without saying which.
    Bus.memory[0x7005] = t.memoryBefore;
    Bus.memory[0x6FFF] = t.memoryBefore;
    CpuState cpu = MakeCpu();
    cpu.AF = t.af;
    cpu.BC = t.bc;
    cpu.HL = t.hl;
    cpu.IX = 0x7000;
    cpu.IY = 0x7000;
    // A register form costs 8 cycles, (HL) 15 and an indexed form 23. BIT on memory is three
    // cheaper, 12 and 20, as it writes nothing back.
    EXPECT_EQ(Step(cpu), t.cycles);
    // SllShiftsInAOne turns 0x81 into 0x03 and moves bit 7 to carry; two set bits are even parity,
    // so F is 0x04 + 0x01 = 0x05. Bit0KeepsSPvAndCarry starts from F = 0xFF and tests a clear bit:
    // only N is cleared, leaving 0xFD.
    EXPECT_EQ(cpu.AF, t.wantAF) << std::hex << "F " << (cpu.AF & 0xFF);
    EXPECT_EQ(cpu.BC, t.wantBC);
    EXPECT_EQ(cpu.PC, t.code.size());
    // In the four-byte indexed form the third byte is the signed displacement. 0xFF is -1, so that
    // case works on 0x7000 - 1 = 0x6FFF.
    uint8_t memory = t.code.size() == 4 && t.code[2] == 0xFF ? Bus.memory[0x6FFF] : Bus.memory[0x7005];
    EXPECT_EQ(memory, t.wantMemory);
    EXPECT_EQ(cpu.HL, t.hl);
    EXPECT_EQ(cpu.IX, 0x7000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BitInstructions,
    ::testing::Values(
        BitCase{"SllShiftsInAOne", {0xCB, 0x30}, 0x0000, 0x8100, 0x7005, 0, 0x0005, 0x0300, 0, 8},
        BitCase{"SraKeepsTheSign", {0xCB, 0x2F}, 0x8100, 0, 0x7005, 0, 0xC085, 0, 0, 8},
        BitCase{"RlThroughCarry", {0xCB, 0x11}, 0x0001, 0x0080, 0x7005, 0, 0x0001, 0x0001, 0, 8},
        BitCase{"RrcOfZero", {0xCB, 0x0F}, 0x00FF, 0, 0x7005, 0, 0x0044, 0, 0, 8},
        BitCase{"SrlToZero", {0xCB, 0x3F}, 0x0100, 0, 0x7005, 0, 0x0045, 0, 0, 8},
        BitCase{"Bit7OfHLeavesSClear", {0xCB, 0x7C}, 0x0000, 0, 0x8000, 0, 0x0010, 0, 0, 8},
        BitCase{"Bit0KeepsSPvAndCarry", {0xCB, 0x40}, 0x00FF, 0xFE00, 0x7005, 0, 0x00FD, 0xFE00, 0, 8},
        BitCase{"RlcMemoryWritesBack", {0xCB, 0x06}, 0x0000, 0, 0x7005, 0x81, 0x0005, 0, 0x03, 15},
        BitCase{"BitMemoryWritesNothing", {0xCB, 0x5E}, 0x0000, 0, 0x7005, 0x08, 0x0010, 0, 0x08, 12},
        BitCase{"ResMemoryLeavesFlags", {0xCB, 0x86}, 0x00FF, 0, 0x7005, 0xFF, 0x00FF, 0, 0xFE, 15},
        BitCase{"SetRegister", {0xCB, 0xFF}, 0x0000, 0, 0x7005, 0, 0x8000, 0, 0, 8},
        BitCase{"IndexedRotate", {0xDD, 0xCB, 0x05, 0x06}, 0x0000, 0, 0x7005, 0x80, 0x0001, 0, 0x01, 23},
        BitCase{"IndexedNegativeDisplacement", {0xFD, 0xCB, 0xFF, 0x46}, 0x0000, 0, 0x7005, 0x00, 0x0050, 0, 0x00, 20},
        BitCase{"IndexedBitIgnoresLowBits", {0xDD, 0xCB, 0x05, 0x47}, 0x0000, 0, 0x7005, 0x01, 0x0010, 0, 0x01, 20},
        BitCase{
            "IndexedSetCopiesToNoRegister", {0xDD, 0xCB, 0x05, 0xC6}, 0x0000, 0, 0x7005, 0x00, 0x0000, 0, 0x01, 23}),
    [](const ::testing::TestParamInfo<BitCase>& param) { return std::string(param.param.name); });

class IndexedBitUnrecognized : public ::testing::Test {
protected:
    void SetUp() override { ResetBus(); }
};

// Low bits other than 6 outside the BIT group: four bytes consumed, nothing read at the address,
// nothing charged; the NOP after it is the only cost of the step.
TEST_F(IndexedBitUnrecognized, IsSkippedFreeAndReported)
{
    struct Case {
        uint8_t prefix;
        const char* message;
    };
    // The message names the address of the prefix byte, 0x8000, and carries InstanceTag in hex,
    // 2A.
    for (const Case& t : {Case{0xDD, "[Z80 2A] Unrecognized instruction: DD CB 02 00 at PC=8000\n"},
                          Case{0xFD, "[Z80 2A] Unrecognized instruction: FD CB 02 00 at PC=8000\n"}}) {
        ResetBus();
        // The fifth byte is the NOP that the same Step goes on to execute.
        Load(0x8000, {t.prefix, 0xCB, 0x02, 0x00, 0x00});
        CpuState cpu = MakeCpu();
        cpu.PC = 0x8000;
        // With displacement 2 the operand would be at 0x7002, the address the log must not
        // contain.
        cpu.IX = cpu.IY = 0x7000;
        cpu.AF = 0x1234;
        cpu.ReportIllegal = 1;
        cpu.InstanceTag = 0x2A;
        testing::internal::CaptureStdout();
        std::vector<BusEvent> log = StepLogged(cpu);
        // Printed text may still sit in the stdout buffer, so it is flushed before the capture is
        // read.
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), t.message);
        // Four skipped bytes and the one-byte NOP: 0x8000 + 5.
        EXPECT_EQ(cpu.PC, 0x8005);
        EXPECT_EQ(cpu.AF, 0x1234);
        for (const BusEvent& e : log) EXPECT_NE(e.address, 0x7002) << Describe(log);
        EXPECT_EQ(log.size(), 5u) << "four instruction bytes and the NOP";
    }
}

TEST_F(IndexedBitUnrecognized, IsSilentWithoutReporting)
{
    Load(0x0000, {0xDD, 0xCB, 0x02, 0x00, 0x00});
    // ReportIllegal is left as MakeCpu sets it, so this test also relies on reporting being off by
    // default.
    CpuState cpu = MakeCpu();
    testing::internal::CaptureStdout();
    // 4 cycles is the NOP alone, the same cost as if the four skipped bytes weren't there.
    EXPECT_EQ(Step(cpu), 4);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
