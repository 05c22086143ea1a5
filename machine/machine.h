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
// Deliberately not modelled: bus timing below one instruction, a spinner step anywhere but at
// a visible line's end (steps spread over the 192 visible lines; none fall in the blank), any
// expansion but the Super Game Module (the Adam's memory map and devices among them), and any
// cartridge mapper but the MegaCart and the Activision board (board.h; a file past 32 KB that
// neither takes is cut at 32 KB).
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
#include "console_records.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------------
// The console

struct Board;
struct DebugState;
// Frees the debugger's state (debugger.cpp), so that files without debug_bus.h can hold one.
struct DebugStateDeleter {
    void operator()(DebugState* state) const noexcept;
};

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
    uint32_t ActivisionImageBanks = 0;  // the Activision board's banks in the file; 0 for any other
    EepromChip EepromKind = EepromChip::None;  // the board's chip: not state, the cartridge's make
    EepromState Eeprom;
    bool Spinners = false;  // a port has a spinner (the options' controllers): lines look at them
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
    // The debugger (debug_bus.h), made when it is first armed; null in a console never debugged.
    std::unique_ptr<DebugState, DebugStateDeleter> Debug;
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
// The debugger's share of a frame (debugger.cpp): before the run (forgets the last stop; true
// when the run is to take the debugging bus) and after it (true when it stopped in the frame).
bool DebugBeforeRun(Console& c);
bool DebugAfterRun(Console& c);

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

// The Activision board's EEPROM (eeprom.cpp): its size (0 for none); power-on (every byte 0xFF,
// as a blank part is delivered, the lines released); the master's two lines as the processor
// sets them; the data line as the processor reads it (the master's and the chip's, wired AND).
// Power-on leaves the contents alone: they outlive the power, and the console's creation fills
// them with 0xFF, as a blank part is delivered, before a front end puts its file's in.
uint32_t EepromSize(EepromChip chip);
void EepromPowerOn(EepromState& e);
void EepromSetClock(EepromState& e, EepromChip chip, bool high);
void EepromSetData(EepromState& e, EepromChip chip, bool high);
inline bool EepromDataLine(const EepromState& e)
{
    return e.Data && e.Output;
}
// Why a record from a save state cannot be this chip's; null when it can.
const char* EepromStateProblem(const EepromState& e, EepromChip chip);

// The spinners' share of a visible line's end: a port's step, if one falls on this line, and the
// interrupt it raises (IntNone when none).
uint16_t SpinLine(Console& c);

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
// 3: the snapshot carries the Activision board's EEPROM.
// 4: the controllers' record carries the spinners.
constexpr uint32_t SaveStateVersion = 4;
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
