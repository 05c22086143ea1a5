// Loading virtual drivers, and the manager's start and end.
#include "vdm_internal.h"

namespace vdmcore {

int LoadingDriver = NoDriver;

namespace {

// Numbers drivers by load, so that what one registered can be found again.
int DriversLoaded = 0;

}  // namespace

}  // namespace vdmcore

using namespace vdmcore;

bool VdmLoadDriver(const VirtualDriverImage& image)
{
    if (image.Init == nullptr) return false;
    int driver = NoDriver;
    {
        std::lock_guard<std::mutex> hold(Lock);
        driver = DriversLoaded++;
        LoadingDriver = driver;
    }
    const bool loaded = image.Init();
    {
        std::lock_guard<std::mutex> hold(Lock);
        LoadingDriver = NoDriver;
    }
    if (!loaded) {
        RemoveDriverHooks(driver);
        RemoveDriverProperties(driver);
    }
    return loaded;
}

int VdmBoot(const VirtualDriverImage* const* drivers, int count)
{
    VdmShutdown();
    int loaded = 0;
    for (int i = 0; i < count; ++i) {
        if (drivers != nullptr && drivers[i] != nullptr && VdmLoadDriver(*drivers[i])) ++loaded;
    }
    return loaded;
}

void VdmShutdown()
{
    EndAllSessions();
    ResetPopups();
    ResetSemaphores();
    ResetHooks();
    ResetProperties();
    ResetLinks();
    std::lock_guard<std::mutex> hold(Lock);
    DriversLoaded = 0;
}
