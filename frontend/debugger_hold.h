// The debugger's hold on the running console, as the front end keeps it: the key and the menu
// item that open the debugger's window, a pause of the debugger's own between frames, and the
// wait while a stop holds the console inside a frame.
//
// Models: F10 and the Debug menu item call the opener a program registers (the desktop program's
// debugger window); a program without one ignores both. Held between frames, the console waits
// in FramePoll as a paused one does ("Paused" in the status line), the main window still taking
// its keys; frames let through run as Space's steps do. Inside a frame (a breakpoint, a step),
// the program waits in WaitInsideFrame: window messages are handled as in a pause, but the frame
// is not finished, so a save, a load or rewind asked for then is refused with the console's
// reason (save_states.h), and sound is silent until the frame goes on.
//
// Deliberately not: the debugger itself (machine/debugger.h) or its views; a hold kept across
// cartridges (a new cartridge starts running).
//
// How it is called: the program calls SetDebuggerOpener once; the debugger's window calls the
// others from its own event handling (which runs inside FramePoll or WaitInsideFrame).
#pragma once

#include <cstdint>

typedef void (*DebuggerOpener)(void* context);
void SetDebuggerOpener(DebuggerOpener opener, void* context);
// F10, the Debug menu item.
void CommandDebugger();

// PauseState's bit for the debugger's hold.
constexpr uint32_t PausedByDebugger = 0x4;
void HoldForDebugger(bool hold);
bool HeldForDebugger();
// Frames to run before the hold goes on (the hold is set if it was not).
void LetDebuggerFrames(uint32_t frames);

// Handles window messages until done(context) answers true or the program is to end
// (QuitRequested); the front end's frame clock starts afresh after it.
void WaitInsideFrame(bool (*done)(void* context), void* context);
