// Writing mono WAV files of 8-bit or 16-bit samples.
#include "wav_file.h"

#include <cstring>

namespace {

// Builds a mono PCM WAV file in three stages that share one WavFile. WavOpen writes a provisional
// header, WavAppend converts incoming samples to the file's format and hands them to WriteOut, and
// WavFinish seeks back to write the real header and commits. A write error sets Failed, which
// stops later sample writes and surfaces as an error only in WavFinish.
constexpr uint32_t HeaderSize = 44;
constexpr uint32_t FormatChunkSize = 16;
constexpr uint16_t PcmFormat = 1;
constexpr uint16_t Channels = 1;
// Leaves room for the header, so the RIFF size, 36 + data bytes, cannot wrap in 32 bits.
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

void MakeHeader(uint8_t* header, uint32_t rate, uint16_t bits, uint32_t dataBytes)
{
    const uint16_t blockAlign = static_cast<uint16_t>(Channels * (bits / 8));
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 1000 data bytes give 1036.
    Put32(header + 4, HeaderSize - 8 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, FormatChunkSize);
    Put16(header + 20, PcmFormat);
    Put16(header + 22, Channels);
    Put32(header + 24, rate);
    Put32(header + 28, rate * blockAlign);
    Put16(header + 32, blockAlign);
    Put16(header + 34, bits);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, dataBytes);
}

uint32_t SampleBytes(uint16_t bits)
{
    return bits / 8;
}

// count samples already in the file's format.
void WriteOut(WavFile& wav, const uint8_t* bytes, size_t count)
{
    if (wav.File == nullptr || wav.Failed || count == 0) return;
    const uint64_t size = SampleBytes(wav.Bits);
    // Checked in 64 bits before writing, so Samples never passes the limit and WavFinish can
    // narrow the byte count to 32 bits.
    if ((wav.Samples + count) * size > LargestData) {
        wav.Failed = true;
        return;
    }
    if (std::fwrite(bytes, size, count, wav.File) != count) wav.Failed = true;
    wav.Samples += count;
}

// One sample of `bits` as the file holds it: 16-bit little-endian whatever the host's order.
void ToFileSample(const WavFile& wav, const uint8_t* from, uint16_t bits, uint8_t* to)
{
    if (bits == wav.Bits && bits == 8) {
        to[0] = from[0];
        return;
    }
    int32_t wide;
    if (bits == 16) {
        int16_t sample;
        std::memcpy(&sample, from, sizeof sample);
        wide = sample;
    } else {
        // Moves the silence level from 128 to 0: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        wide = (static_cast<int32_t>(from[0]) - 128) * 256;
    }
    if (wav.Bits == 16) {
        Put16(to, static_cast<uint16_t>(wide));
        return;
    }
    int32_t step = (wide + 128) >> 8;
    // Rounding can pass the top step: 32767 + 128 shifted right by 8 is 128, which would wrap to 0
    // as a byte.
    if (step > 127) step = 127;
    to[0] = static_cast<uint8_t>(step + 128);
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
    // Reserves the first 44 bytes so that samples can follow before their rate and number are
    // known.
    MakeHeader(header, WavDefaultRate, WavDefaultBits, 0);
    if (std::fwrite(header, 1, HeaderSize, wav.File) != HeaderSize) wav.Failed = true;
    return true;
}

void WavAppend(WavFile& wav, const uint8_t* samples, size_t count, uint32_t rate, uint16_t bits)
{
    if (wav.File == nullptr || rate == 0 || (bits != 8 && bits != 16)) return;
    // The first accepted call fixes the format, even when count is 0.
    if (wav.Rate == 0) {
        wav.Rate = rate;
        wav.Bits = bits;
    }
    // 16-bit samples at the same rate still take the loop below, which puts them in little-endian
    // order.
    if (rate == wav.Rate && bits == 8 && wav.Bits == 8) {
        WriteOut(wav, samples, count);
        return;
    }
    // At the file's rate each input sample stands for FileRate / rate output samples; the phase
    // carries the rest.
    constexpr size_t ChunkSamples = 512;
    uint8_t chunk[ChunkSamples * 2];
    const size_t in = SampleBytes(bits);
    const size_t out = SampleBytes(wav.Bits);
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        uint8_t sample[2];
        ToFileSample(wav, samples + i * in, bits, sample);
        uint64_t copies = 1;
        if (rate != wav.Rate) {
            // The remainder stays below rate and survives between calls, so splitting a stream
            // over calls changes nothing. In a 22050 file, input at 11025 gives 2 copies per
            // sample; at 44100 the copies alternate 0, 1.
            wav.ResamplePhase += wav.Rate;
            copies = wav.ResamplePhase / rate;
            wav.ResamplePhase -= copies * rate;
        }
        for (; copies > 0; --copies) {
            std::memcpy(chunk + used * out, sample, out);
            if (++used == ChunkSamples) {
                WriteOut(wav, chunk, used);
                used = 0;
            }
        }
    }
    WriteOut(wav, chunk, used);
}

bool WavFinish(WavFile& wav, std::string& error)
{
    // Nothing open, or already finished, counts as success.
    if (wav.File == nullptr) return true;
    uint8_t header[HeaderSize];
    const uint16_t bits = wav.Bits != 0 ? wav.Bits : WavDefaultBits;
    MakeHeader(header, wav.Rate != 0 ? wav.Rate : WavDefaultRate, bits,
               static_cast<uint32_t>(wav.Samples * SampleBytes(bits)));
    bool good = !wav.Failed && std::fseek(wav.File, 0, SEEK_SET) == 0 &&
                std::fwrite(header, 1, HeaderSize, wav.File) == HeaderSize;
    wav.File = nullptr;
    // Commit runs only after every write succeeded; otherwise the writer is dropped uncommitted.
    const char* reason = good ? wav.Writer->Commit() : nullptr;
    wav.Writer.reset();
    if (!good) error = wav.Path + ": writing the WAV file failed";
    if (reason != nullptr) error = reason;
    return good && reason == nullptr;
}
