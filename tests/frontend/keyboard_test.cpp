// Keys, named as the host names them and translated by the platform into WM_CHAR: the two
// controllers' words, repeats, and the key commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend_fixture.h"
#include "headless.h"
#include "keyboard.h"

namespace {

// One key event: "+NAME" pressed, "-NAME" released, "~NAME" an auto-repeat while held. NAME as
// the host names keys, with "Ctrl+" or "Shift+" in front where needed.
void Key(const std::string& step)
{
    ASSERT_GE(step.size(), 2u) << step;
    const std::string keyText = step.substr(1);
    HostKey key;
    ASSERT_TRUE(ParseKeyName(keyText, key)) << step;
    key.Down = step[0] != '-';
    key.Repeat = step[0] == '~';
    CharMessage message;
    ASSERT_TRUE(TranslateHostKey(key, message)) << step;
    EXPECT_EQ(KeyboardChar(message.Param1, message.Param2), nullptr);
}

void Keys(const std::vector<std::string>& steps)
{
    for (const std::string& step : steps) {
        Key(step);
    }
}

struct WordsCase {
    const char* Name;
    std::vector<std::string> Steps;
    uint16_t Controller1;
    uint16_t Controller2;
};

const WordsCase WordsCases[] = {
    // Controller 1's keypad is the numeric keypad: digits, '.' as '*', Enter and '-' as '#'.
    {"KeypadDigit", {"+Keypad 5"}, 0xFFF5, 0xFFFF},
    {"KeypadDigitReleased", {"+Keypad 5", "-Keypad 5"}, 0xFFFF, 0xFFFF},
    {"KeypadDotIsStar", {"+Keypad ."}, 0xFFFA, 0xFFFF},
    {"KeypadStar", {"+Keypad *"}, 0xFFFA, 0xFFFF},
    {"KeypadStarReleased", {"+Keypad *", "-Keypad *"}, 0xFFFF, 0xFFFF},
    {"KeypadEnterIsHash", {"+Keypad Enter"}, 0xFFFB, 0xFFFF},
    {"KeypadMinusIsHash", {"+Keypad -"}, 0xFFFB, 0xFFFF},
    {"KeypadMinusReleased", {"+Keypad -", "-Keypad -"}, 0xFFFF, 0xFFFF},
    {"MainMinusPressIsNoKey", {"+-"}, 0xFFFF, 0xFFFF},
    // Only one keypad key per controller: the last one pressed, whose release alone clears it.
    {"SecondKeypadKeyReplacesFirst", {"+Keypad 1", "+Keypad 2", "-Keypad 1"}, 0xFFF2, 0xFFFF},
    {"Arrows", {"+Up", "+Left"}, 0xF6FF, 0xFFFF},
    {"ArrowsReleased", {"+Up", "+Right", "+Down", "+Left", "-Up", "-Right", "-Down", "-Left"}, 0xFFFF, 0xFFFF},
    {"FireButtonsController1", {"+/", "+."}, 0xBFBF, 0xFFFF},
    {"ShiftedFireButtons", {"+Shift+/", "+Shift+."}, 0xBFBF, 0xFFFF},
    {"ShiftedFireReleased", {"+/", "+.", "-Shift+/", "-Shift+."}, 0xFFFF, 0xFFFF},
    // Controller 2: T, H, G, F, X (fire A), Z (fire B), the digit row, Q as '*' and W as '#'.
    {"Controller2UpRight", {"+T", "+H"}, 0xFFFF, 0xFCFF},
    {"Controller2DownLeft", {"+G", "+F"}, 0xFFFF, 0xF3FF},
    {"ShiftedLettersAlike", {"+Shift+T", "+Shift+X"}, 0xFFFF, 0xFEBF},
    {"Controller2Fire", {"+X", "+Z"}, 0xFFFF, 0xBFBF},
    {"Controller2FireReleased", {"+X", "+Z", "-X", "-Z"}, 0xFFFF, 0xFFFF},
    {"DigitRowThenAnother", {"+5", "+7", "-5"}, 0xFFFF, 0xFFF7},
    {"DigitRowBothReleased", {"+5", "+7", "-5", "-7"}, 0xFFFF, 0xFFFF},
    {"QIsStar", {"+Q"}, 0xFFFF, 0xFFFA},
    {"WIsHash", {"+W"}, 0xFFFF, 0xFFFB},
    {"BothControllersAtOnce", {"+Keypad 9", "+Down", "+3", "+Z"}, 0xFBF9, 0xBFF3},
    // Repeats while a key is held change nothing, even after another key took its place.
    {"RepeatKeepsTheKey", {"+Keypad 5", "~Keypad 5", "~Keypad 5"}, 0xFFF5, 0xFFFF},
    {"RepeatDoesNotComeBack", {"+Keypad 5", "+Keypad 7", "~Keypad 5"}, 0xFFF7, 0xFFFF},
    {"ControlLettersDoNothing", {"+Ctrl+X", "+Ctrl+T", "+Ctrl+5"}, 0xFFFF, 0xFFFF},
    // Keys with a virtual key are taken before the Ctrl rows.
    {"ControlArrowStillMoves", {"+Ctrl+Up"}, 0xFEFF, 0xFFFF},
    {"OtherKeysDoNothing", {"+F1", "+Space", "+K", "+Home"}, 0xFFFF, 0xFFFF},
    // A release undoes what the same key's press did, even when Shift changed in between.
    {"ShiftLetGoBeforeTheKey", {"+Shift+8", "-8"}, 0xFFFF, 0xFFFF},
    {"ShiftTakenBeforeTheRelease", {"+8", "-Shift+8"}, 0xFFFF, 0xFFFF},
    {"ShiftLetGoKeepsTheOtherController", {"+3", "+Shift+8", "-8"}, 0xFFFF, 0xFFF3},
    {"ShiftedPeriodReleasedAsAnother", {"+Shift+.", "-.", "+."}, 0xBFFF, 0xFFFF},
};

class KeyboardWordsTest : public HeadlessTest, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(KeyboardWordsTest, WordsAfterTheKeys)
{
    const WordsCase& c = GetParam();
    Keys(c.Steps);
    EXPECT_EQ(KeyboardWords[0], c.Controller1);
    EXPECT_EQ(KeyboardWords[1], c.Controller2);
    EXPECT_FALSE(QuitRequested);
    EXPECT_EQ(PauseState, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardWordsTest, ::testing::ValuesIn(WordsCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// Commands

struct CommandState {
    int32_t MaxSkip = 15;
    int32_t SkipLevel = 8;
    bool AutoSkip = true;
    int32_t Countdown = 20;
    uint32_t Pause = 0;
    int32_t Scope = 0;
    bool Quit = false;
    bool Change = false;
};

struct CommandCase {
    const char* Name;
    std::vector<std::string> Steps;
    CommandState Before;
    CommandState After;
};

CommandState State(int32_t maxSkip, int32_t skipLevel, bool autoSkip, int32_t countdown)
{
    CommandState s;
    s.MaxSkip = maxSkip;
    s.SkipLevel = skipLevel;
    s.AutoSkip = autoSkip;
    s.Countdown = countdown;
    return s;
}

CommandState Flags(uint32_t pause, int32_t scope, bool quit, bool change)
{
    CommandState s;
    s.Pause = pause;
    s.Scope = scope;
    s.Quit = quit;
    s.Change = change;
    return s;
}

const CommandCase CommandCases[] = {
    // '+' (or '=') lowers MaxSkip with automatic skipping, the skip level following it down;
    // without automatic skipping it shows one step more frames, MaxSkip left alone.
    {"PlusLowersMaxSkip", {"+=", "-="}, State(8, 8, true, 20), State(7, 7, true, 0)},
    {"PlusKeepsLowerLevel", {"+=", "-="}, State(8, 3, true, 20), State(7, 3, true, 0)},
    {"KeypadPlus", {"+Keypad +", "-Keypad +"}, State(8, 3, false, 20), State(8, 2, false, 0)},
    {"PlusAutoOffAtEveryFrameStays", {"+=", "-="}, State(8, 0, false, 20), State(8, 0, false, 0)},
    {"PlusAutoOffKeepsTheLowestRateBelow", {"+=", "-="}, State(0, 3, false, 20), State(2, 2, false, 0)},
    {"PlusAtZeroAutoLevelAbove", {"+Shift+=", "-Shift+="}, State(0, 2, true, 20), State(0, 0, true, 0)},
    // '-' (or '_') on the main keyboard raises MaxSkip on its release with automatic skipping;
    // without it the rate shown goes one step down (never straight to the lowest rate), pushing
    // MaxSkip along when it passes it.
    {"MinusRaisesMaxSkip", {"+-", "--"}, State(8, 3, true, 20), State(9, 3, true, 0)},
    {"MinusAutoOffStepsOnce", {"+-", "--"}, State(8, 3, false, 20), State(8, 4, false, 0)},
    {"MinusAutoOffFromEveryFrame", {"+-", "--"}, State(15, 0, false, 20), State(15, 1, false, 0)},
    {"MinusAutoOffPushesMaxSkip", {"+-", "--"}, State(4, 4, false, 20), State(5, 5, false, 0)},
    {"MinusAutoOffAtTheLastLevelStays", {"+-", "--"}, State(15, 15, false, 20), State(15, 15, false, 0)},
    {"UnderscoreRaisesMaxSkip", {"+Shift+-", "-Shift+-"}, State(8, 3, true, 20), State(9, 3, true, 0)},
    {"MinusAtFifteenStays", {"+-", "--"}, State(15, 3, true, 20), State(15, 3, true, 0)},
    {"KeypadMinusLeavesMaxSkip", {"+Keypad -", "-Keypad -"}, State(8, 3, true, 20), State(8, 3, true, 20)},
    {"AToggles", {"+A", "-A"}, State(8, 3, true, 20), State(8, 3, false, 0)},
    {"ATogglesBack", {"+Shift+A", "-Shift+A"}, State(8, 3, false, 20), State(8, 3, true, 0)},
    // Commands act on the release only.
    {"PressAloneDoesNothing",
     {"+=", "+-", "+A", "+P", "+N", "+O", "+Escape"},
     State(8, 3, true, 20),
     State(8, 3, true, 20)},
    {"PPauses", {"+P", "-P"}, Flags(0, 0, false, false), Flags(1, 0, false, false)},
    {"PResumes", {"+P", "-P"}, Flags(1, 0, false, false), Flags(0, 0, false, false)},
    {"PResumesInactiveToo", {"+P", "-P"}, Flags(3, 0, false, false), Flags(0, 0, false, false)},
    // N asks for a cartridge; the headless dialog cancels without a scripted answer: the game goes on.
    {"NCancelledLeavesTheGame", {"+N", "-N"}, Flags(0, 0, false, false), Flags(0, 0, false, false)},
    {"EscapeQuits", {"+Escape", "-Escape"}, Flags(0, 0, false, false), Flags(0, 0, true, false)},
    {"HeldEscapeDoesNothing", {"+Escape", "~Escape", "~Escape"}, Flags(0, 0, false, false), Flags(0, 0, false, false)},
    {"OTurnsScopeOn", {"+O", "-O"}, Flags(0, 0, false, false), Flags(0, 8, false, false)},
    {"OTurnsScopeOff", {"+O", "-O"}, Flags(0, 8, false, false), Flags(0, 0, false, false)},
    {"ControlPDoesNothing", {"+Ctrl+P", "-Ctrl+P"}, Flags(0, 0, false, false), Flags(0, 0, false, false)},
};

class KeyCommand : public HeadlessTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(KeyCommand, StateAfterTheKeys)
{
    const CommandCase& c = GetParam();
    MaxSkip = c.Before.MaxSkip;
    SkipLevel = c.Before.SkipLevel;
    AutoSkip = c.Before.AutoSkip;
    MeasureCountdown = c.Before.Countdown;
    PauseState = c.Before.Pause;
    ScopeLines = c.Before.Scope;
    Keys(c.Steps);
    EXPECT_EQ(MaxSkip, c.After.MaxSkip);
    EXPECT_EQ(SkipLevel, c.After.SkipLevel);
    EXPECT_EQ(AutoSkip, c.After.AutoSkip);
    EXPECT_EQ(MeasureCountdown, c.After.Countdown);
    EXPECT_EQ(PauseState, c.After.Pause);
    EXPECT_EQ(ScopeLines, c.After.Scope);
    EXPECT_EQ(QuitRequested, c.After.Quit);
    EXPECT_EQ(ChangeCartridge, c.After.Change);
    EXPECT_EQ(KeyboardWords[0], JoyIdle);
    EXPECT_EQ(KeyboardWords[1], JoyIdle);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyCommand, ::testing::ValuesIn(CommandCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// '+' pulls the lowest and initial levels down with MaxSkip, so the save always loads back.
struct SkipOrderCase {
    int Releases;
    int32_t Max;
    int32_t Min;
    int32_t Init;
};

TEST_F(HeadlessTest, LoweredMaxSkipKeepsTheLevelsInAnOrderThatLoads)
{
    const SkipOrderCase cases[] = {{8, 4, 2, 4}, {10, 2, 2, 2}, {12, 0, 0, 0}, {3, 9, 2, 5}};
    for (const SkipOrderCase& c : cases) {
        MinSkip = 2;
        InitSkip = 5;
        MaxSkip = 12;
        for (int i = 0; i < c.Releases; ++i) {
            Keys({"+=", "-="});
        }
        EXPECT_EQ(MaxSkip, c.Max) << c.Releases;
        EXPECT_EQ(MinSkip, c.Min) << c.Releases;
        EXPECT_EQ(InitSkip, c.Init) << c.Releases;
        SaveSettings();
        LoadSettings();
        EXPECT_EQ(MaxSkip, c.Max) << c.Releases << " after the profile";
        EXPECT_EQ(MinSkip, c.Min) << c.Releases << " after the profile";
        EXPECT_EQ(InitSkip, c.Init) << c.Releases << " after the profile";
    }
}

TEST_F(HeadlessTest, ControlDigitZoomsOnPressAndAgainOnRelease)
{
    Key("+Ctrl+3");
    EXPECT_EQ(WindowScale, 3);
    EXPECT_EQ(ViewWidth, 3 * 256);
    EXPECT_EQ(ViewHeight, 3 * 192);
    WindowScale = 1;
    Key("-Ctrl+3");
    EXPECT_EQ(WindowScale, 3);
    Key("+Ctrl+0");
    Key("-Ctrl+0");
    EXPECT_EQ(WindowScale, 3);
    EXPECT_EQ(KeyboardWords[1], JoyIdle);
}

TEST_F(HeadlessTest, ScopeKeyMakesRoomForEightLines)
{
    WindowScale = 2;
    Keys({"+O", "-O"});
    EXPECT_EQ(ViewWidth, 512);
    EXPECT_EQ(ViewHeight, 2 * 200);
    Keys({"+O", "-O"});
    EXPECT_EQ(ViewHeight, 2 * 192);
}

// A character without a virtual key and no character at all: nothing happens.
// Backspace rewinds for as long as it is down (repeats change nothing), and a lost key release
// cannot leave it rewinding; F6 steps the save slot round the ten on its release, and the status
// line shows the slot. F5 and F7 with no cartridge running touch no file and say why.
TEST_F(HeadlessTest, BackspaceHoldsRewindAndF6StepsTheSlot)
{
    Key("+Backspace");
    EXPECT_TRUE(RewindHeld);
    Key("~Backspace");
    EXPECT_TRUE(RewindHeld);
    Key("-Backspace");
    EXPECT_FALSE(RewindHeld);
    Key("+Backspace");
    KeyboardReset();
    EXPECT_FALSE(RewindHeld) << "a fresh keyboard holds nothing";
    EXPECT_EQ(KeyboardWords[0], JoyIdle);

    Key("+F6");
    EXPECT_EQ(SaveSlot, 0) << "on the release";
    Key("-F6");
    EXPECT_EQ(SaveSlot, 1);
    for (int32_t slot = 2; slot <= SaveSlotCount; ++slot) {
        Keys({"+F6", "-F6"});
        EXPECT_EQ(SaveSlot, slot % SaveSlotCount);
    }
    Keys({"+F6", "-F6"});
    FormatStatusText();
    EXPECT_NE(std::string(StatusText).find(" slot 1"), std::string::npos) << StatusText;

    Keys({"+F5", "-F5", "+F7", "-F7"});
    ASSERT_EQ(HeadlessMessageBoxes().size(), 2u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Text, "Slot 1: no cartridge is running.");
    EXPECT_EQ(HeadlessMessageBoxes()[1].Text, "Slot 1: no cartridge is running.");
}

TEST_F(HeadlessTest, EmptyCharMessageDoesNothing)
{
    EXPECT_EQ(KeyboardChar(MPFROMSH2CH(0, 1, 0x4A), MPFROM2SHORT(0, 0)), nullptr);
    EXPECT_EQ(KeyboardChar(MPFROMSH2CH(KC_KEYUP, 1, 0x4A), MPFROM2SHORT(0, 0)), nullptr);
    EXPECT_EQ(KeyboardWords[0], JoyIdle);
    EXPECT_EQ(MaxSkip, 15);
}

}  // namespace

// F11 and Alt+Enter (either Enter) fill the screen and give the window back, pressing no keypad
// key; filling the screen, Esc gives the window back instead of ending the program.
TEST_F(HeadlessTest, FullscreenKeysAndEscape)
{
    Keys({"+F11", "-F11"});
    EXPECT_TRUE(PlatformFullscreen());
    EXPECT_EQ(Fullscreen, 1);
    Keys({"+Escape", "-Escape"});
    EXPECT_FALSE(PlatformFullscreen());
    EXPECT_FALSE(QuitRequested);
    Key("+Alt+Return");
    EXPECT_EQ(KeyboardWords[0], JoyIdle);
    Key("-Alt+Return");
    EXPECT_TRUE(PlatformFullscreen());
    Keys({"+Alt+Keypad Enter", "-Alt+Keypad Enter"});
    EXPECT_FALSE(PlatformFullscreen());
    EXPECT_EQ(Fullscreen, 0);
    // Alt let go before Enter: the press had it, and that counts.
    Keys({"+Alt+Return", "-Return"});
    EXPECT_TRUE(PlatformFullscreen());
    Keys({"+Return", "-Return"});
    EXPECT_TRUE(PlatformFullscreen());
    Keys({"+F11", "-F11"});
    Keys({"+Escape", "-Escape"});
    EXPECT_TRUE(QuitRequested);
}
