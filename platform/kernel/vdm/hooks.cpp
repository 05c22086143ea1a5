// Event hooks, and the I/O port hooks of each session.
#include "vdm_internal.h"

namespace vdmcore {

namespace {

// Driver remembers who installed the hook, so that RemoveDriverHooks can take out all of one
// driver's entries together.
struct EventHook {
    bool InUse = false;
    uint32_t Event = 0;
    VdhEventHook Handler = nullptr;
    int Driver = NoDriver;
};

constexpr int EventHookSlots = 16;
constexpr uint32_t PortCount = 0x10000;

EventHook EventHooks[EventHookSlots];

bool KnownEvent(uint32_t event)
{
    switch (event) {
    case VdhEventSessionCreate:
    case VdhEventSessionTerminate:
    case VdhEventProgramEnd:
    case VdhEventProgramChange: return true;
    default: return false;
    }
}

// Ranges are half open: 8 ports from 0x200 and 8 from 0x208 do not overlap, since 0x208 < 0x208 is
// false. The 32-bit count lets a range end at 0x10000 without wrapping.
bool Overlaps(const IoHook& hook, uint16_t firstPort, uint32_t count)
{
    return hook.InUse && firstPort < hook.FirstPort + hook.Count && hook.FirstPort < firstPort + count;
}

}  // namespace

// Every hook of the event runs, in the order installed, on the calling (session) thread; the
// answer is false when any of them refused.
bool RunEventHooks(uint32_t event, uint32_t session, uint32_t value)
{
    // Handlers are copied under the lock and called after its release, because a handler that
    // installs a hook takes the same non-recursive lock. A hook removed in between can therefore
    // still run once from the copy.
    VdhEventHook handlers[EventHookSlots] = {};
    int count = 0;
    {
        std::lock_guard<std::mutex> hold(Lock);
        for (const EventHook& hook : EventHooks) {
            if (hook.InUse && hook.Event == event) handlers[count++] = hook.Handler;
        }
    }
    // An event without hooks counts as accepted.
    bool accepted = true;
    for (int i = 0; i < count; ++i) {
        if (!handlers[i](session, value)) {
            accepted = false;
            // A refused creation asks no one else.
            if (event == VdhEventSessionCreate) break;
        }
    }
    return accepted;
}

void RemoveDriverHooks(int driver)
{
    std::lock_guard<std::mutex> hold(Lock);
    for (EventHook& hook : EventHooks) {
        if (hook.InUse && hook.Driver == driver) hook = EventHook{};
    }
}

void ResetHooks()
{
    std::lock_guard<std::mutex> hold(Lock);
    for (EventHook& hook : EventHooks) hook = EventHook{};
}

}  // namespace vdmcore

using namespace vdmcore;

bool VdhInstallUserHook(uint32_t event, VdhEventHook handler)
{
    // RunEventHooks calls handlers without a null test, so null has to be refused here.
    if (handler == nullptr || !KnownEvent(event)) return false;
    std::lock_guard<std::mutex> hold(Lock);
    for (EventHook& hook : EventHooks) {
        if (!hook.InUse) {
            // The entry is charged to whichever driver LoadingDriver names at this moment.
            // Duplicates are not looked for: a handler installed twice for an event runs twice.
            hook = EventHook{true, event, handler, LoadingDriver};
            return true;
        }
    }
    return false;
}

bool VdhInstallIoHook(uint32_t, uint16_t firstPort, uint32_t count, const VdhIoHookTable* table, uint32_t)
{
    // Comparing with the ports left avoids a sum that a huge count could wrap. From 0xFFF8 at most
    // 8 ports fit.
    if (table == nullptr || count == 0 || count > PortCount - firstPort) return false;
    // The session comes from CurrentSlot; the unnamed first parameter is not consulted.
    const int slot = CurrentSlot();
    if (slot == NoSlot) return false;
    std::lock_guard<std::mutex> hold(Lock);
    IoHook* free = nullptr;
    // The scan goes on after a free entry is found, since a later entry may still overlap the new
    // range.
    for (IoHook& hook : Sessions[slot].Hooks) {
        if (Overlaps(hook, firstPort, count)) return false;
        if (!hook.InUse && free == nullptr) free = &hook;
    }
    if (free == nullptr) return false;
    *free = IoHook{true, firstPort, count, table, true};
    return true;
}

bool VdhSetIoHookState(uint32_t, uint16_t firstPort, uint32_t count, const VdhIoHookTable* table, bool on)
{
    const int slot = CurrentSlot();
    if (slot == NoSlot) return false;
    std::lock_guard<std::mutex> hold(Lock);
    for (IoHook& hook : Sessions[slot].Hooks) {
        // Range and table must match the installation exactly; part of a range cannot be switched.
        // A hook turned off keeps its entry, and Overlaps ignores On, so its ports stay taken.
        if (hook.InUse && hook.FirstPort == firstPort && hook.Count == count && hook.Table == table) {
            hook.On = on;
            return true;
        }
    }
    return false;
}

int VdmEventHookCount()
{
    std::lock_guard<std::mutex> hold(Lock);
    int count = 0;
    for (const EventHook& hook : EventHooks) count += hook.InUse ? 1 : 0;
    return count;
}
