#include "system_boot.h"

#include "devices.h"
#include "tollan.h"

const VirtualDriverImage* const VirtualConfig[] = {&TollanImage};
const int VirtualConfigCount = sizeof VirtualConfig / sizeof VirtualConfig[0];

int BootSystem(const SystemBoot& boot)
{
    // Sessions hold on to the drivers they were attached to, so they end before the kernel reboots.
    VdmShutdown();
    KernelOptions kernel;
    kernel.Timer = boot.Timer;
    kernel.TickMicroseconds = boot.TickMicroseconds;
    kernel.Drivers = boot.Drivers;
    kernel.DriverCount = boot.DriverCount;
    kernel.RegisterDevice = PlatformRegisterDevice;
    kernel.UnregisterDevice = PlatformUnregisterDevice;
    kernel.Console = boot.Console;
    kernel.ConsoleContext = boot.ConsoleContext;
    KernelBoot(kernel);
    if (boot.Observer != nullptr) VdmSetObserver(*boot.Observer);
    if (boot.VirtualDriverCount == 0) return 0;
    return VdmBoot(boot.VirtualDrivers, boot.VirtualDriverCount);
}
