// Measurements of a played wave, shared by the tests that listen to the synthesizer directly and
// to the program's WAV output: the samples of an 8-bit or 16-bit WAV file on one scale, the
// module chip's measured levels, level,
// upward crossings, a saw's drops, mean pitch and the cycles that break it. The measures take
// samples as whole 8-bit steps (int) or on that scale with 16-bit detail (double), less the
// centre, so that a threshold means the same in either.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The AY-3-8910's measured output per level as a fraction of level 15 (the resistor-derived table
// of MAME's ay8910.cpp in its legacy normalisation): what the module's levels are measured against.
constexpr double AyMeasuredLevel[16] = {0,     .0136, .0177, .0231, .0314, .0436, .0585, .0952,
                                        .1174, .1924, .2663, .3537, .4725, .5987, .7925, 1};

// A WAV file's format and data chunk; Rate stays 0 when the bytes are not a RIFF/WAVE file.
struct WavSound {
    uint32_t Rate = 0;
    uint32_t ByteRate = 0;
    uint16_t Format = 0, Channels = 0, BlockAlign = 0, Bits = 0;
    std::string Data;
};

inline WavSound ParseWav(const std::string& bytes)
{
    WavSound wav;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, &bytes[at], 2);
        return v;
    };
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = u32(at + 4);
        if (at + 8 + size > bytes.size()) break;
        if (id == "fmt " && size >= 16) {
            wav.Format = u16(at + 8);
            wav.Channels = u16(at + 10);
            wav.Rate = u32(at + 12);
            wav.ByteRate = u32(at + 16);
            wav.BlockAlign = u16(at + 20);
            wav.Bits = u16(at + 22);
        } else if (id == "data") {
            wav.Data = bytes.substr(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

// Bytes a sample of the file takes (8-bit: 1, 16-bit: 2), 0 for another format.
inline size_t WavSampleBytes(const WavSound& wav)
{
    return wav.Bits == 8 || wav.Bits == 16 ? wav.Bits / 8u : 0u;
}

// The mono samples less silence on the 8-bit scale: an 8-bit sample less 128, a little-endian
// 16-bit one over 256 (256 of its steps to one of the byte's).
inline std::vector<double> WavLevels(const WavSound& wav)
{
    std::vector<double> s;
    const size_t bytes = WavSampleBytes(wav);
    if (bytes == 0) return s;
    for (size_t at = 0; at + bytes <= wav.Data.size(); at += bytes) {
        const auto low = static_cast<uint8_t>(wav.Data[at]);
        if (bytes == 1) {
            s.push_back(static_cast<double>(low) - 128.0);
        } else {
            const auto high = static_cast<uint8_t>(wav.Data[at + 1]);
            s.push_back(static_cast<int16_t>(static_cast<uint16_t>(low | high << 8)) / 256.0);
        }
    }
    return s;
}

template <typename T>
double Mean(const std::vector<T>& s)
{
    double sum = 0;
    for (T v : s) sum += v;
    return s.empty() ? 0.0 : sum / static_cast<double>(s.size());
}

// Deviation from the mean, so that a steady level (silence at any offset) reads 0.
template <typename T>
double Rms(const std::vector<T>& s)
{
    const double m = Mean(s);
    double sum = 0;
    for (T v : s) sum += (v - m) * (v - m);
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Upward crossings of the mean, to a fraction of a sample.
template <typename T>
std::vector<double> Crossings(const std::vector<T>& s)
{
    const double m = Mean(s);
    std::vector<double> at;
    for (size_t i = 1; i < s.size(); ++i) {
        const double a = s[i - 1] - m;
        const double b = s[i] - m;
        if (a < 0 && b >= 0) at.push_back(static_cast<double>(i - 1) + (-a) / (b - a));
    }
    return at;
}

struct Pitch {
    double Hz;
    int Broken;  // cycles more than 5 % (at least 1.5 samples) off the mean cycle
};

inline Pitch FromCrossings(const std::vector<double>& at, uint32_t rate)
{
    if (at.size() < 3) return {0.0, 0};
    const double cycle = (at.back() - at.front()) / static_cast<double>(at.size() - 1);
    int broken = 0;
    for (size_t i = 1; i < at.size(); ++i) {
        if (std::fabs(at[i] - at[i - 1] - cycle) > std::max(1.5, 0.05 * cycle)) ++broken;
    }
    return {rate / cycle, broken};
}

// Where a rising saw drops from its top to its bottom: one place per cycle (a drop spread over
// two samples counts once). Crossings of the mean would count the dither of its slow rise.
template <typename T>
std::vector<double> Drops(const std::vector<T>& s)
{
    std::vector<double> at;
    if (s.empty()) return at;
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    const T edge = (*hi - *lo) / 4;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] - s[i] > edge) {
            at.push_back(static_cast<double>(i));
            ++i;
        }
    }
    return at;
}

template <typename T>
Pitch Measure(const std::vector<T>& s, uint32_t rate)
{
    return FromCrossings(Crossings(s), rate);
}

inline double Cents(double hz, double reference)
{
    return 1200.0 * std::log2(hz / reference);
}
