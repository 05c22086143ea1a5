// Sound generator (SN76489 family) and wave synthesizer.
//
// Models: the chip's write protocol (tone latch and data bytes, volume bytes, noise control) decoded
// into one frequency in Hz and one volume per channel: three tones and a noise channel, clocked
// from the console's 3,579,545 Hz crystal. Changes reach a sink, either at once or collected per
// frame. The synthesizer turns the four channels into 8-bit unsigned mono samples (128 = silence):
// a square wave per tone channel and a 32-bit shift register for the noise, regenerated in full
// into the looping buffer that the audio device plays.
//
// Deliberately not modelled: the periodic/white selector of the noise control (bit 2 is ignored),
// the chip's own noise register and its tap pattern, the 16 attenuation steps (the synthesizer
// clamps volumes to 0..31: decoder volume 16 plays as 16, every volume from 32 up as 31),
// sub-sample timing, and any filtering or saturation: sums outside 0..255 wrap. The synthesizer
// does not own the sample buffer and knows nothing of where the device is playing.
//
// How it is called: machine start-up calls PsgReset(state, SynthSetChannel) and PsgSync(state, 1);
// the port map sends every write to ports 0xE0-0xFF to PsgWrite; the frame end calls
// PsgSync(state, 2) and then SynthRender. The audio device calls SynthInit with the buffer it owns
// once playback runs, and SynthStop before it closes; the buffer must stay allocated until then.
// The device reads that buffer concurrently: the synthesizer stores each byte as a relaxed atomic
// byte, so the reader loads them the same way (std::atomic_ref<uint8_t>) and takes whatever mix
// of old and new samples it meets. SoundSilence quiets everything wherever emulation pauses.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Decoder

constexpr int PsgChannels = 4;
constexpr int PsgNoiseChannel = 3;

// The chip runs from the console's colour-burst crystal.
constexpr int32_t PsgClockHz = 3579545;
// A tone's 10-bit divider counts the clock already divided by 16, and its output flips at every
// count: one full cycle takes 32 x N clocks.
constexpr int32_t PsgToneClockDivisor = 32;
// Below this divider the pitch would pass 14 kHz; the console treats those as silence.
constexpr int32_t PsgLowestAudibleDivider = 8;
// The three fixed noise rates shift the register at clock / 512, / 1024 and / 2048.
constexpr int32_t PsgNoiseRateHz[3] = {PsgClockHz / 512, PsgClockHz / 1024, PsgClockHz / 2048};
// Noise-control rate that takes its rate from tone channel 2.
constexpr uint8_t PsgNoiseFollowsTone2 = 3;

constexpr int32_t PsgMaxVolume = 240;  // attenuation 0
constexpr int32_t PsgVolumeStep = 16;  // one attenuation step

// Arguments of PsgSync.
constexpr int32_t PsgModeImmediate = 0;
constexpr int32_t PsgModeSynchronous = 1;
constexpr int32_t PsgFlushOnly = 2;  // flush, keep the mode

// The sink contract: channel 0-2 (tone) or 3 (noise); frequency in Hz, 0 = silent (tones 0 or
// 109-13,982, noise 6991, 3495, 1747 or tone 2's); volume 0-240 in steps of 16, 240 loudest.
using SoundSet = void (*)(int32_t channel, uint32_t frequency, int32_t volume);

struct PsgState {
    int32_t Freq[PsgChannels];    // Hz, 0 = silent
    int32_t Volume[PsgChannels];  // 0-240
    uint32_t Synchronous;         // non-zero: collect changes until PsgSync
    uint8_t NoiseMode;            // last noise-rate selection, 0-3
    uint8_t Latch;                // last tone-latch byte, 0 = none since reset
    uint8_t Changed;              // bit k: channel k changed since the last flush
    SoundSet Sink;
};

void PsgReset(PsgState& psg, SoundSet sink);
void PsgWrite(PsgState& psg, uint8_t value);
void PsgSync(PsgState& psg, int32_t mode);

// ---------------------------------------------------------------------------------------------
// Synthesizer

constexpr uint8_t SampleCentre = 128;
constexpr int32_t SynthMaxVolume = 31;
constexpr uint32_t NoiseRegisterStart = 1;

struct SynthState {
    uint32_t SampleRate;    // Hz
    uint32_t BufferLength;  // samples (bytes)
    uint8_t* Buffer;        // owned by the audio device, only written here
    bool Enabled;
    int32_t Period[PsgChannels];      // samples per oscillator cycle, at least 1
    int32_t HalfPeriod[PsgChannels];  // samples of the high half
    int32_t Phase[PsgChannels];       // 0 <= Phase, taken modulo Period at the next step
    int32_t Amplitude[PsgChannels];   // deviation from the centre: volume x MasterVolume
};

extern SynthState Synth;
// Noise shift register; survives every SynthInit and machine run.
extern uint32_t NoiseRegister;
// Multiplier of every amplitude: 0 is sound off, 1 normal. Kept in the settings profile.
extern int32_t MasterVolume;

void SynthInit(uint32_t sampleRate, uint32_t bufferLength, uint8_t* buffer);
void SynthSetChannel(int32_t channel, uint32_t frequency, int32_t volume);
void SynthRender();
void SynthStop();
void SoundSilence();
