// Desktop front end: main window, message pump, start-up and teardown, and the artwork it shows.
// Part of the front end described in frontend.h; the program includes frontend.h for all of it.
#pragma once

#include <cstdint>

#include "console.h"
#include "emulation_settings.h"
#include "machine_loop.h"
#include "os2.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------------
// Main window, message pump, start-up and teardown (window.cpp, pump.cpp, window_proc.cpp)

// The machine's frame hooks (pump.cpp, display.cpp): window messages and input, then the picture.
void FramePoll();
void DisplayFrame();

constexpr ULONG MainWindowResources = 444;  // menu bar and window icon
constexpr ULONG MainFrameFlags =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST | FCF_ICON;  // 0x483F
constexpr ULONG PlaceAndShow = SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE;                       // 0x8B
// Height kept for the bar of 32 x 32 bitmap menu items; the system's menu height is not used.
constexpr LONG MenuBarAllowance = 37;
// Room between the font's baseline extent and the status bar's edges.
constexpr LONG StatusBarPadding = 4;
constexpr int StatusTextSize = 64;  // what the window title takes of StatusText
// The status line's room: a screenshot's name follows the figures.
constexpr int StatusLineSize = 128;

// PauseState bits; the emulation is blocked while any is set.
constexpr uint32_t PausedByUser = 0x1;
constexpr uint32_t PausedInactive = 0x2;

// Menu commands (WM_COMMAND, low half of parameter 1).
constexpr USHORT CommandIdNewCartridge = 1;
constexpr USHORT CommandIdSettings = 2;
constexpr USHORT CommandIdDocumentation = 3;
constexpr USHORT CommandIdHelp = 4;
constexpr USHORT CommandIdDebugger = 5;
// The recent-cartridges menu's entries, newest first (recent_cartridges.h).
constexpr USHORT CommandIdRecentFirst = 10;

extern HAB AnchorBlock;
extern HMQ MessageQueue;
extern HWND FrameWindow;
extern HWND ClientWindow;
// System values, read once by WindowCreate.
extern LONG ScreenWidth;
extern LONG ScreenHeight;
extern LONG BorderWidth;
extern LONG BorderHeight;
extern LONG TitleBarHeight;
// Presentation space of the client kept for the status bar.
extern HPS StatusPs;
extern LONG StatusBarHeight;
// What the window shows and how: one record, so that a fresh one is one assignment.
struct ViewState {
    int32_t WindowScale = 1;  // zoom factor of the picture
    int32_t ViewWidth = 0;    // picture area of the client, in pixels
    int32_t ViewHeight = 0;
    uint32_t PauseState = 0;
    uint32_t FrameSteps = 0;       // frames asked for while paused, each run with the pause kept
    bool SteppedFrame = false;     // the frame just run was such a step: its sound is to be heard
    bool ChangeCartridge = false;  // with QuitRequested: pick another cartridge after this run
    bool CartridgeLoaded = false;  // the client shows the picture, no longer the title
    // Shared by the window title and the status line.
    char StatusText[StatusLineSize] = {};
    // The status line's news of no sound device: when it was first shown (it is shown once).
    bool NoSoundShown = false;
    ULONG NoSoundShownAt = 0;
};
extern ViewState View;
inline int32_t& WindowScale = View.WindowScale;
inline int32_t& ViewWidth = View.ViewWidth;
inline int32_t& ViewHeight = View.ViewHeight;
inline uint32_t& PauseState = View.PauseState;
inline uint32_t& FrameSteps = View.FrameSteps;
inline bool& SteppedFrame = View.SteppedFrame;
inline bool& ChangeCartridge = View.ChangeCartridge;
inline bool& CartridgeLoaded = View.CartridgeLoaded;
inline char (&StatusText)[StatusLineSize] = View.StatusText;
// ScreenPalette as Presentation Manager entries 0x01RRGGBB.
extern ULONG PaletteEntries[PaletteSize];

bool DesktopOpen();
void DesktopClose();
bool WindowCreate();
void WindowDestroy();
// scale > 0 sets WindowScale, at most the largest zoom whose frame fits the screen; any scale
// re-places the window for the current WindowScale and ScopeLines.
void SetWindowScale(int32_t scale);
MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Where the frame window goes for the current ViewWidth, ViewHeight, StatusBarHeight and system
// values: centred on the screen, except that the status bar is left out of the vertical centring.
struct WindowPlacement {
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
};
WindowPlacement PlaceFrameWindow();

// The artwork: title picture, menu bitmaps, window icon and menu bar (resources.cpp).
constexpr ULONG TitlePictureId = 555;
constexpr LONG TitlePictureWidth = 256;
constexpr LONG TitlePictureHeight = 192;
constexpr ULONG MenuBitmapCartridges = 201;
constexpr ULONG MenuBitmapSettings = 202;
constexpr ULONG MenuBitmapDocumentation = 203;
constexpr ULONG MenuBitmapHelp = 204;
constexpr LONG MenuBitmapSize = 32;
constexpr LONG IconSize = 32;
// Registers every resource above with the platform; WindowCreate calls it before the window
// exists. False when the platform refused one.
bool RegisterResources();
