// The controls dialog: the bindings shown a port at a time, changed by capturing a key or a pad
// button, and taken by OK.
#include <string>
#include <vector>

#include "frontend.h"
#include "platform.h"

ControlBindings EditedBindings{};
int32_t ControlsAccepted = 0;

namespace {

constexpr MRESULT Handled = nullptr;
constexpr ULONG PadTimer = 1;
constexpr UCHAR ScanEscape = 0x01;
constexpr UCHAR ScanBackspace = 0x0E;
constexpr UCHAR ScanLeftShift = 0x2A;
constexpr UCHAR ScanRightShift = 0x36;
constexpr char NoBinding[] = "-";
constexpr char Waiting[] = "...";
constexpr char ConflictMark[] = "! ";
constexpr char IdleStatus[] = "Click a key or pad button to change it.";

enum class Capture { None, Key, Pad };

// The dialog's own state while it runs; one dialog at a time.
struct ControlsDialogState {
    int Port = 0;
    Capture Capturing = Capture::None;
    int Row = 0;                   // the place in InputOrder of the input being bound
    uint32_t PadHeld = 0;          // buttons down when the capture began, or since: not taken
    bool Down[ScanCodes] = {};     // keys pressed since the capture began
    bool Shifted[ScanCodes] = {};  // with Shift at their press
    std::string Status = IdleStatus;
};
ControlsDialogState State;

std::string PortLabel(int port)
{
    return "controller " + std::to_string(port + 1);
}

std::string KeyText(int port, int input)
{
    const BoundKey* keys = EditedBindings.Keys[port][input];
    int count = 0;
    for (int i = 0; i < KeysPerInput; ++i) count += keys[i] != NoBoundKey ? 1 : 0;
    if (count == 0) return NoBinding;
    BoundKey first = NoBoundKey;
    for (int i = 0; i < KeysPerInput && first == NoBoundKey; ++i) first = keys[i];
    std::string text = HasKeyConflict(EditedBindings, port, input) ? ConflictMark : "";
    text += BoundKeyName(first, false);
    if (count > 1) text += " +" + std::to_string(count - 1);
    return text;
}

std::string PadText(int port, int input)
{
    const uint32_t buttons = PadButtonsOfInput(EditedBindings, port, input);
    int count = 0;
    int first = -1;
    for (int b = 0; b < PadButtonCountMax; ++b) {
        if ((buttons & (1u << b)) == 0) continue;
        if (first < 0) first = b;
        ++count;
    }
    if (count == 0) return NoBinding;
    std::string text = PadButtonName(first);
    if (count > 1) text += " +" + std::to_string(count - 1);
    return text;
}

std::string ConflictsText()
{
    const std::vector<std::string> conflicts = KeyConflicts(EditedBindings);
    if (conflicts.empty()) return "No key is bound to two inputs.";
    std::string text = "Bound twice: " + conflicts.front();
    if (conflicts.size() > 1) text += " (and " + std::to_string(conflicts.size() - 1) + " more)";
    return text;
}

void Show(HWND dialog)
{
    WinSendDlgItemMsg(dialog, State.Port == 0 ? IdControlsPort1 : IdControlsPort2, BM_SETCHECK, MPFROMSHORT(1),
                      nullptr);
    for (int d = 0; d < InputCount; ++d) {
        const int input = InputOrder[d];
        const bool here = d == State.Row;
        const std::string key = here && State.Capturing == Capture::Key ? Waiting : KeyText(State.Port, input);
        const std::string pad = here && State.Capturing == Capture::Pad ? Waiting : PadText(State.Port, input);
        WinSetDlgItemText(dialog, IdControlsKey0 + d, key.c_str());
        WinSetDlgItemText(dialog, IdControlsPad0 + d, pad.c_str());
    }
    WinSetDlgItemText(dialog, IdControlsStatus, State.Status.c_str());
    WinSetDlgItemText(dialog, IdControlsConflicts, ConflictsText().c_str());
}

std::string RowName(int row)
{
    return std::string(InputLabel(InputOrder[row])) + " of " + PortLabel(State.Port);
}

void EndCapture(HWND dialog, const std::string& status)
{
    if (State.Capturing == Capture::Pad) WinStopTimer(AnchorBlock, dialog, PadTimer);
    State.Capturing = Capture::None;
    State.Status = status;
}

void StartKeyCapture(HWND dialog, int row)
{
    EndCapture(dialog, "");
    State.Capturing = Capture::Key;
    State.Row = row;
    for (int s = 0; s < ScanCodes; ++s) State.Down[s] = State.Shifted[s] = false;
    State.Status = "Press a key for " + RowName(row) + " (Esc: keep it, Backspace: unbind)";
}

void StartPadCapture(HWND dialog, int row)
{
    EndCapture(dialog, "");
    State.Capturing = Capture::Pad;
    State.Row = row;
    uint32_t pressed[ControllerCount] = {};
    ReadPadButtons(pressed);
    State.PadHeld = pressed[State.Port];
    const bool present = State.Port < HostStickCount && HostSticks[State.Port].Present;
    State.Status = "Press a button of the pad that drives " + PortLabel(State.Port) + " for " + RowName(row) +
                   (present ? "" : " (no pad is plugged in for it yet)") + " (Esc: keep it, Backspace: unbind)";
    WinStartTimer(AnchorBlock, dialog, PadTimer, ControlsPadPollMilliseconds);
}

void PadTick(HWND dialog)
{
    if (State.Capturing != Capture::Pad) return;
    uint32_t pressed[ControllerCount] = {};
    ReadPadButtons(pressed);
    const uint32_t fresh = pressed[State.Port] & ~State.PadHeld;
    // A button let go that was held at the start counts when it is pressed again.
    State.PadHeld &= pressed[State.Port];
    if (fresh == 0) return;
    int button = 0;
    while ((fresh & (1u << button)) == 0) ++button;
    SetInputPadButton(EditedBindings, State.Port, InputOrder[State.Row], button);
    EndCapture(dialog, RowName(State.Row) + " is pad button " + PadButtonName(button) + ".");
    Show(dialog);
}

void Unbind(HWND dialog)
{
    const int input = InputOrder[State.Row];
    if (State.Capturing == Capture::Key) {
        SetInputKey(EditedBindings, State.Port, input, NoBoundKey);
        EndCapture(dialog, RowName(State.Row) + " has no key now.");
    } else {
        SetInputPadButton(EditedBindings, State.Port, input, -1);
        EndCapture(dialog, RowName(State.Row) + " has no pad button now.");
    }
}

void KeyMessage(HWND dialog, MPARAM mp1)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    const UCHAR scan = CHAR4FROMMP(mp1);
    if (State.Capturing == Capture::None || scan == 0 || (flags & KC_PREVDOWN) != 0) return;
    if ((flags & KC_KEYUP) == 0) {
        if (scan == ScanEscape) {
            EndCapture(dialog, IdleStatus);
        } else if (scan == ScanBackspace) {
            Unbind(dialog);
        } else if (State.Capturing == Capture::Key) {
            State.Down[scan] = true;
            State.Shifted[scan] = (flags & KC_SHIFT) != 0;
            return;
        } else {
            return;
        }
        Show(dialog);
        return;
    }
    // The key is taken at its release, with the Shift it was pressed with: a Shift pressed and
    // let go alone is the key itself.
    if (State.Capturing != Capture::Key || !State.Down[scan]) return;
    if (IsReservedKey(scan)) {
        State.Status = "Tab stays fast-forward: press another key (Esc: keep it, Backspace: unbind)";
        Show(dialog);
        return;
    }
    const bool shift = State.Shifted[scan] && scan != ScanLeftShift && scan != ScanRightShift;
    const BoundKey key = static_cast<BoundKey>(scan | (shift ? BoundShift : 0));
    SetInputKey(EditedBindings, State.Port, InputOrder[State.Row], key);
    EndCapture(dialog, RowName(State.Row) + " is the key " + BoundKeyName(key, false) + ".");
    Show(dialog);
}

void Command(HWND dialog, USHORT id)
{
    if (id >= IdControlsKey0 && id < IdControlsKey0 + InputCount) {
        StartKeyCapture(dialog, id - IdControlsKey0);
    } else if (id >= IdControlsPad0 && id < IdControlsPad0 + InputCount) {
        StartPadCapture(dialog, id - IdControlsPad0);
    } else {
        switch (id) {
        case IdControlsReset:
            EditedBindings = DefaultControlBindings();
            EndCapture(dialog, "Both controllers have the keys and buttons they start with.");
            break;
        case IdControlsOk:
        case IdControlsCancel:
        case DID_CANCEL:
            EndCapture(dialog, IdleStatus);
            ControlsAccepted = id == IdControlsOk ? 1 : 0;
            WinDismissDlg(dialog, 1);
            return;
        default: return;
        }
    }
    Show(dialog);
}

void PortChosen(HWND dialog, int port)
{
    EndCapture(dialog, IdleStatus);
    State.Port = port;
    Show(dialog);
}

}  // namespace

MRESULT ControlsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        State = ControlsDialogState{};
        State.Row = -1;
        Show(hwnd);
        return Handled;
    case WM_COMMAND: Command(hwnd, SHORT1FROMMP(mp1)); return Handled;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IdControlsPort1) PortChosen(hwnd, 0);
        if (SHORT1FROMMP(mp1) == IdControlsPort2) PortChosen(hwnd, 1);
        return Handled;
    case WM_CHAR: KeyMessage(hwnd, mp1); return Handled;
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == PadTimer) PadTick(hwnd);
        return Handled;
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

void CommandControls(HWND owner)
{
    EditedBindings = Bindings;
    ControlsAccepted = 0;
    WinDlgBox(HWND_DESKTOP, owner, ControlsDialogProc, NULLHANDLE, ControlsDialogId, nullptr);
    if (ControlsAccepted == 1) Bindings = EditedBindings;
}
