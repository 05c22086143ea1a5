// Writing 8-bit mono WAV files.
#include "wav_file.h"

#include <cstring>

namespace {

constexpr uint32_t HeaderSize = 44;
constexpr uint32_t FormatChunkSize = 16;
constexpr uint16_t PcmFormat = 1;
constexpr uint16_t Channels = 1;
constexpr uint16_t BitsPerSample = 8;
constexpr uint32_t LargestData = 0xFFFFFFFFu - HeaderSize;

void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
    Put16(at, static_cast<uint16_t>(value));
    Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

void MakeHeader(uint8_t* header, uint32_t rate, uint32_t dataBytes)
{
    std::memcpy(header, "RIFF", 4);
    Put32(header + 4, HeaderSize - 8 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, FormatChunkSize);
    Put16(header + 20, PcmFormat);
    Put16(header + 22, Channels);
    Put32(header + 24, rate);
    Put32(header + 28, rate * Channels * (BitsPerSample / 8));
    Put16(header + 32, Channels * (BitsPerSample / 8));
    Put16(header + 34, BitsPerSample);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, dataBytes);
}

void WriteOut(WavFile& wav, const uint8_t* bytes, size_t count)
{
    if (wav.File == nullptr || wav.Failed || count == 0) return;
    if (wav.Samples + count > LargestData) {
        wav.Failed = true;
        return;
    }
    if (std::fwrite(bytes, 1, count, wav.File) != count) wav.Failed = true;
    wav.Samples += count;
}

}  // namespace

bool WavOpen(WavFile& wav, const std::string& path, std::string& error)
{
    wav = WavFile{};
    wav.Path = path;
    wav.Writer = std::make_unique<FileWriter>();
    if (const char* reason = wav.Writer->Begin(path.c_str())) {
        error = std::string(reason) + " (the WAV file)";
        wav.Writer.reset();
        return false;
    }
    wav.File = wav.Writer->File();
    uint8_t header[HeaderSize];
    MakeHeader(header, WavDefaultRate, 0);
    if (std::fwrite(header, 1, HeaderSize, wav.File) != HeaderSize) wav.Failed = true;
    return true;
}

void WavAppend(WavFile& wav, const uint8_t* samples, size_t count, uint32_t rate)
{
    if (wav.File == nullptr || rate == 0) return;
    if (wav.Rate == 0) wav.Rate = rate;
    if (rate == wav.Rate) {
        WriteOut(wav, samples, count);
        return;
    }
    // Each input sample stands for FileRate / rate output samples; the phase carries the rest.
    uint8_t chunk[1024];
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        wav.ResamplePhase += wav.Rate;
        while (wav.ResamplePhase >= rate) {
            wav.ResamplePhase -= rate;
            chunk[used++] = samples[i];
            if (used == sizeof chunk) {
                WriteOut(wav, chunk, used);
                used = 0;
            }
        }
    }
    WriteOut(wav, chunk, used);
}

bool WavFinish(WavFile& wav, std::string& error)
{
    if (wav.File == nullptr) return true;
    uint8_t header[HeaderSize];
    MakeHeader(header, wav.Rate != 0 ? wav.Rate : WavDefaultRate, static_cast<uint32_t>(wav.Samples));
    bool good = !wav.Failed && std::fseek(wav.File, 0, SEEK_SET) == 0 &&
                std::fwrite(header, 1, HeaderSize, wav.File) == HeaderSize;
    wav.File = nullptr;
    const char* reason = good ? wav.Writer->Commit() : nullptr;
    wav.Writer.reset();
    if (!good) error = wav.Path + ": writing the WAV file failed";
    if (reason != nullptr) error = reason;
    return good && reason == nullptr;
}
