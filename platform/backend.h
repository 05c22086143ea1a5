// The backend interface: what a backend (headless, desktop) carries out for the OS/2 core, and
// the host events it feeds back into the core.
//
// Models: one record of entry points per backend (clock, waits, dialogs the host shows, sessions,
// the waveaudio device, window changes the host must reflect), and the host-event functions the
// backend calls when the user (or a script) acts: keys, focus, close, menu clicks, file drops,
// dialog controls. The core turns those into the messages PM would deliver.
//
// Deliberately not: anything that draws the client area but the DIVE picture; the client's pixels
// are the core's surface, which a backend presents as they are, except where a backend that
// scales pictures itself (ShowPicture) puts the DIVE picture over them.
//
// How it is used: platform.cpp installs one BackendOps in PlatformStart; the core calls through
// ActiveBackend(). Backends call the Host* functions from the program's thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os2.h"
#include "platform.h"
#include "resources.h"

struct WaveDevice;

// A DIVE blit as set up: the source rectangle of an 8-bit image in the caller's memory, the 256
// colours (0x00RRGGBB) it goes through, and where it goes in the client (PM's units, from the
// lower left; the visible region is the whole client for a backend that takes this).
struct HostPicture {
    const uint8_t* Data = nullptr;
    ULONG ImageWidth = 0;
    ULONG ImageHeight = 0;
    ULONG LineBytes = 0;
    ULONG SourceX = 0;
    ULONG SourceY = 0;
    ULONG SourceWidth = 0;
    ULONG SourceHeight = 0;
    LONG TargetX = 0;
    LONG TargetY = 0;
    LONG TargetWidth = 0;
    LONG TargetHeight = 0;
    const uint32_t* Palette = nullptr;
};

struct BackendOps {
    const char* Name;

    uint64_t (*Microseconds)();
    void (*SleepMicroseconds)(uint64_t microseconds);
    // Delivers pending host events without waiting.
    void (*PollEvents)();
    // Waits until host events have been delivered (or, headless, until a frame has passed).
    void (*WaitEvents)();
    void (*FrameBoundary)();
    bool (*Pacing)();

    // Shows a modal message box; returns an MBID_ value.
    ULONG (*MessageBox)(const char* title, const char* text, ULONG style);
    // Shows the file dialog; true with the chosen path, false when it was cancelled.
    bool (*FileDialog)(const char* title, const char* initialName, std::string& path);
    // Starts a program with an argument vector; NO_ERROR or an ERROR_ code.
    APIRET (*StartSession)(const char* program, const std::vector<std::string>& arguments);

    // The waveaudio device: open a host device for it (MCIERR_ code), start or stop playing it
    // (the device record stays valid until AudioClose), and close it.
    ULONG (*AudioOpen)(WaveDevice& device);
    void (*AudioStart)(WaveDevice& device);
    void (*AudioStop)(WaveDevice& device);
    void (*AudioClose)(WaveDevice& device);
    // Samples the host has taken from the device since it last started playing: what MCI_STATUS
    // answers as the position. Safe from the program's thread while the host plays.
    uint64_t (*AudioPlayed)(WaveDevice& device);

    // A frame window was created, moved, resized, shown, retitled or destroyed; a dialog was
    // opened or closed. The desktop backend mirrors them; the headless one ignores them.
    void (*WindowChanged)(HWND hwnd);
    // The client's pixels were drawn anew (a DIVE blit): the desktop shows them at once.
    void (*SurfaceDrawn)(HWND client);
    // Null, or a backend that shows DIVE's picture itself, scaled by the host's graphics: true
    // when it took this blit (the core then leaves the surface alone); a null picture says that
    // the blitter was taken down and nothing is to be shown over the surface any more.
    bool (*ShowPicture)(HWND client, const HostPicture* picture);
    // Null, or the host's side of PlatformSetPictureFilter and PlatformSetFullscreen.
    void (*PictureFilterChanged)(PictureFilter filter);
    void (*FullscreenChanged)(bool fullscreen);
    // Null, or the host's side of WinSetCapture: hold and hide the host's pointer, or let it go.
    void (*PointerCaptured)(bool captured);
};

const BackendOps& ActiveBackend();

// The desktop backend is a library of its own (SDL2, ImGui), linked only into the programs that
// show windows; such a program hands its entry points over before PlatformStart.
struct DesktopBackendEntry {
    const BackendOps* Ops = nullptr;
    // Opens the host side; may set the screen size of options from the real display.
    bool (*Start)(PlatformOptions& options, std::string& error) = nullptr;
    void (*Stop)() = nullptr;
};
void ProvideDesktopBackend(const DesktopBackendEntry* entry);
// What the run did so far; the core and the backends count into it.
extern PlatformRunReport RunReport;
PlatformShotHandler PlatformCurrentShotHandler();
PlatformStateHandler PlatformCurrentStateHandler();
void InstallBackend(const BackendOps* backend);

// ---------------------------------------------------------------------------------------------
// Host events, turned into messages for the program

struct HostKey;
// WM_CHAR to the focus window. False for a key name the translation does not know.
bool HostKeyEvent(const HostKey& key);
// WM_ACTIVATE to the client of the active frame.
void HostFocusEvent(bool gained);
// WM_CLOSE to the client of the active frame (the title bar's close button).
void HostCloseEvent();
// The program is asked to end (a signal, the session closing): a quit for the message loops, which
// also ends a dialog's modal loop on its way to the main loop.
void HostQuitEvent();
// WM_COMMAND from the frame's menu bar.
void HostMenuCommand(USHORT command);
// The host's pointer moved by dx, dy pixels (PM's sense: y upwards): its position moves on, and
// WM_MOUSEMOVE goes to the window that has the capture (none without one).
void HostPointerMoved(LONG dx, LONG dy);
// Files dropped on the client of the active frame: DM_DRAGOVER, then DM_DROP when it is accepted.
bool HostDropFiles(const std::vector<std::string>& paths);
// The user clicks a button of the dialog that has the focus, or moves one of its sliders to a
// position in pixels (tracking: still being dragged). False when there is no such control.
bool HostDialogClick(ULONG id);
bool HostDialogSlide(ULONG id, LONG position, bool tracking);

// ---------------------------------------------------------------------------------------------
// What a backend needs to show the windows: frames with their title and menu, dialogs and their
// controls. (The client's pixels come from PlatformQuerySurface.)

enum class HostWindowKind {
    Frame,
    Client,
    Dialog,
    Control,
};

struct HostWindowInfo {
    HWND Handle = NULLHANDLE;
    HostWindowKind Kind = HostWindowKind::Client;
    HWND Parent = NULLHANDLE;
    HWND Client = NULLHANDLE;  // a frame's client
    ULONG Id = 0;
    ULONG Style = 0;
    std::string Text;  // title of a frame or dialog, text of a control
    LONG x = 0;        // relative to the parent; dialog units for dialogs and controls
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
    bool Visible = false;
    bool Active = false;   // the active frame
    bool HasMenu = false;  // frames: the menu bar of resource MenuId
    ULONG MenuId = 0;
    ULONG IconId = 0;  // frames: a pointer resource, 0 for none
    DialogControlKind ControlKind = DialogControlKind::Text;
    USHORT CheckState = 0;  // buttons
    LONG ArmPosition = 0;   // sliders, pixels from the home end
    LONG ArmLimit = 0;
    LONG IncrementSpacing = 0;  // sliders, pixels between increments (0: no snapping)
};

bool QueryHostWindow(HWND hwnd, HostWindowInfo& info);
// Top-level windows (frames and dialogs) for HWND_DESKTOP, else the window's children; in the
// order they were made.
std::vector<HWND> HostChildWindows(HWND parent);
