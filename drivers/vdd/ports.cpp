// Port 0x201 as a trapped DOS session sees it.
#include "tollan.h"

// A write starts the measurement: in virtual mode a snapshot; otherwise the first write decides
// between direct access, virtual mode and, when another session holds the port, the user.
void GamePortWriteHandler(uint8_t value, uint16_t port)
{
    GameSessionData* data = tollan::SessionData(VdhCurrentSession());
    if (data == nullptr) {
        KernelOutByte(port, value);
        return;
    }
    if (data->VirtualMode != 0) {
        tollan::TakeSnapshot(*data);
        return;
    }
    if (VdhQueryProperty(DirectAccessProperty) != 0 && tollan::AcquireDirect(*data, true)) {
        // From now on the program reaches the hardware itself.
        VdhSetIoHookState(0, GamePortNumber, 1, &GamePortHooks, false);
        KernelOutByte(GamePortNumber, value);
        return;
    }
    if (tollan::CallDravik(GameIdcAddSampler) != 0) {
        data->SamplingUser = true;
        data->VirtualMode = 1;
        tollan::TakeSnapshot(*data);
        return;
    }
    // Another session holds the port for direct access.
    switch (tollan::AskUser(VdhPopupTerminate | VdhPopupIgnore)) {
    case VdhPopupTerminate: VdhKillVdm(0); return;
    case VdhPopupIgnore:
    default:
        // Dravik does not sample while the port is held directly: later snapshots show its last
        // sample.
        tollan::CentreSnapshot(*data);
        data->VirtualMode = 1;
        return;
    }
}

uint8_t GamePortReadHandler(uint16_t port)
{
    GameSessionData* data = tollan::SessionData(VdhCurrentSession());
    if (data == nullptr || data->VirtualMode == 0) return KernelInByte(port);
    return tollan::EmulatedRead(*data);
}
