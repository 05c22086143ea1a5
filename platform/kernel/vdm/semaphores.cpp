// Event and mutex semaphores. A mutex passes straight to the first thread waiting for it, so the
// order of waiters is the order of owners.
#include "vdm_internal.h"

namespace vdmcore {

namespace {

struct Semaphore {
    bool InUse = false;
    // Kept when the slot is emptied and raised at each creation, which is what makes old handles
    // miss.
    uint16_t Generation = 0;
    uint32_t Type = VdhEventSem;
    bool Posted = false;
    uint32_t Owner = 0;  // a mutex's owner context, 0 for none
    // How many times the owner has requested the mutex without releasing it.
    uint16_t Requests = 0;
    // Longest waiting first. The entries point into the stacks of threads inside WaitOn.
    std::deque<Waiter*> Waiters;
};

constexpr int SemaphoreSlots = 16;
// A handle: the generation of the slot above its number (from 1), so a stale handle misses.
constexpr int GenerationShift = 8;
constexpr uint32_t SlotMask = 0xFF;

Semaphore Semaphores[SemaphoreSlots];

// Call with Lock held. Handle 0x302 means slot number 2, index 1, generation 3. Numbers start at
// 1, so handle 0 finds nothing, and a session's WaitingSemaphore can use 0 for none.
Semaphore* Find(uint32_t handle)
{
    const uint32_t number = handle & SlotMask;
    if (number == 0 || number > SemaphoreSlots) return nullptr;
    Semaphore& semaphore = Semaphores[number - 1];
    if (!semaphore.InUse || semaphore.Generation != handle >> GenerationShift) return nullptr;
    return &semaphore;
}

// A session being terminated neither starts a wait nor gets one answered.
bool CallerKilled()
{
    const int slot = CurrentSlot();
    return slot != NoSlot && Sessions[slot].Killed;
}

// Waits on the semaphore; the caller checked that it must.
bool WaitOn(std::unique_lock<std::mutex>& hold, Semaphore& semaphore, uint32_t handle)
{
    // The waiter can live on this stack because Block returns only after the wait has ended, and
    // whoever ends it also takes it off the queue under the same lock.
    Waiter waiter;
    waiter.Slot = CurrentSlot();
    // A mutex release makes this context the new owner.
    waiter.Context = CurrentContext();
    semaphore.Waiters.push_back(&waiter);
    if (waiter.Slot != NoSlot) {
        SessionRecord& session = Sessions[waiter.Slot];
        // Lets AbandonSemaphoreWait find the queue this session stands in.
        session.WaitingSemaphore = handle;
        // Reported once for each port write, however often its handler waits. Execute reports the
        // matching end of the write.
        if (session.InWrite && !session.WriteBlocked) {
            session.WriteBlocked = true;
            if (Observer.WriteBlocked != nullptr) Observer.WriteBlocked(session.Handle);
        }
    }
    const bool succeeded = Block(hold, waiter);
    if (waiter.Slot != NoSlot) Sessions[waiter.Slot].WaitingSemaphore = 0;
    return succeeded;
}

}  // namespace

// Call with Lock held. For a session blocked in a pop-up the handle is 0, so nothing is found here
// and AbandonPopup ends the wait instead.
void AbandonSemaphoreWait(int slot)
{
    Waiter* waiter = Sessions[slot].Waiting;
    Semaphore* semaphore = Find(Sessions[slot].WaitingSemaphore);
    if (waiter == nullptr || semaphore == nullptr) return;
    std::erase(semaphore->Waiters, waiter);
    EndWait(*waiter, false);
}

void ResetSemaphores()
{
    std::lock_guard<std::mutex> hold(Lock);
    for (Semaphore& semaphore : Semaphores) {
        for (Waiter* waiter : semaphore.Waiters) EndWait(*waiter, false);
        const uint16_t generation = semaphore.Generation;
        semaphore = Semaphore{};
        // Carried over the reset, so handles from before a shutdown don't match semaphores created
        // after it.
        semaphore.Generation = generation;
    }
}

}  // namespace vdmcore

using namespace vdmcore;

bool VdhCreateSem(uint32_t& handle, uint32_t type)
{
    handle = 0;
    if (type != VdhEventSem && type != VdhMutexSem) return false;
    std::lock_guard<std::mutex> hold(Lock);
    for (int slot = 0; slot < SemaphoreSlots; ++slot) {
        Semaphore& semaphore = Semaphores[slot];
        if (semaphore.InUse) continue;
        // The first semaphore in slot 0 has generation 1 and handle 0x101; destroyed and created
        // again, it has 0x201. The generation wraps from 65535 to 0, and the handle is still not 0
        // thanks to the slot number.
        const uint16_t generation = static_cast<uint16_t>(semaphore.Generation + 1);
        semaphore = Semaphore{};
        semaphore.InUse = true;
        semaphore.Generation = generation;
        semaphore.Type = type;
        handle = static_cast<uint32_t>(generation) << GenerationShift | static_cast<uint32_t>(slot + 1);
        return true;
    }
    return false;
}

bool VdhDestroySem(uint32_t handle)
{
    std::lock_guard<std::mutex> hold(Lock);
    Semaphore* semaphore = Find(handle);
    if (semaphore == nullptr) return false;
    // Each waiting call returns false. The waiters are marked before the queue is cleared, and
    // can't run until Lock is free.
    for (Waiter* waiter : semaphore->Waiters) EndWait(*waiter, false);
    const uint16_t generation = semaphore->Generation;
    *semaphore = Semaphore{};
    semaphore->Generation = generation;
    return true;
}

bool VdhQuerySem(uint32_t handle, VdhSemState* state)
{
    if (state == nullptr) return false;
    std::lock_guard<std::mutex> hold(Lock);
    const Semaphore* semaphore = Find(handle);
    if (semaphore == nullptr) return false;
    state->Type = static_cast<uint8_t>(semaphore->Type);
    // For an event semaphore this field tells whether it is posted.
    state->Owned = semaphore->Type == VdhMutexSem ? (semaphore->Owner != 0 ? 1 : 0) : (semaphore->Posted ? 1 : 0);
    state->Waiters = semaphore->Waiters.empty() ? 0 : 1;
    state->Requests = semaphore->Requests;
    state->WaiterCount = static_cast<uint16_t>(semaphore->Waiters.size());
    return true;
}

bool VdhResetEventSem(uint32_t handle)
{
    std::lock_guard<std::mutex> hold(Lock);
    Semaphore* semaphore = Find(handle);
    if (semaphore == nullptr || semaphore->Type != VdhEventSem) return false;
    // Waiters need no care: posting empties the queue, and a wait on a posted event never joins
    // it.
    semaphore->Posted = false;
    return true;
}

bool VdhPostEventSem(uint32_t handle)
{
    std::lock_guard<std::mutex> hold(Lock);
    Semaphore* semaphore = Find(handle);
    if (semaphore == nullptr || semaphore->Type != VdhEventSem) return false;
    // The event stays posted until reset, so later waits return at once.
    semaphore->Posted = true;
    // All waiters are released, but sessions still run one at a time, in the order they waited.
    for (Waiter* waiter : semaphore->Waiters) EndWait(*waiter, true);
    semaphore->Waiters.clear();
    return true;
}

bool VdhWaitEventSem(uint32_t handle, uint32_t timeout)
{
    std::unique_lock<std::mutex> hold(Lock);
    Semaphore* semaphore = Find(handle);
    if (semaphore == nullptr || semaphore->Type != VdhEventSem) return false;
    if (semaphore->Posted) return true;
    // A timeout other than VdhWaitForever isn't timed: the call only tests the event and fails at
    // once if it isn't posted.
    if (timeout != VdhWaitForever || CallerKilled()) return false;
    return WaitOn(hold, *semaphore, handle);
}

bool VdhRequestMutexSem(uint32_t handle, uint32_t timeout)
{
    std::unique_lock<std::mutex> hold(Lock);
    Semaphore* semaphore = Find(handle);
    if (semaphore == nullptr || semaphore->Type != VdhMutexSem) return false;
    const uint32_t context = CurrentContext();
    if (semaphore->Owner == 0) {
        semaphore->Owner = context;
        semaphore->Requests = 1;
        return true;
    }
    if (semaphore->Owner == context) {
        // A nested request by the owner. Two requests need two releases before another thread can
        // have the mutex.
        ++semaphore->Requests;
        return true;
    }
    if (timeout != VdhWaitForever || CallerKilled()) return false;
    // The releaser makes this thread the owner before it ends the wait.
    return WaitOn(hold, *semaphore, handle);
}

bool VdhReleaseMutexSem(uint32_t handle)
{
    std::lock_guard<std::mutex> hold(Lock);
    Semaphore* semaphore = Find(handle);
    if (semaphore == nullptr || semaphore->Type != VdhMutexSem || semaphore->Owner != CurrentContext()) return false;
    // With two requests outstanding, the first release leaves one and the owner keeps the mutex.
    if (--semaphore->Requests > 0) return true;
    if (semaphore->Waiters.empty()) {
        semaphore->Owner = 0;
        return true;
    }
    Waiter* next = semaphore->Waiters.front();
    semaphore->Waiters.pop_front();
    // Ownership moves before the waiter runs. Were the mutex left free until then, another thread
    // could request it first and the order of waiters would be lost.
    semaphore->Owner = next->Context;
    semaphore->Requests = 1;
    EndWait(*next, true);
    return true;
}

int VdmSemaphoreCount()
{
    std::lock_guard<std::mutex> hold(Lock);
    int count = 0;
    for (const Semaphore& semaphore : Semaphores) count += semaphore.InUse ? 1 : 0;
    return count;
}
