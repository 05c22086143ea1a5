// The device table and DosOpen / DosClose / DosDevIOCtl on it.
#include <cctype>
#include <cstring>
#include <string>

#include "devices.h"
#include "pm_core.h"

namespace os2core {

namespace {

// Maps device names to entry points supplied at registration and routes DosOpen, DosClose and
// DosDevIOCtl to them. A handle stores the index of its device and an instance number, which is
// passed to the device on each call so that it can tell its openings apart. Registration has to
// come before opening, and unregistering a device also ends its handles.
struct DeviceRecord {
    bool InUse = false;
    char Name[DeviceNameMax + 1] = {};
    DeviceEntryPoints EntryPoints;
    // Grows with each open that reaches the device, and starts again at 1 when the slot is given
    // to a new registration.
    ULONG NextInstance = 1;
};

struct DeviceHandle {
    bool InUse = false;
    int Device = -1;
    ULONG Instance = 0;
};

constexpr int MaxDevices = 8;
constexpr int MaxDeviceHandles = 16;
constexpr HFILE FirstDeviceHandle = 0x100;
DeviceRecord Devices[MaxDevices];
DeviceHandle Handles[MaxDeviceHandles];

// Compares without regard to case. The casts matter because toupper is undefined for negative char
// values.
bool SameName(PCSZ a, PCSZ b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    }
    // Equal only if both names ended together, so "GAME" doesn't match "GAME$".
    return *a == *b;
}

int FindDevice(PCSZ name)
{
    for (int i = 0; i < MaxDevices; ++i) {
        if (Devices[i].InUse && SameName(Devices[i].Name, name)) return i;
    }
    return -1;
}

// Handles run from 0x100 to 0x10F, and 0x103 is entry 3. Other values are refused before the table
// is touched.
DeviceHandle* FindHandle(HFILE hfile)
{
    if (hfile < FirstDeviceHandle || hfile >= FirstDeviceHandle + MaxDeviceHandles) return nullptr;
    DeviceHandle& handle = Handles[hfile - FirstDeviceHandle];
    if (!handle.InUse || handle.Device < 0 || !Devices[handle.Device].InUse) return nullptr;
    return &handle;
}

}  // namespace

void ResetDevices()
{
    // Closes the handles without calling the devices' Close; registrations and instance counters
    // stay.
    for (DeviceHandle& handle : Handles) handle = DeviceHandle{};
}

}  // namespace os2core

using namespace os2core;

bool PlatformRegisterDevice(PCSZ name, const DeviceEntryPoints& entryPoints)
{
    // The length limit leaves room in Name for the terminator that strcpy writes.
    if (name == nullptr || *name == '\0' || std::strlen(name) > DeviceNameMax) return false;
    int index = FindDevice(name);
    if (index < 0) {
        for (int i = 0; i < MaxDevices && index < 0; ++i) {
            if (!Devices[i].InUse) index = i;
        }
        if (index < 0) return false;
        Devices[index] = DeviceRecord{};
        Devices[index].InUse = true;
        std::strcpy(Devices[index].Name, name);
    }
    // A name already registered keeps its slot, counter and open handles, which use the new entry
    // points from now on.
    Devices[index].EntryPoints = entryPoints;
    return true;
}

void PlatformUnregisterDevice(PCSZ name)
{
    if (name == nullptr) return;
    int index = FindDevice(name);
    if (index < 0) return;
    Devices[index] = DeviceRecord{};
    // A handle left behind would reach whichever device takes this slot next. The device's Close
    // isn't called.
    for (DeviceHandle& handle : Handles) {
        if (handle.Device == index) handle = DeviceHandle{};
    }
}

APIRET DosOpen(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG, ULONG, ULONG, ULONG fsOpenMode, PEAOP2)
{
    if (pszFileName == nullptr || pHf == nullptr || pulAction == nullptr) return ERROR_INVALID_PARAMETER;
    *pHf = 0;
    // "\DEV\GAME$" names the same device as "GAME$".
    PCSZ name = pszFileName;
    // The prefix matches in either case, and a bare "\DEV\" is not stripped because no name would
    // remain.
    if (name[0] == '\\' && std::strlen(name) > 5 && SameName(std::string(name, 5).c_str(), "\\DEV\\")) {
        name += 5;
    }
    int index = FindDevice(name);
    if (index < 0) return ERROR_OPEN_FAILED;
    int free = -1;
    for (int i = 0; i < MaxDeviceHandles && free < 0; ++i) {
        if (!Handles[i].InUse) free = i;
    }
    if (free < 0) return ERROR_TOO_MANY_OPEN_FILES;
    DeviceRecord& device = Devices[index];
    // Taken before the device is asked, so a refused open uses up its number.
    ULONG instance = device.NextInstance++;
    if (device.EntryPoints.Open != nullptr) {
        APIRET result = device.EntryPoints.Open(device.EntryPoints.Context, instance, fsOpenMode);
        if (result != NO_ERROR) return result;
    }
    // Stored after the device has agreed, so a refusal leaves the entry free.
    Handles[free] = DeviceHandle{true, index, instance};
    *pHf = FirstDeviceHandle + static_cast<HFILE>(free);
    *pulAction = FILE_EXISTED;
    return NO_ERROR;
}

APIRET DosClose(HFILE hFile)
{
    DeviceHandle* handle = FindHandle(hFile);
    if (handle == nullptr) return ERROR_INVALID_HANDLE;
    DeviceRecord& device = Devices[handle->Device];
    // Saved because the entry is cleared before the device hears of it; the handle is gone even
    // when Close returns an error.
    ULONG instance = handle->Instance;
    *handle = DeviceHandle{};
    if (device.EntryPoints.Close != nullptr) return device.EntryPoints.Close(device.EntryPoints.Context, instance);
    return NO_ERROR;
}

APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax, PULONG pcbParmLen,
                   PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen)
{
    DeviceHandle* handle = FindHandle(hDevice);
    if (handle == nullptr) return ERROR_INVALID_HANDLE;
    // A buffer without room, or room without a buffer, is refused before the device sees it.
    if ((pParams == nullptr && cbParmLenMax != 0) || (pData == nullptr && cbDataLenMax != 0))
        return ERROR_INVALID_PARAMETER;
    DeviceRecord& device = Devices[handle->Device];
    // A device may leave out any entry point: without IOCtl the call fails, while a missing Open
    // or Close counts as success.
    if (device.EntryPoints.IOCtl == nullptr) return ERROR_INVALID_FUNCTION;
    return device.EntryPoints.IOCtl(device.EntryPoints.Context, handle->Instance, category, function, pParams,
                                    cbParmLenMax, pcbParmLen, pData, cbDataLenMax, pcbDataLen);
}
