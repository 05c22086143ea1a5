// DOS-session properties: registered by drivers with a default, set per session by the user.
#include <cstring>

#include "vdm_internal.h"

namespace vdmcore {

namespace {

// A property's index here is also its index in each session's Properties array, so an entry can't
// move while in use, and a change of its meaning must clear the sessions' values.
struct Property {
    bool InUse = false;
    char Name[VdhPropertyNameMax + 1] = {};
    uint32_t Default = 0;
    VdhPropertyCheck Check = nullptr;
    int Driver = NoDriver;
};

Property Properties[PropertySlots];

// Call with Lock held. Names match exactly, including case; -1 stands for a null or unknown name.
int FindProperty(const char* name)
{
    if (name == nullptr) return -1;
    for (int i = 0; i < PropertySlots; ++i) {
        if (Properties[i].InUse && std::strcmp(Properties[i].Name, name) == 0) return i;
    }
    return -1;
}

// A property removed or registered anew starts from its default in every session.
void ForgetSessionValues(int index)
{
    for (SessionRecord& session : Sessions) session.Properties[index] = PropertyValue{};
}

}  // namespace

// VdmLoadDriver calls this when a driver's Init fails, so that nothing of a half-loaded driver
// remains.
void RemoveDriverProperties(int driver)
{
    std::lock_guard<std::mutex> hold(Lock);
    for (int i = 0; i < PropertySlots; ++i) {
        if (Properties[i].InUse && Properties[i].Driver == driver) {
            Properties[i] = Property{};
            ForgetSessionValues(i);
        }
    }
}

void ResetProperties()
{
    std::lock_guard<std::mutex> hold(Lock);
    for (int i = 0; i < PropertySlots; ++i) {
        Properties[i] = Property{};
        ForgetSessionValues(i);
    }
}

}  // namespace vdmcore

using namespace vdmcore;

bool VdhRegisterProperty(const char* name, const char*, uint32_t, uint32_t type, uint32_t, uint32_t,
                         uint32_t defaultValue, const void*, VdhPropertyCheck check)
{
    if (name == nullptr || type != VdhPropertyBool) return false;
    // Looking one character past the maximum tells a name that is too long from one that just
    // fits, without reading further.
    const size_t length = strnlen(name, VdhPropertyNameMax + 1);
    if (length == 0 || length > static_cast<size_t>(VdhPropertyNameMax)) return false;
    std::lock_guard<std::mutex> hold(Lock);
    // Names are unique, so a lookup by name has one possible result. A second registration fails
    // and leaves the first as it was.
    if (FindProperty(name) >= 0) return false;
    for (int i = 0; i < PropertySlots; ++i) {
        Property& property = Properties[i];
        if (property.InUse) continue;
        // Clearing the entry first zeroes the name, which ends the string, since the copy below
        // leaves out the terminator.
        property = Property{};
        property.InUse = true;
        std::memcpy(property.Name, name, length);
        // A boolean is 0 or 1 whatever the caller passed.
        property.Default = defaultValue != 0 ? 1 : 0;
        property.Check = check;
        // This is the driver whose Init is running, or NoDriver when none is being loaded.
        property.Driver = LoadingDriver;
        ForgetSessionValues(i);
        return true;
    }
    return false;
}

// An unknown name gives 0, the same as a property that is off. A host thread has no session and
// gets the default.
uint32_t VdhQueryProperty(const char* name)
{
    const int slot = CurrentSlot();
    std::lock_guard<std::mutex> hold(Lock);
    const int index = FindProperty(name);
    if (index < 0) return 0;
    // Set tells a value chosen as 0 from one never chosen: with a default of 1, the former gives 0
    // and the latter 1.
    if (slot != NoSlot && Sessions[slot].Properties[index].Set) return Sessions[slot].Properties[index].Value;
    return Properties[index].Default;
}

bool VdmSetProperty(uint32_t session, const char* name, uint32_t value)
{
    // Reduced before the check, so the driver's routine sees the value that will be stored: 5
    // becomes 1.
    value = value != 0 ? 1 : 0;
    VdhPropertyCheck check = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock);
        const int index = FindProperty(name);
        if (index < 0 || FindSession(session) == NoSlot) return false;
        check = Properties[index].Check;
    }
    // The driver's routine runs without the manager's lock: it may call the manager.
    if (check != nullptr && check(session, value) != 0) return false;
    // The property or the session may have gone while the lock was free, so both are looked up
    // again rather than reusing the old index.
    std::lock_guard<std::mutex> hold(Lock);
    const int index = FindProperty(name);
    const int slot = FindSession(session);
    if (index < 0 || slot == NoSlot) return false;
    Sessions[slot].Properties[index] = PropertyValue{true, value};
    return true;
}

int VdmPropertyCount()
{
    std::lock_guard<std::mutex> hold(Lock);
    int count = 0;
    for (const Property& property : Properties) count += property.InUse ? 1 : 0;
    return count;
}
