// Building a console: the options into its timing, its memories from the ROM images, its power-on
// state; and taking it down. The images come as bytes the program has read and keeps; every
// message goes to the log hook.
#include <cstdio>
#include <cstring>
#include <new>

#include "board.h"
#include "machine.h"
#include "video/video.h"

namespace {

constexpr uint8_t VerboseOff = 0;
constexpr size_t LogLineSize = 80;  // room for the longest formatted line, two numbers of 11 digits

// Result words of the start-up steps; null is success.
constexpr const char* Failed = "FAILED";
constexpr const char* NotFound = "NOT FOUND";
constexpr const char* ShortFile = "SHORT FILE";
constexpr const char* InvalidImage = "INVALID IMAGE";
constexpr const char* HighEndian = "HIGH-ENDIAN HOST";
constexpr const char* NoFile = "";

bool Verbose(const ConsoleDescription& description)
{
    return description.Options.Verbose != VerboseOff;
}

// Progress goes to the program's log hook, and only while verbose.
void Report(const ConsoleDescription& description, const char* text)
{
    if (Verbose(description) && description.Log.Write != nullptr) {
        description.Log.Write(description.Log.Context, text);
    }
}

// Logs the failure word that completes the current progress line, and keeps it for the caller.
Console* Fail(const ConsoleDescription& description, ConsoleFailure& failure, const char* word,
              const char* file = NoFile)
{
    failure.Reason = word;
    failure.File = file;
    Report(description, word);
    Report(description, "\n");
    return nullptr;
}

const char* LoadBios(Console& c, const RomImage& bios)
{
    if (!bios.Found) {
        return NotFound;
    }
    const size_t count = bios.Bytes.size() < BiosSize ? bios.Bytes.size() : BiosSize;
    std::memcpy(c.Memory + BiosBase, bios.Bytes.data(), count);
    c.Bios = bios.Bytes.first(count);
    return count < BiosSize ? ShortFile : nullptr;
}

// Offers the cartridge to each board in turn; the first that takes it runs it. Leaves the size
// (header included) in size.
const char* LoadCartridge(Console& c, const RomImage& cartridge, uint32_t& size)
{
    c.ActiveBoard = &PlainBoard;
    if (!cartridge.Found) {
        return NotFound;
    }
    for (int i = 0; i < BoardCount; ++i) {
        switch (Boards[i]->Load(c, cartridge, size)) {
        case BoardLoad::NotThisBoard: continue;
        case BoardLoad::Loaded: c.ActiveBoard = Boards[i]; return nullptr;
        case BoardLoad::NoMemory: return Failed;
        case BoardLoad::ShortFile: return ShortFile;
        case BoardLoad::InvalidImage: return InvalidImage;
        }
    }
    return InvalidImage;
}

// A frame must hold at least 256 lines' worth of cycles. Compared as a product, not a quotient,
// so that a zero HPeriod cannot divide by zero.
void CheckTiming(Console& c)
{
    constexpr int64_t MinLinesPerFrame = 256;
    const int64_t shortest = static_cast<int64_t>(c.HPeriod) * MinLinesPerFrame;
    if (c.VPeriod < shortest) {
        c.VPeriod = static_cast<int32_t>(shortest);
    }
}

}  // namespace

bool CheckHostByteOrder(const ConsoleLog& log, bool lowByteFirst)
{
    if (lowByteFirst) {
        return true;
    }
    // Logged at every verbose level: this build cannot run at all on such a host.
    if (log.Write != nullptr) {
        log.Write(log.Context, "********** This machine is high-endian. **********\n");
        log.Write(log.Context, "Take #define LSB_FIRST out and compile Pelkor again.\n");
    }
    return false;
}

void ApplyOptions(Console& c)
{
    const ConsoleOptions& options = c.Options;
    const bool accurate = options.AccurateVideo;
    VdpSetAccurate(c.Video, accurate);
    c.Cpu.ExactTiming = accurate ? 1 : 0;
    // A change in a running console's blank moves it to the blank of the other picture's frame.
    if (c.Counters.ScanLine >= VisibleLines) {
        c.Counters.ScanLine = static_cast<uint8_t>(BlankScanLine(c));
    }
    c.Video.AllSprites = options.AllSprites;
    c.HPeriod = options.HPeriod != 0 ? options.HPeriod : accurate ? ConsoleHPeriod : DefaultHPeriod;
    const int32_t lines = options.Pal ? ConsoleLinesPal : ConsoleLinesNtsc;
    if (options.VPeriod == 0) {
        c.VPeriod = accurate ? lines * c.HPeriod : DefaultVPeriod;
    } else if (accurate && options.VPeriodLines != 0 && options.HPeriod == 0) {
        // The lines were counted in the simplified picture's line length.
        c.VPeriod = options.VPeriodLines * c.HPeriod;
    } else {
        c.VPeriod = options.VPeriod;
    }
    CheckTiming(c);
    SynthSetFrameCycles(c.Synth, static_cast<uint32_t>(c.VPeriod));
    SynthUseAccurateMix(c.Synth, accurate);
}

void PowerOnConsole(Console& c)
{
    VdpReset(c.Video);
    c.Controllers = ControllerState{};
    c.Counters = FrameCounters{};
    c.VideoInterrupt = MidLineInterrupt{};
    EepromPowerOn(c.Eeprom);
    if (c.Video.Accurate) {
        // The chip powers on with a clear status byte, in the vertical blank.
        c.Video.Vdp.Status = 0;
        c.Counters.ScanLine = static_cast<uint8_t>(BlankScanLine(c));
    }
    // The synthesizer plays the bytes as written, each at its cycle (the port map hands them
    // over); the decoder's per-channel description has no sink in the running machine.
    PsgReset(c.Psg, nullptr, nullptr);
    PsgSync(c.Psg, PsgModeSynchronous);
    SynthReset(c.Synth);
    ModulePowerOn(c);
    SynthSetFrameCycles(c.Synth, static_cast<uint32_t>(c.VPeriod));
}

void ResetConsole(Console& c)
{
    // The processor's cycle budget belongs to the line being timed, not to the processor's
    // registers: keeping it leaves the video chip's lines where they are.
    const int32_t count = c.Cpu.CycleCount;
    CpuReset(c.Cpu);
    c.Cpu.CycleCount = count;
    ModuleSetUpper(c, false);
    ModuleSetLower(c, false);
}

Console* CreateConsole(const ConsoleDescription& description, ConsoleFailure& failure)
{
    failure = ConsoleFailure{};
    if (!CheckHostByteOrder(description.Log, HostStoresLowByteFirst)) {
        failure = {HighEndian, NoFile};
        return nullptr;
    }

    Report(description, "Allocating 64kB for CPU address space...");
    Console* const c = new (std::nothrow) Console;
    RewindHistory* const history = c != nullptr ? new (std::nothrow) RewindHistory : nullptr;
    if (history == nullptr) {
        delete c;
        return Fail(description, failure, Failed);
    }
    c->Rewind.reset(history);
    c->Options = description.Options;
    c->Spinners = c->Options.Controllers[0] != ControllerKind::Hand || c->Options.Controllers[1] != ControllerKind::Hand;
    c->Log = description.Log;
    ApplyOptions(*c);

    // The accurate picture starts in the blank (PowerOnConsole), the simplified one on line 0.
    const bool accurate = c->Video.Accurate;
    c->Cpu.CyclePeriod = accurate ? PowerOnBlankLines * c->HPeriod + PowerOnBlankCycles : c->HPeriod;
    c->Cpu.AutoClearPending = 0;
    c->Cpu.ReportIllegal = description.Options.Verbose & VerboseIllegalOps;
    std::memset(c->Memory, UnmappedByte, CpuMemorySize);
    if (accurate) {
        // The console's RAM as the reference powers it on (the chips' real contents are
        // indeterminate); programs that seed random numbers from it then agree with it.
        std::memset(c->Memory + RamBase, PowerOnRamByte, RamEnd - RamBase + 1);
    }
    ResetPageWrites(*c);

    Report(description, "OK\nAllocating 16kB for VDP address space...");
    std::memset(c->Video.Ram, UnmappedByte, VideoRamSize);
    std::memset(c->Video.Image, 0, sizeof c->Video.Image);

    Report(description, "OK\nLoading ROMs:\n  Opening COLECO.ROM...");
    if (const char* reason = LoadBios(*c, description.Bios)) {
        DestroyConsole(c);
        return Fail(description, failure, reason, description.Bios.Name);
    }

    std::memset(c->Eeprom.Bytes, UnmappedByte, sizeof c->Eeprom.Bytes);
    Report(description, "OK\n  Opening ");
    Report(description, description.Cartridge.Name);
    Report(description, "...");
    uint32_t size = 0;
    if (const char* reason = LoadCartridge(*c, description.Cartridge, size)) {
        DestroyConsole(c);
        return Fail(description, failure, reason, description.Cartridge.Name);
    }

    if (Verbose(description)) {
        char line[LogLineSize];
        std::snprintf(line, sizeof line, "%d bytes loaded\n", static_cast<int>(size));
        MachineLog(*c, line);
        MachineLog(*c, "Initializing CPU and System Hardware:\n");
        std::snprintf(line, sizeof line, "  VBlank = %d cycles\n  HBlank = %d cycles\n", static_cast<int>(c->VPeriod),
                      static_cast<int>(c->HPeriod));
        MachineLog(*c, line);
    }

    c->CartridgeHash = c->ActiveBoard->Hash(*c, size);
    PowerOnConsole(*c);
    CpuReset(c->Cpu);
    ForgetReportedInstructions(c->Reports);
    RewindClear(*c);
    return c;
}

std::span<const uint8_t> ConsoleEeprom(const Console& console)
{
    return {console.Eeprom.Bytes, EepromSize(console.EepromKind)};
}

uint32_t ConsoleEepromWrites(const Console& console)
{
    return console.Eeprom.WriteCycles;
}

bool SetConsoleEeprom(Console& console, std::span<const uint8_t> bytes)
{
    if (console.EepromKind == EepromChip::None || bytes.size() != EepromSize(console.EepromKind)) {
        return false;
    }
    std::memcpy(console.Eeprom.Bytes, bytes.data(), bytes.size());
    return true;
}

uint64_t ConsoleCartridgeHash(const Console& console)
{
    return console.CartridgeHash;
}

void DestroyConsole(Console* console)
{
    delete console;
}

const ConsoleOptions& GetConsoleOptions(const Console& console)
{
    return console.Options;
}

void SetConsoleOptions(Console& console, const ConsoleOptions& options)
{
    console.Options = options;
    console.Spinners = options.Controllers[0] != ControllerKind::Hand || options.Controllers[1] != ControllerKind::Hand;
    console.Cpu.ReportIllegal = options.Verbose & VerboseIllegalOps;
    ApplyOptions(console);
}

int32_t ConsoleLinePeriod(const Console& console)
{
    return console.HPeriod;
}

int32_t ConsoleFramePeriod(const Console& console)
{
    return console.VPeriod;
}

SynthState& ConsoleSynth(Console& console)
{
    return console.Synth;
}

void SetConsoleVolume(Console& console, int32_t volume)
{
    console.Synth.MasterVolume = volume;
}

uint8_t* ConsolePicture(Console& console)
{
    return console.Video.Image;
}

const uint8_t* ConsolePicture(const Console& console)
{
    return console.Video.Image;
}

const std::array<RgbColour, PaletteSize>& ConsolePalette(const Console& console)
{
    return VideoPalette(console.Video);
}

uint8_t ConsoleBackdrop(const Console& console)
{
    return console.Video.Vdp.BgColour;
}

uint16_t ConsoleProgramCounter(const Console& console)
{
    return console.Cpu.PC;
}

uint8_t* ConsoleRam(Console& console)
{
    static_assert(ConsoleRamSize == RamSize);
    return console.Memory + RamBase;
}
