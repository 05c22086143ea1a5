// The frame pacer: holds the emulation to the video system's frame rate on the platform's
// microsecond clock.
#include <cmath>
#include <cstdint>

#include "frontend.h"
#include "platform.h"

PacerState Pacer = {};

namespace {

constexpr double MicrosecondsPerSecond = 1000000.0;

}  // namespace

bool PaceFrame()
{
    ++PacerFrames;
    if (!PacingEnabled || !PlatformPacing()) {
        PacePeriod = 0.0;  // pacing that comes back starts a fresh schedule
        return false;
    }
    const double period = MicrosecondsPerSecond / CurrentTargetRates()[0];
    const uint64_t now = PlatformMicroseconds();
    if (period != PacePeriod) {
        // The first paced frame, or the video system changed: this frame is due now.
        PaceStart = now;
        PacedFrames = 0;
        PacePeriod = period;
        return false;
    }
    ++PacedFrames;
    const uint64_t due = PaceStart + static_cast<uint64_t>(std::llround(static_cast<double>(PacedFrames) * period));
    if (now < due) {
        PlatformSleepUntil(due);
        ++PacerSleeps;
        return true;
    }
    if (static_cast<double>(now - due) > static_cast<double>(PaceMaxLatePeriods) * period) {
        // Far behind (a pause, a dialog, a slow stretch): catching up would run a burst of
        // frames at full speed, so the schedule starts again from here.
        PaceStart = now;
        PacedFrames = 0;
    }
    return false;
}
