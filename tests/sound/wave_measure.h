// Measurements of a played wave, shared by the tests that listen to the synthesizer directly and
// to the program's WAV output: level, upward crossings, a saw's drops, mean pitch and the cycles
// that break it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

inline double Mean(const std::vector<int>& s)
{
    double sum = 0;
    for (int v : s) sum += v;
    return s.empty() ? 0.0 : sum / static_cast<double>(s.size());
}

// Deviation from the mean, so that a steady level (silence at any offset) reads 0.
inline double Rms(const std::vector<int>& s)
{
    const double m = Mean(s);
    double sum = 0;
    for (int v : s) sum += (v - m) * (v - m);
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// Upward crossings of the mean, to a fraction of a sample.
inline std::vector<double> Crossings(const std::vector<int>& s)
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
inline std::vector<double> Drops(const std::vector<int>& s)
{
    std::vector<double> at;
    if (s.empty()) return at;
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    const int edge = (*hi - *lo) / 4;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] - s[i] > edge) {
            at.push_back(static_cast<double>(i));
            ++i;
        }
    }
    return at;
}

inline Pitch Measure(const std::vector<int>& s, uint32_t rate)
{
    return FromCrossings(Crossings(s), rate);
}

inline double Cents(double hz, double reference)
{
    return 1200.0 * std::log2(hz / reference);
}
