// The processor's bus in the console, as a plain cartridge sees it.
//
// Models: the memory, port and scanline view of the processor: memory read as a bare index,
// writes through the page table, the console's ports and scanline loop. A board that needs more
// (the MegaCart's bank select) derives its own bus from this one and replaces one member.
//
// Deliberately not: any state of its own. It reaches the console it is built on (machine.h), so a
// test may build its own bus from it and change one member.
//
// How it is called: each board (board.h) runs CpuRun on its bus; the source that instantiates
// CpuRun includes cpu_run.h; RunOn and InterruptOn below instantiate it for a board.
#pragma once

#include "cpu_run.h"
#include "machine.h"

struct PlainCartBus {
    Console& C;
    uint8_t BusRead(uint16_t address) const { return C.Memory[address]; }
    void BusWrite(uint16_t address, uint8_t value) const { ::BusWrite(C, address, value); }
    uint8_t PortIn(uint8_t port) const { return ::PortIn(C, port); }
    void PortOut(uint8_t port, uint8_t value) const { ::PortOut(C, port, value); }
    uint16_t LineTick(CpuState& cpu) const { return ::LineTick(C, cpu); }
    void Log(const char* line) const { MachineLog(C, line); }
    CpuReportMemory* Reports() const { return &C.Reports; }
};

// A board's processor run and interrupt on its bus; its Board record names RunOn<ItsBus> and
// InterruptOn<ItsBus>, which instantiate the interpreter for that bus.
template <class Bus>
uint16_t RunOn(Console& c)
{
    Bus bus{c};
    return CpuRun(c.Cpu, bus);
}

template <class Bus>
void InterruptOn(Console& c, uint16_t code)
{
    Bus bus{c};
    CpuInterrupt(c.Cpu, bus, code);
}
