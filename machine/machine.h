// Console machine: start-up, memory and port map, controllers, scanline and frame loop.
//
// Models: one ColecoVision console around the Z80. The 64 KB address space holds the 8 KB BIOS at
// 0x0000, 1 KB of RAM mirrored eight times over 0x6000-0x7FFF and a cartridge of up to 32 KB at
// 0x8000, or a bank-switched MegaCart of 64 KB to 1 MB (its last 16 KB bank fixed at 0x8000, the
// bank chosen by a read of 0xFFC0-0xFFFF at 0xC000); everything else reads 0xFF and only RAM can
// be written. A Super Game Module is fitted: its RAM over 0x2000-0x7FFF and over the BIOS when a
// program switches them in, and its AY-3-8910 sound chip. I/O ports decode on address bits 5-7
// (and bit 0 for the video chip): keypad/joystick mode selection, the video chip, the sound chip
// and the two hand controllers; the module's ports 0x50-0x53 and 0x7F decode on all bits. The
// scanline loop gives the processor one budget per visible line and one for the vertical blank,
// and does all frame work in that blank. The budgets follow the picture: the console's 228
// cycles a line and 262 lines a frame (313 at 50 Hz) with the accurate video chip, 215 and 60,000
// cycles a frame with the simplified one, unless the command line set them. The accurate picture
// keeps the console's time to the cycle, as the reference (MAME 0.251) measures it: line 192 has
// a budget of its own before the blank, an instruction's overshoot is carried into the next
// budget, accepting the NMI costs 11 cycles, the NMI follows the rising edge of the video chip's
// interrupt output (also mid-line, when an enable bit meets a pending frame flag), and the console
// powers on in the blank with its RAM at 00h; the simplified picture keeps its earlier timing.
// Each chip and the console keep their state in one record (CpuState, VdpState, PsgState and the
// synthesizer's chip, ControllerState, MapperState, FrameCounters, ModuleState), which power-on
// assigns afresh; a snapshot of all of them at the start of a blank is what save states and rewind
// store and put back.
//
// Deliberately not modelled: bus timing below one instruction, the controllers' spinner and
// interrupt lines, any expansion but the Super Game Module (the Adam's memory map and devices
// among them), and any other cartridge mapper (a file past 32 KB that is not a MegaCart is cut at
// 32 KB).
//
// How it is called: the program (program/) reads the command line into the settings below, gives
// the machine its log hook (SetMachineLog), then for each cartridge calls LoadMachine with the
// bytes of the BIOS and cartridge files (program/rom_files.cpp reads them), and RunFrame once a
// frame, each call running the console to the start of the next vertical blank and returning; the
// program's loop around it (program/machine_loop.h) calls the front end between frames. At the
// end SoundSilence and StopMachine. The machine itself opens no files, prints nothing and keeps
// no loop of its own. The processor runs on one of the buses of console_bus.h, chosen by the
// cartridge; they reach the console through BusRead, BusWrite, PortIn, PortOut and LineTick,
// defined here. The start-up lines and the processor's reports go to the Log hook.
// Between two frames the caller may save or load a state (EncodeSaveState, DecodeSaveState) or go
// back (RewindFrames), and the next RunFrame carries on from there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "ay.h"
#include "cpu.h"
#include "sound.h"
#include "video/video.h"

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

// The picture and the console's timing. VideoAccurate and AllSprites are profile settings kept
// here, where the machine reads them; the command line's choice, when it made one, outranks the
// profile, and a period the command line gave outranks the picture's timing.
extern int32_t VideoAccurate;  // 1: the chip as it is, with the console's timing; 0: simplified
extern int32_t AllSprites;     // 1: the accurate picture draws every sprite of a line
extern int8_t VideoOption;     // -1: the command line chose nothing; else 0 or 1 as VideoAccurate
extern bool HPeriodGiven;      // -hperiod set HPeriod
extern bool VPeriodGiven;      // -vperiod set VPeriod
extern int32_t VPeriodLines;   // -vperiod counted lines of the default HPeriod; else 0
extern bool PalConsole;        // the front end runs the 50 Hz video system

constexpr int32_t DefaultVideoAccurate = 1;
constexpr int32_t DefaultAllSprites = 0;
constexpr int8_t NoVideoOption = -1;
// The console's own clock: 228 processor cycles a line, 262 lines at 60 Hz, 313 at 50 Hz.
constexpr int32_t ConsoleHPeriod = 228;
constexpr int32_t ConsoleLinesNtsc = 262;
constexpr int32_t ConsoleLinesPal = 313;

// Chooses the picture and sets HPeriod and VPeriod for it (those the command line left alone),
// telling the sound synthesizer the frame length. LoadMachine calls it; the settings dialog
// calls it again after a change.
void ApplyVideoSettings();

constexpr uint8_t DefaultVerboseLevel = 5;
constexpr int32_t DefaultHPeriod = 215;
constexpr int32_t DefaultVPeriod = 60000;
constexpr uint8_t DefaultUpdatePeriod = 2;

// ---------------------------------------------------------------------------------------------
// Paths the program finds before the front end starts (program/ fills them)

// Next to the executable.
extern char HelpFilePath[PathBufferSize];
extern char ProfilePath[PathBufferSize];
// The cartridge of the next run: the command line's, then whatever SelectCartridge chose.
extern char CartridgePath[PathBufferSize];
// Index of the argument that named the first cartridge, 0 when none; SelectCartridge takes the
// name from CartridgePath once and clears it.
extern int CommandLineCartridge;

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

// A ROM image as the program read it from its file; the machine itself opens no files.
struct RomImage {
    const char* Name;                // the file, as progress lines and StartFailureFile name it
    bool Found;                      // false: the file could not be opened, or gave no byte but an error
    std::span<const uint8_t> Bytes;  // the file's first bytes, as many as the machine may use
    uint64_t FileSize;               // the whole file's size; Bytes.size() when it could not be measured
};

// Loads the BIOS and the cartridge images and resets the console, ready for its first RunFrame
// (or for a test's own CpuRun). False when it could not start; the reason goes to the log while
// VerboseLevel is nonzero. The images are copied: the caller's bytes need not outlive the call.
bool LoadMachine(const RomImage& bios, const RomImage& cartridge);

// Runs the processor on the bus of the loaded cartridge until LineTick answers IntQuit (at the
// start of each vertical blank); returns PC then.
uint16_t RunProcessor();
// Offers the processor an interrupt code, as the run does with LineTick's answer.
void InterruptProcessor(uint16_t code);
// Why the last LoadMachine returned false ("NOT FOUND", "SHORT FILE", "INVALID IMAGE",
// "FAILED", or the byte-order refusal) and the file it concerns (BiosPath, the cartridge, or an
// empty name for memory and byte order); both null after a start that succeeded.
extern const char* StartFailure;
extern const char* StartFailureFile;
// Frees what LoadMachine allocated; safe after any result of LoadMachine.
void StopMachine();
// The register pairs need a host that stores the low byte first; otherwise this prints why the
// machine cannot start and answers false.
bool CheckHostByteOrder(bool lowByteFirst);
// Power-on state of the video chip, the controllers, the sound chip and the Super Game Module
// (not the processor, not the console's memory; the module's RAM is cleared and both its parts
// are off). LoadMachine calls it once both memories are loaded, the BIOS at 0x0000.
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
// The console's RAM at power-on in the accurate picture (MAME 0.251: 00h); the simplified one
// leaves it at UnmappedByte.
constexpr uint8_t PowerOnRamByte = 0x00;

// The whole address space; RAM mirrors are real copies, so a read is a plain index.
extern uint8_t* CpuMemory;

// What a write does, per 8 KB page of the address space. The console's map has mirrored RAM in
// page 3 only; LoadMachine puts that map back, and an expansion that adds RAM marks its pages.
enum class PageWrite : uint8_t {
    Ignored,      // ROM or nothing
    MirroredRam,  // the console's 1 KB, copied into all eight mirrors of its page
    Ram,          // a plain byte of memory
    ModuleRam,    // the Super Game Module's RAM, also kept in its record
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

// Bank count of the loaded MegaCart, 0 for a plain cartridge (part of the cartridge, not of
// the console's state).
extern uint32_t MegaCartBanks;
// What the mapper holds (board.h: every board keeps its bank state here): the bank seen at
// 0xC000.
struct MapperState {
    uint32_t SelectedBank = 0;
};
extern MapperState Mapper;
// Why a record from outside (a save state) cannot be this cartridge's mapper: a bank it lacks.
// A field added to a record of this file needs its check in that record's function, which sits
// beside it (the sizes below change with the fields).
const char* MapperStateProblem(const MapperState& mapper);
static_assert(sizeof(MapperState) == 4, "a new MapperState field needs its check in MapperStateProblem");
inline uint32_t& SelectedBank = Mapper.SelectedBank;

// The MegaCart board (board_megacart.cpp) copies the file whole into an image of its own and maps
// the last bank and bank 0 into CpuMemory; a file whose size could not be measured is never
// taken for one. Its read of 0xFFC0-0xFFFF switches the bank, then reads the (new) byte.
uint8_t BankSelectRead(uint16_t address);

// ---------------------------------------------------------------------------------------------
// Super Game Module (game_module.cpp): 32 KB of RAM and an AY-3-8910 on the expansion port. It is
// always fitted, as on the consoles most of its games are played on, and does nothing until a
// program writes to its ports: port 0x53 bit 0 set maps 24 KB over 0x2000-0x7FFF (hiding the
// console's 1 KB, which keeps its contents for when the module's is switched off again); port
// 0x7F bit 1 clear maps 8 KB over 0x0000-0x1FFF in place of the BIOS; both off at power-on.
// Mapped RAM is copied into CpuMemory, so reads stay a plain index; writes reach it through the
// page table below and go to the record too, which therefore always holds the whole module.

constexpr uint16_t ModuleRamSize = 0x8000;  // indexed by address: 0x0000-0x1FFF, 0x2000-0x7FFF
constexpr uint16_t ModuleUpperBase = 0x2000;
constexpr uint8_t PortAyAddress = 0x50;  // write: register select
constexpr uint8_t PortAyData = 0x51;     // write: register data
constexpr uint8_t PortAyRead = 0x52;     // read: register data
constexpr uint8_t PortModuleUpper = 0x53;
constexpr uint8_t PortModuleLower = 0x7F;
constexpr uint8_t ModuleUpperOn = 0x01;    // port 0x53
constexpr uint8_t ModuleBiosShown = 0x02;  // port 0x7F: clear puts the module's RAM over the BIOS

// Everything the module holds, in one record: its RAM, its switches, the console RAM it hides
// and its sound chip (registers and generators).
struct ModuleState {
    uint8_t Ram[ModuleRamSize];
    uint8_t HiddenConsoleRam[RamSize];  // the console's own RAM while the upper part hides it
    bool UpperOn;
    bool LowerOn;
    AyState Ay;
};

extern ModuleState Module;
// Why a record from outside cannot be the module's: switches that are not bools, its sound chip's
// problems (AyStateProblem). Ram and HiddenConsoleRam hold any bytes.
const char* ModuleStateProblem(const ModuleState& module);
static_assert(sizeof(ModuleState) == ModuleRamSize + RamSize + 2 + 6 /* padding */ + sizeof(AyState),
              "a new ModuleState field needs its check in ModuleStateProblem");

// Power-on: both parts off, the RAM cleared, the sound chip reset and handed to the synthesizer.
// Keeps a copy of the BIOS as CpuMemory holds it now, for when the lower part is switched off.
void ModulePowerOn();
// The module's port writes (0x50, 0x51, 0x53, 0x7F) and its one read (0x52); `cycle` is the
// processor cycle since the last frame end.
void ModulePortOut(uint8_t port, uint8_t value, uint32_t cycle);
uint8_t ModulePortIn(uint8_t port);
// Switches each part, copying banks in and out of CpuMemory.
void ModuleSetUpper(bool on);
void ModuleSetLower(bool on);
// Puts a whole record in place (a restored console): both parts off, the record copied, then each
// part switched as the record says.
void ModuleRestore(const ModuleState& state);

// ---------------------------------------------------------------------------------------------
// The processor's memory view

// The processor's memory view. BusRead is the loaded board's read, bank switching included (for
// tests and tools; the run reads through the board's own bus). BusWrite is inline: it runs for
// every instruction that writes.
uint8_t BusRead(uint16_t address);

inline void BusWrite(uint16_t address, uint8_t value)
{
    switch (PageWrites[address >> PageShift]) {
    case PageWrite::Ignored: return;
    case PageWrite::Ram: CpuMemory[address] = value; return;
    case PageWrite::MirroredRam: {
        // Into all eight mirrors, so that reads need no decoding. Through a local pointer: a byte
        // stored through the global one might be the pointer itself, as far as the compiler
        // knows, which would reload it for every mirror.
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

// ---------------------------------------------------------------------------------------------
// Ports and controllers

// Port blocks: only bits 5-7 of the port number decode, plus bit 0 for the video chip.
constexpr uint8_t PortBlockMask = 0xE0;
constexpr uint8_t PortKeypadMode = 0x80;        // write: keypad mode
constexpr uint8_t PortVideo = 0xA0;             // even: data, odd: control / status
constexpr uint8_t PortJoystickMode = 0xC0;      // write: joystick mode
constexpr uint8_t PortController = 0xE0;        // read: controllers; write: sound chip
constexpr uint8_t PortModuleBlock = 0x40;       // the Super Game Module's 0x50-0x53
constexpr uint8_t PortModuleLowerBlock = 0x60;  // its 0x7F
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

// The controllers as the console sees them: one record, assigned afresh at power-on.
struct ControllerState {
    // Element 0 controller 1, element 1 controller 2; rebuilt by the front end every frame.
    uint16_t Words[ControllerCount] = {JoyIdle, JoyIdle};
    // false: reads return the keypad and fire A; true: the stick and fire B.
    bool JoystickMode = false;
};

extern ControllerState Controllers;
// Why a record from outside cannot be the controllers': Words hold any 16 bits (a script may
// press anything), JoystickMode must be a bool.
const char* ControllerStateProblem(const ControllerState& controllers);
static_assert(sizeof(ControllerState) == 6, "a new ControllerState field needs its check in ControllerStateProblem");
inline uint16_t (&JoyState)[ControllerCount] = Controllers.Words;
inline bool& JoystickMode = Controllers.JoystickMode;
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
// The accurate picture's timing, as the reference (MAME 0.251 `coleco`, measured with probe
// cartridges; see hardware-notes section 7) has it: the chip draws each line early in its period
// and sets the frame flag, and its interrupt output, one line after the last visible one, so line
// 192 is a budget of its own before the blank; the frame is 262 (313) lines all the same. The
// console starts in the blank, 58 lines and 25 cycles before line 0 is drawn.
constexpr int AccurateLinesPerFrame = VisibleLines + 2;
constexpr int32_t PowerOnBlankLines = 58;
constexpr int32_t PowerOnBlankCycles = 25;
// ScanLine's value in the vertical blank: the budget after line 191, or after line 192.
inline int BlankScanLine()
{
    return VdpAccurate ? VisibleLines + 1 : VisibleLines;
}
// The accurate picture's interrupt request from the video chip: its output rose in the middle of
// a budget (a register-1 write set the interrupt enable while the frame flag was pending), and
// the processor takes the NMI after the instruction that wrote it. Never pending at a frame end.
struct MidLineInterrupt {
    bool Pending = false;
    int32_t CyclesLeft = 0;  // the budget that was left when it rose
};
extern MidLineInterrupt VideoInterrupt;
// The accurate picture: the video chip's interrupt output (frame flag AND enable), which drives
// the processor's NMI on its rising edge.
inline bool VideoInterruptLine()
{
    return (VdpStatus & VdpStatusFrame) != 0 && (VdpRegs[1] & Reg1FrameInterrupt) != 0;
}
constexpr uint8_t AutofirePhaseMask = 0x07;
constexpr uint8_t AutofireReleasedFrom = 4;  // phases 4-7 read the fire buttons released

struct FrameCounters {
    uint8_t ScanLine = 0;       // 0-191 visible, then the vertical blank (BlankScanLine)
    uint8_t AutofirePhase = 0;  // kept across machine runs
};

extern FrameCounters Counters;
// Why a record from outside cannot be a snapshot's counters: a snapshot is taken in the blank,
// and the autofire phase has eight values.
const char* FrameCountersProblem(const FrameCounters& counters);
static_assert(sizeof(FrameCounters) == 2, "a new FrameCounters field needs its check in FrameCountersProblem");
inline uint8_t& ScanLine = Counters.ScanLine;
inline uint8_t& AutofirePhase = Counters.AutofirePhase;

// What a frame is given: the controller words the front end read for it (JoyState's layout).
struct FrameInput {
    uint16_t Words[ControllerCount] = {JoyIdle, JoyIdle};
};

// Runs one frame and returns: from the start of one vertical blank (where the last call stopped;
// after LoadMachine, from the reset) to the start of the next, with the picture of its lines
// complete in ScreenImage and its sound chips' writes queued. The blank's frame work (the input,
// autofire, the frame flag and collisions) and the frame interrupt happen at the start of the
// call, so that whatever the caller does between frames (a state loaded, a rewind, nothing at
// all for a while), the interrupt is still offered.
void RunFrame(const FrameInput& input);
// True between frames: the console stands at the start of a vertical blank.
bool AtFrameEnd();

// The sound of one frame, for a caller that takes it frame by frame (a program with a sound
// stream of its own uses the synthesizer's SynthRenderFrame instead). The caller owns the buffer
// and the carried fraction; the rate is the one given to SetSampleRate. Between frames the last
// frame's sound is always still to be made (so that every snapshot, save state and rewind finds
// the chips alike, whoever renders), and it is made at the start of the next call: the samples
// run one frame behind the picture.
struct FrameSound {
    uint8_t* Samples;   // 8-bit unsigned mono, 128 silence
    uint32_t Capacity;  // samples the buffer holds; a frame past it is run and cut
    uint32_t Count;     // set by RunFrame: the samples the frame gave (at most Capacity)
    int64_t Carry;      // fraction of a sample owed to the next frame (16 bits), 0 at the start
};

// The console's chips sound at `rate` samples a second from now on (fading in).
void SetSampleRate(uint32_t rate);
// The samples of the frame that ended where the last call stopped (cycles x rate / clock, the
// fraction carried; none on the first call after the load), then RunFrame.
void RunFrame(const FrameInput& input, FrameSound& sound);

// The processor's end of each budget: the next line's refresh, or (answering IntQuit) the end of
// the frame at the start of the blank.
uint16_t LineTick(CpuState& cpu);
// The blank's frame work with the frame's input; answers the interrupt to offer.
uint16_t FinishBlank(const uint16_t (&words)[ControllerCount]);
// After the processor has stopped at the blank: between frames it holds what its last budget left
// (zero or an overshoot), as a snapshot taken at the blank does.
void ParkAtBlank();
// RunFrame without the rewind log: the replay's step.
void StepFrame(const uint16_t (&words)[ControllerCount]);

// Where the machine's messages go. Context is passed back; a null Log drops the text.
struct MachineLogHook {
    void* Context;
    void (*Log)(void* context, const char* text);  // start-up progress, processor reports
};

// Keeps the hook for every machine run from now on; null before the first call.
void SetMachineLog(const MachineLogHook& hook);
// Text as it is to appear, newlines included.
void MachineLog(const char* text);

// ---------------------------------------------------------------------------------------------
// Snapshots, save states and rewind (snapshot.cpp, save_state.cpp, rewind.cpp)
//
// A snapshot is taken at the start of a vertical blank, once the blank's budget is set and before
// RunFrame returns: the one moment of a frame where nothing is half done. Restoring one between
// frames continues the machine from that moment, so that every frame after it runs as it did the
// first time.

// The whole console, one member per state record. A chip added to the console adds its record
// here (anywhere), and one line each to CaptureConsole and RestoreConsole (snapshot.cpp); a save
// state writes and reads this record as it stands, so SaveStateVersion goes up with it.
struct ConsoleSnapshot {
    CpuState Cpu;
    VdpState Vdp;
    uint8_t VideoRam[VideoRamSize];
    uint8_t Ram[RamSize];  // the console's own, also while the module's hides it
    ControllerState Controllers;
    MapperState Mapper;
    FrameCounters Counters;
    PsgState Psg;  // without its sinks: the running machine's stay
    SynthSnapshot Synth;
    ModuleState Module;  // its RAM, switches and sound chip
};

// The longest budget (and so the longest frame) the processor is ever given: past what the
// command line can set (999 lines of 3,000 cycles). Counts in a snapshot stay within it.
constexpr int32_t LongestBudget = 3'000'000;

// Why a snapshot from outside (a save state) cannot be this console's, naming the record and its
// field ("Vdp.ChrTab is not where register 2 puts it"); null when every field of every record
// holds a value the console can have at the start of a blank. Each record's own check sits
// beside its definition; this adds what only the whole console knows (the processor stands at
// the blank with no delayed interrupt, the queued sound writes agree with the module's chip).
// The text stays valid until the next call.
const char* ConsoleSnapshotProblem(const ConsoleSnapshot& snapshot);
// (The 8 is the compiler's padding between the records.)
static_assert(sizeof(ConsoleSnapshot) == sizeof(CpuState) + sizeof(VdpState) + VideoRamSize + RamSize +
                                             sizeof(ControllerState) + sizeof(MapperState) + sizeof(FrameCounters) + 8 +
                                             sizeof(PsgState) + sizeof(SynthSnapshot) + sizeof(ModuleState),
              "a new ConsoleSnapshot record needs its check in ConsoleSnapshotProblem");

void CaptureConsole(ConsoleSnapshot& snapshot);
// False, with nothing changed, when the snapshot holds a value this console cannot have
// (ConsoleSnapshotProblem).
bool RestoreConsole(const ConsoleSnapshot& snapshot);

// Identity of the loaded cartridge (every byte of its file, and its size): a save state is
// only loaded on the cartridge it was saved from. Set by LoadMachine.
extern uint64_t CartridgeHash;
uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed = 0);

// A save state file: magic, format version, payload length, the cartridge's hash and a
// checksum of the payload, then the payload (the snapshot and the picture of its frame).
constexpr char SaveStateMagic[8] = {'P', 'E', 'L', 'K', 'O', 'R', 'S', 'S'};
// 2: the accurate picture's blank is ScanLine 193 and its processor carries cycles between budgets.
constexpr uint32_t SaveStateVersion = 2;
constexpr size_t SaveStateHeaderSize = 8 + 4 + 4 + 8 + 8;
// The largest file; a save with few queued sound writes is far smaller.
constexpr size_t SaveStateMaxSize =
    SaveStateHeaderSize + sizeof(ConsoleSnapshot) + ScreenImageWidth * ScreenImageHeight;

// Writes the console as it stands into bytes (at least SaveStateMaxSize); answers the size, 0
// when no machine runs.
size_t EncodeSaveState(uint8_t* bytes);
// Loads a save state into the console. Null when loaded; otherwise why it was refused (another
// cartridge, another version, too short, damaged), with the console unchanged. A load also
// forgets the rewind history, which belongs to the other course of the game.
const char* DecodeSaveState(const uint8_t* bytes, size_t size);

// Rewind: a snapshot every RewindInterval frames in a ring of RewindSnapshots, allocated once
// with the program, and each frame's controller words and sound run; going back restores the
// newest snapshot before the target and replays the frames from there (silently, as fast as the
// processor goes) with the input they had. Memory: RewindSnapshots x sizeof(ConsoleSnapshot),
// about 17 MB (84 KB each, 33 KB of it the Super Game Module), for 2,000 frames (33 seconds at
// 60 frames a second).
constexpr int RewindInterval = 10;
constexpr int RewindSnapshots = 200;
constexpr int64_t RewindFramesKept = int64_t{RewindInterval} * RewindSnapshots;

// Frames the console can go back from where it stands.
int64_t RewindAvailable();
// Goes back `frames` frames (between frames); false, with nothing changed, when the history does
// not reach that far.
bool RewindFrames(int64_t frames);
// Forgets the history (a new machine run).
void RewindClear();
// Forgets the history and starts it again from the console as it stands (a loaded state).
void RewindRestart();
// The frame loop's calls: at the start of each blank (counts the frame, takes the snapshot when
// one is due), and at the start of the next RunFrame, with that frame's input and the sound run
// the front end made of the frame just ended.
void RewindAtBlank();
void RewindRecordFrame(const uint16_t (&words)[ControllerCount]);
