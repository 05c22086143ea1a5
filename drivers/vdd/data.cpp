// Tollan's data, the port hook table and the driver image.
#include "tollan.h"

IdcEntry DravikEntry = nullptr;
char NameBuffer[NameBufferSize] = {};
uint32_t GameStateLinear = 0;
const GameState* GameStateRecord = nullptr;
DirectOwnerRecord DirectOwner = {};
uint32_t DirectAccessMutex = 0;
uint32_t PortFreeEvent = 0;
std::atomic<uint32_t> RetryingSessions{0};
VdhSemState SemaphoreState = {};
GameSessionData GameSessions[VdmSessionsMax] = {};

// Byte reads and writes only: word and other accesses are left to the system.
const VdhIoHookTable GamePortHooks = {GamePortReadHandler, GamePortWriteHandler, nullptr, nullptr, nullptr};

const VirtualDriverImage TollanImage = {"TOLLAN.SYS", TollanInit};

namespace tollan {

uint32_t CallDravik(uint32_t request, uint32_t value1, uint32_t value2)
{
    return KernelCallPdd(DravikEntry, request, value1, value2);
}

GameSessionData* SessionData(uint32_t session)
{
    if (session == 0) return nullptr;
    for (GameSessionData& data : GameSessions) {
        if (data.Session == session) return &data;
    }
    return nullptr;
}

}  // namespace tollan
