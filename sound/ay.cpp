// The AY-3-8910's registers and generators, weighed sample by sample.
#include "ay.h"

#include <cstring>

namespace {

constexpr int FixedShift = 16;  // fractional bits of the tick counts
constexpr int64_t FixedOne = int64_t{1} << FixedShift;

// Bits the chip keeps in each register: the rest read back as 0.
constexpr uint8_t RegisterBits[AyRegisters] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                               0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

// The simplified picture's table: 3 dB a level, in 1/256 of a sample; level 15 matches the
// console chip's loudest step.
constexpr int64_t EvenHeight[16] = {0,    129,  182,  258,  364,  514,  726,   1026,
                                    1449, 2047, 2891, 4083, 5768, 8147, 11508, 16256};
// The accurate picture's: the chip's measured output per level as a fraction of level 15 (0,
// .0136, .0177, .0231, .0314, .0436, .0585, .0952, .1174, .1924, .2663, .3537, .4725, .5987,
// .7925, 1; MAME's ay8910.cpp, its resistor-derived AY-3-8910 table in the legacy normalisation,
// hardware-notes section 7), times 16256; level 15 stays the console chip's loudest step.
constexpr int64_t MeasuredHeight[16] = {0,    221,  288,  376,  510,  709,  951,   1548,
                                        1908, 3128, 4329, 5750, 7681, 9732, 12883, 16256};

constexpr uint8_t NoiseRegister = 6;
constexpr uint8_t LevelMask = 0x0F;
constexpr uint8_t LastStep = 15;
constexpr int NoiseTopBit = 16;

// Shape register bits.
constexpr uint8_t ShapeHold = 0x01;
constexpr uint8_t ShapeAlternate = 0x02;
constexpr uint8_t ShapeAttack = 0x04;
constexpr uint8_t ShapeContinue = 0x08;

int64_t TonePeriod(const AyState& ay, int channel)
{
    const int32_t period = ay.Registers[2 * channel] | ((ay.Registers[2 * channel + 1] & 0x0F) << 8);
    return (period == 0 ? 1 : period) * FixedOne;
}

int64_t NoisePeriod(const AyState& ay)
{
    const int32_t period = ay.Registers[NoiseRegister] & 0x1F;
    return 2 * (period == 0 ? 1 : period) * FixedOne;
}

int64_t EnvelopePeriod(const AyState& ay)
{
    const int32_t period = ay.Registers[AyEnvelopeFine] | (ay.Registers[AyEnvelopeCoarse] << 8);
    return period == 0 ? FixedOne : 2 * period * FixedOne;
}

// A counter already at or past a new, shorter period runs out at its next tick.
void ClampElapsed(int64_t& elapsed, int64_t period)
{
    if (elapsed >= period) {
        const int64_t toNextTick = FixedOne - (elapsed & (FixedOne - 1));
        elapsed = period - toNextTick;
    }
}

// A counter outside its period (only a record patched from outside holds one) starts the period
// afresh: whatever a record holds, one sample's run takes as many steps as the sample has ticks.
void KeepWithin(int64_t& elapsed, int64_t period)
{
    if (elapsed < 0 || elapsed >= period) {
        elapsed = 0;
    }
}

bool IsBool(const bool& value)
{
    uint8_t byte;
    std::memcpy(&byte, &value, 1);
    return byte <= 1;
}

void RestartEnvelope(AyState& ay)
{
    ay.EnvelopeElapsed = 0;
    ay.EnvelopeStep = 0;
    ay.EnvelopeRising = (ay.Registers[AyShapeRegister] & ShapeAttack) != 0;
    ay.EnvelopeHeld = false;
}

uint8_t EnvelopeLevel(const AyState& ay)
{
    return ay.EnvelopeRising ? ay.EnvelopeStep : static_cast<uint8_t>(LastStep - ay.EnvelopeStep);
}

void StepEnvelope(AyState& ay)
{
    if (ay.EnvelopeStep < LastStep) {
        ++ay.EnvelopeStep;
        return;
    }
    const uint8_t shape = ay.Registers[AyShapeRegister];
    if ((shape & ShapeContinue) == 0) {
        // Shapes 0-7: one ramp, then silence.
        ay.EnvelopeRising = false;
        ay.EnvelopeHeld = true;
        return;
    }
    if ((shape & ShapeHold) != 0) {
        // The last level, or its opposite when alternating, for good.
        if ((shape & ShapeAlternate) != 0) {
            ay.EnvelopeRising = !ay.EnvelopeRising;
        }
        ay.EnvelopeHeld = true;
        return;
    }
    if ((shape & ShapeAlternate) != 0) {
        ay.EnvelopeRising = !ay.EnvelopeRising;
    }
    ay.EnvelopeStep = 0;
}

void ShiftNoise(AyState& ay)
{
    const uint32_t r = ay.Noise;
    const uint32_t feedback = (r ^ (r >> 3)) & 1u;
    ay.Noise = (r >> 1) | (feedback << NoiseTopBit);
}

const int64_t* HeightTable(bool measuredCurve)
{
    return measuredCurve ? MeasuredHeight : EvenHeight;
}

// The three channels' summed height now on the curve `height`, in 1/256 of a sample.
int64_t HeightNow(const AyState& ay, const int64_t* height)
{
    const uint8_t mixer = ay.Registers[AyMixerRegister];
    const bool noiseBit = (ay.Noise & 1u) != 0;
    int64_t sum = 0;
    for (int k = 0; k < AyChannels; ++k) {
        const bool toneOff = (mixer & (1u << k)) != 0;
        const bool noiseOff = (mixer & (8u << k)) != 0;
        if ((ay.ToneHigh[k] || toneOff) && (noiseBit || noiseOff)) {
            sum += height[AyChannelLevel(ay, k)];
        }
    }
    return sum;
}

}  // namespace

void AyReset(AyState& ay)
{
    ay = AyState{};
}

void AySelect(AyState& ay, uint8_t value)
{
    ay.Selected = value & AyAddressMask;
}

uint8_t AyLatch(AyState& ay, uint8_t value)
{
    ay.Latched[ay.Selected] = value & RegisterBits[ay.Selected];
    return ay.Selected;
}

uint8_t AyRead(const AyState& ay)
{
    return ay.Latched[ay.Selected];
}

void AyApply(AyState& ay, uint8_t reg, uint8_t value)
{
    reg &= AyAddressMask;
    ay.Registers[reg] = value & RegisterBits[reg];
    ay.Active = true;
    if (reg < NoiseRegister) {
        const int channel = reg >> 1;
        ClampElapsed(ay.ToneElapsed[channel], TonePeriod(ay, channel));
    } else if (reg == NoiseRegister) {
        ClampElapsed(ay.NoiseElapsed, NoisePeriod(ay));
    } else if (reg == AyEnvelopeFine || reg == AyEnvelopeCoarse) {
        ClampElapsed(ay.EnvelopeElapsed, EnvelopePeriod(ay));
    } else if (reg == AyShapeRegister) {
        RestartEnvelope(ay);
    } else if (reg >= AyLevelRegister && reg < AyLevelRegister + AyChannels && ay.Registers[reg] != 0) {
        ay.Heard = true;
    }
}

uint8_t AyChannelLevel(const AyState& ay, int channel)
{
    const uint8_t level = ay.Registers[AyLevelRegister + channel];
    return (level & AyLevelUsesEnvelope) != 0 ? EnvelopeLevel(ay) : static_cast<uint8_t>(level & LevelMask);
}

int64_t AyLevelHeight(uint8_t level, bool measuredCurve)
{
    return HeightTable(measuredCurve)[level & LevelMask];
}

int64_t AyMix(AyState& ay, int64_t step, bool measuredCurve)
{
    const int64_t* const height = HeightTable(measuredCurve);
    int64_t tonePeriod[AyChannels];
    for (int k = 0; k < AyChannels; ++k) {
        tonePeriod[k] = TonePeriod(ay, k);
    }
    const int64_t noisePeriod = NoisePeriod(ay);
    const int64_t envelopePeriod = EnvelopePeriod(ay);
    for (int k = 0; k < AyChannels; ++k) {
        KeepWithin(ay.ToneElapsed[k], tonePeriod[k]);
    }
    KeepWithin(ay.NoiseElapsed, noisePeriod);
    KeepWithin(ay.EnvelopeElapsed, envelopePeriod);
    if (step <= 0) {
        return 0;
    }

    // Only the generators that can change what is heard are weighed flip by flip; the others
    // (a silent channel's tone, noise no audible channel takes, an envelope no channel uses) are
    // carried on in one go at the end, so that they stand where they would have.
    const uint8_t mixer = ay.Registers[AyMixerRegister];
    bool toneHeard[AyChannels];
    bool noiseHeard = false;
    bool envelopeHeard = false;
    for (int k = 0; k < AyChannels; ++k) {
        const uint8_t level = ay.Registers[AyLevelRegister + k];
        const bool audible = (level & (AyLevelUsesEnvelope | LevelMask)) != 0;
        envelopeHeard = envelopeHeard || (level & AyLevelUsesEnvelope) != 0;
        toneHeard[k] = audible && (mixer & (1u << k)) == 0;
        noiseHeard = noiseHeard || (audible && (mixer & (8u << k)) == 0);
    }

    int64_t remain = step;
    int64_t weighed = 0;  // height x time
    while (remain > 0) {
        // The stretch until the next weighed counter runs out, or the sample ends.
        int64_t span = remain;
        for (int k = 0; k < AyChannels; ++k) {
            const int64_t left = tonePeriod[k] - ay.ToneElapsed[k];
            if (toneHeard[k] && left < span) span = left;
        }
        if (noiseHeard && noisePeriod - ay.NoiseElapsed < span) span = noisePeriod - ay.NoiseElapsed;
        if (envelopeHeard && !ay.EnvelopeHeld && envelopePeriod - ay.EnvelopeElapsed < span) {
            span = envelopePeriod - ay.EnvelopeElapsed;
        }
        weighed += HeightNow(ay, height) * span;
        remain -= span;
        // Whatever ran out acts before the next stretch is weighed.
        for (int k = 0; k < AyChannels; ++k) {
            if (!toneHeard[k]) continue;
            ay.ToneElapsed[k] += span;
            if (ay.ToneElapsed[k] >= tonePeriod[k]) {
                ay.ToneElapsed[k] = 0;
                ay.ToneHigh[k] = !ay.ToneHigh[k];
            }
        }
        if (noiseHeard) {
            ay.NoiseElapsed += span;
            if (ay.NoiseElapsed >= noisePeriod) {
                ay.NoiseElapsed = 0;
                ShiftNoise(ay);
            }
        }
        if (envelopeHeard && !ay.EnvelopeHeld) {
            ay.EnvelopeElapsed += span;
            if (ay.EnvelopeElapsed >= envelopePeriod) {
                ay.EnvelopeElapsed = 0;
                StepEnvelope(ay);
            }
        }
    }

    for (int k = 0; k < AyChannels; ++k) {
        if (toneHeard[k]) continue;
        const int64_t total = ay.ToneElapsed[k] + step;
        if ((total / tonePeriod[k]) % 2 != 0) ay.ToneHigh[k] = !ay.ToneHigh[k];
        ay.ToneElapsed[k] = total % tonePeriod[k];
    }
    if (!noiseHeard) {
        const int64_t total = ay.NoiseElapsed + step;
        for (int64_t shifts = total / noisePeriod; shifts > 0; --shifts) ShiftNoise(ay);
        ay.NoiseElapsed = total % noisePeriod;
    }
    if (!envelopeHeard && !ay.EnvelopeHeld) {
        const int64_t total = ay.EnvelopeElapsed + step;
        for (int64_t steps = total / envelopePeriod; steps > 0 && !ay.EnvelopeHeld; --steps) StepEnvelope(ay);
        // A held envelope stopped counting at the step that held it.
        ay.EnvelopeElapsed = ay.EnvelopeHeld ? 0 : total % envelopePeriod;
    }
    // Mean height over the sample, from 1/256 to 1/65536 of a sample.
    return weighed * 256 / step;
}

uint8_t AyKeptBits(uint8_t reg)
{
    return RegisterBits[reg & AyAddressMask];
}

const char* AyStateProblem(const AyState& ay)
{
    if (ay.Selected >= AyRegisters) {
        return "Selected is past the 16 registers";
    }
    for (int r = 0; r < AyRegisters; ++r) {
        if ((ay.Latched[r] & ~RegisterBits[r]) != 0) {
            return "Latched holds bits the chip does not keep";
        }
        if ((ay.Registers[r] & ~RegisterBits[r]) != 0) {
            return "Registers holds bits the chip does not keep";
        }
    }
    for (int k = 0; k < AyChannels; ++k) {
        if (ay.ToneElapsed[k] < 0 || ay.ToneElapsed[k] >= TonePeriod(ay, k)) {
            return "ToneElapsed is outside its tone's period";
        }
        if (!IsBool(ay.ToneHigh[k])) {
            return "ToneHigh is neither true nor false";
        }
    }
    if (ay.NoiseElapsed < 0 || ay.NoiseElapsed >= NoisePeriod(ay)) {
        return "NoiseElapsed is outside the noise period";
    }
    if (ay.Noise == 0 || ay.Noise >= (1u << (NoiseTopBit + 1))) {
        return "Noise is not a state of the 17-bit noise register";
    }
    if (ay.EnvelopeElapsed < 0 || ay.EnvelopeElapsed >= EnvelopePeriod(ay)) {
        return "EnvelopeElapsed is outside the envelope period";
    }
    if (ay.EnvelopeStep > LastStep) {
        return "EnvelopeStep is past the 16 steps";
    }
    if (!IsBool(ay.EnvelopeRising) || !IsBool(ay.EnvelopeHeld) || !IsBool(ay.Active) || !IsBool(ay.Heard)) {
        return "EnvelopeRising, EnvelopeHeld, Active or Heard is neither true nor false";
    }
    if (ay.EnvelopeHeld && ay.EnvelopeElapsed != 0) {
        return "EnvelopeElapsed counts on a held envelope";
    }
    // Until the first write reaches them the generators stand at power-on.
    const AyState fresh{};
    if (!ay.Active) {
        const bool atStart = std::memcmp(ay.Registers, fresh.Registers, sizeof ay.Registers) == 0 &&
                             ay.ToneElapsed[0] == 0 && ay.ToneElapsed[1] == 0 && ay.ToneElapsed[2] == 0 &&
                             !ay.ToneHigh[0] && !ay.ToneHigh[1] && !ay.ToneHigh[2] && ay.NoiseElapsed == 0 &&
                             ay.Noise == fresh.Noise && ay.EnvelopeElapsed == 0 && ay.EnvelopeStep == 0 &&
                             !ay.EnvelopeRising && !ay.EnvelopeHeld && !ay.Heard;
        if (!atStart) {
            return "Active is false though the generators have run";
        }
    }
    for (int k = 0; k < AyChannels; ++k) {
        if (ay.Registers[AyLevelRegister + k] != 0 && !ay.Heard) {
            return "Heard is false though a channel has a level";
        }
    }
    return nullptr;
}
