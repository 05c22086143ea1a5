// Console machine: start-up, memory and port map, controllers, scanline and frame loop.
//
// Models: one ColecoVision console around the Z80. The 64 KB address space holds the 8 KB BIOS at
// 0x0000, 1 KB of RAM mirrored eight times over 0x6000-0x7FFF and a cartridge of up to 32 KB at
// 0x8000, or a bank-switched MegaCart of 64 KB to 1 MB (its last 16 KB bank fixed at 0x8000, the
// bank chosen by a read of 0xFFC0-0xFFFF at 0xC000); everything else reads 0xFF and only RAM can
// be written. I/O ports decode on address
// bits 5-7 (and bit 0 for the video chip): keypad/joystick mode selection, the video chip, the
// sound chip and the two hand controllers. The scanline loop gives the processor one budget per
// visible line and one for the vertical blank, and does all frame work in that blank. Each chip
// and the console keep their state in one record (CpuState, VdpState, PsgState and the
// synthesizer's chip, ControllerState, MapperState, FrameCounters), which power-on assigns
// afresh; a snapshot of all of them at the start of a blank is what save states and rewind
// store and put back.
//
// Deliberately not modelled: bus timing below one instruction, the controllers' spinner and
// interrupt lines, expansion ports, and any other cartridge mapper (a file past 32 KB that is not
// a MegaCart is cut at 32 KB).
//
// How it is called: PelkorMain reads the command line into the settings below, then for each
// cartridge calls StartMachine, which loads the images, resets the chips and runs the processor
// until the front end sets QuitRequested; then SoundSilence and StopMachine. The processor reaches
// the console only through BusRead, BusWrite, PortIn, PortOut and LineTick, defined here. The
// frame loop calls FramePoll and DisplayFrame, which the front end (or a test or tool) defines;
// from within FramePoll the front end may save or load a state (EncodeSaveState,
// DecodeSaveState) or go back (RewindFrames), and the machine carries on from there.
#pragma once

#include <cstdint>
#include <cstdio>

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

// Loads the BIOS (BiosPath) and the cartridge, resets the console and runs it until it quits.
// False when it could not start; the reason is printed while VerboseLevel is nonzero.
bool StartMachine(const char* cartridgePath);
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
    NotMegaCart,  // the file is left at its start, nothing was allocated
    Loaded,
    NoMemory,     // no room for the image
    ShortRead,    // the file gave fewer bytes than its size promised
};

// Bank count of the loaded MegaCart, 0 for a plain cartridge (part of the cartridge, not of
// the console's state).
extern uint32_t MegaCartBanks;
// What the mapper holds: the bank seen at 0xC000.
struct MapperState {
    uint32_t SelectedBank = 0;
};
extern MapperState Mapper;
inline uint32_t& SelectedBank = Mapper.SelectedBank;

// Called with the cartridge file open at its start. When it is a MegaCart, reads it whole into
// an image of its own, maps the last bank and bank 0 into CpuMemory and sets size to the file's
// size; a file that cannot seek is never taken for one.
MegaCartLoad LoadMegaCart(std::FILE* file, uint32_t& size);
// Frees the image; safe when there is none. StopMachine calls it.
void FreeMegaCart();
// BusRead's path for 0xFFC0-0xFFFF: switches the bank of a MegaCart, then reads the (new) byte.
uint8_t BankSelectRead(uint16_t address);
// Shows bank `bank` (below MegaCartBanks) at 0xC000; nothing for a plain cartridge.
void MapMegaCartBank(uint32_t bank);
// Hash of the loaded MegaCart's whole image (HashBytes), 0 for a plain cartridge.
uint64_t MegaCartImageHash();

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

// The controllers as the console sees them: one record, assigned afresh at power-on.
struct ControllerState {
    // Element 0 controller 1, element 1 controller 2; rebuilt by the front end every frame.
    uint16_t Words[ControllerCount] = {JoyIdle, JoyIdle};
    // false: reads return the keypad and fire A; true: the stick and fire B.
    bool JoystickMode = false;
};

extern ControllerState Controllers;
inline uint16_t (&JoyState)[ControllerCount] = Controllers.Words;
inline bool& JoystickMode = Controllers.JoystickMode;
// Code the keypad hardware reports for each key number.
extern const uint8_t KeypadCodes[KeypadKeys];

// The byte a console read of controller 0 or 1 returns in the current mode.
uint8_t ReadController(int controller);

// ---------------------------------------------------------------------------------------------
// Scanline and frame loop

constexpr int VisibleLines = 192;
constexpr int LinesPerFrame = VisibleLines + 1;  // the vertical blank is one long budget
constexpr uint8_t AutofirePhaseMask = 0x07;
constexpr uint8_t AutofireReleasedFrom = 4;  // phases 4-7 read the fire buttons released

struct FrameCounters {
    uint8_t ScanLine = 0;       // 0-191 visible, 192 the vertical blank
    uint8_t AutofirePhase = 0;  // kept across machine runs
};

extern FrameCounters Counters;
inline uint8_t& ScanLine = Counters.ScanLine;
inline uint8_t& AutofirePhase = Counters.AutofirePhase;
extern bool QuitRequested;     // set by the front end; the machine stops at the frame end

// Front-end hooks called at each vertical blank (defined by the front end, a test or a tool).
void FramePoll();
void DisplayFrame();

// ---------------------------------------------------------------------------------------------
// Snapshots, save states and rewind (snapshot.cpp, save_state.cpp, rewind.cpp)
//
// A snapshot is taken at the start of a vertical blank, once the blank's budget is set and before
// the front end's FramePoll: the one moment of a frame where nothing is half done. Restoring one
// from within FramePoll (or a script hook it calls) continues the machine from that moment, so
// that the rest of the frame and every frame after it run as they did the first time.

// The whole console, one member per state record. A chip added to the console adds its record
// here (anywhere), and one line each to CaptureConsole and RestoreConsole (snapshot.cpp); a save
// state writes and reads this record as it stands, so SaveStateVersion goes up with it.
struct ConsoleSnapshot {
    CpuState Cpu;
    VdpState Vdp;
    uint8_t VideoRam[VideoRamSize];
    uint8_t Ram[RamSize];
    ControllerState Controllers;
    MapperState Mapper;
    FrameCounters Counters;
    PsgState Psg;  // without its sinks: the running machine's stay
    SynthSnapshot Synth;
};

void CaptureConsole(ConsoleSnapshot& snapshot);
// False, with nothing changed, when the snapshot holds a value this console cannot have (a
// screen mode past the four, a bank the cartridge lacks, ...).
bool RestoreConsole(const ConsoleSnapshot& snapshot);

// Identity of the loaded cartridge (every byte of its file, and its size): a save state is
// only loaded on the cartridge it was saved from. Set by StartMachine.
extern uint64_t CartridgeHash;
uint64_t HashBytes(const uint8_t* bytes, size_t count, uint64_t seed = 0);

// A save state file: magic, format version, payload length, the cartridge's hash and a
// checksum of the payload, then the payload (the snapshot and the picture of its frame).
constexpr char SaveStateMagic[8] = {'P', 'E', 'L', 'K', 'O', 'R', 'S', 'S'};
constexpr uint32_t SaveStateVersion = 1;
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
// about 10 MB, for 2,000 frames (33 seconds at 60 frames a second).
constexpr int RewindInterval = 10;
constexpr int RewindSnapshots = 200;
constexpr int64_t RewindFramesKept = int64_t{RewindInterval} * RewindSnapshots;

// Frames the console can go back from where it stands.
int64_t RewindAvailable();
// Goes back `frames` frames (from within FramePoll); false, with nothing changed, when the
// history does not reach that far.
bool RewindFrames(int64_t frames);
// Forgets the history (a new machine run).
void RewindClear();
// Forgets the history and starts it again from the console as it stands (a loaded state).
void RewindRestart();
// The scanline loop's calls: at the start of each blank (false: a replay ends here, the
// processor must stop), after FramePoll, and after DisplayFrame; RewindReplaying tells the loop
// to use the recorded input and sound runs instead of the front end.
bool RewindAtBlank();
void RewindRecordInput();
void RewindRecordSound();
bool RewindReplaying();
// What LineTick does in a blank after RewindAtBlank: the frame work, answering the interrupt.
uint16_t FinishBlank();
void RewindReplayInput();
void RewindReplaySound();
