// pelkor-run as a program: the whole program flow on the headless backend, driven by scripts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "run_program.h"
#include "wave_measure.h"

namespace {

namespace fs = std::filesystem;

const std::string CartsDir = PELKOR_CARTS_DIR;

class PelkorRun : public ToolTest {
protected:
    ProgramResult Run(const std::vector<std::string>& args)
    {
        // A profile of the test's own: runs never share the one beside the executable.
        std::vector<std::string> full = {PELKOR_RUN_PATH, "--profile", (dir / "pelkor.ini").string()};
        full.insert(full.end(), args.begin(), args.end());
        return ToolTest::Run(full);
    }

    fs::path Script(const std::string& text)
    {
        fs::path path = dir / "script.txt";
        WriteWholeFile(path, text);
        return path;
    }
};

WavSound ReadWav(const fs::path& path)
{
    return ParseWav(ReadWholeFile(path));
}

// What the device played, measured the way a listener's tools would.
struct Heard {
    std::vector<double> S;  // samples less the centre, on the 8-bit scale
    size_t Onset = 0;       // first sample of the first 60th of a second that swings more than 20
    uint32_t Rate = 0;

    explicit Heard(const WavSound& wav) : S(WavLevels(wav)), Rate(wav.Rate)
    {
        const size_t n = Rate / 60;
        for (Onset = 0; Onset + n < S.size(); Onset += n) {
            const auto [lo, hi] =
                std::minmax_element(S.begin() + static_cast<long>(Onset), S.begin() + static_cast<long>(Onset + n));
            if (*hi - *lo > 20) break;
        }
    }
    // Frames of the cartridge's script counted from the onset (script frame 1).
    std::vector<double> Frames(double from, double to) const
    {
        const size_t a = Onset + static_cast<size_t>((from - 1) * Rate / 60.0);
        const size_t b = std::min(S.size(), Onset + static_cast<size_t>((to - 1) * Rate / 60.0));
        return a < b ? std::vector<double>(S.begin() + static_cast<long>(a), S.begin() + static_cast<long>(b))
                     : std::vector<double>{};
    }
};

// The script cartridge's tones, attenuation steps and noise (see carts/tone_script.asm), held
// tone paused by a focus change, in the WAV format the picture's device plays: 16-bit samples in
// the accurate picture, bytes in the simplified one.
void ScriptCartridgeSoundsLikeTheChip(const WavSound& wav, uint16_t bits)
{
    ASSERT_EQ(wav.Rate, 22050u);
    ASSERT_EQ(wav.Format, 1) << "PCM";
    ASSERT_EQ(wav.Channels, 1);
    ASSERT_EQ(wav.Bits, bits);
    EXPECT_EQ(wav.BlockAlign, bits / 8);
    EXPECT_EQ(wav.ByteRate, 22050u * (bits / 8));
    EXPECT_EQ(wav.Data.size() % (bits / 8), 0u);
    const Heard h(wav);
    ASSERT_LT(h.Onset, wav.Rate);

    struct ToneCase {
        double From;
        int Divider;
    };
    for (const ToneCase& t : {ToneCase{1, 254}, ToneCase{61, 100}, ToneCase{121, 1023}}) {
        const std::vector<double> part = h.Frames(t.From + 4, t.From + 57);
        const auto [hz, broken] = Measure(part, h.Rate);
        const double reference = 3579545.0 / (32.0 * t.Divider);
        EXPECT_NEAR(1200.0 * std::log2(hz / reference), 0.0, 5.0) << "divider " << t.Divider << ": " << hz << " Hz";
        // At most one broken cycle a second.
        EXPECT_LE(broken, static_cast<int>(part.size() / h.Rate)) << "divider " << t.Divider;
    }
    double previous = 0.0;
    for (int a = 0; a < 15; ++a) {
        const double level = Rms(h.Frames(181 + 20 * a + 6, 181 + 20 * a + 18));
        if (a > 0) {
            EXPECT_NEAR(20.0 * std::log10(previous / level), 2.0, 0.7) << "attenuation " << a;
        }
        previous = level;
    }
    EXPECT_LT(Rms(h.Frames(488, 538)), 1.0) << "silence";
    EXPECT_GT(Rms(h.Frames(545, 598)), 10.0) << "noise at rate 0, the first noise byte";
    EXPECT_GT(Rms(h.Frames(610, 640)), 14.0) << "the held tone (at least 4/7 of 63.5 / 2, 18.1)";
    EXPECT_LT(Rms(h.Frames(660, 690)), 0.5) << "paused by the focus change";
    const std::vector<double> back = h.Frames(712, 790);
    EXPECT_GT(Rms(back), 14.0) << "the held tone is heard again after the pause";
    EXPECT_NEAR(Measure(back, h.Rate).Hz, 3579545.0 / (32.0 * 254), 1.0);
}

TEST_F(PelkorRun, ScriptCartridgeSoundsLikeTheChipInSixteenBits)
{
    WriteWholeFile(dir / "focus.txt", "650 focus lost\n700 focus gained\n");
    ProgramResult r = Run({"--frames", "800", "--script", (dir / "focus.txt").string(), "--wav",
                           (dir / "script.wav").string(), CartsDir + "/tone_script.rom"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // The accurate picture mixes the console's chip at its fixed 4/7 share beside the module's:
    // attenuation 14 swings under 1.5 of the byte's steps there, past what bytes resolve to 0.7 dB,
    // but not past what 16-bit samples do.
    ScriptCartridgeSoundsLikeTheChip(ReadWav(dir / "script.wav"), 16);
}

TEST_F(PelkorRun, ScriptCartridgeSoundsLikeTheChipInBytesInTheSimplifiedPicture)
{
    WriteWholeFile(dir / "focus.txt", "650 focus lost\n700 focus gained\n");
    ProgramResult r = Run({"--simple-video", "--frames", "800", "--script", (dir / "focus.txt").string(), "--wav",
                           (dir / "script.wav").string(), CartsDir + "/tone_script.rom"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    // The console's chip alone at full height: attenuation 14 swings 2.5 of the byte's steps.
    ScriptCartridgeSoundsLikeTheChip(ReadWav(dir / "script.wav"), 8);
}

// The Super Game Module's sound chip through the whole program (carts/game_module.asm): its
// tones at their pitch, its noise, its envelope's cycle, and both chips together held unbroken.
TEST_F(PelkorRun, GameModuleCartridgeSoundsLikeItsChip)
{
    ProgramResult r = Run({"--frames", "700", "--wav", (dir / "module.wav").string(), CartsDir + "/game_module.rom"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const WavSound wav = ReadWav(dir / "module.wav");
    ASSERT_EQ(wav.Bits, 16) << "the accurate picture's samples";
    EXPECT_EQ(wav.BlockAlign, 2);
    const Heard h(wav);
    ASSERT_EQ(h.Rate, 22050u);
    ASSERT_LT(h.Onset, h.Rate);

    constexpr double AyClockHz = 1789772.5;
    struct ToneCase {
        double From;
        int Period;
    };
    for (const ToneCase& t : {ToneCase{1, 254}, ToneCase{61, 100}, ToneCase{121, 1000}}) {
        const std::vector<double> part = h.Frames(t.From + 4, t.From + 57);
        const auto [hz, broken] = Measure(part, h.Rate);
        EXPECT_NEAR(Cents(hz, AyClockHz / (16.0 * t.Period)), 0.0, 5.0) << "period " << t.Period << ": " << hz << " Hz";
        EXPECT_LE(broken, static_cast<int>(part.size() / h.Rate)) << "period " << t.Period;
    }
    EXPECT_GT(Rms(h.Frames(185, 238)), 10.0) << "noise";
    EXPECT_LT(Rms(h.Frames(250, 298)), 1.0) << "silence";

    const std::vector<double> saw = h.Frames(310, 418);
    const Pitch envelope = FromCrossings(Drops(saw), h.Rate);
    EXPECT_NEAR(Cents(envelope.Hz, AyClockHz / (256.0 * 16)), 0.0, 5.0) << "envelope: " << envelope.Hz << " Hz";
    EXPECT_LE(envelope.Broken, static_cast<int>(saw.size() / h.Rate));

    // Both chips at 440.4 Hz, the console's quieter: one wave, at that pitch, unbroken.
    const std::vector<double> both = h.Frames(490, 690);
    EXPECT_GT(Rms(both), 10.0);
    const auto [hz, broken] = Measure(both, h.Rate);
    EXPECT_NEAR(Cents(hz, AyClockHz / (16.0 * 254)), 0.0, 2.0) << hz << " Hz";
    EXPECT_LE(broken, static_cast<int>(both.size() / h.Rate));
}

// The module's chip at levels 3, 2 and 1 (carts/module_levels.asm), under one of the byte's steps of
// swing: in the accurate picture's 16-bit WAV each is heard at its pitch, at its level on the
// measured curve against level 15 to 0.3 dB, and silence after them is silent.
TEST_F(PelkorRun, TheModulesQuietestLevelsAreHeardInSixteenBits)
{
    ProgramResult r = Run({"--frames", "320", "--wav", (dir / "levels.wav").string(), CartsDir + "/module_levels.rom"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const WavSound wav = ReadWav(dir / "levels.wav");
    ASSERT_EQ(wav.Bits, 16);
    const Heard h(wav);
    ASSERT_LT(h.Onset, h.Rate);
    constexpr double Tone = 1789772.5 / (16.0 * 112);
    const std::vector<double> loudest = h.Frames(20, 58);
    const double full = Rms(loudest);
    EXPECT_NEAR(Cents(Measure(loudest, h.Rate).Hz, Tone), 0.0, 5.0);
    struct LevelCase {
        double From;
        int Level;
    };
    for (const LevelCase& c : {LevelCase{61, 3}, LevelCase{121, 2}, LevelCase{181, 1}}) {
        // From 20 frames on: the output coupling has settled on the quieter level's mean.
        const std::vector<double> part = h.Frames(c.From + 20, c.From + 58);
        ASSERT_FALSE(part.empty());
        const auto [lo, hi] = std::minmax_element(part.begin(), part.end());
        EXPECT_LT(*hi - *lo, 1.0) << "level " << c.Level << " swings under one of the byte's steps";
        EXPECT_NEAR(20.0 * std::log10(Rms(part) / full), 20.0 * std::log10(AyMeasuredLevel[c.Level]), 0.3)
            << "level " << c.Level;
        const auto [hz, broken] = Measure(part, h.Rate);
        EXPECT_NEAR(Cents(hz, Tone), 0.0, 5.0) << "level " << c.Level << ": " << hz << " Hz";
        EXPECT_LE(broken, static_cast<int>(part.size() / h.Rate)) << "level " << c.Level;
    }
    EXPECT_LT(Rms(h.Frames(250, 310)), 0.01) << "level 0";
}

// Volume writes alone, on a channel above hearing, play a square wave (carts/volume_sample.asm).
TEST_F(PelkorRun, VolumeWritesPlayASample)
{
    ProgramResult r = Run({"--frames", "150", "--wav", (dir / "sample.wav").string(), CartsDir + "/volume_sample.rom"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const Heard h(ReadWav(dir / "sample.wav"));
    const std::vector<double> part(h.S.begin() + static_cast<long>(h.S.size() / 3), h.S.end());
    EXPECT_GT(Rms(part), 10.0 * 4 / 7) << "the console's chip at its share beside the module's";
    // 2,650 cycles a cycle at 60,000 cycles a 60th of a second, a little lower where
    // instructions overrun the line budgets.
    const auto [hz, broken] = Measure(part, h.Rate);
    EXPECT_NEAR(hz, 1358.5, 40.0);
    EXPECT_LE(broken, 2);
}

TEST_F(PelkorRun, SameScriptTwiceGivesIdenticalPictureAndSound)
{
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
TEST_F(PelkorRun, KeysSteerTheDemo)
{
    fs::path script = Script(
        "# controller 1: up, right, keypad 7 and fire A ('/'), the word FCB7\n"
        "59 key down Up\n"
        "59 key down Right\n"
        "59 key down Keypad 7\n"
        "59 key down /\n");
    // The baseline is the simplified picture's (its colours are that picture's own).
    ProgramResult r = Run({"--simple-video", "--frames", "120", "--script", script.string(), "--compare",
                           std::string(PELKOR_GOLDEN_DIR) + "/demo_moved/expected.png", CartsDir + "/demo.rom"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find("picture matches"), std::string::npos) << r.Out;
}

TEST_F(PelkorRun, RefusesBadArgumentsAndBadScriptsBeforeRunning)
{
    fs::path bad = Script("10 key down Up\n12 jump high\n");
    fs::path shot = dir / "never.png";
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{}, "pelkor-run: usage: pelkor-run"},
        {{"--frames", "0", CartsDir + "/demo.rom"}, "pelkor-run: --frames needs a count from 1"},
        {{"--colour", CartsDir + "/demo.rom"}, "pelkor-run: unknown option --colour; usage: pelkor-run"},
        {{"--bios"}, "pelkor-run: --bios needs a value"},
        {{CartsDir + "/demo.rom", CartsDir + "/demo.rom"}, "pelkor-run: one cartridge only; usage: pelkor-run"},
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

TEST_F(PelkorRun, HelpPrintsTheUsageAndEnds)
{
    for (const char* help : {"--help", "-h"}) {
        const ProgramResult r = Run({help});
        EXPECT_EQ(r.Status, 0) << help << ": " << r.Err;
        EXPECT_EQ(r.Out.rfind("usage: pelkor-run ", 0), 0u) << r.Out;
        EXPECT_EQ(r.Err, "") << help;
    }
}

// A bare cartridge name is looked for in the ROMS folder of the current one, as the windowed
// program looks for it; a name found nowhere still fails and says which.
TEST_F(PelkorRun, BareNameIsFoundInRoms)
{
    fs::create_directories(dir / "ROMS");
    fs::copy_file(CartsDir + "/demo.rom", dir / "ROMS" / "game.rom");
    const fs::path start = fs::current_path();
    fs::current_path(dir);
    const fs::path shot = dir / "game.png";
    const ProgramResult found = Run({"--frames", "30", "--screenshot", shot.string(), "game.rom"});
    const ProgramResult missing = Run({"--frames", "30", "other.rom"});
    fs::current_path(start);
    EXPECT_EQ(found.Status, 0) << found.Err;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(missing.Status, 1);
    EXPECT_NE(missing.Err.find("other.rom"), std::string::npos) << missing.Err;
}

}  // namespace
