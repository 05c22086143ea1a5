// libretro-bench: the speed of a libretro core, ours or another's, as a frontend with nothing
// behind it sees it. Opens the core with dlopen, loads a cartridge from a file, runs a number of
// frames with callbacks that take the picture and sound and do nothing with them, and prints the
// frames per second of those frames alone (loading and start-up left out).
//
// libretro-bench [--bios DIR] [--frames N] CORE CARTRIDGE
//
// --bios DIR is the system folder the core is told of, where cores look for their BIOS files;
// without it the core is told of none. The core's options keep their defaults. What the core
// logs goes to standard error, so that a core that refuses the cartridge says why.
#include <dlfcn.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "arguments.h"
#include "libretro_api.h"

namespace {

const char* const Usage = "usage: libretro-bench [--bios DIR] [--frames N] CORE CARTRIDGE";

std::string SystemFolder;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "libretro-bench: %s\n", message.c_str());
    return 1;
}

void CoreLog(retro::LogLevel level, const char* format, ...)
{
    static const char* const Levels[] = {"debug", "info", "warn", "error"};
    std::fprintf(stderr, "[core %s] ", level >= retro::LogDebug && level <= retro::LogError ? Levels[level] : "?");
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

// A frontend that has nothing to offer beyond the system folder and the log: every option at its
// default, every other request refused, as the interface lets a frontend do.
bool Environment(unsigned command, void* data)
{
    switch (command) {
    case retro::EnvGetSystemDirectory:
        if (SystemFolder.empty()) return false;
        *static_cast<const char**>(data) = SystemFolder.c_str();
        return true;
    case retro::EnvGetLogInterface: static_cast<retro::LogCallback*>(data)->Log = CoreLog; return true;
    case retro::EnvSetPixelFormat: return true;  // the picture is never looked at
    case retro::EnvGetVariableUpdate: *static_cast<bool*>(data) = false; return true;
    case retro::EnvSetVariables:
    case retro::EnvSetInputDescriptors:
    case retro::EnvSetControllerInfo: return true;
    default: return false;
    }
}

void Video(const void*, unsigned, unsigned, size_t) {}
void AudioSample(int16_t, int16_t) {}
size_t AudioBatch(const int16_t*, size_t frames)
{
    return frames;
}
void InputPoll() {}
int16_t InputState(unsigned, unsigned, unsigned, unsigned)
{
    return 0;
}

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    int64_t frames = 20000;
    std::string bios;
    const ArgumentOption table[] = {
        {"--frames", ArgumentKind::Number, &frames, 1, INT64_MAX, "--frames needs a count from 1"},
        {"--bios", ArgumentKind::Path, &bios},
    };
    ArgumentRules rules{table, Usage, "core and cartridge"};
    rules.MostOperands = 2;
    rules.LeastOperands = 2;
    rules.AcceptHelp = true;
    ParsedArguments parsed;
    std::string error;
    if (!ParseArguments(argc, argv, rules, parsed, error)) return Fail(error);
    if (parsed.HelpAsked) {
        std::printf("%s\n", Usage);
        return 0;
    }
    SystemFolder = bios;
    // A core given by a bare name would be looked for on the library path, not here.
    const std::string corePath = AbsolutePath(parsed.Operands[0]);
    const std::string cartPath = parsed.Operands[1];

    std::ifstream file(cartPath, std::ios::binary);
    if (!file) return Fail("cannot read " + cartPath);
    const std::vector<char> cartridge{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    void* library = dlopen(corePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return Fail(dlerror());
    decltype(&retro_set_environment) setEnvironment;
    decltype(&retro_set_video_refresh) setVideo;
    decltype(&retro_set_audio_sample) setSample;
    decltype(&retro_set_audio_sample_batch) setBatch;
    decltype(&retro_set_input_poll) setPoll;
    decltype(&retro_set_input_state) setState;
    decltype(&retro_init) init;
    decltype(&retro_deinit) deinit;
    decltype(&retro_get_system_info) systemInfo;
    decltype(&retro_load_game) loadGame;
    decltype(&retro_unload_game) unloadGame;
    decltype(&retro_run) run;
    if (!Find(library, "retro_set_environment", setEnvironment) ||
        !Find(library, "retro_set_video_refresh", setVideo) || !Find(library, "retro_set_audio_sample", setSample) ||
        !Find(library, "retro_set_audio_sample_batch", setBatch) || !Find(library, "retro_set_input_poll", setPoll) ||
        !Find(library, "retro_set_input_state", setState) || !Find(library, "retro_init", init) ||
        !Find(library, "retro_deinit", deinit) || !Find(library, "retro_get_system_info", systemInfo) ||
        !Find(library, "retro_load_game", loadGame) || !Find(library, "retro_unload_game", unloadGame) ||
        !Find(library, "retro_run", run)) {
        return Fail(corePath + " lacks a libretro entry point");
    }

    setEnvironment(Environment);
    setVideo(Video);
    setSample(AudioSample);
    setBatch(AudioBatch);
    setPoll(InputPoll);
    setState(InputState);
    init();
    retro::SystemInfo info{};
    systemInfo(&info);
    // The bytes go over whether or not the core wants its content by path: it may use either.
    const retro::GameInfo game{cartPath.c_str(), cartridge.data(), cartridge.size(), nullptr};
    if (!loadGame(&game)) {
        deinit();
        return Fail(std::string(info.LibraryName != nullptr ? info.LibraryName : corePath) + " refused " + cartPath);
    }

    const auto start = std::chrono::steady_clock::now();
    for (int64_t frame = 0; frame < frames; ++frame) run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    unloadGame();
    deinit();
    std::printf("core=%s frames=%lld seconds=%.3f fps=%.1f\n", info.LibraryName != nullptr ? info.LibraryName : "?",
                static_cast<long long>(frames), seconds, static_cast<double>(frames) / seconds);
    return 0;
}
