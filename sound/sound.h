// Sound generator (SN76489 family) and wave synthesizer.
//
// Models: the chip's write protocol (tone latch and data bytes, volume bytes, noise control) decoded
// into one frequency in Hz and one volume per channel for a sink, either at once or collected per
// frame. The synthesizer is the chip itself: every byte, stamped with the processor cycle it was
// written at, sets the chip's registers as the chip takes them (a latch sets its low bits at once;
// a data byte goes to the latched register), at the sample of the frame that cycle falls on. Three
// tone counters and the noise counter count the chip's clock / 16 to 1/65536 of a tick, so every
// divider N sounds at 3,579,545 / (32 N) Hz on average at any rate, divider 0 as 1024 and dividers
// 1-7 as the steady half level the chip's averaged output gives (volume writes on such a channel
// are how games play sampled sound). Each sample is the mean of the output over its length, which
// keeps high notes from whistling. Levels step 2 dB per attenuation (15 off), each channel high
// or off, summed and passed through the output coupling (a slow removal of the mean, as the
// console's output capacitor does), then rounded to 8-bit unsigned mono (128 = silence), or to
// signed 16-bit mono for a stream that takes it, with the rounding error carried on, so quiet
// steps keep their size. Four channels at full level swing
// at most 127 either side; should the mean jump further (everything switched at once) it follows
// at once rather than the wave being cut. Noise: a 15-bit register loaded with a single 1 by every
// noise-control write, white (taps 0 and 1) or periodic (one pulse in 15 shifts), shifted at
// clock / 512, / 1024, / 2048 or once per tone-2 cycle.
//
// The Super Game Module's AY-3-8910 (ay.h) plays in the same stream: its bytes join the same
// queue with their cycle stamps, so both chips' writes land in order at their samples, and its
// three channels' mean over each sample joins the sum. In the accurate picture all seven channels
// share the byte's swing from power-on, each at 4/7 of its own height, so that seven at full level
// fit without being cut and the console's chip keeps one level throughout. In the simplified
// picture, until one of the module's channels is given a level the sum is the console chip's
// alone, exactly as without the module; from then on (until power-on) the seven share as above.
//
// The output is one frame's samples at a time, as many as the caller asks for at the rate it set
// (SynthSetRate), written into the caller's buffer: the frame's writes land at the samples their
// cycles fall on, whatever the count. A gain that the caller may set back to 0 (SynthFadeIn)
// rises over 1/400 s, so that a stream started afresh fades in. Where the samples go, how many a
// frame gives and when the output is muted is the caller's stream policy (the desktop's is
// frontend/audio_stream.h).
//
// Deliberately not modelled: the chip's analogue output stage beyond the coupling, the small
// timing of the register reloads (a new divider takes effect at the counter's next reload, as on
// the chip, but the counters' phases are not tied to tone 2 for noise rate 3), and band-limited
// steps (a sample is the box-filtered mean).
//
// How it is called: the synthesizer is a record (SynthState), one per console, and every call
// takes it first; nothing in this library is shared between records, so two consoles play side
// by side. SynthState{} is the program's power-on state: the noise register at its start, master
// volume 1, the simplified picture's mix (the record holds a frame's write queue, some 32 KB, so
// it belongs in the console rather than on a stack). Machine start-up calls PsgReset(state,
// nullptr), PsgSync(state, 1), SynthReset(synth) and SynthSetFrameCycles(synth, cycles per
// frame); the port map sends every write to ports 0xE0-0xFF to PsgWrite and to SynthWrite(synth,
// ...) with the processor cycle since the last frame end; after each frame the caller renders it
// with SynthRenderFrame (or applies its writes unheard with SynthSkipFrame). The module's data-port
// writes reach SynthWriteAy the same way, once start-up has named its chip with SynthAttachAy. A
// snapshot of the console takes the chip's part with SynthCapture and puts it back with
// SynthRestore (the module's chip is the machine's record and travels with it); a replay of a
// frame runs the chips with SynthReplay instead of rendering. Until SynthSetRate, and after
// SynthStop, nothing renders and every write takes effect at once.
#pragma once

#include <cstdint>

#include "ay.h"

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
// Every byte as written, with the processor cycle (counted from the last frame end) it was
// written at, for a listener without a record of its own (the synthesizer needs its record: the
// caller hands it the byte with SynthWrite).
using SoundWrite = void (*)(uint8_t value, uint32_t cycle);

struct PsgState {
    int32_t Freq[PsgChannels];    // Hz, 0 = silent
    int32_t Volume[PsgChannels];  // 0-240
    uint32_t Synchronous;         // non-zero: collect changes until PsgSync
    uint8_t NoiseMode;            // last noise-rate selection, 0-3
    uint8_t Latch;                // last tone-latch byte, 0 = none since reset
    uint8_t Changed;              // bit k: channel k changed since the last flush
    SoundSet Sink;
    SoundWrite Chip;  // may be null
};

// Why a record from outside (a save state) cannot be the decoder's, naming the field; null when
// it can be. Sink and Chip are the running program's and are not judged. A field added to
// PsgState needs its check here: the size below changes with it.
const char* PsgStateProblem(const PsgState& psg);
static_assert(sizeof(PsgState) == 56, "a new PsgState field needs its check in PsgStateProblem");

void PsgReset(PsgState& psg, SoundSet sink, SoundWrite chip = nullptr);
void PsgWrite(PsgState& psg, uint8_t value, uint32_t cycle = 0);
void PsgSync(PsgState& psg, int32_t mode);

// ---------------------------------------------------------------------------------------------
// Synthesizer

constexpr uint8_t SampleCentre = 128;
// A noise-control write loads the shift register with a single 1 at its input end.
constexpr uint32_t NoiseRegisterStart = 0x4000;
constexpr int NoiseRegisterBits = 15;
constexpr uint8_t AttenuationOff = 15;
constexpr uint16_t DividerZeroAs = 1024;  // a divider of 0 counts as 1024
// Writes kept per frame with their cycle stamps; more in one frame land at its start.
constexpr uint32_t SynthQueueLength = 4096;

// The chip's registers as written: what is heard whenever sound plays. Only a machine power-on
// (SynthReset) changes them other than a write: not SynthSetRate or SynthStop.
struct SynthChip {
    uint16_t Divider[3] = {};  // tone dividers, 10 bits
    uint8_t Attenuation[PsgChannels] = {AttenuationOff, AttenuationOff, AttenuationOff,
                                        AttenuationOff};  // 0 loudest, 2 dB a step
    uint8_t NoiseControl = 0;                             // bits 1-0 shift rate, bit 2 set = white noise
    uint8_t Latched = 0;  // register of the last latch byte: channel x 2, + 1 = attenuation
};

// What a queued byte is for: the console chip, or the module's AY register 0-15.
constexpr uint8_t SynthTargetConsoleChip = 0xFF;

struct SynthWriteEvent {
    uint32_t Cycle;  // processor cycle within the frame
    uint8_t Value;
    uint8_t Target;
};

// Everything the synthesizer keeps. The defaults are the program's power-on state.
struct SynthState {
    uint32_t SampleRate = 0;  // Hz
    bool Enabled = false;     // frames are rendered (SynthSetRate): writes queue until then
    SynthChip Chip;
    uint32_t FrameCycles = 0;  // processor cycles from one render to the next
    // Oscillators, counting the chip's clock / 16 in 1/65536 ticks.
    int64_t Step = 0;           // per output sample
    uint64_t InverseStep = 0;   // 2^48 / Step
    int64_t ToneCount[3] = {};  // until the next flip
    bool ToneHigh[3] = {};
    int64_t NoiseCount = 0;  // until the next shift
    // Noise shift register (15 bits): a noise-control write and SynthReset load its start; it
    // survives SynthSetRate and SynthStop, so a reopened device plays on where it was.
    uint32_t NoiseRegister = NoiseRegisterStart;
    int64_t DcSum = 0;  // the output coupling's running mean, scaled by 2^DcShift
    int DcShift = 0;
    int64_t Error = 0;  // what rounding to 8 bits left over, carried into the next sample
    int32_t Gain = 0;   // fade in, 0 to SynthGainOne
    int32_t GainStep = 0;
    // Multiplier of every amplitude: 0 is sound off, 1 normal. The caller's setting (the front
    // end keeps it in the settings profile), never changed here.
    int32_t MasterVolume = 1;
    // The accurate picture (SynthUseAccurateMix): both chips at their fixed shares from power-on,
    // and the module chip's measured volume curve.
    bool FixedShares = false;
    bool MeasuredAyCurve = false;
    uint32_t Queued = 0;
    SynthWriteEvent Queue[SynthQueueLength] = {};
    // The Super Game Module's chip, mixed in once one of its channels has been given a level;
    // null: none (its writes are dropped).
    AyState* Ay = nullptr;
    // Samples the last render ran the chip for, -1 when it only applied the writes (no device):
    // what a replay of that frame needs to run the chip the same way.
    int64_t LastRun = 0;
    int32_t LastRunGain = 0;  // the fade's gain when that run began
    bool LastRunWide = false;  // that run rounded to 16 bits (SynthRenderFrameWide)
};

// What a snapshot of the console keeps of the synthesizer: the chip, its generators, the output
// coupling and rounding, and the writes of the frame not yet rendered. Where the stream stands
// (the device's position, the fades, how long frames run against the device) belongs to the
// caller and is never restored, so that a restored chip plays on into the same stream.
struct SynthSnapshot {
    SynthChip Chip;
    uint32_t NoiseRegister;
    int64_t ToneCount[3];
    bool ToneHigh[3];
    int64_t NoiseCount;
    int64_t DcSum;
    int64_t Error;
    uint32_t Queued;
    SynthWriteEvent Queue[SynthQueueLength];  // the first Queued count
};

// Why a snapshot from outside (a save state) cannot be the chip's, naming the field; null when it
// can be: registers past their bits, counts past the longest period, a coupling mean or a
// rounding error no output reaches, queued writes for a target the console lacks or stamped
// past the longest frame (longestFrame cycles). The module's chip must agree with its writes
// still queued: each register it latched is the last queued write to it, or what its generators
// hold. A field added to SynthSnapshot needs its check here: the size below changes with it.
const char* SynthSnapshotProblem(const SynthSnapshot& snapshot, const AyState& ay, uint32_t longestFrame);
static_assert(sizeof(SynthSnapshot) == 80 + sizeof(SynthWriteEvent) * SynthQueueLength,
              "a new SynthSnapshot field needs its check in SynthSnapshotProblem");

constexpr int32_t SynthGainOne = 256;
// Fades last 1/400 s: short enough to pass unheard, long enough to take the click out of a step.
constexpr uint32_t SynthFadeRate = 400;

// Power-on state of the chip: every channel off, dividers 0, noise rate 0 periodic, the noise
// register and the generators' phases at their start. The rate, the mix, the master volume and
// the module's chip stay as they are.
void SynthReset(SynthState& synth);
// Processor cycles per frame, for placing each write within the frame's samples.
void SynthSetFrameCycles(SynthState& synth, uint32_t cycles);
// One byte written to the chip, `cycle` processor cycles after the last render.
void SynthWrite(SynthState& synth, uint8_t value, uint32_t cycle);
// The console chip's registers as the processor has written them: Chip with the writes still
// queued for the frame's samples applied (a debugger's view; nothing changes).
SynthChip SynthChipAsWritten(const SynthState& synth);
// The AY the synthesizer plays beside the console chip (the caller owns it); null for none.
void SynthAttachAy(SynthState& synth, AyState* ay);
// The accurate picture's sound: both chips mixed at fixed shares from power-on (each channel at
// 4/7 of its height, the module's level 15 as loud as the console's loudest step) and the module
// chip's measured volume curve. Off: the simplified picture's mix, the console chip alone at full
// height until a module channel is given a level, and even 3 dB steps.
void SynthUseAccurateMix(SynthState& synth, bool accurate);
// One byte for AY register `reg`, `cycle` processor cycles after the last render.
void SynthWriteAy(SynthState& synth, uint8_t reg, uint8_t value, uint32_t cycle);
// Renders at `sampleRate` from now on: the generators' step, the coupling settled at the chip's
// mean, the gain at 0 (fading in).
void SynthSetRate(SynthState& synth, uint32_t sampleRate);
// The frame's samples at the rate set, cycles x rate / clock, with 16 fractional bits.
int64_t SynthNaturalFrameSamples(const SynthState& synth);
// Runs the chip through the frame just ended for `count` samples, its writes placed where they
// were made in it, and writes the first `capacity` of them to out (the others are run and
// dropped). Remembered for the rewind log as LastRun and LastRunGain.
void SynthRenderFrame(SynthState& synth, int64_t count, uint8_t* out, int64_t capacity);
// The same as signed 16-bit samples (0 silence, 256 steps to each of the byte's), for a stream
// that takes them: quiet levels that the byte rounds away stay heard.
void SynthRenderFrameWide(SynthState& synth, int64_t count, int16_t* out, int64_t capacity);
// The frame's writes applied without a sound: no renderer (LastRun -1).
void SynthSkipFrame(SynthState& synth);
// The gain back to 0, rising again over the next samples.
void SynthFadeIn(SynthState& synth);
// Runs the chip through one frame as a render that ran it for `samples` from `gain` (its LastRun
// and LastRunGain) did, writing nothing to the device: a replay of that frame. The fade's gain
// is the stream's and stays as it was.
void SynthReplay(SynthState& synth, int64_t samples, int32_t gain);
void SynthCapture(const SynthState& synth, SynthSnapshot& snapshot);
// Puts a snapshot that SynthSnapshotProblem passed in place. False, with nothing changed, when
// the snapshot holds values the chip cannot have.
bool SynthRestore(SynthState& synth, const SynthSnapshot& snapshot);
// Nothing renders any more: writes take effect at once.
void SynthStop(SynthState& synth);
