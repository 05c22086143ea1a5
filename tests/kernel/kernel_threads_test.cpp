// The kernel where threads meet: ProcBlock and ProcRun, interruptions, the kernel lock given up
// while blocked, waits on the virtual clock, the timer thread, and the interrupt lock keeping a
// tick out of a section run with interrupts disabled.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "probe_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t Event = 0x00123456;

// Polls until the condition holds; false after a generous while.
template <typename Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 20000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(100us);
    }
    return false;
}

class KernelThreads : public ::testing::Test {
protected:
    void TearDown() override { StopProbe(); }

    void Boot(KernelTimerSource timer, uint32_t tick = SystemTickMicroseconds)
    {
        Probe = ProbeDriver{};
        BootProbe(timer, tick);
    }
};

// A thread that blocks on the event as process `process`, the way a driver's wait does.
std::thread Blocker(ProcessId process, std::atomic<int>& outcome)
{
    return std::thread([process, &outcome] {
        KernelSetCurrentProcess(process);
        KernelDisableInterrupts();
        const bool woken = DevHlpBlock(Probe.Entry, Event);
        outcome = (woken ? 1 : 2) + (KernelInterruptsEnabled() ? 0 : 10);
    });
}

TEST_F(KernelThreads, ProcRunWakesOnlyTheThreadsOfItsEvent)
{
    Boot(KernelTimerSource::Manual);
    std::atomic<int> outcome{0};
    std::thread waiter = Blocker(ProgramProcess, outcome);
    ASSERT_TRUE(Eventually([] { return KernelBlockedThreads() == 1; }));
    EXPECT_TRUE(KernelInterruptsEnabled());
    EXPECT_EQ(DevHlpRun(Probe.Entry, Event + 2), 0);
    EXPECT_EQ(KernelBlockedThreads(), 1);
    EXPECT_EQ(DevHlpRun(Probe.Entry, Event), 1);
    waiter.join();
    EXPECT_EQ(outcome.load(), 1) << "woken, with interrupts enabled";
    EXPECT_EQ(KernelBlockedThreads(), 0);
}

TEST_F(KernelThreads, InterruptionReachesOnlyItsProcess)
{
    Boot(KernelTimerSource::Manual);
    std::atomic<int> outcome{0};
    std::thread waiter = Blocker(7, outcome);
    ASSERT_TRUE(Eventually([] { return KernelBlockedThreads() == 1; }));
    EXPECT_EQ(KernelInterruptProcess(ProgramProcess), 0);
    EXPECT_EQ(KernelInterruptProcess(7), 1);
    waiter.join();
    EXPECT_EQ(outcome.load(), 2) << "interrupted, with interrupts enabled";
}

// A request that blocks inside the driver gives up the kernel lock, so others get through.
TEST_F(KernelThreads, BlockedRequestLetsOtherRequestsRun)
{
    Boot(KernelTimerSource::Manual);
    Probe.OnRequest = [](RequestPacket& packet) {
        if (PacketByte(packet, PacketCommand) != 4) return;
        KernelDisableInterrupts();
        DevHlpBlock(Probe.Entry, Event);
    };
    std::atomic<uint16_t> blockedStatus{0};
    std::thread reader([&blockedStatus] {
        RequestPacket packet = {};
        SetPacketByte(packet, PacketCommand, 4);
        blockedStatus = KernelSendRequest(ProbeName, packet);
    });
    ASSERT_TRUE(Eventually([] { return KernelBlockedThreads() == 1; }));
    RequestPacket other = {};
    SetPacketByte(other, PacketCommand, 5);
    EXPECT_EQ(KernelSendRequest(ProbeName, other), StatusDone);
    EXPECT_EQ(blockedStatus.load(), 0) << "still blocked";
    DevHlpRun(Probe.Entry, Event);
    reader.join();
    EXPECT_EQ(blockedStatus.load(), StatusDone);
}

// On the virtual clock nothing else can run: the wait lets system time pass itself.
TEST_F(KernelThreads, VirtualWaitTicksUntilWokenOrGivesUp)
{
    Boot(KernelTimerSource::Virtual);
    Probe.OnTick = [] {
        if (ProbeTicks == 5) DevHlpRun(Probe.Entry, Event);
    };
    KernelDisableInterrupts();
    EXPECT_TRUE(DevHlpBlock(Probe.Entry, Event));
    EXPECT_EQ(ProbeTicks.load(), 5);

    Probe.OnTick = nullptr;
    KernelDisableInterrupts();
    EXPECT_FALSE(DevHlpBlock(Probe.Entry, Event)) << "nothing wakes it: interrupted";
    EXPECT_EQ(ProbeTicks.load(), 5 + static_cast<int>(VirtualWaitLimitTicks));
    EXPECT_TRUE(KernelInterruptsEnabled());
}

TEST_F(KernelThreads, TimerThreadTicksUntilShutdown)
{
    Boot(KernelTimerSource::Thread, 500);
    EXPECT_TRUE(Eventually([] { return ProbeTicks >= 5; }));
    KernelShutdown();
    const int ticks = ProbeTicks;
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(ProbeTicks.load(), ticks);
}

// Two words written together with interrupts disabled are never seen apart by a tick.
int PairA = 0;
int PairB = 0;

TEST_F(KernelThreads, TickNeverSplitsASectionRunWithInterruptsDisabled)
{
    Boot(KernelTimerSource::Thread, 50);
    std::atomic<int> mismatches{0};
    // Installed with interrupts disabled: the timer thread is already running.
    KernelDisableInterrupts();
    Probe.OnTick = [&mismatches] {
        if (PairA != PairB) ++mismatches;
    };
    KernelEnableInterrupts();
    const int ticksBefore = ProbeTicks;
    for (int i = 0; i < 200000 && ProbeTicks - ticksBefore < 200; ++i) {
        const bool wereEnabled = KernelDisableInterrupts();
        ++PairA;
        std::this_thread::yield();
        ++PairB;
        KernelRestoreInterrupts(wereEnabled);
    }
    KernelShutdown();
    EXPECT_GT(ProbeTicks - ticksBefore, 10) << "ticks came while the sections ran";
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
