// Audio output device: the waveaudio device playing the synthesizer's buffer on a looping
// playlist.
//
// Models: the device owns the synthesizer's buffer: AudioOpen allocates it (filled with
// silence), opens the waveaudio device on a playlist that plays it over and over, starts the
// synthesizer and answers its position queries with MCI_STATUS; AudioClose stops the
// synthesizer, lets the playlist run out, closes the device and only then frees the buffer. The
// samples are signed 16-bit mono when the caller asks for them (the accurate picture: the
// module's quietest levels lie below one 8-bit step) and 8-bit unsigned mono otherwise; a device
// that refuses 16 bits per sample is set to 8 on a buffer of bytes instead, without a message,
// and plays as the simplified picture's does. No device at all (MCIERR_HARDWARE from the open) shows
// no box: the status line says so once. Every other MCI failure is shown once in a message box
// and leaves the emulation running silently.
//
// Deliberately not: a queue of buffers or completion messages; the stream's timing is the
// synthesizer's business (it asks the device's position through the query given to SynthInit).
//
// How it is called: the front end opens the device with the profile's rate and buffer length, and
// 16-bit samples in the accurate picture, when the window starts and after the settings dialog
// changes any of them, and closes it before the program ends; the scope reads SampleBuffer or
// WideBuffer while it is open.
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
    bool Missing;           // the last AudioOpen found no sound device (MCIERR_HARDWARE): no box
    bool MissingSaid;       // some open of this run found no device: the status line says so once
    USHORT DeviceId;        // from MCI_OPEN
    uint8_t* SampleBuffer;  // Length 8-bit mono samples; null while closed or 16-bit; read by the scope
    int16_t* WideBuffer;    // Length 16-bit mono samples in its place; null while closed or 8-bit
    uint32_t Length;        // samples
    uint32_t Rate;          // Hz
    USHORT BitsPerSample;   // 8 or 16, as the device was set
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
// nothing and shows nothing. wide: 16-bit samples, or 8-bit where the device takes no others.
bool AudioOpen(uint32_t rate, uint32_t length, bool wide = false);
// Safe when nothing is open.
void AudioClose();
// A run without a sound device: an open that finds none leaves the news for the status line,
// which says it once; the settings dialog then greys what cannot apply.
void NoteNoSoundDevice();
// Shows the text of an MCI result code in a message box and returns when the user closes it.
void AudioError(ULONG code);
