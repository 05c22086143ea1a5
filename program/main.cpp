// Program entry: the files next to the executable, the command line, and the machine loop, one
// run per chosen cartridge.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "frontend.h"
#include "rom_files.h"
#include "os2.h"
#include "program.h"
#include "audio_stream.h"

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

// The command line's cartridge did not load (1 is a front end that could not start).
constexpr int CartridgeFailedStatus = 2;

const char* BiosOverride = nullptr;
const char* ProfileOverride = nullptr;

void Override(char* slot, const char* path)
{
    if (path != nullptr) {
        std::snprintf(slot, PathBufferSize, "%s", path);
    }
}

// The machine's hooks in the program: the front end's frame work, and its messages on standard
// output.
void PollHook(void*)
{
    FramePoll();
}

void DisplayHook(void*)
{
    DisplayFrame();
}

void PrintHook(void*, const char* text)
{
    std::fputs(text, stdout);
}

// The sound stream plays the running console's chips, and none once it has ended.
void ConsoleHook(void*, Console* console)
{
    if (console == nullptr) {
        // Else the device's loop would go on replaying the console's last frame.
        SoundSilence();
    }
    SynthAttach(console != nullptr ? &ConsoleSynth(*console) : nullptr);
    if (console != nullptr) {
        // Only a cartridge that started is worth offering again.
        NoteCartridgeStarted();
    }
}

constexpr MachineHooks ProgramHooks = {nullptr, PollHook, DisplayHook, PrintHook, ConsoleHook};

void BuildPath(char* slot, const char* program, const char* fileName)
{
    if (!PathNextToProgram(slot, program, fileName)) {
        std::printf("%s: Program path too long, looking for %s in the current directory\n", program, fileName);
    }
}

// The files beside the program are opened only after ROMS has become the current directory, so a
// program path relative to the start directory ("./pelkor", "bin/pelkor") is made absolute first.
// A bare name (found through PATH) has no directory to keep and stays as it is.
std::string AbsoluteProgramPath(const char* program)
{
    const bool hasDirectory = std::strpbrk(program, "/\\") != nullptr;
    if (!hasDirectory || program[0] == '/' || program[0] == '\\') {
        return program;
    }
    std::error_code error;
    const std::filesystem::path start = std::filesystem::current_path(error);
    if (error) {
        return program;
    }
    return (start / program).string();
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
    const std::string programPath = AbsoluteProgramPath(program);
    BuildPath(BiosPath, programPath.c_str(), BiosFileName);
    BuildPath(HelpFilePath, programPath.c_str(), HelpFileName);
    BuildPath(ProfilePath, programPath.c_str(), ProfileFileName);
    Override(BiosPath, BiosOverride);
    Override(ProfilePath, ProfileOverride);

    const CommandLine commandLine = ReadCommandLine(argc, argv);
    std::fflush(stdout);
    if (commandLine.HelpShown) {
        return 0;
    }
    if (commandLine.RefusedArgument != 0) {
        // Whoever started us with this name learns why it did not run, as for a file that does
        // not load.
        std::fprintf(stderr, "%s: %s: the name is longer than %d characters\n", program,
                     argv[commandLine.RefusedArgument], PathBufferSize - 1);
        return CartridgeFailedStatus;
    }
    if (commandLine.CartridgeArgument != 0) {
        std::strcpy(CartridgePath, argv[commandLine.CartridgeArgument]);
        CommandLineCartridge = commandLine.CartridgeArgument;
    }

    // Without a ROMS directory the current one stays; relative names resolve against it.
    DosSetCurrentDir(RomsDirectory);

    if (!DesktopOpen()) {
        return 1;
    }
    SetMachineHooks(ProgramHooks);
    // Only the first run can be the command line's cartridge.
    bool fromCommandLine = CommandLineCartridge != 0;
    int status = 0;
    while (SelectCartridge(CartridgePath)) {
        ChangeCartridge = false;
        const bool started = StartMachine(CartridgePath);
        SoundSilence();
        if (!started) {
            const char* reason = StartFailure.Reason != nullptr ? StartFailure.Reason : "FAILED";
            const char* file =
                StartFailure.File != nullptr && StartFailure.File[0] != '\0' ? StartFailure.File : CartridgePath;
            if (fromCommandLine) {
                // Whoever started us with this cartridge learns why it did not run.
                std::fprintf(stderr, "%s: %s: %s\n", program, file, reason);
                status = CartridgeFailedStatus;
                break;
            }
            // A failure is reported where the user chose, and the choice starts again.
            ReportCartridgeFailure(file, reason);
            fromCommandLine = false;
            continue;
        }
        fromCommandLine = false;
        if (!ChangeCartridge) {
            break;
        }
    }
    DesktopClose();
    return status;
}
