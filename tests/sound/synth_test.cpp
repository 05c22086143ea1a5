// Wave synthesizer: waveforms and levels measured from the rendered buffer, the noise register,
// mixing and wrap-around, silence, the enable switch and buffer bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sound.h"

namespace {

constexpr uint8_t Poison = 0x55;

class SynthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMaster = MasterVolume;
        savedNoise = NoiseRegister;
        MasterVolume = 1;
    }

    void TearDown() override
    {
        SynthStop();
        Synth.Buffer = nullptr;
        MasterVolume = savedMaster;
        NoiseRegister = savedNoise;
    }

    // Starts the synthesizer on a fresh buffer of `length` poisoned samples.
    void Start(uint32_t rate, uint32_t length)
    {
        buffer.assign(length, Poison);
        SynthInit(rate, length, buffer.data());
    }

    std::vector<uint8_t> Render()
    {
        SynthRender();
        return buffer;
    }

    std::vector<uint8_t> buffer;
    int32_t savedMaster = 0;
    uint32_t savedNoise = 0;
};

// Runs of equal samples: (value, count).
std::vector<std::pair<int, int>> RunsOf(const std::vector<uint8_t>& samples)
{
    std::vector<std::pair<int, int>> runs;
    for (uint8_t s : samples) {
        if (!runs.empty() && runs.back().first == s) {
            ++runs.back().second;
        } else {
            runs.emplace_back(s, 1);
        }
    }
    return runs;
}

TEST_F(SynthTest, A440AtDefaultRateMatchesTheCycleSampleBySample)
{
    // 34 does not divide the 51-sample cycle, so three renders also show the phase carried over.
    Start(22050, 34);
    SynthSetChannel(0, 440, 15);
    std::vector<uint8_t> all;
    for (int frame = 0; frame < 3; ++frame) {
        const std::vector<uint8_t> part = Render();
        all.insert(all.end(), part.begin(), part.end());
    }
    const std::vector<std::pair<int, int>> expected = {
        {143, 24}, {113, 26}, {143, 25}, {113, 26}, {143, 1}};
    EXPECT_EQ(RunsOf(all), expected);
}

struct SquareCase {
    std::string Name;
    uint32_t Rate;
    int32_t Channel;
    uint32_t Frequency;
    int32_t Volume;
    int32_t Master;
    int Period;     // samples per cycle
    int High;       // samples above the centre per cycle
    int Amplitude;  // deviation from 128
};

std::ostream& operator<<(std::ostream& os, const SquareCase& c)
{
    return os << c.Name;
}

class SynthSquareTest : public SynthTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(SynthSquareTest, PeriodDutyAndAmplitudeFromTheBuffer)
{
    const SquareCase& c = GetParam();
    MasterVolume = c.Master;
    Start(c.Rate, 2048);
    SynthSetChannel(c.Channel, c.Frequency, c.Volume);
    const std::vector<uint8_t> samples = Render();

    const int high = 128 + c.Amplitude;
    const int low = 128 - c.Amplitude;
    std::vector<size_t> rises;
    for (size_t i = 0; i < samples.size(); ++i) {
        ASSERT_TRUE(samples[i] == high || samples[i] == low) << "sample " << i << " = " << +samples[i];
        if (i > 0 && samples[i] == high && samples[i - 1] == low) {
            rises.push_back(i);
        }
    }
    ASSERT_GE(rises.size(), 3u);
    for (size_t r = 1; r < rises.size(); ++r) {
        EXPECT_EQ(rises[r] - rises[r - 1], static_cast<size_t>(c.Period)) << "cycle " << r;
    }
    int highs = 0;
    for (size_t i = rises[0]; i < rises[0] + c.Period; ++i) {
        highs += samples[i] == high;
    }
    EXPECT_EQ(highs, c.High);
}

INSTANTIATE_TEST_SUITE_P(
    Tones, SynthSquareTest,
    ::testing::Values(
        SquareCase{"A440At22050", 22050, 0, 440, 15, 1, 51, 25, 15},
        SquareCase{"Tone1000At44100", 44100, 1, 1000, 31, 1, 45, 22, 31},
        SquareCase{"LowestToneAt8000", 8000, 2, 109, 16, 1, 74, 37, 16},
        SquareCase{"LowestToneAt44100", 44100, 0, 109, 240, 1, 405, 202, 31},
        SquareCase{"HighestToneAlternates", 22050, 0, 13982, 240, 1, 2, 1, 31},
        SquareCase{"AboveTheRateIsClampedToTheRate", 22050, 1, 30000, 31, 1, 2, 1, 31},
        SquareCase{"ExactlyTheRate", 11025, 2, 11025, 31, 1, 2, 1, 31},
        SquareCase{"OddPeriodHasTheShortHalfHigh", 8000, 0, 2000, 31, 1, 5, 2, 31},
        SquareCase{"MasterVolumeDoubles", 11025, 1, 3000, 31, 2, 4, 2, 62}),
    [](const auto& p) { return p.param.Name; });

struct LevelCase {
    std::string Name;
    int32_t Volume;
    int32_t Master;
    uint8_t FirstSample;  // phase 1 of a long cycle: the high half
};

std::ostream& operator<<(std::ostream& os, const LevelCase& c)
{
    return os << c.Name;
}

class SynthLevelTest : public SynthTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SynthLevelTest, VolumeTimesMasterVolume)
{
    const LevelCase& c = GetParam();
    MasterVolume = c.Master;
    Start(22050, 8);
    SynthSetChannel(1, 440, c.Volume);
    EXPECT_EQ(Render()[0], c.FirstSample);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SynthLevelTest,
    ::testing::Values(LevelCase{"Volume0", 0, 1, 128}, LevelCase{"Volume15", 15, 1, 143},
                      LevelCase{"Volume16", 16, 1, 144}, LevelCase{"Volume31", 31, 1, 159},
                      LevelCase{"Volume32PlaysAs31", 32, 1, 159},
                      LevelCase{"Volume240PlaysAs31", 240, 1, 159},
                      LevelCase{"NegativeVolumeIsSilent", -7, 1, 128},
                      LevelCase{"Volume16Master2", 16, 2, 160},
                      LevelCase{"Volume240Master3", 240, 3, 221},
                      LevelCase{"MasterVolume0IsSilent", 240, 0, 128},
                      // 31 x (2^31 - 1) wraps; its low byte is that of -31.
                      LevelCase{"HugeMasterWraps", 31, std::numeric_limits<int32_t>::max(), 97},
                      LevelCase{"NegativeMasterInverts", 31, -1, 97}),
    [](const auto& p) { return p.param.Name; });

TEST_F(SynthTest, FrequencyZeroForcesVolumeZero)
{
    Start(22050, 256);
    SynthSetChannel(2, 0, 31);
    EXPECT_EQ(Synth.Amplitude[2], 0);
    EXPECT_EQ(Synth.Period[2], 1);
    EXPECT_EQ(Render(), std::vector<uint8_t>(256, SampleCentre));
}

TEST_F(SynthTest, ChannelsOutsideZeroToThreeChangeNothing)
{
    Start(22050, 64);
    SynthSetChannel(0, 440, 15);
    SynthSetChannel(3, 1000, 16);
    const SynthState before = Synth;
    for (int32_t channel : {-1, 4, 5, 255, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()}) {
        SynthSetChannel(channel, 2000, 31);
        for (int k = 0; k < PsgChannels; ++k) {
            EXPECT_EQ(Synth.Period[k], before.Period[k]) << "channel " << channel;
            EXPECT_EQ(Synth.HalfPeriod[k], before.HalfPeriod[k]) << "channel " << channel;
            EXPECT_EQ(Synth.Phase[k], before.Phase[k]) << "channel " << channel;
            EXPECT_EQ(Synth.Amplitude[k], before.Amplitude[k]) << "channel " << channel;
        }
    }
}

TEST_F(SynthTest, NewFrequencyKeepsThePhase)
{
    Start(22050, 32);
    SynthSetChannel(0, 440, 31);
    Render();
    // Period 5 from phase 32: the next phases are 3, 4, 0, 1, 2, ... where a restart would give 1.
    SynthSetChannel(0, 5512, 31);
    const std::vector<uint8_t> samples = Render();
    const std::vector<uint8_t> expected = {97, 97, 159, 159, 97, 97, 97, 159, 159, 97};
    EXPECT_EQ(std::vector<uint8_t>(samples.begin(), samples.begin() + 10), expected);
}

TEST_F(SynthTest, NoiseRegisterStepsAndCarriesOverEveryInit)
{
    // Frequency 0 gives period 1: the register steps on every sample, silently.
    NoiseRegister = NoiseRegisterStart;
    Start(22050, 1);
    SynthSetChannel(PsgNoiseChannel, 0, 0);
    for (int step = 1; step <= 30; ++step) {
        Render();
        ASSERT_EQ(NoiseRegister, 1u << step) << "step " << step;
    }
    // A reopened device does not reset it.
    Start(11025, 1);
    Render();
    EXPECT_EQ(NoiseRegister, 0x80040001u);  // bits 31, 18 and 0
    Start(44100, 1);
    Render();
    EXPECT_EQ(NoiseRegister, 0x00080002u);  // bits 19 and 1
}

TEST_F(SynthTest, NoiseSequenceInTheBuffer)
{
    // Period 4: the register steps on samples 3, 7, 11, ...; from bit 30 alone, bit 0 is set only
    // after the first and the fourteenth step.
    NoiseRegister = 0x40000000u;
    Start(3000, 64);
    SynthSetChannel(PsgNoiseChannel, 1000, 16);
    const std::vector<std::pair<int, int>> expected = {
        {112, 3}, {144, 4}, {112, 48}, {144, 4}, {112, 5}};
    EXPECT_EQ(RunsOf(Render()), expected);
}

TEST_F(SynthTest, ChannelsMixByAddition)
{
    const uint32_t start = 0x00012345u;
    auto renderWith = [&](bool tone0, bool tone1, bool tone2, bool noise) {
        NoiseRegister = start;
        Start(22050, 768);
        if (tone0) SynthSetChannel(0, 440, 31);
        if (tone1) SynthSetChannel(1, 1234, 16);
        if (tone2) SynthSetChannel(2, 5000, 31);
        if (noise) SynthSetChannel(3, 6991, 31);
        return Render();
    };
    const std::vector<uint8_t> a = renderWith(true, false, false, false);
    const std::vector<uint8_t> b = renderWith(false, true, false, false);
    const std::vector<uint8_t> c = renderWith(false, false, true, false);
    const std::vector<uint8_t> n = renderWith(false, false, false, true);
    const std::vector<uint8_t> all = renderWith(true, true, true, true);
    int noiseHighs = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const int sum = 128 + (a[i] - 128) + (b[i] - 128) + (c[i] - 128) + (n[i] - 128);
        ASSERT_EQ(all[i], sum) << "sample " << i;
        noiseHighs += n[i] > 128;
    }
    // The noise channel really plays: both halves of its output occur.
    EXPECT_GT(noiseHighs, 0);
    EXPECT_LT(noiseHighs, static_cast<int>(n.size()));
}

struct WrapCase {
    std::string Name;
    int32_t Master;
    uint32_t Noise;  // register before the render: bit 0 sets the noise half
    size_t Index;
    uint8_t Sample;
};

std::ostream& operator<<(std::ostream& os, const WrapCase& c)
{
    return os << c.Name;
}

class SynthWrapTest : public SynthTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(SynthWrapTest, FullMixHasNoSaturation)
{
    const WrapCase& c = GetParam();
    MasterVolume = c.Master;
    NoiseRegister = c.Noise;
    // Same period 51 everywhere: samples 0-23 all tones high, 24-49 all low, no noise step.
    Start(22050, 50);
    for (int k = 0; k < PsgChannels; ++k) {
        SynthSetChannel(k, 440, 240);
    }
    EXPECT_EQ(Render()[c.Index], c.Sample);
}

INSTANTIATE_TEST_SUITE_P(
    Mix, SynthWrapTest,
    ::testing::Values(WrapCase{"LoudestAtMaster1", 1, 1, 0, 252},
                      WrapCase{"QuietestAtMaster1", 1, 2, 24, 4},
                      WrapCase{"AllHighMaster2WrapsPast255", 2, 1, 0, 120},   // 376 - 256
                      WrapCase{"AllLowMaster2WrapsBelow0", 2, 2, 24, 136}),  // -120 + 256
    [](const auto& p) { return p.param.Name; });

TEST_F(SynthTest, SoundSilenceFillsTheBufferWithTheCentre)
{
    NoiseRegister = 1;
    Start(22050, 768);
    SynthSetChannel(0, 440, 240);
    SynthSetChannel(1, 13982, 240);
    SynthSetChannel(2, 109, 16);
    SynthSetChannel(3, 6991, 240);
    Render();
    SoundSilence();
    EXPECT_EQ(buffer, std::vector<uint8_t>(768, SampleCentre));
    for (int k = 0; k < PsgChannels; ++k) {
        EXPECT_EQ(Synth.Amplitude[k], 0) << "channel " << k;
    }
}

TEST_F(SynthTest, StoppedSynthesizerLeavesTheBufferAlone)
{
    Start(22050, 128);
    SynthSetChannel(0, 440, 31);
    SynthStop();
    EXPECT_EQ(Render(), std::vector<uint8_t>(128, Poison));
    SoundSilence();
    EXPECT_EQ(buffer, std::vector<uint8_t>(128, Poison));
    // Channels still take changes while stopped ...
    SynthSetChannel(1, 1000, 16);
    EXPECT_EQ(Synth.Period[1], 23);
    EXPECT_EQ(Synth.Amplitude[1], 16);
    // ... and a new start begins from silence, without writing the buffer.
    Start(22050, 128);
    EXPECT_EQ(buffer, std::vector<uint8_t>(128, Poison));
    EXPECT_EQ(Synth.Amplitude[1], 0);
    EXPECT_EQ(Render(), std::vector<uint8_t>(128, SampleCentre));
}

TEST_F(SynthTest, NoRateFrequencyOrLengthWritesOutsideTheBuffer)
{
    constexpr size_t Guard = 64;
    constexpr uint32_t Max = std::numeric_limits<uint32_t>::max();
    for (uint32_t rate : {0u, 1u, 8000u, 22050u, 44100u, Max}) {
        for (uint32_t frequency : {0u, 1u, 109u, 440u, 13982u, 30000u, Max}) {
            for (uint32_t length : {0u, 1u, 2u, 255u, 768u, 4096u}) {
                std::vector<uint8_t> block(length + 2 * Guard, Poison);
                SynthInit(rate, length, block.data() + Guard);
                for (int k = 0; k < PsgChannels; ++k) {
                    SynthSetChannel(k, frequency, 240);
                }
                SynthRender();
                SCOPED_TRACE(::testing::Message() << "rate " << rate << " frequency " << frequency
                                                  << " length " << length);
                for (size_t i = 0; i < Guard; ++i) {
                    ASSERT_EQ(block[i], Poison);
                    ASSERT_EQ(block[Guard + length + i], Poison);
                }
                for (size_t i = Guard; i < Guard + length; ++i) {
                    ASSERT_GE(block[i], 4);
                    ASSERT_LE(block[i], 252);
                    if (rate == 0 || frequency == 0) {
                        ASSERT_EQ(block[i], SampleCentre);
                    }
                }
                SynthStop();
            }
        }
    }
    // A start without a buffer renders nothing.
    SynthInit(22050, 768, nullptr);
    SynthSetChannel(0, 440, 31);
    SynthRender();
    SoundSilence();
    EXPECT_EQ(Synth.Buffer, nullptr);
}

}  // namespace
