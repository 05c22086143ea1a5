// The AY-3-8910 of the Super Game Module: three square-wave tones, one noise generator, a mixer,
// an envelope generator and a logarithmic volume per channel.
//
// Models: the register file as the processor sees it (an address write picks one of 16 registers,
// a data write fills it, a read gives back the bits the chip keeps) and the generators as they
// sound. The chip runs at 1,789,772.5 Hz (7.15909 MHz / 4) and its counters step at clock / 8,
// which is exactly the console's own sound chip's tick (3,579,545 / 16): the generators count in
// the same 1/65536 ticks as that chip's synthesizer, so both keep exact pitch side by side. A
// tone flips every period ticks (12 bits, 0 as 1): 111,860.8 / period Hz. The noise register (17
// bits, fed back from bits 0 and 3) shifts every 2 x period ticks (5 bits, 0 as 1). The envelope
// steps every 2 x period ticks (16 bits, 0 as half of 1) through 16 levels in the shape register's
// pattern (attack, alternate, hold, continue: the 16 shapes), and a shape write restarts it. A
// counter that is past a newly written, shorter period runs out at its next tick. A channel sounds
// while (its tone bit or tone off) and (the noise bit or noise off); with both off it holds its
// level, which is how the chip plays sampled sound. Levels follow the chip's measured curve in the
// accurate picture (0 silent, about 2 dB a step near the top and more below; see ay.cpp) and are
// 3 dB apart in the simplified one; 15 is as loud as the console chip's loudest step in both.
// Each output sample is the exact mean of the three channels
// over the sample's length (every flip, shift and envelope step inside it is weighed by its time);
// generators that nothing audible follows are only counted on, which costs far less and leaves
// them where weighing would have.
//
// Deliberately not modelled: the chip's two I/O ports (their registers read back what was
// written), the upper address bits that deselect the chip (an address write takes its low four
// bits), the output stage's dependence of one channel's level on the others' and the analogue
// mixing of the channels beyond a sum.
//
// How it is called: the console resets it at power-on (AyReset), hands AySelect and AyLatch the
// processor's writes to the address and data ports and AyRead its data-port reads; AyLatch
// answers the register it filled, which the console passes on with the byte and the cycle stamp
// to the synthesizer (SynthWriteAy). The synthesizer calls AyApply for each byte at the sample
// its cycle falls on and AyMix once per output sample, naming the volume curve its mix uses
// (nothing here is shared between chips: the curve is the caller's choice, not a setting).
#pragma once

#include <cstdint>

constexpr int AyRegisters = 16;
constexpr int AyChannels = 3;

constexpr uint8_t AyMixerRegister = 7;
constexpr uint8_t AyLevelRegister = 8;  // 8-10: channels A-C
constexpr uint8_t AyEnvelopeFine = 11;
constexpr uint8_t AyEnvelopeCoarse = 12;
constexpr uint8_t AyShapeRegister = 13;

constexpr uint8_t AyLevelUsesEnvelope = 0x10;
constexpr uint8_t AyAddressMask = 0x0F;

// The 17-bit noise register's start: any value but 0 runs its whole cycle.
constexpr uint32_t AyNoiseStart = 1;

struct AyState {
    // The processor's side, updated at once.
    uint8_t Selected = 0;               // register chosen by the last address write
    uint8_t Latched[AyRegisters] = {};  // as written, masked to the bits the chip keeps
    // The generators' side, updated as the synthesizer reaches each write's sample.
    uint8_t Registers[AyRegisters] = {};
    int64_t ToneElapsed[AyChannels] = {};  // 1/65536 ticks since the last flip
    bool ToneHigh[AyChannels] = {};
    int64_t NoiseElapsed = 0;
    uint32_t Noise = AyNoiseStart;
    int64_t EnvelopeElapsed = 0;
    uint8_t EnvelopeStep = 0;  // 0-15 within the current ramp
    bool EnvelopeRising = false;
    bool EnvelopeHeld = false;
    // A write has reached the generators since power-on: they run from then on (until then
    // every level is 0 and nothing would be heard).
    bool Active = false;
    // A channel has been given a level since power-on: from then on the mix makes room for it.
    bool Heard = false;
};

// Why a record from outside (a save state) cannot be the chip's, naming the field; null when it
// can be: registers holding bits the chip does not keep, counters at or past their period,
// generators that moved before the first write, a level without Heard. A field added to AyState
// needs its check here: the size below changes with it.
const char* AyStateProblem(const AyState& ay);
static_assert(sizeof(AyState) == 104, "a new AyState field needs its check in AyStateProblem");
// The bits the chip keeps of register `reg` (0-15).
uint8_t AyKeptBits(uint8_t reg);

// Power-on: every register 0 (all levels silent), counters at their start.
void AyReset(AyState& ay);
// Address port: picks the register the data port reaches.
void AySelect(AyState& ay, uint8_t value);
// Data port write: keeps the byte in the selected register and answers that register's number.
uint8_t AyLatch(AyState& ay, uint8_t value);
// Data port read: the selected register as the chip keeps it.
uint8_t AyRead(const AyState& ay);

// The generators take one write.
void AyApply(AyState& ay, uint8_t reg, uint8_t value);
// Runs the generators for one output sample of `step` 1/65536 ticks and answers the channels'
// summed mean level over it, in 1/65536 of an output sample (a channel at level 15 that is on
// throughout gives 63.5 samples), on the chip's measured curve (the accurate picture) or on even
// 3 dB steps.
int64_t AyMix(AyState& ay, int64_t step, bool measuredCurve);
// The level (0-15) a channel sounds at now, its envelope's where it uses one.
uint8_t AyChannelLevel(const AyState& ay, int channel);
// The volume table: a level's height on the measured curve or the even steps, in 1/256 of an
// output sample.
int64_t AyLevelHeight(uint8_t level, bool measuredCurve);
