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
// and does all frame work in that blank.
//
// Deliberately not modelled: bus timing below one instruction, the controllers' spinner and
// interrupt lines, any expansion but the Super Game Module (the Adam's memory map and devices
// among them), and any other cartridge mapper (a file past 32 KB that is not a MegaCart is cut at
// 32 KB).
//
// How it is called: PelkorMain reads the command line into the settings below, then for each
// cartridge calls StartMachine, which loads the images, resets the chips and runs the processor
// until the front end sets QuitRequested; then SoundSilence and StopMachine. The processor reaches
// the console only through BusRead, BusWrite, PortIn, PortOut and LineTick, defined here. The
// frame loop calls FramePoll and DisplayFrame, which the front end (or a test or tool) defines.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ay.h"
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
// Power-on state of the video chip, the controllers, the sound chip and the Super Game Module
// (not the processor, not the console's memory; the module's RAM is cleared and both its parts
// are off). StartMachine calls it once both memories are loaded, the BIOS at 0x0000.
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

// Bank count of the loaded MegaCart, 0 for a plain cartridge; the selected bank.
extern uint32_t MegaCartBanks;
extern uint32_t SelectedBank;

// Called with the cartridge file open at its start. When it is a MegaCart, reads it whole into
// an image of its own, maps the last bank and bank 0 into CpuMemory and sets size to the file's
// size; a file that cannot seek is never taken for one.
MegaCartLoad LoadMegaCart(std::FILE* file, uint32_t& size);
// Frees the image; safe when there is none. StopMachine calls it.
void FreeMegaCart();
// BusRead's path for 0xFFC0-0xFFFF: switches the bank of a MegaCart, then reads the (new) byte.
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
constexpr uint8_t ModuleUpperOn = 0x01;   // port 0x53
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

// What a write to each 8 KB page of the address space reaches.
enum class PageWrite : uint8_t { Nothing, ConsoleRam, ModuleRam };
constexpr int PageShift = 13;
constexpr int Pages = 8;
extern PageWrite PageWrites[Pages];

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
// Ports and controllers

// Port blocks: only bits 5-7 of the port number decode, plus bit 0 for the video chip.
constexpr uint8_t PortBlockMask = 0xE0;
constexpr uint8_t PortKeypadMode = 0x80;    // write: keypad mode
constexpr uint8_t PortVideo = 0xA0;         // even: data, odd: control / status
constexpr uint8_t PortJoystickMode = 0xC0;  // write: joystick mode
constexpr uint8_t PortController = 0xE0;    // read: controllers; write: sound chip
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

// Element 0 controller 1, element 1 controller 2; rebuilt by the front end every frame.
extern uint16_t JoyState[ControllerCount];
// false: reads return the keypad and fire A; true: the stick and fire B.
extern bool JoystickMode;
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

extern uint8_t ScanLine;       // 0-191 visible, 192 the vertical blank
extern uint8_t AutofirePhase;  // kept across machine runs
extern bool QuitRequested;     // set by the front end; the machine stops at the frame end

// Front-end hooks called at each vertical blank (defined by the front end, a test or a tool).
void FramePoll();
void DisplayFrame();
