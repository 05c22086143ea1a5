// The bindings of the console's inputs: the profile's text form (round trip, the older pad rows,
// bad words reported and kept), conflicts, and what keys bound by hand do to the controllers.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend_fixture.h"
#include "headless.h"
#include "keyboard.h"

namespace {

// Uses EXPECT_TRUE because googletest's ASSERT macros return without a value and so cannot stand
// in a function that returns one. A wrong name marks the test as failed and the test goes on.
BoundKey KeyNamed(const char* name)
{
    BoundKey key = NoBoundKey;
    EXPECT_TRUE(BoundKeyFromName(name, key)) << name;
    return key;
}

// Sends one key event along the whole path: name to host key, host key to character message,
// message to KeyboardChar. The name gives the key and any Shift, and down is added afterwards. A
// failed ASSERT leaves just this helper, not the calling test. Callers pair each press with a
// release, so that no key stays held.
void Key(const std::string& name, bool down)
{
    HostKey key;
    ASSERT_TRUE(ParseKeyName(name, key)) << name;
    key.Down = down;
    CharMessage message;
    ASSERT_TRUE(TranslateHostKey(key, message)) << name;
    KeyboardChar(message.Param1, message.Param2);
}

// The defaults as the profile writes them: what a person reads in pelkor.ini.
TEST(BindingsText, DefaultsReadAsTheyAreUsed)
{
    const ControlBindings defaults = DefaultControlBindings();
    // Compared as a whole, so the order of the inputs counts as well. An input with several keys
    // is written as several words, "-" marks one without a key, and key names lose their spaces
    // ("Keypad 5" becomes "Keypad5") because a space separates words.
    EXPECT_EQ(FormatKeyBindings(defaults, 0),
              "up:Up down:Down left:Left right:Right fireleft:. fireright:/ fireright:Keypad/ purple:- blue:- "
              "*:Keypad. *:Keypad* *:Shift+8 #:Return #:KeypadEnter #:Keypad- 1:Keypad1 2:Keypad2 3:Keypad3 "
              "4:Keypad4 5:Keypad5 6:Keypad6 7:Keypad7 8:Keypad8 9:Keypad9 0:Keypad0");
    EXPECT_EQ(FormatKeyBindings(defaults, 1),
              "up:T down:G left:F right:H fireleft:Z fireright:X purple:- blue:- *:Q #:W 1:1 2:2 3:3 4:4 5:5 6:6 "
              "7:7 8:8 9:9 0:0");
    EXPECT_EQ(FormatPadBindings(defaults, 0),
              "up:- down:- left:- right:- fireleft:A fireleft:X fireright:B fireright:Y purple:- blue:- *:Back "
              "#:LeftStick 1:Start 2:LeftShoulder 3:RightShoulder 4:- 5:- 6:- 7:- 8:- 9:- 0:RightStick");
}

// Whatever the dialog can make comes back the same from the text: unbound inputs, shifted keys,
// buttons beyond the standard layout, several keys on one input, one key on two inputs.
TEST(BindingsText, RoundTrip)
{
    ControlBindings edited = DefaultControlBindings();
    SetInputKey(edited, 0, 9, KeyNamed("K"));
    // An unbound input has to be written out as "up:-". If the word were left out, the reader
    // would keep the default key, as it does for any input that is not named.
    SetInputKey(edited, 0, InputUp, NoBoundKey);
    SetInputKey(edited, 1, InputPurple, KeyNamed("Shift+;"));
    SetInputKey(edited, 1, InputBlue, KeyNamed("Keypad 5"));  // also controller 1's 5
    // Written into the second slot directly, because SetInputKey replaces what the input had, and
    // this case needs two keys on one input.
    edited.Keys[1][InputDown][1] = KeyNamed("Right Shift");
    // A button without a name of its own is written by number, as "Button20".
    SetInputPadButton(edited, 0, 9, 20);
    SetInputPadButton(edited, 1, InputUp, 11);
    SetInputPadButton(edited, 1, InputFireLeft, -1);
    for (int k = 0; k < ControllerCount; ++k) {
        // Reading starts from the defaults rather than from the edited bindings, so an edit lost
        // on the way shows up as a difference.
        ControlBindings read = DefaultControlBindings();
        std::vector<std::string> problems;
        std::string kept;
        ParseKeyBindings(FormatKeyBindings(edited, k), read, k, problems, kept);
        ParsePadBindings(FormatPadBindings(edited, k), read, k, problems, kept);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_EQ(kept, "");
        for (int i = 0; i < InputCount; ++i) {
            // Slots are compared one by one, so the keys of an input must also come back in the
            // same order.
            for (int s = 0; s < KeysPerInput; ++s) EXPECT_EQ(read.Keys[k][i][s], edited.Keys[k][i][s]) << k << " " << i;
        }
        for (int b = 0; b < PadButtonCountMax; ++b) EXPECT_EQ(read.Pads[k][b], edited.Pads[k][b]) << k << " " << b;
    }
    EXPECT_NE(FormatKeyBindings(edited, 1).find("purple:Shift+; blue:Keypad5"), std::string::npos);
    EXPECT_NE(FormatPadBindings(edited, 0).find("9:Button20"), std::string::npos);
}

// Each case holds exactly one bad word. Input names an input that the text does not validly bind,
// so its keys must still equal the defaults afterwards.
struct BadCase {
    const char* Name;
    const char* Text;
    const char* Problem;  // part of the one message expected
    const char* Kept;
    int Input;            // an input of controller 1 that must keep its default
};

// Good words in a case do take effect, so Input avoids them: "up:K" is valid beside the unknown
// "jump", and A to D fill the four slots of 5 before E is refused. Both of these cases therefore
// check input 9.
const BadCase BadCases[] = {
    {"UnknownKey", "9:NoSuchKey", "\"9:NoSuchKey\": no key is named so", "9:NoSuchKey", 9},
    {"UnknownInput", "jump:Space up:K", "\"jump:Space\" names no console input", "jump:Space", 9},
    {"NoColon", "K", "\"K\" is not input:key", "K", InputUp},
    {"ReservedKey", "up:Escape", "Esc, Tab and Backspace stay the emulator's", "up:Escape", InputUp},
    {"TooManyKeys", "5:A 5:B 5:C 5:D 5:E", "at most 4 keys", "5:E", 9},
    {"EmptyKeyName", "up:", "\"up:\" is not input:key", "up:", InputUp},
};

class BadBindings : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBindings, AreReportedKeptAndLeaveTheDefault)
{
    const BadCase& c = GetParam();
    const ControlBindings defaults = DefaultControlBindings();
    ControlBindings read = defaults;
    std::vector<std::string> problems;
    std::string kept;
    ParseKeyBindings(c.Text, read, 0, problems, kept);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.Problem), std::string::npos) << problems[0];
    EXPECT_EQ(kept, c.Kept);
    for (int s = 0; s < KeysPerInput; ++s) EXPECT_EQ(read.Keys[0][c.Input][s], defaults.Keys[0][c.Input][s]);
    // The text was read for port 0, so nothing on port 1 may differ from the defaults.
    for (int i = 0; i < InputCount; ++i) {
        for (int s = 0; s < KeysPerInput; ++s) EXPECT_EQ(read.Keys[1][i][s], defaults.Keys[1][i][s]) << "the other port";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBindings, ::testing::ValuesIn(BadCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(BindingsText, GoodWordsBesideABadOneCountAndUnnamedInputsKeepTheirs)
{
    const ControlBindings defaults = DefaultControlBindings();
    ControlBindings read = defaults;
    std::vector<std::string> problems;
    std::string kept;
    // The first valid word for an input replaces its default keys, and a bad word after it does
    // not undo that. "down:-" is a valid word that leaves the input without a key, unlike an input
    // that is not mentioned.
    ParseKeyBindings("up:K up:Nope down:-", read, 0, problems, kept);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(kept, "up:Nope");
    EXPECT_EQ(read.Keys[0][InputUp][0], KeyNamed("K"));
    EXPECT_EQ(read.Keys[0][InputUp][1], NoBoundKey);
    EXPECT_EQ(read.Keys[0][InputDown][0], NoBoundKey) << "down:- unbinds";
    EXPECT_EQ(read.Keys[0][InputLeft][0], defaults.Keys[0][InputLeft][0]) << "left is not named";

    // Emptied so that the checks below see just what the pad text adds; read goes on with the keys
    // already changed.
    problems.clear();
    kept.clear();
    ParsePadBindings("fireleft:Y 3:Trigger 2:-", read, 0, problems, kept);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("no pad button is named so"), std::string::npos);
    EXPECT_EQ(kept, "3:Trigger");
    // The result is a mask with one bit per button number. The left button had A and X (bits 0 and
    // 2) by default, and naming it replaces both with Y, which is bit 3.
    EXPECT_EQ(PadButtonsOfInput(read, 0, InputFireLeft), 1u << 3) << "only Y now";
    // A pad button belongs to one input at a time, so giving Y to the left button takes it from
    // the right one, which keeps B (bit 1).
    EXPECT_EQ(PadButtonsOfInput(read, 0, InputFireRight), 1u << 1) << "Y moved away from the right button";
    EXPECT_EQ(PadButtonsOfInput(read, 0, 3), 1u << 10) << "3 keeps its default";
    EXPECT_EQ(PadButtonsOfInput(read, 0, 2), 0u);
}

// The older form, one byte per button, with the values newer inputs took after 14.
TEST(BindingsText, OldPadButtonRowsAreRead)
{
    ControlBindings read = DefaultControlBindings();
    // The index is the button and the value is one more than the keypad input, so 10 means input
    // 9. That leaves 0 for a button without an input, which is what the untouched entries hold.
    uint8_t row[PadButtonCountMax] = {};
    row[0] = 10;  // keypad 9
    row[1] = 14;  // the right fire button
    row[11] = 15;  // up
    row[12] = 200;  // nothing any input has
    ReadPadButtonRow(row, sizeof row, read, 1);
    EXPECT_EQ(PadButtonsOfInput(read, 1, 9), 1u << 0);
    EXPECT_EQ(PadButtonsOfInput(read, 1, InputFireRight), 1u << 1);
    EXPECT_EQ(PadButtonsOfInput(read, 1, InputUp), 1u << 11);
    // A value that matches no input is stored as 0, the same as an unbound button.
    EXPECT_EQ(read.Pads[1][12], 0);
    EXPECT_EQ(PadButtonsOfInput(read, 1, InputFireLeft), 0u) << "the row replaces the defaults";
    EXPECT_EQ(PadButtonsOfInput(read, 0, InputFireLeft), (1u << 0) | (1u << 2)) << "the other port keeps them";
}

// Port and Input say where Key is bound on top of the defaults; Lines is the whole list of
// conflicts expected after that.
struct ConflictCase {
    const char* Name;
    int Port;
    int Input;
    const char* Key;
    std::vector<std::string> Lines;
};

// Ports count from 0 in the code and from 1 in the text. Each key collides with a default: Keypad
// 5 is port 1's 5, so giving it to port 2's up yields one line naming both. Shift+8 and 8 are
// separate keys, so binding one reports no clash with users of the other.
const ConflictCase ConflictCases[] = {
    {"NoneByDefault", 0, 9, "Keypad 9", {}},
    {"AcrossPorts", 1, InputUp, "Keypad 5", {"Keypad 5: port 1 5, port 2 up"}},
    {"WithinAPort", 0, InputBlue, "Up", {"Up: port 1 up, port 1 blue"}},
    {"ShiftedIsAnotherKey", 1, InputStar, "Shift+8", {"Shift+8: port 1 *, port 2 *"}},
    {"PlainEightIsNotShiftEight", 0, InputPurple, "8", {"8: port 1 purple, port 2 8"}},
};

class Conflicts : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(Conflicts, AreFoundAndListed)
{
    const ConflictCase& c = GetParam();
    ControlBindings edited = DefaultControlBindings();
    SetInputKey(edited, c.Port, c.Input, KeyNamed(c.Key));
    EXPECT_EQ(KeyConflicts(edited), c.Lines);
    // The check for a single input must agree with the list: it is true exactly when the case
    // expects a line.
    EXPECT_EQ(HasKeyConflict(edited, c.Port, c.Input), !c.Lines.empty());
    EXPECT_FALSE(HasKeyConflict(edited, 0, InputLeft)) << "an input whose keys are its own";
}

INSTANTIATE_TEST_SUITE_P(Cases, Conflicts, ::testing::ValuesIn(ConflictCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Keys bound by hand on the controllers: a key on two inputs presses both and lets both go; an
// unbound default presses nothing; Shift+ bindings count only with Shift.
TEST_F(HeadlessTest, BoundKeysPressTheirInputs)
{
    // The same key goes to both ports, so one press has to change both words and one release has
    // to restore both.
    SetInputKey(Bindings, 0, 9, KeyNamed("K"));
    SetInputKey(Bindings, 1, InputFireLeft, KeyNamed("K"));
    SetInputKey(Bindings, 1, InputPurple, KeyNamed("Shift+J"));
    SetInputKey(Bindings, 1, InputBlue, KeyNamed("J"));
    Key("K", true);
    // A keypad input puts its code into the low four bits, so 9 gives 0xFFF9. Fire buttons have a
    // bit of their own that is cleared when pressed: the left one is bit 14, which gives 0xBFFF.
    EXPECT_EQ(KeyboardWords[0], 0xFFF9);
    EXPECT_EQ(KeyboardWords[1], 0xBFFF);
    Key("K", false);
    EXPECT_EQ(KeyboardWords[0], JoyIdle);
    EXPECT_EQ(KeyboardWords[1], JoyIdle);
    Key("Keypad 9", true);
    EXPECT_EQ(KeyboardWords[0], JoyIdle) << "the numeric keypad's 9 lost its binding";
    Key("Keypad 9", false);
    // J and Shift+J sit on two inputs of the same port. The exact words, 0xFFFC for one and 0xFFFD
    // for the other, show that neither press sets off the other's binding.
    Key("Shift+J", true);
    EXPECT_EQ(KeyboardWords[1], 0xFFFC) << "purple is keypad code 12";
    Key("Shift+J", false);
    Key("J", true);
    EXPECT_EQ(KeyboardWords[1], 0xFFFD) << "blue is keypad code 13";
    Key("J", false);
    EXPECT_EQ(KeyboardWords[1], JoyIdle);
}

// A bound key runs no command; unbinding keypad minus gives it no command either.
TEST_F(HeadlessTest, ABoundCommandKeyOnlyPresses)
{
    SetInputKey(Bindings, 0, InputFireLeft, KeyNamed("P"));
    // Replaces the default keys of #, among them keypad minus, which is then bound to nothing when
    // it is pressed below.
    SetInputKey(Bindings, 0, InputHash, KeyNamed("Return"));
    // Remembered so that the end of the test can show that the unbound keypad minus did not change
    // it.
    const int32_t maxSkip = MaxSkip;
    Key("P", true);
    EXPECT_EQ(KeyboardWords[0], 0xBFFF);
    Key("P", false);
    EXPECT_EQ(PauseState, 0u) << "P did not pause";
    Key("Keypad -", true);
    Key("Keypad -", false);
    EXPECT_EQ(KeyboardWords[0], JoyIdle);
    EXPECT_EQ(MaxSkip, maxSkip);
}

// Pad buttons bound to directions and the Super Action's buttons press them.
TEST_F(HeadlessTest, PadButtonsPressDirectionsAndSuperActionButtons)
{
    SetInputPadButton(Bindings, 0, InputUp, 11);
    SetInputPadButton(Bindings, 0, InputPurple, 5);
    // Both words start idle because MergePadButtons works on what JoyState already holds.
    JoyState[0] = JoyIdle;
    JoyState[1] = JoyIdle;
    const uint32_t pressed[ControllerCount] = {(1u << 11) | (1u << 5), 0};
    MergePadButtons(pressed);
    // Two presses share one word: the low four bits hold 12, the code of purple, and the cleared
    // bit 8 is up.
    EXPECT_EQ(JoyState[0], 0xFEFC);
    EXPECT_EQ(JoyState[1], JoyIdle);
}

// The profile: a saved binding comes back; a bad word is named on standard error, keeps its
// input's default and is written back for the user to correct.
TEST_F(HeadlessTest, TheProfileKeepsBindingsAndBadWords)
{
    AnchorBlock = WinInitialize(0);
    SetInputKey(Bindings, 0, 9, KeyNamed("K"));
    SetInputPadButton(Bindings, 1, 4, 12);
    SaveControlBindings();
    // The bindings in memory go back to the defaults before loading, so K on input 9 can come from
    // nowhere but the profile.
    Bindings = DefaultControlBindings();
    LoadControlBindings();
    EXPECT_EQ(Bindings.Keys[0][9][0], KeyNamed("K"));
    EXPECT_EQ(PadButtonsOfInput(Bindings, 1, 4), 1u << 12);

    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    ASSERT_NE(profile, NULLHANDLE);
    // Replaces the saved row of the second controller with a text edited by hand, one good word
    // and one bad. The key name counts controllers from 1, so keys2 fills Bindings.Keys[1].
    ASSERT_TRUE(PrfWriteProfileString(profile, "pelkor", "keys2", "up:Y down:Nowhere"));
    ASSERT_TRUE(PrfCloseProfile(profile));
    testing::internal::CaptureStderr();
    LoadControlBindings();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("keys2"), std::string::npos) << said;
    EXPECT_NE(said.find("\"down:Nowhere\": no key is named so"), std::string::npos) << said;
    EXPECT_EQ(Bindings.Keys[1][InputUp][0], KeyNamed("Y"));
    // G is the default for down on this port; the bad word neither binds nor unbinds the input.
    EXPECT_EQ(Bindings.Keys[1][InputDown][0], KeyNamed("G")) << "down keeps its default";
    SaveControlBindings();
    std::ifstream file(ProfilePath);
    std::stringstream text;
    text << file.rdbuf();
    // The saved row names down twice: once with the key in force, and once at the very end with
    // the bad word. The next load would therefore keep G and report Nowhere again.
    EXPECT_NE(text.str().find("keys2=\"up:Y down:G "), std::string::npos) << text.str();
    EXPECT_NE(text.str().find(" down:Nowhere\"\n"), std::string::npos) << "the bad word is kept";
    WinTerminate(AnchorBlock);
    AnchorBlock = NULLHANDLE;
}

}  // namespace
