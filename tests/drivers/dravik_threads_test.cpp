// Dravik where threads meet: readings that wait for a press or a sample and are woken or
// interrupted, configuration writes against the timer, and press counts against readings.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "dravik_fixture.h"

namespace {

using namespace std::chrono_literals;

template <typename Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 20000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(100us);
    }
    return false;
}

// A reading on a thread of its own, its buffer filled with 0xA5 beforehand.
struct WaitingReading {
    GameReading Reading;
    std::atomic<int> Result{-1};
    std::thread Thread;

    WaitingReading(HFILE handle, uint8_t function)
    {
        std::memset(&Reading, 0xA5, sizeof Reading);
        Thread = std::thread([this, handle, function] {
            ULONG length = sizeof Reading;
            Result = static_cast<int>(
                DosDevIOCtl(handle, GameCategory, function, nullptr, 0, nullptr, &Reading, sizeof Reading, &length));
        });
    }
    ~WaitingReading()
    {
        if (Thread.joinable()) Thread.join();
    }
};

class DravikThreads : public DravikTest {
protected:
    void SetUp() override
    {
        DravikTest::SetUp();
        ASSERT_EQ(Open(handle), NO_ERROR);
    }
};

TEST_F(DravikThreads, ReadingAfterPressWaitsForTheNextCountedPress)
{
    WaitingReading waiting(handle, GameFunctionReadAfterPress);
    ASSERT_TRUE(Eventually([] { return KernelBlockedThreads() == 1; }));
    Ticks(4);
    EXPECT_EQ(waiting.Result.load(), -1) << "ticks without a press leave it waiting";

    HostStick pressed = Centred;
    pressed.Buttons = 2;
    GamePortSetStick(0, pressed);
    KernelTick();
    waiting.Thread.join();
    EXPECT_EQ(waiting.Result.load(), NO_ERROR);
    EXPECT_EQ(waiting.Reading.Presses[1], 1);
    EXPECT_EQ(waiting.Reading.Buttons, 0xD0);
    EXPECT_EQ(waiting.Reading.Counts[0], 240);
}

TEST_F(DravikThreads, ReadingAfterSampleWaitsForTheNextFullSample)
{
    WaitingReading waiting(handle, GameFunctionReadAfterSample);
    ASSERT_TRUE(Eventually([] { return KernelBlockedThreads() == 1; }));
    GamePortSetStick(1, HostStick{true, -1.0, 1.0, 0});
    KernelTick();
    EXPECT_EQ(waiting.Result.load(), -1) << "the first tick only polls the buttons";
    KernelTick();
    waiting.Thread.join();
    EXPECT_EQ(waiting.Result.load(), NO_ERROR);
    EXPECT_EQ(waiting.Reading.Counts[2], 40);
    EXPECT_EQ(waiting.Reading.Counts[3], 440);
}

// The caller must be able to tell that its buffer holds no reading.
TEST_F(DravikThreads, InterruptedWaitAnswersAnErrorWithNoDataAndKeepsThePresses)
{
    HostStick pressed = Centred;
    pressed.Buttons = 1;
    GamePortSetStick(0, pressed);
    KernelTick();
    for (uint8_t function : {GameFunctionReadAfterPress, GameFunctionReadAfterSample}) {
        WaitingReading waiting(handle, function);
        ASSERT_TRUE(Eventually([] { return KernelBlockedThreads() == 1; }));
        EXPECT_EQ(KernelInterruptProcess(ProgramProcess), 1);
        waiting.Thread.join();
        EXPECT_EQ(waiting.Result.load(), static_cast<int>(KernelStatusResult(StatusCallInterrupted))) << int{function};
        EXPECT_NE(waiting.Result.load(), NO_ERROR) << int{function};
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&waiting.Reading);
        for (size_t i = 0; i < sizeof waiting.Reading; ++i) ASSERT_EQ(bytes[i], 0xA5) << "byte " << i;
    }
    EXPECT_EQ(Read().Presses[0], 1) << "the press counted before is still there";
}

// A timer handler that runs after Dravik's at every tick, with interrupts disabled, and checks
// that the configuration is one of the two the test writes, never a mix.
std::atomic<int> Checks{0};
std::atomic<int> Mixes{0};
constexpr GameConfig First = {{GameStickX, GameStickY}, 1, 1, 2, {0x1111, 0, 0}};
constexpr GameConfig Second = {{GameStickY, GameStickX}, 1, 1, 3, {0x2222, 0, 0}};

void Watch()
{
    GameConfig seen;
    const auto* words = reinterpret_cast<const uint16_t*>(&Dravik.Game.Config);
    auto* copy = reinterpret_cast<uint16_t*>(&seen);
    for (size_t i = 0; i < sizeof seen / 2; ++i) copy[i] = dravik::LoadWord(words[i]);
    ++Checks;
    if (std::memcmp(&seen, &First, sizeof seen) != 0 && std::memcmp(&seen, &Second, sizeof seen) != 0) ++Mixes;
}

uint8_t WatcherSegment[sizeof(DeviceHeader)];
const uint8_t WatcherFile[sizeof(DeviceHeader)] = {};
Selector WatcherSelector = 0;
std::atomic<bool> WatcherArmed{false};

void WatcherTimer()
{
    if (WatcherArmed) Watch();
}

void WatcherStrategy(RequestPacket& packet)
{
    DevHlpSetTimerHandler(PacketDword(packet, InitDevHlp), WatcherTimer);
    SetPacketWord(packet, PacketStatus, StatusDone);
}

const DeviceDriverImage WatcherImage = {"WATCH.SYS",           WatcherFile,     WatcherSegment,
                                        sizeof WatcherSegment, WatcherStrategy, &WatcherSelector};

TEST_F(DravikThreads, TimerNeverSeesHalfAConfiguration)
{
    // Dravik first, so its tick runs before the watcher's; the timer is a real thread.
    Boot({Centred, Centred}, KernelTimerSource::Thread, 50, {&DravikImage, &WatcherImage});
    ASSERT_EQ(Open(handle), NO_ERROR);

    GameConfig config = First;
    ASSERT_EQ(Ioctl(GameFunctionSetConfig, &config, sizeof config, nullptr, 0), NO_ERROR);
    Checks = 0;
    Mixes = 0;
    WatcherArmed = true;
    const auto end = std::chrono::steady_clock::now() + 5s;
    for (int write = 0; Checks < 300 && std::chrono::steady_clock::now() < end; ++write) {
        config = (write % 2 == 0) ? Second : First;
        ASSERT_EQ(Ioctl(GameFunctionSetConfig, &config, sizeof config, nullptr, 0), NO_ERROR);
    }
    WatcherArmed = false;
    KernelShutdown();
    EXPECT_GE(Checks.load(), 300) << "ticks came while the configuration was written";
    EXPECT_EQ(Mixes.load(), 0);
}

// The timer counts presses on one thread while readings take and clear the counts on another:
// every press is reported exactly once.
TEST_F(DravikThreads, EveryPressIsReportedExactlyOnce)
{
    constexpr int Presses = 4000;
    std::atomic<bool> done{false};
    std::thread presser([&done] {
        HostStick stick = Centred;
        for (int press = 0; press < Presses; ++press) {
            stick.Buttons = 1;
            GamePortSetStick(0, stick);
            KernelTick();
            stick.Buttons = 0;
            GamePortSetStick(0, stick);
            KernelTick();
        }
        done = true;
    });
    int reported = 0;
    int readings = 0;
    while (!done) {
        reported += Read().Presses[0];
        ++readings;
    }
    presser.join();
    reported += Read().Presses[0];
    EXPECT_EQ(reported, Presses) << "over " << readings << " readings";
}

}  // namespace
