// Wave synthesizer: square-wave and noise oscillators mixed into 8-bit unsigned samples.
#include <atomic>
#include <cstdint>
#include <limits>

#include "sound.h"

SynthState Synth = {};
uint32_t NoiseRegister = NoiseRegisterStart;
int32_t MasterVolume = 1;

namespace {

constexpr uint32_t NoiseTopBit = 0x80000000u;
constexpr uint32_t NoiseFeedback = 0x00040001u;  // bits 18 and 0
// Only a sample rate above 2^31 Hz could ask for a longer cycle; it stays a valid signed count.
constexpr uint64_t LongestPeriod = std::numeric_limits<int32_t>::max();

int32_t OscillatorPeriod(uint32_t sampleRate, uint32_t frequency)
{
    if (frequency == 0) {
        return 1;
    }
    const uint64_t period = static_cast<uint64_t>(sampleRate / frequency) + 1;
    return static_cast<int32_t>(period < LongestPeriod ? period : LongestPeriod);
}

}  // namespace

void SynthInit(uint32_t sampleRate, uint32_t bufferLength, uint8_t* buffer)
{
    Synth.SampleRate = sampleRate;
    Synth.BufferLength = bufferLength;
    Synth.Buffer = buffer;
    for (int k = 0; k < PsgChannels; ++k) {
        Synth.Period[k] = 1;
        Synth.HalfPeriod[k] = 0;
        Synth.Phase[k] = 0;
        Synth.Amplitude[k] = 0;
    }
    Synth.Enabled = true;
}

void SynthSetChannel(int32_t channel, uint32_t frequency, int32_t volume)
{
    if (channel < 0 || channel >= PsgChannels) {
        return;
    }
    if (frequency > Synth.SampleRate) {
        frequency = Synth.SampleRate;
    }
    if (frequency == 0) {
        volume = 0;
    }
    const int32_t period = OscillatorPeriod(Synth.SampleRate, frequency);
    Synth.Period[channel] = period;
    Synth.HalfPeriod[channel] = period / 2;
    if (volume > SynthMaxVolume) {
        volume = SynthMaxVolume;
    }
    if (volume < 0) {
        volume = 0;
    }
    // Unsigned so that a huge multiplier wraps instead of overflowing; the mix keeps only the low
    // 8 bits, which wrapping does not change.
    Synth.Amplitude[channel] =
        static_cast<int32_t>(static_cast<uint32_t>(volume) * static_cast<uint32_t>(MasterVolume));
    // The phase runs on: a new pitch takes over mid-cycle, as the chip's counters do.
}

void SynthRender()
{
    if (!Synth.Enabled || Synth.Buffer == nullptr) {
        return;
    }
    uint32_t period[PsgChannels];
    uint32_t half[PsgChannels];
    uint32_t phase[PsgChannels];
    uint32_t amplitude[PsgChannels];
    for (int k = 0; k < PsgChannels; ++k) {
        period[k] = static_cast<uint32_t>(Synth.Period[k]);
        half[k] = static_cast<uint32_t>(Synth.HalfPeriod[k]);
        phase[k] = static_cast<uint32_t>(Synth.Phase[k]);
        amplitude[k] = static_cast<uint32_t>(Synth.Amplitude[k]);
    }
    uint32_t noise = NoiseRegister;
    uint8_t* const buffer = Synth.Buffer;
    const uint32_t length = Synth.BufferLength;

    for (uint32_t i = 0; i < length; ++i) {
        for (int k = 0; k < PsgChannels; ++k) {
            phase[k] = (phase[k] + 1) % period[k];
        }
        if (phase[PsgNoiseChannel] == 0) {
            noise <<= 1;
            if ((noise & NoiseTopBit) != 0) {
                noise ^= NoiseFeedback;
            }
        }
        // Modulo-2^32 sums: the low 8 bits are the sample, wrapping past 0 or 255 as the mix does.
        uint32_t sum = SampleCentre;
        for (int k = 0; k < PsgNoiseChannel; ++k) {
            sum += phase[k] < half[k] ? amplitude[k] : 0u - amplitude[k];
        }
        sum += (noise & 1u) != 0 ? amplitude[PsgNoiseChannel] : 0u - amplitude[PsgNoiseChannel];
        // The audio device reads these bytes while they are written.
        std::atomic_ref<uint8_t>(buffer[i]).store(static_cast<uint8_t>(sum), std::memory_order_relaxed);
    }

    for (int k = 0; k < PsgChannels; ++k) {
        Synth.Phase[k] = static_cast<int32_t>(phase[k]);
    }
    NoiseRegister = noise;
}

void SynthStop()
{
    Synth.Enabled = false;
}

void SoundSilence()
{
    for (int k = 0; k < PsgChannels; ++k) {
        SynthSetChannel(k, 0, 0);
    }
    SynthRender();
}
