// Figures for the front end's per-frame work on the headless platform, unpaced: a skipped frame,
// a shown frame with the scope (blit included), the scope alone, and a key message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend_fixture.h"
#include "keyboard.h"

namespace {

// The headless platform with the window open, the picture showing and pacing off.
struct OpenDesktop {
    OpenDesktop()
    {
        const std::filesystem::path profile = std::filesystem::temp_directory_path() / "pelkor_frontend_bench.ini";
        std::snprintf(ProfilePath, sizeof ProfilePath, "%s", profile.string().c_str());
        std::string error;
        started = PlatformStart(TestOptions(), error);
        ResetFrontEndState();
        opened = started && DesktopOpen();
        CartridgeLoaded = true;
        PacingEnabled = false;
        AutoSkip = false;
        FramePoll();
    }
    ~OpenDesktop()
    {
        if (opened) {
            DesktopClose();
        }
        std::string error;
        if (started) {
            PlatformStop(error);
        }
        std::filesystem::remove(ProfilePath);
    }
    bool started = false;
    bool opened = false;
};

void SkippedFrame(benchmark::State& state)
{
    OpenDesktop desktop;
    SkipLevel = 15;
    for (auto _ : state) {
        FramePhase = 1;  // never shown at level 15
        DisplayFrame();
    }
}
BENCHMARK(SkippedFrame);

void ShownFrameWithScope(benchmark::State& state)
{
    OpenDesktop desktop;
    SkipLevel = 0;
    ScopeLines = ScopeOnLines;
    SetWindowScale(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        MeasureCountdown = 1000;
        DisplayFrame();
    }
}
BENCHMARK(ShownFrameWithScope)->Arg(1)->Arg(3);

void Scope(benchmark::State& state)
{
    uint8_t samples[ScopeColumns];
    for (int i = 0; i < ScopeColumns; ++i) {
        samples[i] = static_cast<uint8_t>(i * 7);
    }
    for (auto _ : state) {
        DrawScope(samples, ScopeColumns);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Scope);

void KeyMessage(benchmark::State& state)
{
    HostKey key;
    ParseKeyName("Keypad 5", key);
    CharMessage down;
    TranslateHostKey(key, down);
    key.Down = false;
    CharMessage up;
    TranslateHostKey(key, up);
    for (auto _ : state) {
        KeyboardChar(down.Param1, down.Param2);
        KeyboardChar(up.Param1, up.Param2);
    }
}
BENCHMARK(KeyMessage);

}  // namespace

BENCHMARK_MAIN();
