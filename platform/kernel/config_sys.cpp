// The system's configuration: the drivers it loads at start-up, in this order.
#include "kernel.h"

// DRAVIK.SYS, the game-port driver (drivers/pdd).
extern const DeviceDriverImage DravikImage;

const DeviceDriverImage* const KernelConfig[] = {
    &DravikImage,
};
const int KernelConfigCount = sizeof KernelConfig / sizeof KernelConfig[0];
