// Speed control on the headless platform's virtual clock: fast-forward paced at its cap or not
// at all, slow motion at a half and a quarter, the sound muted while either runs and started again
// afterwards, the keys that drive them, one frame stepped while paused, and the reset key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio_device.h"
#include "audio_stream.h"
#include "frontend_fixture.h"
#include "headless.h"
#include "keyboard.h"

namespace {

constexpr uint64_t Second = 1000000;  // microseconds
constexpr uint8_t Silence = 128;

void Key(const std::string& name, bool down)
{
    HostKey key;
    ASSERT_TRUE(ParseKeyName(name, key)) << name;
    key.Down = down;
    CharMessage message;
    ASSERT_TRUE(TranslateHostKey(key, message)) << name;
    KeyboardChar(message.Param1, message.Param2);
}

void Tap(const std::string& name)
{
    Key(name, true);
    Key(name, false);
}

class Speed : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        LastMeasureTime = NowMilliseconds();
    }

    // The virtual time that these many frames take, the first of them starting the schedule.
    static uint64_t TimeOf(int frames)
    {
        const uint64_t start = NowMicroseconds();
        for (int i = 0; i < frames; ++i) {
            DisplayFrame();
        }
        return NowMicroseconds() - start;
    }
};

TEST_F(Speed, SlowMotionPacesFramesAtAHalfAndAQuarter)
{
    ASSERT_TRUE(PlatformPacing());
    EXPECT_EQ(TimeOf(61), Second);
    NextSlowMotion();
    EXPECT_EQ(SlowMotion, 1);
    // The change of period starts a fresh schedule: its first frame is due at once.
    EXPECT_EQ(TimeOf(61), 2 * Second);
    NextSlowMotion();
    EXPECT_EQ(SlowMotion, 2);
    EXPECT_EQ(TimeOf(61), 4 * Second);
    NextSlowMotion();
    EXPECT_EQ(SlowMotion, 0);
    EXPECT_EQ(TimeOf(61), Second);
}

TEST_F(Speed, FastForwardRunsUpToItsCap)
{
    FastForwardCap = 4;
    FastForwardHeld = true;
    EXPECT_EQ(TimeOf(241), Second);
    FastForwardCap = 8;
    EXPECT_EQ(TimeOf(481), Second);
    // Fast-forward wins over slow motion: the schedule goes on at the same period.
    SlowMotion = 2;
    EXPECT_EQ(TimeOf(480), Second);
    FastForwardHeld = false;
    SlowMotion = 0;
    EXPECT_EQ(TimeOf(61), Second);
}

TEST_F(Speed, FastForwardWithoutACapIsNotPaced)
{
    FastForwardCap = 0;
    FastForwardLatched = true;
    // A host that spends 1 ms a frame: the frames come that fast, with no sleep in between.
    const uint64_t start = NowMicroseconds();
    for (int i = 0; i < 600; ++i) {
        PlatformSleepMicroseconds(1000);
        DisplayFrame();
    }
    EXPECT_EQ(NowMicroseconds() - start, 600 * 1000u);
    FastForwardLatched = false;
    EXPECT_EQ(TimeOf(61), Second);
}

TEST_F(Speed, StatusLineShowsTheSpeed)
{
    FormatStatusText();
    EXPECT_EQ(std::strstr(StatusText, " FF"), nullptr) << StatusText;
    EXPECT_EQ(std::strstr(StatusText, " 1/"), nullptr) << StatusText;
    SlowMotion = 1;
    FormatStatusText();
    EXPECT_NE(std::strstr(StatusText, " 1/2"), nullptr) << StatusText;
    SlowMotion = 2;
    PauseState = PausedByUser;
    FormatStatusText();
    EXPECT_NE(std::strstr(StatusText, " 1/4 Paused"), nullptr) << StatusText;
    FastForwardHeld = true;
    FormatStatusText();
    EXPECT_NE(std::strstr(StatusText, " FF Paused"), nullptr) << StatusText;
    EXPECT_EQ(std::strstr(StatusText, " 1/4"), nullptr) << StatusText;
}

TEST_F(Speed, KeysDriveFastForwardAndSlowMotion)
{
    Key("Tab", true);
    EXPECT_TRUE(FastForwarding());
    Key("Tab", false);
    EXPECT_FALSE(FastForwarding());
    Tap("Shift+Tab");
    EXPECT_TRUE(FastForwarding());
    // Tab held and let go leaves the latched fast-forward on; a second Shift+Tab ends it.
    Tap("Tab");
    EXPECT_TRUE(FastForwarding());
    Tap("Shift+Tab");
    EXPECT_FALSE(FastForwarding());
    // Shift pressed while Tab is held: the release only ends the hold.
    Key("Tab", true);
    Key("Shift+Tab", false);
    EXPECT_FALSE(FastForwarding());
    Tap("S");
    EXPECT_EQ(SlowMotion, 1);
    Tap("s");
    EXPECT_EQ(SlowMotion, 2);
    Tap("S");
    EXPECT_EQ(SlowMotion, 0);
}

TEST_F(Speed, FastForwardAndSlowMotionAreSilentAndTheSoundComesBack)
{
    std::unique_ptr<TestConsole> console = MakeTestConsole();
    ASSERT_NE(console->Console, nullptr);
    std::vector<uint8_t> loop(2048, 0);
    SynthAttach(&ConsoleSynth(*console->Console));
    SynthInit(22050, static_cast<uint32_t>(loop.size()), loop.data());
    DisplayFrame();
    EXPECT_FALSE(Stream.Restart);
    const uint64_t queued = Stream.Written;
    EXPECT_GT(queued, 0u);

    for (const int mode : {0, 1}) {
        if (mode == 0) {
            FastForwardHeld = true;
        } else {
            SlowMotion = 1;
        }
        DisplayFrame();
        const uint64_t silentFrom = Stream.Written;
        for (int i = 0; i < 10; ++i) {
            DisplayFrame();
        }
        EXPECT_EQ(Stream.Written, silentFrom) << mode;
        EXPECT_TRUE(Stream.Restart) << mode;
        EXPECT_TRUE(std::all_of(loop.begin(), loop.end(), [](uint8_t s) { return s == Silence; })) << mode;
        FastForwardHeld = false;
        SlowMotion = 0;
        DisplayFrame();
        EXPECT_FALSE(Stream.Restart) << mode;
        EXPECT_GT(Stream.Written, silentFrom) << mode;
    }
    SynthStop();
    SynthAttach(nullptr);
}

TEST_F(Speed, CtrlRResetsTheRunningConsole)
{
    std::unique_ptr<TestConsole> console = MakeTestConsole({0x00, 0x00, 0x00, 0x18, 0xFD});  // NOPs, JR -3
    ASSERT_NE(console->Console, nullptr);
    RunningConsole = console->Console.get();
    RunFrame(*RunningConsole, FrameInput{});
    ASSERT_NE(ConsoleProgramCounter(*RunningConsole), 0);
    Tap("R");
    EXPECT_NE(ConsoleProgramCounter(*RunningConsole), 0);
    Tap("Ctrl+R");
    EXPECT_EQ(ConsoleProgramCounter(*RunningConsole), 0);
    // Ctrl let go before R: the press had it, and that counts.
    RunFrame(*RunningConsole, FrameInput{});
    ASSERT_NE(ConsoleProgramCounter(*RunningConsole), 0);
    Key("Ctrl+R", true);
    Key("R", false);
    EXPECT_EQ(ConsoleProgramCounter(*RunningConsole), 0);
    RunningConsole = nullptr;
}

// While paused, Space lets the program's loop run exactly one frame: the poll returns once, the
// pause stays, and the next poll waits again until the pause ends.
class FrameStep : public HeadlessTest {
protected:
    void TearDown() override
    {
        if (opened) {
            DesktopClose();
        }
        RunningConsole = nullptr;
        HeadlessTest::TearDown();
    }

    void Open(const std::string& script)
    {
        StartPlatform(TestOptions(), script);
        ASSERT_TRUE(DesktopOpen());
        opened = true;
    }

    bool opened = false;
};

TEST_F(FrameStep, SpaceWhilePausedRunsOneFrame)
{
    Open("2 key down P\n2 key up P\n5 key down Space\n5 key up Space\n9 key down P\n9 key up P\n12 key down X\n");
    while (HeadlessFrameNumber() < 2) {
        FramePoll();
    }
    // The poll of frame 2 pauses and waits; Space at frame 5 lets it return, still paused.
    FramePoll();
    EXPECT_EQ(HeadlessFrameNumber(), 6);
    EXPECT_EQ(PauseState, PausedByUser);
    // The stepped frame has run; the next poll waits until P ends the pause at frame 9.
    FramePoll();
    EXPECT_EQ(HeadlessFrameNumber(), 10);
    EXPECT_EQ(PauseState, 0u);
    EXPECT_EQ(FrameSteps, 0u);
}

// A stepped frame is heard: what it queued plays out before the pause mutes the loop. The only
// sound in this run is that frame's tone (the frames before the pause render none): the tone
// starts where the program's writes land, some way into the frame, and lasts to its end, so the
// device plays part of a frame's 368 samples (22050 / 59.9) as sound, and never more than that
// (the loop does not play it again).
TEST_F(FrameStep, TheSteppedFrameIsHeard)
{
    {
        const HINI profile = PrfOpenProfile(NULLHANDLE, ProfilePath);
        ASSERT_NE(profile, NULLHANDLE);
        const int32_t on = 1;
        ASSERT_TRUE(PrfWriteProfileData(profile, "pelkor", "volume", &on, sizeof on));
        const int32_t simple = 0;
        ASSERT_TRUE(PrfWriteProfileData(profile, "pelkor", "VideoAccurate", &simple, sizeof simple));
        ASSERT_TRUE(PrfCloseProfile(profile));
    }
    const std::string wav = (folder / "played.wav").string();
    PlatformOptions options = TestOptions();
    options.WavPath = wav;
    StartPlatform(options, "2 key down P\n2 key up P\n5 key down Space\n5 key up Space\n9 key down P\n9 key up P\n");
    MasterVolume = 1;
    ASSERT_TRUE(DesktopOpen());
    opened = true;
    ASSERT_TRUE(AudioDevice.Open);
    // Channel 0 at full volume, a square wave.
    std::unique_ptr<TestConsole> console =
        MakeTestConsole({0x3E, 0x8F, 0xD3, 0xFF, 0x3E, 0x0F, 0xD3, 0xFF, 0x3E, 0x90, 0xD3, 0xFF, 0x18, 0xFE});
    ASSERT_NE(console->Console, nullptr);
    RunningConsole = console->Console.get();
    SetConsoleVolume(*RunningConsole, 1);
    SynthAttach(&ConsoleSynth(*RunningConsole));
    while (HeadlessFrameNumber() < 2) {
        FramePoll();
    }
    FramePoll();  // paused at 2; Space at 5 lets this poll return
    ASSERT_EQ(PauseState, PausedByUser);
    RunFrame(*RunningConsole, FrameInput{});
    DisplayFrame();
    // Waits paused (after playing the step out) until P at frame 9.
    FramePoll();
    ASSERT_EQ(PauseState, 0u);
    DesktopClose();
    opened = false;
    SynthAttach(nullptr);
    RunningConsole = nullptr;
    StopPlatform();
    std::ifstream file(wav, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    const auto sound = std::count_if(bytes.begin() + 44, bytes.end(), [](uint8_t s) { return s != SampleCentre; });
    EXPECT_GT(sound, 120) << "of " << bytes.size() - 44 << " samples played";
    EXPECT_LE(sound, 368) << "played once, not again with each pass of the loop";
}

TEST_F(FrameStep, SpaceWhileRunningAsksForNoStep)
{
    Open("1 key down Space\n1 key up Space\n3 key down P\n3 key up P\n7 key down P\n7 key up P\n12 key down X\n");
    while (HeadlessFrameNumber() < 3) {
        FramePoll();
    }
    EXPECT_EQ(FrameSteps, 0u);
    FramePoll();
    EXPECT_EQ(HeadlessFrameNumber(), 8);
}

}  // namespace
