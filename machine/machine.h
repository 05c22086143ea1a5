// Console machine: start-up, memory and port map, controllers, scanline and frame loop.
//
// Models: one ColecoVision console around the Z80. The 64 KB address space holds the 8 KB BIOS at
// 0x0000, 1 KB of RAM mirrored eight times over 0x6000-0x7FFF and a cartridge of up to 32 KB at
// 0x8000, or a bank-switched MegaCart of 64 KB to 1 MB (its last 16 KB bank fixed at 0x8000, the
// bank chosen by a read of 0xFFC0-0xFFFF at 0xC000); everything else reads 0xFF and only RAM can
// be written. I/O ports decode on address
// bits 5-7 (and bit 0 for the video chip): keypad/joystick mode selection, the video chip, the
// sound chip and the two hand controllers. The scanline loop gives the processor one budget per
// visible line and one for the vertical blank, and does all frame work in that blank.
//
// Deliberately not modelled: bus timing below one instruction, the controllers' spinner and
// interrupt lines, expansion ports, and any other cartridge mapper (a file past 32 KB that is not
// a MegaCart is cut at 32 KB).
//
// How it is called: PelkorMain reads the command line into the settings below, gives the machine
// its front-end hooks (SetMachineHooks), then for each cartridge calls StartMachine with its path,
// which reads the BIOS and cartridge files (rom_files.cpp) and hands their bytes to the machine;
// the machine loads the images, resets the chips and runs the processor until the front end sets
// QuitRequested; then SoundSilence and StopMachine. The machine itself opens no files and prints
// nothing. The processor runs on one of the buses of console_bus.h, chosen by
// the cartridge; they reach the console through BusRead, BusWrite, PortIn, PortOut and LineTick,
// defined here. The frame loop calls the FramePoll and DisplayFrame hooks it was given, and the
// start-up lines and the processor's reports go to the Log hook.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "cpu.h"
#include "sound.h"

// ---------------------------------------------------------------------------------------------
// Settings, set from the command line before the first machine starts

constexpr int PathBufferSize = 260;  // 259 characters and the terminator

extern uint8_t VerboseLevel;  // nonzero: start-up progress; bit 2: unrecognized instructions
extern int32_t HPeriod;       // CPU cycles per scanline
extern int32_t VPeriod;       // CPU cycles per frame
extern uint8_t UpdatePeriod;  // only range-checked
extern bool AutofireA;
extern bool AutofireB;
extern char BiosPath[PathBufferSize];

constexpr uint8_t VerboseIllegalOps = 0x04;

constexpr uint8_t DefaultVerboseLevel = 5;
constexpr int32_t DefaultHPeriod = 215;
constexpr int32_t DefaultVPeriod = 60000;
constexpr uint8_t DefaultUpdatePeriod = 2;

// ---------------------------------------------------------------------------------------------
// Program entry and command line (command_line.cpp, main.cpp)

extern const char* SoundLogName;  // only stored; nothing reads it
// Next to the executable; filled by PelkorMain before the front end starts.
extern char HelpFilePath[PathBufferSize];
extern char ProfilePath[PathBufferSize];
// The cartridge of the next run: the command line's, then whatever SelectCartridge chose.
extern char CartridgePath[PathBufferSize];
// Index of the argument that named the first cartridge, 0 when none; SelectCartridge takes the
// name from CartridgePath once and clears it.
extern int CommandLineCartridge;

constexpr char DefaultSoundLogName[] = "LOG.SND";
constexpr char BiosFileName[] = "coleco.rom";
constexpr char HelpFileName[] = "pelkor.inf";
constexpr char ProfileFileName[] = "pelkor.ini";
constexpr char RomsDirectory[] = "ROMS";

// What the argument reading decided.
struct CommandLine {
    bool HelpShown;         // -help printed the help text: the program ends at once
    int CartridgeArgument;  // index of the accepted cartridge argument, 0 for none
};

// The settings above back at their defaults (the paths are left alone).
void SetDefaultSettings();
// Reads the options from argv[1] on into the settings above, printing each problem on standard
// output; argv[0] is the program path that every message names.
CommandLine ReadCommandLine(int argc, char** argv);
// Fills a 260-byte path slot with fileName in the directory of programPath (up to its last '/'
// or '\'), or with the bare fileName when programPath has no directory. False, with the bare
// name in the slot, when the joined path would not fit.
bool PathNextToProgram(char* slot, const char* programPath, const char* fileName);
// Tools only: files to use instead of the BIOS and profile next to the executable (null keeps
// that one). PelkorMain applies them after it has built its paths.
void SetPathOverrides(const char* biosPath, const char* profilePath);
// The whole program: settings, paths, ROMS, the front end and one machine run per cartridge.
// The pelkor and pelkor-run executables call it once they have chosen the platform backend.
// Exit status 0 after a normal end or -help, 1 when the front end could not start.
int PelkorMain(int argc, char** argv);

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

// A ROM image as the program read it from its file; the machine itself opens no files.
struct RomImage {
    const char* Name;                // the file, as progress lines and StartFailureFile name it
    bool Found;                      // false: the file could not be opened, or gave no byte but an error
    std::span<const uint8_t> Bytes;  // the file's first bytes, as many as the machine may use
    uint64_t FileSize;               // the whole file's size; Bytes.size() when it could not be measured
};

// Loads the BIOS and the cartridge images, resets the console and runs it until it quits. False
// when it could not start; the reason goes to the log while VerboseLevel is nonzero. The images
// are copied: the caller's bytes need not outlive the call.
bool StartMachine(const RomImage& bios, const RomImage& cartridge);
// StartMachine up to the run: images loaded, chips reset, processor reset and ready for CpuRun.
// Same answers and messages as StartMachine; a test then runs the processor on a bus of its own.
bool LoadMachine(const RomImage& bios, const RomImage& cartridge);

// The program's side (rom_files.cpp): reads BiosPath and the cartridge file, as much of each as
// the machine may use, and starts (or loads) the machine with them.
bool StartMachine(const char* cartridgePath);
bool LoadMachine(const char* cartridgePath);
// Runs the processor on the bus of the loaded cartridge until LineTick answers IntQuit; returns PC
// then.
uint16_t RunProcessor();
// Why the last StartMachine returned false ("NOT FOUND", "SHORT FILE", "INVALID IMAGE",
// "FAILED", or the byte-order refusal) and the file it concerns (BiosPath, the cartridge, or an
// empty name for memory and byte order); both null after a start that succeeded.
extern const char* StartFailure;
extern const char* StartFailureFile;
// Frees what StartMachine allocated; safe after any result of StartMachine.
void StopMachine();
// The register pairs need a host that stores the low byte first; otherwise this prints why the
// machine cannot start and answers false.
bool CheckHostByteOrder(bool lowByteFirst);
// Power-on state of the video chip, the controllers and the sound chip (not the processor, not
// memory). StartMachine calls it once both memories are loaded.
void PowerOnConsole();

extern CpuState Cpu;  // the console's processor
extern PsgState Psg;  // the console's sound chip

// ---------------------------------------------------------------------------------------------
// Memory map

constexpr uint32_t CpuMemorySize = 0x10000;
constexpr uint16_t BiosBase = 0x0000;
constexpr uint32_t BiosSize = 0x2000;
constexpr uint16_t RamBase = 0x6000;
constexpr uint16_t RamEnd = 0x7FFF;
constexpr uint16_t RamSize = 0x400;
constexpr int RamMirrors = 8;
constexpr uint16_t CartridgeBase = 0x8000;
constexpr uint32_t CartridgeMaxSize = 0x8000;
constexpr uint32_t CartridgeMinSize = 0x1000;
constexpr uint8_t UnmappedByte = 0xFF;  // what no image covers reads as

// The whole address space; RAM mirrors are real copies, so a read is a plain index.
extern uint8_t* CpuMemory;

// What a write does, per 8 KB page of the address space. The console's map has mirrored RAM in
// page 3 only; StartMachine puts that map back, and an expansion that adds RAM marks its pages.
enum class PageWrite : uint8_t {
    Ignored,      // ROM or nothing
    MirroredRam,  // the console's 1 KB, copied into all eight mirrors of its page
    Ram,          // a plain byte of memory
};
constexpr unsigned PageShift = 13;
constexpr int PageCount = CpuMemorySize >> PageShift;
extern PageWrite PageWrites[PageCount];
// The console's own map: RAM at 0x6000-0x7FFF, nothing else writable.
void ResetPageWrites();

// ---------------------------------------------------------------------------------------------
// MegaCart (megacart.cpp): a file of 4, 8, 16, 32 or 64 banks of 16 KB whose last bank starts
// with a header. The last bank sits at 0x8000-0xBFFF for good; 0xC000-0xFFFF shows the selected
// bank, which is copied into CpuMemory when a read of 0xFFC0-0xFFFF selects another one, so that
// every other read stays a plain index. Any other file keeps the plain cartridge's rules.

constexpr uint32_t BankSize = 0x4000;
constexpr uint32_t MegaCartMinSize = 0x10000;
constexpr uint32_t MegaCartMaxSize = 0x100000;
constexpr uint16_t FixedBankBase = 0x8000;
constexpr uint16_t SwitchedBankBase = 0xC000;
constexpr uint16_t BankSelectBase = 0xFFC0;  // a read from here on selects bank address & (banks - 1)

enum class MegaCartLoad : uint8_t {
    NotMegaCart,  // nothing was allocated
    Loaded,
    NoMemory,     // no room for the image
    ShortRead,    // the file gave fewer bytes than its size promised
};

// Bank count of the loaded MegaCart, 0 for a plain cartridge; the selected bank.
extern uint32_t MegaCartBanks;
extern uint32_t SelectedBank;

// When the cartridge is a MegaCart, copies it whole into an image of its own, maps the last bank
// and bank 0 into CpuMemory and sets size to the file's size. A file whose size could not be
// measured is never taken for one.
MegaCartLoad LoadMegaCart(const RomImage& cartridge, uint32_t& size);
// Frees the image; safe when there is none. StopMachine calls it.
void FreeMegaCart();
// BusRead's path for 0xFFC0-0xFFFF: switches the bank of a MegaCart, then reads the (new) byte.
uint8_t BankSelectRead(uint16_t address);

// The processor's memory view (BusRead takes the MegaCart's bank-select path at the top 64 bytes;
// the plain cartridge's bus leaves that out). Inline: they run for every instruction.
inline uint8_t BusRead(uint16_t address)
{
    if (address >= BankSelectBase) [[unlikely]] {
        return BankSelectRead(address);
    }
    return CpuMemory[address];
}

inline void BusWrite(uint16_t address, uint8_t value)
{
    switch (PageWrites[address >> PageShift]) {
    case PageWrite::Ignored:
        return;
    case PageWrite::Ram:
        CpuMemory[address] = value;
        return;
    case PageWrite::MirroredRam: {
        // Into all eight mirrors, so that reads need no decoding.
        const uint16_t offset = address & (RamSize - 1);
        for (int mirror = 0; mirror < RamMirrors; ++mirror) {
            CpuMemory[RamBase + mirror * RamSize + offset] = value;
        }
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Ports and controllers

// Port blocks: only bits 5-7 of the port number decode, plus bit 0 for the video chip.
constexpr uint8_t PortBlockMask = 0xE0;
constexpr uint8_t PortKeypadMode = 0x80;    // write: keypad mode
constexpr uint8_t PortVideo = 0xA0;         // even: data, odd: control / status
constexpr uint8_t PortJoystickMode = 0xC0;  // write: joystick mode
constexpr uint8_t PortController = 0xE0;    // read: controllers; write: sound chip
constexpr uint8_t PortVideoControlBit = 0x01;
constexpr uint8_t PortControllerSelect = 0x02;  // clear: controller 1 (0xFC), set: 2 (0xFF)

// JoyState bits, all active low.
constexpr uint16_t JoyIdle = 0xFFFF;
constexpr uint16_t JoyKeyMask = 0x000F;  // keypad key number, not a bit mask
constexpr uint16_t JoyFireA = 0x0040;
constexpr uint16_t JoyUp = 0x0100;
constexpr uint16_t JoyRight = 0x0200;
constexpr uint16_t JoyDown = 0x0400;
constexpr uint16_t JoyLeft = 0x0800;
constexpr uint16_t JoyFireB = 0x4000;
constexpr uint8_t KeyStar = 10;
constexpr uint8_t KeyHash = 11;
constexpr uint8_t KeyNone = 15;

constexpr int ControllerCount = 2;
constexpr int KeypadKeys = 16;

// Element 0 controller 1, element 1 controller 2; rebuilt by the front end every frame.
extern uint16_t JoyState[ControllerCount];
// false: reads return the keypad and fire A; true: the stick and fire B.
extern bool JoystickMode;
// Code the keypad hardware reports for each key number.
extern const uint8_t KeypadCodes[KeypadKeys];

// The byte a console read of controller 0 or 1 returns in the current mode.
uint8_t ReadController(int controller);

// The processor's port calls (ports.cpp).
uint8_t PortIn(uint8_t port);
void PortOut(uint8_t port, uint8_t value);

// ---------------------------------------------------------------------------------------------
// Scanline and frame loop

constexpr int VisibleLines = 192;
constexpr int LinesPerFrame = VisibleLines + 1;  // the vertical blank is one long budget
constexpr uint8_t AutofirePhaseMask = 0x07;
constexpr uint8_t AutofireReleasedFrom = 4;  // phases 4-7 read the fire buttons released

extern uint8_t ScanLine;       // 0-191 visible, 192 the vertical blank
extern uint8_t AutofirePhase;  // kept across machine runs
extern bool QuitRequested;     // set by the front end; the machine stops at the frame end

// The processor's end of each budget: the next line's refresh, or the frame work in the blank.
uint16_t LineTick(CpuState& cpu);

// What the machine calls in the program around it. Context is passed back to each function; a
// null function is skipped (a null Log drops the text).
struct MachineHooks {
    void* Context;
    void (*FramePoll)(void* context);     // each vertical blank, first: input and window work
    void (*DisplayFrame)(void* context);  // each vertical blank, after the sound: show the picture
    void (*Log)(void* context, const char* text);  // start-up progress, processor reports
};

// Keeps the hooks for every machine run from now on; all null before the first call.
void SetMachineHooks(const MachineHooks& hooks);
void CallFramePoll();
void CallDisplayFrame();
// Text as it is to appear, newlines included.
void MachineLog(const char* text);
