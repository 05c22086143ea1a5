// Standard windows: creation, placement and the messages it sends, system values, text,
// activation and destruction.
#include <cstring>

#include "backend.h"
#include "platform_fixture.h"

namespace {

constexpr ULONG PelkorFrameFlags = 0x483F;  // title bar, system menu, menu, sizing border, min/max, task list, icon
constexpr ULONG MenuId = 444;

class Windows : public PlatformTest {
protected:
    // Call this before making a frame with MenuId, because creation fails while the menu is
    // unregistered. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void RegisterMenu()
    {
        MenuItemResource item;
        item.Kind = MenuItemKind::Text;
        item.Text = "Help";
        item.Command = 4;
        ASSERT_TRUE(PlatformRegisterMenu(MenuId, &item, 1));
    }
};

TEST_F(Windows, ClientReceivesCreateDuringCreation)
{
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    ASSERT_NE(client, NULLHANDLE);
    ASSERT_FALSE(Log.empty());
    // WM_CREATE has to be the very first message logged, ahead of any size or activation message.
    EXPECT_EQ(Log.front().Window, client);
    EXPECT_EQ(Log.front().Message, WM_CREATE);
    // The link is checked in both directions: from the frame down to its client by ID, and from
    // the client up to its parent.
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
}

TEST_F(Windows, CreationFailsCleanly)
{
    ULONG flags = StandardFlags;
    // Starting from a value other than NULLHANDLE proves that the failed call itself clears the
    // client handle.
    HWND client = 1;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "NoSuchClass", nullptr, 0, NULLHANDLE, 0, &client),
              NULLHANDLE);
    EXPECT_EQ(client, NULLHANDLE);

    // From here on the class exists, so the missing menu is the sole cause of the next failure.
    ASSERT_TRUE(WinRegisterClass(Hab, "TestClient", RecordingProcedure, 0, 0));
    flags = StandardFlags | FCF_MENU;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TestClient", nullptr, 0, NULLHANDLE, MenuId, &client),
              NULLHANDLE)
        << "a frame whose menu is not registered is not made";

    // In Presentation Manager a TRUE result from WM_CREATE stops the creation. The result is set
    // for each message, but the function returns true only for WM_CREATE.
    React = [](HWND, ULONG msg, MPARAM, MPARAM, MRESULT& result) {
        result = MRFROMLONG(TRUE);
        return msg == WM_CREATE;
    };
    flags = StandardFlags;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TestClient", nullptr, 0, NULLHANDLE, 0, &client),
              NULLHANDLE);
    // The log was not cleared in this test, so a count of 1 also shows that the two earlier
    // attempts destroyed no client.
    EXPECT_EQ(CountOf(WM_DESTROY), 1) << "a refused client is destroyed again";
}

TEST_F(Windows, PlacementSizesTheClientInsideBordersTitleAndMenu)
{
    RegisterMenu();
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client, PelkorFrameFlags, MenuId);
    Log.clear();
    // Zoom 2 on a 1024 x 768 screen, border 4, title bar 20, status bar 20, menu 37.
    ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 252, 159, 520, 469, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));

    // The client is what the frame leaves over: 520 - 2 x 4 = 512 wide and 469 - 2 x 4 - 20 - 37 =
    // 404 high. Only borders, title bar and menu are taken off; the status bar's 20 remain part of
    // the client.
    RECTL rect{};
    ASSERT_TRUE(WinQueryWindowRect(client, &rect));
    EXPECT_EQ(rect.xRight, 512);
    EXPECT_EQ(rect.yTop, 404);
    SWP position{};
    ASSERT_TRUE(WinQueryWindowPos(client, &position));
    // Coordinates start at the bottom left with y going up, so only the border shifts the client.
    // The title bar and the menu lie above it.
    EXPECT_EQ(position.x, 4);
    EXPECT_EQ(position.y, 4);
    POINTL origin{position.x, position.y};
    ASSERT_TRUE(WinMapWindowPoints(frame, HWND_DESKTOP, &origin, 1));
    // The frame's place plus the client's place in it: 252 + 4 = 256 and 159 + 4 = 163.
    EXPECT_EQ(origin.x, 256);
    EXPECT_EQ(origin.y, 163);

    std::vector<ULONG> messages = MessagesOf(client);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], WM_SIZE);
    // WM_SIZE carries the new width in the low half of the second parameter and the new height in
    // the high half.
    EXPECT_EQ(SHORT1FROMMP(Log[0].Param2), 512);
    EXPECT_EQ(SHORT2FROMMP(Log[0].Param2), 404);
    EXPECT_EQ(CountOf(WM_ACTIVATE), 1);
    // Activating the frame gives the focus to its client, not to the frame itself.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);

    ClientSurface surface;
    ASSERT_TRUE(PlatformQuerySurface(client, surface));
    EXPECT_EQ(surface.Width, 512);
    EXPECT_EQ(surface.Height, 404);

    // Clearing the log first leaves only what the message queue delivers, which must be a single
    // paint.
    Log.clear();
    Drain();
    EXPECT_EQ(MessagesOf(client), std::vector<ULONG>{WM_PAINT}) << "the shown window is painted once";
}

TEST_F(Windows, BackendsCanReadTheFrameTheyShow)
{
    RegisterMenu();
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client, PelkorFrameFlags, MenuId);
    WinSetWindowText(frame, "Pelkor/2- game    ");
    WinSetWindowPos(frame, NULLHANDLE, 252, 159, 520, 469, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    HostWindowInfo info;
    ASSERT_TRUE(QueryHostWindow(frame, info));
    EXPECT_EQ(info.Kind, HostWindowKind::Frame);
    // The trailing blanks of the title are part of the text and are kept.
    EXPECT_EQ(info.Text, "Pelkor/2- game    ");
    EXPECT_TRUE(info.HasMenu);
    EXPECT_EQ(info.MenuId, MenuId);
    EXPECT_TRUE(info.Visible);
    EXPECT_TRUE(info.Active);
    EXPECT_EQ(info.Client, client);
    // Only direct children are listed: the desktop shows the frame, and the client appears under
    // the frame alone.
    EXPECT_EQ(HostChildWindows(HWND_DESKTOP), std::vector<HWND>{frame});
    EXPECT_EQ(HostChildWindows(frame), std::vector<HWND>{client});
    const std::vector<MenuItemResource>* menu = FindMenuResource(info.MenuId);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->at(0).Command, 4);
    WinDestroyWindow(frame);
    EXPECT_FALSE(QueryHostWindow(frame, info));
}

TEST_F(Windows, SameSizeSendsNoSizeButRegionNotificationsFrameAMove)
{
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 200, SWP_SIZE | SWP_SHOW);
    ASSERT_TRUE(WinSetVisibleRegionNotify(client, TRUE));
    Log.clear();
    WinSetWindowPos(frame, NULLHANDLE, 10, 10, 300, 200, SWP_SIZE | SWP_MOVE);
    // SWP_SIZE is set, but 300 x 200 is the size the frame already has, so no WM_SIZE follows. The
    // client does get WM_MOVE, although its place inside the frame is unchanged.
    EXPECT_EQ(MessagesOf(client), (std::vector<ULONG>{WM_VRNDISABLED, WM_MOVE, WM_VRNENABLED}));
    Log.clear();
    // Without SWP_MOVE the position 10, 10 is not acted on, and the new width of 320 is the only
    // change.
    WinSetWindowPos(frame, NULLHANDLE, 10, 10, 320, 200, SWP_SIZE);
    EXPECT_EQ(MessagesOf(client), (std::vector<ULONG>{WM_VRNDISABLED, WM_SIZE, WM_VRNENABLED}));
}

TEST_F(Windows, ActivatingAnotherFrameDeactivatesTheFirst)
{
    HWND firstClient = NULLHANDLE;
    HWND first = MakeWindow(firstClient);
    HWND secondClient = NULLHANDLE;
    HWND second = MakeWindow(secondClient);
    // The zeros are ignored, since neither SWP_MOVE nor SWP_SIZE is given.
    WinSetWindowPos(first, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
    Log.clear();
    WinSetWindowPos(second, NULLHANDLE, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
    // Exactly two messages, in this order: the old client learns that it is inactive before the
    // new one learns that it is active.
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0].Window, firstClient);
    EXPECT_EQ(Log[0].Message, WM_ACTIVATE);
    EXPECT_EQ(SHORT1FROMMP(Log[0].Param1), FALSE);
    EXPECT_EQ(Log[1].Window, secondClient);
    EXPECT_EQ(SHORT1FROMMP(Log[1].Param1), TRUE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), second);
}

TEST_F(Windows, DestroyingTheFrameDestroysTheClient)
{
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    Log.clear();
    ASSERT_TRUE(WinDestroyWindow(frame));
    EXPECT_EQ(MessagesOf(client), std::vector<ULONG>{WM_DESTROY});
    EXPECT_FALSE(WinIsWindow(Hab, frame));
    EXPECT_FALSE(WinIsWindow(Hab, client));
    // A handle is dead after its window is destroyed, and later calls with it fail instead of
    // reaching another window.
    EXPECT_FALSE(WinDestroyWindow(frame));
    EXPECT_FALSE(WinSetWindowPos(client, NULLHANDLE, 0, 0, 10, 10, SWP_SIZE));
    // A new window in the same slot does not answer to the old handle.
    HWND newClient = NULLHANDLE;
    MakeWindow(newClient);
    EXPECT_NE(newClient, client);
    EXPECT_FALSE(WinIsWindow(Hab, client));
}

TEST_F(Windows, TitleTextIsKeptAndCutToTheBuffer)
{
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    ASSERT_TRUE(WinSetWindowText(frame, "Pelkor/2- MAZE    "));
    char text[64];
    // The returned length leaves out the terminator but counts the four trailing blanks: 9 + 1 + 4
    // + 4 = 18.
    EXPECT_EQ(WinQueryWindowText(frame, sizeof text, text), 18);
    EXPECT_STREQ(text, "Pelkor/2- MAZE    ");
    // Seven bytes hold six characters and the terminator, so the text is cut to "Pelkor" and 6 is
    // returned.
    char small[7];
    EXPECT_EQ(WinQueryWindowText(frame, sizeof small, small), 6);
    EXPECT_STREQ(small, "Pelkor");
}

struct SysValueCase {
    LONG Index;
    LONG Default;
};

const SysValueCase SysValueCases[] = {
    {SV_CXSCREEN, 1024},  {SV_CYSCREEN, 768},  {SV_CXSIZEBORDER, 4},
    {SV_CYSIZEBORDER, 4}, {SV_CYTITLEBAR, 20}, {SV_CYMENU, 37},
};

TEST_F(Windows, SystemValuesFollowTheOptions)
{
    for (const SysValueCase& c : SysValueCases)
        EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, c.Index), c.Default) << c.Index;
    // A second start within the same test must replace the values of the first.
    PlatformOptions options;
    options.ScreenWidth = 1920;
    options.ScreenHeight = 1080;
    options.SizeBorder = 2;
    options.TitleBarHeight = 24;
    Start(options);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1920);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 1080);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER), 2);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 24);
}

TEST_F(Windows, AnchorBlockIsSharedAndCounted)
{
    // The program's joystick code takes its own anchor block while the window's is alive.
    HAB second = WinInitialize(0);
    EXPECT_EQ(second, Hab);
    // Each call undoes one WinInitialize: this one the call above, the next one the fixture's. The
    // third has nothing left to end and fails.
    EXPECT_TRUE(WinTerminate(second));
    EXPECT_TRUE(WinTerminate(Hab));
    EXPECT_FALSE(WinTerminate(Hab));
}

TEST_F(Windows, HugeSizesAreClampedNotAllocated)
{
    HWND client = NULLHANDLE;
    HWND frame = MakeWindow(client);
    // One call tests both ends: a width near the top of the 32-bit range and a height below zero.
    ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0x7FFFFFFF, -5, SWP_SIZE));
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    EXPECT_LE(rect.xRight, 8192);
    // Taking the borders and the title bar from -5 would give a negative height, so the client's
    // height stops at 0.
    EXPECT_EQ(rect.yTop, 0);
}

}  // namespace
