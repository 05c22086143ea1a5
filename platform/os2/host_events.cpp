// Host input turned into the messages PM would post: keys, focus, close, menu clicks and the
// captured pointer's motion.
#include "backend.h"
#include "keyboard.h"
#include "pm_core.h"

using namespace os2core;

// Host input becomes posted messages, which reach the program only when it next reads its queue.
// Keys go to the focus window, or to the active client if that window no longer exists. Keys and
// menu commands are dropped when the target does not take input.
bool HostKeyEvent(const HostKey& key)
{
    CharMessage message;
    if (!TranslateHostKey(key, message)) return false;
    HWND target = FindWindow(FocusWindow) != nullptr ? FocusWindow : ActiveClient();
    // The key was understood, so the result stays true although no message is posted.
    if (target == NULLHANDLE || !TakesInput(target)) return true;
    WinPostMsg(target, WM_CHAR, message.Param1, message.Param2);
    return true;
}

void HostFocusEvent(bool gained)
{
    HWND client = ActiveClient();
    if (client == NULLHANDLE) return;
    WindowRecord* window = FindWindow(client);
    HWND frame = window != nullptr && FrameOf(*window) != nullptr ? FrameOf(*window)->Handle : client;
    // An active frame that still exists is kept, so regaining focus does not replace it.
    if (gained && FindWindow(ActiveFrame) == nullptr) ActiveFrame = frame;
    WinPostMsg(client, WM_ACTIVATE, MPFROMSHORT(gained ? TRUE : FALSE), MPFROMHWND(frame));
}

void HostCloseEvent()
{
    HWND client = ActiveClient();
    if (client != NULLHANDLE) WinPostMsg(client, WM_CLOSE, nullptr, nullptr);
}

void HostQuitEvent()
{
    // Belongs to no window; WinGetMsg returns FALSE on taking it, which ends the usual message
    // loop.
    WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
}

void HostMenuCommand(USHORT command)
{
    HWND client = ActiveClient();
    if (client != NULLHANDLE && TakesInput(client)) {
        WinPostMsg(client, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    }
}

void HostPointerMoved(LONG dx, LONG dy)
{
    PointerPosition.x += dx;
    PointerPosition.y += dy;
    WindowRecord* window = FindWindow(CaptureWindow);
    if (window == nullptr) return;
    const POINTL origin = DesktopOrigin(*window);
    // PM's positions are 16-bit: a pointer held by a capture runs on past the window and wraps.
    const auto x = static_cast<USHORT>(static_cast<uint32_t>(PointerPosition.x - origin.x));
    const auto y = static_cast<USHORT>(static_cast<uint32_t>(PointerPosition.y - origin.y));
    WinPostMsg(CaptureWindow, WM_MOUSEMOVE, MPFROM2SHORT(x, y), nullptr);
}
