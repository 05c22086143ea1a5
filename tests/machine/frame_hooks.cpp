#include "frame_hooks.h"

#include "machine.h"

FrameHooks Hooks = {};

void ResetHooks()
{
    Hooks = {};
}

void RecordEvent(FrameEvent event)
{
    if (Hooks.EventCount < MaxFrameEvents) {
        Hooks.Events[Hooks.EventCount] = event;
    }
    ++Hooks.EventCount;
}

void RecordingSink(int32_t, uint32_t, int32_t)
{
    RecordEvent(FrameEvent::Sound);
}

void FramePoll()
{
    ++Hooks.Polls;
    RecordEvent(FrameEvent::Poll);
    if (Hooks.OnPoll != nullptr) {
        Hooks.OnPoll(Hooks.Polls);
    }
    if (Hooks.Polls == Hooks.QuitAtPoll) {
        QuitRequested = true;
    }
}

void DisplayFrame()
{
    ++Hooks.Displays;
    RecordEvent(FrameEvent::Display);
    if (Hooks.OnDisplay != nullptr) {
        Hooks.OnDisplay();
    }
}
