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
// How it is called: front ends use console.h only: CreateConsole with the bytes of the BIOS and
// cartridge files, the options and a log hook, then RunFrame once a frame, each call running the
// console to the start of the next vertical blank and returning. This header is the console's
// inside, for the machine's own files and its tests: every piece of state is a member of Console,
// and every function takes the console it works on. The machine opens no files, prints nothing
// and keeps no loop of its own. The processor runs on the bus of the cartridge's board
// (console_bus.h, board.h); buses reach the console through BusRead, BusWrite, PortIn, PortOut
// and LineTick, defined here. The start-up lines and the processor's reports go to the log hook.
// Between two frames the caller may save or load a state (EncodeSaveState, DecodeSaveState) or go
// back (RewindFrames), and the next RunFrame carries on from there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "ay.h"
#include "console.h"
#include "cpu.h"
#include "sound.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------------
// Timing

constexpr int32_t DefaultHPeriod = 215;
constexpr int32_t DefaultVPeriod = 60000;
// The console's own clock: 228 processor cycles a line, 262 lines at 60 Hz, 313 at 50 Hz.
constexpr int32_t ConsoleHPeriod = 228;
constexpr int32_t ConsoleLinesNtsc = 262;
constexpr int32_t ConsoleLinesPal = 313;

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

// What a write does, per 8 KB page of the address space. The console's map has mirrored RAM in
// page 3 only; start-up puts that map back, and an expansion that adds RAM marks its pages.
enum class PageWrite : uint8_t {
    Ignored,      // ROM or nothing
    MirroredRam,  // the console's 1 KB, copied into all eight mirrors of its page
    Ram,          // a plain byte of memory
    ModuleRam,    // the Super Game Module's RAM, also kept in its record
};
constexpr unsigned PageShift = 13;
constexpr int PageCount = CpuMemorySize >> PageShift;

// ---------------------------------------------------------------------------------------------
// MegaCart (board_megacart.cpp): a file of 4, 8, 16, 32 or 64 banks of 16 KB whose last bank
// starts with a header. The last bank sits at 0x8000-0xBFFF for good; 0xC000-0xFFFF shows the
// selected bank, which is copied into the memory when a read of 0xFFC0-0xFFFF selects another one,
// so that every other read stays a plain index. Any other file keeps the plain cartridge's rules.

constexpr uint32_t BankSize = 0x4000;
constexpr uint32_t MegaCartMinSize = 0x10000;
constexpr uint32_t MegaCartMaxSize = 0x100000;
constexpr uint16_t FixedBankBase = 0x8000;
constexpr uint16_t SwitchedBankBase = 0xC000;
constexpr uint16_t BankSelectBase = 0xFFC0;  // a read from here on selects bank address & (banks - 1)

// What the mapper holds (board.h: every board keeps its bank state here): the bank seen at
// 0xC000.
struct MapperState {
    uint32_t SelectedBank = 0;
};
static_assert(sizeof(MapperState) == 4, "a new MapperState field needs its check in MapperStateProblem");

// ---------------------------------------------------------------------------------------------
// Super Game Module (game_module.cpp): 32 KB of RAM and an AY-3-8910 on the expansion port. It is
// always fitted, as on the consoles most of its games are played on, and does nothing until a
// program writes to its ports: port 0x53 bit 0 set maps 24 KB over 0x2000-0x7FFF (hiding the
// console's 1 KB, which keeps its contents for when the module's is switched off again); port
// 0x7F bit 1 clear maps 8 KB over 0x0000-0x1FFF in place of the BIOS; both off at power-on.
// Mapped RAM is copied into the memory, so reads stay a plain index; writes reach it through the
// page table and go to the record too, which therefore always holds the whole module.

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
static_assert(sizeof(ModuleState) == ModuleRamSize + RamSize + 2 + 6 /* padding */ + sizeof(AyState),
              "a new ModuleState field needs its check in ModuleStateProblem");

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

// The controllers as the console sees them: one record, assigned afresh at power-on.
struct ControllerState {
    // Element 0 controller 1, element 1 controller 2; the frame's input, every frame.
    uint16_t Words[ControllerCount] = {JoyIdle, JoyIdle};
    // false: reads return the keypad and fire A; true: the stick and fire B.
    bool JoystickMode = false;
};
static_assert(sizeof(ControllerState) == 6, "a new ControllerState field needs its check in ControllerStateProblem");
// Code the keypad hardware reports for each key number.
extern const uint8_t KeypadCodes[KeypadKeys];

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
// The accurate picture's interrupt request from the video chip: its output rose in the middle of
// a budget (a register-1 write set the interrupt enable while the frame flag was pending), and
// the processor takes the NMI after the instruction that wrote it. Never pending at a frame end.
struct MidLineInterrupt {
    bool Pending = false;
    int32_t CyclesLeft = 0;  // the budget that was left when it rose
};
constexpr uint8_t AutofirePhaseMask = 0x07;
constexpr uint8_t AutofireReleasedFrom = 4;  // phases 4-7 read the fire buttons released

struct FrameCounters {
    uint8_t ScanLine = 0;       // 0-191 visible, then the vertical blank (BlankScanLine)
    uint8_t AutofirePhase = 0;
};
static_assert(sizeof(FrameCounters) == 2, "a new FrameCounters field needs its check in FrameCountersProblem");

// ---------------------------------------------------------------------------------------------
// Snapshots

// The whole console's state at the start of a blank, one member per state record. A chip added
// to the console adds its record here (anywhere), and one line each to CaptureConsole and
// RestoreConsole (snapshot.cpp); a save state writes and reads this record as it stands, so
// SaveStateVersion goes up with it.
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
// (The 8 is the compiler's padding between the records.)
static_assert(sizeof(ConsoleSnapshot) == sizeof(CpuState) + sizeof(VdpState) + VideoRamSize + RamSize +
                                             sizeof(ControllerState) + sizeof(MapperState) + sizeof(FrameCounters) + 8 +
                                             sizeof(PsgState) + sizeof(SynthSnapshot) + sizeof(ModuleState),
              "a new ConsoleSnapshot record needs its check in ConsoleSnapshotProblem");

// The longest budget (and so the longest frame) the processor is ever given: past what the
// command line can set (999 lines of 3,000 cycles). Counts in a snapshot stay within it.
constexpr int32_t LongestBudget = 3'000'000;

// Rewind: a snapshot every RewindInterval frames in a ring of RewindSnapshots, allocated with the
// console, and each frame's controller words and sound run; going back restores the newest
// snapshot before the target and replays the frames from there (silently, as fast as the
// processor goes) with the input they had. Memory: RewindSnapshots x sizeof(ConsoleSnapshot),
// about 17 MB (84 KB each, 33 KB of it the Super Game Module), for 2,000 frames (33 seconds at
// 60 frames a second).
constexpr int RewindInterval = 10;
constexpr int RewindSnapshots = 200;
constexpr int64_t RewindFramesKept = int64_t{RewindInterval} * RewindSnapshots;

struct RewindFrameLog {
    uint16_t Words[ControllerCount];
    int32_t SoundGain;
    int64_t SoundRun;
};
struct RewindSlot {
    bool Valid;
    int64_t Frame;  // the frame at whose blank it was taken
    ConsoleSnapshot State;
};
struct RewindHistory {
    RewindSlot Ring[RewindSnapshots];
    RewindFrameLog Log[RewindFramesKept];
    int64_t Current = 0;  // the frame whose blank the console is in, or last was
    bool Replaying = false;
    ConsoleSnapshot Staged;  // a save state's snapshot on its way in or out: no stack, no allocation
};

// ---------------------------------------------------------------------------------------------
// The console

struct Board;

struct Console {
    ConsoleOptions Options;
    ConsoleLog Log;
    int32_t HPeriod = DefaultHPeriod;  // cycles a line and a frame, from the options
    int32_t VPeriod = DefaultVPeriod;

    CpuState Cpu = {};
    CpuReportMemory Reports;
    // The whole address space; RAM mirrors are real copies, so a read is a plain index.
    uint8_t Memory[CpuMemorySize];
    PageWrite PageWrites[PageCount];
    // The images as the caller holds them: the BIOS (for when the module's lower part gives its
    // place back) and the cartridge (a MegaCart's banks are copied from it).
    std::span<const uint8_t> Bios;
    std::span<const uint8_t> Cartridge;

    const Board* ActiveBoard = nullptr;
    MapperState Mapper;
    uint32_t MegaCartBanks = 0;  // 0 for any other board
    uint64_t CartridgeHash = 0;  // every byte of the cartridge file: a save state's identity

    VideoChip Video;
    PsgState Psg = {};
    SynthState Synth;
    ModuleState Module = {};
    ControllerState Controllers;
    FrameCounters Counters;
    MidLineInterrupt VideoInterrupt;
    // What the last frame's final budget left (zero or an overshoot): CpuRun puts the blank's
    // budget in its place on the way out, and the console between frames holds it back, as a
    // snapshot taken at the blank does.
    int32_t SpentCount = 0;

    std::unique_ptr<RewindHistory> Rewind;
    char ProblemText[256];  // the text of the last snapshot refusal
    char Refusal[320];      // the text of the last save-state refusal
};

// ---------------------------------------------------------------------------------------------
// Functions of the console's inside (each file's own comments say more)

// Text as it is to appear, newlines included, to the console's log hook.
void MachineLog(const Console& c, const char* text);

// The options into the timing, the picture and the sound mix.
void ApplyOptions(Console& c);
// Power-on state of the video chip, the controllers, the sound chip and the Super Game Module
// (not the processor, not the console's memory; the module's RAM is cleared and both its parts
// are off). CreateConsole calls it once both memories are loaded, the BIOS at 0x0000.
void PowerOnConsole(Console& c);
// The register pairs need a host that stores the low byte first; otherwise this logs why the
// machine cannot start and answers false.
bool CheckHostByteOrder(const ConsoleLog& log, bool lowByteFirst);

// The console's own map: RAM at 0x6000-0x7FFF, nothing else writable.
void ResetPageWrites(Console& c);

// The loaded board's read, bank switching included (tests and tools; the run reads through the
// board's own bus). BusWrite is inline: it runs for every instruction that writes.
uint8_t BusRead(Console& c, uint16_t address);
inline void BusWrite(Console& c, uint16_t address, uint8_t value)
{
    switch (c.PageWrites[address >> PageShift]) {
    case PageWrite::Ignored: return;
    case PageWrite::Ram: c.Memory[address] = value; return;
    case PageWrite::MirroredRam: {
        // Into all eight mirrors, so that reads need no decoding.
        uint8_t* const first = c.Memory + RamBase + (address & (RamSize - 1));
        for (int mirror = 0; mirror < RamMirrors; ++mirror) {
            first[mirror * RamSize] = value;
        }
        return;
    }
    case PageWrite::ModuleRam:
        c.Memory[address] = value;
        c.Module.Ram[address] = value;
        return;
    }
}

// Runs the processor on the bus of the loaded cartridge until LineTick answers IntQuit (at the
// start of each vertical blank); returns PC then.
uint16_t RunProcessor(Console& c);
// Offers the processor an interrupt code, as the run does with LineTick's answer.
void InterruptProcessor(Console& c, uint16_t code);

// The MegaCart's read of 0xFFC0-0xFFFF: switches the bank, then reads the (new) byte.
uint8_t BankSelectRead(Console& c, uint16_t address);

// The module: power-on (both parts off, the RAM cleared, the sound chip reset and handed to the
// synthesizer); its port writes (0x50, 0x51, 0x53, 0x7F; `cycle` is the processor cycle since
// the last frame end) and its one read (0x52); each part switched, copying banks in and out of
// the memory; a whole record put in place (both parts off, the record copied, then each part
// switched as the record says).
void ModulePowerOn(Console& c);
void ModulePortOut(Console& c, uint8_t port, uint8_t value, uint32_t cycle);
uint8_t ModulePortIn(Console& c, uint8_t port);
void ModuleSetUpper(Console& c, bool on);
void ModuleSetLower(Console& c, bool on);
void ModuleRestore(Console& c, const ModuleState& state);

// The byte a console read of controller 0 or 1 returns in the current mode.
uint8_t ReadController(const Console& c, int controller);

// The processor's port calls (ports.cpp).
uint8_t PortIn(Console& c, uint8_t port);
void PortOut(Console& c, uint8_t port, uint8_t value);

// ScanLine's value in the vertical blank: the budget after line 191, or after line 192.
inline int BlankScanLine(const Console& c)
{
    return c.Video.Accurate ? VisibleLines + 1 : VisibleLines;
}
// The accurate picture: the video chip's interrupt output (frame flag AND enable), which drives
// the processor's NMI on its rising edge.
inline bool VideoInterruptLine(const Console& c)
{
    return (c.Video.Vdp.Status & VdpStatusFrame) != 0 && (c.Video.Vdp.Regs[1] & Reg1FrameInterrupt) != 0;
}
// The processor's end of each budget: the next line's refresh, or (answering IntQuit) the end of
// the frame at the start of the blank.
uint16_t LineTick(Console& c, CpuState& cpu);
// True between frames: the console stands at the start of a vertical blank.
bool AtFrameEnd(const Console& c);
// The blank's frame work with the frame's input; answers the interrupt to offer.
uint16_t FinishBlank(Console& c, const uint16_t (&words)[ControllerCount]);
// RunFrame without the rewind log: the replay's step.
void StepFrame(Console& c, const uint16_t (&words)[ControllerCount]);

// Why a record from outside (a save state) cannot be this console's, naming the field; null when
// it can be. A field added to a record needs its check in that record's function (the sizes
// asserted above change with the fields).
const char* MapperStateProblem(const Console& c, const MapperState& mapper);
const char* ModuleStateProblem(Console& c, const ModuleState& module);
const char* ControllerStateProblem(const ControllerState& controllers);
const char* FrameCountersProblem(const Console& c, const FrameCounters& counters);
// The whole snapshot, naming the record and its field ("Vdp.ChrTab is not where register 2 puts
// it"); null when every field of every record holds a value the console can have at the start of
// a blank. This adds what only the whole console knows (the processor stands at the blank with
// no delayed interrupt, the queued sound writes agree with the module's chip). The text stays
// valid until the next call.
const char* ConsoleSnapshotProblem(Console& c, const ConsoleSnapshot& snapshot);

void CaptureConsole(const Console& c, ConsoleSnapshot& snapshot);
// False, with nothing changed, when the snapshot holds a value this console cannot have.
bool RestoreConsole(Console& c, const ConsoleSnapshot& snapshot);

uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed = 0);

// A save state file: magic, format version, payload length, the cartridge's hash and a
// checksum of the payload, then the payload (the snapshot and the picture of its frame).
constexpr char SaveStateMagic[8] = {'P', 'E', 'L', 'K', 'O', 'R', 'S', 'S'};
// 2: the accurate picture's blank is ScanLine 193 and its processor carries cycles between budgets.
constexpr uint32_t SaveStateVersion = 2;
constexpr size_t SaveStateHeaderSize = 8 + 4 + 4 + 8 + 8;
// The largest file; a save with few queued sound writes is far smaller.
constexpr size_t SaveStateLargest =
    SaveStateHeaderSize + sizeof(ConsoleSnapshot) + ScreenImageWidth * ScreenImageHeight;

// Rewind's frame-loop calls: at the start of each blank (counts the frame, takes the snapshot
// when one is due), and at the start of the next RunFrame, with that frame's input and the sound
// run the front end made of the frame just ended; forgetting the history, and starting it again
// from the console as it stands (a loaded state).
void RewindAtBlank(Console& c);
void RewindRecordFrame(Console& c, const uint16_t (&words)[ControllerCount]);
void RewindClear(Console& c);
void RewindRestart(Console& c);
