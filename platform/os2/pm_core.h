// Internals of the Presentation Manager core shared by its files: the window table, the message
// queue, presentation spaces, palettes and the surface helpers.
//
// Models: fixed tables (no allocation once a window exists, except a client surface when its
// size changes) whose handles carry a generation so that a stale handle is refused, not reused.
//
// Deliberately not: part of the program's interface. Only the platform's own files include it.
//
// How it is used: the Win*, Gpi*, Dive* and Drg* files look records up here; PlatformResetCore
// (platform.cpp) empties every table between runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os2.h"
#include "resources.h"

namespace os2core {

// ---------------------------------------------------------------------------------------------
// Handles: a tag in the top bits, a generation, and the slot.

constexpr ULONG HandleSlotBits = 10;
constexpr ULONG HandleSlotMask = (1u << HandleSlotBits) - 1;
constexpr ULONG HandleGenerationMask = 0x1FFF;

ULONG MakeHandle(ULONG tag, ULONG generation, ULONG slot);
bool SplitHandle(ULONG handle, ULONG tag, ULONG& generation, ULONG& slot);

constexpr ULONG TagWindow = 0x4;
constexpr ULONG TagPresentationSpace = 0x5;
constexpr ULONG TagPalette = 0x6;
constexpr ULONG TagRegion = 0x7;
constexpr ULONG TagBitmap = 0x8;
constexpr ULONG TagDeviceContext = 0x9;
constexpr ULONG TagString = 0xA;
constexpr ULONG TagDive = 0xB;

// ---------------------------------------------------------------------------------------------
// Windows

enum class WindowKind {
    Frame,
    Client,
    Dialog,
    Control,
};

struct WindowRecord {
    bool InUse = false;
    ULONG Generation = 0;
    HWND Handle = NULLHANDLE;
    WindowKind Kind = WindowKind::Client;
    HWND Parent = NULLHANDLE;  // HWND_DESKTOP for frames and dialogs
    HWND Owner = NULLHANDLE;
    HWND Client = NULLHANDLE;  // a frame's client
    ULONG Id = 0;
    ULONG Style = 0;
    ULONG ClassStyle = 0;
    ULONG FrameFlags = 0;
    PFNWP Procedure = nullptr;
    std::string Text;
    LONG x = 0;  // relative to the parent, PM coordinates
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
    bool Visible = false;
    bool Invalid = false;
    bool RegionNotify = false;
    bool Destroying = false;
    uint64_t CreationOrder = 0;

    // Frames: the menu bar and icon resources.
    ULONG MenuId = 0;
    bool HasMenu = false;
    ULONG IconId = 0;

    // Clients: the pixels (0x00RRGGBB, rows top to bottom).
    std::vector<uint32_t> Pixels;
    LONG SurfaceWidth = 0;
    LONG SurfaceHeight = 0;

    // Modal dialogs this window owns that are open: while there is one, the window takes no input.
    int ModalDialogs = 0;

    // Dialogs.
    bool Dismissed = false;
    ULONG DialogResult = 0;

    // Controls.
    DialogControlKind ControlKind = DialogControlKind::Text;
    USHORT CheckState = 0;
    LONG ArmPosition = 0;
    LONG ArmLimit = 0;          // highest arm position in pixels
    LONG IncrementSpacing = 0;  // pixels between increments, 0 for no snapping
};

constexpr int MaxWindows = 256;
extern WindowRecord Windows[MaxWindows];

WindowRecord* FindWindow(HWND hwnd);
// A frame's own record for a frame, a client's frame for a client, else null.
WindowRecord* FrameOf(WindowRecord& window);
// Creates a window record (WM_CREATE is the caller's business). Null when the table is full.
WindowRecord* AllocateWindow(WindowKind kind, HWND parent, HWND owner, ULONG id, ULONG style, PFNWP procedure);
// Frees the record without sending anything.
void ReleaseWindow(WindowRecord& window);
// Window origin on the desktop.
POINTL DesktopOrigin(const WindowRecord& window);
// Visible itself and all its parents.
bool IsShowing(const WindowRecord& window);
// False while the window, or its frame, owns an open modal dialog: its menu, keys and drops are
// refused, as PM disables a dialog's owner.
bool TakesInput(HWND hwnd);
// Resizes a client's surface (clamped to MaxSurfaceSide) and clears it.
void ResizeSurface(WindowRecord& window);
constexpr LONG MaxSurfaceSide = 8192;

// Which window gets keyboard input, and which frame is active.
extern HWND FocusWindow;
extern HWND ActiveFrame;
// The window that has the pointer (WinSetCapture), and the pointer's position on the desktop.
extern HWND CaptureWindow;
extern POINTL PointerPosition;
void ActivateFrame(HWND frame);
HWND ActiveClient();

// Sets a window's size; a client's surface follows, and it gets WM_SIZE when the size changed.
void ResizeWindow(HWND hwnd, LONG cx, LONG cy);
// Places a frame's client inside the frame's borders, title bar and menu bar.
void LayoutClient(HWND frame);
// WM_DESTROY to the window, then to its children; then frees them all.
void DestroyTree(HWND hwnd, int depth);

// Frame windows hand the messages a frame does not handle to their client.
MRESULT FrameProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Built-in controls of dialogs.
MRESULT ControlProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The registered window classes.
struct WindowClass {
    std::string Name;
    PFNWP Procedure = nullptr;
    ULONG Style = 0;
};
constexpr int MaxWindowClasses = 16;
extern WindowClass WindowClasses[MaxWindowClasses];
extern int WindowClassCount;

// ---------------------------------------------------------------------------------------------
// Anchor block and queue

extern int AnchorReferences;
extern bool QueueCreated;
constexpr HAB TheAnchorBlock = 0x00010001;
constexpr HMQ TheMessageQueue = 0x00020001;

constexpr int QueueCapacity = 512;
bool QueuePush(const QMSG& message);
// Removes every queued message for the window (it is being destroyed).
void QueueForget(HWND hwnd);
void ClearQueue();

// ---------------------------------------------------------------------------------------------
// Presentation spaces

struct PresentationSpace {
    bool InUse = false;
    ULONG Generation = 0;
    HWND Window = NULLHANDLE;
    bool FromWinGetPS = false;
    bool FromBeginPaint = false;
    POINTL Position = {0, 0};
    LONG Color = CLR_NEUTRAL;
    LONG BackColor = CLR_BACKGROUND;
    HPAL Palette = NULLHANDLE;
};

constexpr int MaxPresentationSpaces = 32;
extern PresentationSpace PresentationSpaces[MaxPresentationSpaces];
PresentationSpace* FindPresentationSpace(HPS hps);
HPS AllocatePresentationSpace(HWND window);
// The surface a presentation space draws on; null when its window is gone or has none.
WindowRecord* SurfaceOf(const PresentationSpace& ps);

// Colours: a colour index of the presentation space to 0x00RRGGBB; false for an index that the
// current table (default or palette) does not have.
bool ResolveColor(const PresentationSpace& ps, LONG index, uint32_t& rgb);

struct PaletteRecord {
    bool InUse = false;
    ULONG Generation = 0;
    std::vector<uint32_t> Entries;  // 0x00RRGGBB
};
constexpr int MaxPalettes = 16;
extern PaletteRecord Palettes[MaxPalettes];
PaletteRecord* FindPalette(HPAL hpal);

// Surface drawing in PM coordinates, clipped to the surface and to the clip rectangle (right
// and top exclusive) when one is given.
void FillSurfaceRect(WindowRecord& window, LONG left, LONG bottom, LONG right, LONG top, uint32_t rgb,
                     const RECTL* clip = nullptr);
void PutSurfacePixel(WindowRecord& window, LONG x, LONG y, uint32_t rgb, const RECTL* clip = nullptr);

// ---------------------------------------------------------------------------------------------
// Built-in font: 8 x 16 cells, glyphs drawn for 0x20-0x7E, anything else shows as a box.

constexpr LONG FontCellWidth = 8;
constexpr LONG FontCellHeight = 16;
constexpr LONG FontAscender = 14;
constexpr LONG FontDescender = 2;
// Whether the pel at column x (0-7), row y (0-15, top first) of character ch is set.
bool FontPixel(unsigned char ch, LONG x, LONG y);

// ---------------------------------------------------------------------------------------------
// DIVE, drags: cleared with the rest of the core.

void ResetDive();
void ResetDrags();
void ResetMci();
void ResetProfiles();
void ResetDevices();
void ResetGpiObjects();
void ResetRegions();
void ResetBitmaps();
// DM_DROP of a host drop: sends DM_DRAGOVER first, then DM_DROP when allowed; true when the
// message was such a drop (and has been handled).
bool DispatchHostDrop(const QMSG& message);
// The DIVE target: the window that asked for visible-region notification, else the active client.
WindowRecord* DiveTargetWindow();

// Program inputs of DosStartSession split into arguments: blanks separate, double quotes group
// (and are removed); nothing else is special, and no shell ever sees them.
std::vector<std::string> SplitProgramInputs(const char* inputs);

void ResetCore();

}  // namespace os2core
