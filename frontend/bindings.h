// Desktop front end: what each console input of the two controller ports is bound to, a host key
// and a host pad button, with today's keys and pad buttons as the defaults.
// Part of the front end described in frontend.h; the program includes frontend.h for all of it.
//
// Models: every input a controller port carries (the stick's four directions, the left and right
// fire buttons, which are the Super Action Controller's yellow and orange, its purple and blue
// buttons, the keypad's twelve keys) bound to up to KeysPerInput physical keys (by PC scan code,
// optionally only with Shift held) and to any buttons of the pad that moves that port's stick. A
// key may press several inputs (a conflict, shown by the controls dialog); a pad button presses
// one. The profile keeps them as readable text, one entry per port and kind ("keys1", "pads1"),
// and the older "padbuttons1" rows are still read where no "pads1" is.
//
// Deliberately not: bindings of the emulator's own key commands, or of Esc, Tab and Backspace,
// which those commands keep (Esc also ends a capture in the dialog, Backspace unbinds there).
//
// How it is called: the keyboard and the pad merge read Bindings; LoadControlBindings and
// SaveControlBindings by the window's creation and destruction; the controls dialog edits a copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "os2.h"

// Inputs in the order of the pad bindings' values (a PadBindings byte is the input + 1): keypad
// keys 0-9, '*', '#', the fire buttons, the directions, the Super Action's purple and blue.
constexpr int InputKey0 = 0;
constexpr int InputStar = 10;
constexpr int InputHash = 11;
constexpr int InputFireLeft = 12;  // JoyFireB; the Super Action's yellow, the wheel's pedal
constexpr int InputFireRight = 13;  // JoyFireA; the Super Action's orange
constexpr int InputUp = 14;
constexpr int InputDown = 15;
constexpr int InputLeft = 16;
constexpr int InputRight = 17;
constexpr int InputPurple = 18;  // keypad code 12
constexpr int InputBlue = 19;    // keypad code 13
constexpr int InputCount = 20;

// What an input does to its port's word: clear Bit, or set the keypad key Key (-1 for none).
struct InputAction {
    uint16_t Bit = 0;
    int Key = -1;
};
InputAction ActionOfInput(int input);
// The inputs in the order the dialog and the profile list them.
extern const int InputOrder[InputCount];
// The profile's name of an input ("up", "fireleft", "5", "*", "purple") and the dialog's label.
const char* InputName(int input);
const char* InputLabel(int input);
int InputFromName(std::string_view name);  // -1 for no input

// A bound key: its PC scan code, with BoundShift when it counts only with Shift held; 0 none.
using BoundKey = uint16_t;
constexpr BoundKey NoBoundKey = 0;
constexpr BoundKey BoundShift = 0x100;
constexpr int KeysPerInput = 4;
// Keys the emulator's commands keep.
bool IsReservedKey(UCHAR scan);
// "Keypad 5", "Shift+8"; spaced names for the dialog, compact ones ("Keypad5") for the profile.
std::string BoundKeyName(BoundKey key, bool compact);
// Reads a name as written by BoundKeyName (either way); false for a name no key has.
bool BoundKeyFromName(std::string_view name, BoundKey& key);

constexpr int PadButtonCountMax = 32;
// "A", "LeftShoulder", "DpadUp"; "Button20" beyond the standard layout.
std::string PadButtonName(int button);
int PadButtonFromName(std::string_view name);  // -1 for none

struct ControlBindings {
    BoundKey Keys[ControllerCount][InputCount][KeysPerInput] = {};
    // What each button of the pad that moves a port's stick presses: 0 nothing, else input + 1.
    uint8_t Pads[ControllerCount][PadButtonCountMax] = {};
};
ControlBindings DefaultControlBindings();
extern ControlBindings Bindings;

// The inputs, bit per input, that the press of a key presses on each port: the Shift-only
// bindings when Shift is held and the key has any, else its plain ones.
void InputsOfKey(const ControlBindings& bindings, UCHAR scan, bool shift, uint32_t inputs[ControllerCount]);
// The input's keys: replaced by one (NoBoundKey: unbound).
void SetInputKey(ControlBindings& bindings, int port, int input, BoundKey key);
// The input's pad buttons: replaced by one (-1: unbound).
void SetInputPadButton(ControlBindings& bindings, int port, int input, int button);
// Bit b set for each pad button b bound to the input.
uint32_t PadButtonsOfInput(const ControlBindings& bindings, int port, int input);
// True when one of the input's keys is bound to another input too, on either port.
bool HasKeyConflict(const ControlBindings& bindings, int port, int input);
// One line per key bound to more than one input: "Keypad 5: port 1 5, port 2 up".
std::vector<std::string> KeyConflicts(const ControlBindings& bindings);

// The profile's text form of a port's keys and pad buttons: "input:name" words separated by
// spaces, one word per bound key or button, "input:-" for an unbound input, in InputOrder.
std::string FormatKeyBindings(const ControlBindings& bindings, int port);
std::string FormatPadBindings(const ControlBindings& bindings, int port);
// Reads a text form into the port's bindings: every input it names gets what it names; an input
// it does not name keeps what it had. A word that cannot be read is a problem (a message naming
// it) and is kept in `kept`, so that saving writes it back; an input named only by such words
// keeps its binding.
void ParseKeyBindings(std::string_view text, ControlBindings& bindings, int port, std::vector<std::string>& problems,
                      std::string& kept);
void ParsePadBindings(std::string_view text, ControlBindings& bindings, int port, std::vector<std::string>& problems,
                      std::string& kept);
// The older form: one byte per pad button, 0 nothing, 1-12 keypad 0-9, '*', '#', 13 and 14 the
// left and right fire buttons (and the newer inputs after them); a value no input has: unbound.
void ReadPadButtonRow(const uint8_t* row, size_t size, ControlBindings& bindings, int port);

// Defaults, then "keys1", "keys2", "pads1", "pads2" (or the older "padbuttons1", "padbuttons2")
// under "pelkor"; each problem is reported on standard error.
void LoadControlBindings();
void SaveControlBindings();
