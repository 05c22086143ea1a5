// The processor's bus in the console, as a plain cartridge sees it.
//
// Models: the memory, port and scanline view of the processor: memory read as a bare index,
// writes through the page table, the console's ports and scanline loop. A board that needs more
// (the MegaCart's bank select) derives its own bus from this one and replaces one member.
//
// Deliberately not: any state of its own. It reaches the console's memory, ports and scanline
// loop (machine.h), so a test may build its own bus from it and change one member.
//
// How it is called: each board (board.h) runs CpuRun on its bus; the source that instantiates
// CpuRun includes cpu_run.h; RunOn and InterruptOn below instantiate it for a board.
#pragma once

#include "cpu_run.h"
#include "machine.h"

struct PlainCartBus {
    static uint8_t BusRead(uint16_t address) { return CpuMemory[address]; }
    static void BusWrite(uint16_t address, uint8_t value) { ::BusWrite(address, value); }
    static uint8_t PortIn(uint8_t port) { return ::PortIn(port); }
    static void PortOut(uint8_t port, uint8_t value) { ::PortOut(port, value); }
    static uint16_t LineTick(CpuState& cpu) { return ::LineTick(cpu); }
    static void Log(const char* line) { MachineLog(line); }
};

// A board's processor run and interrupt on its bus; its Board record names RunOn<ItsBus> and
// InterruptOn<ItsBus>, which instantiate the interpreter for that bus.
template <class Bus>
uint16_t RunOn()
{
    Bus bus;
    return CpuRun(Cpu, bus);
}

template <class Bus>
void InterruptOn(uint16_t code)
{
    Bus bus;
    CpuInterrupt(Cpu, bus, code);
}
