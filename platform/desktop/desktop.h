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

#include <cstdint>
#include <string>

#include "backend.h"
#include "keyboard.h"
#include "platform.h"

extern const BackendOps DesktopBackend;

// Makes PlatformBackend::Desktop available to PlatformStart.
void UseDesktopBackend();

// Opens SDL's video and events; sets the screen size of options from the display. False with
// one line saying why (no display).
bool DesktopStart(PlatformOptions& options, std::string& error);
void DesktopStop();

// The tool window (tool_window.cpp): one window of the program's own beside the main frame, whose
// contents the program draws with Dear ImGui in Draw (called whenever the desktop presents its
// windows: every frame the game runs, and while the program waits). Key gets the window's keys
// before ImGui does and answers whether it took them; Closed follows the close box or
// CloseToolWindow. Textures are for ImGui::Image in Draw: a slot's picture of width x height
// pixels of R, G, B, A bytes, null when none could be made; they last until the window closes.
struct ToolWindowHooks {
    void* Context = nullptr;
    void (*Draw)(void* context) = nullptr;
    bool (*Key)(void* context, const HostKey& key) = nullptr;
    void (*Closed)(void* context) = nullptr;
};
// Opened, or raised when it is open; false with SDL's reason.
bool OpenToolWindow(const char* title, int width, int height, const ToolWindowHooks& hooks, std::string& error);
void CloseToolWindow();
bool ToolWindowOpen();
void SetToolWindowTitle(const char* title);
// The SDL window id (0 when closed): the tests' way to find it.
uint32_t ToolWindowId();
void* ToolWindowTexture(int slot, int width, int height, const uint8_t* rgba);

// Shows a text file in a window of its own until it is closed; the exit status.
int RunTextViewer(const std::string& path);
