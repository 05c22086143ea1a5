// Figures for the joystick path: one full sample of the game port by the driver, one reading by
// the client through GAME$, and one frame's whole joystick work as pelkor-run does it (the sticks
// to the port, the system clock's share of the frame with its ticks, the reading).
#include <benchmark/benchmark.h>

#include <string>

#include "dravik.h"
#include "gameport.h"
#include "joystick.h"
#include "platform.h"

namespace {

constexpr uint32_t FrameMicroseconds = 16667;

// Pelkor's state at run time: the platform started with Dravik, both sticks connected and at the
// position given (-1 .. 1, tenths in the argument), GAME$ open.
bool Start(double position)
{
    std::string error;
    if (!PlatformStart(PlatformOptions{}, error)) return false;
    PlatformSetHostStick(0, HostStick{true, position, position, 0});
    PlatformSetHostStick(1, HostStick{true, position, position, 0});
    JoyLoadCalibration(true, "");
    return JoyOpen() == NO_ERROR;
}

void Stop()
{
    JoyClose();
    std::string error;
    PlatformStop(error);
}

void FullSample(benchmark::State& state)
{
    if (!Start(static_cast<double>(state.range(0)) / 10.0)) {
        state.SkipWithError("GAME$ did not open");
        return;
    }
    for (auto _ : state) dravik::FullSample();
    benchmark::DoNotOptimize(Dravik.Game.Counts[0]);
    state.counters["passes"] = Dravik.Game.Counts[0];
    Stop();
}
BENCHMARK(FullSample)->Arg(-10)->Arg(0)->Arg(10);

void JoyReadOnce(benchmark::State& state)
{
    if (!Start(0.0)) {
        state.SkipWithError("GAME$ did not open");
        return;
    }
    JoyReport report = {};
    for (auto _ : state) benchmark::DoNotOptimize(JoyRead(report));
    Stop();
}
BENCHMARK(JoyReadOnce);

void JoystickFrame(benchmark::State& state)
{
    if (!Start(static_cast<double>(state.range(0)) / 10.0)) {
        state.SkipWithError("GAME$ did not open");
        return;
    }
    JoyReport report = {};
    for (auto _ : state) {
        GamePortSetSticks(HostSticks);
        KernelAdvanceTime(FrameMicroseconds);
        benchmark::DoNotOptimize(JoyRead(report));
    }
    Stop();
}
BENCHMARK(JoystickFrame)->Arg(0)->Arg(10);

}  // namespace

BENCHMARK_MAIN();
