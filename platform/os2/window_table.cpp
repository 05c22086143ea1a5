// The window table: handles, records, geometry helpers, focus and activation.
#include <algorithm>

#include "backend.h"
#include "pm_core.h"

namespace os2core {

// Keeps window records in a fixed table and gives out handles that name a slot plus its
// generation. AllocateWindow and ReleaseWindow fill and clear slots, and FindWindow turns a handle
// back into a record or null. Focus, activation and capture are stored as handles, not pointers,
// so that a window's end can be noticed by lookup. The Win functions below are thin layers over
// this shared state, and some of them run program code through WM_ACTIVATE.
WindowRecord Windows[MaxWindows];
HWND FocusWindow = NULLHANDLE;
HWND ActiveFrame = NULLHANDLE;
HWND CaptureWindow = NULLHANDLE;
POINTL PointerPosition = {0, 0};
WindowClass WindowClasses[MaxWindowClasses];
int WindowClassCount = 0;

namespace {
// Slots are reused, so a place in the table says nothing about age; this growing number does.
uint64_t NextCreationOrder = 1;
}

// The tag fills the bits from 28 up, so tag 2 starts at 0x20000000; the generation sits above the
// slot. The masks keep a large generation from spilling into the tag.
ULONG MakeHandle(ULONG tag, ULONG generation, ULONG slot)
{
    return (tag << 28) | ((generation & HandleGenerationMask) << HandleSlotBits) | (slot & HandleSlotMask);
}

// On a wrong tag it returns before writing, so generation and slot mean something only after true.
bool SplitHandle(ULONG handle, ULONG tag, ULONG& generation, ULONG& slot)
{
    if ((handle >> 28) != tag) return false;
    generation = (handle >> HandleSlotBits) & HandleGenerationMask;
    slot = handle & HandleSlotMask;
    return true;
}

// The generation catches stale handles: if slot 3 is released at generation 1 and reused at 2, the
// old handle no longer matches. The slot is checked against MaxWindows before the table is read.
WindowRecord* FindWindow(HWND hwnd)
{
    ULONG generation = 0;
    ULONG slot = 0;
    if (!SplitHandle(hwnd, TagWindow, generation, slot) || slot >= MaxWindows) return nullptr;
    WindowRecord& window = Windows[slot];
    if (!window.InUse || window.Generation != generation) return nullptr;
    return &window;
}

// Gives a frame for the frame itself or its direct client; dialogs and controls have none here,
// even inside a frame.
WindowRecord* FrameOf(WindowRecord& window)
{
    switch (window.Kind) {
    case WindowKind::Frame: return &window;
    case WindowKind::Client: {
        WindowRecord* parent = FindWindow(window.Parent);
        return parent != nullptr && parent->Kind == WindowKind::Frame ? parent : nullptr;
    }
    case WindowKind::Dialog:
    case WindowKind::Control: return nullptr;
    }
    return nullptr;
}

// Takes the first free slot, or returns null when the table is full. It sends no messages; that is
// left to the caller.
WindowRecord* AllocateWindow(WindowKind kind, HWND parent, HWND owner, ULONG id, ULONG style, PFNWP procedure)
{
    for (int slot = 0; slot < MaxWindows; ++slot) {
        WindowRecord& window = Windows[slot];
        if (window.InUse) continue;
        ULONG generation = (window.Generation + 1) & HandleGenerationMask;
        // When the counter wraps to 0 it moves on to 1, so no live window carries generation 0.
        if (generation == 0) generation = 1;
        window = WindowRecord{};
        window.InUse = true;
        window.Generation = generation;
        window.Handle = MakeHandle(TagWindow, generation, static_cast<ULONG>(slot));
        window.Kind = kind;
        window.Parent = parent;
        window.Owner = owner;
        window.Id = id;
        window.Style = style;
        window.Procedure = procedure;
        window.Visible = (style & WS_VISIBLE) != 0;
        window.CreationOrder = NextCreationOrder++;
        return &window;
    }
    return nullptr;
}

// Clears the record without sending WM_DESTROY, which DestroyTree does beforehand. The handle is
// saved first because the reset wipes it, and the shared state is compared against it.
void ReleaseWindow(WindowRecord& window)
{
    HWND handle = window.Handle;
    ULONG generation = window.Generation;
    window = WindowRecord{};
    window.Generation = generation;  // the next user of the slot gets a fresh generation
    if (FocusWindow == handle) FocusWindow = NULLHANDLE;
    if (ActiveFrame == handle) ActiveFrame = NULLHANDLE;
    // Goes through WinSetCapture rather than clearing the variable, so that the backend learns
    // that the pointer is free.
    if (CaptureWindow == handle) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    QueueForget(handle);
}

// Adds up the offsets along the parents: a client at (4, 4) in a frame at (100, 50) gives (104,
// 54). The depth limit ends the walk even if the links form a loop.
POINTL DesktopOrigin(const WindowRecord& window)
{
    POINTL origin = {window.x, window.y};
    const WindowRecord* parent = FindWindow(window.Parent);
    for (int depth = 0; parent != nullptr && depth < MaxWindows; ++depth) {
        origin.x += parent->x;
        origin.y += parent->y;
        parent = FindWindow(parent->Parent);
    }
    return origin;
}

bool IsShowing(const WindowRecord& window)
{
    const WindowRecord* current = &window;
    for (int depth = 0; current != nullptr && depth < MaxWindows; ++depth) {
        // One hidden ancestor is enough, so a visible client in a hidden frame is not showing.
        if (!current->Visible) return false;
        current = FindWindow(current->Parent);
    }
    return true;
}

void ResizeSurface(WindowRecord& window)
{
    LONG width = std::clamp<LONG>(window.cx, 0, MaxSurfaceSide);
    LONG height = std::clamp<LONG>(window.cy, 0, MaxSurfaceSide);
    window.SurfaceWidth = width;
    window.SurfaceHeight = height;
    // The old picture is not kept: the pixels all become 0, even at an unchanged size. The buffer
    // may move, so pointers into Pixels must not be held across this call.
    window.Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

HWND ActiveClient()
{
    WindowRecord* frame = FindWindow(ActiveFrame);
    if (frame == nullptr) {
        // Before anything was activated, input goes to the first frame made.
        for (WindowRecord& window : Windows) {
            if (!window.InUse || window.Kind != WindowKind::Frame) continue;
            if (frame == nullptr || window.CreationOrder < frame->CreationOrder) frame = &window;
        }
    }
    if (frame == nullptr) return NULLHANDLE;
    return FindWindow(frame->Client) != nullptr ? frame->Client : frame->Handle;
}

void ActivateFrame(HWND frame)
{
    WindowRecord* record = FindWindow(frame);
    if (record == nullptr || record->Kind != WindowKind::Frame) return;
    HWND target = FindWindow(record->Client) != nullptr ? record->Client : frame;
    if (ActiveFrame == frame) {
        // Activating the active frame again sends nothing; it only fills an empty focus.
        if (FocusWindow == NULLHANDLE) FocusWindow = target;
        return;
    }
    HWND previous = ActiveFrame;
    // Both variables change before any message is sent. Handlers therefore see the new state, and
    // a focus they set during WM_ACTIVATE is not overwritten here. The old window hears first,
    // then the new one.
    ActiveFrame = frame;
    FocusWindow = target;
    if (WindowRecord* old = FindWindow(previous)) {
        HWND oldTarget = FindWindow(old->Client) != nullptr ? old->Client : previous;
        WinSendMsg(oldTarget, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(previous));
    }
    WinSendMsg(target, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(frame));
}

}  // namespace os2core

using namespace os2core;

HAB WinInitialize(ULONG)
{
    // A second call on the same thread shares the anchor block; each WinTerminate gives one back.
    ++AnchorReferences;
    return TheAnchorBlock;
}

BOOL WinTerminate(HAB hab)
{
    // Refusing at zero keeps an extra call from wrapping the count.
    if (hab != TheAnchorBlock || AnchorReferences == 0) return FALSE;
    --AnchorReferences;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG)
{
    // There is one queue for the program, so a second request fails until WinDestroyMsgQueue has
    // run.
    if (hab != TheAnchorBlock || AnchorReferences == 0 || QueueCreated) return NULLHANDLE;
    QueueCreated = true;
    ClearQueue();
    return TheMessageQueue;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    if (hmq != TheMessageQueue || !QueueCreated) return FALSE;
    QueueCreated = false;
    ClearQueue();
    return TRUE;
}

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG)
{
    if (pszClassName == nullptr || *pszClassName == '\0' || pfnWndProc == nullptr) return FALSE;
    for (int i = 0; i < WindowClassCount; ++i) {
        if (WindowClasses[i].Name == pszClassName) {
            // Registering a name again replaces the class in place. Windows made earlier keep
            // their procedure and style, which were copied into their records.
            WindowClasses[i].Procedure = pfnWndProc;
            WindowClasses[i].Style = flStyle;
            return TRUE;
        }
    }
    if (WindowClassCount >= MaxWindowClasses) return FALSE;
    WindowClasses[WindowClassCount++] = WindowClass{pszClassName, pfnWndProc, flStyle};
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
    return FindWindow(hwnd) != nullptr ? TRUE : FALSE;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return NULLHANDLE;
    switch (cmd) {
    case QW_PARENT: return window->Parent;
    case QW_OWNER: return window->Owner;
    default: return NULLHANDLE;
    }
}

HWND WinWindowFromID(HWND hwndParent, ULONG id)
{
    // The child made last is on top, and PM finds the topmost first.
    WindowRecord* found = nullptr;
    for (WindowRecord& window : Windows) {
        // Looks at direct children only. The client made by WinCreateStdWindow is found under
        // FID_CLIENT.
        if (!window.InUse || window.Parent != hwndParent || window.Id != id) continue;
        if (found == nullptr || window.CreationOrder > found->CreationOrder) found = &window;
    }
    return found != nullptr ? found->Handle : NULLHANDLE;
}

BOOL WinSetFocus(HWND, HWND hwndFocus)
{
    if (hwndFocus == HWND_DESKTOP || hwndFocus == NULLHANDLE) {
        // Drops the keyboard focus but leaves the active frame as it is.
        FocusWindow = NULLHANDLE;
        return TRUE;
    }
    WindowRecord* window = FindWindow(hwndFocus);
    if (window == nullptr) return FALSE;
    // Activation comes first because it points the focus at the frame's client; the assignment
    // below then sets the window asked for. Its messages may destroy that window, hence the second
    // lookup.
    if (WindowRecord* frame = FrameOf(*window)) ActivateFrame(frame->Handle);
    if (FindWindow(hwndFocus) == nullptr) return FALSE;
    FocusWindow = hwndFocus;
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    return FindWindow(FocusWindow) != nullptr ? FocusWindow : NULLHANDLE;
}

BOOL WinSetCapture(HWND, HWND hwnd)
{
    if (hwnd != NULLHANDLE && FindWindow(hwnd) == nullptr) return FALSE;
    // The backend is told only when capture begins or ends, not when it passes from one window to
    // another.
    const bool changed = (hwnd != NULLHANDLE) != (CaptureWindow != NULLHANDLE);
    CaptureWindow = hwnd;
    if (changed && ActiveBackend().PointerCaptured != nullptr) ActiveBackend().PointerCaptured(hwnd != NULLHANDLE);
    return TRUE;
}

HWND WinQueryCapture(HWND)
{
    return FindWindow(CaptureWindow) != nullptr ? CaptureWindow : NULLHANDLE;
}

BOOL WinQueryPointerPos(HWND, PPOINTL pptl)
{
    if (pptl == nullptr) return FALSE;
    *pptl = PointerPosition;
    return TRUE;
}

HWND WinQueryActiveWindow(HWND)
{
    return FindWindow(ActiveFrame) != nullptr ? ActiveFrame : NULLHANDLE;
}
