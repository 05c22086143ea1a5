// The console's records and constants: the memory map, the boards' bank state, the Super Game
// Module, the ports and controllers, the scanline loop's counters, snapshots and the rewind
// history.
//
// Models: the parts of the console's state that snapshots and save states copy, each in a record
// of its own with its size asserted (a new field needs its check in that record's function,
// machine.h), and the facts about the console's map and timing they rest on.
//
// Deliberately not: the console itself or anything that runs it (machine.h).
//
// How it is called: machine.h includes it; the machine's files and its tests use the records
// through Console's members.
#pragma once

#include <cstdint>
#include <memory>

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
// Activision board (board_activision.cpp): the first 16 KB fixed at 0x8000 (its header at file
// offset 0), one of four 16 KB banks at 0xC000-0xFF7F chosen by a write of 0xFF90, 0xFFA0 or
// 0xFFB0 (banks 1, 2, 3; bank 0 at power-on), and a serial EEPROM on two lines: a write of
// 0xFFC0/0xFFD0 sets its clock low/high, 0xFFE0/0xFFF0 its data line low/high, and a read of
// 0xFF80 gives the data line in bit 0. The rest of 0xFF80-0xFFFF reads 0xFF.

constexpr uint32_t ActivisionBanks = 4;
constexpr uint32_t ActivisionMaxSize = ActivisionBanks * BankSize;
constexpr uint16_t ActivisionLinesBase = 0xFF80;  // from here on, no ROM
constexpr uint16_t ActivisionEepromRead = 0xFF80;

// The board's EEPROM (eeprom.cpp): a 24C02 (256 bytes, one address byte, 8-byte pages) or a
// 24C256 (32 KB, two address bytes, 64-byte pages), as the data sheets of those parts describe
// their two-wire bus. Kept whole in every snapshot, so a state loaded brings its EEPROM back.
constexpr uint32_t EepromMaxSize = 0x8000;
constexpr uint32_t EepromPageMax = 64;
enum class EepromChip : uint8_t { None, C24C02, C24C256 };
enum class EepromPhase : uint8_t {
    Idle,         // waiting for a start condition
    Device,       // shifting in the device byte
    AddressHigh,  // the 24C256's first address byte
    AddressLow,
    WriteData,    // bytes for the page buffer
    SendAck,      // the chip holds the data line low for the ninth clock
    ReadData,     // the chip shifts a byte out
    TakeAck,      // the master's acknowledge of a byte read
    Count,
};
struct EepromState {
    uint8_t Bytes[EepromMaxSize];  // a 24C02 uses the first 256
    uint8_t Page[EepromPageMax];   // bytes written since the start, committed by the stop
    uint64_t PageFilled;           // which bytes of Page were written
    uint32_t WriteCycles;          // page writes committed since power-on
    uint16_t Address;
    uint16_t PageBase;
    EepromPhase Phase;
    EepromPhase AfterAck;  // where the SendAck phase goes
    uint8_t Bits;          // bits shifted in this byte
    uint8_t Shift;
    bool Clock;     // the master's lines
    bool Data;
    bool Output;    // the chip's data output; false pulls the line low
    bool Reading;   // the device byte asked for reads
    bool MasterAck; // the master acknowledged the byte read
    uint8_t Padding[7];
};
static_assert(sizeof(EepromState) == EepromMaxSize + EepromPageMax + 8 + 4 + 2 + 2 + 4 + 5 + 7,
              "a new EepromState field needs its check in EepromStateProblem");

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
    // Each port's spinner: the share of a step turned so far (in 1/VisibleLines of a step), the
    // lines for which its last step still shows on bit 4, and whether that step went backwards.
    uint8_t SpinPhase[ControllerCount] = {0, 0};
    uint8_t MovedLines[ControllerCount] = {0, 0};
    bool Backward[ControllerCount] = {false, false};
};
static_assert(sizeof(ControllerState) == 12, "a new ControllerState field needs its check in ControllerStateProblem");
// How long a step shows on bit 4, in lines after the one it fell on. Both ports share the one
// interrupt, so a handler started by one port's step reads both ports: steps of both on the same
// line are both seen only if the mark outlasts the handler's second read (over a line after the
// interrupt in a handler that saves registers and counts the first port). Three lines leave room
// for that, and end before the next step's interrupt at the fastest (six lines on), which would
// count it again. (MAME 0.251 keeps it 500 microseconds, about ten lines, unmeasured.)
constexpr uint8_t SpinShownLines = 3;
// The interrupt a step raises: mode 1's restart, which the processor takes only with IFF1 set
// (the pulse is too short to wait for an enable).
constexpr uint16_t SpinInterruptVector = 0x0038;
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
    EepromState Eeprom;  // the Activision board's; blank and idle on any other
};
// (The 2 is the compiler's padding between the records.)
static_assert(sizeof(ConsoleSnapshot) == sizeof(CpuState) + sizeof(VdpState) + VideoRamSize + RamSize +
                                             sizeof(ControllerState) + sizeof(MapperState) + sizeof(FrameCounters) + 2 +
                                             sizeof(PsgState) + sizeof(SynthSnapshot) + sizeof(ModuleState) + sizeof(EepromState),
              "a new ConsoleSnapshot record needs its check in ConsoleSnapshotProblem");

// The longest budget (and so the longest frame) the processor is ever given: past what the
// command line can set (999 lines of 3,000 cycles). Counts in a snapshot stay within it.
constexpr int32_t LongestBudget = 3'000'000;

// Rewind: a snapshot every RewindInterval frames in a ring of RewindSnapshots, allocated with the
// console, and each frame's controller words and sound run; going back restores the newest
// snapshot before the target and replays the frames from there (silently, as fast as the
// processor goes) with the input they had. Memory: RewindSnapshots x sizeof(ConsoleSnapshot),
// about 24 MB (117 KB each, 33 KB of it the Super Game Module, 32 KB the EEPROM), for 2,000 frames (33 seconds at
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

