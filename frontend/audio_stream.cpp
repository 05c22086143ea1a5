// The audio device's stream: each frame's samples placed just ahead of where the device plays.
#include "audio_stream.h"

#include <algorithm>
#include <atomic>

AudioStream Stream = {};

namespace {

constexpr int FixedShift = 16;  // fractional bits of FrameSamples
constexpr int64_t FixedOne = int64_t{1} << FixedShift;
// Of the room between one frame's samples and the whole buffer, the share kept queued in front
// of the device: half of it leaves the same margin for late and for early frames.
constexpr int64_t LeadShare = 2;
// The frame length follows what the device plays over about 16 frames, never further than
// 1/16 from what the frame's cycles give.
constexpr int FollowShift = 4;
constexpr int CorrectShift = 3;

// Samples travel through the stream as deviations from silence in the loop's own units (one
// 8-bit step, or one 16-bit step), so that fades and silence are one piece of code for both.
bool Wide()
{
    return Stream.WideBuffer != nullptr;
}

SynthTap Tap = nullptr;

// What a render queued, from the loop itself, so that a recording holds exactly what is played.
void TapQueued(uint64_t from, uint64_t count)
{
    if (Tap == nullptr || count == 0 || Stream.BufferLength == 0) return;
    uint32_t index = static_cast<uint32_t>(from % Stream.BufferLength);
    while (count > 0) {
        const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(count, Stream.BufferLength - index));
        if (Stream.WideBuffer != nullptr) {
            Tap(nullptr, Stream.WideBuffer + index, run, Stream.SampleRate);
        } else {
            Tap(Stream.Buffer + index, nullptr, run, Stream.SampleRate);
        }
        count -= run;
        index = 0;
    }
}

// A place in the looping buffer, stepped on sample by sample without a division each time.
struct Cursor {
    uint32_t Index;
    explicit Cursor(uint64_t at) : Index(static_cast<uint32_t>(at % Stream.BufferLength)) {}
    void Put(int64_t deviation)
    {
        // The device reads these samples while they are written: each in one store.
        if (Wide()) {
            std::atomic_ref<int16_t>(Stream.WideBuffer[Index])
                .store(static_cast<int16_t>(deviation), std::memory_order_relaxed);
        } else {
            std::atomic_ref<uint8_t>(Stream.Buffer[Index])
                .store(static_cast<uint8_t>(SampleCentre + deviation), std::memory_order_relaxed);
        }
        if (++Index == Stream.BufferLength) Index = 0;
    }
};

// From `from` on, the samples already there fade to silence over `fade` samples from `start`;
// silence follows up to `to`.
void FadeOutFrom(uint64_t from, uint64_t to, int64_t start, int64_t fade)
{
    Cursor out(from);
    for (uint64_t at = from; at < to; ++at) {
        const int64_t left = fade - static_cast<int64_t>(at - from) - 1;
        out.Put(left <= 0 ? 0 : start * left / fade);
    }
}

// The frame's samples into the frame buffer of the loop's size; the first `kept` are kept.
void RenderFrame(SynthState& synth, int64_t count, int64_t kept)
{
    if (Wide()) {
        SynthRenderFrameWide(synth, count, Stream.WideFrame.data(), kept);
    } else {
        SynthRenderFrame(synth, count, Stream.Frame.data(), kept);
    }
}

int64_t FrameDeviation(int64_t i)
{
    return Wide() ? int64_t{Stream.WideFrame[i]} : int64_t{Stream.Frame[i]} - SampleCentre;
}

// The device's position as a count that never wraps.
uint64_t DevicePlayed()
{
    if (Stream.Position == nullptr) {
        return Stream.Played;
    }
    const uint32_t position = Stream.Position();
    Stream.Played += static_cast<uint32_t>(position - Stream.LastPosition);
    Stream.LastPosition = position;
    return Stream.Played;
}

bool Running()
{
    return Stream.Synth != nullptr && Stream.Synth->Enabled &&
           (Stream.Buffer != nullptr || Stream.WideBuffer != nullptr) && Stream.BufferLength != 0;
}

}  // namespace

void SynthAttach(SynthState* synth)
{
    Stream.Synth = synth;
    if (synth == nullptr || Stream.SampleRate == 0) {
        return;
    }
    // Starting it again would reset its coupling and fade: a synthesizer already playing at the
    // device's rate (the one attached before, or a copy of it) plays on without a seam.
    if (synth->Enabled && synth->SampleRate == Stream.SampleRate) {
        return;
    }
    SynthSetRate(*synth, Stream.SampleRate);
    // A stream started with no synthesizer takes its first frame length from this one.
    if (Stream.FrameSamples == 0) {
        Stream.FrameSamples = SynthNaturalFrameSamples(*synth);
    }
}

namespace {

void StartStream(uint32_t sampleRate, uint32_t bufferLength, uint8_t* buffer, int16_t* wideBuffer,
                 uint32_t (*position)())
{
    Stream.BufferLength = bufferLength;
    Stream.Buffer = buffer;
    Stream.WideBuffer = wideBuffer;
    Stream.Position = position;
    // Allocated here, where the device starts, so that the frame loop never allocates.
    if (wideBuffer != nullptr) {
        Stream.WideFrame.assign(bufferLength, 0);
    } else {
        Stream.Frame.assign(bufferLength, SampleCentre);
    }
    Stream.SampleRate = sampleRate;
    if (Stream.Synth != nullptr) {
        SynthSetRate(*Stream.Synth, sampleRate);
    }
    Stream.LastPosition = position != nullptr ? position() : 0;
    Stream.Played = 0;
    Stream.Written = 0;
    Stream.FrameSamples = Stream.Synth != nullptr ? SynthNaturalFrameSamples(*Stream.Synth) : 0;
    Stream.Carry = 0;
    Stream.Restart = true;
}

}  // namespace

void SynthInit(uint32_t sampleRate, uint32_t bufferLength, uint8_t* buffer, uint32_t (*position)())
{
    StartStream(sampleRate, bufferLength, buffer, nullptr, position);
}

void SynthInit(uint32_t sampleRate, uint32_t bufferLength, int16_t* buffer, uint32_t (*position)())
{
    StartStream(sampleRate, bufferLength, nullptr, buffer, position);
}

void SynthRender()
{
    if (Stream.Synth == nullptr) {
        return;
    }
    SynthState& synth = *Stream.Synth;
    if (!Running()) {
        SynthSkipFrame(synth);
        return;
    }
    const uint64_t before = Stream.Played;
    const uint64_t played = DevicePlayed();
    const int64_t length = Stream.BufferLength;
    const int64_t natural = SynthNaturalFrameSamples(synth);

    // How much a frame plays follows the device, so that the queue neither drains nor overflows
    // when the frames come a little faster or slower than their cycles say.
    if (!Stream.Restart && Stream.Position != nullptr) {
        const int64_t consumed = static_cast<int64_t>(played - before) * FixedOne;
        Stream.FrameSamples += (consumed - Stream.FrameSamples) >> FollowShift;
    }
    const int64_t least = natural - (natural >> 4);
    const int64_t most = natural + (natural >> 4);
    if (Stream.FrameSamples < least) Stream.FrameSamples = least;
    if (Stream.FrameSamples > most) Stream.FrameSamples = most;

    const int64_t frame = Stream.FrameSamples >> FixedShift;
    // Queued in front of the device right after a render: half the room a frame leaves.
    int64_t target = frame + (length - frame) / LeadShare;
    if (target > length) target = length;

    int64_t lead = static_cast<int64_t>(Stream.Written - played);
    if (Stream.Restart || lead < 0) {
        // A fresh stream, or the device ran past all that was queued (and played the silence
        // written behind it): start again a little ahead of it, from silence, fading in.
        lead = target - frame;
        if (lead < 0) lead = 0;
        Cursor quiet(played);
        for (int64_t i = 0; i < lead; ++i) quiet.Put(0);
        Stream.Written = played + static_cast<uint64_t>(lead);
        SynthFadeIn(synth);
        Stream.Restart = false;
    }

    int64_t want = Stream.FrameSamples + ((target - lead - frame) * FixedOne >> CorrectShift) + Stream.Carry;
    if (want < 0) want = 0;
    const int64_t count = want >> FixedShift;
    Stream.Carry = want - count * FixedOne;

    // No more than the room in front of the device: the rest is run and dropped, as the device
    // has not played that far yet.
    const int64_t room = length - lead;
    const int64_t kept = count < room ? count : room;
    const int64_t fade = synth.SampleRate / SynthFadeRate + 1;
    RenderFrame(synth, count, kept);
    int64_t last = 0;
    Cursor out(Stream.Written);
    for (int64_t i = 0; i < kept; ++i) {
        int64_t sample = FrameDeviation(i) * Stream.Level / SoundLevelFull;
        if (kept < count && i >= kept - fade) {
            // The queue is full: what cannot be kept fades out, and the next frame fades in.
            const int64_t left = kept - i;
            sample = sample * left / (fade + 1);
        }
        out.Put(sample);
        last = sample;
    }
    if (kept < count) SynthFadeIn(synth);
    TapQueued(Stream.Written, static_cast<uint64_t>(kept));
    Stream.Written += static_cast<uint64_t>(kept);
    if (Stream.Position == nullptr) {
        Stream.Played += static_cast<uint64_t>(kept);
    }
    // Behind what is queued: a fade to silence, which is what the device plays should the next
    // frame come late, instead of the samples of a loop ago.
    if (kept > 0) {
        FadeOutFrom(Stream.Written, played + static_cast<uint64_t>(length), last, fade);
    }
}

void SynthSkip()
{
    if (Stream.Synth != nullptr) {
        SynthSkipFrame(*Stream.Synth);
    }
}

void SoundSilence()
{
    // An output mute, not a change of the chip: emulation that resumes is heard as it stands.
    if (!Running()) {
        return;
    }
    const uint64_t played = DevicePlayed();
    // The whole loop, from the device's position on: a pause may outlast many passes of the loop
    // without another call, and anything left in it but silence would be heard again each time.
    Cursor quiet(played);
    for (uint32_t i = 0; i < Stream.BufferLength; ++i) quiet.Put(0);
    Stream.Written = played;
    Stream.Restart = true;
}

void SynthStop()
{
    if (Stream.Synth != nullptr) {
        SynthStop(*Stream.Synth);
    }
    // The device frees its buffer next: nothing may reach it, and a synthesizer attached from
    // now on waits for the next SynthInit.
    Stream.SampleRate = 0;
    Stream.Buffer = nullptr;
    Stream.WideBuffer = nullptr;
    Stream.Position = nullptr;
}

void SynthSetTap(SynthTap tap)
{
    Tap = tap;
}

void SynthSetLevel(int32_t percent)
{
    Stream.Level = percent < 0 ? 0 : percent > SoundLevelFull ? SoundLevelFull : percent;
}

uint64_t SynthQueuedSamples()
{
    if (!Running() || Stream.Position == nullptr) return 0;
    const uint64_t played = DevicePlayed();
    return Stream.Written > played ? Stream.Written - played : 0;
}
