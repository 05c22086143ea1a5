// The waveaudio device on SDL audio, through the MCI calls the program makes. SDL's disk driver
// writes what the callback produced to a file, so the bytes played can be checked exactly; the
// dummy video driver needs no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "audio_device.h"
#include "audio_stream.h"
#include "desktop.h"
#include "os2.h"
#include "platform.h"
#include "sound.h"

namespace {

constexpr size_t LoopBytes = 100;
constexpr uint8_t Silence = 0x80;   // unsigned 8-bit; not one of the loop's values
constexpr size_t LoopSamples = 50;  // of the 16-bit loop

class DesktopAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process's own file: two runs at once (two build flavours, two checkouts) must not
        // write into each other's.
        OutputPath = ::testing::TempDir() + "pelkor_disk_audio." + std::to_string(getpid()) + ".raw";
        std::remove(OutputPath.c_str());
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", OutputPath.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "5", 1);
        for (size_t i = 0; i < LoopBytes; ++i) Samples[i] = static_cast<uint8_t>(i);
        Playlist[0] = {DATA_OPERATION, reinterpret_cast<ULONG_PTR>(Samples), LoopBytes, 0};
        Playlist[1] = {BRANCH_OPERATION, 0, 0, 0};
        Playlist[2] = {EXIT_OPERATION, 0, 0, 0};
        UseDesktopBackend();
        PlatformOptions options;
        options.Backend = PlatformBackend::Desktop;
        std::string error;
        ASSERT_TRUE(PlatformStart(options, error)) << error;
        WinInitialize(0);
    }

    void TearDown() override
    {
        WinTerminate(0);
        std::string error;
        PlatformStop(error);
        std::remove(OutputPath.c_str());
    }

    ULONG Open()
    {
        OpenParms = MCI_OPEN_PARMS{};
        OpenParms.pszDeviceType = const_cast<PSZ>("waveaudio");
        OpenParms.pszElementName = reinterpret_cast<PSZ>(Playlist);
        return mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_PLAYLIST, &OpenParms, 0);
    }

    ULONG SetRate(ULONG rate)
    {
        MCI_WAVE_SET_PARMS set{};
        set.ulSamplesPerSec = rate;
        return mciSendCommand(OpenParms.usDeviceID, MCI_SET, MCI_WAIT | MCI_WAVE_SET_SAMPLESPERSEC, &set, 0);
    }

    ULONG SetFormat(ULONG rate, USHORT bits)
    {
        MCI_WAVE_SET_PARMS set{};
        set.ulSamplesPerSec = rate;
        set.usBitsPerSample = bits;
        return mciSendCommand(OpenParms.usDeviceID, MCI_SET,
                              MCI_WAIT | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE, &set, 0);
    }

    // A loop of 16-bit samples in place of the bytes.
    void WideLoop()
    {
        for (size_t i = 0; i < LoopSamples; ++i) WideSamples[i] = WideValue(i);
        Playlist[0] = {DATA_OPERATION, reinterpret_cast<ULONG_PTR>(WideSamples), sizeof WideSamples, 0};
    }

    // Never 0, the silence SDL writes while the device is paused; low bytes unlike high bytes.
    static int16_t WideValue(size_t i) { return static_cast<int16_t>(static_cast<int>(i) * 1187 - 29000); }

    // As PlayWhileWriting, for the 16-bit loop: each sample stored whole.
    void PlayWhileWritingWide(std::chrono::milliseconds length)
    {
        auto until = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < until) {
            for (size_t i = 0; i < LoopSamples; ++i) {
                std::atomic_ref<int16_t>(WideSamples[i]).store(WideValue(i), std::memory_order_relaxed);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The 16-bit samples the device played, the lead-in of paused silence dropped.
    std::vector<int16_t> PlayedWide()
    {
        std::ifstream file(OutputPath, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(file), {});
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        const auto start = std::find_if(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
        return std::vector<int16_t>(start, samples.end());
    }

    ULONG Play()
    {
        MCI_PLAY_PARMS play{};
        return mciSendCommand(OpenParms.usDeviceID, MCI_PLAY, 0, &play, 0);
    }

    ULONG Close()
    {
        MCI_GENERIC_PARMS generic{};
        return mciSendCommand(OpenParms.usDeviceID, MCI_CLOSE, MCI_WAIT, &generic, 0);
    }

    // Plays for a while, rewriting the loop's bytes (with their own values) as the program's
    // synthesizer does while the callback reads them.
    void PlayWhileWriting(std::chrono::milliseconds length)
    {
        auto until = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < until) {
            for (size_t i = 0; i < LoopBytes; ++i) {
                std::atomic_ref<uint8_t>(Samples[i]).store(static_cast<uint8_t>(i), std::memory_order_relaxed);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // What the device played. SDL's disk driver writes silence while a device is paused (between
    // opening and the first play); that lead-in is dropped.
    std::string Played()
    {
        std::ifstream file(OutputPath, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(file), {});
        size_t start = bytes.find_first_not_of(static_cast<char>(Silence));
        return start == std::string::npos ? std::string() : bytes.substr(start);
    }

    std::string OutputPath;
    alignas(8) uint8_t Samples[LoopBytes] = {};
    int16_t WideSamples[LoopSamples] = {};
    PLAYLIST_INSTRUCTION Playlist[3] = {};
    MCI_OPEN_PARMS OpenParms{};
};

// Every byte follows its predecessor round the loop: nothing skipped, repeated or torn.
::testing::AssertionResult FollowsTheLoop(const std::string& bytes, size_t from)
{
    for (size_t i = from; i + 1 < bytes.size(); ++i) {
        uint8_t now = static_cast<uint8_t>(bytes[i]);
        uint8_t next = static_cast<uint8_t>(bytes[i + 1]);
        if (next != (now + 1) % LoopBytes) {
            return ::testing::AssertionFailure() << "byte " << i + 1 << " is " << int(next) << " after " << int(now);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(DesktopAudio, ALoopingPlaylistPlaysItsBytesInOrderFromTheStart)
{
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    ASSERT_EQ(SetRate(8000), MCIERR_SUCCESS);
    ASSERT_EQ(Play(), MCIERR_SUCCESS);
    PlayWhileWriting(std::chrono::milliseconds(300));
    ASSERT_EQ(Close(), MCIERR_SUCCESS);
    std::string played = Played();
    ASSERT_GT(played.size(), 2 * LoopBytes) << "the callback played too little";
    EXPECT_EQ(static_cast<uint8_t>(played[0]), 0);
    EXPECT_TRUE(FollowsTheLoop(played, 0));
}

// Set to 16 bits, SDL plays the loop's 16-bit samples, each whole and in order, as it rewrites
// them sample by sample.
TEST_F(DesktopAudio, ASixteenBitLoopPlaysItsSamplesInOrderFromTheStart)
{
    WideLoop();
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    ASSERT_EQ(SetFormat(8000, 16), MCIERR_SUCCESS);
    ASSERT_EQ(Play(), MCIERR_SUCCESS);
    PlayWhileWritingWide(std::chrono::milliseconds(300));
    ASSERT_EQ(Close(), MCIERR_SUCCESS);
    const std::vector<int16_t> played = PlayedWide();
    ASSERT_GT(played.size(), 2 * LoopSamples) << "the callback played too little";
    EXPECT_EQ(played[0], WideValue(0));
    for (size_t i = 0; i + 1 < played.size(); ++i) {
        ASSERT_EQ(played[i], WideValue(i % LoopSamples)) << "sample " << i;
    }
}

TEST_F(DesktopAudio, ARateChangeWhilePlayingReopensTheDeviceAndCarriesOn)
{
    ASSERT_EQ(Open(), MCIERR_SUCCESS);
    ASSERT_EQ(Play(), MCIERR_SUCCESS);
    PlayWhileWriting(std::chrono::milliseconds(100));
    ASSERT_EQ(SetRate(11025), MCIERR_SUCCESS);
    PlayWhileWriting(std::chrono::milliseconds(200));
    ASSERT_EQ(Close(), MCIERR_SUCCESS);
    // The reopened device writes the file anew, from where the playlist stood.
    std::string played = Played();
    ASSERT_GT(played.size(), LoopBytes);
    EXPECT_TRUE(FollowsTheLoop(played, 0));
}

// No host device: the open says so (a hardware error the program answers by running silently)
// and nothing plays.
TEST_F(DesktopAudio, WithoutAnAudioDeviceTheOpenSaysSo)
{
    std::string error;
    PlatformStop(error);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    PlatformOptions options;
    options.Backend = PlatformBackend::Desktop;
    ASSERT_TRUE(PlatformStart(options, error)) << error;
    WinInitialize(0);
    EXPECT_EQ(Open(), MCIERR_HARDWARE);
    EXPECT_TRUE(Played().empty());
}

class DesktopSynthesizer : public DesktopAudio {
protected:
    void SetUp() override
    {
        DesktopAudio::SetUp();
        std::string error;
        PlatformStop(error);
        setenv("SDL_DISKAUDIODELAY", "4", 1);
        PlatformOptions options;
        options.Backend = PlatformBackend::Desktop;
        ASSERT_TRUE(PlatformStart(options, error)) << error;
        WinInitialize(0);
    }

    // The synthesizer on the SDL device: a held tone, rendered once a 60th of a second just ahead of
    // where the callback has got to, comes out at the chip's pitch as an unbroken wave, in bytes or
    // in 16-bit samples as the device was opened. At 8000 Hz the callback takes 32 samples, which the
    // disk driver plays every 4 ms: in real time.
    void PlaysAnUnbrokenTone(bool wide)
    {
        // A console's synthesizer, too large for the stack, at full volume; the stream plays it.
        auto synth = std::make_unique<SynthState>();
        synth->MasterVolume = 1;
        SynthReset(*synth);
        SynthSetFrameCycles(*synth, 59736);
        SynthAttach(synth.get());
        // The stream must not keep the synthesizer past this test, however it ends.
        struct Detach {
            ~Detach() { SynthAttach(nullptr); }
        } detach;
        ASSERT_TRUE(AudioOpen(8000, 1024, wide));
        ASSERT_EQ(AudioDevice.BitsPerSample, wide ? 16 : 8);
        for (uint8_t b : {uint8_t{0x8E}, uint8_t{0x0F}, uint8_t{0x90}}) SynthWrite(*synth, b, 0);
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < 150; ++frame) {
            SynthRender();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        AudioClose();

        // The samples on the 8-bit scale, less the centre.
        std::ifstream file(OutputPath, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(file), {});
        std::vector<double> samples;
        if (wide) {
            for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
                int16_t v;
                std::memcpy(&v, &bytes[i], 2);
                samples.push_back(v / 256.0);
            }
        } else {
            for (char c : bytes) samples.push_back(static_cast<uint8_t>(c) - 128.0);
        }
        ASSERT_GT(samples.size(), 8000u) << "the device played too little";
        // The second half, well past the fade-in.
        std::vector<double> cycles;
        double last = -1.0;
        double fine = 0;
        for (size_t i = samples.size() / 2; i + 1 < samples.size(); ++i) {
            const double a = samples[i];
            const double b = samples[i + 1];
            fine += a != std::floor(a);
            if (a < 0 && b >= 0) {
                const double at = static_cast<double>(i) + (-a) / (b - a);
                if (last >= 0) cycles.push_back(at - last);
                last = at;
            }
        }
        ASSERT_GT(cycles.size(), 100u) << "no tone";
        // A 16-bit device plays the steps between the byte's (the box-filtered edges), not bytes scaled up.
        if (wide) {
            EXPECT_GT(fine, 100);
        }
        std::vector<double> sorted = cycles;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        double sum = 0;
        int whole = 0;
        for (double c : cycles) {
            if (std::fabs(c - median) < 1.5) {
                sum += c;
                ++whole;
            }
        }
        const double hz = 8000.0 * whole / sum;
        EXPECT_NEAR(1200.0 * std::log2(hz / (3579545.0 / (32.0 * 254))), 0.0, 5.0) << hz << " Hz";
        // A loaded machine may delay a frame past what the buffer holds; even so nearly every cycle is whole.
        EXPECT_GT(whole * 20, static_cast<int>(cycles.size()) * 19) << whole << " of " << cycles.size();
    }
};

TEST_F(DesktopSynthesizer, TheSynthesizerPlaysAnUnbrokenToneThroughTheDevice)
{
    PlaysAnUnbrokenTone(false);
}

TEST_F(DesktopSynthesizer, TheSynthesizerPlaysAnUnbrokenToneInSixteenBits)
{
    PlaysAnUnbrokenTone(true);
}

}  // namespace
