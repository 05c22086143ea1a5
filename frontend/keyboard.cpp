// Key messages: the two controllers played from the keyboard, and the emulator's key commands.
// Which physical key presses which console input is the bindings' (bindings.h); a bound key runs
// no command. Controller keys act when pressed and are undone when released; commands act on the release,
// except the zoom keys, which act on both. A release undoes what the press of the same physical
// key did, whatever character the release carries: Shift may change between the two (Shift+8
// presses '*', a plain 8 then releases). A command's Shift or Alt is the one its key was pressed
// with, whether or not it is still down at the release. Tab acts on both: fast-forward lasts while
// it is held.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "frontend.h"

KeyboardState Keyboard = {};

namespace {

constexpr int NoKey = -1;
constexpr int32_t HighestMaxSkip = SkipLevels - 1;
constexpr UCHAR VK_SAVE_STATE = VK_F1 + 4;   // F5
constexpr UCHAR VK_NEXT_SLOT = VK_F1 + 5;    // F6; Shift+F6 the slot before
constexpr UCHAR VK_LOAD_STATE = VK_F1 + 6;   // F7
constexpr UCHAR VK_DEBUGGER = VK_F1 + 9;     // F10
constexpr UCHAR VK_FULLSCREEN = VK_F1 + 10;  // F11
constexpr UCHAR VK_SCREENSHOT = VK_F12;      // Shift+F12 records the sound instead

// Alt+Enter (either Enter) fills the screen as F11 does, and presses no keypad key.
bool IsAltEnter(USHORT flags, UCHAR vk)
{
    return (flags & KC_ALT) != 0 && (vk == VK_NEWLINE || vk == VK_ENTER);
}

void Press(int controller, uint16_t bit)
{
    KeyboardWords[controller] = static_cast<uint16_t>(KeyboardWords[controller] & ~bit);
}

void Release(int controller, uint16_t bit)
{
    KeyboardWords[controller] = static_cast<uint16_t>(KeyboardWords[controller] | bit);
}

void SetKey(int controller, int number)
{
    KeyboardWords[controller] = static_cast<uint16_t>((KeyboardWords[controller] & ~JoyKeyMask) | number);
}

// Only the key held last counts, so releasing an earlier one changes nothing.
void ReleaseKey(int controller, int number)
{
    if ((KeyboardWords[controller] & JoyKeyMask) == number) {
        KeyboardWords[controller] = static_cast<uint16_t>(KeyboardWords[controller] | JoyKeyMask);
    }
}

bool AnyInput(const uint32_t inputs[ControllerCount])
{
    for (int k = 0; k < ControllerCount; ++k) {
        if (inputs[k] != 0) {
            return true;
        }
    }
    return false;
}

// Each input set in the words, with its controller and what it does on the console.
template <typename Act>
void ForEachInput(const uint32_t inputs[ControllerCount], Act act)
{
    for (int k = 0; k < ControllerCount; ++k) {
        for (int i = 0; i < InputCount; ++i) {
            if ((inputs[k] & (1u << i)) != 0) {
                act(k, ActionOfInput(i));
            }
        }
    }
}

void PressInputs(const uint32_t inputs[ControllerCount])
{
    ForEachInput(inputs, [](int k, const InputAction& action) {
        if (action.Bit != 0) {
            Press(k, action.Bit);
        } else if (action.Key != NoKey) {
            SetKey(k, action.Key);
        }
    });
}

void ReleaseInputs(const uint32_t inputs[ControllerCount])
{
    ForEachInput(inputs, [](int k, const InputAction& action) {
        if (action.Bit != 0) {
            Release(k, action.Bit);
        } else if (action.Key != NoKey) {
            ReleaseKey(k, action.Key);
        }
    });
}

bool IsZoomDigit(UCHAR ch)
{
    return ch >= '1' && ch <= '9';
}

// What the press of each physical key (by scan code) did to a controller, until its release.
HeldKey (&HeldKeys)[ScanCodes] = Keyboard.HeldKeys;

void Remember(UCHAR scan, const uint32_t inputs[ControllerCount])
{
    // Scan code 0 names no physical key.
    if (scan != 0) {
        HeldKeys[scan].Held = true;
        std::copy(inputs, inputs + ControllerCount, HeldKeys[scan].Inputs);
    }
}

// Releases what the press of this key did; false when its press did nothing to a controller here.
bool UndoPress(UCHAR scan)
{
    if (scan == 0 || !HeldKeys[scan].Held) {
        return false;
    }
    HeldKeys[scan].Held = false;
    ReleaseInputs(HeldKeys[scan].Inputs);
    return true;
}

// A key released without a press we saw (the window had not the focus then): what it is bound
// to is released, and a bound key runs no command.
bool ReleaseBound(UCHAR scan, USHORT pressed)
{
    uint32_t inputs[ControllerCount] = {};
    InputsOfKey(Bindings, scan, (pressed & KC_SHIFT) != 0, inputs);
    if (!AnyInput(inputs)) {
        return false;
    }
    ReleaseInputs(inputs);
    return true;
}

// The modifiers a command key was pressed with count at its release too: Shift or Alt often
// comes up before the key it modified.
constexpr USHORT Modifiers = KC_SHIFT | KC_CTRL | KC_ALT;

USHORT WithPressModifiers(USHORT flags, UCHAR scan)
{
    return static_cast<USHORT>(flags | Keyboard.PressModifiers[scan]);
}

void KeyDown(USHORT flags, UCHAR scan, UCHAR ch, UCHAR vk)
{
    Keyboard.PressModifiers[scan] = static_cast<USHORT>(flags & Modifiers);
    if (vk == VK_BACKSPACE) {
        RewindHeld = true;
        return;
    }
    if (vk == VK_TAB) {
        // Shift+Tab latches fast-forward at its release instead.
        if ((flags & KC_SHIFT) == 0) {
            FastForwardHeld = true;
        }
        return;
    }
    if (IsAltEnter(flags, vk)) {
        return;
    }
    // With Ctrl, a key that brings only a character presses nothing: Ctrl+1 to Ctrl+9 zoom and
    // Ctrl+R resets. Keys with a virtual key (the arrows, the numeric keypad) still press.
    if (vk == 0 && (flags & KC_CTRL) != 0) {
        if (IsZoomDigit(ch)) {
            SetWindowScale(ch - '0');
        }
        return;
    }
    uint32_t inputs[ControllerCount] = {};
    InputsOfKey(Bindings, scan, (flags & KC_SHIFT) != 0, inputs);
    if (AnyInput(inputs)) {
        PressInputs(inputs);
        Remember(scan, inputs);
    }
}

// '-': with automatic skipping the lowest rate goes one step lower; without it the fixed rate
// does, one step of 1/16 (a jump to the lowest rate would leave a game at 4 frames a second).
void RaiseMaxSkip()
{
    if (AutoSkip) {
        if (MaxSkip < HighestMaxSkip) {
            ++MaxSkip;
        }
    } else {
        SkipLevel = ValidSkipLevel(SkipLevel + 1);
        if (SkipLevel > HighestMaxSkip) {
            SkipLevel = HighestMaxSkip;
        }
        // The lowest rate is never above the one shown.
        if (MaxSkip < SkipLevel) {
            MaxSkip = SkipLevel;
        }
    }
    MeasureCountdown = 0;
}

// '+': with automatic skipping the lowest rate goes one step higher; without it the fixed rate
// does. The lowest and initial levels follow MaxSkip down, so that the three are always saved in
// an order the next start loads instead of replacing them with the defaults.
void LowerMaxSkip()
{
    if (!AutoSkip) {
        SkipLevel = ValidSkipLevel(SkipLevel - 1);
        if (MaxSkip < SkipLevel) {
            MaxSkip = SkipLevel;
        }
        MeasureCountdown = 0;
        return;
    }
    if (MaxSkip > 0) {
        --MaxSkip;
    }
    if (InitSkip > MaxSkip) {
        InitSkip = MaxSkip;
    }
    if (MinSkip > MaxSkip) {
        MinSkip = MaxSkip;
    }
    if (SkipLevel > MaxSkip) {
        SkipLevel = MaxSkip;
    }
    MeasureCountdown = 0;
}

void KeyUp(USHORT flags, UCHAR scan, UCHAR ch, UCHAR vk)
{
    // Keys that press a controller run no command on their release.
    if (UndoPress(scan)) {
        return;
    }
    const USHORT pressed = WithPressModifiers(flags, scan);
    Keyboard.PressModifiers[scan] = 0;
    if (IsAltEnter(pressed, vk)) {
        ToggleFullscreen();
        return;
    }
    if (vk != 0) {
        if (ReleaseBound(scan, pressed)) {
            return;
        }
        switch (vk) {
        case VK_ESC:
            // Filling the screen, Esc first gives the window back; a second one ends the program.
            if (Fullscreen != 0) {
                ToggleFullscreen();
            } else {
                QuitRequested = true;
            }
            return;
        case VK_FULLSCREEN: ToggleFullscreen(); return;
        case VK_SCREENSHOT:
            if ((pressed & KC_CTRL) != 0) {
                ToggleVideoRecording();
            } else if ((pressed & KC_SHIFT) != 0) {
                ToggleRecording();
            } else {
                TakeScreenshot();
            }
            ShowStatusText();
            return;
        case VK_BACKSPACE: RewindHeld = false; return;
        case VK_TAB:
            // A Tab held for fast-forward ends it, whatever Shift did meanwhile.
            if (FastForwardHeld) {
                FastForwardHeld = false;
            } else if ((pressed & KC_SHIFT) != 0) {
                FastForwardLatched = !FastForwardLatched;
            }
            ShowStatusText();
            return;
        case VK_SAVE_STATE: SaveToSlot(); return;
        case VK_NEXT_SLOT:
            if ((pressed & KC_SHIFT) != 0) {
                PreviousSaveSlot();
            } else {
                NextSaveSlot();
            }
            return;
        case VK_LOAD_STATE: LoadFromSlot(); return;
        case VK_DEBUGGER: CommandDebugger(); return;
        default: break;
        }
        return;
    }
    if ((pressed & KC_CTRL) != 0 && (ch == 'R' || ch == 'r')) {
        // With Ctrl, so that a slip of a hand on controller 2's keys never resets the game.
        if (RunningConsole != nullptr) {
            ResetConsole(*RunningConsole);
        }
        return;
    }
    if ((pressed & KC_CTRL) != 0 && (ch == 'M' || ch == 'm')) {
        // The mouse turns the spinners while the window holds the pointer.
        ToggleMouseCapture();
        ShowStatusText();
        return;
    }
    if ((flags & KC_CTRL) != 0) {
        if (IsZoomDigit(ch)) {
            SetWindowScale(ch - '0');
        }
        return;
    }
    if (ReleaseBound(scan, pressed)) {
        return;
    }
    switch (ch) {
    case '+':
    case '=': LowerMaxSkip(); return;
    case '-':
    case '_':
        // The numeric keypad's minus is a controller key unless it was unbound.
        if (scan != KeypadMinusScanCode) {
            RaiseMaxSkip();
        }
        return;
    case 'A':
    case 'a':
        AutoSkip = !AutoSkip;
        MeasureCountdown = 0;
        return;
    case 'P':
    case 'p':
        PauseState = PauseState == 0 ? PausedByUser : 0;
        FrameSteps = 0;
        return;
    case ' ':
        // One frame more, and the pause goes on; a running game takes no steps.
        if (PauseState != 0) {
            ++FrameSteps;
        }
        return;
    case 'S':
    case 's':
        NextSlowMotion();
        ShowStatusText();
        return;
    case 'N':
    case 'n': CommandNewCartridge(); return;
    case 'O':
    case 'o':
        // The scope's eight lines go under the picture, so the window grows or shrinks by them.
        ScopeLines = ScopeOnLines - ScopeLines;
        SetWindowScale(0);
        return;
    default: break;
    }
}

}  // namespace

void KeyboardReset()
{
    // The joystick's words are the joystick reading's, not the keyboard's.
    const KeyboardState fresh;
    std::copy(std::begin(fresh.KeyboardWords), std::end(fresh.KeyboardWords), KeyboardWords);
    std::copy(std::begin(fresh.HeldKeys), std::end(fresh.HeldKeys), HeldKeys);
    std::copy(std::begin(fresh.PressModifiers), std::end(fresh.PressModifiers), Keyboard.PressModifiers);
    RewindHeld = fresh.RewindHeld;
}

MRESULT KeyboardChar(MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    const UCHAR scan = CHAR4FROMMP(mp1);
    const UCHAR ch = CHAR1FROMMP(mp2);
    const UCHAR vk = CHAR3FROMMP(mp2);
    // Auto-repeat changes nothing: a held key stays pressed and a command runs once per release.
    if ((flags & KC_PREVDOWN) != 0 || (ch == 0 && vk == 0)) {
        return nullptr;
    }
    if ((flags & KC_KEYUP) != 0) {
        KeyUp(flags, scan, ch, vk);
    } else {
        KeyDown(flags, scan, ch, vk);
    }
    return nullptr;
}
