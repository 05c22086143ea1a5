// Frame-loop figures with do-nothing front-end hooks: the processor, the bus, the ports and the
// scanline loop running the busy program (graphics I, display on, frame interrupt on).
#include <benchmark/benchmark.h>

#include <vector>

#include "busy_program.h"
#include "machine.h"
#include "video/video.h"

namespace {

constexpr int FramesPerRun = 60;

void BM_BusyFrames(benchmark::State& state)
{
    std::vector<uint8_t> memory(CpuMemorySize, UnmappedByte);
    std::vector<uint8_t> vram(VideoRamSize, UnmappedByte);
    const std::vector<uint8_t> bios = BusyBios();
    std::copy(bios.begin(), bios.end(), memory.begin());
    CpuMemory = memory.data();
    VideoRam = vram.data();

    for (auto _ : state) {
        PowerOnConsole();
        Cpu.CyclePeriod = HPeriod;
        CpuReset(Cpu);
        const FrameInput input;
        for (int frame = 0; frame < FramesPerRun; ++frame) {
            RunFrame(input);
        }
        benchmark::DoNotOptimize(Cpu.PC);
    }

    const double frames = static_cast<double>(state.iterations()) * FramesPerRun;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["emulated_cycles"] = benchmark::Counter(frames * VPeriod, benchmark::Counter::kIsRate);
    CpuMemory = nullptr;
    VideoRam = nullptr;
}

BENCHMARK(BM_BusyFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
