// DOS sessions: their threads, the commands the host queues to them, and the host's calls that
// create, drive and end them.
#include <vector>

#include "vdm_internal.h"

namespace vdmcore {

// Guards the manager's shared tables. It can't be taken twice by one thread, so event hooks, port
// handlers and property checks are called with it free.
std::mutex Lock;
// One condition serves every kind of wait: a session's turn, a wait's end, the host's entry and
// idleness. Each waiter therefore tests its own predicate, and changes wake everybody.
std::condition_variable Changed;
SessionRecord Sessions[VdmSessionsMax];
// The calls made from this file run with Lock held, so an observer must not call back into
// functions that take it.
VdmObserver Observer;

namespace {

// Not reset at shutdown, so a handle from before isn't given to a new session. The first is 1; 0
// means no session.
uint32_t LastHandle = 0;

// Set once at the start of SessionMain. It stays NoSlot in every other thread, which marks them as
// the host's.
thread_local int ThisSlot = NoSlot;
thread_local uint32_t ThisHostContext = 0;
// Contexts of threads that are not sessions: above every session handle.
constexpr uint32_t FirstHostContext = 0x80000000;
uint32_t NextHostContext = FirstHostContext;

// The hook table that traps the port in the session now, or null.
const VdhIoHookTable* TrappingTable(int slot, uint16_t port)
{
    std::lock_guard<std::mutex> hold(Lock);
    for (const IoHook& hook : Sessions[slot].Hooks) {
        // The difference is compared rather than an end port, which could pass 0xFFFF. With first
        // port 0x3F8 and count 8, 0x3FF differs by 7 and is trapped, while 0x400 differs by 8 and
        // isn't.
        if (hook.InUse && hook.On && port >= hook.FirstPort &&
            static_cast<uint32_t>(port - hook.FirstPort) < hook.Count) {
            return hook.Table;
        }
    }
    return nullptr;
}

// Outside the lock: the handlers run as the session.
uint8_t PortInput(int slot, uint16_t port)
{
    const VdhIoHookTable* table = TrappingTable(slot, port);
    // A trapped port whose table has no input routine still reads the hardware.
    return table != nullptr && table->ByteInput != nullptr ? table->ByteInput(port) : KernelInByte(port);
}

void PortOutput(int slot, uint16_t port, uint8_t value)
{
    const VdhIoHookTable* table = TrappingTable(slot, port);
    if (table != nullptr && table->ByteOutput != nullptr) {
        // The hook takes the value first, the kernel call below the port first.
        table->ByteOutput(value, port);
    } else {
        KernelOutByte(port, value);
    }
}

void ReportTerminated(int slot)
{
    std::lock_guard<std::mutex> hold(Lock);
    if (Observer.Terminated != nullptr) Observer.Terminated(Sessions[slot].Handle);
}

// Carries out one command; true when the session has ended.
bool Execute(int slot, const Command& command)
{
    SessionRecord& session = Sessions[slot];
    const uint32_t handle = session.Handle;  // fixed while the thread runs
    switch (command.Kind) {
    case CommandKind::Create:
        // A true result accepts the session, which then lives on. A refusal ends it before any
        // other command runs.
        if (RunEventHooks(VdhEventSessionCreate, handle, 0)) return false;
        // The drivers that accepted get their terminate hook to undo what they set up.
        RunEventHooks(VdhEventSessionTerminate, handle, 0);
        {
            std::lock_guard<std::mutex> hold(Lock);
            if (Observer.NotCreated != nullptr) Observer.NotCreated(handle);
        }
        return true;
    case CommandKind::Terminate:
        RunEventHooks(VdhEventSessionTerminate, handle, 0);
        ReportTerminated(slot);
        return true;
    case CommandKind::ProgramChange: {
        std::lock_guard<std::mutex> hold(Lock);
        // Stored before the hooks run, and cleared only after the end hooks, so the session
        // carries the program's id during both.
        session.ProgramId = command.ProgramId;
    }
        RunEventHooks(VdhEventProgramChange, handle, command.ProgramId);
        return false;
    case CommandKind::ProgramEnd: {
        uint16_t program = 0;
        {
            std::lock_guard<std::mutex> hold(Lock);
            program = session.ProgramId;
        }
        RunEventHooks(VdhEventProgramEnd, handle, program);
        std::lock_guard<std::mutex> hold(Lock);
        session.ProgramId = 0;
        return false;
    }
    case CommandKind::PortWrite: {
        {
            std::lock_guard<std::mutex> hold(Lock);
            // While this is set, WaitOn notes and reports a handler that blocks.
            session.InWrite = true;
            session.WriteBlocked = false;
        }
        PortOutput(slot, command.Port, command.Value);
        std::lock_guard<std::mutex> hold(Lock);
        // Only a write reported as blocked is reported as done, and not when the session was
        // killed meanwhile.
        if (session.WriteBlocked && !session.Killed && Observer.WriteDone != nullptr) Observer.WriteDone(handle);
        session.InWrite = false;
        session.WriteBlocked = false;
        return false;
    }
    case CommandKind::PortRead: {
        std::vector<uint8_t> bytes(command.Count);
        // Read without the lock, since a handler may block. The hook is looked up for each byte,
        // so trapping can change between bytes.
        for (uint8_t& byte : bytes) byte = PortInput(slot, command.Port);
        std::lock_guard<std::mutex> hold(Lock);
        if (Observer.PortRead != nullptr) Observer.PortRead(handle, command.Port, bytes.data(), command.Count);
        return false;
    }
    }
    return false;
}

void SessionMain(int slot)
{
    ThisSlot = slot;
    SessionRecord& session = Sessions[slot];
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
        WaitForProcessor(hold, slot);
        // The queue can't be empty here: a session is made ready at this point only after a
        // command was queued.
        const Command command = session.Commands.front();
        session.Commands.pop_front();
        hold.unlock();
        bool ended = Execute(slot, command);
        hold.lock();
        // Killed during the command, by itself or from outside. The session ends now and the
        // commands left, a queued Terminate among them, are dropped, so the terminate hooks run
        // once.
        if (!ended && session.Killed) {
            hold.unlock();
            RunEventHooks(VdhEventSessionTerminate, session.Handle, 0);
            ReportTerminated(slot);
            hold.lock();
            ended = true;
        }
        if (ended) {
            // The slot isn't free yet: JoinEnded must still join the thread.
            session.State = SessionState::Ended;
            session.Commands.clear();
            ReleaseProcessor();
            return;
        }
        if (session.Commands.empty()) {
            session.State = SessionState::Idle;
            ReleaseProcessor();
        } else {
            // The others that are ready go first.
            ReleaseProcessor();
            // Releasing first hands the processor to the front of the queue, and this session
            // joins the back. If A has two commands and B is ready, the order is A, B, A.
            MakeReady(slot);
        }
    }
}

// Threads of ended sessions are joined outside the lock, since they still leave it on the way out.
void JoinEnded()
{
    std::vector<std::thread> finished;
    {
        std::lock_guard<std::mutex> hold(Lock);
        for (SessionRecord& session : Sessions) {
            if (session.State == SessionState::Ended) {
                // The thread must be moved out before the record is overwritten, because assigning
                // over a joinable std::thread ends the process.
                finished.push_back(std::move(session.Thread));
                session = SessionRecord{};
            }
        }
    }
    for (std::thread& thread : finished) thread.join();
}

bool Queue(uint32_t handle, const Command& command)
{
    std::lock_guard<std::mutex> hold(Lock);
    const int slot = FindSession(handle);
    if (slot == NoSlot || Sessions[slot].Killed) return false;
    SessionRecord& session = Sessions[slot];
    session.Commands.push_back(command);
    // A session that is ready, running or blocked finds the command after its present one. Making
    // it ready again would put it in the queue twice.
    if (session.State == SessionState::Idle) MakeReady(slot);
    return true;
}

}  // namespace

int CurrentSlot()
{
    return ThisSlot;
}

uint32_t CurrentContext()
{
    if (ThisSlot != NoSlot) return Sessions[ThisSlot].Handle;
    // A host thread gets its number on first use and keeps it, so it can own a mutex across calls.
    // The shown callers hold Lock, which protects the counter.
    if (ThisHostContext == 0) ThisHostContext = NextHostContext++;
    return ThisHostContext;
}

// Call with Lock held. An ended session isn't found, though its record keeps the handle until
// JoinEnded.
int FindSession(uint32_t handle)
{
    if (handle == 0) return NoSlot;
    for (int slot = 0; slot < VdmSessionsMax; ++slot) {
        const SessionState state = Sessions[slot].State;
        if (state != SessionState::Free && state != SessionState::Ended && Sessions[slot].Handle == handle) return slot;
    }
    return NoSlot;
}

}  // namespace vdmcore

using namespace vdmcore;

uint32_t VdhCurrentSession()
{
    std::lock_guard<std::mutex> hold(Lock);
    return ThisSlot != NoSlot ? Sessions[ThisSlot].Handle : 0;
}

bool VdhKillVdm(uint32_t session)
{
    if (session == 0) {
        std::lock_guard<std::mutex> hold(Lock);
        if (ThisSlot == NoSlot) return false;
        // Marking is enough for the calling session: SessionMain ends it when the current command
        // returns, and its new waits fail until then.
        Sessions[ThisSlot].Killed = true;
        return true;
    }
    return VdmTerminateSession(session);
}

void VdmSetObserver(const VdmObserver& observer)
{
    std::lock_guard<std::mutex> hold(Lock);
    Observer = observer;
}

uint32_t VdmCreateSession()
{
    // Frees the slots of ended sessions for use below. It takes Lock itself, so it must come
    // first.
    JoinEnded();
    std::lock_guard<std::mutex> hold(Lock);
    for (int slot = 0; slot < VdmSessionsMax; ++slot) {
        SessionRecord& session = Sessions[slot];
        if (session.State != SessionState::Free) continue;
        session = SessionRecord{};
        session.Handle = ++LastHandle;
        // The create hooks run later, on the session's own thread. A handle returned here doesn't
        // mean that the drivers accepted the session; the observer's NotCreated tells of a
        // refusal.
        session.Commands.push_back(Command{CommandKind::Create});
        // The new thread stops at Lock until this function returns, so it finds the record
        // complete.
        session.Thread = std::thread(SessionMain, slot);
        MakeReady(slot);
        return session.Handle;
    }
    return 0;
}

bool VdmTerminateSession(uint32_t handle)
{
    std::lock_guard<std::mutex> hold(Lock);
    const int slot = FindSession(handle);
    if (slot == NoSlot) return false;
    SessionRecord& session = Sessions[slot];
    // Repeating the request succeeds without queueing a second Terminate.
    if (session.Killed) return true;
    session.Killed = true;
    session.Commands.push_back(Command{CommandKind::Terminate});
    // An idle session needs a turn to end itself, and a blocked one has its wait failed. One that
    // is ready or running sees Killed after its command.
    switch (session.State) {
    case SessionState::Idle: MakeReady(slot); break;
    case SessionState::Blocked:
        AbandonSemaphoreWait(slot);
        AbandonPopup(slot);
        break;
    case SessionState::Free:
    case SessionState::Ready:
    case SessionState::Running:
    case SessionState::Ended: break;
    }
    return true;
}

bool VdmChangeProgram(uint32_t session, uint16_t programId)
{
    Command command{CommandKind::ProgramChange};
    command.ProgramId = programId;
    return Queue(session, command);
}

bool VdmEndProgram(uint32_t session)
{
    return Queue(session, Command{CommandKind::ProgramEnd});
}

// True means the write was queued, not carried out.
bool VdmPortWrite(uint32_t session, uint16_t port, uint8_t value)
{
    Command command{CommandKind::PortWrite};
    command.Port = port;
    command.Value = value;
    return Queue(session, command);
}

bool VdmPortRead(uint32_t session, uint16_t port, uint32_t count)
{
    if (count == 0) return false;
    Command command{CommandKind::PortRead};
    command.Port = port;
    command.Count = count;
    return Queue(session, command);
}

bool VdmSessionExists(uint32_t session)
{
    std::lock_guard<std::mutex> hold(Lock);
    return FindSession(session) != NoSlot;
}

void VdmSettle()
{
    // Blocked sessions count as idle. A caller that holds the processor, as a session or after
    // VdmHostEnter, would wait for itself.
    WaitUntilIdle();
    JoinEnded();
}

namespace vdmcore {

// Ends every session and waits for their threads: part of VdmShutdown.
void EndAllSessions()
{
    // Repeated until a pass finds none alive, since a session may be created while others are
    // ending.
    for (;;) {
        bool any = false;
        {
            std::lock_guard<std::mutex> hold(Lock);
            for (SessionRecord& session : Sessions) {
                const bool alive = session.State != SessionState::Free && session.State != SessionState::Ended;
                any = any || alive;
            }
        }
        if (!any) break;
        for (int slot = 0; slot < VdmSessionsMax; ++slot) {
            uint32_t handle = 0;
            {
                std::lock_guard<std::mutex> hold(Lock);
                handle = Sessions[slot].Handle;
            }
            // A free slot has handle 0, which finds no session and does nothing.
            VdmTerminateSession(handle);
        }
        VdmSettle();
    }
    // Covers sessions that had ended before the first pass, when the loop settles nothing.
    JoinEnded();
    ResetProcessor();
}

}  // namespace vdmcore
