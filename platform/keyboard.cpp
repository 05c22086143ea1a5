// Host key names to WM_CHAR parameters, for a US keyboard with Num Lock on.
#include "keyboard.h"

#include <cctype>
#include <string>

#include "os2_win.h"

namespace {

// Turns host key names into the two parameters of a PM character message, and converts between key
// names and scan codes. Everything rests on one constant table, searched from the top, so a key is
// added or changed there alone and no call depends on an earlier one. A textual key such as
// "Ctrl+A" is first parsed into a key name plus modifier flags, and the translation then looks
// that name up and packs flags, scan code, character and virtual key. Names compare without regard
// to case; the lookup from name to scan code also ignores blanks.
struct KeyInfo {
    const char* Name;  // as SDL names the key
    UCHAR Char;        // character without Shift, 0 for none
    UCHAR ShiftedChar;
    USHORT VirtualKey;  // 0 for none
    UCHAR ScanCode;     // PC scan code as PM reports it
};

// Main-row keys deliver only their character; keypad digits, '.' and Enter deliver their
// navigation virtual key as well; keys without a character deliver only a virtual key. Grey
// navigation keys carry PM's own scan codes (0x60-0x69), distinct from the keypad's.
const KeyInfo Keys[] = {
    {"Escape", 0x1B, 0x1B, VK_ESC, 0x01},
    {"1", '1', '!', 0, 0x02},
    {"2", '2', '@', 0, 0x03},
    {"3", '3', '#', 0, 0x04},
    {"4", '4', '$', 0, 0x05},
    {"5", '5', '%', 0, 0x06},
    {"6", '6', '^', 0, 0x07},
    {"7", '7', '&', 0, 0x08},
    {"8", '8', '*', 0, 0x09},
    {"9", '9', '(', 0, 0x0A},
    {"0", '0', ')', 0, 0x0B},
    {"-", '-', '_', 0, 0x0C},
    {"=", '=', '+', 0, 0x0D},
    {"Backspace", 0x08, 0x08, VK_BACKSPACE, 0x0E},
    {"Tab", 0x09, 0x09, VK_TAB, 0x0F},
    {"Q", 'q', 'Q', 0, 0x10},
    {"W", 'w', 'W', 0, 0x11},
    {"E", 'e', 'E', 0, 0x12},
    {"R", 'r', 'R', 0, 0x13},
    {"T", 't', 'T', 0, 0x14},
    {"Y", 'y', 'Y', 0, 0x15},
    {"U", 'u', 'U', 0, 0x16},
    {"I", 'i', 'I', 0, 0x17},
    {"O", 'o', 'O', 0, 0x18},
    {"P", 'p', 'P', 0, 0x19},
    {"[", '[', '{', 0, 0x1A},
    {"]", ']', '}', 0, 0x1B},
    {"Return", 0x0D, 0x0D, VK_NEWLINE, 0x1C},
    {"Left Ctrl", 0, 0, VK_CTRL, 0x1D},
    {"A", 'a', 'A', 0, 0x1E},
    {"S", 's', 'S', 0, 0x1F},
    {"D", 'd', 'D', 0, 0x20},
    {"F", 'f', 'F', 0, 0x21},
    {"G", 'g', 'G', 0, 0x22},
    {"H", 'h', 'H', 0, 0x23},
    {"J", 'j', 'J', 0, 0x24},
    {"K", 'k', 'K', 0, 0x25},
    {"L", 'l', 'L', 0, 0x26},
    {";", ';', ':', 0, 0x27},
    {"'", '\'', '"', 0, 0x28},
    {"`", '`', '~', 0, 0x29},
    {"Left Shift", 0, 0, VK_SHIFT, 0x2A},
    {"\\", '\\', '|', 0, 0x2B},
    {"Z", 'z', 'Z', 0, 0x2C},
    {"X", 'x', 'X', 0, 0x2D},
    {"C", 'c', 'C', 0, 0x2E},
    {"V", 'v', 'V', 0, 0x2F},
    {"B", 'b', 'B', 0, 0x30},
    {"N", 'n', 'N', 0, 0x31},
    {"M", 'm', 'M', 0, 0x32},
    {",", ',', '<', 0, 0x33},
    {".", '.', '>', 0, 0x34},
    {"/", '/', '?', 0, 0x35},
    {"Right Shift", 0, 0, VK_SHIFT, 0x36},
    {"Keypad *", '*', '*', 0, 0x37},
    {"Left Alt", 0, 0, VK_ALT, 0x38},
    {"Space", ' ', ' ', 0, 0x39},
    {"CapsLock", 0, 0, VK_CAPSLOCK, 0x3A},
    {"F1", 0, 0, VK_F1 + 0, 0x3B},
    {"F2", 0, 0, VK_F1 + 1, 0x3C},
    {"F3", 0, 0, VK_F1 + 2, 0x3D},
    {"F4", 0, 0, VK_F1 + 3, 0x3E},
    {"F5", 0, 0, VK_F1 + 4, 0x3F},
    {"F6", 0, 0, VK_F1 + 5, 0x40},
    {"F7", 0, 0, VK_F1 + 6, 0x41},
    {"F8", 0, 0, VK_F1 + 7, 0x42},
    {"F9", 0, 0, VK_F1 + 8, 0x43},
    {"F10", 0, 0, VK_F1 + 9, 0x44},
    {"Numlock", 0, 0, VK_NUMLOCK, 0x45},
    {"ScrollLock", 0, 0, VK_SCRLLOCK, 0x46},
    {"Keypad 7", '7', '7', VK_HOME, 0x47},
    {"Keypad 8", '8', '8', VK_UP, 0x48},
    {"Keypad 9", '9', '9', VK_PAGEUP, 0x49},
    {"Keypad -", '-', '-', 0, 0x4A},
    {"Keypad 4", '4', '4', VK_LEFT, 0x4B},
    {"Keypad 5", '5', '5', VK_CLEAR, 0x4C},
    {"Keypad 6", '6', '6', VK_RIGHT, 0x4D},
    {"Keypad +", '+', '+', 0, 0x4E},
    {"Keypad 1", '1', '1', VK_END, 0x4F},
    {"Keypad 2", '2', '2', VK_DOWN, 0x50},
    {"Keypad 3", '3', '3', VK_PAGEDOWN, 0x51},
    {"Keypad 0", '0', '0', VK_INSERT, 0x52},
    {"Keypad .", '.', '.', VK_DELETE, 0x53},
    {"F11", 0, 0, VK_F1 + 10, 0x57},
    {"F12", 0, 0, VK_F12, 0x58},
    {"Keypad Enter", 0x0D, 0x0D, VK_ENTER, 0x5A},
    {"Right Ctrl", 0, 0, VK_CTRL, 0x5B},
    {"Keypad /", '/', '/', 0, 0x5C},
    {"PrintScreen", 0, 0, VK_PRINTSCRN, 0x5D},
    {"Right Alt", 0, 0, VK_ALTGRAF, 0x5E},
    {"Pause", 0, 0, VK_PAUSE, 0x5F},
    {"Home", 0, 0, VK_HOME, 0x60},
    {"Up", 0, 0, VK_UP, 0x61},
    {"PageUp", 0, 0, VK_PAGEUP, 0x62},
    {"Left", 0, 0, VK_LEFT, 0x63},
    {"Right", 0, 0, VK_RIGHT, 0x64},
    {"End", 0, 0, VK_END, 0x65},
    {"Down", 0, 0, VK_DOWN, 0x66},
    {"PageDown", 0, 0, VK_PAGEDOWN, 0x67},
    {"Insert", 0, 0, VK_INSERT, 0x68},
    {"Delete", 0x7F, 0x7F, VK_DELETE, 0x69},
};

// Equal lengths are checked first, which also keeps b[i] in range in the loop.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The result points into the constant table, so it stays valid; null means the name is unknown.
const KeyInfo* FindKey(std::string_view name)
{
    for (const KeyInfo& key : Keys) {
        if (SameName(key.Name, name)) return &key;
    }
    return nullptr;
}

}  // namespace

bool IsKnownKeyName(std::string_view name)
{
    return FindKey(name) != nullptr;
}

// For an unknown key, answers false and leaves the message untouched.
bool TranslateHostKey(const HostKey& key, CharMessage& message)
{
    const KeyInfo* info = FindKey(key.Name);
    if (info == nullptr) return false;
    // Only Shift selects the character. Ctrl and Alt merely add their flags, so Ctrl+C carries 'c'
    // with KC_CTRL.
    UCHAR ch = key.Shift ? info->ShiftedChar : info->Char;
    USHORT flags = KC_SCANCODE;
    // The flags tell the receiver which fields hold something: Shift with "1" gives '!' and
    // KC_CHAR but no KC_VIRTUALKEY, while "Keypad 7" sets both, with '7' and VK_HOME.
    if (ch != 0) flags |= KC_CHAR;
    if (info->VirtualKey != 0) flags |= KC_VIRTUALKEY;
    if (key.Shift) flags |= KC_SHIFT;
    if (key.Ctrl) flags |= KC_CTRL;
    if (key.Alt) flags |= KC_ALT;
    if (!key.Down) flags |= KC_KEYUP;
    // Repeat counts only for a press; on a release it is ignored.
    if (key.Down && key.Repeat) flags |= KC_PREVDOWN;
    constexpr UCHAR RepeatCount = 1;
    message.Param1 = MPFROMSH2CH(flags, RepeatCount, info->ScanCode);
    message.Param2 = MPFROM2SHORT(ch, info->VirtualKey);
    return true;
}

// The key is overwritten even when the answer is false; its name then holds the text left after
// the modifiers.
bool ParseKeyName(std::string_view text, HostKey& key)
{
    key = HostKey{};
    // Modifiers come first; a name such as "+" or "Keypad +" is never taken for one.
    for (;;) {
        size_t plus = text.find('+');
        // A plus at the start or the end belongs to the name: in "Keypad +" it is at index 7 of 8
        // characters, so the loop stops.
        if (plus == std::string_view::npos || plus == 0 || plus + 1 >= text.size()) break;
        std::string_view prefix = text.substr(0, plus);
        if (SameName(prefix, "Ctrl")) {
            key.Ctrl = true;
        } else if (SameName(prefix, "Shift")) {
            key.Shift = true;
        } else if (SameName(prefix, "Alt")) {
            key.Alt = true;
        } else {
            break;
        }
        // "Ctrl+Shift+A" shrinks to "Shift+A", then to "A". Modifiers may come in any order, and
        // repeating one changes nothing.
        text.remove_prefix(plus + 1);
    }
    key.Name = text;
    return IsKnownKeyName(text);
}

const char* KeyNameOfScanCode(UCHAR scan)
{
    // 0 stands for no key, matching what ScanCodeOfKeyName answers for an unknown name.
    if (scan == 0) return nullptr;
    for (const KeyInfo& key : Keys) {
        if (key.ScanCode == scan) return key.Name;
    }
    return nullptr;
}

// Takes a bare key name; a modifier prefix is not split off, so "Ctrl+A" gives 0.
UCHAR ScanCodeOfKeyName(std::string_view name)
{
    // Both sides are compacted, so "leftshift" and "Left Shift" both find 0x2A.
    auto compact = [](std::string_view text) {
        std::string out;
        for (char c : text) {
            if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out;
    };
    const std::string wanted = compact(name);
    // A name of blanks alone ends here; the space bar is found by the word "Space".
    if (wanted.empty()) return 0;
    for (const KeyInfo& key : Keys) {
        if (compact(key.Name) == wanted) return key.ScanCode;
    }
    return 0;
}
