// One frame per call: a cartridge run one RunFrame at a time, with work of the caller's between
// the frames, draws the same pictures and holds the same memory as the same run with nothing in
// between. The work is what front ends do between frames: saving and loading a state, taking and
// restoring a snapshot, going back and running the frames again, or not calling for a while.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "machine.h"

namespace {

constexpr int Frames = 240;

// A controller word for each frame: the arrows and fire buttons in turn, so that a game's
// reaction to input (which the frame work hands over) shows in its pictures.
uint16_t WordFor(int frame)
{
    constexpr uint16_t Held[] = {
        JoyIdle, static_cast<uint16_t>(JoyIdle & ~JoyRight), static_cast<uint16_t>(JoyIdle & ~JoyDown),
        static_cast<uint16_t>(JoyIdle & ~(JoyLeft | JoyFireA)), static_cast<uint16_t>(JoyIdle & ~(JoyUp | JoyFireB))};
    return Held[(frame / 20) % std::size(Held)];
}

FrameInput InputFor(int frame)
{
    FrameInput input;
    input.Words[0] = WordFor(frame);
    input.Words[1] = WordFor(frame + 7);
    return input;
}

// What one frame left: its picture, the console's RAM and video memory, and the processor's
// registers (R among them, which counts the instructions run: a budget lost or an interrupt
// missed shows there even where the picture does not change).
struct FrameRecord {
    uint64_t Picture;
    uint64_t Ram;
    uint64_t VideoMemory;
    uint64_t Processor;
    uint64_t Sound;  // the frame's samples
    uint32_t SoundCount;
    bool Audible;  // a sample off the centre
    bool operator==(const FrameRecord&) const = default;
};

// AF to R: every register, the interrupt flags and the refresh counter.
constexpr size_t RegistersSize = offsetof(CpuState, R) + 1;

constexpr uint32_t SampleRate = 22050;
constexpr uint32_t SoundCapacity = 2048;

FrameRecord Record(const Console& c, const FrameSound& sound)
{
    bool audible = false;
    for (uint32_t i = 0; i < sound.Count; ++i) {
        audible = audible || sound.Samples[i] != SampleCentre;
    }
    return {HashBytes(ConsolePicture(c), ScreenImageWidth * ScreenImageHeight),
            HashBytes(c.Memory + RamBase, RamSize),
            HashBytes(c.Video.Ram, VideoRamSize),
            HashBytes(reinterpret_cast<const uint8_t*>(&c.Cpu), RegistersSize),
            HashBytes(sound.Samples, sound.Count),
            sound.Count,
            audible};
}

enum class Between : uint8_t { Nothing, SaveAndLoad, SnapshotRoundTrip, RewindAndReplay };

// Loads are rare enough that the rewind history (which a load starts afresh) grows past the
// snapshots rewind takes inside the frame loop, and a rewind reaches back across them.
Between WorkAfter(int frame)
{
    if (frame % 50 == 49) return Between::SaveAndLoad;
    if (frame % 7 == 3) return Between::SnapshotRoundTrip;
    if (frame % 5 == 2) return Between::RewindAndReplay;
    return Between::Nothing;
}

// How far the rewinds go back: across at least one snapshot once the history allows.
constexpr int64_t RewindDepth = RewindInterval + 3;

class RunFrameByFrame : public ::testing::TestWithParam<const char*> {
protected:
    // Runs the cartridge for Frames frames; `busy` puts the caller's work between them.
    static std::vector<FrameRecord> Run(const char* name, bool busy)
    {
        std::vector<FrameRecord> records;
        const std::string cartridge = std::string(PELKOR_CARTS_DIR) + "/" + name;
        const std::unique_ptr<BuiltConsole> built =
            BuildConsoleOf(ReadImage(PELKOR_BIOS_IMAGE), ReadImage(cartridge), QuietOptions());
        if (built->Console == nullptr) {
            ADD_FAILURE() << "the console was refused: " << built->Failure.Reason;
            return records;
        }
        Console& c = *built->Console;
        // A frame may leave lines of the picture undrawn, so it starts from the same bytes in
        // both runs.
        std::memset(ConsolePicture(c), 0, ScreenImageWidth * ScreenImageHeight);
        SetSampleRate(c, SampleRate);
        std::vector<uint8_t> state(SaveStateMaxSize());
        static ConsoleSnapshot snapshot;
        std::vector<uint8_t> samples(SoundCapacity);
        FrameSound sound = {samples.data(), SoundCapacity, 0, 0};
        // The carried fraction is the caller's: going back, it goes back with the console.
        std::vector<int64_t> carryBefore(Frames);
        for (int frame = 0; frame < Frames; ++frame) {
            carryBefore[frame] = sound.Carry;
            RunFrame(c, InputFor(frame), sound);
            EXPECT_TRUE(AtFrameEnd(c));
            records.push_back(Record(c, sound));
            if (!busy) {
                continue;
            }
            switch (WorkAfter(frame)) {
            case Between::Nothing: break;
            case Between::SaveAndLoad: {
                const size_t size = EncodeSaveState(c, state.data());
                EXPECT_EQ(DecodeSaveState(c, state.data(), size), nullptr) << "frame " << frame;
                break;
            }
            case Between::SnapshotRoundTrip:
                CaptureConsole(c, snapshot);
                // The caller may scribble on what it was shown.
                std::memset(ConsolePicture(c), 0, ScreenImageWidth * ScreenImageHeight);
                EXPECT_TRUE(RestoreConsole(c, snapshot));
                break;
            case Between::RewindAndReplay: {
                // Back a few frames and forward again with the same input, as a front end's
                // run-ahead or a rewind that the user undoes.
                const int64_t back = RewindAvailable(c) < RewindDepth ? RewindAvailable(c) : RewindDepth;
                EXPECT_TRUE(RewindFrames(c, back));
                if (back > 0) {
                    sound.Carry = carryBefore[frame - back + 1];
                }
                for (int64_t again = back - 1; again >= 0; --again) {
                    RunFrame(c, InputFor(static_cast<int>(frame - again)), sound);
                }
                break;
            }
            }
        }
        return records;
    }
};

TEST_P(RunFrameByFrame, WorkBetweenFramesChangesNoPicture)
{
    const std::vector<FrameRecord> alone = Run(GetParam(), false);
    const std::vector<FrameRecord> busy = Run(GetParam(), true);
    ASSERT_EQ(alone.size(), static_cast<size_t>(Frames));
    ASSERT_EQ(busy.size(), alone.size());
    for (int frame = 0; frame < Frames; ++frame) {
        ASSERT_EQ(busy[frame].Picture, alone[frame].Picture) << "picture of frame " << frame;
        ASSERT_EQ(busy[frame].Ram, alone[frame].Ram) << "RAM after frame " << frame;
        ASSERT_EQ(busy[frame].VideoMemory, alone[frame].VideoMemory) << "video memory after frame " << frame;
        ASSERT_EQ(busy[frame].Processor, alone[frame].Processor) << "registers after frame " << frame;
        ASSERT_EQ(busy[frame].SoundCount, alone[frame].SoundCount) << "samples of frame " << frame;
        ASSERT_EQ(busy[frame].Sound, alone[frame].Sound) << "sound of frame " << frame;
    }
}

// The demo's balloon follows the input over the run: a run that stood still would compare equal
// for nothing, and a frame interrupt lost would leave it standing.
TEST_F(RunFrameByFrame, TheDemoMovesWithTheInput)
{
    const std::vector<FrameRecord> alone = Run("demo.rom", false);
    ASSERT_EQ(alone.size(), static_cast<size_t>(Frames));
    int changes = 0;
    for (int frame = 1; frame < Frames; ++frame) {
        changes += alone[frame].Picture != alone[frame - 1].Picture;
    }
    EXPECT_GT(changes, Frames / 2);
}

// The sound cartridge is heard through the frames' own buffers, each call the samples of the
// frame before it (none on the first), as many as its cycles take at the rate (59,736 cycles at
// 22,050 Hz: 367.97, so 367 or 368).
TEST_F(RunFrameByFrame, FramesGiveTheirSamplesAtTheRateAsked)
{
    const std::vector<FrameRecord> run = Run("tone_script.rom", false);
    ASSERT_EQ(run.size(), static_cast<size_t>(Frames));
    EXPECT_EQ(run[0].SoundCount, 0u) << "no frame has ended before the first call";
    int audible = 0;
    uint64_t total = 0;
    for (int frame = 1; frame < Frames; ++frame) {
        audible += run[frame].Audible;
        total += run[frame].SoundCount;
        EXPECT_GE(run[frame].SoundCount, 367u) << "frame " << frame;
        EXPECT_LE(run[frame].SoundCount, 368u) << "frame " << frame;
    }
    EXPECT_GT(audible, Frames / 4);
    const uint64_t expected = uint64_t{Frames - 1} * 59736 * SampleRate / PsgClockHz;
    EXPECT_LE(total > expected ? total - expected : expected - total, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cartridges, RunFrameByFrame,
                         ::testing::Values("demo.rom", "sprites.rom", "megacart.rom", "game_module.rom", "sound.rom",
                                           "controllers.rom"),
                         [](const auto& row) {
                             std::string name = row.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
