// Audio output device: the waveaudio device playing the synthesizer's buffer on a looping
// playlist.
//
// Models: the device owns the synthesizer's buffer: AudioOpen allocates it (filled with
// silence), opens the waveaudio device on a playlist that plays it over and over, starts the
// synthesizer and answers its position queries with MCI_STATUS; AudioClose stops the
// synthesizer, lets the playlist run out, closes the device and only then frees the buffer. Every
// MCI failure is shown once in a message box and leaves the emulation running silently.
//
// Deliberately not: a queue of buffers or completion messages; the stream's timing is the
// synthesizer's business (it asks the device's position through the query given to SynthInit).
//
// How it is called: the front end opens the device with the profile's rate and buffer length when
// the window starts and after the settings dialog changes them, and closes it before the program
// ends; the scope reads SampleBuffer while it is open.
#pragma once

#include <cstdint>

#include "os2_mci.h"
#include "audio_stream.h"

constexpr int PlaylistLength = 3;
constexpr int PlaylistData = 0;    // plays the sample buffer
constexpr int PlaylistBranch = 1;  // back to the data while playing, on to the exit when closing
constexpr int PlaylistExit = 2;

struct AudioDeviceState {
    bool Open;              // between a fully successful AudioOpen and the next AudioClose
    USHORT DeviceId;        // from MCI_OPEN
    uint8_t* SampleBuffer;  // Length 8-bit mono samples; null while closed; read by the scope
    uint32_t Length;        // bytes = samples
    uint32_t Rate;          // Hz
    // The device reads the playlist and the parameter blocks while it runs, so they live here
    // and not on a stack.
    PLAYLIST_INSTRUCTION Playlist[PlaylistLength];
    MCI_OPEN_PARMS OpenParms;
    MCI_WAVE_SET_PARMS SetParms;
    MCI_PLAY_PARMS PlayParms;
    MCI_GENERIC_PARMS CloseParms;
};

extern AudioDeviceState AudioDevice;

// True when playback runs and the synthesizer renders into the buffer. Rate or length 0 opens
// nothing and shows nothing.
bool AudioOpen(uint32_t rate, uint32_t length);
// Safe when nothing is open.
void AudioClose();
// Shows the text of an MCI result code in a message box and returns when the user closes it.
void AudioError(ULONG code);
