// Standard windows: frame and client creation and destruction, the frame's procedure and its
// layout of the client.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "platform.h"
#include "pm_core.h"

namespace os2core {

namespace {

// Creates, lays out, changes and destroys standard windows, which are a frame record with an
// optional client record inside it. Geometry flows from the frame to the client: LayoutClient
// subtracts the borders and bands, and ResizeWindow stores the result, renews the surface and
// sends WM_SIZE. The Win functions work on the records that FindWindow looks up and tell the
// backend when a frame changes. WinSendMsg runs program code that may destroy windows, so a record
// pointer held across a send must be looked up again by handle before further use.
LONG FrameBorder(const WindowRecord& frame)
{
    const PlatformOptions& options = PlatformCurrentOptions();
    if ((frame.FrameFlags & (FCF_SIZEBORDER | FCF_DLGBORDER)) != 0) return options.SizeBorder;
    if ((frame.FrameFlags & FCF_BORDER) != 0) return 1;
    return 0;
}

// Height taken from the top of the frame by the title bar and the menu; the borders are counted
// separately in LayoutClient.
LONG FrameTopBands(const WindowRecord& frame)
{
    const PlatformOptions& options = PlatformCurrentOptions();
    LONG height = 0;
    if ((frame.FrameFlags & FCF_TITLEBAR) != 0) height += options.TitleBarHeight;
    if (frame.HasMenu) height += options.MenuHeight;
    return height;
}

USHORT SizeField(LONG value)
{
    // WM_SIZE packs two sizes into 16-bit halves. The limit of 0x7FFF keeps a half from turning
    // negative when read as signed: 40000 is sent as 32767.
    return static_cast<USHORT>(std::clamp<LONG>(value, 0, 0x7FFF));
}

}  // namespace

// Sets a window's size; a client's surface follows and it receives WM_SIZE and is invalidated.
void ResizeWindow(HWND hwnd, LONG cx, LONG cy)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return;
    cx = std::clamp<LONG>(cx, 0, MaxSurfaceSide);
    cy = std::clamp<LONG>(cy, 0, MaxSurfaceSide);
    // Compared after the clamp, so asking for more than MaxSurfaceSide in a window already that
    // large does nothing and sends no message.
    if (cx == window->cx && cy == window->cy) return;
    LONG oldCx = window->cx;
    LONG oldCy = window->cy;
    window->cx = cx;
    window->cy = cy;
    // The surface is renewed before WM_SIZE goes out, so a procedure that draws while handling the
    // message has a buffer of the new size.
    if (window->Kind == WindowKind::Client) ResizeSurface(*window);
    window->Invalid = true;
    WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(SizeField(oldCx), SizeField(oldCy)),
               MPFROM2SHORT(SizeField(cx), SizeField(cy)));
}

// With a frame of 200 x 150, a border of 4 and bands of 38, the client is 200 - 8 = 192 wide and
// 150 - 8 - 38 = 104 high. In PM's coordinates y grows upward, so the client sits one border above
// the frame's bottom and the bands cost height only. A frame too small for its borders gives
// negative numbers, which ResizeWindow clamps to 0.
void LayoutClient(HWND frameHandle)
{
    WindowRecord* frame = FindWindow(frameHandle);
    if (frame == nullptr) return;
    WindowRecord* client = FindWindow(frame->Client);
    if (client == nullptr) return;
    LONG border = FrameBorder(*frame);
    client->x = border;
    client->y = border;
    ResizeWindow(client->Handle, frame->cx - 2 * border, frame->cy - 2 * border - FrameTopBands(*frame));
}

MRESULT FrameProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    // These concern the frame itself and stop here. Forwarding them would give the client messages
    // about a window that is not its own.
    case WM_CREATE:
    case WM_DESTROY:
    case WM_SIZE:
    case WM_MOVE:
    case WM_SHOW: return nullptr;
    case WM_PAINT:
        // The backend draws the frame itself.
        WinValidateRect(hwnd, nullptr, FALSE);
        return nullptr;
    default: {
        WindowRecord* frame = FindWindow(hwnd);
        // The remaining messages go to the client with their parameters unchanged, so a program
        // that posts to the frame reaches its client procedure. Without a client they get the
        // default handling.
        if (frame != nullptr && FindWindow(frame->Client) != nullptr) return WinSendMsg(frame->Client, msg, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    }
}

// WM_DESTROY reaches a parent before its children, but the records are released in the opposite
// order, so children can still look up their parent while they handle the message.
void DestroyTree(HWND hwnd, int depth)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Destroying || depth > 4) return;
    // Set before the send, so a WM_DESTROY handler that calls WinDestroyWindow on the same window
    // does not start a second pass.
    window->Destroying = true;
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    for (WindowRecord& child : Windows) {
        if (child.InUse && child.Parent == hwnd) DestroyTree(child.Handle, depth + 1);
    }
    // Looked up again because the handlers above may have changed the table.
    if (WindowRecord* again = FindWindow(hwnd)) {
        // The kind must be read before ReleaseWindow resets the record. The backend hears of the
        // change afterwards, when the handle no longer resolves.
        bool frame = again->Kind == WindowKind::Frame || again->Kind == WindowKind::Dialog;
        ReleaseWindow(*again);
        if (frame) ActiveBackend().WindowChanged(hwnd);
    }
}

}  // namespace os2core

using namespace os2core;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flClientStyle, HMODULE, ULONG idResources, PHWND phwndClient)
{
    // Cleared first, so the failure returns leave the caller with a null client handle.
    if (phwndClient != nullptr) *phwndClient = NULLHANDLE;
    if (hwndParent != HWND_DESKTOP) return NULLHANDLE;
    ULONG flags = pflCreateFlags != nullptr ? *pflCreateFlags : 0;

    // No class name, or an empty one, means a frame without a client; a name that was not
    // registered fails the call.
    const WindowClass* clientClass = nullptr;
    if (pszClientClass != nullptr && *pszClientClass != '\0') {
        for (int i = 0; i < WindowClassCount; ++i) {
            if (WindowClasses[i].Name == pszClientClass) clientClass = &WindowClasses[i];
        }
        if (clientClass == nullptr) return NULLHANDLE;
    }
    // As on PM, a frame whose menu resource is missing is not made.
    if ((flags & FCF_MENU) != 0 && FindMenuResource(idResources) == nullptr) return NULLHANDLE;

    WindowRecord* frame = AllocateWindow(WindowKind::Frame, HWND_DESKTOP, NULLHANDLE, 0, flStyle, FrameProcedure);
    if (frame == nullptr) return NULLHANDLE;
    // The handle is kept because the record pointer may no longer describe this window once
    // program code has run.
    HWND frameHandle = frame->Handle;
    frame->FrameFlags = flags;
    frame->Text = pszTitle != nullptr ? pszTitle : "";
    frame->HasMenu = (flags & FCF_MENU) != 0;
    frame->MenuId = idResources;
    // Unlike the menu, a missing icon does not fail the call; IconId just stays unset.
    if ((flags & FCF_ICON) != 0 && FindPointerResource(idResources) != nullptr) frame->IconId = idResources;

    if (clientClass != nullptr) {
        // The client is marked visible from the start, but IsShowing stays false for it until its
        // frame is visible too.
        WindowRecord* client = AllocateWindow(WindowKind::Client, frameHandle, frameHandle, FID_CLIENT,
                                              flClientStyle | WS_VISIBLE, clientClass->Procedure);
        if (client == nullptr) {
            // No message has been sent yet, so the bare record can be released without going
            // through DestroyTree.
            ReleaseWindow(*frame);
            return NULLHANDLE;
        }
        client->ClassStyle = clientClass->Style;
        HWND clientHandle = client->Handle;
        frame = FindWindow(frameHandle);
        // Linked before WM_CREATE, so messages sent to the frame from inside that handler already
        // reach the client.
        frame->Client = clientHandle;
        ResizeSurface(*client);
        // A non-zero answer to WM_CREATE refuses the window.
        MRESULT refused = WinSendMsg(clientHandle, WM_CREATE, nullptr, nullptr);
        // The handler may also have destroyed the frame itself; DestroyTree then finds nothing and
        // returns. After a plain refusal, the client still receives WM_DESTROY.
        if (refused != nullptr || FindWindow(frameHandle) == nullptr) {
            DestroyTree(frameHandle, 0);
            return NULLHANDLE;
        }
        if (phwndClient != nullptr) *phwndClient = clientHandle;
    }
    ActiveBackend().WindowChanged(frameHandle);
    return frameHandle;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    if (FindWindow(hwnd) == nullptr) return FALSE;
    DestroyTree(hwnd, 0);
    return TRUE;
}

// Applies the parts chosen by fl in a fixed order: WM_VRNDISABLED, position, size, visibility,
// WM_MOVE, activation, WM_VRNENABLED, and last the backend. For a frame the messages go to its
// client. Lookups are repeated between steps because a handler may destroy the window.
BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return FALSE;
    bool isFrame = window->Kind == WindowKind::Frame;
    HWND notifyHandle = isFrame ? window->Client : hwnd;
    WindowRecord* notify = FindWindow(notifyHandle);
    bool regionChanges = (fl & (SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_HIDE)) != 0;
    // Decided once, before any message, so the closing WM_VRNENABLED is sent even if a handler
    // turns RegionNotify off in between.
    bool notifying = notify != nullptr && notify->RegionNotify && regionChanges;
    if (notifying) WinSendMsg(notifyHandle, WM_VRNDISABLED, nullptr, nullptr);

    bool moved = false;
    if ((window = FindWindow(hwnd)) == nullptr) return FALSE;
    if ((fl & SWP_MOVE) != 0 && (window->x != x || window->y != y)) {
        window->x = x;
        window->y = y;
        moved = true;
    }
    if ((fl & SWP_SIZE) != 0) {
        if (isFrame) {
            // The frame gets its size directly and no WM_SIZE; the client gets one from
            // LayoutClient if its own size changes.
            window->cx = std::clamp<LONG>(cx, 0, MaxSurfaceSide);
            window->cy = std::clamp<LONG>(cy, 0, MaxSurfaceSide);
            LayoutClient(hwnd);
        } else {
            ResizeWindow(hwnd, cx, cy);
        }
    }
    if ((window = FindWindow(hwnd)) == nullptr) return FALSE;
    if ((fl & SWP_SHOW) != 0 && !window->Visible) {
        window->Visible = true;
        // Showing a frame makes its client due for painting. The frame's own flag is cleared on
        // the next line.
        if (WindowRecord* client = FindWindow(window->Client)) client->Invalid = true;
        window->Invalid = window->Kind == WindowKind::Client;
    }
    // Tested after SWP_SHOW, so hiding wins when both flags are given.
    if ((fl & SWP_HIDE) != 0) window->Visible = false;
    if (moved && FindWindow(notifyHandle) != nullptr) WinSendMsg(notifyHandle, WM_MOVE, nullptr, nullptr);
    if ((fl & SWP_ACTIVATE) != 0) {
        if (WindowRecord* current = FindWindow(hwnd)) {
            // FrameOf gives null for dialogs and controls, so SWP_ACTIVATE has no effect on them.
            if (WindowRecord* frame = FrameOf(*current)) ActivateFrame(frame->Handle);
        }
    }
    if (notifying && FindWindow(notifyHandle) != nullptr)
        WinSendMsg(notifyHandle, WM_VRNENABLED, MPFROMLONG(TRUE), nullptr);
    if (isFrame && FindWindow(hwnd) != nullptr) ActiveBackend().WindowChanged(hwnd);
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    // The zero position and size are ignored because neither SWP_MOVE nor SWP_SIZE is passed.
    return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return FALSE;
    window->Style = fEnable ? window->Style & ~WS_DISABLED : window->Style | WS_DISABLED;
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    WindowRecord* window = FindWindow(hwnd);
    return window != nullptr && (window->Style & WS_DISABLED) == 0;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || pswp == nullptr) return FALSE;
    *pswp = SWP{};
    pswp->fl = window->Visible ? SWP_SHOW : SWP_HIDE;
    // The position is relative to the parent, as stored; use WinMapWindowPoints to get desktop
    // coordinates.
    pswp->x = window->x;
    pswp->y = window->y;
    pswp->cx = window->cx;
    pswp->cy = window->cy;
    pswp->hwnd = hwnd;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl)
{
    if (prcl == nullptr) return FALSE;
    if (hwnd == HWND_DESKTOP) {
        const PlatformOptions& options = PlatformCurrentOptions();
        *prcl = RECTL{0, 0, options.ScreenWidth, options.ScreenHeight};
        return TRUE;
    }
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return FALSE;
    *prcl = RECTL{0, 0, window->cx, window->cy};
    return TRUE;
}

// Goes through the desktop: with origins (100, 50) and (30, 20), the point (5, 5) becomes (75,
// 35). Both handles are resolved before the loop, so a bad one leaves the points untouched.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, LONG cwpt)
{
    if (pptl == nullptr || cwpt < 0) return FALSE;
    POINTL from = {0, 0};
    POINTL to = {0, 0};
    if (hwndFrom != HWND_DESKTOP) {
        WindowRecord* window = FindWindow(hwndFrom);
        if (window == nullptr) return FALSE;
        from = DesktopOrigin(*window);
    }
    if (hwndTo != HWND_DESKTOP) {
        WindowRecord* window = FindWindow(hwndTo);
        if (window == nullptr) return FALSE;
        to = DesktopOrigin(*window);
    }
    for (LONG i = 0; i < cwpt; ++i) {
        pptl[i].x += from.x - to.x;
        pptl[i].y += from.y - to.y;
    }
    return TRUE;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return FALSE;
    window->Text = pszText != nullptr ? pszText : "";
    // Text set on a client or a dialog is stored without telling the backend.
    if (window->Kind == WindowKind::Frame || window->Kind == WindowKind::Control) ActiveBackend().WindowChanged(hwnd);
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || pchBuffer == nullptr || cchBufferMax <= 0) return 0;
    // Leaves room for the NUL: "Profile" in a buffer of 5 is cut to "Prof", and the result is 4.
    // The earlier check on cchBufferMax keeps the subtraction from going below zero.
    size_t length = std::min(window->Text.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pchBuffer, window->Text.data(), length);
    pchBuffer[length] = '\0';
    return static_cast<LONG>(length);
}

LONG WinQuerySysValue(HWND, LONG iSysValue)
{
    const PlatformOptions& options = PlatformCurrentOptions();
    switch (iSysValue) {
    case SV_CXBORDER:
    case SV_CYBORDER: return 1;
    case SV_CXSIZEBORDER:
    // The same option feeds FrameBorder, so a program that works out its frame size from these
    // values agrees with LayoutClient. Unknown indexes return 0.
    case SV_CYSIZEBORDER: return options.SizeBorder;
    case SV_CXSCREEN: return options.ScreenWidth;
    case SV_CYSCREEN: return options.ScreenHeight;
    case SV_CYTITLEBAR: return options.TitleBarHeight;
    case SV_CYMENU: return options.MenuHeight;
    default: return 0;
    }
}

// The rectangle is ignored and the whole window becomes due for painting. A frame passes the
// request to its client and succeeds even without one.
BOOL WinInvalidateRect(HWND hwnd, PRECTL, BOOL)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return FALSE;
    if (window->Kind == WindowKind::Frame) {
        if (WindowRecord* client = FindWindow(window->Client)) client->Invalid = true;
        return TRUE;
    }
    window->Invalid = true;
    return TRUE;
}

BOOL WinValidateRect(HWND hwnd, PRECTL, BOOL)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return FALSE;
    // Clears the flag of this window alone; a frame does not pass it on to its client as
    // WinInvalidateRect does.
    window->Invalid = false;
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return FALSE;
    HWND target = window->Kind == WindowKind::Frame ? window->Client : hwnd;
    WindowRecord* painted = FindWindow(target);
    // Paints at once, but only what is both invalid and showing. A hidden window keeps its Invalid
    // flag for later.
    if (painted != nullptr && painted->Invalid && IsShowing(*painted)) {
        WinSendMsg(target, WM_PAINT, nullptr, nullptr);
        // Clears the flag even when the procedure did not validate, so an unanswered WM_PAINT does
        // not leave the window due for painting.
        if (WindowRecord* again = FindWindow(target)) again->Invalid = false;
    }
    return TRUE;
}

BOOL WinSetVisibleRegionNotify(HWND hwnd, BOOL fEnable)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return FALSE;
    // WinSetWindowPos reads this flag from the client when a frame changes, so a program must set
    // it on the client's handle.
    window->RegionNotify = fEnable != FALSE;
    return TRUE;
}
