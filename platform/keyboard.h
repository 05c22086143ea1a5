// Keyboard translation: a host key event, named as SDL names keys, becomes the parameters of
// PM's WM_CHAR.
//
// Models: a US keyboard. Character code with Shift applied, virtual-key code, PC scan code,
// KC_KEYUP, KC_PREVDOWN for auto-repeat, KC_CTRL / KC_SHIFT / KC_ALT. The numeric keypad is read
// with Num Lock on: its digits, '.' and Enter deliver a virtual key together with their
// character; its '*', '-', '+' and '/' deliver only their character, like the main-row keys
// (keypad minus with scan code 0x4A). Main-row Return delivers VK_NEWLINE with carriage return,
// as PM does.
//
// Deliberately not: other layouts, dead keys, Caps Lock state, Alt-Gr.
//
// How it is called: the desktop backend with SDL's key name and modifiers, the headless backend
// with a script's key name; both then post WM_CHAR through HostKeyEvent (backend.h).
#pragma once

#include <string_view>

#include "os2_types.h"

struct HostKey {
    std::string_view Name;  // "Up", "Keypad 5", "X", "/", "Return", ... (case does not matter)
    bool Ctrl = false;
    bool Shift = false;
    bool Alt = false;
    bool Down = true;
    bool Repeat = false;  // an auto-repeat of a key that is held down
};

struct CharMessage {
    MPARAM Param1 = nullptr;  // flags, repeat count 1, scan code
    MPARAM Param2 = nullptr;  // character code, virtual-key code
};

// False for a name that no key has.
bool TranslateHostKey(const HostKey& key, CharMessage& message);
bool IsKnownKeyName(std::string_view name);
// Reads "Ctrl+X", "Shift+/", "Ctrl+Shift+Keypad 5" into a HostKey (Name points into text).
bool ParseKeyName(std::string_view text, HostKey& key);
// The name of the physical key with this PC scan code ("Keypad 5"), null for a code no key has.
const char* KeyNameOfScanCode(UCHAR scan);
// The scan code of a key named with or without its spaces, in any case ("Keypad5",
// "keypad 5"); 0 for a name no key has.
UCHAR ScanCodeOfKeyName(std::string_view name);
