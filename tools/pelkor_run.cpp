// pelkor-run: Pelkor's own program flow (command line, desktop start-up, cartridge selection, the
// machine runs) on the headless backend. Runs a cartridge for N frames from a script, writes the
// picture and the sound, and measures speed: our test driver, benchmark and automation tool.
//
// pelkor-run [--help] [--bios FILE] [--profile FILE] [--frames N] [--script FILE] [--screenshot FILE]
//            [--compare FILE] [--wav FILE] [--symbols FILE] [--simple-video] [--bench] CARTRIDGE
//
// --profile and --compare are ours beyond the program's own flow: a profile other than the one
// next to the executable (so runs do not share it), and a pixel comparison of the last picture
// with a baseline PNG (exit status 1 when it differs). --simple-video passes the program its own
// -simplevideo option. --symbols names addresses for the script's debugger lines (run_debugger.h);
// without it, NAME.sym or NAME.noi beside the cartridge NAME.EXT is loaded when there is one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arguments.h"
#include "frontend.h"
#include "rom_files.h"
#include "program.h"
#include "picture.h"
#include "platform.h"
#include "run_debugger.h"
#include "machine_loop.h"

namespace {

const char* const Usage =
    "usage: pelkor-run [--bios FILE] [--profile FILE] [--frames N] [--script FILE] [--screenshot FILE] "
    "[--compare FILE] [--wav FILE] [--symbols FILE] [--simple-video] [--bench] CARTRIDGE";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "pelkor-run: %s\n", message.c_str());
    return 1;
}

// The running console's picture; after the run, the last console's as it ended.
PictureSource CurrentPicture()
{
    if (RunningConsole != nullptr) return PictureOf(*RunningConsole);
    return {LastPicture.Image, &LastPicture.Palette};
}

bool WriteShot(const std::string& path, std::string& error)
{
    return WritePicturePng(CurrentPicture(), path, error);
}

// Script lines "save FILE", "load FILE" and "rewind N", at their frame's FramePoll.
bool ActOnState(PlatformStateAction action, const std::string& path, int64_t frames, std::string& error)
{
    const char* failure = nullptr;
    switch (action) {
    case PlatformStateAction::Save: failure = SaveStateFile(AbsolutePath(path).c_str()); break;
    case PlatformStateAction::Load: failure = LoadStateFile(AbsolutePath(path).c_str()); break;
    case PlatformStateAction::Debug: return ActOnDebugLine(RunningConsole, path, error);
    case PlatformStateAction::Controller: {
        // The next console's too, as the command line's choice would be.
        const int port = static_cast<int>(frames) - 1;
        const int32_t kind = ControllerNamed(path.c_str());
        if (kind < 0 || port < 0 || port >= ControllerCount) {
            error = "no controller " + path;
            return false;
        }
        ControllerOption[port] = static_cast<int8_t>(kind);
        if (RunningConsole != nullptr) {
            ConsoleOptions console = GetConsoleOptions(*RunningConsole);
            console.Controllers[port] = static_cast<ControllerKind>(kind);
            SetConsoleOptions(*RunningConsole, console);
        }
        return true;
    }
    case PlatformStateAction::Spin: {
        int port = 0, dx = 0, dy = 0;
        const int read = std::sscanf(path.c_str(), "%d %d %d", &port, &dx, &dy);
        if (read < 2 || port < 1 || port > ControllerCount) {
            error = "spin needs a port and steps";
            return false;
        }
        SpinSteps[port - 1] = static_cast<int8_t>(dx);
        if (read == 3) SpinSteps[2 - port] = static_cast<int8_t>(dy);
        return true;
    }
    case PlatformStateAction::Press:
    case PlatformStateAction::Release:
        if (!HoldButtonNamed(static_cast<int>(frames) - 1, path.c_str(), action == PlatformStateAction::Press)) {
            error = "no button " + path;
            return false;
        }
        return true;
    case PlatformStateAction::Rewind:
        if (RunningConsole == nullptr || RewindAvailable(*RunningConsole) < frames) {
            const int64_t available = RunningConsole != nullptr ? RewindAvailable(*RunningConsole) : 0;
            error = "only " + std::to_string(available) + " frames to go back";
            return false;
        }
        if (!RewindFrames(*RunningConsole, frames)) {
            failure = ConsoleHeldMidFrame(*RunningConsole) != nullptr ? ConsoleHeldMidFrame(*RunningConsole)
                                                                      : "the console could not go back";
        }
        break;
    }
    if (failure != nullptr) error = failure;
    return failure == nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    PlatformOptions options;
    options.Backend = PlatformBackend::Headless;
    std::string bios, profile, screenshot, compare, symbols;
    bool simpleVideo = false;
    const ArgumentOption table[] = {
        {"--bench", ArgumentKind::Switch, &options.Bench},
        {"--simple-video", ArgumentKind::Switch, &simpleVideo},
        {"--frames", ArgumentKind::Number, &options.Frames, 1, INT64_MAX, "--frames needs a count from 1"},
        {"--bios", ArgumentKind::Path, &bios},
        {"--profile", ArgumentKind::Path, &profile},
        {"--script", ArgumentKind::Path, &options.ScriptPath},
        {"--screenshot", ArgumentKind::Path, &screenshot},
        {"--compare", ArgumentKind::Path, &compare},
        {"--wav", ArgumentKind::Path, &options.WavPath},
        {"--symbols", ArgumentKind::Path, &symbols},
    };
    ArgumentRules rules{table, Usage, "cartridge"};
    rules.AcceptHelp = true;
    ParsedArguments parsed;
    std::string error;
    if (!ParseArguments(argc, argv, rules, parsed, error)) return Fail(error);
    if (parsed.HelpAsked) {
        std::printf("%s\n", Usage);
        return 0;
    }
    if (parsed.Operands[0].empty()) return Fail(Usage);
    // The cartridge goes to the program as given, so a bare name is looked for in ROMS, as the
    // program in a window looks for it.
    std::string cartridge = parsed.Operands[0];
    if (bios.size() >= PathBufferSize || profile.size() >= PathBufferSize) {
        return Fail("a path given is longer than 259 characters");
    }

    if (!symbols.empty()) {
        if (!LoadRunSymbols(symbols, error)) return Fail(error);
    } else {
        // The assembler's symbol file beside the cartridge, if it left one.
        const size_t dot = cartridge.find_last_of('.');
        const size_t slash = cartridge.find_last_of("/\\");
        const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                     ? cartridge.substr(0, dot)
                                     : cartridge;
        for (const char* extension : {".sym", ".noi"}) {
            std::string ignored;
            if (std::FILE* file = std::fopen((stem + extension).c_str(), "rb")) {
                std::fclose(file);
                if (LoadRunSymbols(stem + extension, ignored)) break;
            }
        }
    }
    SetMachineDebugHook(RunDebuggerHook, nullptr);
    PacingEnabled = !options.Bench;
    PlatformSetShotHandler(WriteShot);
    PlatformSetStateHandler(ActOnState);
    if (!PlatformStart(options, error)) return Fail(error);
    SetPathOverrides(bios.empty() ? nullptr : bios.c_str(), profile.empty() ? nullptr : profile.c_str());

    char simpleOption[] = "-simplevideo";
    std::vector<char*> programArgs = {argv[0]};
    if (simpleVideo) programArgs.push_back(simpleOption);
    programArgs.push_back(cartridge.data());
    programArgs.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    int status = PelkorMain(static_cast<int>(programArgs.size()) - 1, programArgs.data());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    bool written = screenshot.empty() || WritePicturePng(CurrentPicture(), screenshot, error);
    std::string stopError;
    bool stopped = PlatformStop(stopError);
    if (!written) return Fail(error);
    if (!stopped) return Fail(stopError);
    if (!RunDebuggerProblem().empty()) return Fail(RunDebuggerProblem());
    if (status != 0) return Fail("the program ended with status " + std::to_string(status));
    if (!compare.empty()) {
        if (!MatchesPicturePng(CurrentPicture(), compare, error)) return Fail(error);
        std::printf("picture matches %s\n", compare.c_str());
    }

    if (options.Bench) {
        uint64_t frames = PlatformReport().Frames;
        double mhz = static_cast<double>(frames) * VPeriod / seconds / 1e6;
        std::printf("frames=%llu seconds=%.3f fps=%.1f mhz=%.1f\n", static_cast<unsigned long long>(frames), seconds,
                    frames / seconds, mhz);
    }
    return 0;
}
