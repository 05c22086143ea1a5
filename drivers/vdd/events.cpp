// The event hooks: sessions created and terminated, programs changed and ended; and the
// properties' check routine.
#include "tollan.h"

// Session hooks claim and clear entries of GameSessions; program hooks record the running program
// and, when it ends, give back what it held: the real port through ReleaseDirect for the direct
// owner, otherwise its sampling place through LeaveVirtualMode. An entry must be claimed before a
// program change can be recorded, and it is freed again if the port trap cannot be installed.
bool OnSessionCreate(uint32_t session, uint32_t)
{
    GameSessionData* data = nullptr;
    for (GameSessionData& entry : GameSessions) {
        if (entry.Session == 0) {
            data = &entry;
            break;
        }
    }
    if (data == nullptr || session == 0) return false;
    *data = GameSessionData{};
    data->Session = session;
    data->VirtualMode = 0;
    if (!VdhInstallIoHook(0, GamePortNumber, 1, &GamePortHooks, 0)) {
        data->Session = 0;
        return false;
    }
    data->ReadCounter = 0;
    return true;
}

bool OnSessionTerminate(uint32_t session, uint32_t)
{
    if (session == 0) return false;
    GameSessionData* data = tollan::SessionData(session);
    if (DirectOwner.Session == session) {
        tollan::ReleaseDirect();
    } else if (data != nullptr && data->VirtualMode != 0) {
        tollan::LeaveVirtualMode(*data);
    }
    // Cleared last, because LeaveVirtualMode needs SamplingUser to know whether Dravik must be
    // told.
    if (data != nullptr) *data = GameSessionData{};
    return true;
}

bool OnProgramEnd(uint32_t session, uint32_t programId)
{
    if (session == 0 || programId == 0) return false;
    GameSessionData* data = tollan::SessionData(session);
    if (DirectOwner.Session == session && DirectOwner.ProgramId == programId) {
        tollan::ReleaseDirect();
    } else if (data != nullptr && data->VirtualMode != 0) {
        tollan::LeaveVirtualMode(*data);
    }
    // Direct access switched the trap off; the session's next program must start trapped again.
    VdhSetIoHookState(0, GamePortNumber, 1, &GamePortHooks, true);
    return true;
}

bool OnProgramChange(uint32_t session, uint32_t programId)
{
    GameSessionData* data = tollan::SessionData(session);
    if (data == nullptr) return false;
    // Cleared before the check, so a change to program 0 leaves no old id behind.
    data->ProgramId = 0;
    if (session == 0 || programId == 0) return false;
    data->ProgramId = static_cast<uint16_t>(programId);
    return true;
}

uint32_t AcceptAnyValue(uint32_t, uint32_t)
{
    return 0;
}

namespace tollan {

void LeaveVirtualMode(GameSessionData& data)
{
    // Virtual mode entered through Ignore was never counted by Dravik, so it has nothing to
    // remove.
    if (data.SamplingUser) CallDravik(GameIdcRemoveSampler);
    data.SamplingUser = false;
    data.VirtualMode = 0;
}

}  // namespace tollan
