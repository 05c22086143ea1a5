// Super Game Module: its RAM switched in and out of the address space, and its sound chip's ports.
//
// Ports decode on the whole port number here (0x50-0x53 and 0x7F exactly): the rest of their
// 32-port blocks answers nothing, as on a console without the module, so no port that does
// something today changes meaning. Port 0x53 and 0x7F take only the bit the module uses; what
// the other bits of 0x7F do on an Adam-style memory map is not the module's business.
#include <cstring>

#include "machine.h"

ModuleState Module = {};

namespace {

constexpr int ConsoleRamPage = RamBase >> PageShift;
constexpr int FirstUpperPage = ModuleUpperBase >> PageShift;
constexpr uint16_t UpperSize = ModuleRamSize - ModuleUpperBase;

// The BIOS as loaded, for when the lower part gives its place back.
uint8_t BiosCopy[BiosSize];

void SetPages(int first, int last, PageWrite write)
{
    for (int page = first; page <= last; ++page) {
        PageWrites[page] = write;
    }
}

}  // namespace

void ModulePowerOn()
{
    std::memcpy(BiosCopy, CpuMemory + BiosBase, BiosSize);
    std::memset(Module.Ram, 0, sizeof Module.Ram);
    std::memset(Module.HiddenConsoleRam, 0, sizeof Module.HiddenConsoleRam);
    Module.UpperOn = false;
    Module.LowerOn = false;
    ResetPageWrites();
    AyReset(Module.Ay);
    SynthAttachAy(&Module.Ay);
}

void ModuleSetUpper(bool on)
{
    if (on == Module.UpperOn) {
        return;
    }
    Module.UpperOn = on;
    if (on) {
        std::memcpy(Module.HiddenConsoleRam, CpuMemory + RamBase, RamSize);
        std::memcpy(CpuMemory + ModuleUpperBase, Module.Ram + ModuleUpperBase, UpperSize);
        SetPages(FirstUpperPage, ConsoleRamPage, PageWrite::ModuleRam);
        return;
    }
    std::memset(CpuMemory + ModuleUpperBase, UnmappedByte, RamBase - ModuleUpperBase);
    for (int mirror = 0; mirror < RamMirrors; ++mirror) {
        std::memcpy(CpuMemory + RamBase + mirror * RamSize, Module.HiddenConsoleRam, RamSize);
    }
    SetPages(FirstUpperPage, ConsoleRamPage - 1, PageWrite::Ignored);
    PageWrites[ConsoleRamPage] = PageWrite::MirroredRam;
}

void ModuleSetLower(bool on)
{
    if (on == Module.LowerOn) {
        return;
    }
    Module.LowerOn = on;
    std::memcpy(CpuMemory + BiosBase, on ? Module.Ram : BiosCopy, BiosSize);
    PageWrites[0] = on ? PageWrite::ModuleRam : PageWrite::Ignored;
}

void ModuleRestore(const ModuleState& state)
{
    ModuleSetUpper(false);
    ModuleSetLower(false);
    Module = state;
    const bool upper = Module.UpperOn;
    const bool lower = Module.LowerOn;
    Module.UpperOn = false;
    Module.LowerOn = false;
    // Switching on stashes the console RAM that CpuMemory shows: put the record's there first.
    if (upper) {
        for (int mirror = 0; mirror < RamMirrors; ++mirror) {
            std::memcpy(CpuMemory + RamBase + mirror * RamSize, state.HiddenConsoleRam, RamSize);
        }
    }
    ModuleSetUpper(upper);
    ModuleSetLower(lower);
    SynthAttachAy(&Module.Ay);
}

void ModulePortOut(uint8_t port, uint8_t value, uint32_t cycle)
{
    switch (port) {
    case PortAyAddress: AySelect(Module.Ay, value); break;
    case PortAyData: SynthWriteAy(AyLatch(Module.Ay, value), value, cycle); break;
    case PortModuleUpper: ModuleSetUpper((value & ModuleUpperOn) != 0); break;
    case PortModuleLower: ModuleSetLower((value & ModuleBiosShown) == 0); break;
    default: break;
    }
}

uint8_t ModulePortIn(uint8_t port)
{
    return port == PortAyRead ? AyRead(Module.Ay) : UnmappedByte;
}
