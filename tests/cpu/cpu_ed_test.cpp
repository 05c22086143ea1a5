// ED instructions: 16-bit arithmetic, NEG, I and R, interrupt returns, I/O through C, and block
// instructions that yield at the end of the budget and resume.
#include <gtest/gtest.h>

#include "test_bus.h"

namespace {

class EdInstructions : public ::testing::Test {
protected:
    void SetUp() override { ResetBus(); }
};

// Each case is one instruction at address 0; AF holds A in its high byte and F in its low byte,
// before and after.
struct ArithmeticCase {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t af, de, hl;
    uint16_t wantAF, wantHL;
    int cycles;
};

// The wanted F spells out each flag. 0x7FFF + 0 + carry is 0x8000, so F is 0x94: S, H and P/V. NEG
// of 1 gives 0xFF with F 0x93: S, H, N and C, while bits 5 and 3 stay clear although the result
// has them set.
TEST_F(EdInstructions, ArithmeticFlagsAndCycles)
{
    const std::vector<ArithmeticCase> cases = {
        {"ADC HL,DE into the sign", {0xED, 0x5A}, 0x0001, 0x0000, 0x7FFF, 0x0094, 0x8000, 15},
        {"ADC HL,DE carry out", {0xED, 0x5A}, 0x0000, 0x0001, 0xFFFF, 0x0051, 0x0000, 15},
        {"SBC HL,HL without carry", {0xED, 0x62}, 0x0000, 0, 0x1234, 0x0042, 0x0000, 15},
        {"SBC HL,HL with carry", {0xED, 0x62}, 0x0001, 0, 0x1234, 0x0093, 0xFFFF, 15},
        {"SBC HL,DE overflow", {0xED, 0x52}, 0x0000, 0x0001, 0x8000, 0x0016, 0x7FFF, 15},
        {"NEG of 1", {0xED, 0x44}, 0x0100, 0, 0, 0xFF93, 0, 8},
        {"NEG of 0x80", {0xED, 0x44}, 0x8000, 0, 0, 0x8087, 0, 8},
        {"NEG of 0", {0xED, 0x44}, 0x0000, 0, 0, 0x0042, 0, 8},
        {"NEG of 0x10 has no half borrow", {0xED, 0x44}, 0x1000, 0, 0, 0xF083, 0, 8},
        {"RLD", {0xED, 0x6F, 0x34}, 0x1201, 0, 0x0002, 0x1301, 0x0002, 18},
        {"RRD", {0xED, 0x67, 0x34}, 0x1200, 0, 0x0002, 0x1404, 0x0002, 18},
    };
    for (const ArithmeticCase& t : cases) {
        ResetBus();
        // The third byte of RLD and RRD is data: HL is 2 and points at it, and PC must stop at 2,
        // in front of it. RLD turns A 0x12 and memory 0x34 into A 0x13, whose three set bits leave
        // P/V clear.
        for (size_t i = 0; i < t.code.size(); ++i) Bus.memory[i] = t.code[i];
        CpuState cpu = MakeCpu();
        cpu.AF = t.af;
        cpu.DE = t.de;
        cpu.HL = t.hl;
        EXPECT_EQ(Step(cpu), t.cycles) << t.name;
        EXPECT_EQ(cpu.AF, t.wantAF) << t.name << std::hex << ": F " << (cpu.AF & 0xFF);
        EXPECT_EQ(cpu.HL, t.wantHL) << t.name;
        EXPECT_EQ(cpu.PC, 2) << t.name;
    }
}

// The two rotations undo each other, so the pair ends with the A and the memory it started from.
TEST_F(EdInstructions, RotateDigitsWriteMemory)
{
    Load(0x0000, {0xED, 0x6F, 0xED, 0x67});
    Load(0x4000, {0x34});
    CpuState cpu = MakeCpu();
    cpu.AF = 0x1200;
    cpu.HL = 0x4000;
    Step(cpu);  // RLD: memory 0x34 -> 0x42, A 0x13
    EXPECT_EQ(Bus.memory[0x4000], 0x42);
    EXPECT_EQ(cpu.AF >> 8, 0x13);
    Step(cpu);  // RRD: memory 0x42 -> 0x34, A 0x12
    EXPECT_EQ(Bus.memory[0x4000], 0x34);
    EXPECT_EQ(cpu.AF >> 8, 0x12);
}

TEST_F(EdInstructions, LoadAIShowsIff1)
{
    Load(0x0000, {0xED, 0x57});
    CpuState cpu = MakeCpu();
    cpu.AF = 0xFF01;
    cpu.I = 0x00;
    cpu.IntFlags = Iff1;
    EXPECT_EQ(Step(cpu), 9);
    EXPECT_EQ(cpu.AF, 0x0045);
    cpu.PC = 0;
    cpu.IntFlags = Iff2;  // Iff2 alone does not show
    cpu.I = 0x80;
    Step(cpu);
    EXPECT_EQ(cpu.AF, 0x8081);
}

// R counts opcode fetches in its low 7 bits: one per unprefixed instruction, two per prefixed one
// (DD CB d op too: its displacement and operation are not opcode fetches), two per round of a block
// repeat; LD A,R reads it after its own two; bit 7 stays as LD R,A wrote it.
struct RefreshCase {
    const char* name;
    std::vector<uint8_t> code;  // ends in HALT, which counts one
    uint8_t before;
    uint8_t wantA;  // A after the code's last LD A,R
};

class RefreshRegister : public EdInstructions, public ::testing::WithParamInterface<RefreshCase> {};

TEST_P(RefreshRegister, CountsOpcodeFetches)
{
    const RefreshCase& t = GetParam();
    for (size_t i = 0; i < t.code.size(); ++i) Bus.memory[i] = t.code[i];
    CpuState cpu = MakeCpu();
    cpu.R = t.before;
    cpu.BC = 3;
    cpu.HL = 0x4000;
    cpu.DE = 0x5000;
    cpu.IX = 0x4000;
    cpu.CycleCount = 1000;
    Bus.lineTick = [](CpuState&) { return IntQuit; };
    CpuRun(cpu, Bus);
    EXPECT_EQ(cpu.AF >> 8, t.wantA);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshRegister,
    ::testing::Values(RefreshCase{"LoadAROnItsOwn", {0xED, 0x5F, 0x76}, 0x10, 0x12},
                      RefreshCase{"PlainInstructions", {0x00, 0x00, 0x00, 0xED, 0x5F, 0x76}, 0x10, 0x15},
                      RefreshCase{"IndexPrefix", {0xDD, 0x21, 0x00, 0x40, 0xED, 0x5F, 0x76}, 0x10, 0x14},
                      RefreshCase{"VoidPrefix", {0xDD, 0x00, 0xED, 0x5F, 0x76}, 0x10, 0x14},
                      RefreshCase{"IndexedBitOperation", {0xDD, 0xCB, 0x01, 0xC6, 0xED, 0x5F, 0x76}, 0x10, 0x14},
                      RefreshCase{"BitOperation", {0xCB, 0x00, 0xED, 0x5F, 0x76}, 0x10, 0x14},
                      RefreshCase{"BlockRepeatTwoARound", {0xED, 0xB0, 0xED, 0x5F, 0x76}, 0x10, 0x18},
                      RefreshCase{"WrapsWithinSevenBits", {0x00, 0x00, 0xED, 0x5F, 0x76}, 0x7E, 0x02},
                      RefreshCase{"BitSevenAsWritten", {0x3E, 0x80, 0xED, 0x4F, 0x00, 0xED, 0x5F, 0x76}, 0x10, 0x83},
                      RefreshCase{
                          "BitSevenKeptThroughTheWrap", {0x3E, 0xFF, 0xED, 0x4F, 0xED, 0x5F, 0x76}, 0x10, 0x81}),
    [](const ::testing::TestParamInfo<RefreshCase>& param) { return std::string(param.param.name); });

TEST_F(EdInstructions, InterruptReturns)
{
    struct Case {
        const char* name;
        uint8_t op;
        uint8_t flagsBefore, flagsAfter;
    };
    // RETN is tried with Iff2 set and with Iff2 clear, as the copy must work both ways. RETI
    // starts with Iff2 alone, because a copy would then show up as Iff1.
    for (const Case& t :
         {Case{"RETN copies Iff2 into Iff1", 0x45, Iff2 | Im1, Iff1 | Iff2 | Im1},
          Case{"RETN clears Iff1 from Iff2", 0x45, Iff1, 0}, Case{"RETI leaves both", 0x4D, Iff2, Iff2}}) {
        ResetBus();
        Load(0x0000, {0xED, t.op});
        Load(0x8000, {0x34, 0x12});
        CpuState cpu = MakeCpu();
        cpu.SP = 0x8000;
        cpu.IntFlags = t.flagsBefore;
        EXPECT_EQ(Step(cpu), 14) << t.name;
        EXPECT_EQ(cpu.PC, 0x1234) << t.name;
        EXPECT_EQ(cpu.SP, 0x8002) << t.name;
        EXPECT_EQ(cpu.IntFlags, t.flagsAfter) << t.name;
    }
}

// Each IM replaces the mode set by the one before and leaves Iff1 alone. Mode 0 is the absence of
// both mode bits, so the last step leaves just Iff1.
TEST_F(EdInstructions, InterruptModes)
{
    Load(0x0000, {0xED, 0x5E, 0xED, 0x56, 0xED, 0x46});
    CpuState cpu = MakeCpu();
    cpu.IntFlags = Iff1;
    EXPECT_EQ(Step(cpu), 8);
    EXPECT_EQ(cpu.IntFlags, Iff1 | Im2);
    Step(cpu);
    EXPECT_EQ(cpu.IntFlags, Iff1 | Im1);
    Step(cpu);
    EXPECT_EQ(cpu.IntFlags, Iff1);
}

// B holds 0x12 and must not reach the port address: the log has to show 0x34, the value of C, for
// input and output alike.
TEST_F(EdInstructions, PortsAreRegisterCAlone)
{
    Load(0x0000, {0xED, 0x78, 0xED, 0x70, 0xED, 0x41});  // IN A,(C); IN (C); OUT (C),B
    Bus.portValue[0x34] = 0x00;
    CpuState cpu = MakeCpu();
    cpu.AF = 0x55FF;
    cpu.BC = 0x1234;
    std::vector<BusEvent> log = StepLogged(cpu);
    EXPECT_EQ(log.back(), (BusEvent{BusOp::In, 0x34, 0x00}));
    EXPECT_EQ(cpu.AF, 0x0045);  // keep C; Z and parity of 0
    Bus.portValue[0x34] = 0x80;
    Step(cpu);
    // 0x80 has a single set bit, so S is set and P/V is clear; the carry is still kept.
    EXPECT_EQ(cpu.AF, 0x0081);  // IN (C): flags only, A unchanged
    log = StepLogged(cpu);
    EXPECT_EQ(log.back(), (BusEvent{BusOp::Out, 0x34, 0x12}));
}

// The word straddles the top of memory: its low byte goes to 0xFFFF and its high byte wraps to
// 0x0000, over an opcode byte that has already run. The load must wrap in the same way to get
// 0xA1B2 back.
TEST_F(EdInstructions, SixteenBitLoadsLowByteFirst)
{
    Load(0x0000, {0xED, 0x43, 0xFF, 0xFF, 0xED, 0x7B, 0xFF, 0xFF});  // LD (FFFF),BC; LD SP,(FFFF)
    CpuState cpu = MakeCpu();
    cpu.BC = 0xA1B2;
    std::vector<BusEvent> log = StepLogged(cpu);
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4], (BusEvent{BusOp::Write, 0xFFFF, 0xB2}));
    EXPECT_EQ(log[5], (BusEvent{BusOp::Write, 0x0000, 0xA1}));
    cpu.PC = 4;
    EXPECT_EQ(Step(cpu), 20);
    EXPECT_EQ(cpu.SP, 0xA1B2);
}

// Block copy and compare.
TEST_F(EdInstructions, LdirRunsToTheEndWithAmpleBudget)
{
    Load(0x0000, {0xED, 0xB0});
    Load(0x4000, {1, 2, 3});
    CpuState cpu = MakeCpu();
    cpu.AF = 0x00C5;  // S, Z, P/V, C set before
    cpu.HL = 0x4000;
    cpu.DE = 0x5000;
    cpu.BC = 3;
    // The budget has to last until the final round, or the copy would stop early: 58 falls to 37,
    // then 16, and the last round costs 16 and leaves 0.
    EXPECT_EQ(Step(cpu, 58), 58);  // 21 x 3 - 5
    EXPECT_EQ(Bus.memory[0x5000], 1);
    EXPECT_EQ(Bus.memory[0x5002], 3);
    EXPECT_EQ(cpu.BC, 0);
    EXPECT_EQ(cpu.HL, 0x4003);
    EXPECT_EQ(cpu.DE, 0x5003);
    EXPECT_EQ(cpu.AF, 0x00C1);  // P/V cleared, H and N clear, others kept
    EXPECT_EQ(cpu.PC, 2);
}

// When the budget is spent and BC is not yet 0, PC goes back to the ED byte, so the next budget
// simply fetches LDIR again and carries on from HL, DE and BC. The five bytes take two rounds in
// the first budget and three in the second.
TEST_F(EdInstructions, LdirYieldsAtTheBudgetEndAndResumesFree)
{
    Load(0x0000, {0xED, 0xB0});
    Load(0x4000, {1, 2, 3, 4, 5});
    CpuState cpu = MakeCpu();
    cpu.AF = 0x0012;  // H and N set before
    cpu.HL = 0x4000;
    cpu.DE = 0x5000;
    cpu.BC = 5;
    cpu.CycleCount = 30;
    cpu.CyclePeriod = 1000;
    // The values are copied inside LineTick because CpuRun goes on changing the registers until it
    // returns.
    struct Tick {
        uint16_t pc, bc;
        int32_t count;
        uint8_t f;
    };
    std::vector<Tick> ticks;
    Bus.lineTick = [&ticks](CpuState& c) {
        ticks.push_back({c.PC, c.BC, c.CycleCount, static_cast<uint8_t>(c.AF)});
        return ticks.size() < 2 ? IntNone : IntQuit;
    };
    Bus.logging = true;
    CpuRun(cpu, Bus);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].pc, 0);  // back on the ED byte
    EXPECT_EQ(ticks[0].bc, 3);
    EXPECT_EQ(ticks[0].count, -12);  // 30 -> 9 -> -12
    EXPECT_EQ(ticks[0].f, FlagPV);   // P/V set, H and N cleared
    EXPECT_EQ(Bus.memory[0x5004], 5);
    // Resumed: 3 more steps for 21 x 3 - 5 = 58, then NOPs: (1000 - 58) / 4 rounded up.
    EXPECT_EQ(ticks[1].bc, 0);
    // The 942 cycles left take 236 NOPs, so PC is 238. The overshoot of 12 is not charged to the
    // second budget; carrying it over would leave three NOPs fewer.
    EXPECT_EQ(ticks[1].pc, 2 + (1000 - 58 + 3) / 4);
}

// The match comes in the second round, for 21 + 16 = 37 cycles. BC is still 8 then, which is why
// P/V is set beside Z.
TEST_F(EdInstructions, CpirStopsOnAMatch)
{
    struct Case {
        const char* name;
        uint8_t op;
        uint16_t hl;
        uint16_t wantHL;
    };
    for (const Case& t : {Case{"CPIR", 0xB1, 0x4000, 0x4002}, Case{"CPDR", 0xB9, 0x4002, 0x4000}}) {
        ResetBus();
        Load(0x0000, {0xED, t.op});
        Load(0x4000, {0x11, 0x22, 0x33});
        // The data is mirrored so that CPDR, walking down from 0x4002, meets 0x11 and then the
        // matching 0x22, as CPIR does walking up.
        if (t.op == 0xB9) Load(0x4000, {0x33, 0x22, 0x11});
        CpuState cpu = MakeCpu();
        cpu.AF = 0x2201;
        cpu.HL = t.hl;
        cpu.BC = 10;
        EXPECT_EQ(Step(cpu, 37), 37) << t.name;
        EXPECT_EQ(cpu.HL, t.wantHL) << t.name;
        EXPECT_EQ(cpu.BC, 8) << t.name;
        EXPECT_EQ(cpu.AF, 0x2247) << t.name;  // Z, P/V, N, carry kept
        EXPECT_EQ(cpu.PC, 2) << t.name;
    }
}

TEST_F(EdInstructions, CpdrAlsoYieldsAtTheBudgetEnd)
{
    Load(0x0000, {0xED, 0xB9});
    CpuState cpu = MakeCpu();
    cpu.AF = 0x2200;  // memory is all 0: no match
    cpu.HL = 0x4000;
    cpu.BC = 100;
    cpu.CycleCount = 50;
    uint16_t pcAtTick = 0xFFFF;
    Bus.lineTick = [&pcAtTick](CpuState& c) {
        pcAtTick = c.PC;
        return IntQuit;
    };
    CpuRun(cpu, Bus);
    EXPECT_EQ(pcAtTick, 0);
    EXPECT_EQ(cpu.BC, 97);  // 50 -> 29 -> 8 -> -13
    EXPECT_EQ(cpu.HL, 0x3FFD);
}

TEST_F(EdInstructions, CompareSingleStepSetsHalfBorrow)
{
    Load(0x0000, {0xED, 0xA1});
    Load(0x4000, {0x01});
    CpuState cpu = MakeCpu();
    cpu.AF = 0x1000;
    cpu.HL = 0x4000;
    cpu.BC = 1;
    EXPECT_EQ(Step(cpu), 16);
    EXPECT_EQ(cpu.AF, 0x1012);  // 0x10 - 0x01: H, N; BC now 0 so P/V clear
}

// B is decremented before it is tested, so a start of 0 means 256 rounds, which fill 0x4000 to
// 0x40FF. F goes from 0xFF to 0x42, Z and N alone, so the carry is lost here too.
TEST_F(EdInstructions, BlockInputAndOutput)
{
    // INIR with B 0: 256 inputs; OTIR with B 2: two outputs, carry cleared.
    Load(0x0000, {0xED, 0xB2});
    Bus.portValue[0x10] = 0x5A;
    CpuState cpu = MakeCpu();
    cpu.BC = 0x0010;
    cpu.HL = 0x4000;
    cpu.AF = 0x00FF;
    EXPECT_EQ(Step(cpu, 21 * 256 - 5), 21 * 256 - 5);
    EXPECT_EQ(cpu.PC, 2);
    EXPECT_EQ(cpu.AF & 0xFF, 0x42);
    EXPECT_EQ(cpu.HL, 0x4100);
    EXPECT_EQ(Bus.memory[0x40FF], 0x5A);

    ResetBus();
    Load(0x0000, {0xED, 0xB3});
    Load(0x4000, {0xA1, 0xA2});
    cpu = MakeCpu();
    cpu.BC = 0x0220;
    cpu.HL = 0x4000;
    cpu.AF = 0x0001;
    // StepLogged runs with a budget of 1 and would stop after the first of the two rounds, so the
    // log is switched on by hand.
    Bus.logging = true;
    EXPECT_EQ(Step(cpu, 37), 37);
    std::vector<BusEvent> log = Bus.log;
    std::vector<BusEvent> outs;
    for (const BusEvent& e : log) {
        if (e.op == BusOp::Out) outs.push_back(e);
    }
    EXPECT_EQ(outs, (std::vector<BusEvent>{{BusOp::Out, 0x20, 0xA1}, {BusOp::Out, 0x20, 0xA2}}));
    EXPECT_EQ(cpu.AF & 0xFF, 0x42);

    ResetBus();
    Load(0x0000, {0xED, 0xA3});  // OUTI with B left non-zero: N only
    cpu = MakeCpu();
    cpu.BC = 0x0320;
    cpu.AF = 0x00FF;
    EXPECT_EQ(Step(cpu), 16);
    EXPECT_EQ(cpu.AF & 0xFF, 0x02);
    EXPECT_EQ(cpu.BC, 0x0220);
}

// The unknown opcode costs nothing and leaves the budget of 1 untouched, so the NOP at 0x8002 runs
// in the same step and PC ends at 0x8003. The report gives the address of the ED byte.
TEST_F(EdInstructions, UnrecognizedOpcodeIsFreeAndReported)
{
    Load(0x8000, {0xED, 0x4C, 0x00});
    CpuState cpu = MakeCpu();
    cpu.PC = 0x8000;
    cpu.AF = 0x1234;
    cpu.ReportIllegal = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Step(cpu), 4);  // only the NOP after it
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Z80 0] Unrecognized instruction: ED 4C at PC=8000\n");
    EXPECT_EQ(cpu.AF, 0x1234);
    EXPECT_EQ(cpu.PC, 0x8003);
}

// An ED after an ED starts over at no cost, so ED ED 44 takes the 8 cycles of a plain NEG. ED FE
// does nothing and, unlike ED 4C, goes unreported even with ReportIllegal set.
TEST_F(EdInstructions, RepeatedAndReservedPrefixes)
{
    Load(0x0000, {0xED, 0xED, 0x44, 0xED, 0xFE, 0x00});
    CpuState cpu = MakeCpu();
    cpu.AF = 0x0100;
    cpu.ReportIllegal = 1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Step(cpu), 8);  // ED ED 44 is NEG
    EXPECT_EQ(cpu.AF, 0xFF93);
    EXPECT_EQ(cpu.PC, 3);
    EXPECT_EQ(Step(cpu), 4);  // ED FE: nothing, then the NOP
    EXPECT_EQ(cpu.PC, 6);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
