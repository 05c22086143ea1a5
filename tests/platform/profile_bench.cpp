// Figures for loading a large profile: the text of one application with N keys parsed as a
// profile opens. Run by hand, not by ctest; the time per key should stay flat as N grows.
#include <benchmark/benchmark.h>

#include <string>

#include "profile_file.h"

namespace {

std::string ManyKeys(int count)
{
    std::string text = "[pelkor]\n";
    for (int i = 0; i < count; ++i) {
        text += "key" + std::to_string(i) + "=01000000\n";
    }
    return text;
}

void ParseManyKeys(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = ManyKeys(count);
    for (auto _ : state) {
        ProfileData data;
        benchmark::DoNotOptimize(ParseProfileText(text, data));
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["bytes"] = static_cast<double>(text.size());
}

BENCHMARK(ParseManyKeys)->Arg(1000)->Arg(8000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
