// The front-end hooks of the machine tests: the frame hooks count the frames, keep the order of
// the frame-end events and stop the machine after a chosen number of frames; the log prints on
// standard output, as the program does. ResetHooks gives them to the machine.
#pragma once

#include <cstdint>

enum class FrameEvent : uint8_t { Poll, Sound, Display };

constexpr int MaxFrameEvents = 256;

struct FrameHooks {
    int Polls;
    int Displays;
    int QuitAtPoll;            // the poll hook sets QuitRequested on this call (1 = the first); 0 never
    void (*OnPoll)(int poll);  // runs inside the poll hook, before the quit check
    void (*OnDisplay)();       // runs inside the display hook
    FrameEvent Events[MaxFrameEvents];
    int EventCount;  // events past MaxFrameEvents are counted, not kept
};

extern FrameHooks Hooks;

void ResetHooks();
// The program loop's turn between two frames: the poll hook, then the display hook.
void CallFrameHooks();
void RecordEvent(FrameEvent event);
// A sound sink that records a Sound event for each channel it is given.
void RecordingSink(int32_t channel, uint32_t frequency, int32_t volume);
