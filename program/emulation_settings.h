// The emulation settings and paths the program finds before the front end starts, and the
// console the program is running.
//
// Models: what the command line and the profile choose for the console (the picture, its timing,
// autofire, verbosity) and the paths beside the program, kept as program-wide settings; the
// console options they make (CurrentConsoleOptions); the one console the desktop program runs at
// a time (RunningConsole).
//
// Deliberately not: the console's own state, which is all in its value (machine/console.h).
//
// How it is called: the command line (command_line.cpp) sets the settings before the first
// console is built; the front end's profile sets VideoAccurate, AllSprites and MasterVolume; the
// program's loop (machine_loop.h) builds each console from CurrentConsoleOptions and sets
// RunningConsole for the front end while it runs; the settings dialog calls ApplyVideoSettings
// after a change.
#pragma once

#include <cstdint>

#include "console.h"

constexpr int PathBufferSize = 260;  // 259 characters and the terminator

extern uint8_t VerboseLevel;  // nonzero: start-up progress; bit 2: unrecognized instructions
extern int32_t HPeriod;       // CPU cycles per scanline
extern int32_t VPeriod;       // CPU cycles per frame
extern uint8_t UpdatePeriod;  // only range-checked
extern bool AutofireA;
extern bool AutofireB;
extern char BiosPath[PathBufferSize];

// The picture and the console's timing. VideoAccurate and AllSprites are profile settings; the
// command line's choice, when it made one, outranks the profile, and a period the command line
// gave outranks the picture's timing. Once a console runs, HPeriod and VPeriod hold its timing.
extern int32_t VideoAccurate;  // 1: the chip as it is, with the console's timing; 0: simplified
extern int32_t AllSprites;     // 1: the accurate picture draws every sprite of a line
extern int8_t VideoOption;     // -1: the command line chose nothing; else 0 or 1 as VideoAccurate
extern bool HPeriodGiven;      // -hperiod set HPeriod
extern bool VPeriodGiven;      // -vperiod set VPeriod
extern int32_t VPeriodLines;   // -vperiod counted lines of the default HPeriod; else 0
extern bool PalConsole;        // the front end runs the 50 Hz video system
// The cartridge's board (BoardChoice's values): the profile's "board", outranked by -board.
extern int32_t BoardSetting;
extern int8_t BoardOption;  // NoBoardOption: the command line chose none
constexpr int32_t DefaultBoardSetting = 0;
constexpr int32_t BoardSettingMax = 2;
constexpr int8_t NoBoardOption = -1;
// What each port has plugged in (ControllerKind's values): the profile's "controller1" and
// "controller2", outranked by -controller1 and -controller2.
extern int32_t ControllerSetting[ControllerCount];
extern int8_t ControllerOption[ControllerCount];  // NoControllerOption: the command line chose none
constexpr int32_t DefaultControllerSetting = 0;
constexpr int32_t ControllerSettingMax = 3;
constexpr int8_t NoControllerOption = -1;
// How far the mouse turns a spinner: hundredths of a step a pixel, the profile's "mousespeed",
// outranked by -mousespeed.
extern int32_t MouseSpeedSetting;
extern int32_t MouseSpeedOption;  // NoMouseSpeedOption: the command line chose none
constexpr int32_t DefaultMouseSpeed = 50;
constexpr int32_t MouseSpeedMin = 1;
constexpr int32_t MouseSpeedMax = 400;
constexpr int32_t NoMouseSpeedOption = 0;
// The value of a controller's name ("hand", "sac", "roller", "wheel"), -1 for none.
int32_t ControllerNamed(const char* name);
// The value of a board's name ("auto", "activision24c02", "activision24c256"), -1 for no board.
int32_t BoardNamed(const char* name);

constexpr int32_t DefaultVideoAccurate = 1;
constexpr int32_t DefaultAllSprites = 0;
constexpr int8_t NoVideoOption = -1;
constexpr int32_t DefaultHPeriodSetting = 215;
constexpr int32_t DefaultVPeriodSetting = 60000;
constexpr uint8_t DefaultUpdatePeriod = 2;

// Next to the executable.
extern char HelpFilePath[PathBufferSize];
extern char ProfilePath[PathBufferSize];
// The cartridge of the next run: the command line's, then whatever SelectCartridge chose.
extern char CartridgePath[PathBufferSize];
// Index of the argument that named the first cartridge, 0 when none; SelectCartridge takes the
// name from CartridgePath once and clears it.
extern int CommandLineCartridge;

// Loudness of the sound: 0 off, 1 normal (the profile's "volume"); each frame's sound follows it.
extern int32_t MasterVolume;

// The options the settings make for a console.
ConsoleOptions CurrentConsoleOptions();
// The picture those options choose (CurrentConsoleOptions().AccurateVideo), for what follows it
// outside the console: the palette shown before one runs, the audio device's sample size.
bool AccuratePictureChosen();
// The settings into the running console (a change of picture or video system), and its timing
// back into HPeriod and VPeriod; without a running console nothing changes: the next console
// takes the settings when it is built.
void ApplyVideoSettings();
// HPeriod and VPeriod as the console made them (after it was built or its options changed).
void TakeConsoleTiming(const Console& console);

// The console the program runs, null between cartridges.
extern Console* RunningConsole;
