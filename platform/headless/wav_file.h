// A mono WAV file written as samples arrive.
//
// Models: a RIFF/WAVE file of PCM, one channel, 8-bit unsigned (128 silence) or signed 16-bit
// little-endian (0 silence): what the waveaudio device plays. Its rate and sample size are those of
// the first samples appended; samples at another rate are resampled to it (nearest neighbour) and
// samples of the other size converted to it (a 16-bit sample rounded to the nearest 8-bit step,
// an 8-bit one scaled by 256), so that a device reopened in another format mid-run still gives
// one file. The sizes in the header are put right when the file is finished.
//
// Deliberately not: other sample formats, more than one channel, reading.
//
// How it is used: the headless backend opens it at PlatformStart, appends what the waveaudio
// device plays (in the device's format: 16-bit samples in the host's byte order), and finishes
// it at PlatformStop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "file_io.h"

struct WavFile {
    // The file takes the name only when it is finished whole; until then the old one stays.
    std::unique_ptr<FileWriter> Writer;
    std::FILE* File = nullptr;
    std::string Path;
    uint32_t Rate = 0;  // 0 until the first samples fix it
    uint16_t Bits = 0;  // 8 or 16; 0 until the first samples fix it
    uint64_t Samples = 0;
    uint64_t ResamplePhase = 0;
    bool Failed = false;
};

constexpr uint32_t WavDefaultRate = 22050;  // the header's rate when nothing was ever played
constexpr uint16_t WavDefaultBits = 8;      // and its sample size

bool WavOpen(WavFile& wav, const std::string& path, std::string& error);
// count samples of `bits` (8 or 16) at `rate`: count bytes, or count 16-bit samples in the host's
// byte order.
void WavAppend(WavFile& wav, const uint8_t* samples, size_t count, uint32_t rate, uint16_t bits);
// Writes the final header and closes; false with a message when any write failed.
bool WavFinish(WavFile& wav, std::string& error);
