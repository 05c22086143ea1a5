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
// Each port's spinner speed in steps a frame (SpinMin to SpinMax) as a script holds it until
// changed; the merge adds what the host's devices turn (spinners.cpp) and puts the sum into the
// port's word (JoySpin).
extern int8_t SpinSteps[ControllerCount];

// ---------------------------------------------------------------------------------------------
// Host devices on the spinners and buttons held by name (spinners.cpp)
//
// Which host input turns which port's spinner, by the port's controller kind:
//   roller  port 1 the ball's X, port 2 its Y: the mouse's X and Y, controller 1's arrow keys
//           (left/right X, up/down Y; those keys then press no direction) and pad 1's stick;
//           a roller on port 2 alone takes its Y from controller 2's keys and pad.
//   wheel   the mouse's X, the port's own left and right keys and its pad's stick X (up and
//           down stay the stick's: the module's gear lever).
//   sac     the mouse's Y (the speed roller turns forwards and back) and the port's pad's
//           second stick; its own stick stays the controller's joystick.
// Keys turn at a fixed speed; the mouse at MouseSpeed hundredths of a step a pixel, the motion a
// spinner cannot take in one frame is dropped, so it never runs on after the mouse stops.
constexpr int KeySpinSteps = 6;   // a frame, while a key is held
constexpr int PadSpinSteps = 16;  // a frame, the stick pushed to its edge
constexpr double PadDeadZone = 0.25;

struct SpinnerInput {
    bool Captured = false;        // the pointer is ours (Ctrl+M)
    bool HavePointer = false;     // a first position since the capture came
    int16_t PointerX = 0;         // the last WM_MOUSEMOVE's position
    int16_t PointerY = 0;
    int32_t MouseX = 0;           // pixels moved since the last frame, y down the screen
    int32_t MouseY = 0;
    int32_t RemainderX = 0;       // hundredths of a step carried to the next frame
    int32_t RemainderY = 0;
    uint16_t HeldBits[ControllerCount] = {0, 0};  // buttons held by name, as word bits pressed
    int8_t HeldKey[ControllerCount] = {-1, -1};   // a keypad key held by name, -1 none
};
extern SpinnerInput Spinners;

// Hundredths of a step a pixel of the mouse's motion turns: -mousespeed, else the profile's.
int32_t MouseSpeed();
// Ctrl+M: takes the pointer for the spinners, or gives it back; the status line says "MOUSE".
void ToggleMouseCapture();
// The pointer given back (the window lost the focus, the capture went elsewhere).
void ReleaseMouseCapture();
// WM_MOUSEMOVE of the captured pointer.
void MouseMoved(MPARAM mp1);
// The directions of each controller that turn a spinner instead of pressing the stick.
void SpinnerDirections(const ControllerKind kinds[ControllerCount], uint16_t taken[ControllerCount]);
// This frame's steps for each port: the script's, the keys', the pads' and the mouse's; the
// mouse's motion is used up.
void TurnSpinners(const ControllerKind kinds[ControllerCount], int steps[ControllerCount]);
// The kinds the running console has, else those the next one gets.
void PortKinds(ControllerKind kinds[ControllerCount]);
// Presses or releases a console button by its name ("0"-"9", "*" or "star", "hash", "yellow",
// "orange", "purple", "blue", "pedal"); false for a name that is none.
bool HoldButtonNamed(int port, const char* name, bool down);
// The buttons held by name pressed into a merged word.
uint16_t WithHeldButtons(int port, uint16_t word);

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

// ---------------------------------------------------------------------------------------------
// Pads coming and going (host_pads.cpp), short notes in the status line (brief_notes.cpp)

struct PadWatchState {
    bool Started = false;  // the pads present at the first look are not news
    bool Present[ControllerCount] = {false, false};
};
extern PadWatchState PadWatch;
// Once a frame: a pad plugged in or pulled out since the last look is noted in the status line,
// and a new one is sampled at once.
void WatchPads();

constexpr int BriefNoteFrames = 180;  // about three seconds
constexpr int SaveNoteFrames = 600;   // a save file's trouble: about ten seconds
constexpr int BriefNoteSize = 96;
struct BriefNoteState {
    char Text[BriefNoteSize] = {};
    int Frames = 0;               // frames the note is still shown
    uint32_t EepromSeen = 0;      // EepromStatusCount when last looked at
};
extern BriefNoteState BriefNotes;
// Shows text in the status line for that many frames; BriefNote() is "" when none is shown.
void ShowBriefNote(const char* text, int frames);
const char* BriefNote();
// Once a frame: a new EEPROM file refusal or failure becomes the note; a note's time runs out.
void AgeBriefNotes();
