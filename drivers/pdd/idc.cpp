// The entry for the virtual driver, and the call back to it when the port becomes free.
#include <cstddef>

#include "dravik.h"

namespace {

constexpr uint32_t Refused = 0;
constexpr uint32_t Granted = 1;  // also: done, or nothing to do

}  // namespace

uint32_t PddEntry(uint32_t request, uint32_t value1, uint32_t value2)
{
    using namespace dravik;
    // A high word other than 0 makes the request greater than the last one.
    if (request > GameIdcLastRequest) return Granted;
    switch (request) {
    case GameIdcRegister:
        if (Dravik.VddRegistered != 0) return Refused;
        Dravik.VddEntrySelector = static_cast<uint16_t>(value1);
        Dravik.VddEntryOffset = value2;
        Dravik.VddRegistered = 1;
        return Granted;
    case GameIdcVersion: return GameIdcInterfaceVersion;
    case GameIdcSetNotify: Dravik.VddNotifyValue = value1; return Granted;
    case GameIdcAcquirePort: return PortAcquire() ? Granted : Refused;
    case GameIdcReleasePort: PortRelease(); return Granted;
    case GameIdcStateAddress: {
        uint32_t linear = 0;
        if (!DevHlpLinear(Dravik.DevHlp, DravikDataSelector, offsetof(DravikData, Game), linear)) return 0;
        return linear;
    }
    case GameIdcAddSampler: return SamplerAdd() ? Granted : Refused;
    case GameIdcRemoveSampler: SamplerRemove(); return Granted;
    default: return Granted;
    }
}

namespace dravik {

void NotifySession()
{
    if (Dravik.VddRegistered == 0) return;
    uint32_t ignored = 0;
    KernelCallFar(Dravik.VddEntrySelector, Dravik.VddEntryOffset, GameIdcPortFree, Dravik.VddNotifyValue, 0, ignored);
}

}  // namespace dravik
