// Modal dialogs from registered templates: initialisation, radio groups, sliders, texts, the
// script's clicks and slides, dismissal, and a quit that arrives while one is open.
#include "headless.h"
#include "platform_fixture.h"

namespace {

constexpr ULONG DialogId = 100;

// Builds the template the tests register. The order of the add calls matters: WS_GROUP starts a
// group that lasts until the next control with that style, so 103 and 104 exclude each other, and
// 107 and 108 do so separately.
DialogResource SettingsLikeDialog()
{
    DialogResource dialog;
    dialog.Id = DialogId;
    dialog.Title = "Pelkor/2 Settings";
    dialog.cx = 300;
    dialog.cy = 150;
    auto add = [&dialog](ULONG id, DialogControlKind kind, const char* text, ULONG style, LONG increments = 0,
                         LONG spacing = 0) {
        DialogControlResource control;
        control.Id = id;
        control.Kind = kind;
        control.Text = text;
        control.Style = style;
        control.Increments = increments;
        control.IncrementSpacing = spacing;
        dialog.Controls.push_back(control);
    };
    add(102, DialogControlKind::GroupBox, "Enabled", WS_GROUP);
    add(103, DialogControlKind::AutoRadioButton, "~Off", WS_TABSTOP);
    add(104, DialogControlKind::AutoRadioButton, "O~n", WS_TABSTOP);
    add(107, DialogControlKind::GroupBox, "Frequency", WS_GROUP);
    // Shares its id with the group box above, so a check message sent to 107 has to find the radio
    // button, not the first control with that number.
    add(107, DialogControlKind::AutoRadioButton, "~8000", WS_TABSTOP);
    add(108, DialogControlKind::AutoRadioButton, "~11025", WS_TABSTOP);
    add(117, DialogControlKind::Slider, "", WS_GROUP | SLS_SNAPTOINCREMENT | SLS_BUTTONSLEFT, 57, 1);
    add(118, DialogControlKind::Text, "Text", 0);
    // Sixteen increments 5 apart put the arm at 0, 5 and so on up to 15 * 5 = 75.
    add(125, DialogControlKind::Slider, "", SLS_SNAPTOINCREMENT | SLS_BUTTONSLEFT, 16, 5);
    add(113, DialogControlKind::PushButton, "OK", WS_GROUP | WS_TABSTOP);
    add(114, DialogControlKind::PushButton, "Cancel", WS_TABSTOP);
    return dialog;
}

// One message the dialog procedure received, unpacked so that tests can compare its parts. Fields
// a message does not use are 0.
struct Seen {
    ULONG Message;
    USHORT Id;
    USHORT Code;
    ULONG Value;
};

// From here on the plain name means this list, which hides the struct. Entries are therefore added
// with braces, and the lambdas below take them as auto.
std::vector<Seen> Seen;
// Kept after the dialog has ended, so that a test can ask whether the handle is still a window.
HWND DialogWindow = NULLHANDLE;

// Sets the starting state at WM_INITDLG, records control and command messages, and ends the dialog
// only for 113, with result 1, or 114, with result 2. A cancel command from Escape carries
// DID_CANCEL instead, so it is recorded and the dialog stays open.
MRESULT DialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        DialogWindow = hwnd;
        Seen.push_back({msg, 0, 0, 0});
        WinSendDlgItemMsg(hwnd, 103, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        WinSendDlgItemMsg(hwnd, 107, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        WinSetDlgItemShort(hwnd, 118, 768, TRUE);
        WinSendDlgItemMsg(hwnd, 117, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE),
                          MPFROMLONG(16));
        return nullptr;
    // The first parameter packs the control id in its low half and the notification code in its
    // high half; the second holds a slider's new position.
    case WM_CONTROL: Seen.push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), LONGFROMMP(mp2)}); return nullptr;
    case WM_COMMAND:
        // For a command, the low half of the second parameter tells what caused it, such as a push
        // button.
        Seen.push_back({msg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), 0});
        switch (SHORT1FROMMP(mp1)) {
        case 113: WinDismissDlg(hwnd, 1); return nullptr;
        case 114: WinDismissDlg(hwnd, 2); return nullptr;
        default: return nullptr;  // as the settings dialog does: other commands change nothing
        }
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

class Dialogs : public PlatformTest {
protected:
    // Starts the platform with a script and leaves an active window to own the dialog. The script
    // is written before Start, which is given its path. The records are cleared last, after the
    // start-up messages are drained, so tests can count entries from the dialog's first message.
    void RunWith(const std::string& script, int64_t frames = 0)
    {
        std::string path = PathOf("dialog.txt");
        WriteText(path, script);
        PlatformOptions options;
        options.ScriptPath = path;
        options.Frames = frames;
        Start(options);
        ASSERT_TRUE(PlatformRegisterDialog(SettingsLikeDialog()));
        Frame = MakeWindow(Client);
        WinSetWindowPos(Frame, NULLHANDLE, 0, 0, 100, 100, SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        Drain();
        ::Seen.clear();
        DialogWindow = NULLHANDLE;
    }

    HWND Frame = NULLHANDLE;
    HWND Client = NULLHANDLE;
};

TEST_F(Dialogs, ScriptedClicksAndSlidesDriveTheDialogUntilOk)
{
    // The slide asks for 77, beyond the last position of 75. The fourth click presses OK, which is
    // what lets WinDlgBox return.
    RunWith("0 click 104\n1 slide 125 77\n2 click 108\n3 click 113\n");
    ULONG result = WinDlgBox(HWND_DESKTOP, Client, DialogProcedure, NULLHANDLE, DialogId, nullptr);
    EXPECT_EQ(result, 1u);
    // The start message and one entry per script line. The checks and slider move made at
    // WM_INITDLG add none, which is why entry 1 is already the click on 104.
    ASSERT_EQ(::Seen.size(), 5u);
    EXPECT_EQ(::Seen[0].Message, WM_INITDLG);
    EXPECT_EQ(::Seen[1].Message, WM_CONTROL);
    EXPECT_EQ(::Seen[1].Id, 104);
    EXPECT_EQ(::Seen[1].Code, BN_CLICKED);
    EXPECT_EQ(::Seen[2].Id, 125);
    EXPECT_EQ(::Seen[2].Code, SLN_CHANGE);
    EXPECT_EQ(::Seen[2].Value, 75u) << "the arm snaps to its increments and stops at the end";
    EXPECT_EQ(::Seen[3].Id, 108);
    EXPECT_EQ(::Seen[4].Message, WM_COMMAND);
    EXPECT_EQ(::Seen[4].Id, 113);
    EXPECT_EQ(::Seen[4].Code, CMDSRC_PUSHBUTTON);
    EXPECT_FALSE(WinIsWindow(Hab, DialogWindow)) << "the dialog is destroyed when it ends";
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Client);
}

TEST_F(Dialogs, ControlStateFollowsCheckAndGroupRules)
{
    RunWith("");
    // Static, because a lambda that converts to a plain window procedure pointer cannot capture
    // locals. They outlive the test, so the list is cleared before use.
    static std::vector<USHORT> checks;
    static ULONG arm;
    static char text[16];
    checks.clear();
    React = nullptr;
    // A dialog that inspects itself once initialised, then closes.
    PFNWP inspect = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        MRESULT result = DialogProcedure(hwnd, msg, mp1, mp2);
        if (msg != WM_INITDLG) return result;
        for (ULONG id : {103u, 104u, 107u, 108u}) {
            checks.push_back(SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, BM_QUERYCHECK, nullptr, nullptr)));
        }
        // The first four answers are taken before this change and the last two after it, which
        // gives the order of the six expected values.
        WinSendDlgItemMsg(hwnd, 104, BM_SETCHECK, MPFROMSHORT(1), nullptr);
        checks.push_back(SHORT1FROMMR(WinSendDlgItemMsg(hwnd, 103, BM_QUERYCHECK, nullptr, nullptr)));
        checks.push_back(SHORT1FROMMR(WinSendDlgItemMsg(hwnd, 107, BM_QUERYCHECK, nullptr, nullptr)));
        arm = LONGFROMMR(WinSendDlgItemMsg(hwnd, 117, SLM_QUERYSLIDERINFO,
                                           MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), nullptr));
        WinQueryDlgItemText(hwnd, 118, sizeof text, text);
        // Dismissing during initialisation ends the dialog without any script input, so WinDlgBox
        // returns 2.
        WinDismissDlg(hwnd, 2);
        return result;
    };
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, Client, inspect, NULLHANDLE, DialogId, nullptr), 2u);
    // 103 and 107 (the radio, not the group box of the same id) were checked at initialisation;
    // checking 104 unchecks 103 of its group but not 107 of the next group.
    EXPECT_EQ(checks, (std::vector<USHORT>{1, 0, 1, 0, 0, 1}));
    EXPECT_EQ(arm, 16u);
    EXPECT_STREQ(text, "768");
    EXPECT_TRUE(std::none_of(::Seen.begin(), ::Seen.end(), [](const auto& s) { return s.Message == WM_CONTROL; }))
        << "moves made by the program are not reported back";
}

TEST_F(Dialogs, EscapeAsksForCancelWhichThisDialogIgnoresUntilTheRunEnds)
{
    // The limit of 3 frames is what ends this run, since the dialog procedure does not act on the
    // Escape command.
    RunWith("0 key down Escape\n0 key up Escape\n", 3);
    ULONG result = WinDlgBox(HWND_DESKTOP, Client, DialogProcedure, NULLHANDLE, DialogId, nullptr);
    EXPECT_EQ(result, DID_CANCEL);
    bool cancelAsked = std::any_of(::Seen.begin(), ::Seen.end(),
                                   [](const auto& s) { return s.Message == WM_COMMAND && s.Id == DID_CANCEL; });
    // The result alone would be the same had Escape closed the dialog, so the recorded command is
    // checked as well.
    EXPECT_TRUE(cancelAsked);
    // The run ended while the dialog was open: the quit ended the dialog and is left for the caller.
    QMSG message{};
    // A false result means that WM_QUIT was still in the queue after the dialog had gone.
    EXPECT_FALSE(WinGetMsg(Hab, &message, NULLHANDLE, 0, 0));
}

TEST_F(Dialogs, MissingTemplatesAndControlsFailQuietly)
{
    RunWith("0 click 999\n");
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, Client, DialogProcedure, NULLHANDLE, 555, nullptr), DID_ERROR);
    // Client is an ordinary window without dialog controls, so a query yields null and setting a
    // text reports failure.
    EXPECT_EQ(WinSendDlgItemMsg(Client, 103, BM_QUERYCHECK, nullptr, nullptr), nullptr);
    EXPECT_FALSE(WinSetDlgItemText(Client, 118, "x"));
    EXPECT_FALSE(HostDialogClick(113)) << "no dialog is open";
}

}  // namespace
