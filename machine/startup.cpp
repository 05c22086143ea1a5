// Machine start-up: memories, ROM images, power-on state, the processor run; and shutdown. The
// images come as bytes the program has read; every message goes to the log hook.
#include <cstdio>
#include <cstring>
#include <new>

#include "board.h"
#include "machine.h"
#include "video/video.h"

CpuState Cpu = {};
PsgState Psg = {};
const char* StartFailure = nullptr;
const char* StartFailureFile = nullptr;

namespace {

constexpr uint8_t VerboseOff = 0;
constexpr size_t LogLineSize = 80;  // room for the longest formatted line, two numbers of 11 digits

// Result words of the start-up steps; null is success.
constexpr const char* Failed = "FAILED";
constexpr const char* NotFound = "NOT FOUND";
constexpr const char* ShortFile = "SHORT FILE";
constexpr const char* InvalidImage = "INVALID IMAGE";

bool Verbose()
{
    return VerboseLevel != VerboseOff;
}

// Progress goes to the program's log hook, and only while verbose.
void Report(const char* text)
{
    if (Verbose()) {
        MachineLog(text);
    }
}

constexpr const char* HighEndian = "HIGH-ENDIAN HOST";
constexpr const char* NoFile = "";

// Prints the failure word that completes the current progress line, and keeps it for the caller.
bool Fail(const char* word, const char* file = NoFile)
{
    StartFailure = word;
    StartFailureFile = file;
    Report(word);
    Report("\n");
    return false;
}

const char* LoadBios(const RomImage& bios)
{
    if (!bios.Found) {
        return NotFound;
    }
    const size_t count = bios.Bytes.size() < BiosSize ? bios.Bytes.size() : BiosSize;
    std::memcpy(CpuMemory + BiosBase, bios.Bytes.data(), count);
    return count < BiosSize ? ShortFile : nullptr;
}

// Offers the cartridge to each board in turn; the first that takes it runs it. Leaves the size
// (header included) in size.
const char* LoadCartridge(const RomImage& cartridge, uint32_t& size)
{
    ActiveBoard->Free();
    ActiveBoard = &PlainBoard;
    if (!cartridge.Found) {
        return NotFound;
    }
    for (int i = 0; i < BoardCount; ++i) {
        switch (Boards[i]->Load(cartridge, size)) {
        case BoardLoad::NotThisBoard: continue;
        case BoardLoad::Loaded: ActiveBoard = Boards[i]; return nullptr;
        case BoardLoad::NoMemory: return Failed;
        case BoardLoad::ShortFile: return ShortFile;
        case BoardLoad::InvalidImage: return InvalidImage;
        }
    }
    return InvalidImage;
}

// A frame must hold at least 256 lines' worth of cycles. Compared as a product, not a quotient,
// so that a zero HPeriod cannot divide by zero.
void CheckTiming()
{
    constexpr int64_t MinLinesPerFrame = 256;
    if (UpdatePeriod == 0) {
        UpdatePeriod = 1;
    }
    const int64_t shortest = static_cast<int64_t>(HPeriod) * MinLinesPerFrame;
    if (VPeriod < shortest) {
        VPeriod = static_cast<int32_t>(shortest);
    }
}

}  // namespace

bool CheckHostByteOrder(bool lowByteFirst)
{
    if (lowByteFirst) {
        return true;
    }
    // Logged at every verbose level: this build cannot run at all on such a host.
    MachineLog("********** This machine is high-endian. **********\n");
    MachineLog("Take #define LSB_FIRST out and compile Pelkor again.\n");
    return false;
}

void PowerOnConsole()
{
    VdpReset();
    Controllers = ControllerState{};
    // The autofire phase runs on across machine runs.
    Counters = FrameCounters{.ScanLine = 0, .AutofirePhase = AutofirePhase};
    VideoInterrupt = MidLineInterrupt{};
    if (VdpAccurate) {
        // The chip powers on with a clear status byte, in the vertical blank.
        VdpStatus = 0;
        ScanLine = static_cast<uint8_t>(BlankScanLine());
    }
    // The synthesizer plays the bytes as written, each at its cycle; the decoder's per-channel
    // description has no sink in the running machine.
    PsgReset(Psg, nullptr, SynthWrite);
    PsgSync(Psg, PsgModeSynchronous);
    SynthReset();
    ModulePowerOn();
    SynthSetFrameCycles(static_cast<uint32_t>(VPeriod));
}

bool LoadMachine(const RomImage& bios, const RomImage& cartridge)
{
    StartFailure = nullptr;
    StartFailureFile = nullptr;
    if (!CheckHostByteOrder(HostStoresLowByteFirst)) {
        StartFailure = HighEndian;
        StartFailureFile = NoFile;
        return false;
    }

    ApplyVideoSettings();
    CheckTiming();

    // The accurate picture starts in the blank (PowerOnConsole), the simplified one on line 0.
    Cpu.CyclePeriod = VdpAccurate ? PowerOnBlankLines * HPeriod + PowerOnBlankCycles : HPeriod;
    Cpu.ExactTiming = VdpAccurate ? 1 : 0;
    Cpu.AutoClearPending = 0;
    Cpu.ReportIllegal = VerboseLevel & VerboseIllegalOps;
    CpuMemory = nullptr;
    VideoRam = nullptr;

    Report("Allocating 64kB for CPU address space...");
    CpuMemory = new (std::nothrow) uint8_t[CpuMemorySize];
    if (CpuMemory == nullptr) {
        return Fail(Failed);
    }
    std::memset(CpuMemory, UnmappedByte, CpuMemorySize);
    if (VdpAccurate) {
        // The console's RAM as the reference powers it on (the chips' real contents are
        // indeterminate); programs that seed random numbers from it then agree with it.
        std::memset(CpuMemory + RamBase, PowerOnRamByte, RamEnd - RamBase + 1);
    }
    ResetPageWrites();

    Report("OK\nAllocating 16kB for VDP address space...");
    VideoRam = new (std::nothrow) uint8_t[VideoRamSize];
    if (VideoRam == nullptr) {
        return Fail(Failed);
    }
    std::memset(VideoRam, UnmappedByte, VideoRamSize);

    Report("OK\nLoading ROMs:\n  Opening COLECO.ROM...");
    if (const char* failure = LoadBios(bios)) {
        return Fail(failure, bios.Name);
    }

    Report("OK\n  Opening ");
    Report(cartridge.Name);
    Report("...");
    uint32_t size = 0;
    if (const char* failure = LoadCartridge(cartridge, size)) {
        return Fail(failure, cartridge.Name);
    }

    if (Verbose()) {
        char line[LogLineSize];
        std::snprintf(line, sizeof line, "%d bytes loaded\n", static_cast<int>(size));
        MachineLog(line);
        MachineLog("Initializing CPU and System Hardware:\n");
        std::snprintf(line, sizeof line, "  VBlank = %d cycles\n  HBlank = %d cycles\n", static_cast<int>(VPeriod),
                      static_cast<int>(HPeriod));
        MachineLog(line);
    }

    CartridgeHash = ActiveBoard->Hash(size);
    PowerOnConsole();
    CpuReset(Cpu);
    RewindClear();
    return true;
}

void StopMachine()
{
    // The history holds this run's memories.
    RewindClear();
    ActiveBoard->Free();
    ActiveBoard = &PlainBoard;
    // Nulled after freeing so that a second call, or a start that fails before allocating, frees
    // nothing twice.
    if (CpuMemory != nullptr) {
        delete[] CpuMemory;
        CpuMemory = nullptr;
    }
    if (VideoRam != nullptr) {
        delete[] VideoRam;
        VideoRam = nullptr;
    }
}
