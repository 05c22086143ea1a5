// Initialisation: open Dravik, check its interface, register the properties, make the
// semaphores, install the event hooks; undo it all when a step fails.
#include <cstring>

#include "tollan.h"

namespace {

// Brings the driver up in dependent steps: the data is reset, Dravik is opened by name, its
// interface version is checked and its state record mapped, then properties, semaphores and event
// hooks follow. Each step reports failure by its result, and a failure after the open goes through
// CleanUp.
constexpr int DeviceNameChars = 8;

// The data segment as the system loads it.
void LoadData()
{
    DravikEntry = nullptr;
    std::memset(NameBuffer, 0, sizeof NameBuffer);
    // The terminator is left out of the copy; the zeroed buffer supplies it after the eight
    // characters, blanks included.
    std::memcpy(NameBuffer, DravikName, sizeof DravikName - 1);
    GameStateLinear = 0;
    GameStateRecord = nullptr;
    DirectOwner = DirectOwnerRecord{};
    DirectAccessMutex = 0;
    PortFreeEvent = 0;
    RetryingSessions.store(0);
    SemaphoreState = VdhSemState{};
    for (GameSessionData& data : GameSessions) data = GameSessionData{};
}

IdcEntry OpenDravik()
{
    IdcEntry entry = VdhOpenPdd(NameBuffer, OnPortFree);
    // The service wants the name as a device header holds it.
    const size_t length = std::strlen(NameBuffer);
    if (entry == nullptr && length < DeviceNameChars) {
        std::memset(NameBuffer + length, ' ', DeviceNameChars - length);
        entry = VdhOpenPdd(NameBuffer, OnPortFree);
    }
    return entry;
}

bool CheckDravik()
{
    using tollan::CallDravik;
    // Only the low 16 bits of the answer are compared, so 0x00020001 would match an interface
    // version of 1.
    if ((CallDravik(GameIdcVersion, GameIdcInterfaceVersion) & InterfaceVersionMask) != GameIdcInterfaceVersion) {
        return false;
    }
    CallDravik(GameIdcSetNotify, TollanNotifyValue);
    GameStateLinear = CallDravik(GameIdcStateAddress);
    if (GameStateLinear == 0) return false;
    GameStateRecord = static_cast<const GameState*>(KernelLinearToHost(GameStateLinear, sizeof(GameState)));
    return GameStateRecord != nullptr;
}

bool RegisterProperties()
{
    return VdhRegisterProperty(DirectAccessProperty, nullptr, 0, VdhPropertyBool, 0, 0, DirectAccessDefault, nullptr,
                               AcceptAnyValue) &&
           VdhRegisterProperty(DigitalResponseProperty, nullptr, 0, VdhPropertyBool, 0, 0, DigitalResponseDefault,
                               nullptr, AcceptAnyValue);
}

bool CreateSemaphores()
{
    // The chain stops at the first failure, and a semaphore not reached keeps handle 0, which
    // CleanUp skips. The event starts reset so that a wait lasts until a post.
    return VdhCreateSem(DirectAccessMutex, VdhMutexSem) && VdhCreateSem(PortFreeEvent, VdhEventSem) &&
           VdhResetEventSem(PortFreeEvent);
}

bool InstallEventHooks()
{
    return VdhInstallUserHook(VdhEventSessionCreate, OnSessionCreate) &&
           VdhInstallUserHook(VdhEventSessionTerminate, OnSessionTerminate) &&
           VdhInstallUserHook(VdhEventProgramEnd, OnProgramEnd) &&
           VdhInstallUserHook(VdhEventProgramChange, OnProgramChange);
}

void CleanUp()
{
    // Done while PortFreeEvent still exists, since OnPortFree queries it.
    VdhOpenPdd(NameBuffer, nullptr);
    DravikEntry = nullptr;
    GameStateLinear = 0;
    GameStateRecord = nullptr;
    if (DirectAccessMutex != 0) VdhDestroySem(DirectAccessMutex);
    if (PortFreeEvent != 0) VdhDestroySem(PortFreeEvent);
    DirectAccessMutex = 0;
    PortFreeEvent = 0;
}

}  // namespace

bool TollanInit()
{
    LoadData();
    DravikEntry = OpenDravik();
    // No semaphore or hook exists yet, so there is nothing to undo.
    if (DravikEntry == nullptr) return false;
    // The hooks come last because the handlers they lead to rely on GameStateRecord and the
    // semaphores.
    if (!CheckDravik() || !RegisterProperties() || !CreateSemaphores() || !InstallEventHooks()) {
        CleanUp();
        return false;
    }
    return true;
}
