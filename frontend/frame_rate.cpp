// Frame-rate state: the measurement of the shown rate and the automatic skip level.
#include <cstdint>

#include "frontend.h"

int32_t SkipLevel = 0;
bool AutoSkip = true;
uint32_t FramePhase = 0;
uint32_t FramesShown = 0;
int32_t MeasureCountdown = 0;
uint32_t LastMeasureTime = 0;
double ShownRate = 0.0;
double RateSample = 0.0;
int32_t ScopeLines = 0;

namespace {

constexpr double SmoothingNew = 0.125;  // weight of a new sample; the rest stays with the old rate
constexpr double SmoothingOld = 7 * 0.125;
constexpr uint32_t MillisecondsPerSecond = 1000;
constexpr double LargestCountdown = 2147483647.0;

}  // namespace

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
        if (level > 0) {
            SkipLevel = level - 1;
        }
    } else if (row[level] - ShownRate > tolerance) {
        if (level < highest) {
            SkipLevel = level + 1;
        }
    }
}

void MeasureRate()
{
    ULONG now = 0;
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &now, sizeof now);
    const uint32_t elapsed = now - LastMeasureTime;
    if (elapsed == 0) {
        // No millisecond has passed, so there is no rate to take: the countdown stays at 0 and
        // the next shown frame measures over a longer span.
        return;
    }
    RateSample = static_cast<double>(FramesShown * MillisecondsPerSecond / elapsed);
    FramesShown = 0;
    LastMeasureTime = now;
    ShownRate = RateSample * SmoothingNew + ShownRate * SmoothingOld;
    ShowStatusText();
    if (AutoSkip) {
        AdjustSkipLevel();
    }
    PacerFrames = 0;
    PacerSleeps = 0;
    MeasureCountdown = static_cast<int32_t>(ShownRate < LargestCountdown ? ShownRate : LargestCountdown);
}
