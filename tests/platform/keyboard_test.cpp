// Host keys to WM_CHAR: every key the keyboard bindings use, with Shift, Ctrl, release and repeat.
#include <gtest/gtest.h>

#include "keyboard.h"
#include "os2.h"

namespace {

struct KeyCase {
    const char* KeyText;  // as a script names it
    bool Down;
    // Expected to set KC_PREVDOWN on a press only; a release marked as a repeat keeps its plain
    // flags.
    bool Repeat;
    UCHAR Char;
    USHORT VirtualKey;
    UCHAR ScanCode;
    USHORT Flags;
};

// The flags tell the receiver which fields are valid: the character, the virtual key, or both. The
// scan code is valid in all three sets.
constexpr USHORT Chr = KC_CHAR | KC_SCANCODE;
constexpr USHORT Vk = KC_VIRTUALKEY | KC_SCANCODE;
constexpr USHORT Both = KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE;

// Keys with the same character are told apart by the other fields: "Keypad 5" has scan code 0x4C
// and VK_CLEAR, the main "5" has 0x06 and no virtual key. Shift changes the character but not the
// scan code, so "/" and "Shift+/" share 0x35. Ctrl only adds its flag: "Ctrl+3" still carries '3',
// not a control code.
const KeyCase KeyCases[] = {
    // Controller 1: arrows, the numeric keypad, '/' and '.'.
    {"Up", true, false, 0, VK_UP, 0x61, Vk},
    {"Right", true, false, 0, VK_RIGHT, 0x64, Vk},
    {"Down", false, false, 0, VK_DOWN, 0x66, Vk | KC_KEYUP},
    {"Left", true, false, 0, VK_LEFT, 0x63, Vk},
    {"Keypad 0", true, false, '0', VK_INSERT, 0x52, Both},
    {"Keypad 5", true, false, '5', VK_CLEAR, 0x4C, Both},
    {"Keypad 8", true, false, '8', VK_UP, 0x48, Both},
    {"Keypad 9", false, false, '9', VK_PAGEUP, 0x49, Both | KC_KEYUP},
    {"Keypad .", true, false, '.', VK_DELETE, 0x53, Both},
    {"Keypad Enter", true, false, 0x0D, VK_ENTER, 0x5A, Both},
    {"Keypad *", true, false, '*', 0, 0x37, Chr},
    {"Keypad -", true, false, '-', 0, 0x4A, Chr},
    {"Keypad +", true, false, '+', 0, 0x4E, Chr},
    {"Keypad /", true, false, '/', 0, 0x5C, Chr},
    {"/", true, false, '/', 0, 0x35, Chr},
    {"Shift+/", true, false, '?', 0, 0x35, Chr | KC_SHIFT},
    {".", true, false, '.', 0, 0x34, Chr},
    {"Shift+.", false, false, '>', 0, 0x34, Chr | KC_SHIFT | KC_KEYUP},
    // Controller 2: letters and the main digit row, without a virtual key.
    {"T", true, false, 't', 0, 0x14, Chr},
    {"Shift+T", true, false, 'T', 0, 0x14, Chr | KC_SHIFT},
    {"F", true, false, 'f', 0, 0x21, Chr},
    {"G", true, false, 'g', 0, 0x22, Chr},
    {"H", true, false, 'h', 0, 0x23, Chr},
    {"X", true, false, 'x', 0, 0x2D, Chr},
    {"Z", true, false, 'z', 0, 0x2C, Chr},
    {"Q", true, false, 'q', 0, 0x10, Chr},
    {"W", true, false, 'w', 0, 0x11, Chr},
    {"5", true, false, '5', 0, 0x06, Chr},
    {"0", false, false, '0', 0, 0x0B, Chr | KC_KEYUP},
    // Commands.
    {"Escape", false, false, 0x1B, VK_ESC, 0x01, Both | KC_KEYUP},
    {"Return", true, false, 0x0D, VK_NEWLINE, 0x1C, Both},
    {"-", false, false, '-', 0, 0x0C, Chr | KC_KEYUP},
    {"Shift+-", false, false, '_', 0, 0x0C, Chr | KC_SHIFT | KC_KEYUP},
    {"=", false, false, '=', 0, 0x0D, Chr | KC_KEYUP},
    {"Shift+=", false, false, '+', 0, 0x0D, Chr | KC_SHIFT | KC_KEYUP},
    {"A", false, false, 'a', 0, 0x1E, Chr | KC_KEYUP},
    {"P", false, false, 'p', 0, 0x19, Chr | KC_KEYUP},
    {"N", false, false, 'n', 0, 0x31, Chr | KC_KEYUP},
    {"O", false, false, 'o', 0, 0x18, Chr | KC_KEYUP},
    {"Ctrl+3", true, false, '3', 0, 0x04, Chr | KC_CTRL},
    {"Ctrl+0", false, false, '0', 0, 0x0B, Chr | KC_CTRL | KC_KEYUP},
    // Auto-repeat marks only presses.
    {"Keypad 5", true, true, '5', VK_CLEAR, 0x4C, Both | KC_PREVDOWN},
    {"Escape", false, true, 0x1B, VK_ESC, 0x01, Both | KC_KEYUP},
    // Names are read without regard to case, as SDL reads them.
    {"keypad enter", true, false, 0x0D, VK_ENTER, 0x5A, Both},
    {"ctrl+shift+x", true, false, 'X', 0, 0x2D, Chr | KC_CTRL | KC_SHIFT},
};

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesCharVirtualKeyScanCodeAndFlags)
{
    const KeyCase& c = GetParam();
    HostKey key;
    ASSERT_TRUE(ParseKeyName(c.KeyText, key)) << c.KeyText;
    // A key name says nothing about press or release, so both fields are filled in after parsing
    // and before translation.
    key.Down = c.Down;
    key.Repeat = c.Repeat;
    CharMessage message;
    ASSERT_TRUE(TranslateHostKey(key, message));
    // Fields as the program reads them: flags and scan code from parameter 1, the low bytes of
    // the character and virtual key from parameter 2.
    EXPECT_EQ(SHORT1FROMMP(message.Param1), c.Flags) << c.KeyText;
    EXPECT_EQ(CHAR3FROMMP(message.Param1), 1) << "repeat count";
    EXPECT_EQ(CHAR4FROMMP(message.Param1), c.ScanCode) << c.KeyText;
    EXPECT_EQ(CHAR1FROMMP(message.Param2), c.Char) << c.KeyText;
    // CHAR3FROMMP reads a single byte, so this comparison holds only for virtual keys up to 0xFF.
    EXPECT_EQ(CHAR3FROMMP(message.Param2), c.VirtualKey) << c.KeyText;
}

// Test names may contain only letters, digits and underscores, and must be unique. "/" is row 14
// and becomes "__down_14", "." is row 16 and becomes "__down_16"; without the row number the two
// would collide.
std::string CaseName(const ::testing::TestParamInfo<KeyCase>& row)
{
    std::string name;
    for (const char* p = row.param.KeyText; *p != '\0'; ++p) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name + (row.param.Down ? "_down" : "_up") + (row.param.Repeat ? "_repeat" : "") + "_" +
           std::to_string(row.index);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(KeyCases), CaseName);

TEST(KeyName, ModifiersAreOnlyRecognisedAsPrefixes)
{
    HostKey key;
    // The plus sign here is part of the key name, so splitting at every '+' would break this key.
    EXPECT_TRUE(ParseKeyName("Keypad +", key));
    EXPECT_FALSE(key.Ctrl || key.Shift || key.Alt);
    EXPECT_EQ(key.Name, "Keypad +");
    // Only the leading "Ctrl+" is taken off, and the rest is kept whole as the name.
    EXPECT_TRUE(ParseKeyName("Ctrl+Keypad +", key));
    EXPECT_TRUE(key.Ctrl);
    EXPECT_EQ(key.Name, "Keypad +");
    // A modifier without a key, an unknown modifier and an empty text are each refused.
    EXPECT_FALSE(ParseKeyName("Ctrl+", key));
    EXPECT_FALSE(ParseKeyName("Hyper+X", key));
    EXPECT_FALSE(ParseKeyName("", key));
}

TEST(KeyName, UnknownKeysAreRefused)
{
    HostKey key;
    // The name is set directly, without ParseKeyName, to show that the translation itself refuses
    // a key it does not know.
    key.Name = "Keypad 10";
    CharMessage message;
    EXPECT_FALSE(TranslateHostKey(key, message));
    // A name must match in full, so one missing letter is enough to refuse it, while a difference
    // in case is not.
    EXPECT_FALSE(IsKnownKeyName("Escap"));
    EXPECT_TRUE(IsKnownKeyName("escape"));
}

}  // namespace
