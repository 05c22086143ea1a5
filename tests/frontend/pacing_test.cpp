// DisplayFrame on the headless platform's virtual clock: frames paced to the video system's rate,
// the schedule restarted after a long stall, the skip level found for fast and slow hosts, the
// skip patterns applied, and unpaced runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend_fixture.h"

namespace {

constexpr uint64_t Second = 1000000;          // microseconds
constexpr uint64_t NtscPeriod = Second / 60;  // 16666.7 us, rounded down

// The numbers of a status line.
struct StatusFields {
    int Fps = -1;
    int Target = -1;
    char Mark = '?';
    int Lowest = -1;
    int Speed = -1;
};

StatusFields ReadStatus()
{
    StatusFields f;
    const int read = std::sscanf(StatusText, "%dfps %dt%c %dm %d%%", &f.Fps, &f.Target, &f.Mark, &f.Lowest, &f.Speed);
    EXPECT_EQ(read, 5) << "status line '" << StatusText << "'";
    return f;
}

class Pacing : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        LastMeasureTime = NowMilliseconds();
    }

    // One emulated frame on a host that spends these microseconds on it before the frame ends:
    // shownCost when its picture is shown, skippedCost when it is skipped.
    void Frame(uint64_t shownCost = 0, uint64_t skippedCost = 0)
    {
        const bool shown = SkipPatterns[ValidSkipLevel(SkipLevel)][FramePhase] != 0;
        const uint64_t cost = shown ? shownCost : skippedCost;
        if (cost != 0) {
            PlatformSleepMicroseconds(cost);
        }
        DisplayFrame();
    }

    void Run(int frames, uint64_t shownCost = 0, uint64_t skippedCost = 0)
    {
        for (int i = 0; i < frames; ++i) {
            Frame(shownCost, skippedCost);
        }
    }
};

TEST_F(Pacing, FastHostRunsAtTheFullRateAndShowsEveryFrame)
{
    ASSERT_TRUE(PlatformPacing());
    ViewWidth = 256;
    ViewHeight = 192;
    const uint64_t start = NowMicroseconds();
    Run(601);
    // The first frame starts the schedule; the 600 after it are one period apart.
    EXPECT_EQ(NowMicroseconds() - start, 10 * Second);
    EXPECT_EQ(SkipLevel, 0);
    Run(1200);
    EXPECT_GE(ShownRate, 58.5);
    EXPECT_LE(ShownRate, 60.5);
    const StatusFields f = ReadStatus();
    EXPECT_GE(f.Fps, 59);
    EXPECT_LE(f.Fps, 60);
    EXPECT_EQ(f.Target, 60);
    EXPECT_EQ(f.Mark, 'A');
    EXPECT_EQ(f.Lowest, 4);
    EXPECT_GE(f.Speed, 97);
    EXPECT_LE(f.Speed, 100);
    EXPECT_NE(std::strstr(StatusText, "% 256x192"), nullptr) << StatusText;
}

// From the start-up level 8 a host that keeps up shows every frame within a second, and from then
// on each status line gives the rate the frames are really shown at.
TEST_F(Pacing, FastHostShowsEveryFrameWithinASecondOfStart)
{
    ASSERT_EQ(SkipLevel, 8);
    ViewWidth = 256;
    ViewHeight = 192;
    const uint64_t start = NowMicroseconds();
    while (SkipLevel != 0) {
        ASSERT_LT(NowMicroseconds() - start, Second) << "level " << SkipLevel;
        Frame();
    }
    // Measured over the frames of level 0 only, the figure is the full rate from the first line.
    std::string lastLine = StatusText;
    int lines = 0;
    while (NowMicroseconds() - start < 3 * Second) {
        Frame();
        ASSERT_EQ(SkipLevel, 0);
        if (lastLine != StatusText) {
            lastLine = StatusText;
            ++lines;
            const StatusFields f = ReadStatus();
            EXPECT_GE(f.Fps, 59) << StatusText;
            EXPECT_GE(f.Speed, 99) << StatusText;
            EXPECT_LE(f.Speed, 100) << StatusText;
        }
    }
    // The figure is taken several times a second.
    EXPECT_GE(lines, 8);
}

// After a change of level by a key the figure is the new level's within a quarter of a second.
TEST_F(Pacing, FigureFollowsAKeyChangeOfLevelAtOnce)
{
    AutoSkip = false;
    SkipLevel = 0;
    Run(180);
    ASSERT_GE(ShownRate, 59.0);
    SkipLevel = 8;
    MeasureCountdown = 0;
    const uint64_t changed = NowMicroseconds();
    while (NowMicroseconds() - changed < Second / 4) {
        Frame();
    }
    EXPECT_GE(ShownRate, 29.5);
    EXPECT_LE(ShownRate, 30.5);
}

// A pause does not count as slow frames: the figure after it is the true one.
TEST_F(Pacing, RateAfterAPauseIsTrue)
{
    Run(240);
    ASSERT_EQ(SkipLevel, 0);
    PlatformSleepMicroseconds(5 * Second);
    RestartRateMeasurement();
    Run(30);
    EXPECT_GE(ShownRate, 59.0);
    EXPECT_EQ(SkipLevel, 0);
}

TEST_F(Pacing, PalRunsAtFiftyFramesPerSecond)
{
    VideoSystem = 1;
    StartFrameRate();
    const uint64_t start = NowMicroseconds();
    Run(501);
    EXPECT_EQ(NowMicroseconds() - start, 10 * Second);
    EXPECT_EQ(SkipLevel, 0);
    Run(1000);
    const StatusFields f = ReadStatus();
    EXPECT_GE(f.Fps, 49);
    EXPECT_LE(f.Fps, 50);
    EXPECT_EQ(f.Target, 50);
    EXPECT_EQ(f.Lowest, 3);
}

// A host that needs 30 ms for a shown frame and 5 ms for a skipped one shows about 33 frames per
// second at any level up to 7, short of each target by more than the tolerance; at level 8 it
// shows 8 frames every 280 ms (28.6 per second), within 3.75 of the target 30, so it stays there.
TEST_F(Pacing, SlowHostSkipsUpToTheLevelItCanSustain)
{
    InitSkip = 0;
    StartFrameRate();
    const uint64_t end = NowMicroseconds() + 60 * Second;
    int highest = 0;
    while (NowMicroseconds() < end) {
        Frame(30000, 5000);
        highest = std::max(highest, SkipLevel);
    }
    EXPECT_EQ(SkipLevel, 8);
    EXPECT_EQ(highest, 8);
    EXPECT_GT(ShownRate, 27.0);
    EXPECT_LT(ShownRate, 31.0);
    EXPECT_EQ(ReadStatus().Target, 30);
}

TEST_F(Pacing, SlowHostStopsAtMaxSkip)
{
    MaxSkip = 5;
    const uint64_t end = NowMicroseconds() + 30 * Second;
    while (NowMicroseconds() < end) {
        Frame(40000, 40000);
    }
    // Started at 8, above MaxSkip: the rule only raises, and a slow host never steps down.
    EXPECT_EQ(SkipLevel, 8);
    SkipLevel = 3;
    const uint64_t later = NowMicroseconds() + 30 * Second;
    while (NowMicroseconds() < later) {
        Frame(40000, 40000);
    }
    EXPECT_EQ(SkipLevel, 5);
    EXPECT_EQ(PacerSleeps, 0u);
}

// A stall of up to four periods is caught up by running the missed frames at once; a longer
// one (a pause, a dialog) restarts the schedule, so only the frame after it runs unpaced.
struct StallCase {
    const char* Name;
    uint64_t Stall;
    int Unslept;  // frames after the stall that run without sleeping
};

class Stall : public Pacing, public ::testing::WithParamInterface<StallCase> {};

TEST_P(Stall, FramesAfterTheStall)
{
    const StallCase& c = GetParam();
    Run(30);
    PlatformSleepMicroseconds(c.Stall);
    int unslept = 0;
    for (int i = 0; i < 20; ++i) {
        const uint64_t before = NowMicroseconds();
        DisplayFrame();
        const uint64_t took = NowMicroseconds() - before;
        if (took == 0) {
            ++unslept;
            EXPECT_EQ(unslept, i + 1) << "an unpaced frame after paced ones";
        } else {
            EXPECT_GE(took, NtscPeriod - 1);
            EXPECT_LE(took, NtscPeriod + 1);
        }
    }
    EXPECT_EQ(unslept, c.Unslept);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Stall,
                         ::testing::Values(StallCase{"ThreePeriods", 50000, 3}, StallCase{"FourPeriods", 66667, 4},
                                           StallCase{"SixPeriods", 100000, 1}, StallCase{"FiveSeconds", 5 * Second, 1}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(Pacing, PauseDoesNotRaiseTheSkipLevel)
{
    Run(1200);
    ASSERT_EQ(SkipLevel, 0);
    // Stalled for five seconds without a pause: the measurement that spans it sees a low rate,
    // but the pacer slept in nearly every frame, so the host is known to keep up; the stall leaves
    // the figure within a second.
    PlatformSleepMicroseconds(5 * Second);
    for (int i = 0; i < 300; ++i) {
        DisplayFrame();
        ASSERT_EQ(SkipLevel, 0) << "frame " << i;
    }
    EXPECT_GE(ShownRate, 59.0);
}

TEST_F(Pacing, AutoSkipOffKeepsTheLevel)
{
    AutoSkip = false;
    SkipLevel = 12;
    Run(600);
    EXPECT_EQ(SkipLevel, 12);
    EXPECT_EQ(ReadStatus().Mark, ' ');
}

TEST_F(Pacing, EachLevelShowsItsShareOfSixteenFrames)
{
    AutoSkip = false;
    for (int level = 0; level < SkipLevels; ++level) {
        SkipLevel = level;
        FramesShown = 0;
        MeasureCountdown = 1000;
        for (int frame = 0; frame < FramePhases; ++frame) {
            const uint32_t phase = FramePhase;
            const uint32_t before = FramesShown;
            DisplayFrame();
            EXPECT_EQ(FramesShown - before, SkipPatterns[level][phase]) << "level " << level << " phase " << phase;
        }
        EXPECT_EQ(FramesShown, static_cast<uint32_t>(SkipLevels - level));
    }
}

TEST_F(Pacing, ScopeIsDrawnOnShownFramesOnly)
{
    AutoSkip = false;
    SkipLevel = 15;  // only phase 0 is shown
    ScopeLines = ScopeOnLines;
    FramePhase = 1;
    uint8_t* scope = DisplayImage + ScopeTop * ScreenImageWidth;
    std::memset(scope, 0x0B, ScopeOnLines * ScreenImageWidth);
    Run(15);
    EXPECT_EQ(scope[4 * ScreenImageWidth + PictureLeft], 0x0B);
    Run(1);
    // Audio is off: the scope shows the line of silence.
    EXPECT_EQ(scope[4 * ScreenImageWidth + PictureLeft], ScopeColour);
    EXPECT_EQ(scope[3 * ScreenImageWidth + PictureLeft], 0);
}

class Unpaced : public HeadlessTest {
protected:
    void TearDown() override
    {
        PacingEnabled = true;
        HeadlessTest::TearDown();
    }
};

TEST_F(Unpaced, BenchRunNeverSleeps)
{
    PacingEnabled = false;
    const uint64_t start = NowMicroseconds();
    for (int i = 0; i < 500; ++i) {
        DisplayFrame();
    }
    EXPECT_EQ(NowMicroseconds(), start);
    EXPECT_EQ(PacerSleeps, 0u);
    // The first shown frame started the count; the clock stood still after it, so no rate could
    // be measured.
    EXPECT_EQ(PacerFrames, 499u);
    EXPECT_EQ(FramesShown, 249u);
    EXPECT_EQ(MeasureCountdown, 0);
    EXPECT_EQ(SkipLevel, 8);
}

}  // namespace
