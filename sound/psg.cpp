// Sound-chip write decoding: port bytes become channel frequencies and volumes for the sink.
#include "sound.h"

namespace {

constexpr uint8_t KindMask = 0xF0;
constexpr uint8_t LatchToneMask = 0xC0;  // zero only while no tone latch was written
constexpr uint8_t LatchBase = 0x80;
constexpr uint8_t VolumeBase = 0x90;
constexpr int ChannelShift = 5;  // the channel sits in bits 5-6 of latch and volume bytes
constexpr uint8_t LowNibble = 0x0F;
constexpr uint8_t DataBits = 0x3F;
constexpr int DataShift = 4;
constexpr uint8_t NoiseRateMask = 0x03;
constexpr int32_t DividerMax = 0x3FF;  // ten bits

// Integer division drops the fraction: divider 254 gives 3579545 / 8128 = 440 Hz. The early return
// also covers divider 0, so the division never sees a zero.
int32_t ToneFrequency(int32_t divider)
{
    if (divider < PsgLowestAudibleDivider) {
        return 0;
    }
    return PsgClockHz / (PsgToneClockDivisor * divider);
}

// Callers store the new Freq or Volume first, because the values are read from psg here or later
// in PsgSync. While collecting, only a bit is set, so several changes to a channel before a flush
// reach the sink as one call with the last values.
void SendChannel(PsgState& psg, int ch)
{
    if (psg.Synchronous != 0) {
        psg.Changed |= static_cast<uint8_t>(1u << ch);
        return;
    }
    if (psg.Sink != nullptr) {
        psg.Sink(ch, static_cast<uint32_t>(psg.Freq[ch]), psg.Volume[ch]);
    }
}

// Joins six high bits from the data byte with the low nibble of the latch: 0x8E then 0x0F gives
// (15 << 4) | 14 = 254 on channel 0. The latch stays, so further data bytes retune the same tone.
void WriteData(PsgState& psg, uint8_t value)
{
    if ((psg.Latch & LatchToneMask) == 0) {
        return;
    }
    // The mask keeps a record patched from outside inside the four channels.
    const int ch = ((psg.Latch - LatchBase) >> ChannelShift) & (PsgChannels - 1);
    const int32_t divider = ((value & DataBits) << DataShift) | (psg.Latch & LowNibble);
    const int32_t f = ToneFrequency(divider);
    // Compares Hz, not dividers: 1022 and 1023 both come to 109, so moving between them sends
    // nothing. Returning before the noise step is fine because in rate 3 the noise entry already
    // equals tone 2's.
    if (f == psg.Freq[ch]) {
        return;
    }
    if (ch == 2 && psg.NoiseMode == PsgNoiseFollowsTone2) {
        // At rate 3 the noise register is clocked by tone 2's output.
        psg.Freq[PsgNoiseChannel] = f;
        SendChannel(psg, PsgNoiseChannel);
    }
    psg.Freq[ch] = f;
    SendChannel(psg, ch);
}

void WriteVolume(PsgState& psg, uint8_t value)
{
    // The low nibble is shifted out: 0xD5 - 0x90 = 0x45, and 0x45 >> 5 is channel 2. Its
    // attenuation 5 then becomes (15 - 5) * 16 = 160.
    const int ch = (value - VolumeBase) >> ChannelShift;
    // The chip takes an attenuation: 0 is loudest, 15 is off.
    const int32_t v = (~value & LowNibble) * PsgVolumeStep;
    if (v == psg.Volume[ch]) {
        return;
    }
    psg.Volume[ch] = v;
    SendChannel(psg, ch);
}

void WriteNoiseControl(PsgState& psg, uint8_t value)
{
    // Bit 2, white or periodic, is dropped here, so a write that changes only that bit never
    // reaches the sink.
    const uint8_t rate = value & NoiseRateMask;
    if (rate == psg.NoiseMode) {
        return;
    }
    psg.NoiseMode = rate;
    // PsgNoiseRateHz has three entries, so rate 3 must take the other branch. It copies tone 2's
    // present frequency, and WriteData keeps the two equal afterwards.
    psg.Freq[PsgNoiseChannel] = rate == PsgNoiseFollowsTone2 ? psg.Freq[2] : PsgNoiseRateHz[rate];
    SendChannel(psg, PsgNoiseChannel);
}

}  // namespace

// Leaves the decoder in immediate mode and calls neither callback.
void PsgReset(PsgState& psg, SoundSet sink, SoundWrite chip)
{
    for (int ch = 0; ch < PsgChannels; ++ch) {
        psg.Freq[ch] = 0;
        psg.Volume[ch] = 0;
    }
    psg.Synchronous = 0;
    psg.NoiseMode = 0;
    psg.Latch = 0;
    psg.Changed = 0;
    psg.Sink = sink;
    psg.Chip = chip;
}

void PsgWrite(PsgState& psg, uint8_t value, uint32_t cycle)
{
    // The listener gets the raw byte before decoding, including repeats that the decoder drops as
    // unchanged.
    if (psg.Chip != nullptr) {
        psg.Chip(value, cycle);
    }
    switch (value & KindMask) {
    case 0x80:
    case 0xA0:
    case 0xC0:
        // Only the latch is kept; the channel changes when its data byte arrives.
        psg.Latch = value;
        break;
    case 0x90:
    case 0xB0:
    case 0xD0:
    case 0xF0: WriteVolume(psg, value); break;
    case 0xE0: WriteNoiseControl(psg, value); break;
    case 0x00:
    case 0x10:
    case 0x20:
    case 0x30:
    case 0x40:
    case 0x50:
    case 0x60:
    case 0x70: WriteData(psg, value); break;
    }
}

void PsgSync(PsgState& psg, int32_t mode)
{
    // Tests the old mode, so changes collected so far are still delivered when this call switches
    // to immediate.
    if (psg.Synchronous != 0 && psg.Changed != 0 && psg.Sink != nullptr) {
        for (int ch = 0; ch < PsgChannels; ++ch) {
            if ((psg.Changed & (1u << ch)) != 0) {
                psg.Sink(ch, static_cast<uint32_t>(psg.Freq[ch]), psg.Volume[ch]);
            }
        }
    }
    psg.Changed = 0;
    if (mode != PsgFlushOnly) {
        psg.Synchronous = static_cast<uint32_t>(mode);
    }
}

const char* PsgStateProblem(const PsgState& psg)
{
    // Truncated as in ToneFrequency, so the limits are exactly what dividers 8 and 1023 give:
    // 13982 and 109 Hz.
    const int32_t highest = PsgClockHz / (PsgToneClockDivisor * PsgLowestAudibleDivider);
    const int32_t lowest = PsgClockHz / (PsgToneClockDivisor * DividerMax);
    const auto tone = [=](int32_t f) { return f == 0 || (f >= lowest && f <= highest); };
    for (int ch = 0; ch < PsgNoiseChannel; ++ch) {
        if (!tone(psg.Freq[ch])) {
            return "Freq holds a tone no divider gives";
        }
    }
    const int32_t noise = psg.Freq[PsgNoiseChannel];
    // Tone values are accepted too, since rate 3 copies tone 2.
    if (!tone(noise) && noise != PsgNoiseRateHz[0] && noise != PsgNoiseRateHz[1] && noise != PsgNoiseRateHz[2]) {
        return "Freq holds a noise rate the chip does not have";
    }
    for (int ch = 0; ch < PsgChannels; ++ch) {
        if (psg.Volume[ch] < 0 || psg.Volume[ch] > PsgMaxVolume || psg.Volume[ch] % PsgVolumeStep != 0) {
            return "Volume holds a level no attenuation gives";
        }
    }
    if (psg.Synchronous > static_cast<uint32_t>(PsgModeSynchronous)) {
        return "Synchronous is neither mode";
    }
    if (psg.NoiseMode > PsgNoiseFollowsTone2) {
        return "NoiseMode is past the four noise rates";
    }
    // Other high nibbles would make WriteData derive its channel from a byte that PsgWrite never
    // stores as a latch.
    if (psg.Latch != 0 && (psg.Latch & KindMask) != 0x80 && (psg.Latch & KindMask) != 0xA0 &&
        (psg.Latch & KindMask) != 0xC0) {
        return "Latch is not a tone latch byte";
    }
    // The mask is 0x0F, so 0x10 is refused.
    if ((psg.Changed & ~((1u << PsgChannels) - 1)) != 0) {
        return "Changed names a channel past the four";
    }
    return nullptr;
}
