// Booting the system's driver model: the kernel with its physical drivers, then the DOS-session
// manager with its virtual drivers.
//
// Models: what OS/2 does at start-up from its configuration: the physical drivers initialise and
// register their devices in the table DosOpen reaches, then the virtual drivers load, attaching
// to the physical ones. The start-up program, the DOS-session simulator and the driver tests all
// boot this way, differing only in the timer, the driver lists and who watches the sessions.
//
// Deliberately not: shutting down (KernelShutdown, VdmShutdown), the game port's stick positions
// (set before booting: the drivers sample them while they initialise).
//
// How it is called: fill a SystemBoot (the defaults are the system's own configuration on the
// virtual clock) and call BootSystem; it may be called again to reboot.
#pragma once

#include <cstdint>

#include "kernel.h"
#include "vdm.h"

struct SystemBoot {
    KernelTimerSource Timer = KernelTimerSource::Virtual;
    uint32_t TickMicroseconds = SystemTickMicroseconds;
    const DeviceDriverImage* const* Drivers = KernelConfig;
    int DriverCount = KernelConfigCount;
    // Where the drivers' console output goes; null: standard output.
    KernelConsoleSink Console = nullptr;
    void* ConsoleContext = nullptr;
    // Installed before any virtual driver loads; null leaves the current observer.
    const VdmObserver* Observer = nullptr;
    const VirtualDriverImage* const* VirtualDrivers = nullptr;
    int VirtualDriverCount = 0;
};

// The virtual drivers of the system's configuration (Tollan), for SystemBoot::VirtualDrivers.
extern const VirtualDriverImage* const VirtualConfig[];
extern const int VirtualConfigCount;

// Ends every session, boots the kernel with the drivers and the platform's device table, installs
// the observer, then loads the virtual drivers. Answers how many virtual drivers loaded.
int BootSystem(const SystemBoot& boot);
