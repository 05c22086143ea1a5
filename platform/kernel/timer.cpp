// The system timer: the handlers drivers registered, called at every tick with interrupts
// disabled, from a timer thread, the virtual clock or a test.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kernel_internal.h"

namespace {

constexpr int TimerSlots = 8;

// Written with interrupts disabled, so a tick never sees a half-made entry.
TimerHandler Handlers[TimerSlots];
int HandlerCount = 0;

KernelTimerSource Source = KernelTimerSource::Manual;

// Virtual clock: system time in microseconds and the ticks run so far. Only the thread that
// advances it (the program's) touches these.
uint64_t VirtualTime = 0;
uint64_t VirtualTicks = 0;

std::mutex TimerLock;
std::condition_variable TimerStop;
bool StopRequested = false;

// The timer thread; a program that ends without shutting the kernel down still stops it.
struct TimerThreadHolder {
    std::thread Thread;
    ~TimerThreadHolder() { kernelcore::StopTimer(); }
};
TimerThreadHolder Timer;

void TimerLoop(uint32_t tickMicroseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(tickMicroseconds);
    auto due = Clock::now() + period;
    std::unique_lock<std::mutex> hold(TimerLock);
    while (!TimerStop.wait_until(hold, due, [] { return StopRequested; })) {
        hold.unlock();
        KernelTick();
        hold.lock();
        due += period;
        // A host that stalled for long does not get a burst of ticks to catch up.
        const auto now = Clock::now();
        if (due < now) due = now + period;
    }
}

}  // namespace

void KernelTick()
{
    const bool wereEnabled = KernelDisableInterrupts();
    for (int i = 0; i < HandlerCount; ++i) Handlers[i]();
    KernelRestoreInterrupts(wereEnabled);
}

void KernelAdvanceTime(uint32_t microseconds)
{
    if (Source != KernelTimerSource::Virtual) return;
    VirtualTime += microseconds;
    while ((VirtualTicks + 1) * SystemTickMicroseconds <= VirtualTime) {
        ++VirtualTicks;
        KernelTick();
    }
}

namespace kernelcore {

bool AddTimerHandler(TimerHandler handler)
{
    if (handler == nullptr) return false;
    const bool wereEnabled = KernelDisableInterrupts();
    const bool room = HandlerCount < TimerSlots;
    if (room) Handlers[HandlerCount++] = handler;
    KernelRestoreInterrupts(wereEnabled);
    return room;
}

void StartTimer(KernelTimerSource source, uint32_t tickMicroseconds)
{
    Source = source;
    VirtualTime = 0;
    VirtualTicks = 0;
    if (source != KernelTimerSource::Thread) return;
    StopRequested = false;
    Timer.Thread = std::thread(TimerLoop, tickMicroseconds > 0 ? tickMicroseconds : SystemTickMicroseconds);
}

void StopTimer()
{
    if (Timer.Thread.joinable()) {
        {
            std::lock_guard<std::mutex> hold(TimerLock);
            StopRequested = true;
        }
        TimerStop.notify_all();
        Timer.Thread.join();
    }
    const bool wereEnabled = KernelDisableInterrupts();
    HandlerCount = 0;
    KernelRestoreInterrupts(wereEnabled);
    Source = KernelTimerSource::Manual;
}

KernelTimerSource TimerSource()
{
    return Source;
}

void RunNextVirtualTick()
{
    ++VirtualTicks;
    VirtualTime = VirtualTicks * SystemTickMicroseconds;
    KernelTick();
}

}  // namespace kernelcore
