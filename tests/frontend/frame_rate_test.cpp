// Frame-rate control: the skip patterns, the measurement, the automatic skip level and the
// status line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend_fixture.h"

namespace {

// The phases each skip level shows.
struct PatternCase {
    int Level;
    std::vector<int> Shown;
};

std::vector<int> AllBut(std::vector<int> skipped)
{
    std::vector<int> shown;
    for (int phase = 0; phase < FramePhases; ++phase) {
        bool skip = false;
        for (int s : skipped) {
            skip = skip || s == phase;
        }
        if (!skip) {
            shown.push_back(phase);
        }
    }
    return shown;
}

TEST(SkipPatterns, EachLevelShowsItsListedPhases)
{
    const PatternCase cases[] = {
        {0, AllBut({})},
        {1, AllBut({8})},
        {2, AllBut({7, 15})},
        {3, AllBut({4, 9, 14})},
        {4, AllBut({3, 7, 11, 15})},
        {5, AllBut({3, 6, 9, 12, 15})},
        {6, AllBut({2, 5, 7, 10, 13, 15})},
        {7, AllBut({1, 3, 5, 7, 10, 12, 14})},
        {8, {0, 2, 4, 6, 8, 10, 12, 14}},
        {9, {0, 2, 4, 6, 9, 11, 13}},
        {10, {0, 3, 6, 8, 11, 14}},
        {11, {0, 4, 7, 10, 13}},
        {12, {0, 4, 8, 12}},
        {13, {0, 5, 10}},
        {14, {0, 8}},
        {15, {0}},
    };
    for (const PatternCase& c : cases) {
        std::vector<int> shown;
        for (int phase = 0; phase < FramePhases; ++phase) {
            ASSERT_LE(SkipPatterns[c.Level][phase], 1);
            if (SkipPatterns[c.Level][phase] == 1) {
                shown.push_back(phase);
            }
        }
        EXPECT_EQ(shown, c.Shown) << "level " << c.Level;
        EXPECT_EQ(static_cast<int>(shown.size()), SkipLevels - c.Level) << "level " << c.Level;
    }
}

TEST(TargetRates, FullRateTimesShownShare)
{
    for (int level = 0; level < SkipLevels; ++level) {
        EXPECT_DOUBLE_EQ(TargetRates[0][level], 60.0 * (16 - level) / 16) << level;
        EXPECT_DOUBLE_EQ(TargetRates[1][level], 50.0 * (16 - level) / 16) << level;
    }
    EXPECT_DOUBLE_EQ(TargetRates[0][ToleranceLevel], 3.75);
    EXPECT_DOUBLE_EQ(TargetRates[1][ToleranceLevel], 3.125);
}

// ---------------------------------------------------------------------------------------------
// Automatic adjustment

struct AdjustCase {
    const char* Name;
    int32_t System;
    int32_t Level;
    int32_t Max;
    double Shown;
    uint32_t Frames;  // frames since the last measurement
    uint32_t Sleeps;  // of which the pacer slept in
    int32_t Expected;
};

const AdjustCase AdjustCases[] = {
    // Sleeping in half the frames or more: the host keeps up, so half as many levels are skipped.
    {"HalfSleptHalvesTheLevel", 0, 4, 15, 45.0, 60, 30, 2},
    {"AllSleptHalvesEvenWhenSlow", 0, 4, 15, 20.0, 60, 60, 2},
    {"OddLevelRoundsDown", 0, 7, 15, 20.0, 60, 60, 3},
    {"KeepingUpAtOneGoesToZero", 0, 1, 15, 60.0, 60, 60, 0},
    {"KeepingUpAtZeroStays", 0, 0, 15, 60.0, 60, 60, 0},
    // Otherwise the rate decides: 45 - 40 = 5 > 3.75 raises, 45 - 42 = 3 does not.
    {"ShortByMoreThanToleranceRaises", 0, 4, 15, 40.0, 60, 29, 5},
    {"ShortWithinToleranceStays", 0, 4, 15, 42.0, 60, 0, 4},
    {"ShortByExactlyToleranceStays", 0, 8, 15, 26.25, 60, 0, 8},
    {"AtMaxSkipStays", 0, 5, 5, 10.0, 60, 0, 5},
    {"AboveTargetWithoutSleepsStays", 0, 0, 15, 66.0, 60, 0, 0},
    {"PalToleranceRaises", 1, 4, 15, 34.3, 60, 0, 5},
    {"PalWithinToleranceStays", 1, 4, 15, 34.5, 60, 0, 4},
    // Values no dialog produces stay inside the tables.
    {"MaxSkipAboveTablesStopsAtLast", 0, 15, 40, 0.0, 60, 0, 15},
    {"UnknownSystemUsesNtsc", 7, 4, 15, 40.0, 60, 0, 5},
    {"NoFramesCountedIsNotKeepingUp", 0, 4, 15, 45.0, 0, 0, 4},
};

class Adjust : public ::testing::TestWithParam<AdjustCase> {
protected:
    void SetUp() override { ResetFrontEndState(); }
};

TEST_P(Adjust, SkipLevelAfterMeasurement)
{
    const AdjustCase& c = GetParam();
    VideoSystem = c.System;
    SkipLevel = c.Level;
    MaxSkip = c.Max;
    ShownRate = c.Shown;
    PacerFrames = c.Frames;
    PacerSleeps = c.Sleeps;
    AdjustSkipLevel();
    EXPECT_EQ(SkipLevel, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Adjust, ::testing::ValuesIn(AdjustCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// Status line

struct StatusCase {
    const char* Name;
    int32_t System;
    double Shown;
    int32_t Level;
    int32_t Max;
    bool Auto;
    int32_t Width;
    int32_t Height;
    const char* Expected;
};

const StatusCase StatusCases[] = {
    // Speed (60 + 58.3 - 60) x 100 / 60 = 97.2; the three-wide field puts two blanks before it.
    {"Ntsc", 0, 58.3, 0, 8, true, 256, 192, "58fps 60tA 30m  97% 256x192 slot 0"},
    {"FasterThanTarget", 0, 61.0, 0, 15, true, 512, 384, "61fps 60tA  4m 101% 512x384 slot 0"},
    // Skipped frames count toward the speed: half the frames shown at level 8 is full speed.
    {"SkippingOnPurpose", 0, 30.0, 8, 8, false, 256, 192, "30fps 30t  30m 100% 256x192 slot 0"},
    {"SlowerThanTarget", 0, 20.0, 8, 8, true, 768, 576, "20fps 30tA 30m  83% 768x576 slot 0"},
    {"Pal", 1, 25.0, 8, 15, true, 256, 192, "25fps 25tA  3m 100% 256x192 slot 0"},
};

class StatusLine : public ::testing::TestWithParam<StatusCase> {
protected:
    void SetUp() override { ResetFrontEndState(); }
};

TEST_P(StatusLine, Text)
{
    const StatusCase& c = GetParam();
    VideoSystem = c.System;
    ShownRate = c.Shown;
    SkipLevel = c.Level;
    MaxSkip = c.Max;
    AutoSkip = c.Auto;
    ViewWidth = c.Width;
    ViewHeight = c.Height;
    FormatStatusText();
    EXPECT_STREQ(StatusText, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusLine, ::testing::ValuesIn(StatusCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(StatusLineLimits, AbsurdRatesStayDefinedAndInTheBuffer)
{
    ResetFrontEndState();
    SkipLevel = 0;
    ViewWidth = 256;
    ViewHeight = 192;
    ShownRate = 1.0e7;
    FormatStatusText();
    EXPECT_STREQ(StatusText, "10000000fps 60tA  4m 999999% 256x192 slot 0");
    ShownRate = 1.0e300;
    FormatStatusText();
    EXPECT_EQ(std::string(StatusText).size(), sizeof StatusText - 1);
}

// ---------------------------------------------------------------------------------------------
// Measurement, on the headless platform's virtual clock

class Measure : public HeadlessTest {
protected:
    // Puts the last measurement `elapsed` milliseconds before now, at the current level, with
    // nothing in the window.
    void SinceLastMeasurement(uint32_t elapsed)
    {
        PlatformSleepMicroseconds(static_cast<uint64_t>(elapsed + 1000) * 1000);
        LastMeasureTime = NowMilliseconds() - elapsed;
        ClearRateWindow();
        RateRestart = false;
    }
};

struct MeasureCase {
    const char* Name;
    uint32_t Frames;
    uint32_t Elapsed;  // ms
    double Sample;
    int32_t Countdown;  // an eighth of the rate, rounded down
};

const MeasureCase MeasureCases[] = {
    {"SixtyInASecond", 60, 1000, 60.0, 7},
    {"EightInAnEighth", 8, 133, 8000.0 / 133, 7},
    {"FortyFiveInJustOverASecond", 45, 1001, 45000.0 / 1001, 5},
    {"NothingShown", 0, 500, 0.0, 0},
};

class MeasureTable : public Measure, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(MeasureTable, FirstIntervalIsTheFigure)
{
    const MeasureCase& c = GetParam();
    AutoSkip = false;
    FramesShown = c.Frames;
    ShownRate = 30.0;
    SinceLastMeasurement(c.Elapsed);
    const ULONG now = NowMilliseconds();
    MeasureRate();
    EXPECT_DOUBLE_EQ(RateSample, c.Sample);
    EXPECT_DOUBLE_EQ(ShownRate, c.Sample);
    EXPECT_EQ(MeasureCountdown, c.Countdown);
    EXPECT_EQ(FramesShown, 0u);
    EXPECT_EQ(LastMeasureTime, now);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeasureTable, ::testing::ValuesIn(MeasureCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The figure is frames over time across the last eight intervals; a ninth pushes out the first.
TEST_F(Measure, WindowHoldsTheLastEightIntervals)
{
    AutoSkip = false;
    SinceLastMeasurement(0);
    const uint32_t intervals[][2] = {{2, 250}, {8, 125}, {8, 125}, {8, 125}, {8, 125}, {8, 125}, {8, 125}, {8, 125}};
    for (const auto& interval : intervals) {
        PlatformSleepMicroseconds(static_cast<uint64_t>(interval[1]) * 1000);
        FramesShown = interval[0];
        MeasureRate();
    }
    EXPECT_DOUBLE_EQ(ShownRate, 58.0 * 1000 / 1125);
    PlatformSleepMicroseconds(125000);
    FramesShown = 8;
    MeasureRate();
    EXPECT_DOUBLE_EQ(ShownRate, 64.0);
}

TEST_F(Measure, StatusShowsTheLevelBeforeTheAdjustment)
{
    // 45 - 40 = 5 > 3.75: the level rises, but the line still names the old target.
    SkipLevel = 4;
    FramesShown = 40;
    PacerFrames = 60;
    ViewWidth = 256;
    ViewHeight = 192;
    SinceLastMeasurement(1000);
    MeasureRate();
    EXPECT_EQ(SkipLevel, 5);
    EXPECT_STREQ(StatusText, "40fps 45tA  4m  91% 256x192 slot 0");
    EXPECT_EQ(PacerFrames, 0u);
    EXPECT_EQ(PacerSleeps, 0u);
    // The window starts again at the new level.
    EXPECT_EQ(WindowUsed, 0);
}

TEST_F(Measure, NoMillisecondPassedMeasuresLater)
{
    FramesShown = 3;
    ShownRate = 30.0;
    RateSample = 12.0;
    SinceLastMeasurement(0);
    std::snprintf(StatusText, sizeof StatusText, "unchanged");
    MeasureRate();
    EXPECT_EQ(FramesShown, 3u);
    EXPECT_DOUBLE_EQ(ShownRate, 30.0);
    EXPECT_DOUBLE_EQ(RateSample, 12.0);
    EXPECT_EQ(MeasureCountdown, 0);
    EXPECT_STREQ(StatusText, "unchanged");
    // A millisecond later the frames counted meanwhile make the sample.
    PlatformSleepMicroseconds(1000);
    MeasureRate();
    EXPECT_DOUBLE_EQ(RateSample, 3000.0);
    EXPECT_EQ(FramesShown, 0u);
}

// The first measurement after the start, after a pause or after a level set by hand only starts
// the count: the time before it (uptime, the pause, frames of the other level) is no measure.
struct RestartCase {
    const char* Name;
    void (*Cause)();
};

const RestartCase RestartCases[] = {
    {"Start", [] { StartFrameRate(); }},
    {"Pause", [] { RestartRateMeasurement(); }},
    {"LevelByHand", [] { SkipLevel = 2; }},
};

class Restart : public Measure, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(Restart, OnlyStartsTheCount)
{
    InitSkip = 4;
    SkipLevel = 4;
    SinceLastMeasurement(5000);
    GetParam().Cause();
    const int32_t level = SkipLevel;
    FramesShown = 1;
    PacerFrames = 1;
    RateSample = 12.0;
    const double before = ShownRate;
    MeasureRate();
    EXPECT_DOUBLE_EQ(RateSample, 12.0);
    EXPECT_DOUBLE_EQ(ShownRate, before);
    EXPECT_EQ(SkipLevel, level);
    EXPECT_EQ(FramesShown, 0u);
    EXPECT_EQ(LastMeasureTime, NowMilliseconds());
    EXPECT_FALSE(RateRestart);
}

INSTANTIATE_TEST_SUITE_P(Causes, Restart, ::testing::ValuesIn(RestartCases),
                         [](const auto& row) { return std::string(row.param.Name); });

}  // namespace
