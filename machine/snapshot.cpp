// Snapshots of the whole console: taking one, checking one, putting one back.
#include <cstdio>
#include <cstring>

#include "board.h"
#include "machine.h"

namespace {

// A bool held in a snapshot that came from a file: only the bytes 0 and 1 are values.
bool IsBool(const bool& value)
{
    uint8_t byte;
    std::memcpy(&byte, &value, 1);
    return byte <= 1;
}

// The text of the last refusal (the console keeps it): the record's name, then its check's.
const char* Named(Console& c, const char* record, const char* problem)
{
    if (problem == nullptr) return nullptr;
    std::snprintf(c.ProblemText, sizeof c.ProblemText, "%s.%.200s", record, problem);
    return c.ProblemText;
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

const char* MapperStateProblem(const Console& c, const MapperState& mapper)
{
    const uint32_t banks = c.ActiveBoard->Banks(c);
    return mapper.SelectedBank < banks ? nullptr : "SelectedBank is a bank the cartridge does not have";
}

const char* ModuleStateProblem(Console& c, const ModuleState& module)
{
    if (!IsBool(module.UpperOn) || !IsBool(module.LowerOn)) {
        return "UpperOn or LowerOn is neither true nor false";
    }
    if (const char* problem = AyStateProblem(module.Ay)) {
        std::snprintf(c.ProblemText, sizeof c.ProblemText, "Ay.%s", problem);
        return c.ProblemText;
    }
    return nullptr;
}

const char* ControllerStateProblem(const ControllerState& controllers)
{
    if (!IsBool(controllers.JoystickMode) || !IsBool(controllers.Backward[0]) || !IsBool(controllers.Backward[1])) {
        return "JoystickMode or Backward is neither true nor false";
    }
    for (int port = 0; port < ControllerCount; ++port) {
        if (controllers.SpinPhase[port] >= VisibleLines) return "SpinPhase is a whole step or more";
        if (controllers.MovedLines[port] > SpinShownLines) return "MovedLines is longer than a step shows";
    }
    return nullptr;
}

const char* FrameCountersProblem(const Console& c, const FrameCounters& counters)
{
    if (counters.ScanLine != BlankScanLine(c)) {
        return "ScanLine is not the blank's";
    }
    return counters.AutofirePhase <= AutofirePhaseMask ? nullptr : "AutofirePhase is past the eight phases";
}

const char* ConsoleSnapshotProblem(Console& c, const ConsoleSnapshot& snapshot)
{
    // VideoRam and Ram hold any bytes.
    if (const char* problem = Named(c, "Cpu", CpuStateProblem(snapshot.Cpu, LongestBudget))) {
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
    if (const char* problem = Named(c, "Vdp", VdpStateProblem(snapshot.Vdp))) {
        return problem;
    }
    if (const char* problem = Named(c, "Controllers", ControllerStateProblem(snapshot.Controllers))) {
        return problem;
    }
    if (const char* problem = Named(c, "Mapper", MapperStateProblem(c, snapshot.Mapper))) {
        return problem;
    }
    if (const char* problem = Named(c, "Counters", FrameCountersProblem(c, snapshot.Counters))) {
        return problem;
    }
    if (const char* problem = Named(c, "Psg", PsgStateProblem(snapshot.Psg))) {
        return problem;
    }
    if (const char* problem = ModuleStateProblem(c, snapshot.Module)) {
        // Copied first: Named writes the same buffer.
        char own[sizeof c.ProblemText];
        std::snprintf(own, sizeof own, "%s", problem);
        return Named(c, "Module", own);
    }
    if (const char* problem = Named(c, "Eeprom", EepromStateProblem(snapshot.Eeprom, c.EepromKind))) {
        return problem;
    }
    return Named(c, "Synth", SynthSnapshotProblem(snapshot.Synth, snapshot.Module.Ay, 2 * LongestBudget));
}

void CaptureConsole(const Console& c, ConsoleSnapshot& snapshot)
{
    snapshot.Cpu = c.Cpu;
    snapshot.Vdp = c.Video.Vdp;
    std::memcpy(snapshot.VideoRam, c.Video.Ram, VideoRamSize);
    // While the module's RAM covers it, the console's own waits in the module's record.
    std::memcpy(snapshot.Ram, c.Module.UpperOn ? c.Module.HiddenConsoleRam : c.Memory + RamBase, RamSize);
    snapshot.Controllers = c.Controllers;
    snapshot.Mapper = c.Mapper;
    snapshot.Counters = c.Counters;
    snapshot.Psg = c.Psg;
    snapshot.Psg.Sink = nullptr;
    snapshot.Psg.Chip = nullptr;
    SynthCapture(c.Synth, snapshot.Synth);
    snapshot.Module = c.Module;
    snapshot.Eeprom = c.Eeprom;
}

bool RestoreConsole(Console& c, const ConsoleSnapshot& snapshot)
{
    // The synthesizer checks its part and takes it in one step, so it goes after every other
    // check and before any other change.
    if (ConsoleSnapshotProblem(c, snapshot) != nullptr || !SynthRestore(c.Synth, snapshot.Synth)) {
        return false;
    }
    // How the processor reports and clears are this run's settings, not part of the game.
    const CpuState live = c.Cpu;
    c.Cpu = snapshot.Cpu;
    c.Cpu.AutoClearPending = live.AutoClearPending;
    c.Cpu.ExactTiming = live.ExactTiming;
    c.Cpu.ReportIllegal = live.ReportIllegal;
    c.Cpu.InstanceTag = live.InstanceTag;
    c.Video.Vdp = snapshot.Vdp;
    RebuildShownColours(c.Video);
    std::memcpy(c.Video.Ram, snapshot.VideoRam, VideoRamSize);
    // The module steps aside first, so that the console's RAM goes where the console has it; then
    // it takes the snapshot's place again, hiding that RAM anew if it did.
    ModuleSetUpper(c, false);
    ModuleSetLower(c, false);
    for (int mirror = 0; mirror < RamMirrors; ++mirror) {
        std::memcpy(c.Memory + RamBase + mirror * RamSize, snapshot.Ram, RamSize);
    }
    c.Controllers = snapshot.Controllers;
    if (snapshot.Mapper.SelectedBank != c.Mapper.SelectedBank) {
        c.ActiveBoard->MapBanks(c, snapshot.Mapper);
    }
    c.Mapper = snapshot.Mapper;
    c.Counters = snapshot.Counters;
    const SoundSet sink = c.Psg.Sink;
    const SoundWrite chip = c.Psg.Chip;
    c.Psg = snapshot.Psg;
    c.Psg.Sink = sink;
    c.Psg.Chip = chip;
    ModuleRestore(c, snapshot.Module);
    c.Eeprom = snapshot.Eeprom;
    return true;
}
