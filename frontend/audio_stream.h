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
// chip back in as it stands.
//
// Deliberately not: the chip itself (sound.h renders a frame's samples into a buffer and knows
// nothing of the device) or whose it is: the stream plays whichever console's synthesizer is
// attached, and owns none. A buffer shorter than a frame's samples (for example the default 768
// at 44,100 Hz) cannot hold a frame: such settings drop what does not fit, with a fade.
//
// How it is called: the front end names the console's synthesizer with SynthAttach whenever the
// console it runs changes, before or after the device opens (null while there is none). The
// audio device calls SynthInit with the buffer it owns and its position query once playback
// runs, and SynthStop before it closes; the buffer must stay allocated until then. The front end
// calls SynthRender once per frame, after the frame has run. The device reads
// that buffer concurrently: the stream stores each byte as a relaxed atomic byte, so the reader
// loads them the same way (std::atomic_ref<uint8_t>). SoundSilence quiets the output wherever
// emulation pauses.
#pragma once

#include <cstdint>
#include <vector>

#include "sound.h"

struct AudioStream {
    uint32_t BufferLength;   // samples (bytes)
    uint8_t* Buffer;         // owned by the audio device, only written here
    uint32_t (*Position)();  // samples the device has played, modulo 2^32; null: as many as written
    // Where the stream stands, in samples since the device started.
    uint64_t Played;             // by the device, at the last render
    uint32_t LastPosition;       // the device's last answer
    uint64_t Written;            // end of what is queued for the device
    int64_t FrameSamples;        // samples a frame plays, 16 fractional bits: follows the device
    int64_t Carry;               // fraction of a sample owed to the next frame
    bool Restart;                // the next render starts a fresh stream (fading in)
    std::vector<uint8_t> Frame;  // one frame's samples on their way to the loop, BufferLength long
    // The device's rate from SynthInit to SynthStop, 0 otherwise: what an attached synthesizer
    // renders at.
    uint32_t SampleRate = 0;
    SynthState* Synth = nullptr;  // the console's, which the stream plays; null: none
};

extern AudioStream Stream;

// The synthesizer the stream plays from now on; null: none (rendering and silence then leave the
// buffer alone). While the device plays, one not yet rendering at its rate starts at it (as
// SynthInit starts it); one already rendering at that rate plays on as it stands, so naming the
// same one again changes nothing.
void SynthAttach(SynthState* synth);
// Starts the stream into the device's buffer at its rate (the attached synthesizer renders at
// that rate from now on).
void SynthInit(uint32_t sampleRate, uint32_t bufferLength, uint8_t* buffer, uint32_t (*position)() = nullptr);
// The frame just run, into the stream (its writes applied unheard when no stream runs; nothing
// without a synthesizer).
void SynthRender();
void SoundSilence();
// The stream ends before the device closes: the attached synthesizer stops rendering (its writes
// take effect at once) and the device's buffer is let go.
void SynthStop();
