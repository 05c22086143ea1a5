// The Super Game Module's AY-3-8910 on its own: the register file as the processor sees it, and
// the generators sampled one tick at a time (so each sample is exactly the level during that
// tick) or at an output rate's fractional step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ay.h"

namespace {

constexpr int64_t Tick = int64_t{1} << 16;  // one clock / 8, in the generators' units
constexpr int64_t Full = 16256 * 256;       // level 15 held through a sample
// The volume curves AyMix and AyLevelHeight are asked for: the simplified picture's even steps
// unless a test names the accurate picture's.
constexpr bool EvenSteps = false;
constexpr bool MeasuredCurve = true;

struct Chip {
    AyState ay;
    Chip() { AyReset(ay); }
    void Set(uint8_t reg, uint8_t value) { AyApply(ay, reg, value); }
    // One value per tick for `ticks` ticks.
    std::vector<int64_t> Ticks(int ticks)
    {
        std::vector<int64_t> out;
        for (int i = 0; i < ticks; ++i) out.push_back(AyMix(ay, Tick, EvenSteps));
        return out;
    }
};

// Lengths of the runs of equal values, the first (partial) run left out.
std::vector<int> Runs(const std::vector<int64_t>& s)
{
    std::vector<int> runs;
    size_t start = 0;
    for (size_t i = 1; i <= s.size(); ++i) {
        if (i == s.size() || s[i] != s[i - 1]) {
            if (start != 0) runs.push_back(static_cast<int>(i - start));
            start = i;
        }
    }
    if (!runs.empty()) runs.pop_back();  // the last run may be cut short too
    return runs;
}

TEST(AyRegisters, ReadBackKeepsOnlyTheBitsTheChipHas)
{
    constexpr uint8_t Kept[AyRegisters] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                           0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
    AyState ay;
    AyReset(ay);
    for (int reg = 0; reg < AyRegisters; ++reg) {
        // The address port takes the low four bits.
        AySelect(ay, static_cast<uint8_t>(0xF0 | reg));
        EXPECT_EQ(AyRead(ay), 0) << "power-on, register " << reg;
        EXPECT_EQ(AyLatch(ay, 0xFF), reg);
        EXPECT_EQ(AyRead(ay), Kept[reg]) << "register " << reg;
    }
    AySelect(ay, 1);
    EXPECT_EQ(AyRead(ay), 0x0F) << "each register keeps its own byte";
    EXPECT_FALSE(ay.Active) << "a latch alone does not reach the generators";
}

struct ToneCase {
    uint8_t Fine;
    uint8_t Coarse;
    int HalfCycle;  // ticks
};

TEST(AyTone, FlipsEveryPeriodTicks)
{
    for (const ToneCase c : {ToneCase{1, 0, 1}, ToneCase{0, 0, 1}, ToneCase{2, 0, 2}, ToneCase{254, 0, 254},
                             ToneCase{0x34, 0x02, 0x234}, ToneCase{0xFF, 0xFF, 0xFFF}}) {
        SCOPED_TRACE(c.HalfCycle);
        for (int channel = 0; channel < AyChannels; ++channel) {
            Chip chip;
            chip.Set(AyMixerRegister, static_cast<uint8_t>(0x3F & ~(1 << channel)));  // this tone only
            chip.Set(static_cast<uint8_t>(2 * channel), c.Fine);
            chip.Set(static_cast<uint8_t>(2 * channel + 1), c.Coarse);
            chip.Set(static_cast<uint8_t>(AyLevelRegister + channel), 15);
            const std::vector<int64_t> s = chip.Ticks(5 * c.HalfCycle + 2);
            for (int64_t v : s) ASSERT_TRUE(v == 0 || v == Full) << v;
            const std::vector<int> runs = Runs(s);
            ASSERT_GE(runs.size(), 3u);
            for (int run : runs) EXPECT_EQ(run, c.HalfCycle) << "channel " << channel;
        }
    }
}

// The mean over a sample that is not a whole number of ticks is still exact: a tone averaged
// over many samples sits at half its level, whatever the period.
TEST(AyTone, FractionalSamplesAverageToHalfTheLevel)
{
    for (int period : {1, 3, 7, 100}) {
        Chip chip;
        chip.Set(AyMixerRegister, 0x3E);
        chip.Set(0, static_cast<uint8_t>(period));
        chip.Set(AyLevelRegister, 15);
        const int64_t step = 5 * Tick + 4711;  // about 44,100 Hz
        int64_t sum = 0;
        constexpr int Samples = 44100;
        for (int i = 0; i < Samples; ++i) {
            const int64_t v = AyMix(chip.ay, step, EvenSteps);
            ASSERT_GE(v, 0);
            ASSERT_LE(v, Full);
            sum += v;
        }
        EXPECT_NEAR(static_cast<double>(sum) / Samples / Full, 0.5, 0.002) << "period " << period;
    }
}

TEST(AyTone, APeriodShortenedBelowTheCountFlipsAtTheNextTick)
{
    Chip chip;
    chip.Set(AyMixerRegister, 0x3E);
    chip.Set(0, 200);
    chip.Set(AyLevelRegister, 15);
    const std::vector<int64_t> first = chip.Ticks(250);  // a flip at 200, then 50 ticks counted
    chip.Set(0, 10);
    const std::vector<int64_t> next = chip.Ticks(12);
    EXPECT_EQ(next[0], first.back()) << "the current tick finishes at the old level";
    EXPECT_NE(next[1], first.back()) << "then the flip";
    EXPECT_EQ(next[10], next[1]) << "and the new period from there";
    EXPECT_NE(next[11], next[1]);
}

// Seventeen bits fed back from bits 0 and 3: the longest cycle such a register can have.
TEST(AyNoise, RegisterRunsItsWholeCycleAtTwicePeriodTicks)
{
    Chip chip;
    chip.Set(AyMixerRegister, 0x37);  // noise on channel A only
    chip.Set(6, 3);
    chip.Set(AyLevelRegister, 15);
    // Shifts come every 6 ticks: the output only changes on those ticks.
    const std::vector<int64_t> s = chip.Ticks(600);
    for (int run : Runs(s)) EXPECT_EQ(run % 6, 0) << run;

    AyState& ay = chip.ay;
    const uint32_t start = ay.Noise;
    uint32_t length = 0;
    do {
        AyMix(ay, 6 * Tick, EvenSteps);
        ++length;
        ASSERT_LT(ay.Noise, 1u << 17);
        ASSERT_NE(ay.Noise, 0u);
    } while (ay.Noise != start && length < (1u << 18));
    EXPECT_EQ(length, (1u << 17) - 1);
}

TEST(AyMixer, ChannelSoundsWhileToneAndNoiseAllowIt)
{
    struct Case {
        uint8_t Mixer;
        double Share;  // of the time channel A is up
        double Within;
    };
    for (const Case c : {Case{0x3F, 1.0, 0.0},       // both off: held level
                         Case{0x3E, 0.5, 0.002},     // tone alone
                         Case{0x37, 0.5, 0.02},      // noise alone
                         Case{0x36, 0.25, 0.02},     // both: up only when both are
                         Case{0x00, 0.25, 0.02}}) {  // B and C enabled too, but silent
        SCOPED_TRACE(int{c.Mixer});
        Chip chip;
        chip.Set(AyMixerRegister, c.Mixer);
        chip.Set(0, 5);
        chip.Set(6, 1);
        chip.Set(AyLevelRegister, 15);
        double sum = 0;
        constexpr int Ticks = 200000;
        for (int64_t v : chip.Ticks(Ticks)) sum += static_cast<double>(v);
        EXPECT_NEAR(sum / Ticks / Full, c.Share, c.Within);
    }
}

TEST(AyLevels, ThreeDecibelsAStepAndZeroIsSilentInTheSimplifiedPicture)
{
    EXPECT_EQ(AyLevelHeight(0, EvenSteps), 0);
    EXPECT_EQ(AyLevelHeight(15, EvenSteps) * 256, Full);
    for (uint8_t level = 2; level < 16; ++level) {
        const double ratio = static_cast<double>(AyLevelHeight(level, EvenSteps)) /
                             AyLevelHeight(static_cast<uint8_t>(level - 1), EvenSteps);
        EXPECT_NEAR(20.0 * std::log10(ratio), 3.0, 0.1) << "level " << int{level};
    }
}

// The accurate picture's curve, as the chip's output gives it: a channel held on (tone and noise
// off) at each level, over whole samples, against level 15.
TEST(AyLevels, TheMeasuredCurveInTheAccuratePicture)
{
    constexpr double Measured[16] = {0,     .0136, .0177, .0231, .0314, .0436, .0585, .0952,
                                     .1174, .1924, .2663, .3537, .4725, .5987, .7925, 1};
    double full = 0;
    for (int level = 15; level >= 0; --level) {
        AyState ay;
        AyReset(ay);
        AyApply(ay, AyMixerRegister, 0x3F);
        AyApply(ay, AyLevelRegister, static_cast<uint8_t>(level));
        const double out = static_cast<double>(AyMix(ay, 1000 * Tick, MeasuredCurve));
        if (level == 15) full = out;
        if (level == 0) {
            EXPECT_EQ(out, 0.0);
            continue;
        }
        EXPECT_NEAR(20.0 * std::log10(out / full), 20.0 * std::log10(Measured[level]), 0.3) << "level " << level;
    }
}

// The sixteen shapes over three ramps: F falls 15..0, R rises 0..15, 0 and 1 hold 0 and 15.
TEST(AyEnvelope, EveryShapeFollowsItsPattern)
{
    const char* const Patterns[16] = {"F00", "F00", "F00", "F00", "R00", "R00", "R00", "R00",
                                      "FFF", "F00", "FRF", "F11", "RRR", "R11", "RFR", "R00"};
    for (int shape = 0; shape < 16; ++shape) {
        SCOPED_TRACE(shape);
        Chip chip;
        chip.Set(AyMixerRegister, 0x3F);  // channel A holds the envelope's level
        chip.Set(AyLevelRegister, AyLevelUsesEnvelope);
        chip.Set(AyEnvelopeFine, 3);  // a step every 6 ticks
        chip.Set(AyShapeRegister, static_cast<uint8_t>(shape));
        std::vector<int> levels;
        for (int step = 0; step < 48; ++step) {
            levels.push_back(AyChannelLevel(chip.ay, 0));
            chip.Ticks(6);
        }
        std::vector<int> expected;
        for (int ramp = 0; ramp < 3; ++ramp) {
            for (int i = 0; i < 16; ++i) {
                switch (Patterns[shape][ramp]) {
                case 'F': expected.push_back(15 - i); break;
                case 'R': expected.push_back(i); break;
                case '0': expected.push_back(0); break;
                default: expected.push_back(15); break;
                }
            }
        }
        EXPECT_EQ(levels, expected);
    }
}

TEST(AyEnvelope, StepsEveryTwicePeriodTicksAndZeroIsOneTick)
{
    struct Case {
        uint8_t Fine;
        uint8_t Coarse;
        int Ticks;
    };
    for (const Case c : {Case{0, 0, 1}, Case{1, 0, 2}, Case{10, 0, 20}, Case{0x00, 0x01, 512}}) {
        SCOPED_TRACE(c.Ticks);
        Chip chip;
        chip.Set(AyMixerRegister, 0x3F);
        chip.Set(AyLevelRegister, AyLevelUsesEnvelope);
        chip.Set(AyEnvelopeFine, c.Fine);
        chip.Set(AyEnvelopeCoarse, c.Coarse);
        chip.Set(AyShapeRegister, 0x0C);  // rising saw
        const std::vector<int64_t> s = chip.Ticks(40 * c.Ticks);
        for (int run : Runs(s)) EXPECT_EQ(run, c.Ticks);
    }
}

TEST(AyEnvelope, ShapeWriteRestartsTheRamp)
{
    Chip chip;
    chip.Set(AyMixerRegister, 0x3F);
    chip.Set(AyLevelRegister, AyLevelUsesEnvelope);
    chip.Set(AyEnvelopeFine, 1);
    chip.Set(AyShapeRegister, 0x0D);  // rise, then hold 15
    chip.Ticks(100);
    EXPECT_EQ(AyChannelLevel(chip.ay, 0), 15);
    EXPECT_TRUE(chip.ay.EnvelopeHeld);
    chip.Set(AyShapeRegister, 0x0D);
    EXPECT_EQ(AyChannelLevel(chip.ay, 0), 0);
    chip.Ticks(2);
    EXPECT_EQ(AyChannelLevel(chip.ay, 0), 1);
}

// Generators that nothing audible follows are carried on in one go, not flip by flip: once a
// channel is given a level they must stand exactly where the ones heard all along stand.
TEST(AyMixer, GeneratorsNobodyHearsKeepTheirPlace)
{
    for (uint8_t shape : {0x0E, 0x09, 0x0C}) {
        SCOPED_TRACE(int{shape});
        Chip heard;
        Chip silent;
        for (Chip* chip : {&heard, &silent}) {
            chip->Set(AyMixerRegister, 0x36);  // tone and noise on channel A
            chip->Set(0, 7);
            chip->Set(6, 5);
            chip->Set(AyEnvelopeFine, 3);
            chip->Set(AyShapeRegister, shape);
        }
        heard.Set(AyLevelRegister, AyLevelUsesEnvelope);
        const int64_t step = 5 * Tick + 4711;
        for (int i = 0; i < 1000; ++i) {
            SCOPED_TRACE(i);
            AyMix(heard.ay, step, EvenSteps);
            ASSERT_EQ(AyMix(silent.ay, step, EvenSteps), 0);
            ASSERT_EQ(silent.ay.ToneHigh[0], heard.ay.ToneHigh[0]);
            ASSERT_EQ(silent.ay.ToneElapsed[0], heard.ay.ToneElapsed[0]);
            ASSERT_EQ(silent.ay.Noise, heard.ay.Noise);
            ASSERT_EQ(silent.ay.NoiseElapsed, heard.ay.NoiseElapsed);
            ASSERT_EQ(silent.ay.EnvelopeStep, heard.ay.EnvelopeStep);
            ASSERT_EQ(silent.ay.EnvelopeRising, heard.ay.EnvelopeRising);
            ASSERT_EQ(silent.ay.EnvelopeHeld, heard.ay.EnvelopeHeld);
            ASSERT_EQ(silent.ay.EnvelopeElapsed, heard.ay.EnvelopeElapsed);
        }

        silent.Set(AyLevelRegister, AyLevelUsesEnvelope);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(AyMix(silent.ay, step, EvenSteps), AyMix(heard.ay, step, EvenSteps)) << "sample " << i;
        }
    }
}

TEST(AyHeard, OnlyALevelMakesTheChipHeard)
{
    Chip chip;
    for (uint8_t reg : {0, 1, 6, 7, 11, 12, 13, 14, 15}) chip.Set(reg, 0xFF);
    chip.Set(AyLevelRegister, 0);
    EXPECT_TRUE(chip.ay.Active);
    EXPECT_FALSE(chip.ay.Heard);
    chip.Set(AyLevelRegister + 2, AyLevelUsesEnvelope);
    EXPECT_TRUE(chip.ay.Heard);
}

// Counters that only a damaged record holds (far past their period, or negative) cost no more
// than the sample they are run for: such a count was once run down shift by shift (2^44 of them). Each
// is also what the check of a loaded record refuses.
TEST(AyDamagedRecord, CountersPastTheirPeriodRunOneSampleOnly)
{
    constexpr int64_t Huge = int64_t{1} << 61;
    struct Case {
        const char* Name;
        void (*Damage)(AyState& ay);
        const char* Refusal;
    };
    const Case cases[] = {
        {"NoiseElapsed", [](AyState& ay) { ay.NoiseElapsed = Huge; }, "NoiseElapsed is outside the noise period"},
        {"ToneElapsed", [](AyState& ay) { ay.ToneElapsed[1] = Huge; }, "ToneElapsed is outside its tone's period"},
        {"EnvelopeElapsed", [](AyState& ay) { ay.EnvelopeElapsed = Huge; },
         "EnvelopeElapsed is outside the envelope period"},
        {"NegativeNoise", [](AyState& ay) { ay.NoiseElapsed = -Huge; }, "NoiseElapsed is outside the noise period"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.Name);
        // Channel A at a fixed level with tone and noise off: no generator is heard, so all of
        // them are counted on in one go, which is where the huge counts once looped.
        Chip chip;
        chip.Set(AyMixerRegister, 0x3F);
        chip.Set(AyLevelRegister, 15);
        ASSERT_EQ(AyStateProblem(chip.ay), nullptr);
        item.Damage(chip.ay);
        ASSERT_NE(AyStateProblem(chip.ay), nullptr);
        EXPECT_EQ(std::string(AyStateProblem(chip.ay)), item.Refusal);
        EXPECT_EQ(AyMix(chip.ay, 5 * Tick, EvenSteps), Full * 256 / 256) << "the held level, at once";
        EXPECT_EQ(AyStateProblem(chip.ay), nullptr) << "one sample puts the counters back within their periods";
        // Heard generators: noise and tone on, so each is weighed step by step.
        chip.Set(AyMixerRegister, 0x00);
        item.Damage(chip.ay);
        AyMix(chip.ay, 5 * Tick, EvenSteps);
        EXPECT_EQ(AyStateProblem(chip.ay), nullptr);
    }
}

}  // namespace
