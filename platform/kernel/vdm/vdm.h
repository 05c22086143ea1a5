// The DOS-session manager: DOS sessions, each on a thread of its own, and the services a
// virtual device driver calls to trap their I/O ports and to follow their life.
//
// Models: sessions that the user creates and terminates, in which programs start and end and
// read and write I/O ports; the services drivers import by ordinal: event hooks (session
// created, terminated, program ended, program changed), I/O port hooks per session that a
// session can switch off and on, pop-up messages answered by the user from a set of allowed
// answers, ending the current session, opening a physical driver by its 8-character,
// blank-padded name (the physical driver calls the virtual driver's entry back far), event and
// mutex semaphores with their state, boolean session properties with defaults and a check
// routine; loading virtual drivers, which undoes the hooks and properties of one whose
// initialisation fails.
//
// Deliberately not: V86 mode, memory, interrupts or timers of the sessions; word and string
// port I/O (sessions read and write bytes, and only byte handlers are called); semaphore waits
// with a time-out other than none or 0; property types other than boolean; other events.
//
// Time and threads. One session runs at a time, as on the system's one processor: a session
// thread holds the processor while it carries out a command, and gives it up when it blocks on
// a semaphore or a pop-up, when it has nothing left to do, or between two commands. Sessions
// made ready wait their turn in the order they were made ready, so a run is the same every time.
// A blocked session does not hold up the others. Threads that are not sessions (the OS/2 side: a
// program closing a device, the timer) may call the semaphore services at any time; the host
// takes the processor with VdmHostEnter while it acts, so that what it wakes runs after it.
// Terminating a session ends its semaphore waits and pop-ups as failed.
//
// How it is called: after KernelBoot, the platform calls VdmBoot with the virtual drivers of the
// configuration (each one's Init runs on the caller's thread, after the physical drivers have
// loaded) and VdmShutdown before KernelShutdown. Drivers call the Vdh services; a handler or hook
// runs on the thread of the session concerned. The host (tollan-sim, tests) creates sessions and
// queues commands to them with the Vdm session functions, which return at once; VdmSettle waits
// until no session can run any more. What sessions do is reported to the observer.
#pragma once

#include <cstdint>
#include <string>

#include "kernel.h"

// ---------------------------------------------------------------------------------------------
// Services for virtual drivers

// Ordinal 3. Events: handler(session handle, value) answers true to accept; for a session being
// created, false refuses it. The value is the program id for the program events, else 0.
constexpr uint32_t VdhEventSessionCreate = 0;
constexpr uint32_t VdhEventSessionTerminate = 1;
constexpr uint32_t VdhEventProgramEnd = 6;
constexpr uint32_t VdhEventProgramChange = 7;
typedef bool (*VdhEventHook)(uint32_t session, uint32_t value);
bool VdhInstallUserHook(uint32_t event, VdhEventHook handler);

// Ordinal 4. Shows the message with its substitution strings (%1 to %9) and waits for the user's
// answer, one of the allowed answer bits. False (answer 0) when the session is being terminated,
// when the answer given is not allowed, or when called outside a session.
constexpr uint32_t VdhPopupTerminate = 0x2;
constexpr uint32_t VdhPopupRetry = 0x4;
constexpr uint32_t VdhPopupIgnore = 0x8;
constexpr uint32_t VdhPopupAnswers = VdhPopupTerminate | VdhPopupRetry | VdhPopupIgnore;
constexpr uint32_t VdhMessageDeviceInUse = 99;
constexpr uint32_t VdhPopupStringsMax = 9;
bool VdhPopup(const char* const* strings, uint32_t count, uint32_t message, uint32_t& answer, uint32_t allowed,
              uint32_t reserved);

// Ordinal 5. Marks the session (0: the current one) for termination: it ends once the handler
// that asked returns, and its other commands are dropped.
bool VdhKillVdm(uint32_t session);

// Ordinals 14 and 16. Hooks on ports [first, first + count) of the current session: installed on
// (from the session-created hook), then switched off and on by the session itself. A trapped
// port goes to the handler; an untrapped one to the real port.
typedef uint8_t (*VdhByteInput)(uint16_t port);
typedef void (*VdhByteOutput)(uint8_t value, uint16_t port);
typedef uint16_t (*VdhWordInput)(uint16_t port);
typedef void (*VdhWordOutput)(uint16_t value, uint16_t port);
typedef void (*VdhOtherIo)(uint16_t port);
struct VdhIoHookTable {
    VdhByteInput ByteInput = nullptr;
    VdhByteOutput ByteOutput = nullptr;
    VdhWordInput WordInput = nullptr;
    VdhWordOutput WordOutput = nullptr;
    VdhOtherIo Other = nullptr;
};
bool VdhInstallIoHook(uint32_t reserved, uint16_t firstPort, uint32_t count, const VdhIoHookTable* table,
                      uint32_t flags);
bool VdhSetIoHookState(uint32_t reserved, uint16_t firstPort, uint32_t count, const VdhIoHookTable* table, bool on);

// Ordinal 23. Opens the physical driver registered under the name (exactly 8 characters, blanks
// included) and hands it the virtual driver's entry, which it may call back far; the answer is
// the entry to call the physical driver with (KernelCallPdd). A null virtual-driver entry
// detaches an earlier open of that name, after which neither entry reaches the other.
IdcEntry VdhOpenPdd(const char* name, IdcEntry vddEntry);

// Ordinals 95-102. Handles are never 0.
constexpr uint32_t VdhEventSem = 0;
constexpr uint32_t VdhMutexSem = 1;
constexpr uint32_t VdhWaitForever = 0xFFFFFFFF;  // the time-out -1
// What the query fills in: for a mutex, owned and the nesting of the owner's requests; for an
// event, owned means posted.
struct VdhSemState {
    uint8_t Type;
    uint8_t Owned;
    uint16_t Waiters;  // 1 while any thread waits
    uint16_t Requests;
    uint16_t WaiterCount;
};
static_assert(sizeof(VdhSemState) == 8);
bool VdhCreateSem(uint32_t& handle, uint32_t type);
bool VdhDestroySem(uint32_t handle);
bool VdhQuerySem(uint32_t handle, VdhSemState* state);
bool VdhResetEventSem(uint32_t handle);
bool VdhPostEventSem(uint32_t handle);
// True once posted; false on a time-out, an interruption or a bad handle.
bool VdhWaitEventSem(uint32_t handle, uint32_t timeout);
bool VdhRequestMutexSem(uint32_t handle, uint32_t timeout);
bool VdhReleaseMutexSem(uint32_t handle);

// Ordinals 103 and 104. A check routine answers 0 to accept a value the user sets.
constexpr uint32_t VdhPropertyBool = 0;
constexpr int VdhPropertyNameMax = 39;
typedef uint32_t (*VdhPropertyCheck)(uint32_t session, uint32_t value);
bool VdhRegisterProperty(const char* name, const char* helpFile, uint32_t helpId, uint32_t type, uint32_t order,
                         uint32_t flags, uint32_t defaultValue, const void* validData, VdhPropertyCheck check);
// The current session's value; the default outside a session; 0 for a name not registered.
uint32_t VdhQueryProperty(const char* name);

// The session the calling thread runs for; 0 on any other thread.
uint32_t VdhCurrentSession();

// ---------------------------------------------------------------------------------------------
// Loading virtual drivers

struct VirtualDriverImage {
    const char* FileName;
    bool (*Init)();  // false: the driver does not load
};

// Shuts down first, then loads the drivers in order; answers how many loaded.
int VdmBoot(const VirtualDriverImage* const* drivers, int count);
// Runs the driver's Init on this thread. When it fails, the event hooks and properties it
// registered are removed, as the system unloads it.
bool VdmLoadDriver(const VirtualDriverImage& image);
// Terminates every session (their terminate hooks run), joins their threads and forgets the
// drivers, hooks, properties, semaphores and links. The observer stays.
void VdmShutdown();

// ---------------------------------------------------------------------------------------------
// The host: sessions, the user's answers, what happened

constexpr int VdmSessionsMax = 8;

struct VdmObserver {
    // Called on the session's thread, with the manager's lock held: they must not call the manager.
    void (*PortRead)(uint32_t session, uint16_t port, const uint8_t* bytes, uint32_t count) = nullptr;
    void (*WriteBlocked)(uint32_t session) = nullptr;  // a port write waits on a semaphore
    void (*WriteDone)(uint32_t session) = nullptr;     // a write that blocked has completed
    void (*Terminated)(uint32_t session) = nullptr;
    void (*NotCreated)(uint32_t session) = nullptr;  // a create hook refused it
    // A pop-up and the answer it got; tag is what came with the answer.
    void (*Popup)(uint32_t session, uint32_t message, const char* substitution, uint32_t allowed, uint32_t answer,
                  uint32_t tag) = nullptr;
    // Called on the caller's thread once a physical driver answered a virtual driver's call.
    void (*PddRequest)(uint32_t request, uint32_t value1, uint32_t value2, uint32_t result) = nullptr;
};
void VdmSetObserver(const VdmObserver& observer);

// A new session, created on its own thread; its handle, or 0 when the table is full.
uint32_t VdmCreateSession();
// False for a session that does not exist (any more).
bool VdmTerminateSession(uint32_t session);
bool VdmChangeProgram(uint32_t session, uint16_t programId);
bool VdmEndProgram(uint32_t session);
bool VdmPortWrite(uint32_t session, uint16_t port, uint8_t value);
bool VdmPortRead(uint32_t session, uint16_t port, uint32_t count);
// The user's setting for the session; false for an unknown name or when the check refuses it.
bool VdmSetProperty(uint32_t session, const char* name, uint32_t value);
bool VdmSessionExists(uint32_t session);
// The answer to the oldest pop-up waiting, or else to the next one shown.
void VdmAnswerPopup(uint32_t answer, uint32_t tag);
// The text the user sees.
std::string VdmMessageText(uint32_t message, const char* const* strings, uint32_t count, uint32_t allowed);

// Waits until no session runs or is ready to run.
void VdmSettle();
// The host takes the processor (once no session runs) and gives it back.
void VdmHostEnter();
void VdmHostLeave();

// What stands registered: for checks after a driver failed to load.
int VdmEventHookCount();
int VdmPropertyCount();
int VdmSemaphoreCount();
int VdmAttachedPdds();
