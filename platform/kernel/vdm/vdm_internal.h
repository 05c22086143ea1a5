// What the manager's parts share: the one lock, the session table and the processor.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "vdm.h"

namespace vdmcore {

constexpr int NoSlot = -1;
constexpr int HostSlot = -2;  // the processor is the host's
constexpr int IoHookSlots = 4;
constexpr int PropertySlots = 8;
constexpr int NoDriver = -1;

enum class SessionState {
    Free,
    Idle,   // nothing to do
    Ready,  // waiting for the processor
    Running,
    Blocked,  // on a semaphore or a pop-up
    Ended,    // its thread has finished and waits to be joined
};

enum class CommandKind {
    Create,
    Terminate,
    ProgramChange,
    ProgramEnd,
    PortWrite,
    PortRead,
};

struct Command {
    CommandKind Kind = CommandKind::Create;
    uint16_t Port = 0;
    uint8_t Value = 0;
    uint16_t ProgramId = 0;
    uint32_t Count = 0;
};

// A thread waiting on a semaphore or a pop-up, on its own stack while it waits.
struct Waiter {
    int Slot = NoSlot;     // the session, or NoSlot for any other thread
    uint32_t Context = 0;  // who owns a mutex handed to it
    bool Ended = false;
    bool Succeeded = false;
    uint32_t Answer = 0;  // pop-ups
    uint32_t Tag = 0;
};

struct IoHook {
    bool InUse = false;
    uint16_t FirstPort = 0;
    uint32_t Count = 0;
    const VdhIoHookTable* Table = nullptr;
    bool On = false;
};

struct PropertyValue {
    bool Set = false;
    uint32_t Value = 0;
};

struct SessionRecord {
    SessionState State = SessionState::Free;
    uint32_t Handle = 0;
    std::thread Thread;
    std::deque<Command> Commands;
    uint16_t ProgramId = 0;
    bool Killed = false;
    bool InWrite = false;
    bool WriteBlocked = false;
    Waiter* Waiting = nullptr;  // while blocked
    uint32_t WaitingSemaphore = 0;
    IoHook Hooks[IoHookSlots];
    PropertyValue Properties[PropertySlots];
};

extern std::mutex Lock;
extern std::condition_variable Changed;
extern SessionRecord Sessions[VdmSessionsMax];
extern VdmObserver Observer;
extern int LoadingDriver;  // the driver whose Init runs, NoDriver otherwise

// The slot of the session the calling thread runs for, NoSlot on other threads.
int CurrentSlot();
// Who the calling thread is, for mutex ownership: the session handle, or a number of its own.
uint32_t CurrentContext();

// With Lock held.
int FindSession(uint32_t handle);

// The processor (processor.cpp), with Lock held unless said otherwise.
void ReleaseProcessor();
// Until the processor is the session's.
void WaitForProcessor(std::unique_lock<std::mutex>& hold, int slot);
// Queues the session for the processor, behind those already ready.
void MakeReady(int slot);
// Blocks the calling thread until the waiter ends (a session gives up the processor meanwhile
// and waits for its turn after); answers whether the wait succeeded.
bool Block(std::unique_lock<std::mutex>& hold, Waiter& waiter);
// Ends a wait: the session waiting becomes ready.
void EndWait(Waiter& waiter, bool succeeded);
// Without Lock: until no session runs or is ready.
void WaitUntilIdle();
void ResetProcessor();

// Sessions (sessions.cpp): terminates them all and joins their threads.
void EndAllSessions();
// Semaphores (semaphores.cpp): ends the session's wait as failed.
void AbandonSemaphoreWait(int slot);
void ResetSemaphores();
// Pop-ups (popups.cpp).
void AbandonPopup(int slot);
void ResetPopups();
// Hooks and properties (hooks.cpp, properties.cpp).
bool RunEventHooks(uint32_t event, uint32_t session, uint32_t value);
void RemoveDriverHooks(int driver);
void ResetHooks();
void RemoveDriverProperties(int driver);
void ResetProperties();
// Links (pdd_links.cpp).
void ResetLinks();

}  // namespace vdmcore
