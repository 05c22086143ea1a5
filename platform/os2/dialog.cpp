// Modal dialogs made from the registered templates, and their built-in controls: push buttons,
// automatic radio buttons and check boxes, sliders, static texts and group boxes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend.h"
#include "pm_core.h"

namespace os2core {

namespace {

// A control's move of its slider arm, posted to the control by the host; parameter 1 is the
// position, parameter 2 nonzero while the arm is still being dragged.
constexpr ULONG WM_SLIDERMOVED = WM_USER - 1;

bool IsRadio(const WindowRecord& window)
{
    return window.Kind == WindowKind::Control && window.ControlKind == DialogControlKind::AutoRadioButton;
}

// The radio buttons of a group run from the control that starts the group (WS_GROUP) to the
// control before the next one that starts a group.
void UncheckGroupSiblings(const WindowRecord& radio)
{
    // Sorting comes before the search for group limits, because the window table need not hold the
    // controls in the order they were created.
    const WindowRecord* siblings[MaxWindows];
    int count = 0;
    for (WindowRecord& window : Windows) {
        if (window.InUse && window.Kind == WindowKind::Control && window.Parent == radio.Parent)
            siblings[count++] = &window;
    }
    // Creation order is template order.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && siblings[j]->CreationOrder < siblings[j - 1]->CreationOrder; --j) {
            const WindowRecord* swap = siblings[j];
            siblings[j] = siblings[j - 1];
            siblings[j - 1] = swap;
        }
    }
    int self = 0;
    while (self < count && siblings[self] != &radio) ++self;
    if (self == count) return;
    // Walks back to the nearest WS_GROUP control, which may be the radio button itself, or to the
    // first control if none has the style. With controls A (group), B, C, D (group) and the button
    // at C, first ends at 0 and last at 3, so A to C are covered.
    int first = self;
    while (first > 0 && (siblings[first]->Style & WS_GROUP) == 0) --first;
    int last = self + 1;
    while (last < count && (siblings[last]->Style & WS_GROUP) == 0) ++last;
    for (int i = first; i < last; ++i) {
        // Other kinds of control in the group keep their state. The dialog gets no BN_CLICKED for
        // the buttons cleared here.
        if (siblings[i] != &radio && IsRadio(*siblings[i])) const_cast<WindowRecord*>(siblings[i])->CheckState = 0;
    }
}

// Keeps an arm position within 0 to ArmLimit and moves it to the nearest multiple of the spacing.
// With spacing 10 and limit 90, 44 becomes 40, 45 becomes 50 and 200 becomes 90.
LONG SnapArm(const WindowRecord& slider, LONG position)
{
    if (position < 0) position = 0;
    if (position > slider.ArmLimit) position = slider.ArmLimit;
    if (slider.IncrementSpacing > 0) {
        position = (position + slider.IncrementSpacing / 2) / slider.IncrementSpacing * slider.IncrementSpacing;
        // Rounding up can pass a limit that is not a multiple of the spacing: with spacing 10 and
        // limit 25, 25 rounds to 30 and is brought back.
        if (position > slider.ArmLimit) position = slider.ArmLimit;
    }
    return position;
}

// Carries out BM_CLICK. The check state changes before the dialog is told, so a WM_CONTROL handler
// that sends BM_QUERYCHECK reads the new state.
void Click(HWND hwnd)
{
    WindowRecord* control = FindWindow(hwnd);
    if (control == nullptr) return;
    HWND dialog = control->Parent;
    USHORT id = static_cast<USHORT>(control->Id);
    switch (control->ControlKind) {
    case DialogControlKind::PushButton:
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        return;
    case DialogControlKind::AutoRadioButton:
        // A button that is already set stays set, and the dialog still gets BN_CLICKED.
        control->CheckState = 1;
        UncheckGroupSiblings(*control);
        WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(hwnd));
        return;
    case DialogControlKind::AutoCheckBox:
        control->CheckState = control->CheckState != 0 ? 0 : 1;
        WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(hwnd));
        return;
    case DialogControlKind::GroupBox:
    case DialogControlKind::Slider:
    case DialogControlKind::Text: return;
    }
}

WindowRecord* FocusDialog()
{
    for (WindowRecord& window : Windows) {
        if (window.InUse && window.Kind == WindowKind::Dialog && window.Handle == FocusWindow) return &window;
    }
    // The newest open dialog when the focus is elsewhere.
    WindowRecord* found = nullptr;
    for (WindowRecord& window : Windows) {
        if (!window.InUse || window.Kind != WindowKind::Dialog || window.Dismissed) continue;
        if (found == nullptr || window.CreationOrder > found->CreationOrder) found = &window;
    }
    return found;
}

// The control a user would reach by id: of several with one id, the one that takes input.
WindowRecord* UserControl(const WindowRecord& dialog, ULONG id, bool slider)
{
    WindowRecord* found = nullptr;
    for (WindowRecord& window : Windows) {
        if (!window.InUse || window.Parent != dialog.Handle || window.Id != id || window.Kind != WindowKind::Control)
            continue;
        bool isSlider = window.ControlKind == DialogControlKind::Slider;
        bool clickable = window.ControlKind == DialogControlKind::PushButton ||
                         window.ControlKind == DialogControlKind::AutoRadioButton ||
                         window.ControlKind == DialogControlKind::AutoCheckBox;
        // A static text or group box sharing the id is passed over. If several controls qualify,
        // the last one in the table wins.
        if (slider ? isSlider : clickable) found = &window;
    }
    return found;
}

}  // namespace

// Window procedure of the controls WinDlgBox makes. Messages from the program and the clicks and
// slides posted by the host both end here.
MRESULT ControlProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WindowRecord* control = FindWindow(hwnd);
    if (control == nullptr) return nullptr;
    switch (msg) {
    case BM_SETCHECK: {
        USHORT previous = control->CheckState;
        control->CheckState = SHORT1FROMMP(mp1);
        // Setting a radio button clears the rest of its group; clearing one sets no other. Unlike
        // a click, this sends the dialog no WM_CONTROL.
        if (IsRadio(*control) && control->CheckState != 0) UncheckGroupSiblings(*control);
        return MRFROMSHORT(previous);
    }
    case BM_QUERYCHECK: return MRFROMSHORT(control->CheckState);
    case BM_CLICK: Click(hwnd); return nullptr;
    case SLM_SETSLIDERINFO: {
        if (control->ControlKind != DialogControlKind::Slider || SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION)
            return MRFROMLONG(FALSE);
        LONG value = static_cast<LONG>(LONGFROMMP(mp2));
        // An increment number becomes a position before it is snapped: increment 3 with spacing 10
        // is position 30.
        if (SHORT2FROMMP(mp1) == SMA_INCREMENTVALUE) value *= control->IncrementSpacing;
        // Moves made by the program are not reported back to it.
        control->ArmPosition = SnapArm(*control, value);
        return MRFROMLONG(TRUE);
    }
    case SLM_QUERYSLIDERINFO: {
        if (control->ControlKind != DialogControlKind::Slider || SHORT1FROMMP(mp1) != SMA_SLIDERARMPOSITION)
            return nullptr;
        // The reverse conversion: position 30 with spacing 10 answers 3. Without a spacing there
        // is nothing to divide by, and the position itself is returned.
        if (SHORT2FROMMP(mp1) == SMA_INCREMENTVALUE && control->IncrementSpacing > 0) {
            return MRFROMLONG(static_cast<ULONG>(control->ArmPosition / control->IncrementSpacing));
        }
        return MRFROMLONG(static_cast<ULONG>(control->ArmPosition));
    }
    case WM_SLIDERMOVED: {
        if (control->ControlKind != DialogControlKind::Slider) return nullptr;
        // The dialog is told the snapped position, not the raw one from the host, and as a
        // position rather than an increment number.
        control->ArmPosition = SnapArm(*control, static_cast<LONG>(LONGFROMMP(mp1)));
        USHORT notification = mp2 != nullptr ? SLN_SLIDERTRACK : SLN_CHANGE;
        WinSendMsg(control->Parent, WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(control->Id), notification),
                   MPFROMLONG(static_cast<ULONG>(control->ArmPosition)));
        return nullptr;
    }
    default: return nullptr;
    }
}

// False while a modal dialog is counted against the window or its frame (see BlockOwner), and for
// a handle that names no window.
bool TakesInput(HWND hwnd)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return false;
    if (window->ModalDialogs > 0) return false;
    WindowRecord* frame = FrameOf(*window);
    return frame == nullptr || frame->ModalDialogs == 0;
}

namespace {

// The owner and its frame take no input while the dialog runs.
void BlockOwner(HWND owner, int change)
{
    // Looked up on each call, because the owner may be destroyed while the dialog runs; then there
    // is no count left to lower.
    WindowRecord* window = FindWindow(owner);
    if (window == nullptr) return;
    // A count, not a flag: with two dialogs open on one owner, closing one takes it from 2 to 1
    // and the owner stays blocked.
    window->ModalDialogs += change;
    WindowRecord* frame = FrameOf(*window);
    // An owner that is its own frame must be counted once, not twice.
    if (frame != nullptr && frame != window) frame->ModalDialogs += change;
}

}  // namespace

}  // namespace os2core

using namespace os2core;

// Builds the dialog and runs a message loop of its own, returning only when the dialog is
// dismissed or destroyed or the program quits. The result is the value given to WinDismissDlg,
// DID_CANCEL if there was none, or DID_ERROR if the dialog could not be made.
ULONG WinDlgBox(HWND, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg, PVOID pCreateParams)
{
    const DialogResource* resource = FindDialogResource(idDlg);
    if (resource == nullptr || pfnDlgProc == nullptr || !QueueCreated) return DID_ERROR;
    WindowRecord* dialog = AllocateWindow(WindowKind::Dialog, HWND_DESKTOP, hwndOwner, idDlg, WS_VISIBLE, pfnDlgProc);
    if (dialog == nullptr) return DID_ERROR;
    // The handle is kept for later use instead of the record pointer, since a handler may destroy
    // the dialog while the loop runs.
    HWND dialogHandle = dialog->Handle;
    dialog->Text = resource->Title;
    dialog->cx = resource->cx;
    dialog->cy = resource->cy;
    for (const DialogControlResource& item : resource->Controls) {
        WindowRecord* control = AllocateWindow(WindowKind::Control, dialogHandle, dialogHandle, item.Id,
                                               item.Style | WS_VISIBLE, ControlProcedure);
        if (control == nullptr) {
            // Focus and owner have not been touched yet, so only the partly built tree has to go.
            DestroyTree(dialogHandle, 0);
            return DID_ERROR;
        }
        control->ControlKind = item.Kind;
        control->Text = item.Text;
        control->x = item.x;
        control->y = item.y;
        control->cx = item.cx;
        control->cy = item.cy;
        control->IncrementSpacing = item.IncrementSpacing > 0 ? item.IncrementSpacing : 0;
        // Ten increments spaced 12 apart give a limit of 108. A single increment, or a spacing of
        // 0, gives 0, which holds the arm at position 0.
        control->ArmLimit = item.Increments > 1 ? (item.Increments - 1) * control->IncrementSpacing : 0;
    }
    HWND previousFocus = FocusWindow;
    FocusWindow = dialogHandle;
    // Must be matched by the call with -1 after the loop, or the owner would go on refusing input.
    BlockOwner(hwndOwner, 1);
    ActiveBackend().WindowChanged(dialogHandle);
    // Sent when the controls exist, so that the handler can fill them in, and before the loop
    // dispatches its first message.
    WinSendMsg(dialogHandle, WM_INITDLG, MPFROMHWND(dialogHandle), MPFROMP(pCreateParams));

    ULONG result = DID_CANCEL;
    for (;;) {
        WindowRecord* current = FindWindow(dialogHandle);
        if (current == nullptr) break;
        // Tested before waiting for a message; otherwise a dialog dismissed during WM_INITDLG
        // would linger until some message arrived.
        if (current->Dismissed) {
            result = current->DialogResult;
            break;
        }
        QMSG message{};
        if (!WinGetMsg(TheAnchorBlock, &message, NULLHANDLE, 0, 0)) {
            // The program is quitting: end the dialog and leave the quit for the caller's loop.
            WinPostMsg(NULLHANDLE, WM_QUIT, message.mp1, message.mp2);
            break;
        }
        // The loop fetches without a window filter, so messages for the program's other windows
        // are dispatched here too.
        WinDispatchMsg(TheAnchorBlock, &message);
    }
    if (FindWindow(dialogHandle) != nullptr) DestroyTree(dialogHandle, 0);
    BlockOwner(hwndOwner, -1);
    // The window that had the focus may be gone by now; the active client then takes it.
    FocusWindow = FindWindow(previousFocus) != nullptr ? previousFocus : ActiveClient();
    return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
    WindowRecord* dialog = FindWindow(hwndDlg);
    if (dialog == nullptr || dialog->Kind != WindowKind::Dialog) return FALSE;
    // The dialog is only marked and hidden. Its record stays until the loop in WinDlgBox sees the
    // mark, so the calling handler can still read the controls afterwards.
    dialog->Dismissed = true;
    dialog->DialogResult = usResult;
    dialog->Visible = false;
    ActiveBackend().WindowChanged(hwndDlg);
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND: {
        USHORT command = SHORT1FROMMP(mp1);
        // The command id becomes the dialog's result. Other commands leave the dialog open.
        if (command == DID_OK || command == DID_CANCEL) WinDismissDlg(hwndDlg, command);
        return nullptr;
    }
    case WM_CLOSE:
        // Posted as a command, so the dialog's own procedure sees a cancel here just as it would
        // from a Cancel button.
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return nullptr;
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT virtualKey = SHORT2FROMMP(mp2);
        // Only the first press of Esc counts; its release and auto-repeats would post further
        // cancels.
        if ((flags & (KC_KEYUP | KC_PREVDOWN)) == 0 && (flags & KC_VIRTUALKEY) != 0 && virtualKey == VK_ESC) {
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        }
        return nullptr;
    }
    default: return nullptr;
    }
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HWND item = WinWindowFromID(hwndDlg, idItem);
    // A missing item answers null, which the caller cannot tell from a control's reply of zero.
    return item != NULLHANDLE ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}

BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned)
{
    // Holds the longest text, "-32768", and its terminator.
    char text[8];
    if (fSigned) {
        // The value 65535 is written as "-1" here and as "65535" in the other branch.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<SHORT>(usValue)));
    } else {
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(usValue));
    }
    return WinSetDlgItemText(hwndDlg, idItem, text);
}

BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned)
{
    char text[16];
    if (pResult == nullptr || WinQueryDlgItemText(hwndDlg, idItem, sizeof text, text) == 0) return FALSE;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // The whole text must be a number: "12a" fails, and so does a trailing space.
    if (end == text || *end != '\0') return FALSE;
    // Failure leaves *pResult unchanged. An unsigned 65535 is stored with the bits of -1, so the
    // caller must read it back as a USHORT.
    if (fSigned ? (value < -32768 || value > 32767) : (value < 0 || value > 65535)) return FALSE;
    *pResult = static_cast<SHORT>(value);
    return TRUE;
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText)
{
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item != NULLHANDLE ? WinSetWindowText(item, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer)
{
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (item == NULLHANDLE) {
        // Gives a caller that ignores the return value an empty string instead of whatever the
        // buffer held.
        if (pchBuffer != nullptr && cchBufferMax > 0) pchBuffer[0] = '\0';
        return 0;
    }
    return static_cast<ULONG>(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

bool HostDialogClick(ULONG id)
{
    WindowRecord* dialog = FocusDialog();
    if (dialog == nullptr) return false;
    WindowRecord* control = UserControl(*dialog, id, false);
    if (control == nullptr) return false;
    // A greyed control is there to see but takes the click as nothing.
    if ((control->Style & WS_DISABLED) != 0) return true;
    // Posted, not sent, so the click waits its turn in the dialog's message loop and then reaches
    // Click through ControlProcedure.
    return WinPostMsg(control->Handle, BM_CLICK, nullptr, nullptr) != FALSE;
}

bool HostDialogSlide(ULONG id, LONG position, bool tracking)
{
    WindowRecord* dialog = FocusDialog();
    if (dialog == nullptr) return false;
    WindowRecord* control = UserControl(*dialog, id, true);
    if (control == nullptr) return false;
    if ((control->Style & WS_DISABLED) != 0) return true;
    // The position travels as given, even if negative; SnapArm bounds it when the message arrives.
    return WinPostMsg(control->Handle, WM_SLIDERMOVED, MPFROMLONG(static_cast<ULONG>(position)),
                      MPFROMLONG(tracking ? 1 : 0)) != FALSE;
}
