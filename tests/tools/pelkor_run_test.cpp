// pelkor-run as a program: the whole program flow on the headless backend, driven by scripts.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string CartsDir = PELKOR_CARTS_DIR;

class PelkorRun : public ToolTest {
protected:
    ProgramResult Run(const std::vector<std::string>& args) {
        // A profile of the test's own: runs never share the one beside the executable.
        std::vector<std::string> full = {PELKOR_RUN_PATH, "--profile", (dir / "pelkor.ini").string()};
        full.insert(full.end(), args.begin(), args.end());
        return ToolTest::Run(full);
    }

    fs::path Script(const std::string& text) {
        fs::path path = dir / "script.txt";
        WriteWholeFile(path, text);
        return path;
    }
};

struct WavFile {
    uint32_t Rate = 0;
    uint16_t Bits = 0, Channels = 0;
    std::string Samples;
};

// The RIFF chunks of an 8-bit PCM file; Rate stays 0 when the file is not one.
WavFile ReadWav(const fs::path& path) {
    std::string bytes = ReadWholeFile(path);
    WavFile wav;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    };
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        uint32_t size = u32(at + 4);
        if (at + 8 + size > bytes.size()) break;
        if (id == "fmt " && size >= 16) {
            wav.Channels = u16(at + 10);
            wav.Rate = u32(at + 12);
            wav.Bits = u16(at + 22);
        } else if (id == "data") {
            wav.Samples = bytes.substr(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

// The bench cartridge plays an A (divider 254, 440 Hz) on tone 0 and nothing else: the
// synthesizer's square wave at 22050 Hz has a period of 22050 / 440 + 1 = 51 samples.
TEST_F(PelkorRun, ToneComesOutAtTheSynthesizersPeriod) {
    ProgramResult r = Run({"--frames", "120", "--wav", (dir / "tone.wav").string(), CartsDir + "/bench.rom"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    WavFile wav = ReadWav(dir / "tone.wav");
    EXPECT_EQ(wav.Rate, 22050u);
    EXPECT_EQ(wav.Bits, 8);
    EXPECT_EQ(wav.Channels, 1);
    // 120 frames at 60 per second: two seconds of sound, less the start-up before the device plays.
    EXPECT_GT(wav.Samples.size(), 22050u * 19 / 10);
    EXPECT_LE(wav.Samples.size(), 22050u * 2);

    // Rising crossings of the centre in the second half; each frame's buffer starts a new cycle, so
    // most but not all periods are whole ones.
    std::map<size_t, int> periods;
    size_t last = 0;
    const std::string& s = wav.Samples;
    for (size_t i = s.size() / 2; i < s.size(); ++i) {
        if (static_cast<uint8_t>(s[i - 1]) < 128 && static_cast<uint8_t>(s[i]) >= 128) {
            if (last != 0) ++periods[i - last];
            last = i;
        }
    }
    ASSERT_FALSE(periods.empty());
    auto most = std::max_element(periods.begin(), periods.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, 51u);
    int all = 0;
    for (const auto& [period, count] : periods) all += count;
    EXPECT_GT(most->second * 10, all * 7) << "at least 70% whole periods";
    // Volume 176 plays as 31: the wave swings 31 either side of the centre.
    EXPECT_NE(s.find(static_cast<char>(128 + 31)), std::string::npos);
    EXPECT_NE(s.find(static_cast<char>(128 - 31)), std::string::npos);
}

TEST_F(PelkorRun, SameScriptTwiceGivesIdenticalPictureAndSound) {
    fs::path script = Script(
        "# keys, a pause by focus, a zoom and the scope\n"
        "10 key down Up\n"
        "20 key up Up\n"
        "30 focus lost\n"
        "40 focus gained\n"
        "50 key down Ctrl+2\n"
        "51 key up Ctrl+2\n"
        "60 key down O\n"
        "61 key up O\n");
    std::vector<std::string> files[2];
    for (int run = 0; run < 2; ++run) {
        std::string png = (dir / ("run" + std::to_string(run) + ".png")).string();
        std::string wav = (dir / ("run" + std::to_string(run) + ".wav")).string();
        ProgramResult r = Run({"--frames", "150", "--script", script.string(), "--screenshot", png, "--wav", wav,
                               CartsDir + "/bench.rom"});
        ASSERT_EQ(r.Status, 0) << r.Err;
        files[run] = {ReadWholeFile(png), ReadWholeFile(wav)};
    }
    EXPECT_FALSE(files[0][0].empty());
    EXPECT_GT(files[0][1].size(), 1000u);
    EXPECT_TRUE(files[0][0] == files[1][0]) << "screenshots differ";
    EXPECT_TRUE(files[0][1] == files[1][1]) << "sound differs";
}

// The arrow keys and the keypad steer the demo's balloon through the keyboard tables: the same
// picture as the console fed with the equivalent controller word.
TEST_F(PelkorRun, KeysSteerTheDemo) {
    fs::path script = Script(
        "# controller 1: up, right, keypad 7 and fire A ('/'), the word FCB7\n"
        "59 key down Up\n"
        "59 key down Right\n"
        "59 key down Keypad 7\n"
        "59 key down /\n");
    ProgramResult r = Run({"--frames", "120", "--script", script.string(), "--compare",
                           std::string(PELKOR_GOLDEN_DIR) + "/demo_moved/expected.png", CartsDir + "/demo.rom"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("picture matches"), std::string::npos) << r.Out;
}

TEST_F(PelkorRun, RefusesBadArgumentsAndBadScriptsBeforeRunning) {
    fs::path bad = Script("10 key down Up\n12 jump high\n");
    fs::path shot = dir / "never.png";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{}, "pelkor-run: usage: pelkor-run"},
        {{"--frames", "0", CartsDir + "/demo.rom"}, "pelkor-run: --frames needs a count from 1"},
        {{"--colour", CartsDir + "/demo.rom"}, "pelkor-run: usage: pelkor-run"},
        {{"--script", bad.string(), "--screenshot", shot.string(), CartsDir + "/demo.rom"},
         "pelkor-run: " + bad.string() + ":2:"},
        {{"--script", (dir / "missing.txt").string(), CartsDir + "/demo.rom"}, "pelkor-run: "},
    };
    for (const Case& t : cases) {
        ProgramResult r = Run(t.args);
        EXPECT_EQ(r.Status, 1) << t.error;
        EXPECT_EQ(r.Err.substr(0, t.error.size()), t.error) << r.Err;
        EXPECT_EQ(r.Out, "") << "nothing ran";
    }
    EXPECT_FALSE(fs::exists(shot));
}

}  // namespace
