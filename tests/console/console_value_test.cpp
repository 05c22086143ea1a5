// Consoles are values: two of them in one process, run in turn a frame at a time, give each the
// pictures and sound it gives alone, and a console that stops between frames for a while and for
// other work carries on as if it had not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "file_io.h"

namespace {

constexpr int Frames = 240;
constexpr uint32_t SampleRate = 22050;
constexpr uint32_t SoundCapacity = 2048;  // more than a 50 Hz frame gives at this rate

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes(2 * 1024 * 1024);
    size_t size = 0;
    const char* error = ReadRegularFile(path.c_str(), bytes.data(), bytes.size(), size);
    EXPECT_EQ(error, nullptr) << path;
    bytes.resize(error == nullptr ? size : 0);
    return bytes;
}

// A console of one of our cartridges, with the bytes it keeps views of.
struct Machine {
    std::vector<uint8_t> Bios;
    std::vector<uint8_t> Cartridge;
    ConsolePtr Console;
    FrameSound Sound{};
    std::vector<uint8_t> SoundBuffer;

    Machine(const std::string& cartridge, const ConsoleOptions& options)
        : Bios(ReadFile(PELKOR_BIOS_IMAGE)), Cartridge(ReadFile(std::string(PELKOR_CARTS_DIR) + "/" + cartridge))
    {
        ConsoleDescription description;
        description.Bios = {"coleco.rom", true, Bios, Bios.size()};
        description.Cartridge = {cartridge.c_str(), true, Cartridge, Cartridge.size()};
        description.Options = options;
        description.Options.Verbose = 0;
        ConsoleFailure failure;
        Console.reset(CreateConsole(description, failure));
        EXPECT_NE(Console, nullptr) << cartridge << ": " << (failure.Reason != nullptr ? failure.Reason : "");
        SoundBuffer.resize(SoundCapacity);
        Sound = {SoundBuffer.data(), SoundCapacity, 0, 0};
        if (Console != nullptr) SetSampleRate(*Console, SampleRate);
    }
};

// What a run gave, frame by frame: the picture and the samples.
struct Recording {
    std::vector<std::vector<uint8_t>> Pictures;
    std::vector<uint8_t> Samples;
};

// The input of frame `frame`: the stick and fire buttons pressed in a pattern, so that games move.
FrameInput InputOf(int frame)
{
    FrameInput input;
    static const uint16_t Held[] = {JoyIdle, static_cast<uint16_t>(JoyIdle & ~JoyRight),
                                    static_cast<uint16_t>(JoyIdle & ~(JoyDown | JoyFireA)),
                                    static_cast<uint16_t>(JoyIdle & ~(JoyLeft | JoyFireB))};
    input.Words[0] = Held[(frame / 20) % 4];
    input.Words[1] = Held[(frame / 30 + 1) % 4];
    return input;
}

void Step(Machine& machine, Recording& run, int frame)
{
    RunFrame(*machine.Console, InputOf(frame), machine.Sound);
    const uint8_t* picture = ConsolePicture(*machine.Console);
    run.Pictures.emplace_back(picture, picture + ScreenImageWidth * ScreenImageHeight);
    run.Samples.insert(run.Samples.end(), machine.SoundBuffer.begin(),
                       machine.SoundBuffer.begin() + machine.Sound.Count);
}

Recording Alone(const std::string& cartridge, const ConsoleOptions& options)
{
    Machine machine(cartridge, options);
    Recording run;
    if (machine.Console == nullptr) return run;
    for (int frame = 0; frame < Frames; ++frame) Step(machine, run, frame);
    return run;
}

void ExpectSame(const Recording& expected, const Recording& actual, const std::string& what)
{
    ASSERT_EQ(expected.Pictures.size(), actual.Pictures.size()) << what;
    for (size_t frame = 0; frame < expected.Pictures.size(); ++frame) {
        ASSERT_EQ(expected.Pictures[frame], actual.Pictures[frame]) << what << ", frame " << frame;
    }
    EXPECT_EQ(expected.Samples, actual.Samples) << what;
}

struct Pair {
    const char* First;
    bool FirstAccurate;
    const char* Second;
    bool SecondAccurate;
};

class TwoConsoles : public testing::TestWithParam<Pair> {};

// Interleaved frame by frame, with different cartridges, pictures and (for the module) sound
// chips, each console gives exactly what it gives alone.
TEST_P(TwoConsoles, InterleavedRunsMatchRunsAlone)
{
    const Pair pair = GetParam();
    ConsoleOptions first, second;
    first.AccurateVideo = pair.FirstAccurate;
    second.AccurateVideo = pair.SecondAccurate;
    const Recording firstAlone = Alone(pair.First, first);
    const Recording secondAlone = Alone(pair.Second, second);
    ASSERT_FALSE(firstAlone.Samples.empty());

    Machine a(pair.First, first);
    Machine b(pair.Second, second);
    ASSERT_NE(a.Console, nullptr);
    ASSERT_NE(b.Console, nullptr);
    Recording firstTogether, secondTogether;
    for (int frame = 0; frame < Frames; ++frame) {
        Step(a, firstTogether, frame);
        Step(b, secondTogether, frame);
    }
    ExpectSame(firstAlone, firstTogether, pair.First);
    ExpectSame(secondAlone, secondTogether, pair.Second);
    // Different cartridges: had the two shared anything, their runs would have met.
    EXPECT_TRUE(firstTogether.Pictures != secondTogether.Pictures || firstTogether.Samples != secondTogether.Samples);
}

INSTANTIATE_TEST_SUITE_P(Cartridges, TwoConsoles,
                         testing::Values(Pair{"demo.rom", true, "game_module.rom", true},
                                         Pair{"tone_script.rom", true, "megacart.rom", true},
                                         Pair{"sprites.rom", false, "demo.rom", true}));

// A console left between frames while another runs, saves and loads states of its own, and
// goes back, carries on as if nothing had happened.
TEST(ConsoleValue, WorkOnAnotherConsoleBetweenFramesChangesNothing)
{
    const ConsoleOptions options;
    const Recording alone = Alone("game_module.rom", options);
    Machine watched("game_module.rom", options);
    Machine other("game_module.rom", options);
    ASSERT_NE(watched.Console, nullptr);
    ASSERT_NE(other.Console, nullptr);
    std::vector<uint8_t> state(SaveStateMaxSize());
    Recording run, ignored;
    for (int frame = 0; frame < Frames; ++frame) {
        Step(watched, run, frame);
        for (int extra = 0; extra < frame % 3; ++extra) Step(other, ignored, frame + extra);
        if (frame % 25 == 24) {
            const size_t size = EncodeSaveState(*other.Console, state.data());
            ASSERT_EQ(DecodeSaveState(*other.Console, state.data(), size), nullptr);
            RewindFrames(*other.Console, RewindAvailable(*other.Console) / 2);
        }
    }
    ExpectSame(alone, run, "game_module.rom beside another");
}

}  // namespace
