// The main window on the headless platform: placement and zoom, start-up failures, what the
// client shows, the message routing, and pausing in the message pump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "frontend_fixture.h"
#include "headless.h"
#include "test_hooks.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Placement rule

struct PlacementCase {
    const char* Name;
    int32_t Scale;
    WindowPlacement Expected;
};

const PlacementCase PlacementCases[] = {
    {"WindowSize1", 1, {380, 255, 264, 277}},
    // 520 x 469 at 252, 159: the status bar is left out of the vertical centring.
    {"WindowSize2", 2, {252, 159, 520, 469}},
    // Larger than the screen: negative positions, halves truncated toward zero.
    {"LargerThanScreen", 5, {-132, -128, 1288, 1045}},
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, OnA1024By768Screen)
{
    const PlacementCase& c = GetParam();
    ScreenWidth = 1024;
    ScreenHeight = 768;
    BorderWidth = 4;
    BorderHeight = 4;
    TitleBarHeight = 20;
    StatusBarHeight = 20;
    ViewWidth = c.Scale * 256;
    ViewHeight = c.Scale * 192;
    const WindowPlacement p = PlaceFrameWindow();
    EXPECT_EQ(p.x, c.Expected.x);
    EXPECT_EQ(p.y, c.Expected.y);
    EXPECT_EQ(p.cx, c.Expected.cx);
    EXPECT_EQ(p.cy, c.Expected.cy);
}

INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::ValuesIn(PlacementCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// The window on the headless desktop (1024 x 768, borders 4, title bar 20)

class Desktop : public HeadlessTest {
protected:
    void TearDown() override
    {
        if (opened) {
            DesktopClose();
        }
        RunningConsole = nullptr;
        HeadlessTest::TearDown();
    }

    // A console the window shows from now on, made the running one as the program's loop does.
    void StartConsole(std::initializer_list<uint8_t> program = {})
    {
        runningConsole_ = MakeTestConsole(program);
        ASSERT_NE(runningConsole_->Console, nullptr) << runningConsole_->Failure.Reason;
        RunningConsole = runningConsole_->Console.get();
    }

    // A setting in the profile that DesktopOpen reads.
    void Store(const char* key, int32_t value)
    {
        const HINI profile = PrfOpenProfile(NULLHANDLE, ProfilePath);
        ASSERT_NE(profile, NULLHANDLE);
        ASSERT_TRUE(PrfWriteProfileData(profile, "pelkor", key, &value, sizeof value));
        ASSERT_TRUE(PrfCloseProfile(profile));
    }

    void Open(const std::string& script = "")
    {
        if (!script.empty()) {
            StartPlatform(TestOptions(), script);
        }
        ASSERT_TRUE(DesktopOpen());
        opened = true;
    }

    void Close()
    {
        DesktopClose();
        opened = false;
    }

    static SWP FramePosition()
    {
        SWP swp = {};
        EXPECT_TRUE(WinQueryWindowPos(FrameWindow, &swp));
        return swp;
    }

    // The client's pixel at (x, y), counted from its top left, as 0x00RRGGBB.
    static uint32_t ClientPixel(LONG x, LONG y)
    {
        ClientSurface surface;
        EXPECT_TRUE(PlatformQuerySurface(ClientWindow, surface));
        if (surface.Pixels == nullptr || x >= surface.Width || y >= surface.Height) {
            ADD_FAILURE() << "no pixel " << x << ", " << y;
            return 0xFFFFFFFF;
        }
        return surface.Pixels[y * surface.Width + x] & 0xFFFFFF;
    }

    // FramePoll until the frame with this number has been polled; the last poll's frame count.
    static int64_t PollThrough(int64_t frame)
    {
        while (HeadlessFrameNumber() <= frame) {
            FramePoll();
        }
        return HeadlessFrameNumber();
    }

    bool opened = false;
    std::unique_ptr<TestConsole> runningConsole_;
};

TEST_F(Desktop, OpensCentredForTheStoredWindowSize)
{
    Store("windowsize", 2);
    Open();
    EXPECT_EQ(StatusBarHeight, 20);  // the built-in font's baseline extent is 16
    EXPECT_EQ(WindowScale, 2);
    const SWP swp = FramePosition();
    EXPECT_EQ(swp.x, 252);
    EXPECT_EQ(swp.y, 159);
    EXPECT_EQ(swp.cx, 520);
    EXPECT_EQ(swp.cy, 469);
    // The picture area comes from the real client rectangle.
    EXPECT_EQ(ViewWidth, 512);
    EXPECT_EQ(ViewHeight, 384);
    EXPECT_NE(DiveInstance, NULLHANDLE);
    EXPECT_TRUE(ImageBufferAllocated);
    EXPECT_FALSE(QuitRequested);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(Desktop, ZoomAndScopeReplaceTheWindow)
{
    Store("windowsize", 2);
    Open();
    ScopeLines = ScopeOnLines;
    SetWindowScale(0);
    SWP swp = FramePosition();
    EXPECT_EQ(WindowScale, 2);
    EXPECT_EQ(swp.cy, 469 + 16);
    EXPECT_EQ(swp.y, 151);
    EXPECT_EQ(ViewHeight, 400);
    ScopeLines = 0;
    SetWindowScale(1);
    swp = FramePosition();
    EXPECT_EQ(WindowScale, 1);
    EXPECT_EQ(swp.cx, 264);
    EXPECT_EQ(swp.cy, 277);
    EXPECT_EQ(ViewWidth, 256);
    EXPECT_EQ(ViewHeight, 192);
    SetWindowScale(-4);
    EXPECT_EQ(WindowScale, 1);
}

TEST_F(Desktop, ShowsTheTitleUntilACartridgeThenThePicture)
{
    Store("volume", 0);
    Open();
    // Row 119 of the title picture is its red stripe; the bar below the picture is pale grey.
    EXPECT_EQ(ClientPixel(128, 119), 0xDC3030u);
    EXPECT_EQ(ClientPixel(128, 192 + 10), 0xCCCCCCu);

    CartridgeLoaded = true;
    AutoSkip = false;
    SkipLevel = 0;
    StartConsole();
    uint8_t* image = ConsolePicture(*RunningConsole);
    std::fill(image, image + ScreenImageWidth * ScreenImageHeight, uint8_t{4});  // dark blue
    image[PictureTop * ScreenImageWidth + PictureLeft] = 15;                     // white
    // The first poll sets the blitter up (WM_VRNENABLED, posted when the image was registered).
    FramePoll();
    DisplayFrame();
    // The accurate picture's colours, from the chip's data sheet.
    EXPECT_EQ(ClientPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(ClientPixel(1, 0), 0x5455EDu);
    EXPECT_EQ(ClientPixel(255, 191), 0x5455EDu);

    // The scope key: the picture area grows by eight lines and shows the line of silence,
    // since the audio is off.
    ScopeLines = ScopeOnLines;
    SetWindowScale(0);
    FramePoll();
    DisplayFrame();
    EXPECT_EQ(ClientPixel(100, 192 + 4), 0x00FF00u);
    EXPECT_EQ(ClientPixel(100, 192 + 3), 0x000000u);
}

// The picture keeps the console's aspect in any window: as large as fits, centred.
struct FitCase {
    const char* Name;
    LONG Width;
    LONG Height;
    LONG Lines;
    PictureFit Expected;
};

TEST(PictureFitting, LargestCentredPictureOfTheConsolesAspect)
{
    const FitCase cases[] = {
        {"WholeZoomIsExact", 512, 384, 192, {0, 0, 512, 384}},
        {"WholeZoomWithScopeIsExact", 768, 600, 200, {0, 0, 768, 600}},
        {"WideAreaHasBarsLeftAndRight", 700, 480, 192, {30, 0, 640, 480}},
        {"TallAreaHasBarsAboveAndBelow", 256, 400, 192, {0, 104, 256, 192}},
        {"OddSizeRounds", 701, 443, 192, {55, 0, 591, 443}},
        {"NoAreaNoPicture", 0, 300, 192, {0, 0, 0, 300}},
    };
    for (const FitCase& c : cases) {
        const PictureFit fit = FitPicture(c.Width, c.Height, c.Lines);
        EXPECT_EQ(fit.X, c.Expected.X) << c.Name;
        EXPECT_EQ(fit.Y, c.Expected.Y) << c.Name;
        EXPECT_EQ(fit.Width, c.Expected.Width) << c.Name;
        EXPECT_EQ(fit.Height, c.Expected.Height) << c.Name;
    }
}

// The status line gives the picture's size: in a window sized by hand that is the fitted
// picture, not the area with its bars; at a whole zoom both are the same.
TEST_F(Desktop, StatusLineShowsThePicturesSizeAfterAResize)
{
    Store("windowsize", 1);
    Open();
    SWP before = FramePosition();
    WinSetWindowPos(FrameWindow, NULLHANDLE, 0, 0, before.cx + 700 - 256, before.cy + 480 - 192, SWP_SIZE);
    FramePoll();
    ASSERT_EQ(ViewWidth, 700);
    FormatStatusText();
    EXPECT_NE(std::string(StatusText).find(" 640x480 "), std::string::npos) << StatusText;
    WinSetWindowPos(FrameWindow, NULLHANDLE, 0, 0, before.cx + 300 - 256, before.cy + 400 - 192, SWP_SIZE);
    FramePoll();
    FormatStatusText();
    EXPECT_NE(std::string(StatusText).find(" 300x225 "), std::string::npos) << StatusText;
    SetWindowScale(2);
    FramePoll();
    FormatStatusText();
    EXPECT_NE(std::string(StatusText).find(" 512x384 "), std::string::npos) << StatusText;
}

// Resized by hand to 700 pixels wide, the window shows the picture 4:3 in the middle with the
// backdrop colour beside it; Ctrl+2 then gives an exact 512 x 384 picture with no bars.
TEST_F(Desktop, ResizedWindowKeepsTheAspectWithTheBackdropAround)
{
    Store("volume", 0);
    Store("windowsize", 1);
    Open();
    CartridgeLoaded = true;
    AutoSkip = false;
    SkipLevel = 0;
    // The console's program sets the backdrop (register 7) to cyan, and about a frame and a half
    // later (3460 turns of 26 cycles: past the first frame, within the second) to white.
    StartConsole({
        0x3E, 0x07, 0xD3, 0xBF, 0x3E, 0x87, 0xD3, 0xBF,  // register 7 = 7
        0x01, 0x84, 0x0D,                                // the wait
        0x0B, 0x78, 0xB1, 0x20, 0xFB,                    //
        0x3E, 0x0F, 0xD3, 0xBF, 0x3E, 0x87, 0xD3, 0xBF,  // register 7 = 15
        0x18, 0xFE,                                      // and stays
    });
    Console& console = *RunningConsole;
    RunFrame(console, FrameInput{});
    ASSERT_EQ(ConsoleBackdrop(console), 7);  // cyan
    // The picture dark blue inside borders of the backdrop colour.
    const auto paint = [&console] {
        uint8_t* image = ConsolePicture(console);
        for (int y = 0; y < ScreenImageHeight; ++y) {
            for (int x = 0; x < ScreenImageWidth; ++x) {
                const bool picture = x >= PictureLeft && x < PictureLeft + PictureWidth && y >= PictureTop &&
                                     y < PictureTop + PictureHeight;
                image[y * ScreenImageWidth + x] = picture ? 4 : ConsoleBackdrop(console);
            }
        }
    };
    paint();
    SWP before = FramePosition();
    // A client of 700 x (480 + status bar).
    WinSetWindowPos(FrameWindow, NULLHANDLE, 0, 0, before.cx + 700 - 256, before.cy + 480 - 192, SWP_SIZE);
    FramePoll();
    DisplayFrame();
    ASSERT_EQ(ViewWidth, 700);
    ASSERT_EQ(ViewHeight, 480);
    const uint32_t blue = ClientPixel(350, 240);
    const uint32_t cyan = ClientPixel(10, 240);
    EXPECT_NE(blue, cyan);
    // 640 x 480 from column 30: the bars are columns 0-29 and 670-699.
    EXPECT_EQ(ClientPixel(29, 240), cyan);
    EXPECT_EQ(ClientPixel(30, 240), blue);
    EXPECT_EQ(ClientPixel(669, 240), blue);
    EXPECT_EQ(ClientPixel(670, 240), cyan);
    EXPECT_EQ(ClientPixel(699, 0), cyan);
    EXPECT_EQ(ClientPixel(350, 479), blue);
    // The backdrop changes colour: so do the bars.
    RunFrame(console, FrameInput{});
    ASSERT_EQ(ConsoleBackdrop(console), 15);
    paint();
    DisplayFrame();
    EXPECT_EQ(ClientPixel(10, 240), 0xFFFFFFu);  // the palette's white

    SetWindowScale(2);
    FramePoll();
    DisplayFrame();
    EXPECT_EQ(ViewWidth, 512);
    EXPECT_EQ(ViewHeight, 384);
    EXPECT_EQ(PictureBarCount, 0);
    EXPECT_EQ(ClientPixel(0, 0), blue);
    EXPECT_EQ(ClientPixel(511, 383), blue);
}

struct DiveFailureCase {
    const char* Name;
    bool FailQueryCaps;
    bool FailOpen;
    ULONG Depth;
    const char* Text;
};

const DiveFailureCase DiveFailureCases[] = {
    {"QueryCaps", true, false, 24, "Error: DIVE routines cannot function in this system environment."},
    {"SixteenColours", false, false, 4, "Error: Not enough screen colors to run DIVE.  Must be at least 256 colors."},
    {"Open", false, true, 24, "Error: Unable to open an instance of DIVE."},
};

class DiveFailure : public Desktop, public ::testing::WithParamInterface<DiveFailureCase> {};

TEST_P(DiveFailure, StartFailsBeforeAnyWindowWithOneMessage)
{
    const DiveFailureCase& c = GetParam();
    if (c.FailQueryCaps) {
        PlatformInjectDiveFailure(DiveCall::QueryCaps, DIVE_ERR_INVALID_INSTANCE);
    }
    if (c.FailOpen) {
        PlatformInjectDiveFailure(DiveCall::Open, DIVE_ERR_TOO_MANY_INSTANCES);
    }
    PlatformSetScreenDepth(c.Depth);
    EXPECT_FALSE(DesktopOpen());
    EXPECT_EQ(FrameWindow, NULLHANDLE);
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Title, "   This program is unable to run.");
    EXPECT_EQ(HeadlessMessageBoxes()[0].Text, c.Text);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Style, 0x30u);
    WindowDestroy();
}

INSTANTIATE_TEST_SUITE_P(Cases, DiveFailure, ::testing::ValuesIn(DiveFailureCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(Desktop, ImageBufferFailureIsSilent)
{
    PlatformInjectDiveFailure(DiveCall::AllocImageBuffer, DIVE_ERR_ALLOCATION_ERROR);
    Open();
    EXPECT_FALSE(ImageBufferAllocated);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    DisplayFrame();
    Close();
    EXPECT_FALSE(ImageBufferAllocated);
}

TEST_F(Desktop, CloseReleasesTheWindowAndStopsTheMachine)
{
    Open();
    Close();
    EXPECT_TRUE(QuitRequested);  // WM_DESTROY
    EXPECT_EQ(FrameWindow, NULLHANDLE);
    EXPECT_EQ(ClientWindow, NULLHANDLE);
    EXPECT_EQ(DiveInstance, NULLHANDLE);
    EXPECT_EQ(WindowPs, NULLHANDLE);
    EXPECT_EQ(WindowPalette, NULLHANDLE);
    EXPECT_EQ(AnchorBlock, NULLHANDLE);
    EXPECT_FALSE(ImageBufferAllocated);
}

// ---------------------------------------------------------------------------------------------
// Routing and the pump

struct ActivateCase {
    uint32_t Before;
    bool Activated;
    uint32_t After;
};

TEST(Activation, PauseStateTransitions)
{
    const ActivateCase cases[] = {
        {0, false, 2}, {2, true, 0},  // switching away pauses, back resumes
        {1, false, 3}, {3, true, 1},  // a pause by the P key outlasts the switch
        {1, true, 1},  {2, false, 2},
    };
    for (const ActivateCase& c : cases) {
        PauseState = c.Before;
        EXPECT_EQ(MainWindowProc(NULLHANDLE, WM_ACTIVATE, MPFROMSHORT(c.Activated ? 1 : 0), nullptr), nullptr);
        EXPECT_EQ(PauseState, c.After) << c.Before << (c.Activated ? " activated" : " deactivated");
    }
    PauseState = 0;
}

struct PumpCase {
    const char* Name;
    const char* Script;
    int64_t Poll;     // the frame whose poll is watched
    int64_t Returns;  // frame count when that poll returns
    bool Quit;
    bool Change;
    uint32_t PauseAfter = 0;
};

const PumpCase PumpCases[] = {
    {"FocusLostWaitsForFocus", "3 focus lost\n6 focus gained\n9 key down X\n", 3, 7, false, false},
    {"UserPauseOutlastsFocus",
     "2 key down P\n2 key up P\n4 focus lost\n5 focus gained\n8 key down P\n8 key up P\n9 key down X\n", 2, 9, false,
     false},
    // A close request while paused ends the wait at once: the machine stops at the end of that
    // frame, still paused, rather than after a pause that may never be lifted.
    {"CloseWhilePaused", "2 key down P\n2 key up P\n3 close\n6 key down P\n6 key up P\n9 key down X\n", 2, 4, true,
     false, 1},
    {"EscapeWhilePaused", "2 key down P\n2 key up P\n4 key down Escape\n4 key up Escape\n9 key down X\n", 2, 5, true,
     false, 1},
    // Nothing more can come: the platform's quit message ends the pause.
    {"QuitWhilePaused", "2 key down P\n2 key up P\n", 2, 3, true, false},
    // Menu command 1 asks while the game waits: a cancel, or a choice that cannot start (no such
    // file here), lets it run on; the selection tests show a choice that starts stopping it.
    {"MenuNewCartridgeThatCannotStart", "1 filedialog /carts/next.rom\n1 menu 1\n9 key down X\n", 1, 2, false, false},
    {"MenuNewCartridgeCancelled", "1 filedialog cancel\n1 menu 1\n9 key down X\n", 1, 2, false, false},
    {"MenuUnknownCommand", "1 menu 9\n9 key down X\n", 1, 2, false, false},
    {"CloseButton", "1 close\n9 key down X\n", 1, 2, true, false},
};

class Pump : public Desktop, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(Pump, PollReturnsAfter)
{
    const PumpCase& c = GetParam();
    Open(c.Script);
    PollThrough(c.Poll - 1);
    EXPECT_FALSE(QuitRequested);
    FramePoll();
    EXPECT_EQ(HeadlessFrameNumber(), c.Returns);
    EXPECT_EQ(PauseState, c.PauseAfter);
    EXPECT_EQ(QuitRequested, c.Quit);
    EXPECT_EQ(ChangeCartridge, c.Change);
    // The window is closed only by DesktopClose.
    EXPECT_TRUE(WinIsWindow(AnchorBlock, FrameWindow));
}

INSTANTIATE_TEST_SUITE_P(Cases, Pump, ::testing::ValuesIn(PumpCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// A pause shows in the status line and the title, and both lose the sign when it ends; a title
// that happens to end in the sign's text is marked only once.
TEST_F(Desktop, PauseIsShownInTheStatusLineAndTheTitle)
{
    Open();
    const std::string titles[] = {"Pelkor/2- demo", "Pelkor/2- game - Paused"};
    for (const std::string& title : titles) {
        WinSetWindowText(FrameWindow, title.c_str());
        char shown[300] = {};
        PauseState = PausedByUser;
        ShowPauseSign();
        WinQueryWindowText(FrameWindow, sizeof shown, shown);
        const bool markedBefore = title.size() > 9 && title.compare(title.size() - 9, 9, " - Paused") == 0;
        EXPECT_EQ(std::string(shown), markedBefore ? title : title + " - Paused");
        const std::string line = StatusText;
        EXPECT_EQ(line.substr(line.size() - 7), " Paused") << line;
        ShowPauseSign();
        WinQueryWindowText(FrameWindow, sizeof shown, shown);
        EXPECT_EQ(std::string(shown), markedBefore ? title : title + " - Paused") << "marked twice";
        PauseState = 0;
        ShowPauseSign();
        WinQueryWindowText(FrameWindow, sizeof shown, shown);
        EXPECT_EQ(std::string(shown), markedBefore ? title.substr(0, title.size() - 9) : title);
        EXPECT_EQ(std::string(StatusText).find("Paused"), std::string::npos) << StatusText;
    }
}

// Ctrl+F12 records a video as PNG files, one per frame run, each the picture F12 would save, in
// a numbered folder of its own under videos/; "VID" shows meanwhile, and a second Ctrl+F12 ends
// it, saying how many frames it holds. The next recording takes the next folder.
TEST_F(Desktop, VideoRecordingWritesAPictureForEveryFrame)
{
    Open("1 key down Ctrl+F12\n1 key up Ctrl+F12\n5 key down Ctrl+F12\n5 key up Ctrl+F12\n"
         "6 key down Ctrl+F12\n6 key up Ctrl+F12\n7 key down Ctrl+F12\n7 key up Ctrl+F12\n");
    StartConsole({0x3E, 0x07, 0xD3, 0xBF, 0x3E, 0x87, 0xD3, 0xBF, 0x18, 0xFE});
    std::snprintf(RunningCartridge, sizeof RunningCartridge, "%s", (folder / "game.rom").c_str());
    Console& console = *RunningConsole;
    const auto frame = [&] {
        RunFrame(console, FrameInput{});
        FramePoll();
        DisplayFrame();
    };
    frame();  // frame 0
    EXPECT_FALSE(VideoRecordingRuns());
    frame();  // frame 1's poll starts the recording, and that frame is its first
    ASSERT_TRUE(VideoRecordingRuns());
    FormatStatusText();
    EXPECT_NE(std::string(StatusText).find(" VID"), std::string::npos) << StatusText;
    frame();
    frame();
    frame();
    frame();  // frame 5's poll ends it
    EXPECT_FALSE(VideoRecordingRuns());
    FormatStatusText();
    EXPECT_NE(std::string(StatusText).find("recorded videos/game-0001 (4 frames)"), std::string::npos) << StatusText;
    const std::filesystem::path video = folder / "videos" / "game-0001";
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(video)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 4u);
    RgbPicture first;
    std::string error;
    ASSERT_TRUE(ReadPng((video / "frame-000001.png").string(), first, error)) << error;
    const RgbPicture now = ConsoleScreenshot(console);
    EXPECT_EQ(first.Width, now.Width);
    EXPECT_EQ(first.Pixels, now.Pixels) << "the picture does not change in this program";
    EXPECT_FALSE(std::filesystem::exists(video / "frame-000005.png"));
    frame();
    frame();  // on at 6, off at 7
    EXPECT_TRUE(std::filesystem::exists(folder / "videos" / "game-0002" / "frame-000001.png"));
}

// A slot's word and a screenshot's note are news: the status line shows them for a while, then
// goes back to its figures instead of saying "loaded" for the rest of the game.
TEST_F(Desktop, NotesLeaveTheStatusLineAfterAWhile)
{
    Open();
    StartConsole();
    std::snprintf(RunningCartridge, sizeof RunningCartridge, "%s", (folder / "game.rom").c_str());
    SaveToSlot();
    ASSERT_TRUE(TakeScreenshot());
    ShowStatusText();
    std::string line = StatusText;
    EXPECT_NE(line.find("slot 0 saved"), std::string::npos) << line;
    EXPECT_NE(line.find("saved screenshots/game-0001.png"), std::string::npos) << line;
    DosSleep(StatusNoteMilliseconds - 100);
    ShowStatusText();
    line = StatusText;
    EXPECT_NE(line.find("slot 0 saved"), std::string::npos) << "gone too soon: " << line;
    EXPECT_NE(line.find("game-0001.png"), std::string::npos) << "gone too soon: " << line;
    DosSleep(200);
    ShowStatusText();
    line = StatusText;
    EXPECT_EQ(line.find("saved"), std::string::npos) << line;
    EXPECT_NE(line.find("slot 0"), std::string::npos) << line;
}

// The pause by P marks the title while the emulation waits, and the mark goes when it goes on.
TEST_F(Desktop, PollWaitsPausedWithTheTitleMarked)
{
    Open("2 key down P\n2 key up P\n5 key down P\n5 key up P\n9 key down X\n");
    WinSetWindowText(FrameWindow, "Pelkor/2- demo");
    PollThrough(5);
    char shown[300] = {};
    WinQueryWindowText(FrameWindow, sizeof shown, shown);
    EXPECT_STREQ(shown, "Pelkor/2- demo");
    EXPECT_EQ(PauseState, 0u);
}

// Keys typed on the host reach the console's controller words at the next frame's poll.
TEST_F(Desktop, KeysReachJoyStateAtTheNextPoll)
{
    Open("1 key down Keypad -\n2 key up Keypad -\n3 key down Up\n3 key down 4\n4 key down Ctrl+2\n9 key down X\n");
    PollThrough(1);
    EXPECT_EQ(JoyState[0], 0xFFFB);
    EXPECT_EQ(JoyState[1], 0xFFFF);
    PollThrough(2);
    EXPECT_EQ(JoyState[0], 0xFFFF);
    PollThrough(3);
    EXPECT_EQ(JoyState[0], 0xFEFF);
    EXPECT_EQ(JoyState[1], 0xFFF4);
    PollThrough(4);
    EXPECT_EQ(WindowScale, 2);
    EXPECT_EQ(FramePosition().cx, 520);
}

// Ctrl+9 on the 1024 x 768 screen gives the largest zoom whose frame fits (3), not a window
// larger than the screen; a zoom that fits is taken as asked, also with the scope's lines.
TEST_F(Desktop, ZoomKeysStopAtWhatFitsTheScreen)
{
    Open("1 key down Ctrl+9\n2 key down Ctrl+2\n3 key down O\n4 key down Ctrl+9\n9 key down X\n");
    PollThrough(1);
    EXPECT_EQ(WindowScale, 3);
    SWP frame = FramePosition();
    EXPECT_LE(frame.cy, 768);
    EXPECT_LE(frame.cx, 1024);
    PollThrough(2);
    EXPECT_EQ(WindowScale, 2);
    PollThrough(4);
    EXPECT_EQ(WindowScale, 3);
    frame = FramePosition();
    EXPECT_LE(frame.cy, 768) << "with the scope";
}

// The window's picture area at a zoom for each shape: square pixels with or without the scope,
// the television's 8/7 wide pixels, and the border's 272 x 208; the blitter's source follows.
TEST(PictureShapeTest, ShownSizeAtAZoom)
{
    struct Row {
        int32_t Aspect, Border, Scope, Zoom, Width, Height, SourceX, SourceY;
    };
    const Row rows[] = {
        {0, 0, 0, 1, 256, 192, PictureLeft, PictureTop},
        {0, 0, 0, 3, 768, 576, PictureLeft, PictureTop},
        {0, 0, 8, 2, 512, 400, PictureLeft, PictureTop},
        {1, 0, 0, 1, 293, 192, PictureLeft, PictureTop},
        {1, 0, 0, 3, 878, 576, PictureLeft, PictureTop},
        {0, 1, 0, 2, 544, 416, 0, 0},
        {0, 1, 8, 2, 544, 416, 0, 0},
        {1, 1, 0, 1, 311, 208, 0, 0},
    };
    for (const Row& row : rows) {
        TvAspect = row.Aspect;
        ShowBorder = row.Border;
        ScopeLines = row.Scope;
        EXPECT_EQ(ShownWidth(row.Zoom), row.Width) << row.Aspect << row.Border << row.Scope << row.Zoom;
        EXPECT_EQ(ShownHeight(row.Zoom), row.Height) << row.Aspect << row.Border << row.Scope << row.Zoom;
        EXPECT_EQ(PictureShownPart().X, row.SourceX);
        EXPECT_EQ(PictureShownPart().Y, row.SourceY);
    }
    TvAspect = DefaultTvAspect;
    ShowBorder = DefaultShowBorder;
    ScopeLines = 0;
}

// A window of another shape than the picture's: as large as fits, centred, whole zooms exact.
TEST(PictureShapeTest, FitsTheShapeCentred)
{
    const PictureFit square = FitPictureShape(800, 576, 256, 192);
    EXPECT_EQ(square.X, 16);
    EXPECT_EQ(square.Y, 0);
    EXPECT_EQ(square.Width, 768);
    EXPECT_EQ(square.Height, 576);
    const PictureFit tv = FitPictureShape(878, 700, 256 * 8, 192 * 7);
    EXPECT_EQ(tv.X, 0);
    EXPECT_EQ(tv.Width, 878);
    EXPECT_EQ(tv.Height, 576);
    EXPECT_EQ(tv.Y, 62);
}

}  // namespace
