// The message queue: posting, peeking, waiting, dispatching and sending, and the default
// window procedure.
#include "backend.h"
#include "platform.h"
#include "pm_core.h"

namespace os2core {

// Keeps one queue for the whole program and carries messages from posting to the window procedure.
// WinPostMsg and the host events add at the end through QueuePush; WinGetMsg and WinPeekMsg poll
// the backend, then take the first message that passes the filter. Paint messages are made up from
// invalid windows only when no queued message fits. WinDispatchMsg calls the procedure through
// WinSendMsg, which can also be called directly and then bypasses the queue.
int AnchorReferences = 0;
bool QueueCreated = false;

namespace {

QMSG Queue[QueueCapacity];
int QueueHead = 0;
int QueueCount = 0;

QMSG& QueueAt(int index)
{
    return Queue[(QueueHead + index) % QueueCapacity];
}

void QueueRemoveAt(int index)
{
    // Closes the gap by moving later messages down one place, so the rest keep their order.
    for (int i = index; i + 1 < QueueCount; ++i) QueueAt(i) = QueueAt(i + 1);
    --QueueCount;
}

bool IsWithin(HWND hwnd, HWND ancestor)
{
    // The depth limit ends the walk even if parent links were to form a loop.
    for (int depth = 0; hwnd != NULLHANDLE && depth < MaxWindows; ++depth) {
        if (hwnd == ancestor) return true;
        WindowRecord* window = FindWindow(hwnd);
        if (window == nullptr) return false;
        hwnd = window->Parent;
    }
    return false;
}

bool PassesFilter(const QMSG& message, HWND hwndFilter, ULONG first, ULONG last)
{
    // A message without a window, such as a posted WM_QUIT, does not pass a window filter.
    if (hwndFilter != NULLHANDLE && !IsWithin(message.hwnd, hwndFilter)) return false;
    // Two zeros mean no message filter. A reversed range such as 10 to 5 passes 10 and above or 5
    // and below, leaving out 6 to 9.
    if (first == 0 && last == 0) return true;
    if (first <= last) return message.msg >= first && message.msg <= last;
    // A reversed range takes everything outside last+1 .. first-1.
    return message.msg >= first || message.msg <= last;
}

// WM_PAINT is made, not queued: for the oldest showing window that is invalid.
bool FindPaint(HWND hwndFilter, ULONG first, ULONG last, QMSG& out)
{
    WindowRecord* found = nullptr;
    for (WindowRecord& window : Windows) {
        if (!window.InUse || !window.Invalid || window.Kind != WindowKind::Client || !IsShowing(window)) continue;
        QMSG candidate{};
        candidate.hwnd = window.Handle;
        candidate.msg = WM_PAINT;
        if (!PassesFilter(candidate, hwndFilter, first, last)) continue;
        if (found == nullptr || window.CreationOrder < found->CreationOrder) found = &window;
    }
    // Nothing is marked as taken, so the same window is offered again until its Invalid flag is
    // cleared.
    if (found == nullptr) return false;
    out = QMSG{};
    out.hwnd = found->Handle;
    out.msg = WM_PAINT;
    out.time = static_cast<ULONG>(PlatformMicroseconds() / 1000);
    return true;
}

struct Timer {
    HWND Window = NULLHANDLE;
    ULONG Id = 0;
    uint64_t Period = 0;  // microseconds
    uint64_t Due = 0;
};
constexpr int TimerCount = 16;
Timer Timers[TimerCount];

// The timer due first among those that pass the filter; it is due again a period from now.
bool FindTimer(HWND hwndFilter, ULONG first, ULONG last, bool remove, QMSG& out)
{
    const uint64_t now = PlatformMicroseconds();
    Timer* found = nullptr;
    for (Timer& timer : Timers) {
        if (timer.Window == NULLHANDLE) continue;
        if (FindWindow(timer.Window) == nullptr) {
            timer = Timer{};
            continue;
        }
        QMSG candidate{};
        candidate.hwnd = timer.Window;
        candidate.msg = WM_TIMER;
        if (timer.Due > now || !PassesFilter(candidate, hwndFilter, first, last)) continue;
        if (found == nullptr || timer.Due < found->Due) found = &timer;
    }
    if (found == nullptr) return false;
    out = QMSG{};
    out.hwnd = found->Window;
    out.msg = WM_TIMER;
    out.mp1 = MPFROMSHORT(static_cast<USHORT>(found->Id));
    out.time = static_cast<ULONG>(now / 1000);
    if (remove) found->Due = now + found->Period;
    return true;
}

bool TakeMessage(HWND hwndFilter, ULONG first, ULONG last, bool remove, QMSG& out)
{
    for (int i = 0; i < QueueCount; ++i) {
        if (!PassesFilter(QueueAt(i), hwndFilter, first, last)) continue;
        out = QueueAt(i);
        if (remove) QueueRemoveAt(i);
        return true;
    }
    return FindPaint(hwndFilter, first, last, out) || FindTimer(hwndFilter, first, last, remove, out);
}

}  // namespace

bool QueuePush(const QMSG& message)
{
    // Callers must check the result: before the queue exists, or when it is full, the message is
    // not stored.
    if (!QueueCreated || QueueCount >= QueueCapacity) return false;
    QueueAt(QueueCount) = message;
    ++QueueCount;
    return true;
}

void QueueForget(HWND hwnd)
{
    for (int i = 0; i < QueueCount;) {
        if (QueueAt(i).hwnd == hwnd) {
            // The index stays put because the next message has just moved into this place.
            QueueRemoveAt(i);
        } else {
            ++i;
        }
    }
}

void ClearQueue()
{
    QueueHead = 0;
    QueueCount = 0;
    for (Timer& timer : Timers) timer = Timer{};
}

}  // namespace os2core

using namespace os2core;

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // NULLHANDLE is allowed and posts to the queue itself; any other handle must name an existing
    // window.
    if (hwnd != NULLHANDLE && FindWindow(hwnd) == nullptr) return FALSE;
    QMSG message{};
    message.hwnd = hwnd;
    message.msg = msg;
    message.mp1 = mp1;
    message.mp2 = mp2;
    message.time = static_cast<ULONG>(PlatformMicroseconds() / 1000);
    return QueuePush(message) ? TRUE : FALSE;
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hmq != TheMessageQueue) return FALSE;
    return WinPostMsg(NULLHANDLE, msg, mp1, mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr || window->Procedure == nullptr) return nullptr;
    return window->Procedure(hwnd, msg, mp1, mp2);
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl)
{
    if (pqmsg == nullptr || !QueueCreated) return FALSE;
    ActiveBackend().PollEvents();
    // Without PM_REMOVE the message stays queued and the next call can return it again.
    return TakeMessage(hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0, *pqmsg) ? TRUE : FALSE;
}

BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast)
{
    if (pqmsg == nullptr || !QueueCreated) return FALSE;
    const BackendOps& backend = ActiveBackend();
    for (;;) {
        backend.PollEvents();
        // The queue is tried after each poll and before waiting, so messages already there are
        // returned without blocking. WM_QUIT is still copied to the caller, but the result is
        // FALSE.
        if (TakeMessage(hwndFilter, msgFilterFirst, msgFilterLast, true, *pqmsg)) return pqmsg->msg != WM_QUIT;
        backend.WaitEvents();
    }
}

MRESULT WinDispatchMsg(HAB, PQMSG pqmsg)
{
    if (pqmsg == nullptr) return nullptr;
    // Comes before the window check so that a drop block is released even if its window has since
    // been destroyed.
    if (pqmsg->msg == DM_DROP && DispatchHostDrop(*pqmsg)) return nullptr;
    if (FindWindow(pqmsg->hwnd) == nullptr) return nullptr;
    // Input queued before a modal dialog opened does not reach its owner while it runs.
    const bool input = pqmsg->msg == WM_CHAR || (pqmsg->msg == WM_COMMAND && SHORT1FROMMP(pqmsg->mp2) == CMDSRC_MENU);
    if (input && !TakesInput(pqmsg->hwnd)) return nullptr;
    MRESULT result = WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    if (pqmsg->msg == WM_PAINT) {
        // A procedure that does not validate would otherwise be asked to paint for ever.
        if (WindowRecord* window = FindWindow(pqmsg->hwnd)) window->Invalid = false;
    }
    return result;
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout)
{
    if (FindWindow(hwnd) == nullptr) return 0;
    constexpr uint64_t MicrosecondsPerMillisecond = 1000;
    Timer* slot = nullptr;
    for (Timer& timer : Timers) {
        if (timer.Window == hwnd && timer.Id == idTimer) {
            slot = &timer;
            break;
        }
        if (slot == nullptr && (timer.Window == NULLHANDLE || FindWindow(timer.Window) == nullptr)) slot = &timer;
    }
    if (slot == nullptr) return 0;
    const uint64_t period = static_cast<uint64_t>(dtTimeout) * MicrosecondsPerMillisecond;
    *slot = Timer{hwnd, idTimer, period, PlatformMicroseconds() + period};
    return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer)
{
    for (Timer& timer : Timers) {
        if (timer.Window == hwnd && timer.Id == idTimer) {
            timer = Timer{};
            return TRUE;
        }
    }
    return FALSE;
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM)
{
    switch (msg) {
    // By default, closing a window ends the program's message loop; a procedure that wants to stay
    // open must handle WM_CLOSE itself.
    case WM_CLOSE: WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr); return nullptr;
    case WM_PAINT: WinValidateRect(hwnd, nullptr, FALSE); return nullptr;
    // DispatchHostDrop sends DM_DROP only after DOR_DROP, so a window that leaves this to the
    // default never receives files.
    case DM_DRAGOVER: return MRFROM2SHORT(DOR_NEVERDROP, 0);
    default: return nullptr;
    }
}
