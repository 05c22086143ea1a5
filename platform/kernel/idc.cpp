// Inter-driver calls: entries registered under a device name (RegisterPDD) and found by it, and
// far entries named by selector and offset.
#include <cctype>
#include <mutex>

#include "kernel_internal.h"

namespace {

// Holds two fixed tables under one lock: driver entries found by device name, and far entries
// found by a selector computed from their slot. RegisterPdd fills the first, and KernelOpenPdd
// looks a name up there and asks the entry whether it accepts the caller. KernelRegisterFarEntry
// fills the second, and KernelCallFar turns the selector back into a slot. ResetIdc empties both.
struct PddRecord {
    char Name[DeviceNameLength + 1] = {};
    IdcEntry Entry = nullptr;
};

constexpr int PddSlots = 8;
constexpr int FarEntrySlots = 8;
constexpr Selector FarEntrySelectorBase = 0x0800;
constexpr Selector FarEntrySelectorStep = 8;

std::mutex IdcLock;
PddRecord Pdds[PddSlots];
IdcEntry FarEntries[FarEntrySlots];

// The name without its trailing blanks, at most 8 characters.
int NameLength(const char* name)
{
    int length = 0;
    while (length < DeviceNameLength && name[length] != '\0') ++length;
    while (length > 0 && name[length - 1] == ' ') --length;
    return length;
}

// The lock covers only the search. It is free again before the entry is called, so that entry can
// use these tables without deadlocking on the non-recursive mutex.
IdcEntry FindPdd(const char* name)
{
    std::lock_guard<std::mutex> hold(IdcLock);
    for (const PddRecord& record : Pdds) {
        if (record.Entry != nullptr && kernelcore::SameDeviceName(record.Name, name)) return record.Entry;
    }
    return nullptr;
}

}  // namespace

namespace kernelcore {

bool SameDeviceName(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr) return false;
    const int length = NameLength(a);
    // An empty or all-blank name matches nothing, not even another empty one. Otherwise padding
    // and case are ignored, so "ABC  " equals "abc".
    if (length == 0 || length != NameLength(b)) return false;
    for (int i = 0; i < length; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool RegisterPdd(const char* name, IdcEntry entry)
{
    if (name == nullptr || entry == nullptr || NameLength(name) == 0) return false;
    std::lock_guard<std::mutex> hold(IdcLock);
    PddRecord* free = nullptr;
    // The scan goes on past the first free slot, because a duplicate further along must still be
    // refused.
    for (PddRecord& record : Pdds) {
        if (record.Entry != nullptr && SameDeviceName(record.Name, name)) return false;
        if (record.Entry == nullptr && free == nullptr) free = &record;
    }
    if (free == nullptr) return false;
    *free = PddRecord{};
    // At most eight characters are copied, which leaves the ninth byte zero as the terminator.
    for (int i = 0; i < DeviceNameLength && name[i] != '\0'; ++i) free->Name[i] = name[i];
    free->Entry = entry;
    return true;
}

void ResetIdc()
{
    std::lock_guard<std::mutex> hold(IdcLock);
    for (PddRecord& record : Pdds) record = PddRecord{};
    for (IdcEntry& entry : FarEntries) entry = nullptr;
}

}  // namespace kernelcore

IdcEntry KernelOpenPdd(const char* name, Selector entrySelector, uint32_t entryOffset)
{
    IdcEntry entry = FindPdd(name);
    if (entry == nullptr) return nullptr;
    return KernelCallPdd(entry, 0, entrySelector, entryOffset) != 0 ? entry : nullptr;
}

uint32_t KernelCallPdd(IdcEntry entry, uint32_t request, uint32_t value1, uint32_t value2)
{
    if (entry == nullptr) return 0;
    kernelcore::EnterTask();
    const uint32_t result = entry(request, value1, value2);
    kernelcore::LeaveTask();
    return result;
}

bool KernelRegisterFarEntry(IdcEntry entry, Selector& selector, uint32_t& offset)
{
    if (entry == nullptr) return false;
    std::lock_guard<std::mutex> hold(IdcLock);
    for (int slot = 0; slot < FarEntrySlots; ++slot) {
        if (FarEntries[slot] == nullptr) {
            FarEntries[slot] = entry;
            // Slot 0 gets selector 0x0800 and slot 2 gets 0x0810; KernelCallFar reverses this sum.
            selector = static_cast<Selector>(FarEntrySelectorBase + slot * FarEntrySelectorStep);
            offset = 0;
            return true;
        }
    }
    return false;
}

bool KernelCallFar(Selector selector, uint32_t offset, uint32_t request, uint32_t value1, uint32_t value2,
                   uint32_t& result)
{
    IdcEntry entry = nullptr;
    // Only selectors that lie on a step can name a slot: 0x0804 is refused here, while 0x0840
    // gives slot 8 and fails the range check below.
    if (selector >= FarEntrySelectorBase && offset == 0 &&
        (selector - FarEntrySelectorBase) % FarEntrySelectorStep == 0) {
        const int slot = (selector - FarEntrySelectorBase) / FarEntrySelectorStep;
        std::lock_guard<std::mutex> hold(IdcLock);
        if (slot < FarEntrySlots) entry = FarEntries[slot];
    }
    // The result is left untouched when no entry is found.
    if (entry == nullptr) return false;
    result = entry(request, value1, value2);
    return true;
}
