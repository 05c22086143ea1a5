// The processor's buses in the console, one per kind of cartridge.
//
// Models: the memory, port and scanline view of the processor. A plain cartridge's bus reads
// memory as a bare index; the MegaCart's bus adds the bank select on reads of 0xFFC0-0xFFFF.
// Keeping that test out of the plain bus spares every instruction of every other cartridge a
// branch.
//
// Deliberately not: any state of their own. Both reach the console's memory, ports and scanline
// loop (machine.h), so a test may build its own bus from either and change one member.
//
// How it is called: RunProcessor (processor.cpp) picks one by the loaded cartridge and runs
// CpuRun on it; the source that instantiates CpuRun includes cpu_run.h.
#pragma once

#include "machine.h"

struct PlainCartBus {
    static uint8_t BusRead(uint16_t address) { return CpuMemory[address]; }
    static void BusWrite(uint16_t address, uint8_t value) { ::BusWrite(address, value); }
    static uint8_t PortIn(uint8_t port) { return ::PortIn(port); }
    static void PortOut(uint8_t port, uint8_t value) { ::PortOut(port, value); }
    static uint16_t LineTick(CpuState& cpu) { return ::LineTick(cpu); }
    static void Log(const char* line) { MachineLog(line); }
};

struct MegaCartBus : PlainCartBus {
    static uint8_t BusRead(uint16_t address) { return ::BusRead(address); }
};
