/*
 * Records the machine's front-end callbacks in the one global Hooks, where tests set their own
 * callbacks and read the counts. ResetHooks clears it before registering the functions, so
 * callbacks must be set after that call.
 */
#include "frame_hooks.h"

#include <cstdio>

#include "machine_loop.h"

FrameHooks Hooks = {};

namespace {

void PollFrame(void*);
void ShowFrame(void*);

void PrintLog(void*, const char* text)
{
    std::fputs(text, stdout);
}

}  // namespace

void ResetHooks()
{
    Hooks = {};
    SetMachineHooks({nullptr, PollFrame, ShowFrame, PrintLog, nullptr});
}

void CallFrameHooks()
{
    PollFrame(nullptr);
    ShowFrame(nullptr);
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

namespace {

void PollFrame(void*)
{
    // Counted before the callback and the quit check, so both see 1 on the first poll.
    ++Hooks.Polls;
    RecordEvent(FrameEvent::Poll);
    if (Hooks.OnPoll != nullptr) {
        Hooks.OnPoll(Hooks.Polls);
    }
    if (Hooks.Polls == Hooks.QuitAtPoll) {
        QuitRequested = true;
    }
}

void ShowFrame(void*)
{
    ++Hooks.Displays;
    RecordEvent(FrameEvent::Display);
    if (Hooks.OnDisplay != nullptr) {
        Hooks.OnDisplay();
    }
}

}  // namespace
