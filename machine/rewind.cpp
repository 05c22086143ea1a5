// Rewind: a ring of snapshots and a log of each frame's input and sound run; going back is
// restoring the newest snapshot before the target and replaying the frames after it.
//
// Both live for the whole program (about 10 MB, untouched until frames run), so that the frame
// loop never allocates. A replay steps the console frame by frame, as RunFrame does, with the
// logged controller words and sound runs, and stops at the target's blank: the console then
// stands where it stood when that frame ended the first time, and the caller's next RunFrame
// carries on from there.
#include "machine.h"

namespace {

struct FrameLog {
    uint16_t Words[ControllerCount];
    int32_t SoundGain;
    int64_t SoundRun;
};

struct Slot {
    bool Valid;
    int64_t Frame;  // the frame at whose blank it was taken
    ConsoleSnapshot State;
};

Slot Ring[RewindSnapshots];
FrameLog Log[RewindFramesKept];
int64_t Current = 0;  // the frame whose blank the console is in, or last was
bool Replaying = false;

FrameLog& LogOf(int64_t frame)
{
    return Log[frame % RewindFramesKept];
}

Slot& SlotOf(int64_t frame)
{
    return Ring[(frame / RewindInterval) % RewindSnapshots];
}

// The oldest frame whose log is still kept: a replay must start there or later.
int64_t OldestLogged()
{
    return Current - RewindFramesKept + 1;
}

void Capture()
{
    Slot& slot = SlotOf(Current);
    CaptureConsole(slot.State);
    slot.Frame = Current;
    slot.Valid = true;
}

// The newest snapshot a replay to `target` can start from (strictly before it, so that at least
// one frame is drawn again), or null.
const Slot* StartFor(int64_t target)
{
    const Slot* best = nullptr;
    for (const Slot& slot : Ring) {
        if (slot.Valid && slot.Frame < target && slot.Frame >= OldestLogged() &&
            (best == nullptr || slot.Frame > best->Frame)) {
            best = &slot;
        }
    }
    return best;
}

}  // namespace

void RewindClear()
{
    for (Slot& slot : Ring) {
        slot.Valid = false;
    }
    Replaying = false;
}

void RewindRestart()
{
    RewindClear();
    Capture();
}

int64_t RewindAvailable()
{
    const Slot* oldest = nullptr;
    for (const Slot& slot : Ring) {
        if (slot.Valid && slot.Frame <= Current && slot.Frame >= OldestLogged() &&
            (oldest == nullptr || slot.Frame < oldest->Frame)) {
            oldest = &slot;
        }
    }
    return oldest == nullptr || oldest->Frame >= Current ? 0 : Current - oldest->Frame - 1;
}

bool RewindFrames(int64_t frames)
{
    if (frames <= 0 || Replaying) {
        return frames == 0;
    }
    const int64_t target = Current - frames;
    const Slot* start = StartFor(target);
    if (start == nullptr || !RestoreConsole(start->State)) {
        return false;
    }
    // What was taken after the target belongs to a course the game no longer takes.
    for (Slot& slot : Ring) {
        slot.Valid = slot.Valid && slot.Frame <= target;
    }
    Current = start->Frame;
    Replaying = true;
    // Each frame from the snapshot's on, with the input and sound run it had, up to the target's
    // blank; the next RunFrame carries on from there.
    while (Current != target) {
        const FrameLog& log = LogOf(Current);
        SynthReplay(log.SoundRun, log.SoundGain);
        StepFrame(log.Words);
    }
    Replaying = false;
    return true;
}

void RewindAtBlank()
{
    ++Current;
    if (!Replaying && Current % RewindInterval == 0) {
        Capture();
    }
}

void RewindRecordFrame(const uint16_t (&words)[ControllerCount])
{
    FrameLog& log = LogOf(Current);
    log.Words[0] = words[0];
    log.Words[1] = words[1];
    log.SoundRun = Synth.LastRun;
    log.SoundGain = Synth.LastRunGain;
}
