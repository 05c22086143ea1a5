// DD and FD: the index register in place of HL, its halves, (XY+d), and what a prefix does to the
// opcodes that do not use HL.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "test_bus.h"

namespace {

// One table row: the code is placed at address 0 with A, F, HL and IX set, and the want fields
// give the registers afterwards. The cycles field serves as both the budget and the expected cost,
// and pc is the address after the last byte used.
struct IndexCase {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t af, hl, ix;  // before (IY = IX)
    uint16_t wantAF, wantHL, wantIX, wantDE;
    uint16_t pc;
    int cycles;
};

class IndexInstructions : public ::testing::TestWithParam<IndexCase> {
protected:
    void SetUp() override { ResetBus(); }
};

TEST_P(IndexInstructions, ResultFlagsAndCycles)
{
    const IndexCase& t = GetParam();
    for (size_t i = 0; i < t.code.size(); ++i) Bus.memory[i] = t.code[i];
    // Operand for the cases that reach 0x7005, either as IX 0x7000 plus displacement 5 or as the
    // direct address in LD A,(7005).
    Bus.memory[0x7005] = 0xAB;
    CpuState cpu = MakeCpu();
    cpu.AF = t.af;
    // BC feeds ADD IX,BC: 0x8000 + 0x8000 wraps to 0 and sets carry, so F goes from 0x28 to 0x29
    // with bits 5 and 3 kept.
    cpu.BC = 0x8000;
    cpu.DE = 0x1111;
    cpu.HL = t.hl;
    cpu.IX = t.ix;
    // Matches no IX value in the table, so a DD instruction that touched the wrong index register
    // would show in the check on IY below.
    cpu.IY = 0x9999;
    // The cycle total alone can miss a wrong cost. If LD H,(IX+5) were charged 15 instead of 19, a
    // following 4-cycle NOP would fill the budget to 19, and just the PC check would fail, with 4
    // instead of 3.
    EXPECT_EQ(Step(cpu, t.cycles), t.cycles);
    EXPECT_EQ(cpu.AF, t.wantAF) << std::hex << "F " << (cpu.AF & 0xFF);
    EXPECT_EQ(cpu.HL, t.wantHL);
    EXPECT_EQ(cpu.IX, t.wantIX);
    EXPECT_EQ(cpu.DE, t.wantDE);
    EXPECT_EQ(cpu.PC, t.pc);
    if (t.code[0] == 0xDD) {
        EXPECT_EQ(cpu.IY, 0x9999);
    }
}

// Examples of the expected flags: adding the high half gives 0x01 + 0x7F = 0x80 with S, H and P/V,
// so F is 0x94. INC on the low half turns 0x12FF into 0x1200 with no carry into the high half, and
// F is 0x51: Z, H and the old carry. A repeated prefix adds 4 cycles, 14 + 4 = 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexInstructions,
    ::testing::Values(
        IndexCase{"LoadIndex", {0xDD, 0x21, 0x34, 0x12}, 0, 0x2222, 0, 0, 0x2222, 0x1234, 0x1111, 4, 14},
        IndexCase{
            "AddIndexKeepsBits5And3", {0xDD, 0x09}, 0x0028, 0x2222, 0x8000, 0x0029, 0x2222, 0x0000, 0x1111, 2, 15},
        IndexCase{"LoadHFromIndexedMemory", {0xDD, 0x66, 0x05}, 0, 0x2222, 0x7000, 0, 0xAB22, 0x7000, 0x1111, 3, 19},
        IndexCase{"LoadHighHalf", {0xDD, 0x26, 0x12}, 0, 0x2222, 0x7000, 0, 0x2222, 0x1200, 0x1111, 3, 11},
        IndexCase{"AddHighHalf", {0xDD, 0x84}, 0x0100, 0x2222, 0x7F00, 0x8094, 0x2222, 0x7F00, 0x1111, 2, 8},
        IndexCase{"CopyLowHalfToHigh", {0xDD, 0x65}, 0, 0x2222, 0x1234, 0, 0x2222, 0x3434, 0x1111, 2, 8},
        IndexCase{"CopyHighHalfToLow", {0xDD, 0x6C}, 0, 0x2222, 0x1234, 0, 0x2222, 0x1212, 0x1111, 2, 8},
        IndexCase{"IncLowHalf", {0xDD, 0x2C}, 0x0001, 0x2222, 0x12FF, 0x0051, 0x2222, 0x1200, 0x1111, 2, 8},
        IndexCase{"CompareIndexedMemory", {0xDD, 0xBE, 0x05}, 0xAB00, 0, 0x7000, 0xAB42, 0, 0x7000, 0x1111, 3, 19},
        IndexCase{"ExchangeIgnoresPrefix", {0xDD, 0xEB}, 0, 0x2222, 0x7000, 0, 0x1111, 0x7000, 0x2222, 2, 8},
        IndexCase{"RepeatedPrefixLastDecides",
                  {0xDD, 0xDD, 0x21, 0x34, 0x12},
                  0,
                  0x2222,
                  0,
                  0,
                  0x2222,
                  0x1234,
                  0x1111,
                  5,
                  18},
        IndexCase{"FdThenDdLoadsIx", {0xFD, 0xDD, 0x21, 0x34, 0x12}, 0, 0x2222, 0, 0, 0x2222, 0x1234, 0x1111, 5, 18},
        IndexCase{"PrefixOnNopCostsFour", {0xDD, 0x00}, 0, 0x2222, 0, 0, 0x2222, 0, 0x1111, 2, 8},
        IndexCase{"PrefixOnLoadAFromNn", {0xDD, 0x3A, 0x05, 0x70}, 0, 0x2222, 0, 0xAB00, 0x2222, 0, 0x1111, 4, 17}),
    [](const ::testing::TestParamInfo<IndexCase>& param) { return std::string(param.param.name); });

class IndexBus : public ::testing::Test {
protected:
    void SetUp() override { ResetBus(); }
};

// With the two operand bytes swapped, 0x05 would be written to 0x7077 instead of 0x77 to 0x7005.
// Comparing the whole log also rules out extra bus accesses.
TEST_F(IndexBus, StoreImmediateReadsDisplacementBeforeTheValue)
{
    Load(0x0000, {0xDD, 0x36, 0x05, 0x77});
    CpuState cpu = MakeCpu();
    cpu.IX = 0x7000;
    Bus.logging = true;
    EXPECT_EQ(Step(cpu, 19), 19);
    std::vector<BusEvent> want = {{BusOp::Read, 0, 0xDD},
                                  {BusOp::Read, 1, 0x36},
                                  {BusOp::Read, 2, 0x05},
                                  {BusOp::Read, 3, 0x77},
                                  {BusOp::Write, 0x7005, 0x77}};
    EXPECT_EQ(Bus.log, want) << Describe(Bus.log);
    EXPECT_EQ(cpu.PC, 4);
}

// Displacements are signed, so 0xFF addresses 0x6FFF. If the prefix also replaced the source
// register, the halves of IY, 0x70 and 0x00, would be stored instead of 0xA1 and 0xB2.
TEST_F(IndexBus, StoreHAndLUseTheRealRegisters)
{
    Load(0x0000, {0xFD, 0x74, 0xFF, 0xFD, 0x75, 0x00});  // LD (IY-1),H; LD (IY+0),L
    CpuState cpu = MakeCpu();
    cpu.IY = 0x7000;
    cpu.HL = 0xA1B2;
    Step(cpu);
    Step(cpu);
    EXPECT_EQ(Bus.memory[0x6FFF], 0xA1);
    EXPECT_EQ(Bus.memory[0x7000], 0xB2);
}

TEST_F(IndexBus, IndexedHaltStaysOnTheHaltByte)
{
    Load(0x0000, {0xDD, 0x76});
    CpuState cpu = MakeCpu();
    uint8_t flags = 0;
    Bus.lineTick = [&flags](CpuState& c) {
        flags = c.IntFlags;
        return IntQuit;
    };
    cpu.CycleCount = 100;
    // The PC rests on the 76 at address 1, not on the prefix at 0.
    EXPECT_EQ(CpuRun(cpu, Bus), 0x0001);
    EXPECT_TRUE(flags & Halted);
}

TEST_F(IndexBus, EdAfterPrefixIsSkippedAndTheNextByteRunsAlone)
{
    struct Case {
        uint8_t prefix;
        uint8_t reportIllegal;
        const char* message;
    };
    // DD ED is printed only with ReportIllegal set and carries the instance tag, while FD ED is
    // printed without it and has no tag.
    for (const Case& t : {Case{0xDD, 0, ""}, Case{0xDD, 1, "[Z80 7] Unrecognized instruction: DD ED at PC=8000\n"},
                          Case{0xFD, 0, "Unrecognized instruction: FD ED at PC=8000\n"}}) {
        ResetBus();
        Load(0x8000, {t.prefix, 0xED, 0x44});  // the 44 runs as LD B,H, not as NEG
        CpuState cpu = MakeCpu();
        cpu.PC = 0x8000;
        cpu.HL = 0x5500;
        cpu.AF = 0x0100;
        cpu.ReportIllegal = t.reportIllegal;
        cpu.InstanceTag = 7;
        testing::internal::CaptureStdout();
        // The skipped pair costs 4 cycles, which uses up this budget and leaves the 44 for the
        // next Step.
        EXPECT_EQ(Step(cpu, 4), 4);
        EXPECT_EQ(cpu.PC, 0x8002);
        Step(cpu);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), t.message);
        EXPECT_EQ(cpu.BC >> 8, 0x55);
        // NEG would have turned A from 0x01 into 0xFF and set flags.
        EXPECT_EQ(cpu.AF, 0x0100);
    }
}

// A run of prefixes costs only what the prefixes cost: with memory full of them the processor
// never leaves ExecDD/ExecFD, and only that cost ends the budget so that LineTick runs again. A
// processor that never gets there is stopped by the alarm, which fails the test.
TEST(PrefixRun, EndlessPrefixesStillEndBudgets)
{
    for (uint8_t prefix : {uint8_t{0xDD}, uint8_t{0xFD}}) {
        // The block runs in a child process, so the alarm kills only that child, and the exit code
        // carries the tick count's verdict back.
        EXPECT_EXIT(
            {
                alarm(20);
                ResetBus();
                std::memset(Bus.memory, prefix, sizeof Bus.memory);
                CpuState cpu = MakeCpu();
                cpu.CycleCount = 1000;
                int ticks = 0;
                Bus.lineTick = [&ticks](CpuState&) { return ++ticks < 3 ? IntNone : IntQuit; };
                CpuRun(cpu, Bus);
                std::exit(ticks == 3 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << std::hex << int{prefix};
    }
}

// FD ED is reported at every verbosity, so a cartridge looping over one must not flood the
// terminal: one line per address until the bus's owner forgets them (the console, at its reset).
TEST_F(IndexBus, FdEdIsReportedOncePerAddressUntilForgotten)
{
    ResetBus();
    // The JR at 0x8006 ends at 0x8008, and its offset 0xF8 is -8, which leads back to 0x8000.
    Load(0x8000, {0xFD, 0xED, 0x00, 0xFD, 0xED, 0x00, 0x18, 0xF8});  // twice, then JR back to the first
    CpuState cpu = MakeCpu();
    cpu.PC = 0x8000;
    testing::internal::CaptureStdout();
    for (int pass = 0; pass < 50; ++pass) {
        // Five steps make one lap: FD ED, NOP, FD ED, NOP, JR. Fifty laps meet the pair 100 times
        // but print two lines.
        for (int step = 0; step < 5; ++step) Step(cpu);
    }
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unrecognized instruction: FD ED at PC=8000\n"
              "Unrecognized instruction: FD ED at PC=8003\n");
    Bus.ForgetReports();
    cpu.PC = 0x8000;
    testing::internal::CaptureStdout();
    Step(cpu);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unrecognized instruction: FD ED at PC=8000\n");
}

}  // namespace
