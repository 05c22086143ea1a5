// Speed of a frame's sound work: the render of one looping buffer and a busy frame of chip writes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "sound.h"

namespace {

void BM_SynthRender(benchmark::State& state)
{
    const auto length = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> buffer(length);
    MasterVolume = 1;
    SynthInit(22050, length, buffer.data());
    SynthSetChannel(0, 440, 240);
    SynthSetChannel(1, 1234, 240);
    SynthSetChannel(2, 13982, 16);
    SynthSetChannel(3, 6991, 240);
    for (auto _ : state) {
        SynthRender();
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * length);
    SynthStop();
}
BENCHMARK(BM_SynthRender)->Arg(256)->Arg(768)->Arg(4096);

void BM_PsgBusyFrame(benchmark::State& state)
{
    std::vector<uint8_t> buffer(768);
    SynthInit(22050, 768, buffer.data());
    PsgState psg{};
    PsgReset(psg, SynthSetChannel);
    PsgSync(psg, PsgModeSynchronous);
    uint8_t n = 0;
    for (auto _ : state) {
        // A music driver rewriting every channel a few times in one frame.
        for (int pass = 0; pass < 8; ++pass, ++n) {
            PsgWrite(psg, static_cast<uint8_t>(0x80 | (n & 0x0F)));
            PsgWrite(psg, static_cast<uint8_t>(n & 0x3F));
            PsgWrite(psg, static_cast<uint8_t>(0xC0 | (n & 0x0F)));
            PsgWrite(psg, static_cast<uint8_t>((n + 5) & 0x3F));
            PsgWrite(psg, static_cast<uint8_t>(0x90 | (n & 0x0F)));
            PsgWrite(psg, static_cast<uint8_t>(0xE0 | (n & 3)));
        }
        PsgSync(psg, PsgFlushOnly);
    }
    SynthStop();
}
BENCHMARK(BM_PsgBusyFrame);

}  // namespace

BENCHMARK_MAIN();
