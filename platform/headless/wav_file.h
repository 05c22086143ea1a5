// An 8-bit mono WAV file written as samples arrive.
//
// Models: a RIFF/WAVE file of unsigned 8-bit PCM, one channel; its rate is the rate of the first
// samples appended, and samples at another rate are resampled to it (nearest neighbour); the
// sizes in the header are put right when the file is finished.
//
// Deliberately not: other sample formats, reading.
//
// How it is used: the headless backend opens it at PlatformStart, appends what the waveaudio
// device plays, and finishes it at PlatformStop.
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
    uint64_t Samples = 0;
    uint64_t ResamplePhase = 0;
    bool Failed = false;
};

constexpr uint32_t WavDefaultRate = 22050;  // the header's rate when nothing was ever played

bool WavOpen(WavFile& wav, const std::string& path, std::string& error);
void WavAppend(WavFile& wav, const uint8_t* samples, size_t count, uint32_t rate);
// Writes the final header and closes; false with a message when any write failed.
bool WavFinish(WavFile& wav, std::string& error);
