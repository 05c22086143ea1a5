// The interrupt flag: one lock for the whole system. A thread that has disabled interrupts holds
// it; the timer interrupt takes it for every tick, so a section run with interrupts disabled is
// never split by a tick, and a tick never by such a section.
#include <mutex>

#include "kernel.h"

namespace {

std::mutex InterruptLock;
thread_local bool Disabled = false;

}  // namespace

bool KernelDisableInterrupts()
{
    if (Disabled) return false;
    InterruptLock.lock();
    Disabled = true;
    return true;
}

void KernelRestoreInterrupts(bool wereEnabled)
{
    if (wereEnabled) {
        KernelEnableInterrupts();
    } else {
        KernelDisableInterrupts();
    }
}

void KernelEnableInterrupts()
{
    if (!Disabled) return;
    Disabled = false;
    InterruptLock.unlock();
}

bool KernelInterruptsEnabled()
{
    return !Disabled;
}
