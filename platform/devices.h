// The device table that DosOpen reaches: drivers register their character devices here.
//
// Models: named devices ("GAME$") with open, close and generic IOCtl entry points. Each open
// gets a handle of its own; the device sees an instance number per open.
//
// Deliberately not: read and write requests, the driver model itself (request packets, DevHlp
// services), which the kernel layer builds on top of this.
//
// How it is called: a driver calls PlatformRegisterDevice once it has initialised; the program
// reaches it through DosOpen, DosDevIOCtl and DosClose (os2_dos.h).
#pragma once

#include "os2_types.h"

struct DeviceEntryPoints {
    void* Context = nullptr;
    // Answers NO_ERROR to accept the open, or an ERROR_ code (for example
    // ERROR_SHARING_VIOLATION while the device is held by someone else).
    APIRET (*Open)(void* context, ULONG instance, ULONG openMode) = nullptr;
    APIRET (*Close)(void* context, ULONG instance) = nullptr;
    // Lengths go in as offered and come back as used, as with DosDevIOCtl.
    using IOCtlEntry = APIRET (*)(void* context, ULONG instance, ULONG category, ULONG function, PVOID params,
                                  ULONG paramLengthMax, PULONG paramLength, PVOID data, ULONG dataLengthMax,
                                  PULONG dataLength);
    IOCtlEntry IOCtl = nullptr;
};

constexpr ULONG DeviceNameMax = 8;  // characters of a device name, as OS/2 device headers hold

// False for a bad name (empty, longer than DeviceNameMax) or a full table. Registering a name
// again replaces the entry points; handles already open keep working with the new ones.
bool PlatformRegisterDevice(PCSZ name, const DeviceEntryPoints& entryPoints);
// Handles still open on the device fail with ERROR_INVALID_HANDLE afterwards.
void PlatformUnregisterDevice(PCSZ name);
