// Headless scripts: what parses, the errors that name their line, and the scripted answers to
// message boxes and file dialogs.
#include <cstring>

#include "headless.h"
#include "platform_fixture.h"
#include "script.h"

namespace {

// Checks headless scripts from text to effect. The ScriptParse tests give text to ParseScript and
// examine the sorted events or the error. The ScriptRun tests mostly put a script in a file, start
// the platform with it, and then move time on by calling PlatformFrameBoundary, since an event
// takes effect once its frame is reached. Dialog calls take the answers that are due, while state
// and shot lines go to handlers a test installs first. A refusal by a handler is reported later,
// by PlatformStop.
struct BadLineCase {
    const char* Text;
    int Line;
    const char* Problem;  // part of the message
};

const BadLineCase BadLines[] = {
    {"key down Up\n", 1, "frame number"},
    {"-1 close\n", 1, "frame number"},
    {"10\n", 1, "without a verb"},
    {"# fine\n\n5 jump\n", 3, "unknown verb 'jump'"},
    {"1 key down\n", 1, "no name"},
    {"1 key sideways Up\n", 1, "key down NAME"},
    {"1 key down Keypad 10\n", 1, "unknown key 'Keypad 10'"},
    {"1 stick C 0 0 0\n", 1, "stick A or stick B"},
    {"1 stick A 1.5 0 0\n", 1, "-1.0 to 1.0"},
    {"1 stick A 0 0 4\n", 1, "0 to 3"},
    {"1 stick A 0 nan 0\n", 1, "-1.0 to 1.0"},
    {"1 stick A 0 0 1 extra\n", 1, "unexpected text"},
    {"1 focus elsewhere\n", 1, "focus lost or focus gained"},
    {"1 menu\n", 1, "one number"},
    {"1 menu 70000\n", 1, "one number"},
    {"1 messagebox 0\n", 1, "one number"},
    {"1 drop\n", 1, "needs a path"},
    {"1 shot\n", 1, "needs a file name"},
    {"1 close now\n", 1, "unexpected text after close"},
    {"1 slide 125\n", 1, "slide ID POSITION"},
    {"1 save\n", 1, "save needs a file name"},
    {"1 load\n", 1, "load needs a file name"},
    {"1 rewind\n", 1, "a number of frames from 1"},
    {"1 rewind 0\n", 1, "a number of frames from 1"},
    {"1 rewind 5 frames\n", 1, "a number of frames from 1"},
    {"0 close\n1 menu 1\n2 menu x\n", 3, "one number"},
    {"1 press 3 yellow\n", 1, "the port, 1 or 2"},
    {"1 press 1 green\n", 1, "unknown button 'green'"},
    {"1 release 2\n", 1, "unknown button ''"},
    {"1 press 1 blue now\n", 1, "unexpected text after the button"},
    {"1 mouse 5\n", 1, "mouse DX DY"},
    {"1 mouse 40000 0\n", 1, "mouse DX DY"},
    {"1 mouse 1 2 3\n", 1, "unexpected text after the mouse"},
};

// Each row must fail with the file name and line first, in the form run.txt:3: and then the
// message.
TEST(ScriptParse, ABadLineNamesItsFileAndLine)
{
    for (const BadLineCase& c : BadLines) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseScript(c.Text, "run.txt", events, error)) << c.Text;
        std::string prefix = "run.txt:" + std::to_string(c.Line) + ": ";
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        EXPECT_NE(error.find(c.Problem), std::string::npos) << error;
        // A failed parse hands back no events, even in the row whose first two lines are good, so
        // half a script is never run.
        EXPECT_TRUE(events.empty());
    }
}

// Nine lines give eight events, as one is only a comment. Sorting by frame keeps script order
// within a frame: the drop comes before the shot at 10, and the cancel before the path at 20.
TEST(ScriptParse, GoodLinesParseAndSortByFrame)
{
    // A hash starts a comment at the start of a line or after a space, so the one in the first
    // line is cut while the one in My Game#2.rom stays part of the path.
    const char* text =
        "0 stick A -1 0.25 1   # stick A, button 1\n"
        "# a comment line\n"
        "20 key down Ctrl+3\n"
        "10 drop /roms/My Game#2.rom\n"
        "10 shot /tmp/a.png\n"
        "20 filedialog cancel\n"
        "20 filedialog /roms/b.rom\n"
        "30 slide 125 75\n"
        "30 click 113\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(text, "s", events, error)) << error;
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].Verb, ScriptVerb::Stick);
    EXPECT_TRUE(events[0].BeforeStart);
    EXPECT_DOUBLE_EQ(events[0].X, -1.0);
    EXPECT_DOUBLE_EQ(events[0].Y, 0.25);
    EXPECT_EQ(events[0].Buttons, 1u);
    EXPECT_EQ(events[1].Verb, ScriptVerb::Drop);
    EXPECT_EQ(events[1].Text, "/roms/My Game#2.rom") << "a # inside a word is no comment";
    EXPECT_EQ(events[2].Verb, ScriptVerb::Shot);
    EXPECT_EQ(events[3].Verb, ScriptVerb::KeyDown);
    EXPECT_EQ(events[3].Text, "Ctrl+3");
    EXPECT_EQ(events[4].Verb, ScriptVerb::FileDialogCancel);
    EXPECT_EQ(events[5].Verb, ScriptVerb::FileDialog);
    EXPECT_EQ(events[6].Verb, ScriptVerb::Slide);
    EXPECT_EQ(events[6].Position, 75);
    EXPECT_EQ(events[7].Verb, ScriptVerb::Click);
    EXPECT_EQ(events[7].Number, 113);
}

// Stick lines for frame 0 describe the sticks as they are before the program starts, but only
// while nothing else comes ahead of them. Here just the first line qualifies; the last is also a
// stick line at frame 0, yet it follows other events.
TEST(ScriptParse, OnlyLeadingFrameZeroSticksComeBeforeTheRun)
{
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript("0 stick B absent\n4 stick A 0 0 0\n0 close\n0 stick A 1 1 3\n", "s", events, error));
    ASSERT_EQ(events.size(), 4u);
    int before = 0;
    for (const ScriptEvent& event : events) before += event.BeforeStart ? 1 : 0;
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(events[0].BeforeStart);
}

class ScriptRun : public PlatformTest {
protected:
    // Goes through a file because the options take a script's path and not its text. Call it
    // before the code under test, so that the answers are loaded when a dialog asks for them.
    void StartWith(const std::string& text)
    {
        std::string path = PathOf("run.txt");
        WriteText(path, text);
        PlatformOptions options;
        options.ScriptPath = path;
        Start(options);
    }
};

// Calls PlatformStart directly, since a failed start is the expected result here.
TEST_F(ScriptRun, ABadScriptStopsTheStart)
{
    std::string path = PathOf("bad.txt");
    WriteText(path, "0 close\n1 fly\n");
    PlatformOptions options;
    options.ScriptPath = path;
    std::string error;
    EXPECT_FALSE(PlatformStart(options, error));
    EXPECT_EQ(error, path + ":2: unknown verb 'fly'");
    options.ScriptPath = PathOf("absent.txt");
    EXPECT_FALSE(PlatformStart(options, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // The options are made anew before each of the last two cases, so that only one thing is wrong
    // at a time.
    options = PlatformOptions{};
    options.Frames = -1;
    EXPECT_FALSE(PlatformStart(options, error));
    options = PlatformOptions{};
    options.Backend = PlatformBackend::Desktop;
    EXPECT_FALSE(PlatformStart(options, error));
}

// The answers are button ids: 2 is Cancel and 6 is Yes. An answer waits until its frame is
// reached, and a box shown with none due returns OK.
TEST_F(ScriptRun, MessageBoxesAreLoggedAndAnsweredInOrder)
{
    StartWith("0 messagebox 2\n3 messagebox 6\n");
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "game.doc", "No helpfile found for this game!", 0, 0x30),
              MBID_CANCEL);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "title", 0, 0x30), MBID_OK)
        << "later answers are not due yet";
    // Four boundaries take the run past frame 3, so the second answer is due by the time the next
    // box opens.
    for (int i = 0; i < 4; ++i) PlatformFrameBoundary();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "title", 0, MB_YESNO), MBID_YES);
    const std::vector<HeadlessMessageBox>& boxes = HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // The call takes the text before the title, so the file name is the box's text and the
    // sentence its title.
    EXPECT_EQ(boxes[0].Title, "No helpfile found for this game!");
    EXPECT_EQ(boxes[0].Text, "game.doc");
    EXPECT_EQ(boxes[0].Style, 0x30u);
    // The report counts the box that had no scripted answer as well.
    EXPECT_EQ(PlatformReport().MessageBoxes, 3u);
}

// The line gives the title first and then the text, the reverse of the order of the arguments.
TEST_F(ScriptRun, TheMessageBoxLineGoesToStandardError)
{
    testing::internal::CaptureStderr();
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Error: The sound hardware could not be opened.",
                  "MCI Error has occurred!", 0, 0x30);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "messagebox: MCI Error has occurred!: Error: The sound hardware could not be opened.\n");
}

// Builds a fresh request with unset fields at zero. The size must be filled in, because WinFileDlg
// refuses a record whose cbSize is wrong.
FILEDLG CartridgeDialog()
{
    FILEDLG dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.fl = FDS_OPEN_DIALOG | FDS_PRELOAD_VOLINFO | FDS_CENTER;
    dialog.pszTitle = const_cast<PSZ>("Select Cartridge for Pelkor/2");
    std::strcpy(dialog.szFullFile, "*.ROM");
    return dialog;
}

TEST_F(ScriptRun, FileDialogsTakeTheScriptedAnswersThenCancel)
{
    StartWith("0 filedialog /roms/first.rom\n0 filedialog cancel\n");
    FILEDLG dialog = CartridgeDialog();
    // The handle says only that the dialog ran. It is not null after a cancel either, so the
    // choice has to be read from lReturn.
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, NULLHANDLE, &dialog), NULLHANDLE);
    EXPECT_EQ(dialog.lReturn, static_cast<LONG>(DID_OK));
    EXPECT_STREQ(dialog.szFullFile, "/roms/first.rom");
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, NULLHANDLE, &dialog), NULLHANDLE);
    EXPECT_EQ(dialog.lReturn, static_cast<LONG>(DID_CANCEL));
    EXPECT_STREQ(dialog.szFullFile, "/roms/first.rom") << "a cancel leaves the previous choice";
    WinFileDlg(HWND_DESKTOP, NULLHANDLE, &dialog);
    EXPECT_EQ(dialog.lReturn, static_cast<LONG>(DID_CANCEL)) << "with no answer left the dialog is cancelled";
}

// The scripted path has 305 characters, more than the record's field holds. The refused call does
// not use up the answer, as the next call still receives it.
TEST_F(ScriptRun, FileDialogRefusesABadRecordAndHandsOverlongPathsUnterminated)
{
    StartWith("0 filedialog /" + std::string(300, 'a') + ".rom\n");
    FILEDLG dialog = CartridgeDialog();
    dialog.cbSize = 100;
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, NULLHANDLE, &dialog), NULLHANDLE);
    EXPECT_EQ(dialog.lSRC, FDS_ERR_INVALID_SIZE);
    dialog.cbSize = FILEDLG_SIZE_OS2;
    // Filling the field first means that a NUL found in it later could only have come from the
    // call.
    std::memset(dialog.szFullFile, 'x', sizeof dialog.szFullFile);  // no terminator
    EXPECT_NE(WinFileDlg(HWND_DESKTOP, NULLHANDLE, &dialog), NULLHANDLE);
    // A path that does not fit is still a choice: the record is full and has no terminator.
    EXPECT_EQ(dialog.lReturn, static_cast<LONG>(DID_OK));
    const std::string chosen = "/" + std::string(300, 'a') + ".rom";
    // Builds the string with an explicit length, since reading up to a terminator would run past
    // the end of the field.
    EXPECT_EQ(std::string(dialog.szFullFile, sizeof dialog.szFullFile), chosen.substr(0, sizeof dialog.szFullFile));
}

// Save, load and rewind lines reach the installed handler at their frame, in script order; a
// refusal is the run's problem, named by its line's verb.
TEST_F(ScriptRun, StateLinesCallTheInstalledHandlerAtTheirFrame)
{
    struct Call {
        int64_t Frame;
        PlatformStateAction Action;
        std::string Path;
        int64_t Frames;
        bool operator==(const Call&) const = default;
    };
    // Static, so that the lambda can use it without a capture. It outlives the test, so it is
    // cleared in case the test runs again in the same process.
    static std::vector<Call> calls;
    calls.clear();
    PlatformSetStateHandler(
        [](PlatformStateAction action, const std::string& path, int64_t frames, std::string& error) {
            calls.push_back({HeadlessFrameNumber(), action, path, frames});
            // The text is set on each call, but only the load returns false, so only the load may
            // show up as the run's problem.
            error = "the save state belongs to another cartridge";
            return action != PlatformStateAction::Load;
        });
    StartWith("1 save /s/a b.state\n1 rewind 30\n1 press 2 pedal\n2 release 1 star\n2 load /s/c.state\n");
    for (int i = 0; i < 3; ++i) PlatformFrameBoundary();
    // The handler is removed once the frames have run, so that it does not stay installed for a
    // later test.
    PlatformSetStateHandler(nullptr);
    // Events of one frame arrive in script order. Button lines reuse the same parameters: the
    // button's name comes as the path and the port as the number, so 'press 2 pedal' gives "pedal"
    // and 2.
    const std::vector<Call> expected = {
        {1, PlatformStateAction::Save, "/s/a b.state", 0},
        {1, PlatformStateAction::Rewind, "", 30},
        {1, PlatformStateAction::Press, "pedal", 2},
        {2, PlatformStateAction::Release, "star", 1},
        {2, PlatformStateAction::Load, "/s/c.state", 0},
    };
    EXPECT_TRUE(calls == expected);
    std::string error;
    EXPECT_FALSE(PlatformStop(error));
    EXPECT_EQ(error, "load /s/c.state: the save state belongs to another cartridge");
}

// The script still parses and starts without a handler. The gap is noticed when the rewind's frame
// comes, and PlatformStop reports it with the line's verb and argument.
TEST_F(ScriptRun, StateLinesWithoutAHandlerAreAProblem)
{
    StartWith("1 rewind 3\n");
    for (int i = 0; i < 2; ++i) PlatformFrameBoundary();
    std::string error;
    EXPECT_FALSE(PlatformStop(error));
    EXPECT_EQ(error, "rewind 3: no state handler is installed");
}

// The handler accepts the first shot and refuses the second. It sets the error text both times, so
// the final check shows that its return value decides what counts as a failure.
TEST_F(ScriptRun, ShotsCallTheInstalledHandlerAtTheirFrame)
{
    static std::vector<std::pair<int64_t, std::string>> shots;
    shots.clear();
    PlatformSetShotHandler([](const std::string& path, std::string& error) {
        shots.emplace_back(HeadlessFrameNumber(), path);
        error = "disk full";
        return path != "/b.png";
    });
    StartWith("1 shot /a.png\n2 shot /b.png\n");
    for (int i = 0; i < 3; ++i) PlatformFrameBoundary();
    PlatformSetShotHandler(nullptr);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], (std::pair<int64_t, std::string>{1, "/a.png"}));
    EXPECT_EQ(shots[1].second, "/b.png");
    std::string error;
    EXPECT_FALSE(PlatformStop(error));
    EXPECT_EQ(error, "shot /b.png: disk full");
}

}  // namespace
