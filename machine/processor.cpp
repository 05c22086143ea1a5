// The console's processor run: the interpreter built for the two console buses.
#include "console_bus.h"
#include "cpu_run.h"
#include "machine.h"

uint16_t RunProcessor()
{
    if (MegaCartBanks != 0) {
        MegaCartBus bus;
        return CpuRun(Cpu, bus);
    }
    PlainCartBus bus;
    return CpuRun(Cpu, bus);
}
