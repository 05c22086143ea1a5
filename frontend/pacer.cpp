// The frame pacer: holds the emulation to the video system's frame rate on the platform's
// microsecond clock, or to a multiple or fraction of it for fast-forward and slow motion.
#include <cmath>
#include <cstdint>

#include "frontend.h"
#include "platform.h"

PacerState Pacer = {};

namespace {

constexpr double MicrosecondsPerSecond = 1000000.0;

}  // namespace

bool FastForwarding()
{
    return FastForwardHeld || FastForwardLatched;
}

void NextSlowMotion()
{
    SlowMotion = SlowMotion < SlowestMotion ? SlowMotion + 1 : 0;
}

bool PaceFrame()
{
    ++PacerFrames;
    const bool fast = FastForwarding();
    if (!PacingEnabled || !PlatformPacing() || (fast && FastForwardCap == 0)) {
        PacePeriod = 0.0;  // pacing that comes back starts a fresh schedule
        return false;
    }
    double period = MicrosecondsPerSecond / CurrentTargetRates()[0];
    if (fast) {
        period /= FastForwardCap;
    } else {
        period *= static_cast<double>(1 << SlowMotion);
    }
    const uint64_t now = PlatformMicroseconds();
    if (period != PacePeriod) {
        // The first paced frame, the video system or the speed changed: this frame is due now.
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
