// The message queue: order, filters, WM_PAINT, WM_QUIT, blocking on the backend, dead windows.
#include "headless.h"
#include "platform_fixture.h"

namespace {

// Checks how the message queue hands out posted, paint, timer and quit messages, and what happens
// when the queue or a window is gone. Most tests make a window, post to its client and then take
// messages back with WinPeekMsg or WinGetMsg, sometimes passing them on with WinDispatchMsg. A get
// on an empty queue moves the virtual clock on frame by frame until something arrives, so the
// waiting tests take no real time to speak of and can check the clock.
class MessageQueue : public PlatformTest {};

TEST_F(MessageQueue, PostedMessagesComeOutInOrderAndPeekLeavesThem)
{
    HWND client = NULLHANDLE;
    MakeWindow(client);
    // Each message carries its own number as its first parameter, so the loop below can check that
    // parameters stay with their message.
    for (ULONG msg : {WM_USER + 1, WM_USER + 2, WM_USER + 3})
        ASSERT_TRUE(WinPostMsg(client, msg, MPFROMLONG(msg), nullptr));

    QMSG message{};
    // NULLHANDLE accepts messages for any window, and a range of 0 to 0 accepts any message
    // number.
    ASSERT_TRUE(WinPeekMsg(Hab, &message, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.msg, WM_USER + 1u);
    ASSERT_TRUE(WinPeekMsg(Hab, &message, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.msg, WM_USER + 1u) << "a peek without removal must leave the message";
    for (ULONG expected : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) {
        ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
        EXPECT_EQ(message.msg, expected);
        EXPECT_EQ(message.hwnd, client);
        EXPECT_EQ(LONGFROMMP(message.mp1), expected);
    }
    EXPECT_FALSE(WinPeekMsg(Hab, &message, NULLHANDLE, 0, 0, PM_REMOVE));
}

struct FilterCase {
    const char* Name;
    // Filters by the frame of a second window, to which nothing is posted.
    bool FilterByOtherWindow;
    // When First is greater than Last the filter is turned round: it passes everything except the
    // numbers strictly between the two.
    ULONG First;
    ULONG Last;
    ULONG Expected;  // WM_NULL: nothing passes
};

// The queue holds WM_USER + 1, + 2 and + 3. The reversed range from + 3 to + 1 blocks only + 2, so
// + 1 comes out first; from + 3 to WM_USER it blocks + 1 and + 2, so + 3 does.
const FilterCase FilterCases[] = {
    {"NoFilter", false, 0, 0, WM_USER + 1},
    {"RangeSkipsEarlier", false, WM_USER + 2, WM_USER + 3, WM_USER + 2},
    {"SingleMessage", false, WM_USER + 3, WM_USER + 3, WM_USER + 3},
    {"ReversedRangeTakesOutside", false, WM_USER + 3, WM_USER + 1, WM_USER + 1},
    {"ReversedRangeSkipsTheGap", false, WM_USER + 3, WM_USER, WM_USER + 3},
    {"RangeWithNothing", false, WM_USER + 10, WM_USER + 20, WM_NULL},
    {"OtherWindow", true, 0, 0, WM_NULL},
};

class QueueFilter : public MessageQueue, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(QueueFilter, PeekTakesTheFirstMessageThatPasses)
{
    const FilterCase& c = GetParam();
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    HWND otherClient = NULLHANDLE;
    HWND otherFrame = MakeWindow(otherClient);
    for (ULONG msg : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) WinPostMsg(client, msg, nullptr, nullptr);

    QMSG message{};
    // The messages were posted to the client but the filter names its frame, so a window filter
    // must also accept the window's children.
    BOOL found = WinPeekMsg(Hab, &message, c.FilterByOtherWindow ? otherFrame : frame, c.First, c.Last, PM_REMOVE);
    if (c.Expected == WM_NULL) {
        EXPECT_FALSE(found);
    } else {
        ASSERT_TRUE(found);
        EXPECT_EQ(message.msg, c.Expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, QueueFilter, ::testing::ValuesIn(FilterCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(MessageQueue, PaintComesAfterPostedMessagesAndOnlyWhileInvalid)
{
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 100, 100, SWP_SIZE | SWP_SHOW));
    // Posted after the window became invalid, so its coming out first is due to its rank, not its
    // age.
    WinPostMsg(client, WM_USER, nullptr, nullptr);

    QMSG message{};
    ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, WM_USER);
    ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, WM_PAINT);
    EXPECT_EQ(message.hwnd, client);
    // Until someone paints, the window keeps asking.
    EXPECT_TRUE(WinPeekMsg(Hab, &message, NULLHANDLE, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // The default handling of WM_PAINT validates the window, after which the queue has nothing
    // left to offer.
    WinDispatchMsg(Hab, &message);
    EXPECT_FALSE(WinPeekMsg(Hab, &message, NULLHANDLE, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueue, APaintThatIsNotValidatedIsNotRepeated)
{
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    React = [](HWND, ULONG msg, MPARAM, MPARAM, MRESULT& result) {
        result = nullptr;
        // Claiming the message keeps the default procedure from validating the window. One
        // dispatch must still be enough, or a program that ignores WM_PAINT would be sent it
        // without end.
        return msg == WM_PAINT;  // answers without WinBeginPaint
    };
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 50, 50, SWP_SIZE | SWP_SHOW);
    Drain();
    EXPECT_EQ(CountOf(WM_PAINT), 1);
}

TEST_F(MessageQueue, QuitEndsGetButNotPeek)
{
    // Posted to the queue itself, so it belongs to no window.
    WinPostQueueMsg(Hmq, WM_QUIT, nullptr, nullptr);
    QMSG message{};
    EXPECT_TRUE(WinPeekMsg(Hab, &message, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.msg, WM_QUIT);
    // A FALSE result is what ends a message loop, yet the message is still filled in. A peek
    // reports WM_QUIT like any other message.
    EXPECT_FALSE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, WM_QUIT);
}

TEST_F(MessageQueue, DefaultCloseAsksToQuit)
{
    HWND client = NULLHANDLE;
    MakeWindow(client);
    WinPostMsg(client, WM_CLOSE, nullptr, nullptr);
    QMSG message{};
    ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    // The default procedure answers WM_CLOSE by posting WM_QUIT, which makes the next get return
    // FALSE.
    WinDispatchMsg(Hab, &message);
    EXPECT_FALSE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
}

TEST_F(MessageQueue, GetWaitsUntilTheScriptDeliversAndTimePasses)
{
    std::string script = PathOf("wait.txt");
    WriteText(script, "3 menu 7\n");
    PlatformOptions options;
    options.ScriptPath = script;
    // No fixed length: the run lasts as long as the script still has something to deliver.
    options.Frames = 0;
    Start(options);
    HWND client = NULLHANDLE;
    MakeWindow(client);

    QMSG message{};
    // The queue is empty, so this call itself has to step the frames until the line for frame 3 is
    // due.
    ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(message.mp1), 7);
    // Frames 0..3 were waited through, one frame period each.
    EXPECT_EQ(HeadlessFrameNumber(), 4);
    EXPECT_EQ(PlatformMicroseconds(), 4u * 16667u);
    // Nothing more can come: the program is told to quit.
    EXPECT_FALSE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
}

TEST_F(MessageQueue, MessagesOfADestroyedWindowGoAway)
{
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    WinPostMsg(client, WM_USER, nullptr, nullptr);
    // Destroying the frame takes its client along, and with it the message still waiting for that
    // client.
    ASSERT_TRUE(WinDestroyWindow(frame));
    QMSG message{};
    EXPECT_FALSE(WinPeekMsg(Hab, &message, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(WinPostMsg(client, WM_USER, nullptr, nullptr));
    // Rebuilds by hand a message a program might have fetched before the window went away;
    // dispatching it must reach no window procedure.
    message.hwnd = client;
    message.msg = WM_USER;
    // Taken after the destruction, so that messages logged by it do not count.
    size_t before = Log.size();
    EXPECT_EQ(WinDispatchMsg(Hab, &message), nullptr);
    EXPECT_EQ(Log.size(), before);
}

TEST_F(MessageQueue, AFullQueueRefusesWithoutHarm)
{
    // The counter goes into each message, so the first one fetched can be recognised as the
    // oldest.
    int posted = 0;
    while (posted < 2000 && WinPostQueueMsg(Hmq, WM_USER, MPFROMLONG(static_cast<ULONG>(posted)), nullptr)) ++posted;
    // The bounds leave the exact capacity open; the test only needs the queue to fill before 2000.
    EXPECT_GT(posted, 100);
    EXPECT_LT(posted, 2000);
    QMSG message{};
    ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(LONGFROMMP(message.mp1), 0u);
    // The get above freed one place, so posting works again.
    EXPECT_TRUE(WinPostQueueMsg(Hmq, WM_USER, nullptr, nullptr));
}

TEST_F(MessageQueue, NothingPostsWithoutAQueue)
{
    ASSERT_TRUE(WinDestroyMsgQueue(Hmq));
    EXPECT_FALSE(WinPostQueueMsg(Hmq, WM_USER, nullptr, nullptr));
    QMSG message{};
    EXPECT_FALSE(WinPeekMsg(Hab, &message, NULLHANDLE, 0, 0, PM_REMOVE));
    // Without a queue a get must return at once instead of waiting for a message that cannot come.
    EXPECT_FALSE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
}

}  // namespace

namespace {

// Timers: WM_TIMER once each period of the virtual clock, after the posted messages; stopped by
// WinStopTimer or with their window.
TEST_F(MessageQueue, TimersComeEachPeriodUntilStopped)
{
    PlatformOptions options;
    options.Frames = 1000;  // long enough for every wait below
    Start(options);
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    constexpr ULONG Timer = 7;
    constexpr ULONG PeriodMilliseconds = 50;  // three frame periods of 16.667 ms
    ASSERT_EQ(WinStartTimer(Hab, client, Timer, PeriodMilliseconds), Timer);
    QMSG message{};
    // The WM_TIMER filter keeps this peek from removing anything else.
    EXPECT_FALSE(WinPeekMsg(Hab, &message, NULLHANDLE, WM_TIMER, WM_TIMER, PM_REMOVE)) << "not due yet";

    // The clock is virtual and has not moved since the timer was started, so the first tick must
    // lie at least 50000 microseconds after this reading.
    const uint64_t started = PlatformMicroseconds();
    WinPostMsg(client, WM_USER, nullptr, nullptr);
    ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, WM_USER) << "a posted message comes first";
    ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, WM_TIMER);
    EXPECT_EQ(message.hwnd, client);
    EXPECT_EQ(SHORT1FROMMP(message.mp1), Timer);
    EXPECT_GE(PlatformMicroseconds() - started, PeriodMilliseconds * 1000);
    const uint64_t first = PlatformMicroseconds();
    ASSERT_TRUE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
    EXPECT_EQ(message.msg, WM_TIMER) << "and again a period later";
    EXPECT_GE(PlatformMicroseconds() - first, PeriodMilliseconds * 1000);

    ASSERT_TRUE(WinStopTimer(Hab, client, Timer));
    EXPECT_FALSE(WinStopTimer(Hab, client, Timer)) << "stopped once";
    // Ten sleeps of 17 ms make 170 ms, more than three periods, so a timer that was still running
    // would show itself.
    for (int frames = 0; frames < 10; ++frames) {
        EXPECT_FALSE(WinPeekMsg(Hab, &message, NULLHANDLE, WM_TIMER, WM_TIMER, PM_REMOVE));
        DosSleep(17);
    }

    // With a period of 1 ms the timer would be due within the 17 ms sleep, had the window not been
    // destroyed first.
    ASSERT_EQ(WinStartTimer(Hab, client, Timer, 1), Timer);
    ASSERT_TRUE(WinDestroyWindow(frame));
    DosSleep(17);
    EXPECT_FALSE(WinPeekMsg(Hab, &message, NULLHANDLE, WM_TIMER, WM_TIMER, PM_REMOVE)) << "gone with its window";
    EXPECT_EQ(WinStartTimer(Hab, client, Timer, 1), 0u) << "no timer for a window that is gone";
}

}  // namespace
