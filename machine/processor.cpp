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

void InterruptProcessor(uint16_t code)
{
    if (MegaCartBanks != 0) {
        MegaCartBus bus;
        CpuInterrupt(Cpu, bus, code);
        return;
    }
    PlainCartBus bus;
    CpuInterrupt(Cpu, bus, code);
}
