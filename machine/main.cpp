// Program entry: the files next to the executable, the command line, and the machine loop, one
// run per chosen cartridge.
#include <cstdio>
#include <cstring>

#include "frontend.h"
#include "machine.h"
#include "os2.h"
#include "sound.h"

// Startup resets settings and paths, points the BIOS, help and profile paths beside the
// executable, applies overrides, then reads the command line. Showing help ends the run with 0; a
// desktop that fails to open gives 1. Otherwise cartridges run in turn until selection returns
// false or a run ends with ChangeCartridge clear.
char HelpFilePath[PathBufferSize];
char ProfilePath[PathBufferSize];
char CartridgePath[PathBufferSize];
int CommandLineCartridge = 0;

namespace {

void ResetSettings()
{
    SetDefaultSettings();
    std::memset(BiosPath, 0, sizeof BiosPath);
    std::memset(HelpFilePath, 0, sizeof HelpFilePath);
    std::memset(ProfilePath, 0, sizeof ProfilePath);
    std::memset(CartridgePath, 0, sizeof CartridgePath);
    CommandLineCartridge = 0;
}

// ResetSettings leaves these alone, so overrides set before PelkorMain survive its reset. Only the
// pointers are kept: the strings must stay alive until PelkorMain copies them.
const char* BiosOverride = nullptr;
const char* ProfileOverride = nullptr;

// Null keeps the path already in the slot; a longer path is cut to PathBufferSize - 1 characters.
void Override(char* slot, const char* path)
{
    if (path != nullptr) {
        std::snprintf(slot, PathBufferSize, "%s", path);
    }
}

void BuildPath(char* slot, const char* program, const char* fileName)
{
    if (!PathNextToProgram(slot, program, fileName)) {
        std::printf("%s: Program path too long, looking for %s in the current directory\n", program, fileName);
    }
}

}  // namespace

void SetPathOverrides(const char* biosPath, const char* profilePath)
{
    BiosOverride = biosPath;
    ProfileOverride = profilePath;
}

int PelkorMain(int argc, char** argv)
{
    ResetSettings();
    const char* program = (argc > 0 && argv[0] != nullptr) ? argv[0] : "";
    BuildPath(BiosPath, program, BiosFileName);
    BuildPath(HelpFilePath, program, HelpFileName);
    BuildPath(ProfilePath, program, ProfileFileName);
    Override(BiosPath, BiosOverride);
    Override(ProfilePath, ProfileOverride);

    const CommandLine commandLine = ReadCommandLine(argc, argv);
    std::fflush(stdout);
    if (commandLine.HelpShown) {
        return 0;
    }
    // Index 0 is the program name, so 0 can stand for no cartridge argument.
    if (commandLine.CartridgeArgument != 0) {
        std::strcpy(CartridgePath, argv[commandLine.CartridgeArgument]);
        CommandLineCartridge = commandLine.CartridgeArgument;
    }

    // Without a ROMS directory the current one stays; relative names resolve against it.
    DosSetCurrentDir(RomsDirectory);

    if (!DesktopOpen()) {
        return 1;
    }
    while (SelectCartridge(CartridgePath)) {
        // Cleared before each run, so a request left from the previous one cannot cause another
        // round.
        ChangeCartridge = false;
        StartMachine(CartridgePath);
        SoundSilence();
        StopMachine();
        if (!ChangeCartridge) {
            break;
        }
    }
    DesktopClose();
    return 0;
}
