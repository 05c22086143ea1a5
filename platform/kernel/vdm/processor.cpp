// The one processor the sessions take turns on: who holds it, who is ready for it in turn, and
// blocking and waking.
#include "vdm_internal.h"

namespace vdmcore {

namespace {

// Who holds the processor: a session's slot, HostSlot, or NoSlot; and who waits for it, in turn.
int Running = NoSlot;
std::deque<int> ReadyQueue;

void Dispatch()
{
    if (Running == NoSlot && !ReadyQueue.empty()) {
        Running = ReadyQueue.front();
        ReadyQueue.pop_front();
    }
    Changed.notify_all();
}

}  // namespace

void ReleaseProcessor()
{
    Running = NoSlot;
    Dispatch();
}

void WaitForProcessor(std::unique_lock<std::mutex>& hold, int slot)
{
    Changed.wait(hold, [slot] { return Running == slot; });
    Sessions[slot].State = SessionState::Running;
}

void MakeReady(int slot)
{
    Sessions[slot].State = SessionState::Ready;
    ReadyQueue.push_back(slot);
    Dispatch();
}

bool Block(std::unique_lock<std::mutex>& hold, Waiter& waiter)
{
    const int slot = waiter.Slot;
    if (slot == NoSlot) {
        Changed.wait(hold, [&waiter] { return waiter.Ended; });
        return waiter.Succeeded;
    }
    SessionRecord& session = Sessions[slot];
    session.State = SessionState::Blocked;
    session.Waiting = &waiter;
    ReleaseProcessor();
    Changed.wait(hold, [&waiter, slot] { return waiter.Ended && Running == slot; });
    session.Waiting = nullptr;
    session.State = SessionState::Running;
    return waiter.Succeeded;
}

void EndWait(Waiter& waiter, bool succeeded)
{
    waiter.Ended = true;
    waiter.Succeeded = succeeded;
    if (waiter.Slot != NoSlot) {
        MakeReady(waiter.Slot);
    } else {
        Changed.notify_all();
    }
}

void WaitUntilIdle()
{
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [] { return Running == NoSlot && ReadyQueue.empty(); });
}

void ResetProcessor()
{
    std::lock_guard<std::mutex> hold(Lock);
    Running = NoSlot;
    ReadyQueue.clear();
}

}  // namespace vdmcore

using namespace vdmcore;

void VdmHostEnter()
{
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [] { return Running == NoSlot; });
    Running = HostSlot;
}

void VdmHostLeave()
{
    std::lock_guard<std::mutex> hold(Lock);
    if (Running == HostSlot) ReleaseProcessor();
}
