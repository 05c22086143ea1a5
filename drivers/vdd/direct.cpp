// Direct access: one program of one session holds the real port; the mutex passes it between
// sessions, the port-free event from an OS/2 client to a session that chose to wait.
#include "tollan.h"

namespace {

constexpr uint32_t AllAnswers = VdhPopupTerminate | VdhPopupRetry | VdhPopupIgnore;

bool Owned(uint32_t semaphore)
{
    return VdhQuerySem(semaphore, &SemaphoreState) && SemaphoreState.Owned != 0;
}

bool Waited(uint32_t semaphore)
{
    return VdhQuerySem(semaphore, &SemaphoreState) && SemaphoreState.Waiters != 0;
}

// The mutex makes the program the owner (waiting for it when another session still holds it).
bool TakeMutex(GameSessionData& data)
{
    if (!VdhRequestMutexSem(DirectAccessMutex, VdhWaitForever)) return false;
    DirectOwner = DirectOwnerRecord{data.Session, data.ProgramId};
    return true;
}

// Another session owns the mutex.
bool HeldBySession(GameSessionData& data, bool popupAllowed)
{
    if (!popupAllowed) return false;
    switch (tollan::AskUser(AllAnswers)) {
    case VdhPopupTerminate: VdhKillVdm(0); return false;
    case VdhPopupRetry: return TakeMutex(data);
    case VdhPopupIgnore:
    default: return false;
    }
}

// Dravik refused the port: an OS/2 program holds GAME$, or Dravik samples for someone.
bool HeldByOthers(GameSessionData& data, bool popupAllowed)
{
    if (!popupAllowed) return false;
    switch (tollan::AskUser(AllAnswers)) {
    case VdhPopupTerminate: VdhKillVdm(0); return false;
    case VdhPopupRetry: {
        // The port may have become free while the pop-up was up, when nobody waited to be told:
        // try it again first. OnPortFree takes the port for a session that waits, or is between
        // this try and its wait (the event, reset before the try, keeps that post), before it
        // posts.
        VdhResetEventSem(PortFreeEvent);
        RetryingSessions.fetch_add(1);
        const bool freed =
            tollan::CallDravik(GameIdcAcquirePort) != 0 || VdhWaitEventSem(PortFreeEvent, VdhWaitForever);
        RetryingSessions.fetch_sub(1);
        if (!freed) return false;
        return TakeMutex(data);
    }
    case VdhPopupIgnore:
    default: return false;
    }
}

}  // namespace

uint32_t OnPortFree(uint32_t request, uint32_t, uint32_t)
{
    if (request != GameIdcPortFree) return PortFreeDone;
    // Runs on the thread that freed the port, maybe while a session uses the shared state
    // buffer: this one is its own.
    VdhSemState state = {};
    const bool waiting = VdhQuerySem(PortFreeEvent, &state) && (state.Waiters != 0 || RetryingSessions.load() != 0);
    if (waiting && tollan::CallDravik(GameIdcAcquirePort) != 0) VdhPostEventSem(PortFreeEvent);
    return PortFreeDone;
}

namespace tollan {

uint32_t AskUser(uint32_t allowed)
{
    const char* const strings[] = {NameBuffer};
    uint32_t answer = 0;
    if (!VdhPopup(strings, 1, VdhMessageDeviceInUse, answer, allowed, 0)) return VdhPopupIgnore;
    return answer;
}

bool AcquireDirect(GameSessionData& data, bool popupAllowed)
{
    if (DirectOwner.Session != 0 && DirectOwner.Session == data.Session) return true;
    if (Owned(DirectAccessMutex)) return HeldBySession(data, popupAllowed);
    if (CallDravik(GameIdcAcquirePort) == 0) return HeldByOthers(data, popupAllowed);
    if (Owned(DirectAccessMutex)) return HeldBySession(data, popupAllowed);
    return TakeMutex(data);
}

void ReleaseDirect()
{
    DirectOwner = DirectOwnerRecord{};
    // A session waiting for the mutex inherits the port, still held for direct access.
    if (Waited(DirectAccessMutex)) {
        VdhReleaseMutexSem(DirectAccessMutex);
        return;
    }
    VdhReleaseMutexSem(DirectAccessMutex);
    CallDravik(GameIdcReleasePort);
}

}  // namespace tollan
