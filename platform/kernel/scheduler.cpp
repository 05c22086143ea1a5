// Task time and blocking: the kernel lock, ProcBlock and ProcRun, interruptions.
#include <condition_variable>
#include <mutex>

#include "kernel_internal.h"

namespace {

// The kernel lock. A thread may enter again while it holds it (a driver calling another one).
std::mutex TaskLock;
thread_local int TaskDepth = 0;

struct Blocker {
    bool InUse = false;
    uint32_t EventId = 0;
    ProcessId Process = SystemProcess;
    bool Woken = false;
    bool Interrupted = false;
};

constexpr int BlockerSlots = 16;

std::mutex SchedulerLock;
std::condition_variable Wakeup;
Blocker Blockers[BlockerSlots];

bool Ended(const Blocker& blocker)
{
    return blocker.Woken || blocker.Interrupted;
}

// Until ProcRun or an interruption reaches the blocker. On the virtual clock nothing else runs
// while the program's thread waits, so the wait lets system time pass itself, tick by tick.
void WaitUntilEnded(Blocker& blocker)
{
    if (kernelcore::TimerSource() != KernelTimerSource::Virtual) {
        std::unique_lock<std::mutex> hold(SchedulerLock);
        Wakeup.wait(hold, [&blocker] { return Ended(blocker); });
        return;
    }
    for (uint32_t tick = 0;; ++tick) {
        {
            std::lock_guard<std::mutex> hold(SchedulerLock);
            if (Ended(blocker)) return;
            if (tick == VirtualWaitLimitTicks) {
                blocker.Interrupted = true;
                return;
            }
        }
        kernelcore::RunNextVirtualTick();
    }
}

}  // namespace

namespace kernelcore {

void EnterTask()
{
    if (TaskDepth++ == 0) TaskLock.lock();
}

void LeaveTask()
{
    if (TaskDepth > 0 && --TaskDepth == 0) TaskLock.unlock();
}

bool Block(uint32_t eventId)
{
    Blocker* blocker = nullptr;
    {
        std::lock_guard<std::mutex> hold(SchedulerLock);
        for (Blocker& slot : Blockers) {
            if (!slot.InUse) {
                slot = Blocker{true, eventId, KernelCurrentProcess(), false, false};
                blocker = &slot;
                break;
            }
        }
    }
    // Registered before interrupts come back on: a wake from the next tick cannot be missed.
    KernelEnableInterrupts();
    if (blocker == nullptr) return false;  // more waiting threads than the system keeps

    const int depth = TaskDepth;
    if (depth > 0) {
        TaskDepth = 0;
        TaskLock.unlock();
    }
    WaitUntilEnded(*blocker);
    bool woken = false;
    {
        std::lock_guard<std::mutex> hold(SchedulerLock);
        woken = blocker->Woken;
        *blocker = Blocker{};
    }
    if (depth > 0) {
        TaskLock.lock();
        TaskDepth = depth;
    }
    return woken;
}

uint16_t Run(uint32_t eventId)
{
    uint16_t count = 0;
    std::lock_guard<std::mutex> hold(SchedulerLock);
    for (Blocker& blocker : Blockers) {
        if (blocker.InUse && blocker.EventId == eventId && !Ended(blocker)) {
            blocker.Woken = true;
            ++count;
        }
    }
    if (count > 0) Wakeup.notify_all();
    return count;
}

void InterruptAll()
{
    std::lock_guard<std::mutex> hold(SchedulerLock);
    for (Blocker& blocker : Blockers) {
        if (blocker.InUse && !Ended(blocker)) blocker.Interrupted = true;
    }
    Wakeup.notify_all();
}

}  // namespace kernelcore

int KernelBlockedThreads()
{
    int count = 0;
    std::lock_guard<std::mutex> hold(SchedulerLock);
    for (const Blocker& blocker : Blockers) {
        if (blocker.InUse && !Ended(blocker)) ++count;
    }
    return count;
}

int KernelInterruptProcess(ProcessId process)
{
    int count = 0;
    std::lock_guard<std::mutex> hold(SchedulerLock);
    for (Blocker& blocker : Blockers) {
        if (blocker.InUse && blocker.Process == process && !Ended(blocker)) {
            blocker.Interrupted = true;
            ++count;
        }
    }
    if (count > 0) Wakeup.notify_all();
    return count;
}
