// Desktop front end: the main window and its message pump, the picture output with frame skipping
// and frame pacing, the keyboard, settings and profile, cartridge selection and viewers.
//
// Models: a Presentation Manager program with one frame window and a client window of class
// "PelkorWindow". The client shows ScreenImage through DIVE (ScreenImage is the DIVE image buffer,
// so a shown frame costs one blit and no copy), or a title picture before the first cartridge,
// above a status bar with one line of frame-rate figures. Frames are paced to the video system's
// rate on the platform's microsecond clock (up to a multiple of it in fast-forward, a half or a
// quarter of it in slow motion); a 16-frame pattern skips pictures when the host cannot show them
// all. Key messages become the two controllers' words and a handful of commands (among
// them save states in ten slots per cartridge, and rewinding while Backspace is held); once per
// frame the keyboard and the joystick are merged into JoyState. The front end's own state lives
// in records (settings, frame rate, pacer, keyboard, view) that start fresh by assignment.
//
// Deliberately not: a message loop of its own while a cartridge runs (the frame loop calls
// FramePoll once per emulated frame, and every window message is handled there or in a modal loop
// that one of the handlers starts), several windows, a throttle that sleeps in fixed steps, or any
// change of the emulated machine's timing by the video system setting.
//
// How the rest of the program calls it: the program entry calls DesktopOpen once, then for each
// cartridge SelectCartridge and the machine, and DesktopClose at the end. It gives the program's
// frame loop FramePoll and DisplayFrame as hooks, which it calls between frames. The
// window procedure MainWindowProc is reached only through the platform's WinDispatchMsg.
//
// The declarations are split by concern: window.h (window, pump, artwork), display.h (picture,
// frame skipping and pacing, status bar, scope), input.h (keyboard, controllers, pads),
// settings.h (settings, selection, settings dialog), bindings.h and controls_dialog.h (what each
// console input is bound to, and the dialog that changes it), save_states.h (slots and rewind),
// captures.h (screenshots and recordings), debugger_hold.h (the debugger's window and its hold)
// and recent_cartridges.h (the recent-cartridges menu). This header gathers them for the program
// entry.
#pragma once

#include "window.h"
#include "display.h"
#include "input.h"
#include "settings.h"
#include "controls_dialog.h"
#include "save_states.h"
#include "captures.h"
#include "debugger_hold.h"
#include "recent_cartridges.h"
