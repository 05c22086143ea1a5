// Rewind: a ring of snapshots and a log of each frame's input and sound run; going back is
// restoring the newest snapshot before the target and replaying the frames after it.
//
// Both are allocated with the console (about 17 MB, untouched until frames run), so that the
// frame loop never allocates. A replay steps the console frame by frame, as RunFrame does, with
// the logged controller words and sound runs, and stops at the target's blank: the console then
// stands where it stood when that frame ended the first time, and the caller's next RunFrame
// carries on from there.
#include "machine.h"

namespace {

RewindFrameLog& LogOf(RewindHistory& h, int64_t frame)
{
    return h.Log[frame % RewindFramesKept];
}

RewindSlot& SlotOf(RewindHistory& h, int64_t frame)
{
    return h.Ring[(frame / RewindInterval) % RewindSnapshots];
}

// The oldest frame whose log is still kept: a replay must start there or later.
int64_t OldestLogged(const RewindHistory& h)
{
    return h.Current - RewindFramesKept + 1;
}

void Capture(Console& c)
{
    RewindHistory& h = *c.Rewind;
    RewindSlot& slot = SlotOf(h, h.Current);
    CaptureConsole(c, slot.State);
    slot.Frame = h.Current;
    slot.Valid = true;
}

// The newest snapshot a replay to `target` can start from (strictly before it, so that at least
// one frame is drawn again), or null.
const RewindSlot* StartFor(const RewindHistory& h, int64_t target)
{
    const RewindSlot* best = nullptr;
    for (const RewindSlot& slot : h.Ring) {
        if (slot.Valid && slot.Frame < target && slot.Frame >= OldestLogged(h) &&
            (best == nullptr || slot.Frame > best->Frame)) {
            best = &slot;
        }
    }
    return best;
}

}  // namespace

void RewindClear(Console& c)
{
    for (RewindSlot& slot : c.Rewind->Ring) {
        slot.Valid = false;
    }
    c.Rewind->Replaying = false;
}

void RewindRestart(Console& c)
{
    RewindClear(c);
    Capture(c);
}

int64_t RewindAvailable(const Console& c)
{
    const RewindHistory& h = *c.Rewind;
    const RewindSlot* oldest = nullptr;
    for (const RewindSlot& slot : h.Ring) {
        if (slot.Valid && slot.Frame <= h.Current && slot.Frame >= OldestLogged(h) &&
            (oldest == nullptr || slot.Frame < oldest->Frame)) {
            oldest = &slot;
        }
    }
    return oldest == nullptr || oldest->Frame >= h.Current ? 0 : h.Current - oldest->Frame - 1;
}

bool RewindFrames(Console& c, int64_t frames)
{
    RewindHistory& h = *c.Rewind;
    if (ConsoleHeldMidFrame(c) != nullptr) return false;
    if (frames <= 0 || h.Replaying) {
        return frames == 0;
    }
    const int64_t target = h.Current - frames;
    const RewindSlot* start = StartFor(h, target);
    if (start == nullptr || !RestoreConsole(c, start->State)) {
        return false;
    }
    // What was taken after the target belongs to a course the game no longer takes.
    for (RewindSlot& slot : h.Ring) {
        slot.Valid = slot.Valid && slot.Frame <= target;
    }
    h.Current = start->Frame;
    h.Replaying = true;
    // Each frame from the snapshot's on, with the input and sound run it had, up to the target's
    // blank; the next RunFrame carries on from there.
    while (h.Current != target) {
        const RewindFrameLog& log = LogOf(h, h.Current);
        SynthReplay(c.Synth, log.SoundRun, log.SoundGain);
        StepFrame(c, log.Words);
    }
    h.Replaying = false;
    return true;
}

void RewindAtBlank(Console& c)
{
    RewindHistory& h = *c.Rewind;
    ++h.Current;
    if (!h.Replaying && h.Current % RewindInterval == 0) {
        Capture(c);
    }
}

void RewindRecordFrame(Console& c, const uint16_t (&words)[ControllerCount])
{
    RewindFrameLog& log = LogOf(*c.Rewind, c.Rewind->Current);
    log.Words[0] = words[0];
    log.Words[1] = words[1];
    log.SoundRun = c.Synth.LastRun;
    log.SoundGain = c.Synth.LastRunGain;
}
