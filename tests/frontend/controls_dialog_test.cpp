// The controls dialog on the headless platform: keys and pad buttons captured for an input,
// Shift taken with its key, Backspace unbinding, Esc keeping, the second port, conflicts shown,
// Reset to defaults, and what OK and Cancel leave in force.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend_fixture.h"
#include "headless.h"

namespace {

// Runs the controls dialog from scripted clicks and keys and checks both what it showed and what
// it left in the bindings. Open starts the platform with a script and copies Bindings into
// EditedBindings; WinDlgBox then runs WatchingProc, which hands each message to ControlsDialogProc
// and records the texts in LastView. The dialog edits EditedBindings and reports its end through
// ControlsAccepted; CommandControls is the path that carries an accepted edit into Bindings. Rows
// are places in the dialog, not input numbers: keypad 9 is row 18 but input 9.
constexpr USHORT RowOfNine = 18;  // keypad 9's place in InputOrder
constexpr USHORT RowOfUp = 0;
constexpr USHORT RowOfFireLeft = 4;

// The dialog's texts as of the last message, copied out because its controls cannot be asked once
// WinDlgBox has returned.
struct ControlsView {
    std::string Status, Conflicts, NineKey, NinePad, UpKey;
};
ControlsView LastView;
// Pad buttons the watching procedure puts on pad A from frame PadFrame on.
uint32_t PadButtonsLater = 0;
int PadFrame = 0;

std::string Text(HWND dialog, ULONG id)
{
    char text[160] = {};
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
}

MRESULT WatchingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The pad changes before the dialog gets this timer message, so the same tick can already find
    // the new button. With PadButtonsLater at 0 the sticks are left alone.
    if (msg == WM_TIMER && PadButtonsLater != 0 && HeadlessFrameNumber() >= PadFrame) {
        HostSticks[0].Present = true;
        HostSticks[0].PadButtons = PadButtonsLater;
    }
    MRESULT result = ControlsDialogProc(hwnd, msg, mp1, mp2);
    // Read after the dialog has handled the message, so LastView ends with what the last one left
    // on show.
    LastView.Status = Text(hwnd, IdControlsStatus);
    LastView.Conflicts = Text(hwnd, IdControlsConflicts);
    LastView.NineKey = Text(hwnd, IdControlsKey0 + RowOfNine);
    LastView.NinePad = Text(hwnd, IdControlsPad0 + RowOfNine);
    LastView.UpKey = Text(hwnd, IdControlsKey0 + RowOfUp);
    return result;
}

std::string Click(USHORT id)
{
    return std::to_string(id);
}

// Words and Status are searched for as parts, while Conflicts must match whole. An empty Status
// matches any line, as in CancelDropsTheEdit.
struct CaptureCase {
    const char* Name;
    std::string Script;  // ends the dialog
    int32_t Accepted;
    int Port;
    const char* Words;  // expected in the port's key text
    const char* Status;  // part of the last status line
    const char* Conflicts;
};

// NineKeyButton and Ok must stand above CaptureCases: globals of one file are built in order, and
// the table joins these strings while it is built. Ok begins with a blank so that a row can put
// the step's number in front of it.
const std::string NineKeyButton = "1 click " + Click(IdControlsKey0 + RowOfNine) + "\n";
const std::string Ok = " click " + Click(IdControlsOk) + "\n";

// In ShiftTakenWithItsKey the conflict arises because * of port 1 already has Shift+8. In
// EscapeKeeps the K pressed after Escape must change nothing, since the capture is over by then.
const CaptureCase CaptureCases[] = {
    {"KeyTakenAtItsRelease", NineKeyButton + "2 key down K\n3 key up K\n4" + Ok, 1, 0, " 9:K 0:",
     "Keypad 9 of controller 1 is the key K.", "No key is bound to two inputs."},
    {"ShiftTakenWithItsKey",
     NineKeyButton + "2 key down Left Shift\n3 key down Shift+8\n4 key up Shift+8\n5 key up Left Shift\n6" + Ok, 1, 0,
     " 9:Shift+8 0:", "is the key Shift+8.", "Bound twice: Shift+8: port 1 *, port 1 9"},
    {"ShiftAloneIsAKey", NineKeyButton + "2 key down Left Shift\n3 key up Left Shift\n4" + Ok, 1, 0, " 9:LeftShift 0:",
     "is the key Left Shift.", "No key is bound to two inputs."},
    {"BackspaceUnbinds", NineKeyButton + "2 key down Backspace\n3 key up Backspace\n4" + Ok, 1, 0, " 9:- 0:",
     "Keypad 9 of controller 1 has no key now.", "No key is bound to two inputs."},
    {"EscapeKeeps", NineKeyButton + "2 key down Escape\n3 key up Escape\n4 key down K\n5 key up K\n6" + Ok, 1, 0,
     " 9:Keypad9 0:", "Click a key or pad button to change it.", "No key is bound to two inputs."},
    {"TabIsRefused", NineKeyButton + "2 key down Tab\n3 key up Tab\n4" + Ok, 1, 0, " 9:Keypad9 0:",
     "Tab stays fast-forward", "No key is bound to two inputs."},
    {"CancelDropsTheEdit", NineKeyButton + "2 key down K\n3 key up K\n4 click " + Click(IdControlsCancel) + "\n", 0, 0,
     " 9:K 0:", "", "No key is bound to two inputs."},
    {"SecondPortConflicts",
     "1 click " + Click(IdControlsPort2) + "\n2 click " + Click(IdControlsKey0 + RowOfUp) +
         "\n3 key down Up\n4 key up Up\n5" + Ok,
     1, 1, "up:Up down:G", "Up of controller 2 is the key Up.", "Bound twice: Up: port 1 up, port 2 up"},
    {"ResetToDefaults",
     NineKeyButton + "2 key down K\n3 key up K\n4 click " + Click(IdControlsReset) + "\n5" + Ok, 1, 0,
     " 9:Keypad9 0:", "Both controllers have the keys and buttons they start with.",
     "No key is bound to two inputs."},
};

class ControlsDialog : public HeadlessTest, public ::testing::WithParamInterface<CaptureCase> {
protected:
    // The desktop closes before the base class's TearDown, and only if Open got as far as opening
    // it. PadButtonsLater is a global, so left set it would press buttons in the next test.
    void TearDown() override
    {
        if (opened) DesktopClose();
        PadButtonsLater = 0;
        HeadlessTest::TearDown();
    }

    void Open(const std::string& script)
    {
        StartPlatform(TestOptions(), script);
        ASSERT_TRUE(DesktopOpen());
        opened = true;
        EditedBindings = Bindings;
        // -1 is neither OK (1) nor Cancel (0), so a dialog that ends without setting a result
        // fails the check.
        ControlsAccepted = -1;
        LastView = ControlsView{};
    }

    bool opened = false;
};

TEST_P(ControlsDialog, CapturesAndShows)
{
    const CaptureCase& c = GetParam();
    Open(c.Script);
    // The dialog returns 1 for OK and Cancel alike; ControlsAccepted tells them apart.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, ClientWindow, WatchingProc, NULLHANDLE, ControlsDialogId, nullptr), 1u);
    EXPECT_EQ(ControlsAccepted, c.Accepted);
    // Taken from EditedBindings, not Bindings: after Cancel the edit still stands there with K on
    // keypad 9, and ControlsAccepted at 0 is what marks it as dropped.
    const std::string words = FormatKeyBindings(EditedBindings, c.Port);
    EXPECT_NE(words.find(c.Words), std::string::npos) << words;
    EXPECT_NE(LastView.Status.find(c.Status), std::string::npos) << LastView.Status;
    EXPECT_EQ(LastView.Conflicts, c.Conflicts);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlsDialog, ::testing::ValuesIn(CaptureCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The buttons show what is bound, and "!" on a key bound to two inputs.
TEST_F(ControlsDialog, ButtonsShowTheBindings)
{
    // Up of port 2 is given the key that port 1 has on keypad 9. The click back to port 1 matters,
    // since the buttons show one port at a time and LastView keeps the last texts.
    Open("1 click " + Click(IdControlsPort2) + "\n2 click " + Click(IdControlsKey0 + RowOfUp) +
         "\n3 key down Keypad 9\n4 key up Keypad 9\n5 click " + Click(IdControlsPort1) + "\n6" + Ok);
    WinDlgBox(HWND_DESKTOP, ClientWindow, WatchingProc, NULLHANDLE, ControlsDialogId, nullptr);
    EXPECT_EQ(LastView.NineKey, "! Keypad 9");
    EXPECT_EQ(LastView.UpKey, "Up");
    EXPECT_EQ(LastView.NinePad, "-");
}

// A pad button: the one pressed during the capture, not one held when it began; the pad's
// binding then presses keypad 9 on the console's controller 1.
TEST_F(ControlsDialog, PadButtonTakenAndPressesTheInput)
{
    Open("1 click " + Click(IdControlsPad0 + RowOfNine) + "\n30" + Ok);
    HostSticks[0].Present = true;
    HostSticks[0].PadButtons = 1u << 0;  // A, held from the start
    // Bit 0 stays down and bit 11 joins it at frame 10, between the click at 1 and OK at 30. Only
    // bit 11 is new, so it is the one taken.
    PadButtonsLater = (1u << 0) | (1u << 11);
    PadFrame = 10;
    WinDlgBox(HWND_DESKTOP, ClientWindow, WatchingProc, NULLHANDLE, ControlsDialogId, nullptr);
    EXPECT_EQ(ControlsAccepted, 1);
    EXPECT_EQ(PadButtonsOfInput(EditedBindings, 0, 9), 1u << 11);
    EXPECT_EQ(LastView.NinePad, "DpadUp");
    EXPECT_EQ(LastView.Status, "Keypad 9 of controller 1 is pad button DpadUp.");
    EXPECT_EQ(PadButtonsOfInput(EditedBindings, 0, InputFireLeft), (1u << 0) | (1u << 2)) << "A stays";
    // MergePadButtons works from the bindings in force, so the edit has to be put there first. Bit
    // 11 then turns the low four bits of the idle word into 9, which gives 0xFFF9.
    Bindings = EditedBindings;
    JoyState[0] = JoyIdle;
    JoyState[1] = JoyIdle;
    const uint32_t pressed[ControllerCount] = {1u << 11, 0};
    MergePadButtons(pressed);
    EXPECT_EQ(JoyState[0], 0xFFF9);
}

TEST_F(ControlsDialog, BackspaceUnbindsAPadButton)
{
    Open("1 click " + Click(IdControlsPad0 + RowOfFireLeft) + "\n2 key down Backspace\n3 key up Backspace\n4" +
         Ok);
    WinDlgBox(HWND_DESKTOP, ClientWindow, WatchingProc, NULLHANDLE, ControlsDialogId, nullptr);
    // One Backspace clears both default buttons of the input, bits 0 and 2.
    EXPECT_EQ(PadButtonsOfInput(EditedBindings, 0, InputFireLeft), 0u);
    EXPECT_EQ(PadButtonsOfInput(EditedBindings, 1, InputFireLeft), (1u << 0) | (1u << 2)) << "the other port's stays";
}

// Through the settings dialog's button: OK puts the edit in force, Cancel does not.
TEST_F(ControlsDialog, OkPutsTheBindingsInForceAndCancelDoesNot)
{
    // One script serves two dialogs: steps 1 to 4 end the first with OK, and 5 to 8 capture J in
    // the second and then cancel it.
    Open(NineKeyButton + "2 key down K\n3 key up K\n4" + Ok + "5 click " + Click(IdControlsKey0 + RowOfNine) +
         "\n6 key down J\n7 key up J\n8 click " + Click(IdControlsCancel) + "\n");
    CommandControls(ClientWindow);
    EXPECT_EQ(Bindings.Keys[0][9][0], static_cast<BoundKey>(0x25));  // K's scan code
    CommandControls(ClientWindow);
    EXPECT_EQ(Bindings.Keys[0][9][0], static_cast<BoundKey>(0x25)) << "Cancel left K";
}

}  // namespace
