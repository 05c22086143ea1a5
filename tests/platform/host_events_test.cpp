// Host events (from a script) reach the client as PM would deliver them: focus, close, menu
// commands, keys, drops, and the end of the run.
#include <cstring>

#include "headless.h"
#include "platform_fixture.h"

namespace {

// Plays a script of host input through the headless platform and checks which messages a client
// window receives. RunScript writes the script, starts the platform, makes an active window,
// empties Log and then steps frame boundaries, draining the queue after each. Log therefore holds
// what the script caused, and the tests read it directly or through Only. Tests that answer a
// message themselves set React before RunScript, because the events are dispatched inside it.
class HostEvents : public PlatformTest {
protected:
    // Starts a run with the script, makes the window, and runs frame boundaries with a drain each.
    void RunScript(const std::string& text, int frames, int64_t runLength = 0)
    {
        std::string path = PathOf("script.txt");
        WriteText(path, text);
        PlatformOptions options;
        options.ScriptPath = path;
        // With the default of 0 no Escape keys end the run; the exact count of four log entries in
        // the first test relies on that.
        options.Frames = runLength;
        Start(options);
        Frame = MakeWindow(Client);
        WinSetWindowPos(Frame, NULLHANDLE, 0, 0, 100, 100, SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        // Messages from creating, sizing and activating the window are delivered here and then
        // dropped from Log, so that tests can count entries exactly.
        Drain();
        Log.clear();
        // Pass i plays the script lines of frame i, so 3 frames play lines marked 0, 1 and 2. With
        // 0 frames the caller does the stepping.
        for (int i = 0; i < frames; ++i) {
            PlatformFrameBoundary();
            Drain();
        }
    }

    std::vector<Received> Only(ULONG message) const
    {
        // Entries are copied in order of arrival, so the result stays valid when Log grows later.
        std::vector<Received> found;
        for (const Received& entry : Log) {
            if (entry.Message == message) found.push_back(entry);
        }
        return found;
    }

    HWND Frame = NULLHANDLE;
    HWND Client = NULLHANDLE;
};

TEST_F(HostEvents, FocusCloseAndMenuReachTheClientInScriptOrder)
{
    // Two lines share frame 1, so this also checks that lines of one frame keep their order.
    RunScript("0 focus lost\n1 focus gained\n1 menu 2\n2 close\n", 3);
    ASSERT_EQ(Log.size(), 4u);
    EXPECT_EQ(Log[0].Message, WM_ACTIVATE);
    EXPECT_EQ(SHORT1FROMMP(Log[0].Param1), FALSE);
    EXPECT_EQ(Log[1].Message, WM_ACTIVATE);
    EXPECT_EQ(SHORT1FROMMP(Log[1].Param1), TRUE);
    EXPECT_EQ(Log[2].Message, WM_COMMAND);
    EXPECT_EQ(SHORT1FROMMP(Log[2].Param1), 2);
    EXPECT_EQ(SHORT1FROMMP(Log[2].Param2), CMDSRC_MENU);
    EXPECT_EQ(Log[3].Message, WM_CLOSE);
    for (const Received& entry : Log) EXPECT_EQ(entry.Window, Client);
}

TEST_F(HostEvents, EventsWaitForTheirFrame)
{
    // Two boundaries play frames 0 and 1, so the line for frame 2 is still waiting; the third
    // boundary below releases it.
    RunScript("2 menu 9\n", 2);
    EXPECT_TRUE(Only(WM_COMMAND).empty());
    PlatformFrameBoundary();
    Drain();
    EXPECT_EQ(Only(WM_COMMAND).size(), 1u);
}

TEST_F(HostEvents, KeysArriveAsCharMessages)
{
    RunScript("0 key down Keypad -\n0 key up Keypad -\n", 1);
    std::vector<Received> keys = Only(WM_CHAR);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(CHAR1FROMMP(keys[0].Param2), '-');
    // In a WM_CHAR message the top byte of the first parameter is the scan code, and the low word
    // holds the KC_ flags that tell press from release.
    EXPECT_EQ(CHAR4FROMMP(keys[0].Param1), 0x4A);
    EXPECT_EQ(SHORT1FROMMP(keys[0].Param1) & KC_KEYUP, 0);
    EXPECT_NE(SHORT1FROMMP(keys[1].Param1) & KC_KEYUP, 0);
}

// The pointer's motion reaches only the window that captured it; its 16-bit position runs on past
// any edge and wraps, so successive positions differ by the motion however far it went.
TEST_F(HostEvents, PointerMotionGoesToTheCaptureAndWrapsInSixteenBits)
{
    // Frame 0 is played before there is a capture: its motion sends no message but still counts in
    // the desktop position checked below.
    RunScript("0 mouse 7 7\n1 mouse 5 -3\n2 mouse 30000 0\n3 mouse 30000 0\n4 mouse -1 1\n", 1);
    EXPECT_TRUE(Only(WM_MOUSEMOVE).empty()) << "no capture, no pointer messages";
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, Client));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), Client);
    // These boundaries play frames 1 to 4, so moves[0] belongs to frame 1 and dx(1) to frame 2.
    for (int i = 0; i < 4; ++i) {
        PlatformFrameBoundary();
        Drain();
    }
    std::vector<Received> moves = Only(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 4u);
    for (const Received& move : moves) EXPECT_EQ(move.Window, Client);
    // Cutting the difference to 16 bits before reading it as signed undoes the wrap. Desktop x
    // runs 12, 30012, 60012, 60011; the last two lie past the signed 16-bit range, yet the steps
    // come out as 30000, 30000 and -1.
    auto dx = [&](int i) {
        return static_cast<int16_t>(static_cast<uint16_t>(SHORT1FROMMP(moves[i].Param1) - SHORT1FROMMP(moves[i - 1].Param1)));
    };
    auto dy = [&](int i) {
        return static_cast<int16_t>(static_cast<uint16_t>(SHORT2FROMMP(moves[i].Param1) - SHORT2FROMMP(moves[i - 1].Param1)));
    };
    POINTL at = {0, 0};
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &at));
    EXPECT_EQ(at.x, 7 + 5 + 30000 + 30000 - 1) << "the desktop's position is not cut to 16 bits";
    // The script's y motions 7, -3, 0, 0 and 1 are each negated, which gives -5.
    EXPECT_EQ(at.y, -7 + 3 + 0 + 0 - 1);
    EXPECT_EQ(dx(1), 30000);
    EXPECT_EQ(dx(2), 30000) << "past 32767 the position wraps";
    EXPECT_EQ(dx(3), -1);
    EXPECT_EQ(dy(3), -1) << "a script's y runs down the screen, PM's up";
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, NULLHANDLE));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    EXPECT_FALSE(WinSetCapture(HWND_DESKTOP, 0x7777)) << "no such window";
}

TEST_F(HostEvents, TheRunEndsWithEscapeAtTheStartOfItsLastFrame)
{
    // The run is 3 frames long and two are played here, so the next boundary starts frame 2, the
    // last one, and brings Escape down and up.
    RunScript("", 2, 3);
    EXPECT_TRUE(Only(WM_CHAR).empty());
    PlatformFrameBoundary();
    Drain();
    std::vector<Received> keys = Only(WM_CHAR);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(CHAR3FROMMP(keys[0].Param2), VK_ESC);
    EXPECT_EQ(SHORT1FROMMP(keys[0].Param1) & KC_KEYUP, 0);
    EXPECT_EQ(CHAR3FROMMP(keys[1].Param2), VK_ESC);
    EXPECT_NE(SHORT1FROMMP(keys[1].Param1) & KC_KEYUP, 0);
    EXPECT_EQ(HeadlessFrameNumber(), 3);
}

// What the drag-over handler sees, and what it answers.
struct DropCase {
    const char* Name;
    const char* Script;
    // What the handler returns for DM_DRAGOVER; DOR_DROP is the one answer in the table that lets
    // DM_DROP follow.
    USHORT Answer;
    bool Dropped;
    ULONG Items;
    // The path up to and including its last slash, empty when there is none: "/x.rom" splits into
    // "/" and "x.rom".
    const char* Container;
    const char* Source;
};

// The path is the whole rest of the script line, so blanks in it need no quoting.
const DropCase DropCases[] = {
    {"Accepted", "0 drop /games/roms/A.ROM\n", DOR_DROP, true, 1, "/games/roms/", "A.ROM"},
    {"Refused", "0 drop /games/roms/A.Rom\n", DOR_NEVERDROP, false, 1, "/games/roms/", "A.Rom"},
    {"NoDropHere", "0 drop /x.rom\n", DOR_NODROP, false, 1, "/", "x.rom"},
    {"BareName", "0 drop game.rom\n", DOR_DROP, true, 1, "", "game.rom"},
    {"PathWithBlanks", "0 drop /my games/b c.rom\n", DOR_DROP, true, 1, "/my games/", "b c.rom"},
};

class Drops : public HostEvents, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, DropFollowsOnlyAnAcceptingDragOver)
{
    const DropCase& c = GetParam();
    // Static, so that the lambda can reach these without a capture. They outlive a test case,
    // hence the reset before each run.
    static char container[CCHMAXPATH];
    static char source[CCHMAXPATH];
    static ULONG items;
    static USHORT answer;
    answer = c.Answer;
    container[0] = source[0] = '\0';
    items = 0;
    React = [](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT& result) {
        if (msg != DM_DRAGOVER && msg != DM_DROP) return false;
        auto* info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
        EXPECT_TRUE(DrgAccessDraginfo(info));
        // The checks in this lambda are EXPECT, since ASSERT returns without a value and cannot
        // compile in a function returning bool; the null test below guards the reads instead.
        PDRAGITEM item = DrgQueryDragitemPtr(info, 0);
        EXPECT_NE(item, nullptr);
        items = info->cditem;
        if (item != nullptr) {
            // The names are copied out now because the drag information ends with its dispatch.
            DrgQueryStrName(item->hstrContainerName, sizeof container, container);
            DrgQueryStrName(item->hstrSourceName, sizeof source, source);
        }
        // The low word of the answer is the drop decision and the high word the default operation.
        // DM_DROP has no such answer and gets null.
        result = msg == DM_DRAGOVER ? MRFROM2SHORT(answer, DO_UNKNOWN) : nullptr;
        return true;
    };
    RunScript(c.Script, 1);
    EXPECT_EQ(Only(DM_DRAGOVER).size(), 1u);
    EXPECT_EQ(Only(DM_DROP).size(), c.Dropped ? 1u : 0u);
    EXPECT_EQ(items, c.Items);
    EXPECT_STREQ(container, c.Container);
    EXPECT_STREQ(source, c.Source);
}

INSTANTIATE_TEST_SUITE_P(Paths, Drops, ::testing::ValuesIn(DropCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(HostEvents, TheDefaultProcedureNeverAcceptsADrop)
{
    RunScript("0 drop /a.rom\n", 1);
    EXPECT_EQ(Only(DM_DRAGOVER).size(), 1u);
    EXPECT_TRUE(Only(DM_DROP).empty());
}

TEST_F(HostEvents, ADragInfoIsGoneAfterItsDispatch)
{
    static PDRAGINFO seen;
    seen = nullptr;
    React = [](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT& result) {
        if (msg != DM_DRAGOVER) return false;
        // The pointer is kept beyond its dispatch on purpose. Afterwards it may only be handed to
        // the Drg calls, not read through.
        seen = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
        result = MRFROM2SHORT(DOR_DROP, DO_UNKNOWN);
        return true;
    };
    RunScript("0 drop /a.rom\n", 1);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(DrgAccessDraginfo(seen));
    EXPECT_EQ(DrgQueryDragitemPtr(seen, 0), nullptr);
    // The buffer starts as "x", so the empty string at the end proves that the failed query still
    // wrote a terminator.
    char name[8] = "x";
    EXPECT_EQ(DrgQueryStrName(NULLHANDLE, sizeof name, name), 0u);
    EXPECT_STREQ(name, "");
}

TEST_F(HostEvents, SeveralFilesMakeOneDragWithSeveralItems)
{
    static ULONG items;
    items = 0;
    React = [](HWND, ULONG msg, MPARAM mp1, MPARAM, MRESULT& result) {
        if (msg != DM_DRAGOVER) return false;
        items = DrgQueryDragitemCount(static_cast<PDRAGINFO>(PVOIDFROMMP(mp1)));
        result = MRFROM2SHORT(DOR_NEVERDROP, DO_UNKNOWN);
        return true;
    };
    // An empty script and no frames only set up the window; the drop is then made by a direct
    // call, with both paths in one drag.
    RunScript("", 0);
    ASSERT_TRUE(HostDropFiles({"/a.rom", "/b.rom"}));
    Drain();
    EXPECT_EQ(items, 2u);
    EXPECT_TRUE(Only(DM_DROP).empty());
}

TEST_F(HostEvents, StickLinesSetTheHostSticks)
{
    // No frame is played here, yet the stick line must already hold. The six boundaries below play
    // frames 0 to 5, and the last of them makes the stick absent.
    RunScript("0 stick A 0.5 -1 2\n5 stick A absent\n", 0);
    EXPECT_TRUE(HostSticks[0].Present) << "leading stick lines are in force before the run";
    EXPECT_DOUBLE_EQ(HostSticks[0].X, 0.5);
    EXPECT_DOUBLE_EQ(HostSticks[0].Y, -1.0);
    EXPECT_EQ(HostSticks[0].Buttons, 2u);
    EXPECT_FALSE(HostSticks[1].Present) << "a stick no line names is absent";
    for (int i = 0; i < 6; ++i) PlatformFrameBoundary();
    EXPECT_FALSE(HostSticks[0].Present);
}

}  // namespace
