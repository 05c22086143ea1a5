// Opening a physical driver by name: the link between a virtual driver's entry and a physical
// driver's. Each link has two entries of the manager's own: the far entry the physical driver
// stores and calls back, and the entry the virtual driver calls, which reports each answer to
// the observer. Detaching cuts both.
#include <cstring>

#include "vdm_internal.h"

namespace vdmcore {

namespace {

struct PddLink {
    bool Attached = false;
    char Name[DeviceNameLength + 1] = {};
    IdcEntry VddEntry = nullptr;
    IdcEntry PddEntry = nullptr;
    // The far entry given to the kernel for this slot, kept until the kernel forgets it.
    bool FarRegistered = false;
    Selector FarSelector = 0;
    uint32_t FarOffset = 0;
};

constexpr int LinkSlots = 4;

PddLink Links[LinkSlots];

template <int Slot>
uint32_t CallVdd(uint32_t request, uint32_t value1, uint32_t value2)
{
    IdcEntry entry = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (Links[Slot].Attached) entry = Links[Slot].VddEntry;
    }
    return entry != nullptr ? entry(request, value1, value2) : 0;
}

template <int Slot>
uint32_t CallPdd(uint32_t request, uint32_t value1, uint32_t value2)
{
    IdcEntry entry = nullptr;
    void (*report)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (Links[Slot].Attached) entry = Links[Slot].PddEntry;
        report = Observer.PddRequest;
    }
    if (entry == nullptr) return 0;
    const uint32_t result = entry(request, value1, value2);
    if (report != nullptr) report(request, value1, value2, result);
    return result;
}

// Entries of the link slots, in slot order.
constexpr IdcEntry VddSide[LinkSlots] = {CallVdd<0>, CallVdd<1>, CallVdd<2>, CallVdd<3>};
constexpr IdcEntry PddSide[LinkSlots] = {CallPdd<0>, CallPdd<1>, CallPdd<2>, CallPdd<3>};

bool NameIs(const PddLink& link, const char* name)
{
    return std::memcmp(link.Name, name, DeviceNameLength) == 0;
}

}  // namespace

void ResetLinks()
{
    std::lock_guard<std::mutex> hold(Lock);
    for (PddLink& link : Links) link = PddLink{};
}

}  // namespace vdmcore

using namespace vdmcore;

IdcEntry VdhOpenPdd(const char* name, IdcEntry vddEntry)
{
    // The name as a device header holds it: 8 characters, padded with blanks.
    if (name == nullptr || strnlen(name, DeviceNameLength + 1) != static_cast<size_t>(DeviceNameLength)) return nullptr;
    int slot = -1;
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (vddEntry == nullptr) {
            for (PddLink& link : Links) {
                if (link.Attached && NameIs(link, name)) {
                    link.Attached = false;
                    link.VddEntry = nullptr;
                    link.PddEntry = nullptr;
                }
            }
            return nullptr;
        }
        for (int i = 0; i < LinkSlots && slot < 0; ++i) {
            if (!Links[i].Attached) slot = i;
        }
        if (slot < 0) return nullptr;
        PddLink& link = Links[slot];
        // Taken now, so that a call back during the open finds the virtual driver.
        link.Attached = true;
        std::memcpy(link.Name, name, DeviceNameLength);
        link.VddEntry = vddEntry;
        link.PddEntry = nullptr;
    }
    PddLink& link = Links[slot];
    Selector selector = 0;
    uint32_t offset = 0;
    bool registered = false;
    {
        std::lock_guard<std::mutex> hold(Lock);
        registered = link.FarRegistered;
        selector = link.FarSelector;
        offset = link.FarOffset;
    }
    if (!registered) {
        registered = KernelRegisterFarEntry(VddSide[slot], selector, offset);
        std::lock_guard<std::mutex> hold(Lock);
        link.FarRegistered = registered;
        link.FarSelector = selector;
        link.FarOffset = offset;
    }
    const IdcEntry pdd = registered ? KernelOpenPdd(name, selector, offset) : nullptr;
    std::lock_guard<std::mutex> hold(Lock);
    if (pdd == nullptr) {
        link.Attached = false;
        link.VddEntry = nullptr;
        return nullptr;
    }
    link.PddEntry = pdd;
    return PddSide[slot];
}

int VdmAttachedPdds()
{
    std::lock_guard<std::mutex> hold(Lock);
    int count = 0;
    for (const PddLink& link : Links) count += link.Attached ? 1 : 0;
    return count;
}
