// The waveaudio device as the MCI core keeps it, and the playlist processor a backend runs to
// take samples from it.
//
// Models: one opened waveaudio device: its rate, its sample size (8-bit unsigned or 16-bit signed
// mono), whether it plays, and a copy of the playlist taken when playback starts (the sample data
// stays in the program's memory and is read in place, one relaxed atomic load a sample).
//
// Deliberately not: notifications, more than one channel, other sample sizes.
//
// How it is used: mci.cpp fills it; a backend calls PlaylistRender from wherever it plays
// (headless: as the virtual clock advances; desktop: the audio callback, under its device lock)
// and counts the samples it took there, which MCI_STATUS reports as the device's position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os2.h"

struct WaveDevice {
    bool InUse = false;
    USHORT Id = 0;
    ULONG Rate = 22050;
    USHORT BitsPerSample = 8;  // 8 or 16
    bool Playing = false;
    const PLAYLIST_INSTRUCTION* Source = nullptr;  // the program's playlist
    PLAYLIST_INSTRUCTION Program[MCI_MAX_PLAYLIST] = {};
    ULONG Length = 0;             // instructions copied
    ULONG Instruction = 0;        // where the processor stands
    ULONG_PTR Offset = 0;         // bytes of the current data instruction already played
    void* BackendData = nullptr;  // the backend's own state for this device
};

// Follows the playlist from instruction 0 and checks that it is one the processor can run:
// known operations, branch targets inside MCI_MAX_PLAYLIST, data with an address, and an exit
// or a loop that passes through data. Sets length to the number of instructions to copy.
bool CheckPlaylist(const PLAYLIST_INSTRUCTION* playlist, ULONG& length);

// Takes a copy of the program's playlist and rewinds to its start.
void PlaylistRewind(WaveDevice& device);

// Bytes one sample takes at the device's sample size.
size_t WaveSampleBytes(const WaveDevice& device);

// Writes up to count samples (count x WaveSampleBytes bytes, 16-bit ones in the host's byte
// order); fewer when the playlist reaches its exit instruction (the device then stops playing).
// A data instruction's bytes past its last whole sample are skipped. Returns the number written.
size_t PlaylistRender(WaveDevice& device, uint8_t* out, size_t count);
