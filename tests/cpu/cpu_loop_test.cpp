// The execution loop: reset, budgets, LineTick, interrupt acceptance, EI delay and HALT.
#include <gtest/gtest.h>

#include <cstring>

#include "test_bus.h"

namespace {

class CpuLoop : public ::testing::Test {
protected:
    void SetUp() override { ResetBus(); }
};

TEST_F(CpuLoop, ResetGivesPowerOnStateAndKeepsTheOwnersFields)
{
    CpuState cpu;
    std::memset(&cpu, 0xA5, sizeof cpu);
    cpu.CyclePeriod = 215;
    CpuReset(cpu);
    EXPECT_EQ(cpu.PC, 0x0000);
    EXPECT_EQ(cpu.SP, 0xF000);
    EXPECT_EQ(cpu.AF | cpu.BC | cpu.DE | cpu.HL | cpu.IX | cpu.IY, 0);
    EXPECT_EQ(cpu.AltAF | cpu.AltBC | cpu.AltDE | cpu.AltHL, 0);
    EXPECT_EQ(cpu.IntFlags, 0);  // interrupts off, mode 0, not halted
    EXPECT_EQ(cpu.I, 0);
    EXPECT_EQ(cpu.CycleCount, 215);
    EXPECT_EQ(cpu.PendingVector, IntNone);
    EXPECT_EQ(cpu.R, 0) << "the refresh counter starts again";
    EXPECT_EQ(cpu.SavedCount, static_cast<int32_t>(0xA5A5A5A5));
    EXPECT_EQ(cpu.ExactTiming, 0xA5);
    EXPECT_EQ(cpu.AutoClearPending, 0xA5);
    EXPECT_EQ(cpu.ReportIllegal, 0xA5);
    EXPECT_EQ(cpu.InstanceTag, 0xA5A5A5A5u);
}

// A budget's overshoot is dropped: the next budget is the full period.
TEST_F(CpuLoop, OvershootIsDroppedAtTheEndOfABudget)
{
    CpuState cpu = MakeCpu();
    cpu.CyclePeriod = 215;
    cpu.CycleCount = 3;
    cpu.SP = 0x8000;
    Load(0x0000, {0xE3});  // EX (SP),HL, 19 cycles: 3 -> -16; then NOPs
    std::vector<std::pair<uint16_t, int32_t>> ticks;
    Bus.lineTick = [&ticks](CpuState& c) {
        ticks.push_back({c.PC, c.CycleCount});
        return ticks.size() < 2 ? IntNone : IntQuit;
    };
    CpuRun(cpu, Bus);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], std::make_pair(uint16_t{1}, int32_t{-16}));
    // 215 cycles of 4-cycle NOPs end after 54 of them (a carried overshoot would end after 50).
    EXPECT_EQ(ticks[1], std::make_pair(uint16_t{1 + 54}, int32_t{215 - 54 * 4}));
}

// With exact timing the overshoot comes off the next budget, so that lines average their period.
TEST_F(CpuLoop, OvershootIsCarriedWithExactTiming)
{
    CpuState cpu = MakeCpu();
    cpu.ExactTiming = 1;
    cpu.CyclePeriod = 215;
    cpu.CycleCount = 3;
    cpu.SP = 0x8000;
    Load(0x0000, {0xE3});  // EX (SP),HL, 19 cycles: 3 -> -16; then NOPs
    std::vector<std::pair<uint16_t, int32_t>> ticks;
    Bus.lineTick = [&ticks](CpuState& c) {
        ticks.push_back({c.PC, c.CycleCount});
        return ticks.size() < 2 ? IntNone : IntQuit;
    };
    CpuRun(cpu, Bus);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], std::make_pair(uint16_t{1}, int32_t{-16}));
    // 215 - 16 = 199 cycles: 50 NOPs, one cycle over.
    EXPECT_EQ(ticks[1], std::make_pair(uint16_t{1 + 50}, int32_t{-1}));
}

// A budget the carried cycles have used up runs no instruction before the next LineTick.
TEST_F(CpuLoop, ABudgetUsedUpByTheCarryRunsNothing)
{
    CpuState cpu = MakeCpu();
    cpu.ExactTiming = 1;
    cpu.CyclePeriod = 10;
    cpu.CycleCount = 1;
    cpu.SP = 0x8000;
    Load(0x0000, {0xE3});  // 19 cycles: 1 -> -18, then a budget of 10 - 18 = -8
    std::vector<std::pair<uint16_t, int32_t>> ticks;
    Bus.lineTick = [&ticks](CpuState& c) {
        ticks.push_back({c.PC, c.CycleCount});
        return ticks.size() < 3 ? IntNone : IntQuit;
    };
    CpuRun(cpu, Bus);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[1], std::make_pair(uint16_t{1}, int32_t{-8}));
    EXPECT_EQ(ticks[2], std::make_pair(uint16_t{2}, int32_t{-2}));  // 10 - 8 = 2: one NOP
}

// Accepting an interrupt costs its cycles with exact timing, nothing without.
struct AcceptCostCase {
    const char* name;
    uint8_t intFlags;
    uint16_t code;
    int32_t cycles;
};

class InterruptCost : public CpuLoop, public ::testing::WithParamInterface<AcceptCostCase> {};

TEST_P(InterruptCost, ChargesTheAcceptance)
{
    const AcceptCostCase& t = GetParam();
    for (uint8_t exact : {0, 1}) {
        CpuState cpu = MakeCpu();
        cpu.ExactTiming = exact;
        cpu.IntFlags = t.intFlags;
        cpu.SP = 0x9000;
        cpu.CycleCount = 100;
        CpuInterrupt(cpu, Bus, t.code);
        EXPECT_EQ(100 - cpu.CycleCount, exact ? t.cycles : 0) << "exact timing " << int{exact};
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptCost,
    ::testing::Values(AcceptCostCase{"Nmi", 0, NmiVector, 11}, AcceptCostCase{"Mode1", Iff1 | Im1, 0x00FF, 13},
                      AcceptCostCase{"Mode2", Iff1 | Im2, 0x00FF, 19}, AcceptCostCase{"Mode0Restart", Iff1, 0x0038, 13},
                      AcceptCostCase{"MaskableWhileDisabledCostsNothing", Im1, 0x0038, 0}),
    [](const ::testing::TestParamInfo<AcceptCostCase>& param) { return std::string(param.param.name); });

TEST_F(CpuLoop, QuitReturnsTheCurrentPcWithoutAcceptingAnything)
{
    CpuState cpu = MakeCpu();
    cpu.IntFlags = Iff1 | Im1;
    cpu.PendingVector = 0x0038;
    EXPECT_EQ(Step(cpu), 4);
    EXPECT_EQ(cpu.PC, 1);
    EXPECT_EQ(cpu.SP, 0xF000);
    EXPECT_EQ(cpu.IntFlags, Iff1 | Im1);
}

// Each case: flags before, the code LineTick returns once, and where the processor goes.
struct AcceptCase {
    const char* name;
    uint8_t intFlags;
    uint16_t code;
    bool taken;
    uint16_t target;
};

class InterruptAcceptance : public CpuLoop, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(InterruptAcceptance, PushesThePcAndJumps)
{
    const AcceptCase& t = GetParam();
    CpuState cpu = MakeCpu();
    cpu.CyclePeriod = 400;  // 100 NOPs after the interrupt
    cpu.IntFlags = t.intFlags;
    cpu.I = 0x12;
    cpu.PC = 0x4321;
    cpu.SP = 0x9000;
    Load(0x12FF, {0x34});
    Load(0x1300, {0x56});
    int ticks = 0;
    Bus.lineTick = [&ticks, &t](CpuState&) { return ++ticks == 1 ? t.code : IntQuit; };
    cpu.CycleCount = 1;
    Bus.logging = true;
    CpuRun(cpu, Bus);
    if (!t.taken) {
        EXPECT_EQ(cpu.PC, 0x4322 + 100);
        EXPECT_EQ(cpu.SP, 0x9000);
        EXPECT_EQ(cpu.IntFlags, t.intFlags);
        return;
    }
    EXPECT_EQ(Bus.memory[0x8FFF], 0x43);
    EXPECT_EQ(Bus.memory[0x8FFE], 0x22);
    EXPECT_EQ(cpu.SP, 0x8FFE);
    EXPECT_FALSE(cpu.IntFlags & (Iff1 | EiDelay));
    EXPECT_EQ(bool(cpu.IntFlags & Iff2), bool(t.intFlags & Iff1)) << "Iff2 keeps the old Iff1";
    EXPECT_EQ(cpu.PC, t.target + 100);
    // Push order: high byte first, to the higher address.
    std::vector<BusEvent> writes;
    for (const BusEvent& e : Bus.log) {
        if (e.op == BusOp::Write) writes.push_back(e);
    }
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0], (BusEvent{BusOp::Write, 0x8FFF, 0x43}));
    EXPECT_EQ(writes[1], (BusEvent{BusOp::Write, 0x8FFE, 0x22}));
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptAcceptance,
                         ::testing::Values(AcceptCase{"NmiWithInterruptsOff", 0, NmiVector, true, 0x0066},
                                           AcceptCase{"NmiWithInterruptsOn", Iff1 | Im1, NmiVector, true, 0x0066},
                                           AcceptCase{"MaskableWhileDisabledIsDropped", Im1, 0x0038, false, 0},
                                           AcceptCase{"Mode0JumpsToTheCode", Iff1, 0x0038, true, 0x0038},
                                           AcceptCase{"Mode1IgnoresTheCode", Iff1 | Im1, 0x1234, true, 0x0038},
                                           AcceptCase{"Mode2ReadsTheTable", Iff1 | Im2, 0x00FF, true, 0x5634}),
                         [](const ::testing::TestParamInfo<AcceptCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(CpuLoop, Mode2ReadsTheVectorLowByteFirst)
{
    CpuState cpu = MakeCpu();
    cpu.IntFlags = Iff1 | Im2;
    cpu.I = 0x12;
    Load(0x12FF, {0x34});
    Load(0x1300, {0x56});
    Bus.logging = true;
    CpuInterrupt(cpu, Bus, 0x00FF);
    ASSERT_EQ(Bus.log.size(), 4u) << Describe(Bus.log);
    EXPECT_EQ(Bus.log[2], (BusEvent{BusOp::Read, 0x12FF, 0x34}));
    EXPECT_EQ(Bus.log[3], (BusEvent{BusOp::Read, 0x1300, 0x56}));
    EXPECT_EQ(cpu.PC, 0x5634);
}

TEST_F(CpuLoop, MaskableRequestWhileDisabledIsNotTakenAfterALaterEi)
{
    CpuState cpu = MakeCpu();
    cpu.IntFlags = Im1;
    cpu.CyclePeriod = 400;
    Load(0x0000, {0x00, 0xFB});  // NOP (the request comes after it), EI, then NOPs
    int ticks = 0;
    Bus.lineTick = [&ticks](CpuState&) { return ++ticks == 1 ? uint16_t{0x0038} : IntQuit; };
    cpu.CycleCount = 1;
    CpuRun(cpu, Bus);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(cpu.SP, 0xF000);
    EXPECT_TRUE(cpu.IntFlags & Iff1);
    EXPECT_EQ(cpu.PC, 0x0002 + 99);  // EI and 99 NOPs fill the second budget
}

TEST_F(CpuLoop, HaltSpinsOneBudgetAtATimeUntilAnNmi)
{
    CpuState cpu = MakeCpu();
    cpu.CyclePeriod = 215;
    Load(0x0100, {0x76});
    cpu.PC = 0x0100;
    std::vector<uint16_t> pcs;
    Bus.lineTick = [&pcs](CpuState& c) {
        pcs.push_back(c.PC);
        if (pcs.size() == 3) return NmiVector;
        return pcs.size() < 3 ? IntNone : IntQuit;
    };
    Bus.logging = true;
    CpuRun(cpu, Bus);
    ASSERT_EQ(pcs.size(), 4u);
    EXPECT_EQ(pcs[0], 0x0100);
    EXPECT_EQ(pcs[1], 0x0100);
    EXPECT_EQ(pcs[2], 0x0100);
    EXPECT_FALSE(cpu.IntFlags & Halted);
    EXPECT_EQ(Bus.memory[0xEFFF], 0x01);  // return address: after the HALT opcode
    EXPECT_EQ(Bus.memory[0xEFFE], 0x01);
    // While halted, each budget costs exactly one fetch of the HALT opcode.
    int haltFetches = 0;
    for (const BusEvent& e : Bus.log) haltFetches += e == BusEvent{BusOp::Read, 0x0100, 0x76};
    EXPECT_EQ(haltFetches, 3);
    EXPECT_EQ(pcs[3], 0x0066 + 54);  // NOPs from the NMI handler until the next budget ends
}

TEST_F(CpuLoop, HaltedFlagIsSetAndThePcStaysOnTheHalt)
{
    CpuState cpu = MakeCpu();
    Load(0x0000, {0x76});
    uint8_t flagsSeen = 0;
    Bus.lineTick = [&flagsSeen](CpuState& c) {
        flagsSeen = c.IntFlags;
        return IntQuit;
    };
    cpu.CycleCount = 100;
    EXPECT_EQ(CpuRun(cpu, Bus), 0x0000);
    EXPECT_TRUE(flagsSeen & Halted);
}

// EI with a waiting request: one more instruction runs, then the request is offered without a
// LineTick and the budget continues where it would have been.
TEST_F(CpuLoop, EiDelayOffersThePendingVectorAfterOneInstruction)
{
    CpuState cpu = MakeCpu();
    cpu.IntFlags = Im1;
    cpu.PendingVector = 0x0038;
    cpu.AutoClearPending = 1;
    cpu.CycleCount = 1000;
    Load(0x0000, {0xFB, 0x00});  // EI; NOP
    Load(0x0038, {0x76});        // HALT in the handler ends the budget
    int32_t countAtTick = 0;
    Bus.lineTick = [&countAtTick](CpuState& c) {
        countAtTick = c.CycleCount;
        return IntQuit;
    };
    CpuRun(cpu, Bus);
    EXPECT_EQ(Bus.lineTicks, 1);  // only the HALT's budget end
    EXPECT_EQ(cpu.PC, 0x0038);
    EXPECT_EQ(Bus.memory[0xEFFE], 0x02);  // pushed: the address after the NOP
    EXPECT_EQ(cpu.PendingVector, IntNone);
    EXPECT_FALSE(cpu.IntFlags & (EiDelay | Iff1));
    EXPECT_TRUE(cpu.IntFlags & Iff2);
    EXPECT_EQ(countAtTick, 0);  // HALT zeroes the budget
}

TEST_F(CpuLoop, EiDelayRestoresTheBudgetMinusTheNextInstruction)
{
    CpuState cpu = MakeCpu();
    cpu.IntFlags = Im1;
    cpu.PendingVector = 0x0038;
    cpu.CycleCount = 1000;
    Load(0x0000, {0xFB, 0x00});
    Load(0x0038, {0x00});
    std::vector<int32_t> seen;
    Bus.lineTick = [&seen](CpuState& c) {
        seen.push_back(c.CycleCount);
        return IntQuit;
    };
    CpuRun(cpu, Bus);
    // After EI the count was 996; the NOP's 4 make the restored budget 992: 248 handler NOPs.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(cpu.PC, 0x0038 + 248);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(Bus.lineTicks, 1);
}

TEST_F(CpuLoop, EiWithoutPendingRequestOnlyEnables)
{
    CpuState cpu = MakeCpu();
    Load(0x0000, {0xFB});
    EXPECT_EQ(Step(cpu), 4);
    EXPECT_EQ(cpu.IntFlags, Iff1);
    Load(0x0001, {0xF3});  // DI
    EXPECT_EQ(Step(cpu), 4);
    EXPECT_EQ(cpu.IntFlags, 0);
}

}  // namespace
