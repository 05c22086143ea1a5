// Program entry and command line: the files next to the executable, the options, and the loop
// that runs one machine per chosen cartridge.
//
// Models: the program's start as a user meets it: -help, the options that set the machine's
// settings (emulation_settings.h), the BIOS, help file and profile found beside the executable, the ROMS
// folder made current, the front end started, then one machine run per cartridge until the user
// quits.
//
// Deliberately not: anything of the console itself (machine/) or of the window (frontend/).
//
// How it is called: the pelkor and pelkor-run executables choose the platform backend and call
// PelkorMain; tools may first name other files with SetPathOverrides.
#pragma once

#include "console.h"
#include "emulation_settings.h"

extern const char* SoundLogName;  // only stored; nothing reads it

constexpr char DefaultSoundLogName[] = "LOG.SND";
constexpr char BiosFileName[] = "coleco.rom";
constexpr char HelpFileName[] = "pelkor.inf";
constexpr char ProfileFileName[] = "pelkor.ini";
constexpr char RomsDirectory[] = "ROMS";

// What the argument reading decided.
struct CommandLine {
    bool HelpShown;         // -help printed the help text: the program ends at once
    int CartridgeArgument;  // index of the accepted cartridge argument, 0 for none
    int RefusedArgument;    // index of a cartridge argument too long to be a name, 0 for none
};

// What the command line asks before anything starts: the help, or an option the program does not
// take (the first one met, as reading would meet it).
struct CommandLineCheck {
    bool HelpAsked;   // -help, --help or -h comes before any wrong option
    int WrongOption;  // index of the first option the program refuses, 0 for none
};

// The machine's settings back at their defaults (the paths are left alone).
void SetDefaultSettings();
// Reads the options from argv[1] on into the machine's settings, printing each problem on
// standard output; argv[0] is the program path that every message names.
CommandLine ReadCommandLine(int argc, char** argv);
// Looks at the options as ReadCommandLine would, changing and printing nothing.
CommandLineCheck CheckCommandLine(int argc, char** argv);
// The banner and help text that -help prints, on standard output.
void PrintProgramHelp();
// Fills a 260-byte path slot with fileName in the directory of programPath (up to its last '/'
// or '\'), or with the bare fileName when programPath has no directory. False, with the bare
// name in the slot, when the joined path would not fit.
bool PathNextToProgram(char* slot, const char* programPath, const char* fileName);
// Tools only: files to use instead of the BIOS and profile next to the executable (null keeps
// that one). PelkorMain applies them after it has built its paths.
void SetPathOverrides(const char* biosPath, const char* profilePath);
// The whole program: settings, paths, ROMS, the front end and one machine run per cartridge.
// Exit status 0 after a normal end or -help, 1 when the front end could not start, 2 when the
// command line's cartridge did not load.
int PelkorMain(int argc, char** argv);
