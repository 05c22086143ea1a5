// Speed of a frame's sound work: the render of one frame's samples and a busy frame of chip writes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "audio_stream.h"

namespace {

void BM_SynthRender(benchmark::State& state)
{
    // A device without a position query takes what each frame writes: every render is a full
    // frame of samples (368 at 22050 Hz, 735 at 44100 Hz).
    const auto rate = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> buffer(2048);
    const auto synth = std::make_unique<SynthState>();
    SynthAttach(synth.get());
    SynthReset(*synth);
    SynthSetFrameCycles(*synth, 59736);
    SynthInit(rate, static_cast<uint32_t>(buffer.size()), buffer.data());
    for (uint8_t b : {0x8E, 0x0F, 0x90, 0xA2, 0x0B, 0xB0, 0xC8, 0x00, 0xD7, 0xE4, 0xF0}) {
        SynthWrite(*synth, static_cast<uint8_t>(b), 0);
    }
    for (auto _ : state) {
        SynthRender();
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * rate / 60);
    SynthStop();
    SynthAttach(nullptr);
}
BENCHMARK(BM_SynthRender)->Arg(22050)->Arg(44100);

void BM_PsgBusyFrame(benchmark::State& state)
{
    std::vector<uint8_t> buffer(768);
    const auto synth = std::make_unique<SynthState>();
    SynthAttach(synth.get());
    SynthInit(22050, 768, buffer.data());
    PsgState psg{};
    SynthReset(*synth);
    PsgReset(psg, nullptr);
    PsgSync(psg, PsgModeSynchronous);
    // Each byte to the decoder and the synthesizer, as the console's port map hands it on.
    const auto write = [&](uint8_t value) {
        PsgWrite(psg, value);
        SynthWrite(*synth, value, 0);
    };
    uint8_t n = 0;
    for (auto _ : state) {
        // A music driver rewriting every channel a few times in one frame.
        for (int pass = 0; pass < 8; ++pass, ++n) {
            write(static_cast<uint8_t>(0x80 | (n & 0x0F)));
            write(static_cast<uint8_t>(n & 0x3F));
            write(static_cast<uint8_t>(0xC0 | (n & 0x0F)));
            write(static_cast<uint8_t>((n + 5) & 0x3F));
            write(static_cast<uint8_t>(0x90 | (n & 0x0F)));
            write(static_cast<uint8_t>(0xE0 | (n & 3)));
        }
        PsgSync(psg, PsgFlushOnly);
        SynthRender();
    }
    SynthStop();
    SynthAttach(nullptr);
}
BENCHMARK(BM_PsgBusyFrame);

}  // namespace

BENCHMARK_MAIN();
