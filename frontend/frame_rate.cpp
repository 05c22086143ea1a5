// Frame-rate state: the measurement of the shown rate and the automatic skip level.
#include <cstdint>

#include "frontend.h"

FrameRateState FrameRate = {};

namespace {

constexpr double MillisecondsPerSecond = 1000.0;
constexpr double LargestCountdown = 2147483647.0;

ULONG NowMilliseconds()
{
    ULONG now = 0;
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &now, sizeof now);
    return now;
}

// The shown rate over the intervals of the window: frames over time, so a short interval weighs
// no more than its length.
double WindowRate()
{
    uint64_t frames = 0;
    uint64_t milliseconds = 0;
    for (int32_t i = 0; i < WindowUsed; ++i) {
        frames += WindowFrames[i];
        milliseconds += WindowMilliseconds[i];
    }
    return milliseconds == 0 ? 0.0
                             : static_cast<double>(frames) * MillisecondsPerSecond / static_cast<double>(milliseconds);
}

// About an eighth of a second of shown frames at the current rate (or the level's target while
// nothing has been measured at it yet).
void SetMeasureCountdown()
{
    const double rate = WindowUsed > 0 ? ShownRate : CurrentTargetRates()[ValidSkipLevel(SkipLevel)];
    const double perInterval = rate / RateMeasuresPerSecond;
    MeasureCountdown = static_cast<int32_t>(perInterval < LargestCountdown ? perInterval : LargestCountdown);
}

}  // namespace

void ClearRateWindow()
{
    WindowUsed = 0;
    WindowNext = 0;
    WindowLevel = SkipLevel;
}

void RestartRateMeasurement()
{
    RateRestart = true;
    MeasureCountdown = 0;
}

const double* CurrentTargetRates()
{
    // A profile may hold anything; an unknown system runs at the NTSC rates.
    if (VideoSystem < 0 || VideoSystem >= VideoSystems) {
        return TargetRates[0];
    }
    return TargetRates[VideoSystem];
}

int32_t ValidSkipLevel(int32_t level)
{
    if (level < 0) {
        return 0;
    }
    if (level >= SkipLevels) {
        return SkipLevels - 1;
    }
    return level;
}

void StartFrameRate()
{
    SkipLevel = ValidSkipLevel(InitSkip);
    ShownRate = CurrentTargetRates()[SkipLevel];
    ClearRateWindow();
    RestartRateMeasurement();
}

void AdjustSkipLevel()
{
    const double* row = CurrentTargetRates();
    const double tolerance = row[ToleranceLevel];
    const int32_t level = ValidSkipLevel(SkipLevel);
    const int32_t highest = ValidSkipLevel(MaxSkip);
    // The pacer sleeping in at least half of the frames means the host has time to spare.
    const bool keepsUp = PacerFrames > 0 && 2 * static_cast<uint64_t>(PacerSleeps) >= PacerFrames;
    if (keepsUp) {
        // Half the way to showing every frame: a host with time to spare gets there from the
        // start-up level within a few measurements, while one that only just keeps up comes back
        // up one level at a time.
        SkipLevel = level / 2;
    } else if (row[level] - ShownRate > tolerance) {
        if (level < highest) {
            SkipLevel = level + 1;
        }
    }
}

void MeasureRate()
{
    const ULONG now = NowMilliseconds();
    if (SkipLevel != WindowLevel) {
        // A key or the settings dialog changed the level: the frames counted since the last
        // measurement belong to both levels, and the window's to the old one.
        ClearRateWindow();
        RateRestart = true;
    }
    if (RateRestart) {
        // Start-up, the end of a pause or a new level: the time since the last measurement says
        // nothing about the host, so counting starts here.
        RateRestart = false;
        FramesShown = 0;
        LastMeasureTime = now;
        PacerFrames = 0;
        PacerSleeps = 0;
        ShowStatusText();
        SetMeasureCountdown();
        return;
    }
    const uint32_t elapsed = now - LastMeasureTime;
    if (elapsed == 0) {
        // No millisecond has passed, so there is no rate to take: the countdown stays at 0 and
        // the next shown frame measures over a longer span.
        return;
    }
    RateSample = static_cast<double>(FramesShown) * MillisecondsPerSecond / static_cast<double>(elapsed);
    WindowFrames[WindowNext] = FramesShown;
    WindowMilliseconds[WindowNext] = elapsed;
    WindowNext = (WindowNext + 1) % RateWindowIntervals;
    if (WindowUsed < RateWindowIntervals) {
        ++WindowUsed;
    }
    FramesShown = 0;
    LastMeasureTime = now;
    ShownRate = WindowRate();
    ShowStatusText();
    if (AutoSkip) {
        AdjustSkipLevel();
        if (SkipLevel != WindowLevel) {
            // The next frame is the first of the new level: its figure starts from there.
            ClearRateWindow();
        }
    }
    PacerFrames = 0;
    PacerSleeps = 0;
    SetMeasureCountdown();
}
