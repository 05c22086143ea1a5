// Cartridge selection: where the next cartridge comes from (command line, drop, file dialog,
// cancel), the title and documentation paths made from it, over-long paths, the drag-over test,
// and the documentation and help commands with their viewer sessions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "backend.h"
#include "devices.h"
#include "frontend_fixture.h"
#include "headless/headless.h"
#include "joystick.h"
#include "audio_stream.h"

namespace {

// One name for both registering the class and creating the window; the two have to agree for the
// client to get TestClientProc.
constexpr char TestClientClass[] = "SelectionTestClient";

// What the test window's drag-and-drop handling saw.
MRESULT LastDragOver = nullptr;
// These counters and LastDragOver stand outside the fixture because a window procedure is a plain
// function with no test object to write to. Restart sets them back.
int DragOvers = 0;
int Drops = 0;

// Hands the two drag messages to the program's own DragOver and Drop and notes what happened, so
// the tests drive the real handlers through the message queue. Other messages get the default
// handling.
MRESULT TestClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case DM_DRAGOVER:
        ++DragOvers;
        // The answer is kept as well as returned, so that a test can take its two halves apart
        // after the queue has run empty.
        LastDragOver = DragOver(mp1);
        return LastDragOver;
    case DM_DROP:
        ++Drops;
        Drop(mp1);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// A frame and client of our own: the title lands on the frame, drops on the client.
class SelectionTest : public HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // Each test begins with an open window and an empty script. A test that needs scripted
        // drops or dialog answers calls Restart again, which closes this window first.
        Restart("");
    }

    void TearDown() override
    {
        // The window goes while the platform set up by the base fixture is still there, so this
        // comes before the base TearDown.
        CloseWindow();
        HeadlessTest::TearDown();
    }

    // A cartridge file the drop check can start (with the test BIOS, written beside it), in the
    // test's games folder; its full path.
    std::string Cartridge(const std::string& name, const std::string& content = std::string())
    {
        const auto built = MakeTestConsole();
        const std::filesystem::path bios = folder / "coleco.rom";
        // The temporary stream closes at the end of the statement, so the whole BIOS is on disk
        // before anything tries to start with it.
        std::ofstream(bios, std::ios::binary).write(reinterpret_cast<const char*>(built->Bios.data()),
                                                     static_cast<std::streamsize>(built->Bios.size()));
        // Points the program at the BIOS just written. Without it a cartridge that is good in
        // itself could be refused for want of a BIOS.
        std::snprintf(BiosPath, sizeof BiosPath, "%s", bios.c_str());
        const std::filesystem::path path = folder / "games" / name;
        // The parent of the full path is made, not just the games folder, because a name may bring
        // a folder of its own, as the long-path cases do.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary);
        // Empty content stands for the valid test image, so this helper cannot make an empty file.
        // Other text is written just as given.
        if (content.empty()) {
            file.write(reinterpret_cast<const char*>(built->Cartridge.data()),
                       static_cast<std::streamsize>(built->Cartridge.size()));
        } else {
            file << content;
        }
        return path.string();
    }

    // Restarts the platform on a script, opens the window and releases frame 0's script lines.
    void Restart(const std::string& script)
    {
        // Does nothing on handles that are already null, so Restart can be called any number of
        // times in one test.
        CloseWindow();
        StartPlatform(PlatformOptions{}, script);
        // These lines clear what an earlier selection left in the globals. QuitRequested,
        // ChangeCartridge, PauseState and CartridgeNote are not set here, so a test that restarts
        // midway has to mind them itself.
        std::snprintf(PendingCartridge, sizeof PendingCartridge, "%s", NoPendingCartridge);
        CommandLineCartridge = 0;
        DocsDirectory[0] = DocsFileName[0] = DocsPath[0] = DisplayName[0] = '\0';
        LastDragOver = nullptr;
        DragOvers = Drops = 0;

        AnchorBlock = WinInitialize(0);
        // The order is the one Presentation Manager asks for: anchor block, then message queue,
        // then window class, then window.
        MessageQueue = WinCreateMsgQueue(AnchorBlock, 0);
        ASSERT_TRUE(WinRegisterClass(AnchorBlock, TestClientClass, TestClientProc, 0, 0));
        ULONG flags = FCF_TITLEBAR;
        FrameWindow = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, TestClientClass, "", 0, 0, 0, &ClientWindow);
        // A failed ASSERT here ends Restart alone; the test that called it still runs on, without
        // a usable window.
        ASSERT_NE(FrameWindow, NULLHANDLE);
        WinSetWindowPos(FrameWindow, NULLHANDLE, 0, 0, 300, 300, PlaceAndShow);
        // Comes last, so the window is already placed and shown when a scripted drop for frame 0
        // is released.
        PlatformFrameBoundary();
    }

    // Takes things down in the reverse of the order Restart made them. Each handle is checked, so
    // it also copes with a Restart that stopped halfway.
    void CloseWindow()
    {
        if (FrameWindow != NULLHANDLE) {
            WinDestroyWindow(FrameWindow);
        }
        if (MessageQueue != NULLHANDLE) {
            WinDestroyMsgQueue(MessageQueue);
        }
        if (AnchorBlock != NULLHANDLE) {
            WinTerminate(AnchorBlock);
        }
        // With the handles back at null, a second call finds nothing to destroy twice.
        FrameWindow = ClientWindow = NULLHANDLE;
        MessageQueue = NULLHANDLE;
        AnchorBlock = NULLHANDLE;
    }

    // Dispatches what the queue holds.
    void Pump()
    {
        QMSG message;
        // WinGetMsg waits when the queue is empty, so the loop looks first without removing
        // anything and fetches a message just when there is one.
        while (WinPeekMsg(AnchorBlock, &message, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
            // WinGetMsg returns false for WM_QUIT. That message is taken off the queue but not
            // dispatched, and the loop goes on.
            if (WinGetMsg(AnchorBlock, &message, NULLHANDLE, 0, 0)) {
                WinDispatchMsg(AnchorBlock, &message);
            }
        }
    }

    std::string Title() const
    {
        char title[128] = {};
        // Reads the title back from the frame window, so the tests see what was really set there
        // and not just the text in StatusText.
        WinQueryWindowText(FrameWindow, sizeof title, title);
        return title;
    }
};

// ---------------------------------------------------------------------------------------------
// Title and documentation paths

struct NameCase {
    const char* Name;
    std::string Path;
    std::string TitleText;
    // A leading "$CWD" stands for the current folder, which is filled in while the test runs. The
    // same goes for Docs.
    std::string Directory;
    // Empty when the name with its new extension does not fit; Docs is then empty too.
    std::string DocsName;
    std::string Docs;
};

std::ostream& operator<<(std::ostream& os, const NameCase& c)
{
    return os << c.Name;
}

class SelectionNameTest : public SelectionTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SelectionNameTest, TitleAndDocumentationFromTheCommandLineCartridge)
{
    const NameCase& c = GetParam();
    char path[CCHMAXPATH] = {};
    // The terminator has to fit as well, so the path must be shorter than the buffer for the copy
    // of size + 1 bytes below.
    ASSERT_LT(c.Path.size(), sizeof path);
    std::memcpy(path, c.Path.c_str(), c.Path.size() + 1);
    // Says that the buffer already holds the cartridge to load. One selection uses it up, which
    // the check for 0 below confirms.
    CommandLineCartridge = 1;
    const uint64_t dialogs = PlatformReport().FileDialogs;

    ASSERT_TRUE(SelectCartridge(path));

    EXPECT_EQ(std::string(path), c.Path);
    EXPECT_EQ(PlatformReport().FileDialogs, dialogs) << "no dialog for the command line's cartridge";
    EXPECT_EQ(CommandLineCartridge, 0);
    EXPECT_EQ(std::string(StatusText), c.TitleText);
    EXPECT_EQ(Title(), c.TitleText);
    // A bare name is found in the current folder, whose real path the docs folder is beside.
    const std::string here = std::filesystem::canonical(".").string();
    // Swaps the four characters of "$CWD" for the real folder, when they stand at the start: with
    // /tmp/t as the current folder, "$CWD/../docs/" becomes "/tmp/t/../docs/". Other texts come
    // back unchanged.
    const auto placed = [&here](std::string text) {
        if (text.rfind("$CWD", 0) == 0) text.replace(0, 4, here);
        return text;
    };
    EXPECT_EQ(std::string(DocsDirectory), placed(c.Directory));
    EXPECT_EQ(std::string(DocsFileName), c.DocsName);
    EXPECT_EQ(std::string(DocsPath), placed(c.Docs));
    EXPECT_TRUE(CartridgeLoaded);
}

// These lengths sit at the edge of CCHMAXPATH, which is 260. Dir250 with "/../docs/" is 259
// characters and just fits with its terminator; adding "g.doc" makes 264, which does not. Name256
// with ".doc" is 260 characters and would need 261 bytes, while the path Name256 + ".c" still
// fits.
const std::string Dir250(250, 'd');
const std::string Name100(100, 'n');
const std::string Name256(256, 'a');

// The extension runs from the last dot of the file name; a dot in a folder does not count. In the
// title four blanks take its place, even for the two characters of "x.c", and in the docs name
// ".doc" does. A name without an extension gets neither. Titles are cut at 63 characters:
// "Pelkor/2- " takes ten, so 53 of the hundred n's are left.
INSTANTIATE_TEST_SUITE_P(
    Paths, SelectionNameTest,
    ::testing::Values(
        NameCase{"HostPath", "/home/u/roms/maze.rom", "Pelkor/2- maze    ", "/home/u/roms/../docs/", "maze.doc",
                 "/home/u/roms/../docs/maze.doc"},
        NameCase{"BackslashPath", "D:\\EMU\\ROMS\\MAZE.ROM", "Pelkor/2- MAZE    ", "D:\\EMU\\ROMS/../docs/", "MAZE.doc",
                 "D:\\EMU\\ROMS/../docs/MAZE.doc"},
        NameCase{"BareName", "game.rom", "Pelkor/2- game    ", "$CWD/../docs/", "game.doc", "$CWD/../docs/game.doc"},
        NameCase{"RootDirectory", "/a.rom", "Pelkor/2- a    ", "/../docs/", "a.doc", "/../docs/a.doc"},
        NameCase{"NoExtension", "roms/NOEXT", "Pelkor/2- NOEXT", "roms/../docs/", "NOEXT", "roms/../docs/NOEXT"},
        NameCase{"DotOnlyInTheDirectory", "dir.v2/game", "Pelkor/2- game", "dir.v2/../docs/", "game",
                 "dir.v2/../docs/game"},
        NameCase{"LastDotCounts", "my.game.rom", "Pelkor/2- my.game    ", "$CWD/../docs/", "my.game.doc",
                 "$CWD/../docs/my.game.doc"},
        NameCase{"ShortExtension", "x.c", "Pelkor/2- x    ", "$CWD/../docs/", "x.doc", "$CWD/../docs/x.doc"},
        NameCase{"LongNameCutInTheTitle", Name100 + ".rom", ("Pelkor/2- " + Name100).substr(0, 63), "$CWD/../docs/",
                 Name100 + ".doc", "$CWD/../docs/" + Name100 + ".doc"},
        // Directory and name fit the slots, the two joined do not: no documentation path.
        NameCase{"DocumentationPathTooLong", Dir250 + "/g.rom", "Pelkor/2- g    ", Dir250 + "/../docs/", "g.doc", ""},
        // The name with ".doc" would not fit its slot.
        NameCase{"DocumentationNameTooLong", Name256 + ".c", ("Pelkor/2- " + Name256).substr(0, 63), "$CWD/../docs/",
                 "", ""}),
    [](const auto& tested) { return std::string(tested.param.Name); });

// ---------------------------------------------------------------------------------------------
// Where the cartridge comes from

TEST_F(SelectionTest, FileDialogChoiceThenCancel)
{
    // The two answers are used in turn, one for each dialog: the first call gets the path and the
    // second the cancel.
    Restart("0 filedialog /carts/Space Game.ROM\n0 filedialog cancel\n");
    char path[CCHMAXPATH] = "untouched";

    ASSERT_TRUE(SelectCartridge(path));
    EXPECT_EQ(std::string(path), "/carts/Space Game.ROM");
    EXPECT_EQ(Title(), "Pelkor/2- Space Game    ");
    EXPECT_EQ(std::string(DocsPath), "/carts/../docs/Space Game.doc");
    EXPECT_EQ(CartridgeFileDialog.cbSize, 328u);
    EXPECT_EQ(CartridgeFileDialog.fl, 0x121u);
    EXPECT_STREQ(CartridgeFileDialog.pszTitle, "Select Cartridge for Pelkor/2");
    EXPECT_STREQ(CartridgeFileDialog.szFullFile, "/carts/Space Game.ROM") << "the next dialog starts there";

    EXPECT_FALSE(SelectCartridge(path));
    EXPECT_EQ(PlatformReport().FileDialogs, 2u);
    EXPECT_EQ(std::string(path), "/carts/Space Game.ROM") << "a cancelled dialog leaves the path";
    EXPECT_EQ(Title(), "Pelkor/2- Space Game    ");
}

TEST_F(SelectionTest, OverlongChoiceIsReportedAndTheDialogAsksAgain)
{
    // The first answer is 305 characters long, more than the path buffer holds. One call to
    // SelectCartridge has to report it and then go on to the second answer, hence two dialogs and
    // one box.
    Restart("0 filedialog /" + std::string(300, 'a') + ".rom\n0 filedialog /carts/short.rom\n");
    char path[CCHMAXPATH] = "";

    ASSERT_TRUE(SelectCartridge(path));
    EXPECT_EQ(std::string(path), "/carts/short.rom");
    EXPECT_EQ(PlatformReport().FileDialogs, 2u);
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Title, "Cartridge path is too long!");
}

TEST_F(SelectionTest, CancelledFirstDialogLoadsNothing)
{
    char path[CCHMAXPATH] = "";
    EXPECT_FALSE(SelectCartridge(path)) << "the headless dialog cancels when the script has no answer";
    EXPECT_FALSE(CartridgeLoaded);
    EXPECT_EQ(Title(), "");
}

TEST_F(SelectionTest, CommandLineCartridgeFirstThenTheDialog)
{
    Restart("0 filedialog /carts/next.rom\n");
    char path[CCHMAXPATH] = "first.rom";
    // The mark covers one selection. The second call below finds it cleared and goes to the
    // dialog, though the path buffer still holds a name.
    CommandLineCartridge = 1;

    ASSERT_TRUE(SelectCartridge(path));
    EXPECT_EQ(std::string(path), "first.rom");
    EXPECT_EQ(PlatformReport().FileDialogs, 0u);

    ASSERT_TRUE(SelectCartridge(path));
    EXPECT_EQ(std::string(path), "/carts/next.rom");
    EXPECT_EQ(PlatformReport().FileDialogs, 1u);
}

// Asked for another cartridge, the chooser opens where the running one is, with it selected; a
// link in the way is resolved.
TEST_F(SelectionTest, ChooserStartsAtTheRunningCartridge)
{
    const std::filesystem::path real = folder / "real";
    std::filesystem::create_directories(real);
    std::ofstream(real / "first.rom") << "x";
    std::filesystem::create_directory_symlink(real, folder / "link");
    // The cartridge is opened through the link, so the path handed over differs from the one the
    // chooser is expected to show.
    const std::string opened = (folder / "link" / "first.rom").string();
    char path[CCHMAXPATH] = {};
    std::snprintf(path, sizeof path, "%s", opened.c_str());
    CommandLineCartridge = 1;
    ASSERT_TRUE(SelectCartridge(path));
    // The expected path is resolved in full, so it still matches if the test's own folder is
    // reached through a link.
    const std::string expected = std::filesystem::canonical(real / "first.rom").string();
    EXPECT_FALSE(SelectCartridge(path)) << "the headless dialog cancels";
    EXPECT_EQ(PlatformReport().FileDialogs, 1u);
    EXPECT_EQ(std::string(CartridgeFileDialog.szFullFile), expected);

    // The same from the N key and the menu, which ask while the game runs on.
    CartridgeFileDialog.szFullFile[0] = '\0';
    // The file name was emptied just before, so the check below cannot pass on what the first
    // dialog left there.
    CommandNewCartridge();
    EXPECT_FALSE(ChangeCartridge) << "the headless dialog cancels";
    EXPECT_EQ(PlatformReport().FileDialogs, 2u);
    EXPECT_EQ(std::string(CartridgeFileDialog.szFullFile), expected);
}

TEST_F(SelectionTest, CartridgeNamedLikeTheMarkerStillLoads)
{
    // This is the very text PendingCartridge holds when nothing is pending. A cartridge really
    // called that must load from the command line and not be taken for "none".
    char path[CCHMAXPATH] = "nada";
    CommandLineCartridge = 1;
    ASSERT_TRUE(SelectCartridge(path));
    EXPECT_EQ(std::string(path), "nada");
    EXPECT_EQ(PlatformReport().FileDialogs, 0u);
}

TEST_F(SelectionTest, DroppedFileIsNextWithoutADialogAndOnlyOnce)
{
    // The file is made before Restart because the script needs its full path. It lies in the
    // test's folder, so restarting the platform does not remove it.
    const std::string dropped = Cartridge("A.ROM");
    Restart("0 drop " + dropped + "\n");
    Pump();
    EXPECT_EQ(Drops, 1);
    EXPECT_EQ(std::string(PendingCartridge), dropped);
    EXPECT_TRUE(QuitRequested);
    EXPECT_TRUE(ChangeCartridge);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ClientWindow);

    char path[CCHMAXPATH] = "";
    ASSERT_TRUE(SelectCartridge(path));
    EXPECT_EQ(std::string(path), dropped);
    EXPECT_EQ(Title(), "Pelkor/2- A    ");
    EXPECT_EQ(PlatformReport().FileDialogs, 0u);
    // Selecting takes the pending cartridge and puts the marker back. Without that the next
    // selection would load the same file again and not ask.
    EXPECT_STREQ(PendingCartridge, "nada");

    // The script has no answer for a dialog, so this one is cancelled and the call returns false.
    EXPECT_FALSE(SelectCartridge(path)) << "the next selection asks again";
    EXPECT_EQ(PlatformReport().FileDialogs, 1u);
}

// ---------------------------------------------------------------------------------------------
// Drag-over

// What a drop of a file does: whether the drag-over lets it be dropped, whether it is then the
// next cartridge (the game stopping for it), and otherwise what the status line says while the
// game goes on.
enum class Made { Cartridge, Text, Nothing, TooLong, Fitting };

// One file to drag and what must come of it. Loads and Note together give three outcomes: it
// loads, it is dropped but refused with a note, or, with Loads false and Note null, it may not be
// dropped at all.
struct DragCase {
    const char* Name;
    std::string File;
    // Chooses how the test makes the file, or leaves it out, before the drag.
    Made Content;
    bool Loads;
    const char* Note;  // for a drop that is refused after the drag-over; null: never dropped
};

std::ostream& operator<<(std::ostream& os, const DragCase& c)
{
    return os << c.Name;
}

class DragOverTest : public SelectionTest, public ::testing::WithParamInterface<DragCase> {};

const std::string LongDirectory = "/" + std::string(250, 'd') + "/";

TEST_P(DragOverTest, LoadsOnlyACartridgeThatStartsAndSaysWhyNot)
{
    const DragCase& c = GetParam();
    std::string path;
    switch (c.Content) {
    case Made::Cartridge: path = Cartridge(c.File); break;
    case Made::Text: path = Cartridge(c.File, "This is a text file, not a cartridge image.\n"); break;
    case Made::Nothing:
        // With the BIOS in place, the note that follows can be about the cartridge alone.
        Cartridge("other.rom");  // the BIOS is there
        path = (folder / "games" / c.File).string();
        break;
    case Made::TooLong:
    case Made::Fitting: {
        // A folder whose name makes the path exactly as long as the slots take, or one longer.
        const size_t room = CCHMAXPATH - 1 - (folder.string().size() + std::strlen("/games//") + c.File.size());
        // The path is folder, "/games/", name, "/" and file. With a folder of 20 characters and
        // "abc.rom", room is 259 - (20 + 8 + 7) = 224, which makes a path of exactly 259
        // characters. The too-long case takes 225 and reaches 260, leaving no place for the
        // terminator.
        const std::string name = std::string(room + (c.Content == Made::TooLong ? 1 : 0), 'd');
        std::filesystem::create_directories(folder / "games" / name);
        path = Cartridge(name + "/" + c.File);
        break;
    }
    }
    Restart("0 drop " + path + "\n");
    Pump();
    ASSERT_EQ(DragOvers, 1);
    // The answer packs two 16-bit values: the low half says whether the file may be dropped, the
    // high half names the operation and is the same for each case.
    const ULONG answer = LONGFROMMR(LastDragOver);
    // A file that will be refused with a note must still be let through the drag-over, because the
    // drop is what sets the note.
    const bool dropped = c.Loads || c.Note != nullptr;
    EXPECT_EQ(answer & 0xFFFF, dropped ? DOR_DROP : DOR_NEVERDROP);
    EXPECT_EQ(answer >> 16, 0xBFFFu);
    EXPECT_EQ(Drops, dropped ? 1 : 0);
    EXPECT_EQ(QuitRequested, c.Loads);
    EXPECT_EQ(ChangeCartridge, c.Loads);
    EXPECT_EQ(std::string(PendingCartridge), c.Loads ? path : "nada");
    if (c.Note != nullptr) {
        const std::string expected = c.File + ": " + c.Note;
        EXPECT_EQ(std::string(CartridgeNote), expected);
        // The drop sets CartridgeNote alone; the status line picks it up when its text is next
        // formatted.
        FormatStatusText();
        EXPECT_EQ(std::string(StatusText), expected) << "the reason takes the status line";
    } else {
        EXPECT_STREQ(CartridgeNote, "");
    }
}

constexpr char NotACartridge[] = "not a cartridge (.rom, .col, .bin or .zip)";

// The suffix must be all lower case or all upper case, so "a.Rom" is refused although its content
// is a good image, and so is a good image called "a.txt". With a suffix that passes, the content
// decides: the same text gives one reason as .col and another as .zip.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragOverTest,
    ::testing::Values(DragCase{"LowerCaseRom", "a.rom", Made::Cartridge, true, nullptr},
                      DragCase{"UpperCaseRom", "A.ROM", Made::Cartridge, true, nullptr},
                      DragCase{"Col", "a.col", Made::Cartridge, true, nullptr},
                      DragCase{"UpperCaseBin", "A.BIN", Made::Cartridge, true, nullptr},
                      DragCase{"MixedCaseRom", "a.Rom", Made::Cartridge, false, NotACartridge},
                      DragCase{"OtherExtension", "a.txt", Made::Cartridge, false, NotACartridge},
                      DragCase{"NameShorterThanTheSuffix", "rom", Made::Cartridge, false, NotACartridge},
                      DragCase{"MissingFile", "gone.rom", Made::Nothing, false, "NOT FOUND"},
                      DragCase{"NotAnImage", "text.col", Made::Text, false, "INVALID IMAGE"},
                      DragCase{"NotAZip", "text.zip", Made::Text, false, "not a zip file"},
                      DragCase{"LongestPathThatFits", "abc.rom", Made::Fitting, true, nullptr},
                      DragCase{"PathLongerThanTheSlots", "abc.rom", Made::TooLong, false, nullptr}),
    [](const auto& tested) { return std::string(tested.param.Name); });

// The BIOS a dropped cartridge would start with is checked too, and named when it is missing.
TEST_F(SelectionTest, DropWithoutABiosIsRefusedNamingTheBios)
{
    const std::string dropped = Cartridge("a.rom");
    // Cartridge writes the BIOS along with the cartridge, so it can be taken away only after that
    // call. BiosPath still names it.
    std::filesystem::remove(folder / "coleco.rom");
    Restart("0 drop " + dropped + "\n");
    Pump();
    EXPECT_FALSE(QuitRequested);
    // The note starts with the BIOS's full path, where a refused cartridge is named by its file
    // name alone.
    EXPECT_EQ(std::string(CartridgeNote), (folder / "coleco.rom").string() + ": NOT FOUND");
}

TEST_F(SelectionTest, TwoFilesAreNeverLoadedEvenBothRomsAndTheStatusLineSaysWhy)
{
    // A script drops one file per line; two at once come from the host as one drag.
    ASSERT_TRUE(HostDropFiles({Cartridge("a.rom"), Cartridge("b.rom")}));
    Pump();
    ASSERT_EQ(DragOvers, 1);
    // Two files pass the drag-over as well, so that the drop takes place and can say why nothing
    // was loaded.
    EXPECT_EQ(LONGFROMMR(LastDragOver) & 0xFFFF, DOR_DROP);
    EXPECT_EQ(Drops, 1);
    EXPECT_FALSE(QuitRequested);
    EXPECT_STREQ(PendingCartridge, "nada");
    EXPECT_STREQ(CartridgeNote, "2 files: drop one cartridge at a time");
}

TEST_F(SelectionTest, OverlongDropThatSkipsTheDragOverIsRefusedWithABox)
{
    // LongDirectory is 252 characters and the file name eight, so the path has 260, one more than
    // fits beside a terminator.
    Restart("0 drop " + LongDirectory + "abcd.rom\n");
    QMSG message;
    // The drop message is taken off the queue by hand and not dispatched, so the window procedure
    // does not see it and Drop below has to check the length itself.
    ASSERT_TRUE(WinPeekMsg(AnchorBlock, &message, NULLHANDLE, 0, 0, PM_REMOVE));
    ASSERT_EQ(message.msg, DM_DROP);

    Drop(message.mp1);

    EXPECT_STREQ(PendingCartridge, "nada");
    EXPECT_FALSE(QuitRequested);
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Title, "Cartridge path is too long!");
    // The box names the file without its folder, which keeps the text short when the path is the
    // trouble.
    EXPECT_EQ(HeadlessMessageBoxes()[0].Text, "abcd.rom");
}

TEST(NameEndsWith, ComparesTheLastFourCharactersExactly)
{
    // A name shorter than the suffix, such as "rom" or the empty one, has to give false and not be
    // compared from before its start. Upper and lower case differ, and the blank at the end of
    // "a.rom " makes its last four characters "rom ".
    const struct {
        const char* Suffix;
        const char* Name;
        bool Expected;
    } cases[] = {
        {".rom", "a.rom", true},  {".rom", ".rom", true}, {".ROM", "a.ROM", true}, {".rom", "a.ROM", false},
        {".rom", "a.Rom", false}, {".rom", "rom", false}, {".rom", "", false},     {".rom", "a.rom ", false},
    };
    for (const auto& c : cases) {
        // The quotes around the name in the message make a trailing blank or an empty name
        // visible.
        EXPECT_EQ(NameEndsWith(c.Suffix, c.Name), c.Expected) << c.Suffix << " / '" << c.Name << "'";
    }
}

// ---------------------------------------------------------------------------------------------
// Menu commands and viewers

// The chooser runs while the game waits: a choice stops the game and comes next without a
// second dialog; a cancel leaves the game running.
TEST_F(SelectionTest, NewCartridgeCommandAsksWhileTheGameWaits)
{
    const std::string next = Cartridge("next.rom");
    Restart("0 filedialog cancel\n0 filedialog " + next + "\n");
    CommandNewCartridge();
    EXPECT_FALSE(QuitRequested);
    EXPECT_FALSE(ChangeCartridge);
    EXPECT_STREQ(PendingCartridge, "nada");

    // The second answer is a cartridge that can start, so the command keeps it as pending and asks
    // the game to stop. SelectCartridge then takes it without asking, which is why the count of
    // dialogs stays at two.
    CommandNewCartridge();
    EXPECT_TRUE(QuitRequested);
    EXPECT_TRUE(ChangeCartridge);
    char path[CCHMAXPATH] = "";
    ASSERT_TRUE(SelectCartridge(path));
    EXPECT_EQ(std::string(path), next);
    EXPECT_EQ(PlatformReport().FileDialogs, 2u);
}

// A choice that cannot start is told in a box, and the game that runs goes on as after a cancel.
TEST_F(SelectionTest, NewCartridgeThatCannotStartLeavesTheGameRunning)
{
    // The suffix is right and the content is not, so this choice fails on what is in the file; the
    // other one fails because there is no file. The BIOS written here serves both.
    const std::string broken = Cartridge("broken.rom", "not a cartridge");
    const std::string gone = (folder / "games" / "gone.rom").string();
    for (const std::string& choice : {broken, gone}) {
        // Restarting for each choice gives a fresh script with one answer, and the check for
        // exactly one box holds in both rounds.
        Restart("0 filedialog " + choice + "\n");
        CommandNewCartridge();
        EXPECT_FALSE(QuitRequested) << choice;
        EXPECT_FALSE(ChangeCartridge) << choice;
        EXPECT_STREQ(PendingCartridge, "nada") << choice;
        ASSERT_EQ(HeadlessMessageBoxes().size(), 1u) << choice;
        EXPECT_EQ(HeadlessMessageBoxes()[0].Title, "Cartridge not loaded") << choice;
        // Searching backwards from position 0 finds the text only at the very start. The reason
        // after it differs between the two choices, so it is left open.
        EXPECT_EQ(HeadlessMessageBoxes()[0].Text.rfind(choice + ": ", 0), 0u) << HeadlessMessageBoxes()[0].Text;
    }
}

// A new cartridge starts running whatever paused the last one: the P key, or a focus that went
// elsewhere (a drop onto an inactive window leaves the focus where it was).
TEST_F(SelectionTest, NewCartridgeStartsUnpaused)
{
    // The two causes of a pause are separate bits, so the third round has both set and both must
    // be cleared.
    for (uint32_t pause : {PausedByUser, PausedInactive, PausedByUser | PausedInactive}) {
        const std::string dropped = Cartridge("A.ROM");
        Restart("0 drop " + dropped + "\n");
        // Set after Restart and before Pump, so the game is already paused when the drop is
        // handled.
        PauseState = pause;
        Pump();
        char path[CCHMAXPATH] = "";
        ASSERT_TRUE(SelectCartridge(path));
        EXPECT_EQ(std::string(path), dropped);
        EXPECT_EQ(PauseState, 0u) << pause;
    }
}

// GAME$ as the driver offers it, counting opens and closes.
int GameOpens = 0;
int GameCloses = 0;
// Returning NO_ERROR lets the open succeed, as JoyOpen needs; the arguments are not used.
APIRET CountOpen(void*, ULONG, ULONG)
{
    ++GameOpens;
    return NO_ERROR;
}
APIRET CountClose(void*, ULONG)
{
    ++GameCloses;
    return NO_ERROR;
}

class ViewerTest : public SelectionTest {
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        // The counters are cleared before JoyOpen, so the open made in this SetUp counts as the
        // first. A session that closes and reopens the joystick then ends at one close and two
        // opens.
        GameOpens = GameCloses = 0;
        DeviceEntryPoints entry;
        entry.Open = CountOpen;
        entry.Close = CountClose;
        // The device has to be registered before JoyOpen, which opens it by that name.
        ASSERT_TRUE(PlatformRegisterDevice("GAME$", entry));
        ASSERT_EQ(JoyOpen(), NO_ERROR);
        // The blank in the folder name is there for the documentation test, where the path has to
        // reach the editor as one argument.
        std::filesystem::create_directories(folder / "my roms");
        std::filesystem::create_directories(folder / "docs");
    }

    void TearDown() override
    {
        // The joystick is closed while its device is still registered, and the base fixture goes
        // last.
        JoyClose();
        PlatformUnregisterDevice("GAME$");
        SelectionTest::TearDown();
    }

    void Select(const std::filesystem::path& cartridge)
    {
        char path[CCHMAXPATH] = {};
        std::snprintf(path, sizeof path, "%s", cartridge.string().c_str());
        // Goes through the command line's way, so no dialog is needed. The cartridge file need not
        // exist: these tests do not create it, and the docs path is made from its name.
        CommandLineCartridge = 1;
        ASSERT_TRUE(SelectCartridge(path));
    }
};

TEST_F(ViewerTest, DocumentationOpensInTheEditorWithTheJoystickClosedMeanwhile)
{
    Select(folder / "my roms" / "Maze.rom");
    std::ofstream(folder / "docs" / "Maze.doc") << "how to play\n";
    const ULONG before = NowMilliseconds();

    CommandDocumentation();

    ASSERT_EQ(HeadlessSessions().size(), 1u);
    EXPECT_EQ(HeadlessSessions()[0].Program, "E.EXE");
    EXPECT_EQ(HeadlessSessions()[0].Arguments, std::vector<std::string>{std::string(DocsPath)})
        << "the quoted path stays one argument";
    // DocsPath keeps the "/../docs/" step as it was put together; it is not resolved.
    EXPECT_EQ(std::string(DocsPath), (folder / "my roms").string() + "/../docs/Maze.doc");
    EXPECT_GE(NowMilliseconds() - before, 5000u);
    EXPECT_EQ(GameCloses, 1);
    EXPECT_EQ(GameOpens, 2);
    // The joystick is open again after the command, so the game can go on reading it.
    EXPECT_NE(JoyHandle, 0u);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(ViewerTest, MissingDocumentationIsReportedSilencedAndStartsNothing)
{
    // No documentation file is written here, so the command finds nothing to show.
    Select(folder / "my roms" / "Maze.rom");
    std::vector<uint8_t> samples(256, 0);
    MasterVolume = 1;
    // A console's synthesizer is too large for the stack.
    auto synth = std::make_unique<SynthState>();
    synth->MasterVolume = MasterVolume;
    SynthAttach(synth.get());
    // The synthesizer now writes into this test's own buffer, which has to outlive its use; the
    // last lines of the test see to that.
    SynthInit(22050, static_cast<uint32_t>(samples.size()), samples.data());
    for (uint8_t b : {uint8_t{0x8E}, uint8_t{0x0F}, uint8_t{0x90}}) SynthWrite(*synth, b, 0);
    // Fills the buffer once, so that there is something for the command to silence.
    SynthRender();

    CommandDocumentation();

    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Title, "No helpfile found for this game!");
    // Where it was looked for: the docs folder beside the cartridge's.
    EXPECT_EQ(HeadlessMessageBoxes()[0].Text, "Maze.doc\nLooked for: " + (folder / "docs" / "Maze.doc").string());
    EXPECT_EQ(HeadlessMessageBoxes()[0].Style, 0x30u);
    EXPECT_TRUE(HeadlessSessions().empty());
    EXPECT_EQ(GameCloses, 0) << "the joystick stays open";
    // The buffer began as zeros, which is not SampleCentre, so this cannot pass unless the command
    // really wrote silence into it.
    EXPECT_EQ(samples, std::vector<uint8_t>(256, SampleCentre)) << "sound is silenced first";
    // The buffer and the synthesizer belong to this test and are gone when it ends, so the globals
    // that point to them are cleared here. Otherwise a later test could write through them.
    SynthStop();
    Stream.Buffer = nullptr;
    SynthAttach(nullptr);
}

TEST_F(ViewerTest, HelpOpensInTheViewerOrReportsTheMissingFile)
{
    const std::string help = (folder / "pelkor.inf").string();
    // The path is set while the file does not exist yet, so the first call reports it missing. The
    // second call, once the file is written, starts the viewer.
    std::snprintf(HelpFilePath, sizeof HelpFilePath, "%s", help.c_str());

    CommandHelp();
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Title, "File is missing!");
    EXPECT_EQ(HeadlessMessageBoxes()[0].Text, help);
    EXPECT_TRUE(HeadlessSessions().empty());

    std::ofstream(help) << "manual\n";
    CommandHelp();
    ASSERT_EQ(HeadlessSessions().size(), 1u);
    EXPECT_EQ(HeadlessSessions()[0].Program, "VIEW.EXE");
    EXPECT_EQ(HeadlessSessions()[0].Arguments, std::vector<std::string>{help});
    // The first call started no session and left the joystick alone. The one close and the second
    // open come from the second call.
    EXPECT_EQ(GameCloses, 1);
    EXPECT_EQ(GameOpens, 2);
}

}  // namespace
