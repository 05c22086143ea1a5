// Save states and rewind through pelkor-run: what a run continues with after a load or a rewind,
// byte for byte in pictures and sound, and what bad files do (nothing but a clear error).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "machine.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string CartsDir = PELKOR_CARTS_DIR;
constexpr int Frames = 400;
// The headless clock runs 60 frames a second, and the WAV is what the device played on it.
constexpr size_t SamplesPerSecond = 22050;

// The samples of a WAV file's data chunk, and the bytes a sample takes (its block align).
std::string WavSamples(const fs::path& path, size_t& sampleBytes)
{
    const std::string bytes = ReadWholeFile(path);
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            uint16_t align;
            std::memcpy(&align, &bytes[at + 20], 2);
            sampleBytes = align;
        }
        if (bytes.compare(at, 4, "data") == 0) return bytes.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

struct RunFiles {
    std::vector<std::string> Shots;  // in the order asked for
    std::string Samples;
    size_t SampleBytes = 0;
    int Status = 0;
    std::string Err;

    // Where the samples of a frame start in Samples.
    size_t ByteOfFrame(int frame) const { return static_cast<size_t>(frame) * SamplesPerSecond / 60 * SampleBytes; }
};

class StateRun : public ToolTest {
protected:
    // Runs a cartridge for Frames frames with a script; shots are taken at the frames given and
    // returned in that order.
    RunFiles Play(const std::string& name, const std::string& cart, const std::string& script,
                  const std::vector<int>& shotFrames = {})
    {
        std::string text = script;
        for (int frame : shotFrames) {
            text += std::to_string(frame) + " shot " + (dir / (name + "_" + std::to_string(frame) + ".png")).string() +
                    "\n";
        }
        const fs::path scriptPath = dir / (name + ".txt");
        WriteWholeFile(scriptPath, text);
        const fs::path wav = dir / (name + ".wav");
        ProgramResult r = ToolTest::Run({PELKOR_RUN_PATH, "--profile", (dir / "pelkor.ini").string(), "--frames",
                                         std::to_string(Frames), "--script", scriptPath.string(), "--wav", wav.string(),
                                         CartsDir + "/" + cart});
        RunFiles files;
        files.Status = r.Status;
        files.Err = r.Err;
        for (int frame : shotFrames) {
            files.Shots.push_back(ReadWholeFile(dir / (name + "_" + std::to_string(frame) + ".png")));
        }
        files.Samples = WavSamples(wav, files.SampleBytes);
        return files;
    }

    std::string State(const std::string& name) { return (dir / name).string(); }
};

// The demo's picture follows the keys; the script cartridge's sound follows the time since power-on;
// the module cartridge runs with the Super Game Module's RAM switched in and its sound chip playing.
const char* const Carts[] = {"demo.rom", "tone_script.rom", "game_module.rom"};

// A run that loads a state at frame 150 goes on as the run that saved it there, even though it
// had got somewhere else by then (another state loaded at 60, other keys before 150).
TEST_F(StateRun, LoadedStateGoesOnAsTheRunThatNeverStopped)
{
    for (const char* cart : Carts) {
        SCOPED_TRACE(cart);
        const std::string early = State("early.state"), saved = State("saved.state");
        ASSERT_EQ(Play("early", cart, "20 save " + early + "\n").Status, 0);
        const std::string keys = "100 key down Right\n120 key up Right\n130 key down Up\n";
        const std::vector<int> shots = {149, 151, 250, 399};
        RunFiles original = Play("original", cart, keys + "150 save " + saved + "\n", shots);
        ASSERT_EQ(original.Status, 0) << original.Err;
        ASSERT_GT(original.SampleBytes, 0u) << "a WAV format chunk";
        const std::string elsewhere = "60 load " + early + "\n90 key down Left\n130 key up Left\n130 key down Up\n";
        RunFiles loaded = Play("loaded", cart, elsewhere + "150 load " + saved + "\n", shots);
        ASSERT_EQ(loaded.Status, 0) << loaded.Err;
        RunFiles control = Play("control", cart, elsewhere, shots);
        ASSERT_EQ(control.Status, 0) << control.Err;

        // Before the load the two runs were apart.
        const size_t before = original.ByteOfFrame(140);
        EXPECT_TRUE(loaded.Shots[0] != original.Shots[0] ||
                    loaded.Samples.compare(0, before, original.Samples, 0, before) != 0);
        for (size_t i = 1; i < original.Shots.size(); ++i) {
            ASSERT_FALSE(original.Shots[i].empty());
            EXPECT_TRUE(loaded.Shots[i] == original.Shots[i]) << "picture " << i;
        }
        const size_t from = original.ByteOfFrame(151);
        ASSERT_EQ(loaded.Samples.size(), original.Samples.size());
        ASSERT_GT(original.Samples.size(), original.ByteOfFrame(Frames - 2));
        EXPECT_TRUE(loaded.Samples.compare(from, std::string::npos, original.Samples, from) == 0)
            << "sound after the load";
        // Without the load the run would have gone on differently: in the picture or in the sound.
        const bool pictures = control.Shots != original.Shots;
        const bool sound = control.Samples.compare(from, std::string::npos, original.Samples, from) != 0;
        EXPECT_TRUE(pictures || sound) << "the control run shows what the load changed";
    }
}

// Going back N frames and playing the same keys again gives the original's pictures and sound
// of those frames; the keys pressed in the frames gone back over are replayed as they were.
TEST_F(StateRun, RewindPlaysTheFramesAgain)
{
    // Going back 96 frames from 300 lands 4 or 5 frames after a snapshot (one every ten frames),
    // so the frames from about 200 to 204 are played again from it: Up is pressed and let go in
    // them.
    const std::string start = "100 key down Right\n150 key up Right\n200 key down Up\n202 key up Up\n";
    const std::string during = "230 key down Up\n260 key up Up\n270 key down Right\n";
    // The same 96 frames later; Right, held at 300 in the first pass, was up 96 frames before.
    const std::string again = "300 key up Right\n326 key down Up\n356 key up Up\n366 key down Right\n";
    for (const char* cart : Carts) {
        SCOPED_TRACE(cart);
        RunFiles original = Play("original", cart, start + during, {205, 240, 265, 299});
        ASSERT_EQ(original.Status, 0) << original.Err;
        ASSERT_GT(original.SampleBytes, 0u) << "a WAV format chunk";
        RunFiles rewound = Play("rewound", cart, start + during + "300 rewind 96\n" + again, {301, 336, 361, 395});
        ASSERT_EQ(rewound.Status, 0) << rewound.Err;
        for (size_t i = 0; i < original.Shots.size(); ++i) {
            ASSERT_FALSE(original.Shots[i].empty());
            EXPECT_TRUE(rewound.Shots[i] == original.Shots[i]) << "picture " << i;
        }
        // The sound from a little after the rewind on is the original's 96 frames earlier (an even
        // number of frames is a whole number of samples: 367.5 a frame).
        const size_t back = original.ByteOfFrame(96);
        const size_t from = original.ByteOfFrame(302);
        ASSERT_GT(rewound.Samples.size(), rewound.ByteOfFrame(Frames - 2));
        EXPECT_TRUE(rewound.Samples.compare(from, std::string::npos, original.Samples, from - back,
                                            rewound.Samples.size() - from) == 0)
            << "sound after the rewind";

        // The same as loading a state saved 96 frames before, in the same place of the stream.
        const std::string saved = State("back.state");
        RunFiles loaded =
            Play("loaded", cart, start + "204 save " + saved + "\n" + during + "300 load " + saved + "\n" + again,
                 {301, 336, 361, 395});
        ASSERT_EQ(loaded.Status, 0) << loaded.Err;
        EXPECT_TRUE(loaded.Samples == rewound.Samples) << "rewinding and loading sound alike";
        EXPECT_TRUE(loaded.Shots == rewound.Shots);
    }
}

// The desktop's keys: F5 saves into the current slot, F6 moves to the next slot, F7 loads, and
// Backspace held goes back one frame per frame. The slots are files beside the profile.
TEST_F(StateRun, KeysSaveLoadAndRewind)
{
    RunFiles original = Play("original", "demo.rom", "100 key down Right\n", {151, 171, 181});
    ASSERT_EQ(original.Status, 0) << original.Err;
    const std::string keys =
        "100 key down Right\n"
        "150 key down F5\n150 key up F5\n"  // slot 0: frame 150
        "160 key down F6\n160 key up F6\n"  // slot 1
        "180 key down F5\n180 key up F5\n"  // slot 1: frame 180
        "200 key down F7\n200 key up F7\n"  // back to 180
        "201 shot " +
        (dir / "slot1.png").string() +
        "\n"
        "230 key down F6\n230 key up F6\n"  // slots 2 to 9, then 0 again
        "231 key down F6\n231 key up F6\n232 key down F6\n232 key up F6\n233 key down F6\n233 key up F6\n"
        "234 key down F6\n234 key up F6\n235 key down F6\n235 key up F6\n236 key down F6\n236 key up F6\n"
        "237 key down F6\n237 key up F6\n238 key down F6\n238 key up F6\n"
        "250 key down F7\n250 key up F7\n"  // back to 150
        "251 shot " +
        (dir / "slot0.png").string() +
        "\n"
        "300 key down Backspace\n330 key up Backspace\n"
        "331 shot " +
        (dir / "rewound.png").string() + "\n";
    RunFiles run = Play("keys", "demo.rom", keys, {});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // One file per slot, named by the cartridge's file and its bytes' identity: demo-HASH.N.state.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "states")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    for (size_t slot = 0; slot < names.size(); ++slot) {
        const std::string& name = names[slot];
        const std::string tail = "." + std::to_string(slot) + ".state";
        EXPECT_EQ(name.rfind("demo-", 0), 0u) << name;
        ASSERT_EQ(name.size(), std::strlen("demo-") + 16 + tail.size()) << name;
        EXPECT_EQ(name.substr(name.size() - tail.size()), tail) << name;
        EXPECT_EQ(name.substr(5, 16).find_first_not_of("0123456789abcdef"), std::string::npos) << name;
    }
    EXPECT_EQ(names[0].substr(0, 21), names[1].substr(0, 21)) << "one cartridge, one hash";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "states"), fs::directory_iterator{}), 2)
        << "no file left over";
    // The frame after a load shows the frame after the save.
    EXPECT_TRUE(ReadWholeFile(dir / "slot1.png") == original.Shots[2]) << "F7 loaded slot 1";
    EXPECT_TRUE(ReadWholeFile(dir / "slot0.png") == original.Shots[0]) << "F7 loaded slot 0 after ten F6";
    // The load at 250 put the console back at frame 150, so at 300 it stood at 200; thirty frames
    // with Backspace held took it one frame back each, to 170, and one frame on shows 171.
    EXPECT_TRUE(ReadWholeFile(dir / "rewound.png") == original.Shots[1]) << "Backspace went back 30 frames";
}

struct BadState {
    const char* Name;
    const char* Expected;  // what the error says after "load FILE: "
    void (*Spoil)(std::string& bytes);
};

const BadState BadStates[] = {
    {"Truncated", "the save state is cut short", [](std::string& b) { b.resize(b.size() / 2); }},
    {"HeaderOnly", "the save state is cut short", [](std::string& b) { b.resize(20); }},
    {"Damaged", "the save state is damaged", [](std::string& b) { b[b.size() / 3] ^= 0x10; }},
    {"LongerThanItSays", "the save state is damaged", [](std::string& b) { b += "x"; }},
    {"OtherVersion", "the save state has another format version", [](std::string& b) { b[8] = 99; }},
    {"NotAState", "not a Pelkor save state", [](std::string& b) { b = "P5\n1 1\n255\n"; }},
    {"Empty", "not a Pelkor save state", [](std::string& b) { b.clear(); }},
};

class BadStateRun : public StateRun, public ::testing::WithParamInterface<BadState> {};

// A file that cannot be loaded is refused with its reason, and the run goes on exactly as it
// would have without the load line.
TEST_P(BadStateRun, IsRefusedAndChangesNothing)
{
    const BadState& c = GetParam();
    const std::string saved = State("saved.state");
    ASSERT_EQ(Play("save", "tone_script.rom", "60 save " + saved + "\n").Status, 0);
    std::string bytes = ReadWholeFile(saved);
    ASSERT_GT(bytes.size(), 1000u);
    c.Spoil(bytes);
    const std::string spoiled = State("spoiled.state");
    WriteWholeFile(spoiled, bytes);

    RunFiles plain = Play("plain", "tone_script.rom", "100 key down Up\n", {200});
    RunFiles refused = Play("refused", "tone_script.rom", "100 key down Up\n150 load " + spoiled + "\n", {200});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("load " + spoiled + ": " + c.Expected), std::string::npos) << refused.Err;
    EXPECT_TRUE(refused.Shots == plain.Shots);
    EXPECT_TRUE(refused.Samples == plain.Samples) << "the sound went on as without the load";
}

INSTANTIATE_TEST_SUITE_P(Files, BadStateRun, ::testing::ValuesIn(BadStates),
                         [](const auto& row) { return std::string(row.param.Name); });

// A FIFO or a folder given to load is refused at once with what it is: the run neither waits for
// a writer nor reads a folder as a file.
TEST_F(StateRun, LoadRefusesAFifoAndAFolderAtOnce)
{
    const std::string fifo = State("fifo.state");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = State("folder.state");
    fs::create_directories(folder);
    RunFiles run = Play("fifo", "demo.rom", "50 load " + fifo + "\n60 load " + folder + "\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("load " + fifo + ": cannot open " + fifo + ": a FIFO, not a regular file"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("load " + folder + ": cannot open " + folder + ": a folder, not a file"), std::string::npos)
        << run.Err;
}

TEST_F(StateRun, RefusesAStateOfAnotherCartridgeAndAMissingFile)
{
    const std::string saved = State("demo.state");
    ASSERT_EQ(Play("save", "demo.rom", "60 save " + saved + "\n").Status, 0);
    struct Case {
        std::string Line;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {"150 load " + saved, "load " + saved + ": the save state belongs to another cartridge"},
        {"150 load " + State("missing.state"), "load " + State("missing.state") + ": no state has been saved there"},
        {"150 save " + (dir / "no" / "such" / "folder.state").string(),
         "save " + (dir / "no" / "such" / "folder.state").string() + ": cannot create"},
        {"150 rewind 200", "rewind 200: only "},
    };
    RunFiles plain = Play("plain", "tone_script.rom", "", {200});
    for (const Case& t : cases) {
        SCOPED_TRACE(t.Line);
        RunFiles refused = Play("refused", "tone_script.rom", t.Line + "\n", {200});
        EXPECT_EQ(refused.Status, 1);
        EXPECT_NE(refused.Err.find(t.Expected), std::string::npos) << refused.Err;
        EXPECT_TRUE(refused.Shots == plain.Shots);
        EXPECT_TRUE(refused.Samples == plain.Samples);
    }
}

// A save over an existing file replaces it whole through a temporary file of its own: whatever
// another program left at the name saves once used for theirs does not stop it. A name that is
// not a regular file is refused with the reason, and the run ends with status 1.
TEST_F(StateRun, SaveReplacesTheFileWholeAndRefusesWhatIsNotAFile)
{
    const std::string saved = State("slot.state");
    ASSERT_EQ(Play("first", "demo.rom", "60 save " + saved + "\n").Status, 0);
    const std::string first = ReadWholeFile(saved);
    fs::create_directories(saved + ".tmp");
    RunFiles second = Play("second", "demo.rom", "100 key down Right\n120 save " + saved + "\n");
    EXPECT_EQ(second.Status, 0) << second.Err;
    EXPECT_FALSE(ReadWholeFile(saved) == first) << "a save that can write replaces the file";
    EXPECT_TRUE(fs::is_directory(saved + ".tmp")) << "what was at the old temporary name stays";

    const std::string folder = State("folder.state");
    fs::create_directories(folder);
    RunFiles refused = Play("refused", "demo.rom", "120 save " + folder + "\n");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("save " + folder + ": cannot replace " + folder + ": a folder"), std::string::npos)
        << refused.Err;
    EXPECT_TRUE(fs::is_directory(folder));
    int left = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        left += entry.path().extension() == ".tmp" && entry.path() != fs::path(saved + ".tmp");
    }
    EXPECT_EQ(left, 0) << "no temporary file is left behind";
}

// Starts pelkor-run with its output thrown away; answers its process id.
pid_t StartQuietly(const std::vector<std::string>& args)
{
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// A save state as it must be whole: its length and checksum agree with what the file holds.
bool IsWholeState(const std::string& bytes)
{
    constexpr size_t LengthAt = 12;
    constexpr size_t ChecksumAt = 24;
    if (bytes.size() < SaveStateHeaderSize || bytes.compare(0, 8, std::string(SaveStateMagic, 8)) != 0) return false;
    uint32_t length;
    uint64_t checksum;
    std::memcpy(&length, &bytes[LengthAt], 4);
    std::memcpy(&checksum, &bytes[ChecksumAt], 8);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    return bytes.size() == SaveStateHeaderSize + length &&
           HashBytes(data + SaveStateHeaderSize, length, HashBytes(data, ChecksumAt)) == checksum;
}

// Two programs save one slot at every frame while this one reads it: every read finds one whole
// state, and both programs' saves all succeed.
TEST_F(StateRun, TwoProgramsSavingOneSlotNeverLeaveAPart)
{
    constexpr int Saves = 1500;
    const std::string slot = State("shared.state");
    std::string script;
    for (int frame = 1; frame <= Saves; ++frame) script += std::to_string(frame) + " save " + slot + "\n";
    WriteWholeFile(dir / "saves.txt", script);
    const char* const carts[2] = {"demo.rom", "tone_script.rom"};
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = StartQuietly(
            {PELKOR_RUN_PATH, "--profile", (dir / ("writer" + std::to_string(w) + ".ini")).string(), "--frames",
             std::to_string(Saves + 1), "--script", (dir / "saves.txt").string(), CartsDir + "/" + carts[w]});
        ASSERT_GT(writers[w], 0);
    }
    int reads = 0;
    int parts = 0;
    int running = 2;
    while (running > 0) {
        if (fs::exists(slot)) {
            ++reads;
            parts += !IsWholeState(ReadWholeFile(slot));
        }
        for (pid_t& writer : writers) {
            int status = 0;
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every save succeeded";
                writer = 0;
                --running;
            }
        }
    }
    EXPECT_EQ(parts, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 10);
    EXPECT_TRUE(IsWholeState(ReadWholeFile(slot)));
    int left = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) left += entry.path().extension() == ".tmp";
    EXPECT_EQ(left, 0) << "no temporary file is left behind";
}

}  // namespace
