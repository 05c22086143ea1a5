// Super Game Module: its RAM switched in and out of the address space, and its sound chip's ports.
//
// Ports decode on the whole port number here (0x50-0x53 and 0x7F exactly): the rest of their
// 32-port blocks answers nothing, as on a console without the module, so no port that does
// something today changes meaning. Port 0x53 and 0x7F take only the bit the module uses; what
// the other bits of 0x7F do on an Adam-style memory map is not the module's business.
#include <cstring>

#include "machine.h"

namespace {

constexpr int ConsoleRamPage = RamBase >> PageShift;
constexpr int FirstUpperPage = ModuleUpperBase >> PageShift;
constexpr uint16_t UpperSize = ModuleRamSize - ModuleUpperBase;

void SetPages(Console& c, int first, int last, PageWrite write)
{
    for (int page = first; page <= last; ++page) {
        c.PageWrites[page] = write;
    }
}

}  // namespace

void ModulePowerOn(Console& c)
{
    std::memset(c.Module.Ram, 0, sizeof c.Module.Ram);
    std::memset(c.Module.HiddenConsoleRam, 0, sizeof c.Module.HiddenConsoleRam);
    c.Module.UpperOn = false;
    c.Module.LowerOn = false;
    ResetPageWrites(c);
    AyReset(c.Module.Ay);
    SynthAttachAy(c.Synth, &c.Module.Ay);
}

void ModuleSetUpper(Console& c, bool on)
{
    if (on == c.Module.UpperOn) {
        return;
    }
    c.Module.UpperOn = on;
    if (on) {
        std::memcpy(c.Module.HiddenConsoleRam, c.Memory + RamBase, RamSize);
        std::memcpy(c.Memory + ModuleUpperBase, c.Module.Ram + ModuleUpperBase, UpperSize);
        SetPages(c, FirstUpperPage, ConsoleRamPage, PageWrite::ModuleRam);
        return;
    }
    std::memset(c.Memory + ModuleUpperBase, UnmappedByte, RamBase - ModuleUpperBase);
    for (int mirror = 0; mirror < RamMirrors; ++mirror) {
        std::memcpy(c.Memory + RamBase + mirror * RamSize, c.Module.HiddenConsoleRam, RamSize);
    }
    SetPages(c, FirstUpperPage, ConsoleRamPage - 1, PageWrite::Ignored);
    c.PageWrites[ConsoleRamPage] = PageWrite::MirroredRam;
}

void ModuleSetLower(Console& c, bool on)
{
    if (on == c.Module.LowerOn) {
        return;
    }
    c.Module.LowerOn = on;
    std::memcpy(c.Memory + BiosBase, on ? c.Module.Ram : c.Bios.data(), BiosSize);
    c.PageWrites[0] = on ? PageWrite::ModuleRam : PageWrite::Ignored;
}

void ModuleRestore(Console& c, const ModuleState& state)
{
    ModuleSetUpper(c, false);
    ModuleSetLower(c, false);
    c.Module = state;
    const bool upper = c.Module.UpperOn;
    const bool lower = c.Module.LowerOn;
    c.Module.UpperOn = false;
    c.Module.LowerOn = false;
    // Switching on stashes the console RAM that the memory shows: put the record's there first.
    if (upper) {
        for (int mirror = 0; mirror < RamMirrors; ++mirror) {
            std::memcpy(c.Memory + RamBase + mirror * RamSize, state.HiddenConsoleRam, RamSize);
        }
    }
    ModuleSetUpper(c, upper);
    ModuleSetLower(c, lower);
    SynthAttachAy(c.Synth, &c.Module.Ay);
}

void ModulePortOut(Console& c, uint8_t port, uint8_t value, uint32_t cycle)
{
    switch (port) {
    case PortAyAddress: AySelect(c.Module.Ay, value); break;
    case PortAyData: SynthWriteAy(c.Synth, AyLatch(c.Module.Ay, value), value, cycle); break;
    case PortModuleUpper: ModuleSetUpper(c, (value & ModuleUpperOn) != 0); break;
    case PortModuleLower: ModuleSetLower(c, (value & ModuleBiosShown) == 0); break;
    default: break;
    }
}

uint8_t ModulePortIn(Console& c, uint8_t port)
{
    return port == PortAyRead ? AyRead(c.Module.Ay) : UnmappedByte;
}
