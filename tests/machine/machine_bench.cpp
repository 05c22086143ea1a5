// Frame-loop figures with do-nothing front-end hooks: the processor, the bus, the ports and the
// scanline loop running the busy program (graphics I, display on, frame interrupt on).
#include <benchmark/benchmark.h>

#include <vector>

#include "busy_program.h"
#include "machine.h"
#include "video/video.h"

namespace {

// Times sixty frames per benchmark iteration on one console, built once outside the timed loop
// from an in-memory BIOS and cartridge. Each iteration powers the console on and resets its
// processor first, so the next sixty frames do not continue from the last ones. That start-up work
// is inside the measured time too.
constexpr int FramesPerRun = 60;

void BM_BusyFrames(benchmark::State& state)
{
    const std::vector<uint8_t> bios = BusyBios();
    std::vector<uint8_t> cartridge(CartridgeMinSize, UnmappedByte);
    cartridge[0] = 0x55;
    cartridge[1] = 0xAA;
    ConsoleDescription description;
    description.Bios = {"busy.bios", true, bios, bios.size()};
    description.Cartridge = {"blank.rom", true, cartridge, cartridge.size()};
    description.Options.Verbose = 0;

    ConsoleFailure failure;
    const ConsolePtr console(CreateConsole(description, failure));
    if (console == nullptr) {
        state.SkipWithError(failure.Reason);
        return;
    }
    Console& c = *console;

    for (auto _ : state) {
        PowerOnConsole(c);
        c.Cpu.CyclePeriod = c.HPeriod;
        CpuReset(c.Cpu);
        const FrameInput input;
        for (int frame = 0; frame < FramesPerRun; ++frame) {
            RunFrame(c, input);
        }
        benchmark::DoNotOptimize(c.Cpu.PC);
    }

    // The loop count is in runs, not frames: 100 iterations make 6,000 frames. kIsRate divides
    // each total by the measured time, giving frames and emulated cycles per second.
    const double frames = static_cast<double>(state.iterations()) * FramesPerRun;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["emulated_cycles"] = benchmark::Counter(frames * c.VPeriod, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BusyFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
