// The desktop backend: Pelkor in a real window on SDL2, with Dear ImGui for the menu bar, dialogs
// and the built-in file chooser.
//
// Models: the active frame as one SDL window laid out like the PM frame (the bitmap menu bar on
// top, the client's pixels below it; the title bar and borders are the window manager's), each
// dialog as a window of its own drawn from its controls, host keys, focus, close, resizes and
// file drops turned into PM messages, message boxes and the file chooser (zenity where it is
// installed, else ours), viewer programs started with an argument vector, and the waveaudio
// device on SDL audio.
//
// Deliberately not: anything that draws the client area (the core's surface is shown as it is),
// joysticks (the game port has its own module).
//
// How it is used: the program calls UseDesktopBackend, then PlatformStart with
// PlatformBackend::Desktop, which calls DesktopStart; PlatformStop calls DesktopStop.
// RunTextViewer is the help viewer's own program (`pelkor --view FILE`).
#pragma once

#include <string>

#include "backend.h"
#include "platform.h"

extern const BackendOps DesktopBackend;

// Makes PlatformBackend::Desktop available to PlatformStart.
void UseDesktopBackend();

// Opens SDL's video and events; sets the screen size of options from the display. False with
// one line saying why (no display).
bool DesktopStart(PlatformOptions& options, std::string& error);
void DesktopStop();

// Shows a text file in a window of its own until it is closed; the exit status.
int RunTextViewer(const std::string& path);
