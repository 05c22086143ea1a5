// Desktop front end: keyboard and controller state: keys, the joystick and the host pads merged into the controllers.
// Part of the front end described in frontend.h; the program includes frontend.h for all of it.
#pragma once

#include <cstdint>

#include "bindings.h"
#include "console.h"
#include "emulation_settings.h"
#include "os2.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------------
// Keyboard and controller state (keyboard.cpp, controllers.cpp)

// A physical key (by scan code) that pressed something, until its release: the inputs it
// pressed on each port, bit per input (bindings.h).
struct HeldKey {
    bool Held = false;
    uint32_t Inputs[ControllerCount] = {};
};
constexpr int ScanCodes = 256;

// The keyboard's and joystick's part of the controllers: one record, fresh at start-up.
struct KeyboardState {
    // Controller words built from keys and from the joystick, in the JoyState layout (active low).
    uint16_t KeyboardWords[ControllerCount] = {JoyIdle, JoyIdle};
    uint16_t JoystickWords[ControllerCount] = {JoyIdle, JoyIdle};
    HeldKey HeldKeys[ScanCodes] = {};
    USHORT PressModifiers[ScanCodes] = {};  // KC_SHIFT, KC_CTRL, KC_ALT at each key's press
    bool RewindHeld = false;                // Backspace is down
};
extern KeyboardState Keyboard;

inline uint16_t (&KeyboardWords)[ControllerCount] = Keyboard.KeyboardWords;
inline uint16_t (&JoystickWords)[ControllerCount] = Keyboard.JoystickWords;
inline bool& RewindHeld = Keyboard.RewindHeld;

constexpr UCHAR KeypadMinusScanCode = 0x4A;  // the minus key of the numeric keypad

// WM_CHAR; the result is always 0.
MRESULT KeyboardChar(MPARAM mp1, MPARAM mp2);
// Both keyboard words idle and no key remembered as held, as a fresh program has them.
void KeyboardReset();
// Rebuilds JoyState from KeyboardWords and a fresh joystick reading.
void MergeControllers();
// JoystickWords from a reading (have false: no reading, both idle), then JoyState.
struct JoyReport;
void MergeJoystickReport(bool have, const JoyReport& report);
// Each port's spinner speed in steps a frame (SpinMin to SpinMax), held until changed; the merge
// puts it into the port's word (JoySpin). No host device turns it yet: scripts set it.
extern int8_t SpinSteps[ControllerCount];

// Host pad buttons (pad_buttons.cpp): what each button of the pad that moves controller k's stick
// presses, one byte per button in the platform's numbering of pad buttons (bindings.h keeps them).
constexpr int PadButtonCount = PadButtonCountMax;
constexpr uint8_t PadBindNone = 0;
constexpr uint8_t PadBindKey0 = InputKey0 + 1;  // PadBindKey0 + n: keypad key n (0-9, 10 '*', 11 '#')
constexpr uint8_t PadBindFireLeft = InputFireLeft + 1;
constexpr uint8_t PadBindFireRight = InputFireRight + 1;
constexpr uint8_t PadBindLast = InputCount;
inline uint8_t (&PadBindings)[ControllerCount][PadButtonCount] = Bindings.Pads;
// Face buttons on the fire buttons, Start, Back, the shoulders and the stick clicks on keypad keys.
void DefaultPadBindings();
// The buttons held on each controller's pad, bit b for button b (none for a pad not present).
void ReadPadButtons(uint32_t pressed[ControllerCount]);
// Presses the bound directions, fire buttons and keypad keys into JoyState; a keypad key from
// the keyboard goes first.
void MergePadButtons(const uint32_t pressed[ControllerCount]);
