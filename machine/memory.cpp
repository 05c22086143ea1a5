// The CPU address space: BIOS, mirrored RAM, the module's RAM and cartridge in one 64 KB array.
#include "machine.h"

uint8_t* CpuMemory = nullptr;

// The most frequent call of the system: kept a bare index so that it inlines into the processor.
// Only the top 64 bytes, where a MegaCart's bank is selected, take the out-of-line path.
uint8_t BusRead(uint16_t address)
{
    if (address >= BankSelectBase) [[unlikely]] {
        return BankSelectRead(address);
    }
    return CpuMemory[address];
}

// Only RAM takes writes. The console's goes into all eight mirrors so that reads need no
// decoding; the module's, while mapped, into the address space and its own record alike.
void BusWrite(uint16_t address, uint8_t value)
{
    switch (PageWrites[address >> PageShift]) {
    case PageWrite::Nothing:
        return;
    case PageWrite::ConsoleRam: {
        // Through a local pointer: a byte stored through the global one might be the pointer
        // itself, as far as the compiler knows, which would reload it for every mirror.
        uint8_t* const first = CpuMemory + RamBase + (address & (RamSize - 1));
        for (int mirror = 0; mirror < RamMirrors; ++mirror) {
            first[mirror * RamSize] = value;
        }
        return;
    }
    case PageWrite::ModuleRam:
        CpuMemory[address] = value;
        Module.Ram[address] = value;
        return;
    }
}
