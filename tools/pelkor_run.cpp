// pelkor-run: Pelkor's own program flow (command line, desktop start-up, cartridge selection, the
// machine runs) on the headless backend. Runs a cartridge for N frames from a script, writes the
// picture and the sound, and measures speed: our test driver, benchmark and automation tool.
//
// pelkor-run [--bios FILE] [--profile FILE] [--frames N] [--script FILE] [--screenshot FILE]
//            [--compare FILE] [--wav FILE] [--bench] CARTRIDGE
//
// --profile and --compare are ours beyond the program's own flow: a profile other than the one
// next to the executable (so runs do not share it), and a pixel comparison of the last picture
// with a baseline PNG (exit status 1 when it differs).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend.h"
#include "machine.h"
#include "picture.h"
#include "platform.h"

namespace {

const char* const Usage =
    "usage: pelkor-run [--bios FILE] [--profile FILE] [--frames N] [--script FILE] [--screenshot FILE] "
    "[--compare FILE] [--wav FILE] [--bench] CARTRIDGE";

int Fail(const std::string& message) {
    std::fprintf(stderr, "pelkor-run: %s\n", message.c_str());
    return 1;
}

// The program makes ROMS current before it opens anything: every name given here is made
// absolute first, so it still means what the user meant.
std::string Absolute(const std::string& path) {
    if (path.empty()) return path;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

bool ParseFrames(const char* text, int64_t& frames) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1) return false;
    frames = value;
    return true;
}

bool WriteShot(const std::string& path, std::string& error) { return WritePicturePng(path, error); }

// Script lines "save FILE", "load FILE" and "rewind N", at their frame's FramePoll.
bool ActOnState(PlatformStateAction action, const std::string& path, int64_t frames, std::string& error) {
    const char* failure = nullptr;
    switch (action) {
    case PlatformStateAction::Save:
        failure = SaveStateFile(Absolute(path).c_str());
        break;
    case PlatformStateAction::Load:
        failure = LoadStateFile(Absolute(path).c_str());
        break;
    case PlatformStateAction::Rewind:
        if (RewindAvailable() < frames) {
            error = "only " + std::to_string(RewindAvailable()) + " frames to go back";
            return false;
        }
        if (!RewindFrames(frames)) failure = "the console could not go back";
        break;
    }
    if (failure != nullptr) error = failure;
    return failure == nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformOptions options;
    options.Backend = PlatformBackend::Headless;
    std::string bios, profile, screenshot, compare, cartridge;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--bench") {
            options.Bench = true;
        } else if (arg == "--frames" && hasValue) {
            if (!ParseFrames(argv[++i], options.Frames)) return Fail("--frames needs a count from 1");
        } else if (arg == "--bios" && hasValue) {
            bios = Absolute(argv[++i]);
        } else if (arg == "--profile" && hasValue) {
            profile = Absolute(argv[++i]);
        } else if (arg == "--script" && hasValue) {
            options.ScriptPath = Absolute(argv[++i]);
        } else if (arg == "--screenshot" && hasValue) {
            screenshot = Absolute(argv[++i]);
        } else if (arg == "--compare" && hasValue) {
            compare = Absolute(argv[++i]);
        } else if (arg == "--wav" && hasValue) {
            options.WavPath = Absolute(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && cartridge.empty()) {
            cartridge = Absolute(arg);
        } else {
            return Fail(Usage);
        }
    }
    if (cartridge.empty()) return Fail(Usage);
    if (bios.size() >= PathBufferSize || profile.size() >= PathBufferSize) {
        return Fail("a path given is longer than 259 characters");
    }

    PacingEnabled = !options.Bench;
    PlatformSetShotHandler(WriteShot);
    PlatformSetStateHandler(ActOnState);
    std::string error;
    if (!PlatformStart(options, error)) return Fail(error);
    SetPathOverrides(bios.empty() ? nullptr : bios.c_str(), profile.empty() ? nullptr : profile.c_str());

    std::vector<char*> programArgs = {argv[0], cartridge.data(), nullptr};
    auto start = std::chrono::steady_clock::now();
    int status = PelkorMain(2, programArgs.data());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    bool written = screenshot.empty() || WritePicturePng(screenshot, error);
    std::string stopError;
    bool stopped = PlatformStop(stopError);
    if (!written) return Fail(error);
    if (!stopped) return Fail(stopError);
    if (status != 0) return Fail("the program ended with status " + std::to_string(status));
    if (!compare.empty()) {
        if (!MatchesPicturePng(compare, error)) return Fail(error);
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
