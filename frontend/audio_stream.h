// The audio device's stream: where each frame's samples go in the device's looping buffer.
//
// Models: one continuous stream. Each render writes the samples its frame produced just ahead of
// where the device is playing (the device reports how many samples it has played), and never
// rewrites what is queued, so the wave does not jump. How many samples a frame produces follows
// what the device takes (within 1/16 of cycles x rate / clock), with the fraction carried, so that
// frames paced a little faster or slower than their cycles neither drain nor overflow the queue,
// which stays about halfway between one frame and the buffer's length. Behind the queue lies a
// short fade to silence: a late frame is heard as silence, never as the samples of a loop ago, and
// the stream starts again ahead of the device with a fade-in. SoundSilence is a mute of the
// output, not a change of the chip: it fills the loop with silence and the next render fades the
// chip back in as it stands. The loop holds 8-bit unsigned samples (128 silence, SynthRenderFrame's)
// or signed 16-bit ones (0 silence, SynthRenderFrameWide's), whichever buffer the device hands
// over; both take the same fades, position-following and queue, each in its own sample's units.
//
// Deliberately not: the chip itself (sound.h renders a frame's samples into a buffer and knows
// nothing of the device) or whose it is: the stream plays whichever console's synthesizer is
// attached, and owns none. A buffer shorter than a frame's samples (for example the default 768
// at 44,100 Hz) cannot hold a frame: such settings drop what does not fit, with a fade.
//
// How it is called: the front end names the console's synthesizer with SynthAttach whenever the
// console it runs changes, before or after the device opens (null while there is none). The
// audio device calls SynthInit with the buffer it owns (8-bit or 16-bit) and its position query
// once playback runs, and SynthStop before it closes; the buffer must stay allocated until then.
// The front end calls SynthRender once per frame, after the frame has run (or SynthSkip for a frame
// that is not to be heard). The device reads that
// buffer concurrently: the stream stores each sample as one relaxed atomic store, so the reader
// loads them the same way (std::atomic_ref<uint8_t> or std::atomic_ref<int16_t>). SoundSilence
// quiets the output wherever emulation pauses. A recorder hears what each render queues through
// SynthSetTap, in the loop's own samples.
#pragma once

#include <cstdint>
#include <vector>

#include "sound.h"

constexpr int32_t SoundLevelFull = 100;

struct AudioStream {
    uint32_t BufferLength;   // samples
    uint8_t* Buffer;         // an 8-bit loop, owned by the audio device, only written here; or null
    uint32_t (*Position)();  // samples the device has played, modulo 2^32; null: as many as written
    // Where the stream stands, in samples since the device started.
    uint64_t Played;        // by the device, at the last render
    uint32_t LastPosition;  // the device's last answer
    uint64_t Written;       // end of what is queued for the device
    int64_t FrameSamples;   // samples a frame plays, 16 fractional bits: follows the device
    int64_t Carry;          // fraction of a sample owed to the next frame
    bool Restart;           // the next render starts a fresh stream (fading in)
    // One frame's samples on their way to the loop, BufferLength long: Frame for an 8-bit loop,
    // WideFrame for a 16-bit one.
    std::vector<uint8_t> Frame;
    std::vector<int16_t> WideFrame;
    // The device's rate from SynthInit to SynthStop, 0 otherwise: what an attached synthesizer
    // renders at.
    uint32_t SampleRate = 0;
    SynthState* Synth = nullptr;    // the console's, which the stream plays; null: none
    int16_t* WideBuffer = nullptr;  // a 16-bit loop in place of Buffer (then null), the same way
    int32_t Level = SoundLevelFull; // per cent of each sample queued
};

extern AudioStream Stream;

// The synthesizer the stream plays from now on; null: none (rendering and silence then leave the
// buffer alone). While the device plays, one not yet rendering at its rate starts at it (as
// SynthInit starts it); one already rendering at that rate plays on as it stands, so naming the
// same one again changes nothing.
void SynthAttach(SynthState* synth);
// Starts the stream into the device's buffer at its rate (the attached synthesizer renders at
// that rate from now on), of 8-bit or 16-bit samples.
void SynthInit(uint32_t sampleRate, uint32_t bufferLength, uint8_t* buffer, uint32_t (*position)() = nullptr);
void SynthInit(uint32_t sampleRate, uint32_t bufferLength, int16_t* buffer, uint32_t (*position)() = nullptr);
// The frame just run, into the stream (its writes applied unheard when no stream runs; nothing
// without a synthesizer).
void SynthRender();
// The frame just run, applied unheard (fast-forward, slow motion): the loop keeps the silence that
// SoundSilence left in it, and the next SynthRender starts the stream again with a fade-in.
void SynthSkip();
void SoundSilence();
// The stream ends before the device closes: the attached synthesizer stops rendering (its writes
// take effect at once) and the device's buffer is let go.
void SynthStop();
// Each render hands the samples it queued (8-bit in samples, or 16-bit in wide, the other null) and
// the rate to tap, on the program's thread, in one or two runs where the loop wraps; null: none.
using SynthTap = void (*)(const uint8_t* samples, const int16_t* wide, uint32_t count, uint32_t rate);
void SynthSetTap(SynthTap tap);
// The volume of what is queued, in per cent of the chip's own (0 silent, SoundLevelFull as
// rendered): the player's volume control, which leaves the chip and its state alone.
void SynthSetLevel(int32_t percent);
// Samples queued that the device has not played yet; 0 with no device or one that reports no
// position.
uint64_t SynthQueuedSamples();
