// console-run: the console alone, headless, with do-nothing front-end hooks. Runs a cartridge on a
// BIOS for a number of frames, optionally with scripted controller words, then writes the picture
// as a PNG, compares it with a baseline (on a mismatch writing this run's picture and a difference
// picture beside the baseline), or prints the speed. The golden-image tests, the fuzzing
// and the console benchmark use it.
//
// console-run [--bios FILE] [--frames N] [--input FILE] [--screenshot FILE] [--compare FILE]
//             [--verbose N] [--simple-video] [--all-sprites] [--bench] CARTRIDGE
//
// The picture is the accurate chip's with the console's timing unless --simple-video asks for the
// simplified one; --all-sprites draws every sprite of a line.
//
// Input script: one line per change, "FRAME JOY1 JOY2" with the two controller words in hex
// (active low, as the console's controller state holds them); from that frame on they hold.
// '#' starts a comment.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_io.h"
#include "arguments.h"
#include "rom_files.h"
#include "picture.h"

namespace {

struct InputChange {
    long frame;
    uint16_t joy[ControllerCount];
};

long FramesWanted = 600;
long FramesDone;
std::vector<InputChange> Input;
size_t NextInput;
uint16_t CurrentInput[ControllerCount] = {JoyIdle, JoyIdle};

bool ParseNumber(const char* text, long& value, long low, long high)
{
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool ParseWord(const std::string& text, uint16_t& value)
{
    if (text.empty() || text.size() > 4) return false;
    char* end = nullptr;
    unsigned long parsed = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0') return false;
    value = static_cast<uint16_t>(parsed);
    return true;
}

// Far past any input script a person writes.
constexpr uint64_t InputMaxFileSize = 64 << 20;

bool LoadInput(const std::string& path, std::string& error)
{
    std::string whole;
    if (const char* reason = ReadRegularFile(path.c_str(), InputMaxFileSize, whole)) {
        error = "cannot open input script " + path + ": " + reason;
        return false;
    }
    std::istringstream in(whole);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string frame, joy1, joy2, extra;
        if (!(words >> frame)) continue;
        InputChange change{};
        if (!(words >> joy1 >> joy2) || (words >> extra) || !ParseNumber(frame.c_str(), change.frame, 0, 1L << 30) ||
            !ParseWord(joy1, change.joy[0]) || !ParseWord(joy2, change.joy[1]) ||
            (!Input.empty() && change.frame < Input.back().frame)) {
            error = path + ":" + std::to_string(number) + ": expected \"FRAME JOY1 JOY2\" (hex words, frames in order)";
            return false;
        }
        Input.push_back(change);
    }
    return true;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "console-run: %s\n", message.c_str());
    return 1;
}

// The BIOS that the build places beside the executable.
std::string DefaultBios(const char* argv0)
{
    std::string path = argv0;
    size_t slash = path.find_last_of('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "coleco.rom";
}

// The scripted input of the next frame. Rewritten every frame, as the front end does, so
// autofire never sticks.
FrameInput NextFrameInput()
{
    while (NextInput < Input.size() && Input[NextInput].frame <= FramesDone) {
        CurrentInput[0] = Input[NextInput].joy[0];
        CurrentInput[1] = Input[NextInput].joy[1];
        ++NextInput;
    }
    FrameInput input;
    input.Words[0] = CurrentInput[0];
    input.Words[1] = CurrentInput[1];
    return input;
}

void PrintLog(void*, const char* text)
{
    std::fputs(text, stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage =
        "usage: console-run [--bios FILE] [--frames N] [--input FILE] [--screenshot FILE] [--compare FILE] "
        "[--verbose N] [--simple-video] [--all-sprites] [--controller1 KIND] [--controller2 KIND] [--bench] "
        "CARTRIDGE";
    std::string controllers[ControllerCount];
    std::string bios = DefaultBios(argv[0]);
    std::string inputPath, screenshot, compare;
    int64_t frames = FramesWanted;
    int64_t verbose = 0;
    bool bench = false;
    bool simpleVideo = false;
    bool allSprites = false;
    const ArgumentOption table[] = {
        {"--bench", ArgumentKind::Switch, &bench},
        {"--simple-video", ArgumentKind::Switch, &simpleVideo},
        {"--all-sprites", ArgumentKind::Switch, &allSprites},
        {"--bios", ArgumentKind::Text, &bios},
        {"--frames", ArgumentKind::Number, &frames, 1, 1L << 30, "--frames needs a count from 1"},
        {"--verbose", ArgumentKind::Number, &verbose, 0, 255, "--verbose needs a number from 0 to 255"},
        {"--input", ArgumentKind::Text, &inputPath},
        {"--screenshot", ArgumentKind::Text, &screenshot},
        {"--compare", ArgumentKind::Text, &compare},
        {"--controller1", ArgumentKind::Text, &controllers[0]},
        {"--controller2", ArgumentKind::Text, &controllers[1]},
    };
    ParsedArguments parsed;
    std::string error;
    if (!ParseArguments(argc, argv, {table, usage, "cartridge"}, parsed, error)) return Fail(error);
    FramesWanted = static_cast<long>(frames);
    if (simpleVideo) VideoAccurate = 0;
    if (allSprites) AllSprites = 1;
    for (int port = 0; port < ControllerCount; ++port) {
        if (controllers[port].empty()) continue;
        const int32_t kind = ControllerNamed(controllers[port].c_str());
        if (kind < 0) return Fail("no controller named " + controllers[port] + ": hand, sac, roller or wheel");
        ControllerOption[port] = static_cast<int8_t>(kind);
    }
    const char* cartridge = parsed.Operands[0].c_str();
    if (bios.size() >= PathBufferSize) return Fail("BIOS path too long: " + bios);
    if (!inputPath.empty() && !LoadInput(inputPath, error)) return Fail(error);

    std::snprintf(BiosPath, sizeof BiosPath, "%s", bios.c_str());
    VerboseLevel = static_cast<uint8_t>(verbose);

    const RomFiles files(cartridge);
    ConsoleFailure failure;
    ConsolePtr console = BuildConsole(files, {nullptr, PrintLog}, failure);
    if (console == nullptr) return Fail(std::string("the console did not start with ") + cartridge + " on " + bios);
    if (VerboseLevel != 0) PrintLog(nullptr, "RUNNING ROM CODE...\n");
    auto start = std::chrono::steady_clock::now();
    // The first frame runs from the reset, before any frame poll; each later one takes the input
    // the script gave for it.
    RunFrame(*console, FrameInput{});
    while (++FramesDone < FramesWanted) {
        RunFrame(*console, NextFrameInput());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    if (bench) {
        double mhz = static_cast<double>(FramesDone) * ConsoleFramePeriod(*console) / seconds / 1e6;
        std::printf("frames=%ld seconds=%.3f fps=%.1f mhz=%.1f\n", FramesDone, seconds, FramesDone / seconds, mhz);
    }
    const PictureSource source = PictureOf(*console);
    RgbPicture picture = CapturePicture(source);
    if (!screenshot.empty() && !WritePng(screenshot, picture, error)) return Fail(error);
    if (!compare.empty()) {
        if (!MatchesPicturePng(source, compare, error, StemBeside(compare))) {
            return Fail(error + (screenshot.empty() ? "" : "; this run's picture: " + screenshot));
        }
        std::printf("picture matches %s\n", compare.c_str());
    }
    return 0;
}
