// The DOS-session manager with a probe driver of the test's own: sessions taking turns on
// semaphores, pop-ups and their answers, port hooks per session, properties, a driver that fails
// to load, and opening Dravik by name.
#include <atomic>

#include "dravik.h"
#include "os2.h"
#include "vdd_fixture.h"

namespace {

constexpr uint16_t ProbePort = 0x300;
// Must differ from OpenBusByte, or the port hook test could not tell a trapped read from an
// untrapped one.
constexpr uint8_t TrappedByte = 0x5A;
constexpr char ProbeDevice[] = "PROBE$  ";

// What a session's probe program does, chosen by the byte it writes to the probe port.
enum ProbeAction : uint8_t {
    TakeMutex = 1,
    GiveMutex,
    WaitEvent,
    AskUser,
    Untrap,
    QueryFlag,
};

uint32_t ProbeMutex = 0;
uint32_t ProbeEvent = 0;

uint8_t ProbeRead(uint16_t)
{
    return TrappedByte;
}

// Declared early because ProbeHooks needs ProbeWrite, and ProbeWrite's Untrap case needs
// ProbeHooks.
void ProbeWrite(uint8_t value, uint16_t port);

const VdhIoHookTable ProbeHooks = {ProbeRead, ProbeWrite, nullptr, nullptr, nullptr};

// Runs for the session that wrote the byte, so a semaphore or pop-up call here makes that session
// wait. Its line is noted after the call returns: for a session that had to wait, "blocked" comes
// before "owns" or "posted", and "done" after it.
void ProbeWrite(uint8_t value, uint16_t port)
{
    const std::string who = std::to_string(VdhCurrentSession());
    switch (value) {
    case TakeMutex: NoteEvent(who + (VdhRequestMutexSem(ProbeMutex, VdhWaitForever) ? " owns" : " no mutex")); return;
    case GiveMutex: NoteEvent(who + (VdhReleaseMutexSem(ProbeMutex) ? " gave" : " cannot give")); return;
    case WaitEvent: NoteEvent(who + (VdhWaitEventSem(ProbeEvent, VdhWaitForever) ? " posted" : " wait failed")); return;
    case AskUser: {
        const char* const strings[] = {ProbeDevice};
        uint32_t answer = 0;
        // False when no offered answer came, as when the session is terminated while the pop-up
        // waits; answer is then left out of the line.
        const bool answered =
            VdhPopup(strings, 1, VdhMessageDeviceInUse, answer, VdhPopupTerminate | VdhPopupIgnore, 0);
        NoteEvent(who + " answer " + (answered ? std::to_string(answer) : "failed"));
        return;
    }
    case Untrap: VdhSetIoHookState(0, port, 1, &ProbeHooks, false); return;
    case QueryFlag: NoteEvent(who + " flag " + std::to_string(VdhQueryProperty("PROBE_FLAG"))); return;
    default: return;
    }
}

// Runs for each new session, which is how every session gets a port hook of its own.
bool ProbeCreate(uint32_t, uint32_t)
{
    return VdhInstallIoHook(0, ProbePort, 1, &ProbeHooks, 0);
}

uint32_t AcceptAll(uint32_t, uint32_t)
{
    return 0;
}

// Any result but 0 turns the new value down, so PROBE_LOCKED keeps its default.
uint32_t RefuseAll(uint32_t, uint32_t)
{
    return 1;
}

bool ProbeInit()
{
    // The chain stops at the first failure and the load fails with it. The flag starts at 1 and
    // the locked property at 0, so a test can tell a default from a value that was set.
    return VdhCreateSem(ProbeMutex, VdhMutexSem) && VdhCreateSem(ProbeEvent, VdhEventSem) &&
           VdhInstallUserHook(VdhEventSessionCreate, ProbeCreate) &&
           VdhRegisterProperty("PROBE_FLAG", nullptr, 0, VdhPropertyBool, 0, 0, 1, nullptr, AcceptAll) &&
           VdhRegisterProperty("PROBE_LOCKED", nullptr, 0, VdhPropertyBool, 0, 0, 0, nullptr, RefuseAll);
}

// Registers like the probe, then fails.
bool FailingInit()
{
    // Both registrations must be made before the failure, or there would be nothing for the load
    // to undo.
    VdhInstallUserHook(VdhEventSessionCreate, ProbeCreate);
    VdhRegisterProperty("PROBE_FAILED", nullptr, 0, VdhPropertyBool, 0, 0, 1, nullptr, AcceptAll);
    return false;
}

const VirtualDriverImage ProbeVdd = {"PROBE.VDD", ProbeInit};
const VirtualDriverImage FailingVdd = {"FAILING.VDD", FailingInit};

std::atomic<int> NotifyCalls{0};
// Starts at a value other than 0, the request for a free port, so a check for that request cannot
// pass before NotifyEntry has run.
std::atomic<uint32_t> NotifyRequest{0xFFFFFFFF};

uint32_t NotifyEntry(uint32_t request, uint32_t, uint32_t)
{
    ++NotifyCalls;
    NotifyRequest = request;
    return 1;
}

std::string At(uint32_t session, const char* what)
{
    return std::to_string(session) + " " + what;
}

class Vdm : public VddTest {
protected:
    // Boots without device drivers; the probe needs none. Booting comes first, as it also empties
    // the transcript.
    void SetUp() override
    {
        Boot({});
        ASSERT_TRUE(VdmLoadDriver(ProbeVdd));
    }

    void Do(uint32_t session, ProbeAction action)
    {
        // Returns once the session is done or waiting, so a test can go on while the session is
        // blocked. The check covers only that the write was accepted, not what the probe did with
        // it.
        Settled([&] { EXPECT_TRUE(VdmPortWrite(session, ProbePort, action)); });
    }

    // The host acts on a semaphore as an OS/2 thread would.
    template <typename Call>
    void AsHost(Call call)
    {
        VdmHostEnter();
        call();
        VdmHostLeave();
        // Lets the sessions woken by the call finish, so their lines are in the transcript on
        // return.
        VdmSettle();
    }
};

TEST_F(Vdm, MutexPassesToItsWaitersInTurn)
{
    const uint32_t a = Create();
    const uint32_t b = Create();
    const uint32_t c = Create();
    Do(a, TakeMutex);
    Do(b, TakeMutex);
    Do(c, TakeMutex);
    VdhSemState state = {};
    ASSERT_TRUE(VdhQuerySem(ProbeMutex, &state));
    EXPECT_EQ(state.Type, VdhMutexSem);
    EXPECT_EQ(state.Owned, 1);
    // Waiters only says whether someone waits; WaiterCount has the number, here b and c.
    EXPECT_EQ(state.Waiters, 1);
    EXPECT_EQ(state.WaiterCount, 2);
    Do(a, GiveMutex);
    // The first release handed the mutex straight to b, so a has nothing left to give.
    Do(a, GiveMutex);  // no longer its own
    Do(b, GiveMutex);
    Do(c, GiveMutex);
    // Only a write that had to wait gets "blocked" and "done", so a's "owns" stands alone. "gave"
    // comes before the next "owns" because the releasing session notes its line before the waiter
    // runs on.
    const std::vector<std::string> expected = {
        At(a, "owns"),        At(b, "blocked"), At(c, "blocked"), At(a, "gave"), At(b, "owns"), At(b, "done"),
        At(a, "cannot give"), At(b, "gave"),    At(c, "owns"),    At(c, "done"), At(c, "gave"),
    };
    EXPECT_EQ(Events(), expected);
    ASSERT_TRUE(VdhQuerySem(ProbeMutex, &state));
    EXPECT_EQ(state.Owned, 0);
    EXPECT_EQ(state.Waiters, 0);
}

TEST_F(Vdm, EventWakesEveryWaiterAndTerminationEndsAWait)
{
    const uint32_t a = Create();
    const uint32_t b = Create();
    Do(a, WaitEvent);
    Do(b, WaitEvent);
    AsHost([] { EXPECT_TRUE(VdhPostEventSem(ProbeEvent)); });
    // An event stays posted until it is reset, so this wait adds "posted" without "blocked" or
    // "done".
    Do(a, WaitEvent);  // still posted: no wait
    AsHost([] { EXPECT_TRUE(VdhResetEventSem(ProbeEvent)); });
    Do(b, WaitEvent);
    // Ending the session makes its wait return false, so the probe still notes "wait failed"
    // before "terminated" appears.
    Settled([&] { EXPECT_TRUE(VdmTerminateSession(b)); });
    const std::vector<std::string> expected = {
        At(a, "blocked"), At(b, "blocked"), At(a, "posted"),  At(a, "done"),        At(b, "posted"),
        At(b, "done"),    At(a, "posted"),  At(b, "blocked"), At(b, "wait failed"), At(b, "terminated"),
    };
    EXPECT_EQ(Events(), expected);
    EXPECT_FALSE(VdmSessionExists(b));
    EXPECT_FALSE(VdmPortWrite(b, ProbePort, WaitEvent));
}

TEST_F(Vdm, PopupsTakeTheUsersAnswersInOrder)
{
    const uint32_t a = Create();
    const uint32_t b = Create();
    constexpr uint32_t Offered = VdhPopupTerminate | VdhPopupIgnore;
    // An answer given early is kept for the next pop-up.
    VdmAnswerPopup(VdhPopupIgnore, 0);  // given before the pop-up shows
    Do(a, AskUser);
    // The early answer is used up, so this pop-up stays open. Its line is noted only when it is
    // answered, hence just the first pop-up's lines below.
    Do(a, AskUser);  // waits for its answer
    EXPECT_EQ(Events(), (std::vector<std::string>{At(a, "popup 10 -> 8"), At(a, "answer 8")}));
    // Terminate is only handed back to the probe as 2; a lives on and asks again.
    Settled([] { VdmAnswerPopup(VdhPopupTerminate, 0); });
    // Retry is 4 and not part of the offered 10 (2 + 8), so VdhPopup fails and the answer is
    // spent. The pop-up of b then finds none and waits until b is terminated, which leaves no
    // popup line.
    VdmAnswerPopup(VdhPopupRetry, 0);  // not offered
    Do(a, AskUser);
    Do(b, AskUser);
    Settled([&] { VdmTerminateSession(b); });
    const std::vector<std::string> expected = {
        At(a, "popup 10 -> 2"), At(a, "answer 2"),      At(a, "popup 10 -> 4"),
        At(a, "answer failed"), At(b, "answer failed"), At(b, "terminated"),
    };
    EXPECT_EQ(Events(), expected);

    const char* const strings[] = {"GAME$   "};
    // The name's padding is dropped from the text, and each flag offered adds its choice.
    EXPECT_EQ(VdmMessageText(VdhMessageDeviceInUse, strings, 1, Offered | VdhPopupRetry),
              "The device GAME$ is in use by another program or DOS session. Choose: Terminate, Retry, Ignore.");
}

TEST_F(Vdm, PortHooksBelongToEachSession)
{
    const uint32_t a = Create();
    const uint32_t b = Create();
    EXPECT_EQ(Read(a, 2, ProbePort), (std::vector<uint8_t>{TrappedByte, TrappedByte}));
    // Switches off the hook of a alone: a then reads the open bus while b is still trapped.
    Do(a, Untrap);
    EXPECT_EQ(Read(a, 1, ProbePort), std::vector<uint8_t>{OpenBusByte});
    EXPECT_EQ(Read(b, 1, ProbePort), std::vector<uint8_t>{TrappedByte});
    // Only a session switches its own hooks.
    EXPECT_FALSE(VdhSetIoHookState(0, ProbePort, 1, &ProbeHooks, false));
}

TEST_F(Vdm, PropertiesStartFromTheirDefaultAndPassTheCheck)
{
    const uint32_t a = Create();
    const uint32_t b = Create();
    // Changes the value for a only; b still reads the default 1.
    EXPECT_TRUE(VdmSetProperty(a, "PROBE_FLAG", 0));
    EXPECT_FALSE(VdmSetProperty(a, "PROBE_LOCKED", 1));
    EXPECT_FALSE(VdmSetProperty(a, "PROBE_UNKNOWN", 1));
    Do(a, QueryFlag);
    Do(b, QueryFlag);
    EXPECT_EQ(Events(), (std::vector<std::string>{At(a, "flag 0"), At(b, "flag 1")}));
    EXPECT_EQ(VdhQueryProperty("PROBE_FLAG"), 1u);  // outside a session: the default
    EXPECT_EQ(VdhQueryProperty("PROBE_LOCKED"), 0u);
    // A name already taken and a type the manager does not know are both refused.
    EXPECT_FALSE(VdhRegisterProperty("PROBE_FLAG", nullptr, 0, VdhPropertyBool, 0, 0, 0, nullptr, AcceptAll));
    EXPECT_FALSE(VdhRegisterProperty("PROBE_NUMBER", nullptr, 0, VdhPropertyBool + 1, 0, 0, 0, nullptr, AcceptAll));
}

TEST_F(Vdm, ADriverThatFailsToLoadLeavesNoHookOrProperty)
{
    // Counted with the probe loaded, so its own hook and properties must survive the failed load.
    const int hooks = VdmEventHookCount();
    const int properties = VdmPropertyCount();
    EXPECT_FALSE(VdmLoadDriver(FailingVdd));
    EXPECT_EQ(VdmEventHookCount(), hooks);
    EXPECT_EQ(VdmPropertyCount(), properties);
    // The default was 1, so 0 shows that the property itself is gone.
    EXPECT_EQ(VdhQueryProperty("PROBE_FAILED"), 0u);
}

class VdmOpen : public VddTest {};

TEST_F(VdmOpen, OpenByNameLinksBothDriversUntilDetached)
{
    Boot({&DravikImage});
    // The counter outlives a test, so it starts again here.
    NotifyCalls = 0;
    EXPECT_EQ(VdhOpenPdd("GAME$", NotifyEntry), nullptr);  // not padded to 8
    const IdcEntry dravik = VdhOpenPdd("GAME$   ", NotifyEntry);
    ASSERT_NE(dravik, nullptr);
    EXPECT_EQ(VdmAttachedPdds(), 1);
    EXPECT_EQ(KernelCallPdd(dravik, GameIdcVersion, GameIdcInterfaceVersion, 0), GameIdcInterfaceVersion);
    // Request 1 asks for the version; 1792 is 0x700 in decimal.
    EXPECT_EQ(Events(), std::vector<std::string>{"request 1 -> 1792"});

    // Dravik calls back when the last OS/2 handle closes.
    const auto openAndClose = [] {
        HFILE handle = 0;
        ULONG action = 0;
        // The OS/2 open takes the name without padding, unlike VdhOpenPdd. A failed ASSERT_EQ
        // leaves only this lambda, not the test.
        ASSERT_EQ(DosOpen("GAME$", &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                          OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
                  NO_ERROR);
        DosClose(handle);
    };
    openAndClose();
    EXPECT_EQ(NotifyCalls, 1);
    EXPECT_EQ(NotifyRequest, GameIdcPortFree);

    // Opening with no entry of one's own detaches: it returns null and ends the link.
    EXPECT_EQ(VdhOpenPdd("GAME$   ", nullptr), nullptr);
    EXPECT_EQ(VdmAttachedPdds(), 0);
    openAndClose();
    // Still 1: after the detach, closing the last handle no longer reaches NotifyEntry.
    EXPECT_EQ(NotifyCalls, 1);
    // The old entry pointer can still be called, but it now answers 0 instead of the version.
    EXPECT_EQ(KernelCallPdd(dravik, GameIdcVersion, GameIdcInterfaceVersion, 0), 0u);
}

}  // namespace
