// Wave synthesizer: the chip's tone and noise generators rendered sample by sample, one frame's
// samples at a time, into the caller's buffer.
#include <cstdint>
#include <cstring>

#include "sound.h"

namespace {

constexpr int FixedShift = 16;  // fractional bits of tick counts and of FrameSamples
constexpr int64_t FixedOne = int64_t{1} << FixedShift;
constexpr uint64_t ClockPerTick = 16;  // the counters run at the chip's clock / 16
constexpr uint8_t LatchBit = 0x80;
constexpr uint8_t AttenuationBit = 0x10;
constexpr uint8_t NoiseRateMask = 0x03;
constexpr uint8_t NoiseWhiteBit = 0x04;
constexpr uint8_t NoiseControlMask = 0x07;
constexpr int NoiseChannelRegister = 6;  // channel 3's control register, as latched
// The three fixed noise rates count 16, 32 and 64 ticks per half cycle, as a tone divider would.
constexpr int64_t NoiseDivider[3] = {16, 32, 64};

// The chip's output levels, 2 dB apart, in 1/256 of a sample: a channel at full level swings
// 63.5 samples, so four at full level, in step or not, swing at most 254 around their mean.
constexpr int64_t Level[16] = {16256, 12913, 10257, 8147, 6472, 5141, 4083, 3244,
                               2576,  2047,  1626,  1291, 1026, 815,  647,  0};
// The furthest the output goes from the centre, in 1/65536 of a sample.
constexpr int64_t Reach = 127 * FixedOne;

// The output coupling's mean follows over about 1/20 s, far below the lowest tone (109 Hz).
constexpr uint32_t CouplingHz = 20;

bool IsDataOfTone(uint8_t reg)
{
    return (reg & 1) == 0 && reg < NoiseChannelRegister;
}

// The byte into the chip's registers; true when it was a noise-control write (which restarts the
// noise register).
bool ApplyChipWrite(SynthChip& chip, uint8_t value)
{
    uint8_t reg;
    uint8_t bits;
    if ((value & LatchBit) != 0) {
        reg = static_cast<uint8_t>((value >> 4) & 7);
        chip.Latched = reg;
        bits = value & 0x0F;
        if (IsDataOfTone(reg)) {
            uint16_t& divider = chip.Divider[reg >> 1];
            divider = static_cast<uint16_t>((divider & 0x3F0) | bits);
            return false;
        }
    } else {
        reg = chip.Latched;
        if (IsDataOfTone(reg)) {
            uint16_t& divider = chip.Divider[reg >> 1];
            divider = static_cast<uint16_t>((divider & 0x00F) | ((value & 0x3F) << 4));
            return false;
        }
        bits = value & 0x0F;
    }
    if ((reg & 1) != 0) {
        chip.Attenuation[reg >> 1] = bits;
        return false;
    }
    chip.NoiseControl = bits & NoiseControlMask;
    return true;
}

void ApplyWrite(SynthState& synth, uint8_t value)
{
    if (ApplyChipWrite(synth.Chip, value)) {
        synth.NoiseRegister = NoiseRegisterStart;
    }
}

void ApplyEvent(SynthState& synth, const SynthWriteEvent& event)
{
    if (event.Target == SynthTargetConsoleChip) {
        ApplyWrite(synth, event.Value);
    } else if (synth.Ay != nullptr) {
        AyApply(*synth.Ay, event.Target, event.Value);
    }
}

void ApplyQueue(SynthState& synth)
{
    for (uint32_t i = 0; i < synth.Queued; ++i) {
        ApplyEvent(synth, synth.Queue[i]);
    }
    synth.Queued = 0;
}

void Enqueue(SynthState& synth, SynthWriteEvent event)
{
    if (!synth.Enabled) {
        ApplyEvent(synth, event);
        return;
    }
    if (synth.Queued == SynthQueueLength) {
        ApplyQueue(synth);
    }
    synth.Queue[synth.Queued++] = event;
}

// With the module's chip heard, seven channels share the swing four had.
constexpr int64_t SharedNumerator = 4;
constexpr int64_t SharedDenominator = 7;

// The console chip's sum with the module's chip mixed in once it is heard. The accurate picture
// mixes both at their fixed shares from power-on, as the console's output stage does: the
// console's chip never drops when the module starts.
int64_t WithModule(const SynthState& synth, int64_t console, int64_t module)
{
    if (!synth.FixedShares && (synth.Ay == nullptr || !synth.Ay->Heard)) {
        return console;
    }
    return (console + module) * SharedNumerator / SharedDenominator;
}

int64_t TicksOfDivider(uint32_t divider)
{
    return static_cast<int64_t>(divider == 0 ? DividerZeroAs : divider) * FixedOne;
}

// Time the output spends high during one sample, in ticks; flips at every count run out.
int64_t ToneHighTime(int64_t& count, bool& high, int64_t period, int64_t step)
{
    int64_t remain = step;
    int64_t time = 0;
    while (count <= remain) {
        if (high) time += count;
        remain -= count;
        high = !high;
        count = period;
    }
    count -= remain;
    if (high) time += remain;
    return time;
}

void ShiftNoise(uint32_t& reg, bool white)
{
    const uint32_t r = reg;
    const uint32_t feedback = white ? ((r ^ (r >> 1)) & 1u) : (r & 1u);
    reg = ((r >> 1) | (feedback << (NoiseRegisterBits - 1))) & ((1u << NoiseRegisterBits) - 1);
}

int64_t NoiseHighTime(SynthState& synth, int64_t period, bool white, int64_t step)
{
    int64_t remain = step;
    int64_t time = 0;
    int64_t& count = synth.NoiseCount;
    while (count <= remain) {
        if ((synth.NoiseRegister & 1u) != 0) time += count;
        remain -= count;
        ShiftNoise(synth.NoiseRegister, white);
        count = period;
    }
    count -= remain;
    if ((synth.NoiseRegister & 1u) != 0) time += remain;
    return time;
}

// The chip's summed output over the next sample, in 1/65536 of a sample (0 = all silent).
int64_t MixNext(SynthState& synth)
{
    const SynthChip& chip = synth.Chip;
    const int64_t step = synth.Step;
    int64_t sum = 0;  // Level x high fraction, the fraction in 1/65536
    for (int k = 0; k < 3; ++k) {
        const uint32_t divider = chip.Divider[k];
        int64_t fraction;
        if (divider != 0 && divider < static_cast<uint32_t>(PsgLowestAudibleDivider)) {
            // Far above hearing: what is heard is the output's mean, half the level. Volume
            // writes on such a channel are how the console plays sampled sound.
            fraction = FixedOne / 2;
        } else {
            const int64_t high = ToneHighTime(synth.ToneCount[k], synth.ToneHigh[k], TicksOfDivider(divider), step);
            fraction = static_cast<int64_t>((static_cast<uint64_t>(high) * synth.InverseStep) >> 32);
        }
        sum += Level[chip.Attenuation[k] & 0x0F] * fraction;
    }
    const uint8_t rate = chip.NoiseControl & NoiseRateMask;
    const int64_t divider =
        rate == PsgNoiseFollowsTone2 ? TicksOfDivider(chip.Divider[2]) : NoiseDivider[rate] * FixedOne;
    // The register shifts once per full cycle of its counter: two flips.
    const int64_t high = NoiseHighTime(synth, 2 * divider, (chip.NoiseControl & NoiseWhiteBit) != 0, step);
    const int64_t fraction = static_cast<int64_t>((static_cast<uint64_t>(high) * synth.InverseStep) >> 32);
    sum += Level[chip.Attenuation[PsgNoiseChannel] & 0x0F] * fraction;
    if (synth.Ay == nullptr || !synth.Ay->Active) [[likely]] {
        return synth.FixedShares ? WithModule(synth, sum >> 8, 0) : sum >> 8;
    }
    return WithModule(synth, sum >> 8, AyMix(*synth.Ay, step, synth.MeasuredAyCurve));
}

// The chip's sum as it leaves the console, in 1/65536 of an 8-bit step: the coupling takes out
// the mean and the gain fades.
int64_t OutputValue(SynthState& synth, int64_t mix)
{
    const int64_t mean = synth.DcSum >> synth.DcShift;
    int64_t ac = mix - mean;
    // Outside the byte's reach only after a jump of the mean (all channels switched at once):
    // the mean follows at once instead of the wave being cut off.
    const int64_t reach = Reach / (synth.MasterVolume > 1 ? synth.MasterVolume : 1);
    if (ac > reach || ac < -reach) {
        const int64_t shift = ac > reach ? ac - reach : ac + reach;
        synth.DcSum += shift << synth.DcShift;
        ac -= shift;
    }
    synth.DcSum += ac;
    if (synth.Gain < SynthGainOne) {
        synth.Gain += synth.GainStep;
        if (synth.Gain > SynthGainOne) synth.Gain = SynthGainOne;
    }
    return ac * synth.Gain / SynthGainOne * synth.MasterVolume;
}

// One output byte; rounding carries its error on so that quiet levels keep their size on average.
uint8_t RoundToByte(SynthState& synth, int64_t output)
{
    const int64_t value = output + synth.Error;
    int64_t rounded = (value + FixedOne / 2) >> FixedShift;
    synth.Error = value - rounded * FixedOne;
    if (rounded > 127) rounded = 127;
    if (rounded < -128) rounded = -128;
    return static_cast<uint8_t>(SampleCentre + rounded);
}

// One signed 16-bit sample, 256 steps to each 8-bit one: levels far below one byte's step (the
// module's quietest) keep their own shape. The error carried is in 1/65536 of a 16-bit step.
constexpr int64_t WideSteps = 256;
int16_t RoundToWide(SynthState& synth, int64_t output)
{
    const int64_t value = output * WideSteps + synth.Error;
    int64_t rounded = (value + FixedOne / 2) >> FixedShift;
    synth.Error = value - rounded * FixedOne;
    if (rounded > INT16_MAX) rounded = INT16_MAX;
    if (rounded < INT16_MIN) rounded = INT16_MIN;
    return static_cast<int16_t>(rounded);
}

}  // namespace

int64_t SynthNaturalFrameSamples(const SynthState& synth)
{
    // cycles x rate / clock, in 1/65536 of a sample
    return static_cast<int64_t>((static_cast<uint64_t>(synth.FrameCycles) * synth.SampleRate << FixedShift) /
                                static_cast<uint64_t>(PsgClockHz));
}

namespace {

int64_t MeanLevel(const SynthState& synth)
{
    // What the coupling's mean settles at for the chip as it stands: each channel high half the time.
    int64_t sum = 0;
    for (int k = 0; k < PsgChannels; ++k) {
        sum += Level[synth.Chip.Attenuation[k] & 0x0F] * (FixedOne / 2);
    }
    int64_t module = 0;
    if (synth.Ay != nullptr) {
        for (int k = 0; k < AyChannels; ++k) {
            module += AyLevelHeight(AyChannelLevel(*synth.Ay, k), synth.MeasuredAyCurve) * (FixedOne / 2);
        }
    }
    return WithModule(synth, sum >> 8, module >> 8);
}

// Runs the chip for `count` samples with the frame's writes placed where they were made in it,
// handing each sample's output value to emit(index, value), which rounds it to the stream's
// format; then the writes are all applied.
template <class Emit>
void RunFrame(SynthState& synth, int64_t count, Emit&& emit)
{
    synth.LastRun = count;
    synth.LastRunGain = synth.Gain;
    const uint64_t cycles = synth.FrameCycles != 0 ? synth.FrameCycles : 1;
    uint32_t next = 0;
    for (int64_t i = 0; i < count; ++i) {
        while (next < synth.Queued &&
               static_cast<uint64_t>(synth.Queue[next].Cycle) * static_cast<uint64_t>(count) / cycles <=
                   static_cast<uint64_t>(i)) {
            ApplyEvent(synth, synth.Queue[next++]);
        }
        emit(i, OutputValue(synth, MixNext(synth)));
    }
    while (next < synth.Queued) {
        ApplyEvent(synth, synth.Queue[next++]);
    }
    synth.Queued = 0;
}

}  // namespace

void SynthReset(SynthState& synth)
{
    synth.Chip = SynthChip{};
    synth.Queued = 0;
    synth.NoiseRegister = NoiseRegisterStart;
    // The generators' phases as at program start, so that a console powered on later sounds as
    // the first one did.
    for (int k = 0; k < 3; ++k) {
        synth.ToneCount[k] = 0;
        synth.ToneHigh[k] = false;
    }
    synth.NoiseCount = 0;
}

void SynthSetFrameCycles(SynthState& synth, uint32_t cycles)
{
    synth.FrameCycles = cycles;
}

SynthChip SynthChipAsWritten(const SynthState& synth)
{
    SynthChip chip = synth.Chip;
    for (uint32_t i = 0; i < synth.Queued; ++i) {
        if (synth.Queue[i].Target == SynthTargetConsoleChip) {
            ApplyChipWrite(chip, synth.Queue[i].Value);
        }
    }
    return chip;
}

void SynthWrite(SynthState& synth, uint8_t value, uint32_t cycle)
{
    Enqueue(synth, SynthWriteEvent{cycle, value, SynthTargetConsoleChip});
}

void SynthUseAccurateMix(SynthState& synth, bool accurate)
{
    synth.FixedShares = accurate;
    synth.MeasuredAyCurve = accurate;
}

void SynthAttachAy(SynthState& synth, AyState* ay)
{
    synth.Ay = ay;
}

void SynthWriteAy(SynthState& synth, uint8_t reg, uint8_t value, uint32_t cycle)
{
    Enqueue(synth, SynthWriteEvent{cycle, value, static_cast<uint8_t>(reg & AyAddressMask)});
}

void SynthSetRate(SynthState& synth, uint32_t sampleRate)
{
    synth.SampleRate = sampleRate;
    if (synth.FrameCycles == 0) {
        synth.FrameCycles = PsgClockHz / 60;
    }
    // clock / 16 / rate ticks a sample, to 1/65536 of a tick: pitch right to 1/100 cent.
    const uint64_t perSecond = static_cast<uint64_t>(PsgClockHz) << FixedShift;
    const uint64_t divisor = ClockPerTick * sampleRate;
    synth.Step = static_cast<int64_t>((perSecond + divisor / 2) / divisor);
    synth.InverseStep = (uint64_t{1} << 48) / static_cast<uint64_t>(synth.Step);
    synth.DcShift = 0;
    while ((sampleRate >> (synth.DcShift + 1)) >= CouplingHz) {
        ++synth.DcShift;
    }
    synth.DcSum = MeanLevel(synth) << synth.DcShift;
    synth.Error = 0;
    synth.Gain = 0;
    synth.GainStep = static_cast<int32_t>(SynthGainOne * SynthFadeRate / sampleRate) + 1;
    synth.Enabled = true;
}

void SynthRenderFrame(SynthState& synth, int64_t count, uint8_t* out, int64_t capacity)
{
    synth.LastRunWide = false;
    RunFrame(synth, count, [&](int64_t i, int64_t value) {
        const uint8_t sample = RoundToByte(synth, value);
        if (i < capacity) out[i] = sample;
    });
}

void SynthRenderFrameWide(SynthState& synth, int64_t count, int16_t* out, int64_t capacity)
{
    synth.LastRunWide = true;
    RunFrame(synth, count, [&](int64_t i, int64_t value) {
        const int16_t sample = RoundToWide(synth, value);
        if (i < capacity) out[i] = sample;
    });
}

void SynthSkipFrame(SynthState& synth)
{
    ApplyQueue(synth);
    synth.LastRun = -1;
}

void SynthFadeIn(SynthState& synth)
{
    synth.Gain = 0;
}

void SynthReplay(SynthState& synth, int64_t samples, int32_t gain)
{
    if (samples < 0) {
        ApplyQueue(synth);
        synth.LastRun = -1;
        return;
    }
    const int32_t streamGain = synth.Gain;
    synth.Gain = gain;
    // Rounded as the run it replays was, so that the carried error comes out the same.
    if (synth.LastRunWide) {
        RunFrame(synth, samples, [&](int64_t, int64_t value) { RoundToWide(synth, value); });
    } else {
        RunFrame(synth, samples, [&](int64_t, int64_t value) { RoundToByte(synth, value); });
    }
    synth.Gain = streamGain;
}

void SynthCapture(const SynthState& synth, SynthSnapshot& snapshot)
{
    snapshot.Chip = synth.Chip;
    snapshot.NoiseRegister = synth.NoiseRegister;
    for (int k = 0; k < 3; ++k) {
        snapshot.ToneCount[k] = synth.ToneCount[k];
        snapshot.ToneHigh[k] = synth.ToneHigh[k];
    }
    snapshot.NoiseCount = synth.NoiseCount;
    snapshot.DcSum = synth.DcSum;
    snapshot.Error = synth.Error;
    snapshot.Queued = synth.Queued;
    for (uint32_t i = 0; i < synth.Queued; ++i) {
        snapshot.Queue[i] = synth.Queue[i];
    }
}

const char* SynthSnapshotProblem(const SynthSnapshot& snapshot, const AyState& ay, uint32_t longestFrame)
{
    // The generators' counts never pass one period of the longest divider (a noise cycle of tone
    // 2 at 1024: two periods).
    constexpr int64_t LongestCount = 2 * DividerZeroAs * FixedOne;
    // The chip's sum never passes four channels at the loudest level (seven with the module's,
    // sharing the same swing); the coupling's mean stays within the swing of it, scaled by a shift
    // no sample rate reaches.
    constexpr int64_t LoudestMix = PsgChannels * Level[0] * FixedOne >> 8;
    constexpr int DcShiftBound = 32;
    constexpr int64_t DcSumBound = (LoudestMix + Reach) << DcShiftBound;
    for (int k = 0; k < 3; ++k) {
        if (snapshot.Chip.Divider[k] >= DividerZeroAs) {
            return "Chip.Divider holds more than ten bits";
        }
    }
    for (int k = 0; k < PsgChannels; ++k) {
        if (snapshot.Chip.Attenuation[k] > AttenuationOff) {
            return "Chip.Attenuation is past 15";
        }
    }
    if (snapshot.Chip.NoiseControl > NoiseControlMask) {
        return "Chip.NoiseControl holds bits the chip does not keep";
    }
    if (snapshot.Chip.Latched >= 2 * PsgChannels) {
        return "Chip.Latched is past the eight registers";
    }
    if (snapshot.NoiseRegister == 0 || snapshot.NoiseRegister >= (1u << NoiseRegisterBits)) {
        return "NoiseRegister is not a state of the 15-bit noise register";
    }
    for (int k = 0; k < 3; ++k) {
        if (snapshot.ToneCount[k] < 0 || snapshot.ToneCount[k] > LongestCount) {
            return "ToneCount is past the longest period";
        }
        uint8_t high;
        std::memcpy(&high, &snapshot.ToneHigh[k], 1);
        if (high > 1) {
            return "ToneHigh is neither true nor false";
        }
    }
    if (snapshot.NoiseCount < 0 || snapshot.NoiseCount > LongestCount) {
        return "NoiseCount is past the longest period";
    }
    if (snapshot.DcSum > DcSumBound || snapshot.DcSum < -DcSumBound) {
        return "DcSum is a mean no output reaches";
    }
    // Rounding to the nearest sample leaves at most half a sample either way.
    if (snapshot.Error < -FixedOne / 2 || snapshot.Error >= FixedOne / 2) {
        return "Error is more than rounding leaves";
    }
    if (snapshot.Queued > SynthQueueLength) {
        return "Queued is past the queue's length";
    }
    bool queuedFor[AyRegisters] = {};
    uint8_t lastFor[AyRegisters] = {};
    for (uint32_t i = 0; i < snapshot.Queued; ++i) {
        const SynthWriteEvent& event = snapshot.Queue[i];
        if (event.Target != SynthTargetConsoleChip && event.Target >= AyRegisters) {
            return "Queue holds a write for a chip the console does not have";
        }
        if (event.Cycle > longestFrame) {
            return "Queue holds a write stamped past the longest frame";
        }
        if (event.Target != SynthTargetConsoleChip) {
            queuedFor[event.Target] = true;
            lastFor[event.Target] = static_cast<uint8_t>(event.Value & AyKeptBits(event.Target));
        }
    }
    for (uint8_t r = 0; r < AyRegisters; ++r) {
        if (ay.Latched[r] != (queuedFor[r] ? lastFor[r] : ay.Registers[r])) {
            return "Queue disagrees with the module's chip: a register it latched was neither written nor queued";
        }
    }
    return nullptr;
}

bool SynthRestore(SynthState& synth, const SynthSnapshot& snapshot)
{
    // The generators' counts never pass one period of the longest divider (a noise cycle of tone
    // 2 at 1024: two periods), and never reach zero.
    constexpr int64_t LongestCount = 2 * DividerZeroAs * FixedOne;
    bool valid = snapshot.Queued <= SynthQueueLength && snapshot.NoiseRegister < (1u << NoiseRegisterBits) &&
                 snapshot.Chip.NoiseControl <= NoiseControlMask && snapshot.Chip.Latched < 8 &&
                 snapshot.NoiseCount >= 0 && snapshot.NoiseCount <= LongestCount;
    for (int k = 0; k < 3; ++k) {
        valid = valid && snapshot.Chip.Divider[k] < DividerZeroAs && snapshot.ToneCount[k] >= 0 &&
                snapshot.ToneCount[k] <= LongestCount;
    }
    for (int k = 0; k < PsgChannels; ++k) {
        valid = valid && snapshot.Chip.Attenuation[k] <= AttenuationOff;
    }
    if (!valid) {
        return false;
    }
    synth.Chip = snapshot.Chip;
    synth.NoiseRegister = snapshot.NoiseRegister;
    for (int k = 0; k < 3; ++k) {
        synth.ToneCount[k] = snapshot.ToneCount[k];
        synth.ToneHigh[k] = snapshot.ToneHigh[k];
    }
    synth.NoiseCount = snapshot.NoiseCount;
    synth.DcSum = snapshot.DcSum;
    synth.Error = snapshot.Error;
    synth.Queued = snapshot.Queued;
    for (uint32_t i = 0; i < snapshot.Queued; ++i) {
        synth.Queue[i] = snapshot.Queue[i];
    }
    return true;
}

void SynthStop(SynthState& synth)
{
    synth.Enabled = false;
}
