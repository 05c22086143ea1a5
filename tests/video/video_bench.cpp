// Speed of drawing whole frames: 192 lines of each mode, with 32 sprites spread so that every
// line has its four. Prints figures; it is not a test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

#include "video/video.h"

namespace {

// The accurate picture, the default of a fresh chip.
std::unique_ptr<VideoChip> Prepare(uint8_t reg0, uint8_t reg1)
{
    auto video = std::make_unique<VideoChip>();
    std::mt19937 random(1);
    for (uint32_t i = 0; i < VideoRamSize; ++i) {
        video->Ram[i] = static_cast<uint8_t>(random());
    }
    VdpReset(*video);
    const uint8_t regs[VdpRegisterCount] = {reg0, reg1, 0x06, 0xFF, 0x03, 0x36, 0x07, 0x14};
    for (int reg = VdpRegisterCount - 1; reg >= 0; --reg) {
        VdpWriteControl(*video, regs[reg]);
        VdpWriteControl(*video, static_cast<uint8_t>(0x80 | reg));
    }
    for (int s = 0; s < 32; ++s) {
        uint8_t* entry = video->Ram + 0x1B00 + s * 4;
        entry[0] = static_cast<uint8_t>((s / 4) * 24);
        entry[1] = static_cast<uint8_t>(s * 8);
        entry[3] = static_cast<uint8_t>(1 + s % 15);
    }
    return video;
}

void DrawFrame(benchmark::State& state, uint8_t reg0, uint8_t reg1)
{
    const std::unique_ptr<VideoChip> video = Prepare(reg0, reg1);
    const LineRefresher refresh = ScreenModeTable[video->Vdp.ScrMode].Refresh;
    for (auto _ : state) {
        for (int y = 0; y < PictureHeight; ++y) {
            refresh(*video, y);
        }
        benchmark::DoNotOptimize(video->Image);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Worst case: all sprites in one place with empty 16x16 patterns, so every pair is compared row
// by row and none hits.
void CollisionTest(benchmark::State& state)
{
    const std::unique_ptr<VideoChip> video = Prepare(0x00, 0x42);
    std::fill_n(video->Ram + 0x3800, 0x800, uint8_t{0});
    for (int s = 0; s < 32; ++s) {
        video->Ram[0x1B00 + s * 4] = 100;
        video->Ram[0x1B00 + s * 4 + 1] = 100;
    }
    for (auto _ : state) {
        CheckSpriteCollisions(*video);
        benchmark::DoNotOptimize(video->Vdp.Status);
    }
}

}  // namespace

BENCHMARK_CAPTURE(DrawFrame, Text, uint8_t{0x00}, uint8_t{0x50});
BENCHMARK_CAPTURE(DrawFrame, Graphics1, uint8_t{0x00}, uint8_t{0x40});
BENCHMARK_CAPTURE(DrawFrame, Graphics2, uint8_t{0x02}, uint8_t{0x40});
BENCHMARK_CAPTURE(DrawFrame, Graphics2LargeSprites, uint8_t{0x02}, uint8_t{0x42});
BENCHMARK_CAPTURE(DrawFrame, Multicolour, uint8_t{0x00}, uint8_t{0x48});
BENCHMARK(CollisionTest);

BENCHMARK_MAIN();
