// The bindings of the console's inputs: their names, today's keys and pad buttons as defaults,
// what a key presses, conflicts, and the readable text form the profile keeps.
#include "bindings.h"

#include <algorithm>
#include <cstring>

#include "keyboard.h"

// Filled during start-up by DefaultControlBindings, which reads only constexpr tables and
// literals, so it does not depend on the order in which other globals are set up.
ControlBindings Bindings = DefaultControlBindings();

namespace {

// Name is the word used in the profile's text, so it must hold no space or ':', where that text is
// split. Changing a Name makes lines written earlier fail in SplitWord as naming no console input.
struct InputInfo {
    const char* Name;
    const char* Label;
};

// Indexed by input.
constexpr InputInfo Inputs[InputCount] = {
    {"0", "Keypad 0"},
    {"1", "Keypad 1"},
    {"2", "Keypad 2"},
    {"3", "Keypad 3"},
    {"4", "Keypad 4"},
    {"5", "Keypad 5"},
    {"6", "Keypad 6"},
    {"7", "Keypad 7"},
    {"8", "Keypad 8"},
    {"9", "Keypad 9"},
    {"*", "Keypad *"},
    {"#", "Keypad #"},
    {"fireleft", "Left fire (yellow)"},
    {"fireright", "Right fire (orange)"},
    {"up", "Up"},
    {"down", "Down"},
    {"left", "Left"},
    {"right", "Right"},
    {"purple", "Purple (Super Action)"},
    {"blue", "Blue (Super Action)"},
};

// The two extra keys continue the keypad's numbering: 0-9 are the digits, 10 is '*' and 11 is '#',
// so ActionOfInput can return them in the same field.
constexpr int SuperActionPurpleKey = 12;
constexpr int SuperActionBlueKey = 13;

// Scan codes of the keys the defaults use, as the platform's keyboard reports them.
constexpr UCHAR ScanEscape = 0x01;
constexpr UCHAR ScanBackspace = 0x0E;
constexpr UCHAR ScanTab = 0x0F;
// DefaultControlBindings counts on this run: digit n is ScanMainDigit1 + n - 1, so 9 is 0x0A, and
// 0 follows at 0x0B.
constexpr UCHAR ScanMainDigit1 = 0x02;  // 1-9 follow in order, then 0
constexpr UCHAR ScanMainDigit0 = 0x0B;
constexpr UCHAR ScanMainDigit8 = 0x09;
constexpr UCHAR ScanQ = 0x10;
constexpr UCHAR ScanW = 0x11;
constexpr UCHAR ScanT = 0x14;
constexpr UCHAR ScanReturn = 0x1C;
constexpr UCHAR ScanF = 0x21;
constexpr UCHAR ScanG = 0x22;
constexpr UCHAR ScanH = 0x23;
constexpr UCHAR ScanZ = 0x2C;
constexpr UCHAR ScanX = 0x2D;
constexpr UCHAR ScanPeriod = 0x34;
constexpr UCHAR ScanSlash = 0x35;
constexpr UCHAR ScanKeypadStar = 0x37;
constexpr UCHAR ScanKeypadMinus = 0x4A;
constexpr UCHAR ScanKeypadPeriod = 0x53;
constexpr UCHAR ScanKeypadEnter = 0x5A;
constexpr UCHAR ScanKeypadSlash = 0x5C;
constexpr UCHAR ScanUp = 0x61;
constexpr UCHAR ScanLeft = 0x63;
constexpr UCHAR ScanRight = 0x64;
constexpr UCHAR ScanDown = 0x66;
// The numeric keypad's digits 0-9.
constexpr UCHAR ScanKeypadDigits[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// Buttons of the standard layout, in the platform's numbering (platform.h).
constexpr const char* PadButtonNames[] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick", "LeftShoulder", "RightShoulder",
    "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
};
// Taken from the table, 15 at present. Buttons from this number up have no name of their own and
// are written with PadButtonPrefix, as in "Button15".
constexpr int NamedPadButtons = static_cast<int>(sizeof PadButtonNames / sizeof PadButtonNames[0]);
// These are positions in PadButtonNames as well as columns of a port's pad row, so the table
// cannot be reordered without them. Number 5, Guide, has no constant because no default uses it.
constexpr int PadA = 0;
constexpr int PadB = 1;
constexpr int PadX = 2;
constexpr int PadY = 3;
constexpr int PadBack = 4;
constexpr int PadStart = 6;
constexpr int PadLeftStick = 7;
constexpr int PadRightStick = 8;
constexpr int PadLeftShoulder = 9;
constexpr int PadRightShoulder = 10;
constexpr char PadButtonPrefix[] = "Button";
constexpr char ShiftPrefix[] = "Shift+";
// Written for an input without a binding, and read back as an order to clear it.
constexpr char UnboundWord[] = "-";

// Compares without regard to the case of A-Z only. Other bytes must match exactly, and the result
// does not depend on the locale.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Puts the key into the first free slot, so slots fill from the left without gaps. A key the input
// already has is not added twice, and one that finds no free slot is dropped. The defaults give
// '*' and '#' three keys each on port 1, so KeysPerInput has to be at least 3 to hold them.
void AddKey(ControlBindings& bindings, int port, int input, BoundKey key)
{
    for (BoundKey& slot : bindings.Keys[port][input]) {
        if (slot == key) return;
        if (slot == NoBoundKey) {
            slot = key;
            return;
        }
    }
}

// A pad row stores the input plus one, leaving 0 to mean that the button presses nothing. Up is
// input 14 and is stored as 15.
uint8_t PadValue(int input)
{
    return static_cast<uint8_t>(input + 1);
}

// Ports count from 0 in the code and from 1 in what the player reads.
std::string PortName(int port)
{
    return "port " + std::to_string(port + 1);
}

// The next word of text (split at spaces), removed from it.
std::string_view NextWord(std::string_view& text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // With no further space, end is npos: substr then takes the rest and the text becomes empty,
    // which ends the caller's loop. From "up:T down:G" the word is "up:T" and " down:G" remains.
    // Text of nothing but spaces gives an empty word, which the caller must skip.
    size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    return word;
}

// Joins words with single spaces, the separator NextWord splits at, so lines built here can be
// read again. The Format functions use it as well as the list of refused words.
void Keep(std::string& kept, std::string_view word)
{
    if (!kept.empty()) kept += ' ';
    kept.append(word);
}

// What reading one word found: the input and the binding's name, or a problem.
struct Word {
    int Input = -1;
    // A view into the line being read, so it is valid only as long as that text is.
    std::string_view Binding;  // UnboundWord: the input is unbound
};

// Splits at the first ':' and needs something on either side: "up", ":T" and "up:" are all
// refused. On false a problem has been added and out.Input may be -1, so the caller must not use
// it as an index.
bool SplitWord(std::string_view word, const char* kind, Word& out, std::vector<std::string>& problems)
{
    // No input name and no key or button name holds a ':'.
    const size_t colon = word.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == word.size()) {
        problems.push_back(std::string("\"") + std::string(word) + "\" is not input:" + kind);
        return false;
    }
    out.Input = InputFromName(word.substr(0, colon));
    out.Binding = word.substr(colon + 1);
    if (out.Input < 0) {
        problems.push_back(std::string("\"") + std::string(word) + "\" names no console input");
        return false;
    }
    return true;
}

// Each word of a profile line that names an input: `read` takes its binding and answers why it
// refuses one ("" when taken). Which inputs were named, and which had a word refused, are marked;
// a word that is refused or cannot be split is kept for the line's rewrite, so nothing is lost.
template <typename Read>
void ReadBindingWords(std::string_view text, const char* kind, std::vector<std::string>& problems, std::string& kept,
                      bool (&named)[InputCount], bool (&broken)[InputCount], Read read)
{
    for (std::string_view rest = text; !rest.empty();) {
        const std::string_view word = NextWord(rest);
        if (word.empty()) continue;
        Word parsed;
        if (!SplitWord(word, kind, parsed, problems)) {
            Keep(kept, word);
            continue;
        }
        // Marked before the binding is looked at, so "up:-" counts as naming the input while
        // adding nothing to it. That is how the parsers know to clear it, as opposed to an input
        // the line does not mention.
        named[parsed.Input] = true;
        if (parsed.Binding == UnboundWord) continue;
        const std::string refusal = read(parsed);
        if (!refusal.empty()) {
            problems.push_back("\"" + std::string(word) + "\": " + refusal);
            // Marked beside named, so that the parsers can tell an input whose words were all
            // refused from one that was cleared on purpose.
            broken[parsed.Input] = true;
            Keep(kept, word);
        }
    }
}

}  // namespace

// Turns an input into either joystick bits or a keypad key, with -1 as the key for stick and fire
// inputs. Keypad inputs are their own key number, so '#' gives {0, 11}. Left fire is JoyFireB and
// right fire is JoyFireA.
InputAction ActionOfInput(int input)
{
    if (input >= InputKey0 && input <= InputHash) return {0, input};
    switch (input) {
    case InputFireLeft: return {JoyFireB, -1};
    case InputFireRight: return {JoyFireA, -1};
    case InputUp: return {JoyUp, -1};
    case InputDown: return {JoyDown, -1};
    case InputLeft: return {JoyLeft, -1};
    case InputRight: return {JoyRight, -1};
    case InputPurple: return {0, SuperActionPurpleKey};
    case InputBlue: return {0, SuperActionBlueKey};
    default: return {};
    }
}

// The stick and the buttons first, then the keypad's digits as its keys are laid out.
const int InputOrder[InputCount] = {
    InputUp, InputDown, InputLeft, InputRight, InputFireLeft, InputFireRight, InputPurple, InputBlue, InputStar,
    InputHash, 1, 2, 3, 4, 5, 6, 7, 8, 9, InputKey0,
};

// Out of range gives an empty string, not null, so the result can go straight into a std::string.
const char* InputName(int input)
{
    return input >= 0 && input < InputCount ? Inputs[input].Name : "";
}

const char* InputLabel(int input)
{
    return input >= 0 && input < InputCount ? Inputs[input].Label : "";
}

// Ignores case, so "UP" gives 14. The -1 for an unknown name is what SplitWord tests before
// anything is indexed with it.
int InputFromName(std::string_view name)
{
    for (int i = 0; i < InputCount; ++i) {
        if (SameText(name, Inputs[i].Name)) return i;
    }
    return -1;
}

// Asked when a binding is read by name. SetInputKey stores what it is given without asking, so its
// caller has to.
bool IsReservedKey(UCHAR scan)
{
    return scan == ScanEscape || scan == ScanBackspace || scan == ScanTab;
}

// The low byte is the scan code and BoundShift is a flag beside it. The compact form leaves out
// the spaces in a key's name, because a space would break the profile's word in two.
std::string BoundKeyName(BoundKey key, bool compact)
{
    const char* name = KeyNameOfScanCode(static_cast<UCHAR>(key & 0xFF));
    if (key == NoBoundKey || name == nullptr) return UnboundWord;
    std::string text = (key & BoundShift) != 0 ? ShiftPrefix : "";
    for (const char* c = name; *c != '\0'; ++c) {
        if (!compact || *c != ' ') text += *c;
    }
    return text;
}

// Strips the prefix only when something follows it, then looks up the rest, so a reserved key is
// refused with Shift as well as without. On false, key is left as it was.
bool BoundKeyFromName(std::string_view name, BoundKey& key)
{
    BoundKey shift = 0;
    const std::string_view prefix = ShiftPrefix;
    if (name.size() > prefix.size() && SameText(name.substr(0, prefix.size()), prefix)) {
        shift = BoundShift;
        name.remove_prefix(prefix.size());
    }
    const UCHAR scan = ScanCodeOfKeyName(name);
    if (scan == 0 || IsReservedKey(scan)) return false;
    key = static_cast<BoundKey>(scan | shift);
    return true;
}

// PadButtonFromName reads back what this writes: 3 is "Y" and 15 is "Button15".
std::string PadButtonName(int button)
{
    if (button >= 0 && button < NamedPadButtons) return PadButtonNames[button];
    return PadButtonPrefix + std::to_string(button);
}

// Tries the table first, then the prefix with a decimal number. The number form also works for
// named buttons, so "Button3" gives 3, the same as "Y". The bare prefix, any character that is not
// a digit and numbers from PadButtonCountMax up give -1.
int PadButtonFromName(std::string_view name)
{
    for (int b = 0; b < NamedPadButtons; ++b) {
        if (SameText(name, PadButtonNames[b])) return b;
    }
    const std::string_view prefix = PadButtonPrefix;
    if (name.size() <= prefix.size() || !SameText(name.substr(0, prefix.size()), prefix)) return -1;
    int number = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return -1;
        number = number * 10 + (c - '0');
        // Tested after each digit, so a long run of digits is refused before number can overflow.
        if (number >= PadButtonCountMax) return -1;
    }
    return number;
}

ControlBindings DefaultControlBindings()
{
    ControlBindings b;
    // Controller 1: the arrows, '.' and '/', the numeric keypad ('.' and '*' as '*', either
    // Enter and '-' as '#'), the keypad's '/' as '/' and Shift+8's '*' as their characters did.
    AddKey(b, 0, InputUp, ScanUp);
    AddKey(b, 0, InputDown, ScanDown);
    AddKey(b, 0, InputLeft, ScanLeft);
    AddKey(b, 0, InputRight, ScanRight);
    AddKey(b, 0, InputFireLeft, ScanPeriod);
    AddKey(b, 0, InputFireRight, ScanSlash);
    AddKey(b, 0, InputFireRight, ScanKeypadSlash);
    for (int n = 0; n < 10; ++n) AddKey(b, 0, InputKey0 + n, ScanKeypadDigits[n]);
    AddKey(b, 0, InputStar, ScanKeypadPeriod);
    AddKey(b, 0, InputStar, ScanKeypadStar);
    // Shares scan code 0x09 with controller 2's digit 8 below. The Shift flag makes them different
    // bindings, and InputsOfKey tries the shifted one first.
    AddKey(b, 0, InputStar, static_cast<BoundKey>(ScanMainDigit8 | BoundShift));
    AddKey(b, 0, InputHash, ScanReturn);
    AddKey(b, 0, InputHash, ScanKeypadEnter);
    AddKey(b, 0, InputHash, ScanKeypadMinus);
    // Controller 2: T, G, F, H, Z and X, the digit row, Q as '*' and W as '#'.
    AddKey(b, 1, InputUp, ScanT);
    AddKey(b, 1, InputDown, ScanG);
    AddKey(b, 1, InputLeft, ScanF);
    AddKey(b, 1, InputRight, ScanH);
    AddKey(b, 1, InputFireLeft, ScanZ);
    AddKey(b, 1, InputFireRight, ScanX);
    AddKey(b, 1, InputKey0, ScanMainDigit0);
    // From n = 1 at 0x02 to n = 9 at 0x0A. Zero has its own line because its code comes after 9,
    // not before 1.
    for (int n = 1; n < 10; ++n) AddKey(b, 1, InputKey0 + n, static_cast<BoundKey>(ScanMainDigit1 + n - 1));
    AddKey(b, 1, InputStar, ScanQ);
    AddKey(b, 1, InputHash, ScanW);
    // Every port's pad gets the same layout.
    for (auto& row : b.Pads) {
        // A and X on the left button, B and Y on the right one: the game port gives A and B the
        // same buttons, so a pad reads alike through either path.
        row[PadA] = PadValue(InputFireLeft);
        row[PadB] = PadValue(InputFireRight);
        row[PadX] = PadValue(InputFireLeft);
        row[PadY] = PadValue(InputFireRight);
        // Games start on 1 (or pick a level with 1-3), restart on * or #.
        row[PadStart] = PadValue(InputKey0 + 1);
        row[PadLeftShoulder] = PadValue(InputKey0 + 2);
        row[PadRightShoulder] = PadValue(InputKey0 + 3);
        row[PadBack] = PadValue(InputStar);
        row[PadLeftStick] = PadValue(InputHash);
        row[PadRightStick] = PadValue(InputKey0);
    }
    return b;
}

// Sets bit i of inputs[k] for each input i of controller k that the key presses, and always writes
// every entry. One key may press several inputs, on either controller. With the defaults, plain 8
// gives controller 2 bit 8 (0x100), and Shift+8 gives controller 1 bit 10 (0x400) and controller 2
// nothing.
void InputsOfKey(const ControlBindings& bindings, UCHAR scan, bool shift, uint32_t inputs[ControllerCount])
{
    const auto collect = [&](BoundKey wanted) {
        bool any = false;
        for (int k = 0; k < ControllerCount; ++k) {
            // Cleared on each pass, so a shifted search that finds nothing leaves no bits behind
            // for the plain one.
            inputs[k] = 0;
            for (int i = 0; i < InputCount; ++i) {
                for (BoundKey key : bindings.Keys[k][i]) {
                    if (key == wanted) inputs[k] |= 1u << i;
                }
            }
            any = any || inputs[k] != 0;
        }
        return any;
    };
    // Scan code 0 is no key, as in BoundKeyFromName, and presses nothing.
    if (scan == 0) {
        for (int k = 0; k < ControllerCount; ++k) inputs[k] = 0;
        return;
    }
    // A shifted binding on any controller hides the plain one on all of them. Without one the
    // plain key still counts, so holding Shift does not stop the arrows.
    if (shift && collect(static_cast<BoundKey>(scan | BoundShift))) return;
    collect(scan);
}

// The key replaces all the keys the input had, and NoBoundKey leaves it unbound. Other inputs keep
// the same key if they have it, which HasKeyConflict then reports. Port and input must be in
// range.
void SetInputKey(ControlBindings& bindings, int port, int input, BoundKey key)
{
    for (BoundKey& slot : bindings.Keys[port][input]) slot = NoBoundKey;
    bindings.Keys[port][input][0] = key;
}

// Frees the buttons that pressed this input, then gives it the one named, taking that button from
// whichever input had it. A button out of range, such as -1, only unbinds. As a button holds one
// input, pads need no conflict check like that for keys.
void SetInputPadButton(ControlBindings& bindings, int port, int input, int button)
{
    for (uint8_t& value : bindings.Pads[port]) {
        if (value == PadValue(input)) value = 0;
    }
    if (button >= 0 && button < PadButtonCountMax) bindings.Pads[port][button] = PadValue(input);
}

// The reverse of a pad row, which is stored by button: bit b is set when button b presses the
// input. By default left fire is on A and X, bits 0 and 2, which gives 5.
uint32_t PadButtonsOfInput(const ControlBindings& bindings, int port, int input)
{
    uint32_t buttons = 0;
    for (int b = 0; b < PadButtonCountMax; ++b) {
        if (bindings.Pads[port][b] == PadValue(input)) buttons |= 1u << b;
    }
    return buttons;
}

// Looks through both the other inputs of this port and the inputs of other ports. A key with Shift
// and the same key without it are different values and do not conflict.
bool HasKeyConflict(const ControlBindings& bindings, int port, int input)
{
    for (BoundKey key : bindings.Keys[port][input]) {
        if (key == NoBoundKey) continue;
        for (int k = 0; k < ControllerCount; ++k) {
            for (int i = 0; i < InputCount; ++i) {
                if (k == port && i == input) continue;
                for (BoundKey other : bindings.Keys[k][i]) {
                    if (other == key) return true;
                }
            }
        }
    }
    return false;
}

// Gives one line per shared key, with its uses in InputOrder within each port, in the form "key:
// port 1 up, port 2 left".
std::vector<std::string> KeyConflicts(const ControlBindings& bindings)
{
    std::vector<std::string> lines;
    std::vector<BoundKey> reported;
    for (int k = 0; k < ControllerCount; ++k) {
        for (int order = 0; order < InputCount; ++order) {
            for (BoundKey key : bindings.Keys[k][InputOrder[order]]) {
                // A shared key turns up again at each of its other uses; the list of reported keys
                // keeps it to one line.
                if (key == NoBoundKey || std::find(reported.begin(), reported.end(), key) != reported.end()) continue;
                std::string uses;
                int count = 0;
                for (int k2 = 0; k2 < ControllerCount; ++k2) {
                    for (int order2 = 0; order2 < InputCount; ++order2) {
                        const int input = InputOrder[order2];
                        for (BoundKey other : bindings.Keys[k2][input]) {
                            if (other != key) continue;
                            if (count++ > 0) uses += ", ";
                            uses += PortName(k2);
                            uses += ' ';
                            uses += InputName(input);
                        }
                    }
                }
                // The search also finds the use it started from, so a count of 1 means the key is
                // not shared.
                if (count > 1) {
                    lines.push_back(BoundKeyName(key, false) + ": " + uses);
                    reported.push_back(key);
                }
            }
        }
    }
    return lines;
}

// Writes one word per key, repeating the input's name when it has several, in the form
// ParseKeyBindings reads.
std::string FormatKeyBindings(const ControlBindings& bindings, int port)
{
    std::string text;
    for (int input : InputOrder) {
        bool any = false;
        for (BoundKey key : bindings.Keys[port][input]) {
            if (key == NoBoundKey) continue;
            Keep(text, std::string(InputName(input)) + ":" + BoundKeyName(key, true));
            any = true;
        }
        // An unbound input is written out too, as "purple:-" is for the default keys. Left out, it
        // would keep whatever binding was there when the line is read.
        if (!any) Keep(text, std::string(InputName(input)) + ":" + UnboundWord);
    }
    return text;
}

// The same form as for keys, with one word per button: left fire's defaults come out as
// "fireleft:A fireleft:X".
std::string FormatPadBindings(const ControlBindings& bindings, int port)
{
    std::string text;
    for (int input : InputOrder) {
        const uint32_t buttons = PadButtonsOfInput(bindings, port, input);
        if (buttons == 0) Keep(text, std::string(InputName(input)) + ":" + UnboundWord);
        for (int b = 0; b < PadButtonCountMax; ++b) {
            if ((buttons & (1u << b)) != 0) Keep(text, std::string(InputName(input)) + ":" + PadButtonName(b));
        }
    }
    return text;
}

// Gathers the whole line in local arrays first and changes the bindings only afterwards, so
// several words for one input add up instead of replacing each other. Inputs the line does not
// name keep their keys.
void ParseKeyBindings(std::string_view text, ControlBindings& bindings, int port, std::vector<std::string>& problems,
                      std::string& kept)
{
    // An input named at all loses what it had, unless a word meant for it could not be read.
    BoundKey read[InputCount][KeysPerInput] = {};
    bool named[InputCount] = {};
    bool broken[InputCount] = {};
    ReadBindingWords(text, "key", problems, kept, named, broken, [&read](const Word& parsed) -> std::string {
        BoundKey key = NoBoundKey;
        if (!BoundKeyFromName(parsed.Binding, key)) {
            return IsReservedKey(ScanCodeOfKeyName(parsed.Binding)) ? "Esc, Tab and Backspace stay the emulator's"
                                                                     : "no key is named so";
        }
        BoundKey* slots = read[parsed.Input];
        // Stops at the first free slot or at the same key, so a key repeated for an input is taken
        // quietly and uses no second slot, even when the slots are full.
        int used = 0;
        while (used < KeysPerInput && slots[used] != NoBoundKey && slots[used] != key) ++used;
        if (used == KeysPerInput) {
            return "an input takes at most " + std::to_string(KeysPerInput) + " keys";
        }
        slots[used] = key;
        return {};
    });
    for (int i = 0; i < InputCount; ++i) {
        // Only a bad word for an input: it keeps its binding. Good words beside one still count.
        if (!named[i] || (broken[i] && read[i][0] == NoBoundKey)) continue;
        // Copies the empty slots too, which removes the old keys. "up:T" leaves T alone on Up and
        // "up:-" leaves nothing. If a second word for Up is refused, Up still becomes T, and the
        // refused word goes to kept and problems.
        std::memcpy(bindings.Keys[port][i], read[i], sizeof read[i]);
    }
}

// Works like ParseKeyBindings, but gathers a mask of buttons for each input, since the row is
// stored by button and has no limit per input.
void ParsePadBindings(std::string_view text, ControlBindings& bindings, int port, std::vector<std::string>& problems,
                      std::string& kept)
{
    uint32_t read[InputCount] = {};
    bool named[InputCount] = {};
    bool broken[InputCount] = {};
    ReadBindingWords(text, "button", problems, kept, named, broken, [&read](const Word& parsed) -> std::string {
        const int button = PadButtonFromName(parsed.Binding);
        if (button < 0) return "no pad button is named so";
        // PadButtonFromName answers only numbers below PadButtonCountMax, so the mask needs that
        // constant to be no more than 32.
        read[parsed.Input] |= 1u << button;
        return {};
    });
    for (int i = 0; i < InputCount; ++i) {
        // An input with nothing but refused words is treated as not named, so the passes below
        // leave its buttons alone.
        if (broken[i] && read[i] == 0) named[i] = false;
    }
    for (int i = 0; i < InputCount; ++i) {
        if (!named[i]) continue;
        for (uint8_t& value : bindings.Pads[port]) {
            if (value == PadValue(i)) value = 0;
        }
    }
    // A button named for two inputs presses the later one, as a pad button presses one input.
    for (int i = 0; i < InputCount; ++i) {
        if (!named[i]) continue;
        // Later means the higher input number, not the later word: "right:A left:A" gives A to
        // Right (17), not Left (16). A button claimed here is also taken from an input the line
        // does not name.
        for (int b = 0; b < PadButtonCountMax; ++b) {
            if ((read[i] & (1u << b)) != 0) bindings.Pads[port][b] = PadValue(i);
        }
    }
}

// Takes a row of raw bytes in PadValue's form: 0 for none, otherwise input + 1, so 20 is Blue and
// 21 becomes 0. A row shorter than the pad's leaves the remaining buttons as they were, and bytes
// past PadButtonCountMax are ignored.
void ReadPadButtonRow(const uint8_t* row, size_t size, ControlBindings& bindings, int port)
{
    for (size_t b = 0; b < size && b < PadButtonCountMax; ++b) {
        bindings.Pads[port][b] = row[b] <= InputCount ? row[b] : 0;
    }
}
