// Wave synthesizer: what a device playing the looping buffer hears, measured from the samples it
// takes: pitch, unbroken cycles, attenuation steps, the mix's reach, noise, writes placed at their
// cycle, sound that comes back after a silence, the console's synthesizer named to the stream
// before or after the device opens, and two consoles' synthesizers side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio_stream.h"
#include "wave_measure.h"

namespace {

constexpr uint32_t FrameCycles = 59736;  // 262 lines of 228 cycles

// A device that plays the buffer in a loop: each frame it takes what a 60 Hz frame lasts, in
// pieces of `chunk` samples as a host audio callback does.
struct FakeDevice {
    static inline uint64_t Played = 0;
    static uint32_t Position() { return static_cast<uint32_t>(Played); }
};

class SynthTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeDevice::Played = 0;
        SynthAttach(&synth);
        SynthReset(synth);
        SynthSetFrameCycles(synth, FrameCycles);
    }

    void TearDown() override
    {
        SynthStop();
        SynthAttach(nullptr);
        Stream.Buffer = nullptr;
        SynthSetLevel(SoundLevelFull);
    }

    void Start(uint32_t sampleRate, uint32_t length, uint32_t samplesPerCall = 1)
    {
        rate = sampleRate;
        chunk = samplesPerCall;
        buffer.assign(length, 0);
        owed = 0;
        SynthInit(sampleRate, length, buffer.data(), FakeDevice::Position);
    }

    // One frame: render, then the device plays a 60th of a second.
    void Frame()
    {
        SynthRender();
        owed += rate;
        uint64_t due = owed / 60 - owed / 60 % chunk;
        owed -= due * 60;
        for (uint64_t i = 0; i < due; ++i) {
            heard.push_back(static_cast<int>(buffer[(FakeDevice::Played + i) % buffer.size()]) - SampleCentre);
        }
        FakeDevice::Played += due;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }

    void Write(std::initializer_list<uint8_t> bytes, uint32_t cycle = 0)
    {
        for (uint8_t b : bytes) SynthWrite(synth, b, cycle);
    }

    std::vector<int> Since(size_t from) const
    {
        return std::vector<int>(heard.begin() + static_cast<long>(from), heard.end());
    }

    SynthState synth;  // the console's, which the stream plays
    std::vector<uint8_t> buffer;
    std::vector<int> heard;
    uint32_t rate = 0;
    uint32_t chunk = 1;
    uint64_t owed = 0;
};

// The rising edges of narrow pulses: crossings of half their height.
std::vector<double> Pulses(const std::vector<int>& s)
{
    int top = s[0];
    int bottom = s[0];
    for (int v : s) {
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    }
    const double half = (top + bottom) / 2.0;
    std::vector<double> at;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < half && s[i] >= half) at.push_back(static_cast<double>(i));
    }
    return at;
}

struct PitchCase {
    uint32_t Rate;
    uint32_t Length;
    uint32_t Chunk;
    uint16_t Divider;
};

class SynthPitchTest : public SynthTest, public ::testing::WithParamInterface<PitchCase> {};

// Three seconds of a held tone through a device taking its samples in pieces: the mean pitch
// is the chip's to a cent, and no cycle breaks.
TEST_P(SynthPitchTest, ExactPitchAndNoBrokenCycle)
{
    const PitchCase c = GetParam();
    Start(c.Rate, c.Length, c.Chunk);
    const uint16_t n = c.Divider;
    Write({static_cast<uint8_t>(0x80 | (n & 0x0F)), static_cast<uint8_t>(n >> 4), 0x90});
    Frames(30);  // past the fade-in
    const size_t from = heard.size();
    Frames(180);
    const Pitch p = Measure(Since(from), c.Rate);
    const double reference = PsgClockHz / (32.0 * (n == 0 ? 1024 : n));
    EXPECT_NEAR(Cents(p.Hz, reference), 0.0, 1.0) << p.Hz << " Hz";
    EXPECT_EQ(p.Broken, 0);
}

INSTANTIATE_TEST_SUITE_P(DividersRatesAndDevices, SynthPitchTest,
                         ::testing::Values(PitchCase{22050, 768, 1, 254}, PitchCase{22050, 768, 128, 100},
                                           PitchCase{22050, 768, 128, 1023}, PitchCase{44100, 2048, 256, 254},
                                           PitchCase{8000, 512, 32, 1023}, PitchCase{11025, 512, 64, 100},
                                           PitchCase{33075, 1024, 256, 57}, PitchCase{22050, 768, 1, 0}));

TEST_F(SynthTest, EveryAttenuationStepIsTwoDecibels)
{
    Start(22050, 768);
    Write({0x8E, 0x0F});
    std::vector<double> level;
    for (uint8_t a = 0; a < AttenuationOff; ++a) {
        Write({static_cast<uint8_t>(0x90 | a)});
        Frames(8);  // the coupling settles on the new mean
        const size_t from = heard.size();
        Frames(12);
        level.push_back(Rms(Since(from)));
    }
    for (size_t a = 1; a < level.size(); ++a) {
        EXPECT_NEAR(20.0 * std::log10(level[a - 1] / level[a]), 2.0, 0.5) << "step " << a;
    }
    Write({0x9F});
    Frames(20);
    EXPECT_LT(Rms(Since(heard.size() - 3675)), 0.5);  // 15 is off
}

// Four channels at full level, switched on together and off together: nothing reaches 0 or 255,
// and the wave is not cut flat.
TEST_F(SynthTest, FourFullChannelsNeverClip)
{
    Start(22050, 768);
    for (int round = 0; round < 3; ++round) {
        Write({0x81, 0x00, 0x90, 0xA1, 0x00, 0xB0, 0xC1, 0x00, 0xD0, 0xE7, 0xF0});  // all steady
        Frames(20);
        Write({0x8F, 0x3F, 0xAE, 0x0F, 0xC4, 0x06});  // tones in step at their peaks, then not
        Frames(20);
        Write({0x9F, 0xBF, 0xDF, 0xFF});
        Frames(20);
    }
    int top = 0;
    int bottom = 0;
    for (int v : heard) {
        ASSERT_GE(v, -127);
        ASSERT_LE(v, 127);
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    }
    EXPECT_GT(top - bottom, 200);  // and the mix uses the room it has
}

// The player's volume scales what is queued: half the level, half the swing; none, silence; the
// chip's own state goes on untouched, so full level gives back the full swing.
TEST_F(SynthTest, TheLevelScalesTheQueuedWave)
{
    Start(22050, 768);
    Write({0x8F, 0x0F, 0x90});  // a held square wave at full volume on channel 0
    Frames(20);
    const auto swing = [this](size_t from) {
        const std::vector<int> part = Since(from);
        const auto [low, high] = std::minmax_element(part.begin(), part.end());
        return *high - *low;
    };
    const int full = swing(heard.size() / 2);
    ASSERT_GT(full, 40);
    const struct {
        int32_t Level;
        int Expected;
    } steps[] = {{50, full / 2}, {0, 0}, {SoundLevelFull, full}, {150, full}};
    for (const auto& step : steps) {
        SynthSetLevel(step.Level);
        Frames(5);  // what the last level queued is played first
        const size_t from = heard.size();
        Frames(10);
        EXPECT_NEAR(swing(from), step.Expected, 2) << "level " << step.Level;
    }
}

TEST_F(SynthTest, NoiseRateZeroSoundsFromTheFirstByte)
{
    Start(22050, 768);
    Write({0xE4, 0xF0});  // white noise at rate 0, the power-on rate, loudest
    Frames(30);
    const std::vector<int> white = Since(heard.size() - 5000);
    EXPECT_GT(Rms(white), 15.0);
    // White noise has no pitch: its crossings come at every spacing.
    const std::vector<double> at = Crossings(white);
    ASSERT_GT(at.size(), 100u);

    // Periodic noise at rate 0: one pulse every 15 shifts of clock / 512.
    Write({0xE0});
    Frames(60);
    const Pitch p = FromCrossings(Pulses(Since(heard.size() - 11025)), 22050);
    EXPECT_NEAR(Cents(p.Hz, PsgClockHz / 512.0 / 15.0), 0.0, 5.0) << p.Hz;
}

TEST_F(SynthTest, NoiseFollowsToneTwoAtRateThree)
{
    Start(22050, 768);
    Write({0xCE, 0x0F, 0xE3, 0xF0});  // tone 2 at 254 (silent), periodic noise from its output
    Frames(40);
    const Pitch p = FromCrossings(Pulses(Since(heard.size() - 11025)), 22050);
    EXPECT_NEAR(Cents(p.Hz, PsgClockHz / (32.0 * 254) / 15.0), 0.0, 5.0) << p.Hz;
}

// Volume writes on a channel whose divider lies above hearing make the sound: a square wave of
// nothing but volume writes, placed at their cycles within each frame.
TEST_F(SynthTest, VolumeWritesAtTheirCyclesPlayASample)
{
    Start(22050, 768);
    Write({0x81, 0x00});
    constexpr uint32_t Half = 1000;  // cycles: 1,789.8 Hz at the console's clock
    for (int frame = 0; frame < 120; ++frame) {
        for (uint32_t cycle = 0; cycle + Half <= FrameCycles; cycle += 2 * Half) {
            SynthWrite(synth, 0x90, cycle);
            SynthWrite(synth, 0x9F, cycle + Half);
        }
        Frame();
    }
    const Pitch p = Measure(Since(heard.size() - 22050), 22050);
    // A frame's cycles fill a 60th of a second here: 60 x FrameCycles / 2000 Hz.
    EXPECT_NEAR(p.Hz, 60.0 * FrameCycles / (2.0 * Half), 20.0);
    EXPECT_GT(Rms(Since(heard.size() - 22050)), 10.0);
}

TEST_F(SynthTest, AWriteLandsAtItsCycleNotAtTheFrameEnd)
{
    // The same write at cycle 0 and at mid-frame, in two fresh runs alike in all else.
    size_t rise[2] = {};
    const uint32_t cycles[2] = {0, FrameCycles / 2};
    for (int run = 0; run < 2; ++run) {
        TearDown();
        SetUp();
        heard.clear();
        Start(22050, 768);
        Write({0x81, 0x00});
        Frames(20);
        const size_t from = heard.size();
        SynthWrite(synth, 0x90, cycles[run]);
        Frames(3);
        const std::vector<int> after = Since(from);
        while (rise[run] < after.size() && after[rise[run]] < 10) ++rise[run];
        ASSERT_LT(rise[run], after.size());
    }
    EXPECT_NEAR(static_cast<double>(rise[1]) - static_cast<double>(rise[0]), 22050.0 / 60.0 / 2.0, 6.0);
}

// Silence is a mute of the output: the chip keeps its tone, and the next frames play it again.
TEST_F(SynthTest, SoundComesBackAfterSilenceAndAfterAReopen)
{
    Start(22050, 768, 128);
    Write({0x8E, 0x0F, 0x90});
    Frames(30);
    SoundSilence();
    for (uint8_t s : buffer) ASSERT_EQ(s, SampleCentre);
    // A pause: the device plays on while nothing renders.
    const size_t paused = heard.size();
    for (int i = 0; i < 30; ++i) {
        owed += rate;
        const uint64_t due = owed / 60;
        owed -= due * 60;
        for (uint64_t k = 0; k < due; ++k)
            heard.push_back(buffer[(FakeDevice::Played + k) % buffer.size()] - SampleCentre);
        FakeDevice::Played += due;
    }
    EXPECT_EQ(Rms(Since(paused)), 0.0);
    Frames(30);
    const Pitch back = Measure(Since(heard.size() - 7350), 22050);
    EXPECT_NEAR(Cents(back.Hz, PsgClockHz / (32.0 * 254)), 0.0, 5.0);
    EXPECT_GT(Rms(Since(heard.size() - 7350)), 25.0);

    // A reopened device (other rate, other length) plays the same chip, and the noise register
    // carries on.
    const uint32_t noise = synth.NoiseRegister;
    SynthStop();
    Start(44100, 2048, 256);
    EXPECT_EQ(synth.NoiseRegister, noise);
    Frames(40);
    const Pitch reopened = Measure(Since(heard.size() - 14700), 44100);
    EXPECT_NEAR(Cents(reopened.Hz, PsgClockHz / (32.0 * 254)), 0.0, 5.0) << reopened.Hz;
}

// Frames that come late (a slow stretch) leave the device without samples: it plays silence,
// never the samples of a loop ago, and the wave comes back without a click.
TEST_F(SynthTest, ALateFramePlaysSilenceNotOldSamples)
{
    Start(22050, 768);
    Write({0x8E, 0x0F, 0x90});
    Frames(30);
    // A render, and then the next frame comes late: the device plays a whole loop meanwhile.
    SynthRender();
    const size_t late = heard.size();
    const uint64_t queued = Stream.Written - FakeDevice::Played;
    for (uint64_t k = 0; k < buffer.size(); ++k)
        heard.push_back(buffer[(FakeDevice::Played + k) % buffer.size()] - SampleCentre);
    FakeDevice::Played += buffer.size();
    ASSERT_LT(queued + 100, buffer.size());
    const std::vector<int> gap(heard.begin() + static_cast<long>(late + queued + 100), heard.end());
    EXPECT_EQ(Rms(gap), 0.0);
    Frames(30);
    const Pitch p = Measure(Since(heard.size() - 7350), 22050);
    EXPECT_EQ(p.Broken, 0);
}

TEST_F(SynthTest, StoppedSynthesizerLeavesTheBufferAloneAndKeepsTheChip)
{
    Start(22050, 256);
    SynthStop();
    std::vector<uint8_t> before = buffer;
    Write({0x8E, 0x0F, 0x93});
    SynthRender();
    SoundSilence();
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(synth.Chip.Divider[0], 254);
    EXPECT_EQ(synth.Chip.Attenuation[0], 3);
}

// Bytes as the chip takes them: a latch sets the low bits at once, a data byte after an
// attenuation or noise latch sets that register, and any noise-control write reloads the register.
TEST_F(SynthTest, RegistersFollowTheChipsProtocol)
{
    Start(22050, 256);
    SynthStop();
    Write({0xA5});
    EXPECT_EQ(synth.Chip.Divider[1], 5);
    Write({0x3F});
    EXPECT_EQ(synth.Chip.Divider[1], 1013);
    Write({0xB7, 0x02});
    EXPECT_EQ(synth.Chip.Attenuation[1], 2);
    synth.NoiseRegister = 0x1234;
    Write({0xE5});
    EXPECT_EQ(synth.Chip.NoiseControl, 5);
    EXPECT_EQ(synth.NoiseRegister, NoiseRegisterStart);
    Write({0x03});
    EXPECT_EQ(synth.Chip.NoiseControl, 3);
    SynthReset(synth);
    EXPECT_EQ(synth.Chip.Attenuation[0], AttenuationOff);
    EXPECT_EQ(synth.Chip.Divider[1], 0);
}

// A device opened before any console plays nothing, and the console's synthesizer named
// afterwards starts at the device's rate.
TEST_F(SynthTest, ASynthesizerAttachedToARunningStreamStartsAtItsRate)
{
    SynthAttach(nullptr);
    Start(22050, 768);
    const std::vector<uint8_t> before = buffer;
    SynthRender();
    SoundSilence();
    EXPECT_EQ(buffer, before) << "no synthesizer: the buffer is left alone";
    EXPECT_FALSE(synth.Enabled);

    SynthAttach(&synth);
    EXPECT_TRUE(synth.Enabled);
    EXPECT_EQ(synth.SampleRate, 22050u);
    Write({0x8E, 0x0F, 0x90});
    Frames(60);
    const Pitch p = Measure(Since(heard.size() - 7350), 22050);
    EXPECT_NEAR(Cents(p.Hz, PsgClockHz / (32.0 * 254)), 0.0, 5.0) << p.Hz;
    EXPECT_EQ(p.Broken, 0);
    EXPECT_GT(Rms(Since(heard.size() - 7350)), 25.0);
}

// Naming the synthesizer that plays once more, every frame, leaves the stream sample for sample
// as it was.
TEST_F(SynthTest, AttachingThePlayingSynthesizerAgainChangesNothing)
{
    const auto run = [&](bool again) {
        heard.clear();
        FakeDevice::Played = 0;
        SynthReset(synth);
        Start(22050, 768, 128);
        Write({0x8E, 0x0F, 0x90, 0xE4, 0xF2});
        for (int frame = 0; frame < 40; ++frame) {
            if (again) SynthAttach(&synth);
            Frame();
        }
        return heard;
    };
    const std::vector<int> plain = run(false);
    EXPECT_GT(Rms(plain), 10.0);
    EXPECT_EQ(run(true), plain);
}

// Once the device has closed, a synthesizer named to the stream is not started and its writes
// take effect at once; the next open starts it.
TEST_F(SynthTest, ASynthesizerAttachedAfterTheDeviceClosedWaitsForTheNextOpen)
{
    Start(22050, 768);
    SynthStop();
    const auto other = std::make_unique<SynthState>();
    SynthAttach(other.get());
    EXPECT_FALSE(other->Enabled);
    SynthWrite(*other, 0x93, 0);
    EXPECT_EQ(other->Chip.Attenuation[0], 3);
    const std::vector<uint8_t> before = buffer;
    SynthRender();
    SoundSilence();
    EXPECT_EQ(buffer, before);

    Start(44100, 2048);
    EXPECT_TRUE(other->Enabled);
    EXPECT_EQ(other->SampleRate, 44100u);
    EXPECT_FALSE(synth.Enabled) << "the console no longer attached is left stopped";
    SynthStop();
    SynthAttach(&synth);
}

// ---------------------------------------------------------------------------------------------
// The loop's two sample sizes

// One stream into a loop of bytes or of 16-bit samples, played by a device that takes a 60th of a
// second a frame: where the stream stood after each render and what the device heard.
struct SizedStream {
    explicit SizedStream(bool wide) : Wide(wide) {}

    void Start(uint32_t length)
    {
        FakeDevice::Played = 0;
        SynthReset(*Synth);
        SynthSetFrameCycles(*Synth, FrameCycles);
        SynthAttach(Synth.get());
        Bytes.assign(length, 0);
        Words.assign(length, 0);
        if (Wide) {
            SynthInit(22050, length, Words.data(), FakeDevice::Position);
        } else {
            SynthInit(22050, length, Bytes.data(), FakeDevice::Position);
        }
    }

    void Stop()
    {
        SynthStop();
        SynthAttach(nullptr);
    }

    // The loop's sample at `at` samples since the device started, on the 8-bit scale less the
    // centre.
    double At(uint64_t at) const
    {
        const size_t i = at % Bytes.size();
        return Wide ? Words[i] / 256.0 : Bytes[i] - double{SampleCentre};
    }

    // The device plays `samples` from where it stands.
    void Play(uint64_t samples)
    {
        for (uint64_t i = 0; i < samples; ++i) Heard.push_back(At(FakeDevice::Played + i));
        FakeDevice::Played += samples;
    }

    void Frame()
    {
        SynthRender();
        Written.push_back(Stream.Written);
        FrameSamples.push_back(Stream.FrameSamples);
        owed += 22050;
        const uint64_t due = owed / 60;
        owed -= due * 60;
        Play(due);
    }

    bool Wide;
    std::unique_ptr<SynthState> Synth = std::make_unique<SynthState>();
    std::vector<uint8_t> Bytes;
    std::vector<int16_t> Words;
    std::vector<double> Heard;
    std::vector<uint64_t> Written;
    std::vector<int64_t> FrameSamples;
    uint64_t owed = 0;
};

// Each frame's samples reach the loop exactly as the renderer of its size gives them: the bytes
// SynthRenderFrame writes, or the 16-bit samples of SynthRenderFrameWide, for a twin synthesizer
// run for as many samples.
TEST(SynthStreamSizes, EachLoopHoldsExactlyWhatItsRendererGives)
{
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16-bit" : "8-bit");
        SizedStream stream(wide);
        const auto twin = std::make_unique<SynthState>();
        SynthReset(*twin);
        SynthSetFrameCycles(*twin, FrameCycles);
        stream.Start(2048);
        SynthSetRate(*twin, 22050);
        for (SynthState* s : {stream.Synth.get(), twin.get()}) {
            for (uint8_t b : {0x8E, 0x0F, 0x91, 0xE4, 0xF6}) SynthWrite(*s, b, 0);
        }
        int differing = 0;
        int64_t compared = 0;
        for (int frame = 0; frame < 60; ++frame) {
            const uint64_t before = Stream.Written;
            SynthRender();
            // What the render ran the chip for, all of it kept (the loop has room): the last
            // samples queued, after the first frame's lead of silence.
            const int64_t count = stream.Synth->LastRun;
            ASSERT_GT(count, 300) << "frame " << frame;
            ASSERT_GE(Stream.Written - before, static_cast<uint64_t>(count)) << "frame " << frame;
            const uint64_t from = Stream.Written - static_cast<uint64_t>(count);
            std::vector<uint8_t> bytes(static_cast<size_t>(count));
            std::vector<int16_t> words(static_cast<size_t>(count));
            if (wide) {
                SynthRenderFrameWide(*twin, count, words.data(), count);
            } else {
                SynthRenderFrame(*twin, count, bytes.data(), count);
            }
            for (int64_t i = 0; i < count; ++i) {
                const size_t at = (from + static_cast<uint64_t>(i)) % 2048;
                differing += wide ? stream.Words[at] != words[static_cast<size_t>(i)]
                                  : stream.Bytes[at] != bytes[static_cast<size_t>(i)];
            }
            compared += count;
            stream.Play(368 - frame % 2);  // 367.5 samples a 60th of a second
        }
        EXPECT_EQ(differing, 0) << "of " << compared;
        EXPECT_GT(Rms(stream.Heard), 10.0);
        stream.Stop();
    }
}

// Both sizes take one policy: the same samples queued at the same places frame after frame, the
// same frame lengths following the device, the same silence when a frame comes late or the
// emulation pauses, the same fades where a frame overflows a short loop; the two waves differ by
// no more than the byte's rounding and its fades' (a step each).
TEST(SynthStreamSizes, BothSizesQueueFadeAndFollowAlike)
{
    for (const uint32_t length : {768u, 256u}) {
        SCOPED_TRACE(length);
        SizedStream runs[2] = {SizedStream(false), SizedStream(true)};
        for (SizedStream& run : runs) {
            run.Start(length);
            for (uint8_t b : {0x8E, 0x0F, 0x90, 0xA5, 0x12, 0xB4}) SynthWrite(*run.Synth, b, 0);
            for (int frame = 0; frame < 90; ++frame) {
                if (frame == 30) run.Play(length);  // a late frame: the device plays a whole loop
                if (frame == 50) {
                    SoundSilence();
                    run.Play(500);
                }
                if (frame == 70) SynthWrite(*run.Synth, 0xE4, FrameCycles / 2);
                run.Frame();
            }
            run.Stop();
        }
        EXPECT_EQ(runs[0].Written, runs[1].Written);
        EXPECT_EQ(runs[0].FrameSamples, runs[1].FrameSamples);
        ASSERT_EQ(runs[0].Heard.size(), runs[1].Heard.size());
        double furthest = 0;
        int silentInBoth = 0;
        for (size_t i = 0; i < runs[0].Heard.size(); ++i) {
            furthest = std::max(furthest, std::fabs(runs[0].Heard[i] - runs[1].Heard[i]));
            silentInBoth += runs[0].Heard[i] == 0 && runs[1].Heard[i] == 0;
        }
        EXPECT_LE(furthest, 2.0 + 2.0 / 256);
        EXPECT_GT(silentInBoth, 400) << "the late frame's and the pause's silence";
        EXPECT_GT(Rms(runs[1].Heard), 10.0);
    }
}

// ---------------------------------------------------------------------------------------------
// The Super Game Module's AY in the same stream

class SynthAyTest : public SynthTest {
protected:
    void SetUp() override
    {
        SynthTest::SetUp();
        AyReset(ay);
        SynthAttachAy(synth, &ay);
    }

    void TearDown() override
    {
        SynthAttachAy(synth, nullptr);
        SynthTest::TearDown();
    }

    // Register and value pairs, all stamped with one cycle.
    void WriteAy(std::initializer_list<std::pair<uint8_t, uint8_t>> writes, uint32_t cycle = 0)
    {
        for (const auto& [reg, value] : writes) SynthWriteAy(synth, reg, value, cycle);
    }

    AyState ay;
};

constexpr double AyClockHz = 1789772.5;

struct AyPitchCase {
    uint32_t Rate;
    uint32_t Length;
    uint32_t Chunk;
    uint16_t Period;
};

class SynthAyPitchTest : public SynthAyTest, public ::testing::WithParamInterface<AyPitchCase> {};

TEST_P(SynthAyPitchTest, ToneAtExactPitchAndNoBrokenCycle)
{
    const AyPitchCase c = GetParam();
    Start(c.Rate, c.Length, c.Chunk);
    WriteAy({{0, static_cast<uint8_t>(c.Period & 0xFF)},
             {1, static_cast<uint8_t>(c.Period >> 8)},
             {AyMixerRegister, 0x3E},
             {AyLevelRegister, 15}});
    Frames(30);
    const size_t from = heard.size();
    Frames(180);
    const Pitch p = Measure(Since(from), c.Rate);
    EXPECT_NEAR(Cents(p.Hz, AyClockHz / (16.0 * c.Period)), 0.0, 1.0) << p.Hz << " Hz";
    EXPECT_EQ(p.Broken, 0);
}

INSTANTIATE_TEST_SUITE_P(PeriodsRatesAndDevices, SynthAyPitchTest,
                         ::testing::Values(AyPitchCase{22050, 768, 1, 254}, AyPitchCase{44100, 2048, 256, 100},
                                           AyPitchCase{8000, 512, 32, 1023}, AyPitchCase{22050, 768, 128, 4000},
                                           AyPitchCase{33075, 1024, 256, 57}));

// The accurate picture's mix: both chips at fixed shares from power-on and the module's measured
// curve.
class SynthAccurateMixTest : public SynthAyTest {
protected:
    void SetUp() override
    {
        SynthAyTest::SetUp();
        SynthUseAccurateMix(synth, true);
    }
    void TearDown() override
    {
        SynthUseAccurateMix(synth, false);
        SynthAyTest::TearDown();
    }
};

// Power of the frequency `hz` in the samples (Goertzel), relative to a full-scale sine's.
double PowerAt(const std::vector<int>& s, double hz, uint32_t rate)
{
    const double w = 2.0 * std::acos(-1.0) * hz / rate;
    double a = 0;
    double b = 0;
    for (int v : s) {
        const double c = v + 2.0 * std::cos(w) * a - b;
        b = a;
        a = c;
    }
    const double n = static_cast<double>(s.size());
    return (a * a + b * b - 2.0 * std::cos(w) * a * b) / (n * n / 4.0);
}

// A module tone at each level the 8-bit stream resolves (from 8 on, a swing of 4 samples and
// more): its level against level 15 as the measured curve has it, to 0.3 dB.
TEST_F(SynthAccurateMixTest, ModuleLevelsFollowTheMeasuredCurve)
{
    Start(22050, 2048);
    WriteAy({{0, 112}, {1, 0}, {AyMixerRegister, 0x3E}, {AyLevelRegister, 15}});  // 998.8 Hz
    Frames(20);
    size_t from = heard.size();
    Frames(60);
    const double full = Rms(Since(from));
    // Level 15 swings 4/7 of the console's loudest step (its box-filtered edges take a little off).
    EXPECT_NEAR(20.0 * std::log10(full / (63.5 * 4 / 7 / 2)), 0.0, 0.3) << full;
    for (uint8_t level = 8; level < 15; ++level) {
        WriteAy({{AyLevelRegister, level}});
        Frames(20);
        from = heard.size();
        Frames(60);
        EXPECT_NEAR(20.0 * std::log10(Rms(Since(from)) / full), 20.0 * std::log10(AyMeasuredLevel[level]), 0.3)
            << "level " << int{level};
    }
}

// The console chip's tone keeps its level when the module's chip starts to sound.
TEST_F(SynthAccurateMixTest, ConsoleLevelStaysWhenTheModuleStarts)
{
    Start(22050, 2048);
    Write({0x80 | 0x0E, 0x03, 0x90});  // tone 0: divider 62 (1,804 Hz), full level
    Frames(20);
    size_t from = heard.size();
    Frames(60);
    const double before = Rms(Since(from));
    WriteAy({{AyLevelRegister, 15}});
    WriteAy({{AyLevelRegister, 0}}, FrameCycles / 2);  // heard once, then silent again
    Frames(20);
    from = heard.size();
    Frames(60);
    const double after = Rms(Since(from));
    EXPECT_GT(before, 10.0);
    EXPECT_NEAR(20.0 * std::log10(after / before), 0.0, 0.1);
}

// A quiet module tone (level 3, under one sample of swing) still stands out of the 8-bit
// stream's rounding noise at its pitch.
TEST_F(SynthAccurateMixTest, ALevelThreeToneIsHeardAboveTheNoiseFloor)
{
    Start(22050, 2048);
    WriteAy({{0, 112}, {1, 0}, {AyMixerRegister, 0x3E}, {AyLevelRegister, 3}});
    Frames(20);
    const size_t from = heard.size();
    Frames(60);
    const std::vector<int> s = Since(from);
    const double tone = AyClockHz / (16.0 * 112);
    const double at = PowerAt(s, tone, rate);
    double floor = 0;
    const double offsets[] = {-300, -170, 170, 300};
    for (double d : offsets) floor += PowerAt(s, tone + d, rate) / 4;
    EXPECT_GT(10.0 * std::log10(at / floor), 20.0) << "tone " << at << ", floor " << floor;
}

// A module tone at every level, rendered as 16-bit samples: each level against level 15 as the
// measured curve has it, to 0.3 dB, down to level 1 (a swing of a quarter of the byte's step,
// which 8-bit samples round away).
TEST(SynthWide, EveryModuleLevelFollowsTheMeasuredCurve)
{
    constexpr int64_t Samples = 368;
    const auto synth = std::make_unique<SynthState>();
    AyState ay;
    AyReset(ay);
    SynthReset(*synth);
    SynthSetFrameCycles(*synth, FrameCycles);
    SynthAttachAy(*synth, &ay);
    SynthUseAccurateMix(*synth, true);
    SynthSetRate(*synth, 22050);
    // Frames rendered as the 16-bit stream renders them, on the 8-bit scale.
    const auto frames = [&](int count) {
        std::vector<double> heard;
        std::vector<int16_t> out(Samples);
        for (int frame = 0; frame < count; ++frame) {
            SynthRenderFrameWide(*synth, Samples, out.data(), Samples);
            for (int16_t v : out) heard.push_back(v / 256.0);
        }
        return heard;
    };
    for (const auto& [reg, value] :
         {std::pair<uint8_t, uint8_t>{0, 112}, {1, 0}, {AyMixerRegister, 0x3E}, {AyLevelRegister, 15}}) {
        SynthWriteAy(*synth, reg, value, 0);  // 998.8 Hz
    }
    frames(20);
    const double full = Rms(frames(60));
    EXPECT_NEAR(20.0 * std::log10(full / (63.5 * 4 / 7 / 2)), 0.0, 0.3) << full;
    for (uint8_t level = 1; level < 15; ++level) {
        SynthWriteAy(*synth, AyLevelRegister, level, 0);
        frames(20);
        const std::vector<double> heard = frames(60);
        EXPECT_NEAR(20.0 * std::log10(Rms(heard) / full), 20.0 * std::log10(AyMeasuredLevel[level]), 0.3)
            << "level " << int{level};
        // At its pitch, not as noise of the same power.
        EXPECT_NEAR(Cents(Measure(heard, 22050).Hz, AyClockHz / (16.0 * 112)), 0.0, 5.0) << "level " << int{level};
    }
    SynthAttachAy(*synth, nullptr);
}

// A rising saw on a channel whose tone and noise are off: the envelope's own cycle is heard, 16
// steps of 16 x period clocks.
TEST_F(SynthAyTest, EnvelopeCycleAtItsPeriod)
{
    for (uint16_t period : {16, 40, 5}) {
        SCOPED_TRACE(period);
        FakeDevice::Played = 0;  // a device opened again plays from the buffer's start
        Start(22050, 768);
        WriteAy({{AyMixerRegister, 0x3F},
                 {AyLevelRegister, AyLevelUsesEnvelope},
                 {AyEnvelopeFine, static_cast<uint8_t>(period)},
                 {AyEnvelopeCoarse, 0},
                 {AyShapeRegister, 0x0C}});
        Frames(30);
        const size_t from = heard.size();
        Frames(120);
        const Pitch p = FromCrossings(Drops(Since(from)), rate);
        EXPECT_NEAR(Cents(p.Hz, AyClockHz / (256.0 * period)), 0.0, 1.0) << p.Hz << " Hz";
        EXPECT_EQ(p.Broken, 0);
        heard.clear();
    }
}

// Writes that give no channel a level leave the console chip's sound exactly as without the
// module, sample for sample.
TEST_F(SynthAyTest, ConsoleChipUnchangedUntilAChannelHasALevel)
{
    const auto run = [&](bool touchAy) {
        heard.clear();
        FakeDevice::Played = 0;
        SynthReset(synth);
        AyReset(ay);
        // The console chip's counters carry on from run to run: both runs start them alike.
        for (int k = 0; k < 3; ++k) {
            synth.ToneCount[k] = 0;
            synth.ToneHigh[k] = false;
        }
        synth.NoiseCount = 0;
        Start(22050, 768);
        Write({0x8E, 0x0F, 0x90, 0xE4, 0xF2});
        if (touchAy) WriteAy({{0, 10}, {AyMixerRegister, 0x00}, {6, 3}, {AyShapeRegister, 0x0E}, {AyLevelRegister, 0}});
        Frames(40);
        return heard;
    };
    const std::vector<int> plain = run(false);
    EXPECT_GT(Rms(plain), 10.0);
    EXPECT_EQ(run(true), plain);
}

// All seven channels at full level, switched on together and off together: the seven share the
// byte's swing and none is cut.
TEST_F(SynthAyTest, SevenFullChannelsNeverClip)
{
    Start(22050, 768);
    for (int round = 0; round < 3; ++round) {
        Write({0x81, 0x00, 0x90, 0xA1, 0x00, 0xB0, 0xC1, 0x00, 0xD0, 0xE7, 0xF0});
        WriteAy({{AyMixerRegister, 0x3F}, {AyLevelRegister, 15}, {AyLevelRegister + 1, 15}, {AyLevelRegister + 2, 15}});
        Frames(20);
        Write({0x8F, 0x3F, 0xAE, 0x0F, 0xC4, 0x06});
        WriteAy({{AyMixerRegister, 0x38}, {0, 0xFF}, {1, 0x0F}, {2, 0xFE}, {3, 0x07}, {4, 0x23}, {5, 0x01}});
        Frames(20);
        Write({0x9F, 0xBF, 0xDF, 0xFF});
        WriteAy({{AyLevelRegister, 0}, {AyLevelRegister + 1, 0}, {AyLevelRegister + 2, 0}});
        Frames(20);
    }
    int top = 0;
    int bottom = 0;
    for (int v : heard) {
        ASSERT_GE(v, -127);
        ASSERT_LE(v, 127);
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    }
    EXPECT_GT(top - bottom, 200);
}

// Each chip's channel at full level swings alike once the module is heard: 4/7 of a console
// channel's swing alone.
TEST_F(SynthAyTest, BothChipsChannelsShareOneScale)
{
    Start(22050, 768);
    Write({0x8E, 0x0F, 0x90});  // console tone 0 at 440 Hz
    Frames(30);
    size_t from = heard.size();
    Frames(30);
    const double alone = Rms(Since(from));

    WriteAy({{AyLevelRegister + 1, 0}, {AyLevelRegister + 1, 1}, {AyLevelRegister + 1, 0}});  // heard, yet silent
    Frames(30);
    from = heard.size();
    Frames(30);
    const double shared = Rms(Since(from));
    EXPECT_NEAR(shared / alone, 4.0 / 7.0, 0.02);

    Write({0x9F});
    WriteAy({{0, 254}, {1, 0}, {AyMixerRegister, 0x3E}, {AyLevelRegister, 15}});  // the AY at the same pitch
    Frames(30);
    from = heard.size();
    Frames(30);
    EXPECT_NEAR(Rms(Since(from)) / shared, 1.0, 0.03);
}

// ---------------------------------------------------------------------------------------------
// One record per console

// Two consoles rendered frame by frame in turn, the other with the accurate mix, another master
// volume, its own module chip and noise: each plays exactly as it plays alone.
TEST(SynthRecords, EachConsolePlaysAsIfAlone)
{
    constexpr int Frames = 30;
    constexpr int64_t Samples = 368;
    struct Console {
        std::unique_ptr<SynthState> Synth = std::make_unique<SynthState>();
        AyState Ay;
        std::vector<uint8_t> Heard;

        void Start(bool accurate, int32_t master)
        {
            AyReset(Ay);
            SynthReset(*Synth);
            SynthSetFrameCycles(*Synth, FrameCycles);
            SynthAttachAy(*Synth, &Ay);
            SynthUseAccurateMix(*Synth, accurate);
            Synth->MasterVolume = master;
            SynthSetRate(*Synth, 22050);
        }
        void Frame(int frame, uint8_t tone)
        {
            SynthWrite(*Synth, static_cast<uint8_t>(0x80 | (tone & 0x0F)), 0);
            SynthWrite(*Synth, static_cast<uint8_t>(tone >> 4), 0);
            SynthWrite(*Synth, 0x92, 0);
            if (frame == 0) {
                // White noise, and a module tone with noise.
                for (uint8_t b : {0xE4, 0xF1}) SynthWrite(*Synth, b, FrameCycles / 3);
                SynthWriteAy(*Synth, 0, tone, 0);
                SynthWriteAy(*Synth, AyMixerRegister, 0x36, 0);
                SynthWriteAy(*Synth, AyLevelRegister, 9, FrameCycles / 2);
            }
            std::vector<uint8_t> out(Samples);
            SynthRenderFrame(*Synth, Samples, out.data(), Samples);
            Heard.insert(Heard.end(), out.begin(), out.end());
        }
    };

    Console alone;
    alone.Start(false, 1);
    for (int frame = 0; frame < Frames; ++frame) alone.Frame(frame, 200);
    EXPECT_GT(std::count_if(alone.Heard.begin(), alone.Heard.end(), [](uint8_t v) { return v != SampleCentre; }),
              Samples * Frames / 2);

    Console first;
    Console second;
    first.Start(false, 1);
    second.Start(true, 3);
    for (int frame = 0; frame < Frames; ++frame) {
        first.Frame(frame, 200);
        second.Frame(frame, 77);
    }
    EXPECT_EQ(first.Heard, alone.Heard);
    EXPECT_NE(second.Heard, alone.Heard);
}

}  // namespace
