// Snapshots of the whole console: taking one, checking one, putting one back.
#include <cstring>

#include "board.h"
#include "machine.h"

uint64_t CartridgeHash = 0;

namespace {

// A bool held in a snapshot that came from a file: only the bytes 0 and 1 are values.
bool IsBool(const bool& value)
{
    uint8_t byte;
    std::memcpy(&byte, &value, 1);
    return byte <= 1;
}

bool ValidVdp(const VdpState& vdp)
{
    return IsBool(vdp.LatchEmpty) && vdp.ScrMode < ScreenModeCount && vdp.ReadAddress < VideoRamSize &&
           vdp.WriteAddress < VideoRamSize && vdp.FgColour < 16 && vdp.BgColour < 16;
}

bool ValidModule(const ModuleState& module)
{
    const AyState& ay = module.Ay;
    bool bools = IsBool(module.UpperOn) && IsBool(module.LowerOn) && IsBool(ay.EnvelopeRising) &&
                 IsBool(ay.EnvelopeHeld) && IsBool(ay.Active) && IsBool(ay.Heard);
    for (const bool& high : ay.ToneHigh) {
        bools = bools && IsBool(high);
    }
    return bools && ay.Selected < AyRegisters && ay.EnvelopeStep < 16;
}

bool ValidConsole(const ConsoleSnapshot& snapshot)
{
    bool toneHighs = ValidModule(snapshot.Module);
    for (const bool& high : snapshot.Synth.ToneHigh) {
        toneHighs = toneHighs && IsBool(high);
    }
    const uint32_t banks = ActiveBoard->Banks();
    return toneHighs && ValidVdp(snapshot.Vdp) && IsBool(snapshot.Controllers.JoystickMode) &&
           snapshot.Mapper.SelectedBank < banks && snapshot.Counters.ScanLine == VisibleLines &&
           snapshot.Counters.AutofirePhase <= AutofirePhaseMask && snapshot.Psg.NoiseMode <= PsgNoiseFollowsTone2;
}

}  // namespace

uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed)
{
    // FNV-1a, 64 bits: enough to tell cartridges and damaged files apart, not a defence.
    uint64_t hash = 0xCBF29CE484222325ull ^ seed;
    for (size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    }
    return hash;
}

void CaptureConsole(ConsoleSnapshot& snapshot)
{
    snapshot.Cpu = Cpu;
    snapshot.Vdp = Vdp;
    std::memcpy(snapshot.VideoRam, VideoRam, VideoRamSize);
    // While the module's RAM covers it, the console's own waits in the module's record.
    std::memcpy(snapshot.Ram, Module.UpperOn ? Module.HiddenConsoleRam : CpuMemory + RamBase, RamSize);
    snapshot.Controllers = Controllers;
    snapshot.Mapper = Mapper;
    snapshot.Counters = Counters;
    snapshot.Psg = Psg;
    snapshot.Psg.Sink = nullptr;
    snapshot.Psg.Chip = nullptr;
    SynthCapture(snapshot.Synth);
    snapshot.Module = Module;
}

bool RestoreConsole(const ConsoleSnapshot& snapshot)
{
    // The synthesizer checks its part and takes it in one step, so it goes after every other
    // check and before any other change.
    if (!ValidConsole(snapshot) || !SynthRestore(snapshot.Synth)) {
        return false;
    }
    // How the processor reports and clears are this run's settings, not part of the game.
    const CpuState live = Cpu;
    Cpu = snapshot.Cpu;
    Cpu.AutoClearPending = live.AutoClearPending;
    Cpu.ReportIllegal = live.ReportIllegal;
    Cpu.InstanceTag = live.InstanceTag;
    Vdp = snapshot.Vdp;
    RebuildShownColours();
    std::memcpy(VideoRam, snapshot.VideoRam, VideoRamSize);
    // The module steps aside first, so that the console's RAM goes where the console has it; then
    // it takes the snapshot's place again, hiding that RAM anew if it did.
    ModuleSetUpper(false);
    ModuleSetLower(false);
    for (int mirror = 0; mirror < RamMirrors; ++mirror) {
        std::memcpy(CpuMemory + RamBase + mirror * RamSize, snapshot.Ram, RamSize);
    }
    Controllers = snapshot.Controllers;
    if (snapshot.Mapper.SelectedBank != Mapper.SelectedBank) {
        ActiveBoard->MapBanks(snapshot.Mapper);
    }
    Mapper = snapshot.Mapper;
    Counters = snapshot.Counters;
    const SoundSet sink = Psg.Sink;
    const SoundWrite chip = Psg.Chip;
    Psg = snapshot.Psg;
    Psg.Sink = sink;
    Psg.Chip = chip;
    ModuleRestore(snapshot.Module);
    return true;
}
