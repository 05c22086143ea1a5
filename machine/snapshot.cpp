// Snapshots of the whole console: taking one, checking one, putting one back.
#include <cstdio>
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

// The text of the last refusal: the record's name, then its check's.
char ProblemText[256];

const char* Named(const char* record, const char* problem)
{
    if (problem == nullptr) return nullptr;
    std::snprintf(ProblemText, sizeof ProblemText, "%s.%s", record, problem);
    return ProblemText;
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

const char* MapperStateProblem(const MapperState& mapper)
{
    const uint32_t banks = ActiveBoard->Banks();
    return mapper.SelectedBank < banks ? nullptr : "SelectedBank is a bank the cartridge does not have";
}

const char* ModuleStateProblem(const ModuleState& module)
{
    if (!IsBool(module.UpperOn) || !IsBool(module.LowerOn)) {
        return "UpperOn or LowerOn is neither true nor false";
    }
    if (const char* problem = AyStateProblem(module.Ay)) {
        std::snprintf(ProblemText, sizeof ProblemText, "Ay.%s", problem);
        return ProblemText;
    }
    return nullptr;
}

const char* ControllerStateProblem(const ControllerState& controllers)
{
    return IsBool(controllers.JoystickMode) ? nullptr : "JoystickMode is neither true nor false";
}

const char* FrameCountersProblem(const FrameCounters& counters)
{
    if (counters.ScanLine != BlankScanLine()) {
        return "ScanLine is not the blank's";
    }
    return counters.AutofirePhase <= AutofirePhaseMask ? nullptr : "AutofirePhase is past the eight phases";
}

const char* ConsoleSnapshotProblem(const ConsoleSnapshot& snapshot)
{
    // VideoRam and Ram hold any bytes.
    if (const char* problem = Named("Cpu", CpuStateProblem(snapshot.Cpu, LongestBudget))) {
        return problem;
    }
    // A snapshot is taken where the processor hands its budget back: the delayed interrupt of
    // EI has been offered and the budget is spent, by at most one instruction's cycles.
    constexpr int32_t LongestInstructionCycles = 256;
    if ((snapshot.Cpu.IntFlags & EiDelay) != 0) {
        return "Cpu.IntFlags delays an interrupt, which never happens at the start of a blank";
    }
    if (snapshot.Cpu.CycleCount > 0 || snapshot.Cpu.CycleCount < -LongestInstructionCycles) {
        return "Cpu.CycleCount is not what a spent budget leaves";
    }
    if (snapshot.Cpu.PendingVector != IntNone) {
        return "Cpu.PendingVector is a request the console never makes";
    }
    if (const char* problem = Named("Vdp", VdpStateProblem(snapshot.Vdp))) {
        return problem;
    }
    if (const char* problem = Named("Controllers", ControllerStateProblem(snapshot.Controllers))) {
        return problem;
    }
    if (const char* problem = Named("Mapper", MapperStateProblem(snapshot.Mapper))) {
        return problem;
    }
    if (const char* problem = Named("Counters", FrameCountersProblem(snapshot.Counters))) {
        return problem;
    }
    if (const char* problem = Named("Psg", PsgStateProblem(snapshot.Psg))) {
        return problem;
    }
    if (const char* problem = ModuleStateProblem(snapshot.Module)) {
        // Copied first: Named writes the same buffer.
        char own[sizeof ProblemText];
        std::snprintf(own, sizeof own, "%s", problem);
        return Named("Module", own);
    }
    return Named("Synth", SynthSnapshotProblem(snapshot.Synth, snapshot.Module.Ay, 2 * LongestBudget));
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
    if (ConsoleSnapshotProblem(snapshot) != nullptr || !SynthRestore(snapshot.Synth)) {
        return false;
    }
    // How the processor reports and clears are this run's settings, not part of the game.
    const CpuState live = Cpu;
    Cpu = snapshot.Cpu;
    Cpu.AutoClearPending = live.AutoClearPending;
    Cpu.ExactTiming = live.ExactTiming;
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
