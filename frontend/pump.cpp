// The once-per-frame message pump, where the emulation waits while it is paused and from where a
// paused emulation steps a frame at a time.
#include "frontend.h"
#include "platform.h"
#include "audio_stream.h"

namespace {

constexpr ULONG MillisecondsPerSecond = 1000;

// A frame stepped while paused is heard: what it queued plays out before the pause silences the
// loop (which would otherwise cut it off, or let the loop play it again and again). At most the
// loop's length of waiting, so a device that stops reporting progress cannot hold the program.
void PlayOutStep()
{
    const uint32_t rate = Stream.SampleRate;
    if (rate == 0) return;
    ULONG waited = 0;
    const ULONG longest = static_cast<ULONG>(uint64_t{Stream.BufferLength} * MillisecondsPerSecond / rate) + 1;
    for (uint64_t queued = SynthQueuedSamples(); queued > 0 && waited < longest; queued = SynthQueuedSamples()) {
        const ULONG wait = static_cast<ULONG>(queued * MillisecondsPerSecond / rate) + 1;
        DosSleep(wait);
        waited += wait;
    }
}

}  // namespace

void FramePoll()
{
    PlatformFrameBoundary();
    QMSG msg = {};
    do {
        if (WinPeekMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
            if (WinGetMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0)) {
                WinDispatchMsg(AnchorBlock, &msg);
            } else {
                QuitRequested = true;
            }
        }
        // A quit asked for while paused (Esc, the close box) ends the wait: the machine then stops
        // at the end of this frame instead of after the pause.
        const bool pausing = PauseState != 0 && !QuitRequested;
        if (pausing) {
            // The paused time is no measure of the host.
            RestartRateMeasurement();
            ShowPauseSign();
            if (SteppedFrame) {
                PlayOutStep();
            }
        }
        SteppedFrame = false;
        while (PauseState != 0 && !QuitRequested && FrameSteps == 0) {
            SoundSilence();
            // Blocks until the next message: this is where a paused emulation waits.
            if (WinGetMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0)) {
                WinDispatchMsg(AnchorBlock, &msg);
            } else {
                QuitRequested = true;
                PauseState = 0;
            }
        }
        if (pausing) {
            ShowPauseSign();
        }
    } while (WinPeekMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0, PM_NOREMOVE));
    if (PauseState == 0) {
        FrameSteps = 0;
    } else if (FrameSteps > 0) {
        // This frame is the step; the next poll waits again.
        --FrameSteps;
        SteppedFrame = true;
    }
    RewindStep();
    WatchPads();
    AgeBriefNotes();
    MergeControllers();
}
