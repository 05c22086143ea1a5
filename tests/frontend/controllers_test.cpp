// The per-frame merge of keyboard and joystick into JoyState.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend_fixture.h"
#include "joystick.h"

namespace {

struct MergeCase {
    const char* Name;
    bool Have;  // JoyRead answered with a report
    JoyReport Report;
    uint16_t Keyboard1;
    uint16_t Keyboard2;
    uint16_t Stick1;  // JoystickWords expected
    uint16_t Stick2;
    uint16_t State1;  // JoyState expected
    uint16_t State2;
};

constexpr JoyReport Centred = {0, 0, 0, 0, 0, 0, 0, 0};

const MergeCase MergeCases[] = {
    {"NoReadingKeyboardOnly", false, {-1, -1, 1, 1, 1, 1, 1, 1}, 0xBFF5, 0xFEFB, 0xFFFF, 0xFFFF, 0xBFF5, 0xFEFB},
    {"IdleSticksKeyboardOnly", true, Centred, 0xF7BF, 0xFFFA, 0xFFFF, 0xFFFF, 0xF7BF, 0xFFFA},
    // Stick pushed left while the keyboard holds fire A: the stick alone gives directions and
    // buttons, so fire A reads released; the keypad key still comes from the keyboard.
    {"StickLeftHidesKeyboardFire", true, {-1, 0, 0, 0, 0, 0, 0, 0}, 0xFFB3, 0xFFFF, 0xF7FF, 0xFFFF, 0xF7F3, 0xFFFF},
    {"StickADirections", true, {1, 1, 0, 0, 0, 0, 0, 0}, 0xFFFF, 0xFFFF, 0xF9FF, 0xFFFF, 0xF9FF, 0xFFFF},
    {"StickAUpLeft", true, {-1, -1, 0, 0, 0, 0, 0, 0}, 0xFFFF, 0xFFFF, 0xF6FF, 0xFFFF, 0xF6FF, 0xFFFF},
    // Button 1 is fire B (bit 14), button 2 fire A (bit 6).
    {"StickAButton1IsFireB", true, {0, 0, 1, 0, 0, 0, 0, 0}, 0xFFFF, 0xFFFF, 0xBFFF, 0xFFFF, 0xBFFF, 0xFFFF},
    {"StickAButton2IsFireA", true, {0, 0, 0, 1, 0, 0, 0, 0}, 0xFFFF, 0xFFFF, 0xFFBF, 0xFFFF, 0xFFBF, 0xFFFF},
    {"StickBGoesToController2", true, {0, 0, 0, 0, 1, -1, 1, 1}, 0xFFF1, 0xFBF9, 0xFFFF, 0xBCBF, 0xFFF1, 0xBCB9},
    {"BothSticks", true, {-1, 1, 0, 1, 1, 0, 1, 0}, 0xFFFF, 0xFFFF, 0xF3BF, 0xBDFF, 0xF3BF, 0xBDFF},
    {"AnyNonzeroButtonIsPressed", true, {0, 0, 7, -1, 0, 0, 0, 0}, 0xFFFF, 0xFFFF, 0xBFBF, 0xFFFF, 0xBFBF, 0xFFFF},
    {"PositionsOtherThanOneAreCentre", true, {2, -2, 0, 0, 0, 0, 0, 0}, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
};

class Merge : public ::testing::TestWithParam<MergeCase> {
protected:
    void SetUp() override { ResetFrontEndState(); }
};

TEST_P(Merge, JoyState)
{
    const MergeCase& c = GetParam();
    KeyboardWords[0] = c.Keyboard1;
    KeyboardWords[1] = c.Keyboard2;
    JoystickWords[0] = 0x1234;
    JoystickWords[1] = 0x1234;
    MergeJoystickReport(c.Have, c.Report);
    EXPECT_EQ(JoystickWords[0], c.Stick1);
    EXPECT_EQ(JoystickWords[1], c.Stick2);
    EXPECT_EQ(JoyState[0], c.State1);
    EXPECT_EQ(JoyState[1], c.State2);
    EXPECT_EQ(KeyboardWords[0], c.Keyboard1);
    EXPECT_EQ(KeyboardWords[1], c.Keyboard2);
}

INSTANTIATE_TEST_SUITE_P(Cases, Merge, ::testing::ValuesIn(MergeCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Without a joystick device the reading fails every frame and the keyboard supplies everything.
TEST_F(HeadlessTest, WithoutJoystickTheKeyboardSuppliesEverything)
{
    KeyboardWords[0] = 0xB7F2;
    KeyboardWords[1] = 0xFFBA;
    JoyState[0] = 0;
    JoyState[1] = 0;
    MergeControllers();
    EXPECT_EQ(JoyState[0], 0xB7F2);
    EXPECT_EQ(JoyState[1], 0xFFBA);
    EXPECT_EQ(JoystickWords[0], JoyIdle);
    EXPECT_EQ(JoystickWords[1], JoyIdle);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Host pad buttons

namespace {

constexpr uint32_t Bit(int button)
{
    return 1u << button;
}

struct PadCase {
    const char* Name;
    uint32_t Pad1;
    uint32_t Pad2;
    uint16_t Before1;  // JoyState from the keyboard and the sticks
    uint16_t Before2;
    uint16_t After1;
    uint16_t After2;
};

// With the default mapping: A and X the left button (bit 14), B and Y the right one (bit 6);
// Start 1, left shoulder 2, right shoulder 3, Back *, left stick #, right stick 0.
const PadCase PadCases[] = {
    {"NothingHeld", 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    {"AIsTheLeftButton", Bit(0), 0, 0xFFFF, 0xFFFF, 0xBFFF, 0xFFFF},
    {"BIsTheRightButton", Bit(1), 0, 0xFFFF, 0xFFFF, 0xFFBF, 0xFFFF},
    {"XAndYBothButtons", Bit(2) | Bit(3), 0, 0xFFFF, 0xFFFF, 0xBFBF, 0xFFFF},
    {"StartIsKey1", Bit(6), 0, 0xFFFF, 0xFFFF, 0xFFF1, 0xFFFF},
    {"ShouldersAreKeys2And3OnPad2", 0, Bit(10), 0xFFFF, 0xFFFF, 0xFFFF, 0xFFF3},
    {"BackIsStar", Bit(4), 0, 0xFFFF, 0xFFFF, 0xFFFA, 0xFFFF},
    {"LeftStickIsHash", Bit(7), 0, 0xFFFF, 0xFFFF, 0xFFFB, 0xFFFF},
    {"RightStickIsKey0", Bit(8), 0, 0xFFFF, 0xFFFF, 0xFFF0, 0xFFFF},
    {"GuideAndPadDirectionsUnbound", Bit(5) | Bit(11) | Bit(14), 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    // The keyboard's keypad key goes first; the fire button still adds to the stick's.
    {"KeyboardKeyGoesFirst", Bit(6) | Bit(1), 0, 0xF7F5, 0xFFFF, 0xF7B5, 0xFFFF},
    {"EachPadItsController", Bit(0), Bit(9), 0xFFFF, 0xFFFF, 0xBFFF, 0xFFF2},
};

class PadButtons : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadButtons, PressTheBoundConsoleButtons)
{
    const PadCase& c = GetParam();
    DefaultPadBindings();
    JoyState[0] = c.Before1;
    JoyState[1] = c.Before2;
    const uint32_t pressed[ControllerCount] = {c.Pad1, c.Pad2};
    MergePadButtons(pressed);
    EXPECT_EQ(JoyState[0], c.After1);
    EXPECT_EQ(JoyState[1], c.After2);
}

INSTANTIATE_TEST_SUITE_P(Defaults, PadButtons, ::testing::ValuesIn(PadCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The mapping lives in the profile: a changed one comes back, a row of the wrong size keeps the
// defaults, an unknown value leaves its button unbound.
TEST_F(HeadlessTest, PadMappingIsKeptInTheProfile)
{
    AnchorBlock = WinInitialize(0);
    DefaultPadBindings();
    PadBindings[0][0] = PadBindKey0 + 9;
    PadBindings[1][12] = PadBindFireRight;
    SaveControlBindings();
    DefaultPadBindings();
    LoadControlBindings();
    EXPECT_EQ(PadBindings[0][0], PadBindKey0 + 9);
    EXPECT_EQ(PadBindings[1][12], PadBindFireRight);
    EXPECT_EQ(PadBindings[0][1], PadBindFireRight) << "the rest as saved";

    // A profile of an older Pelkor: only the byte rows, no "pads" entries.
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    ASSERT_NE(profile, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileData(profile, "pelkor", "pads1", nullptr, 0));
    ASSERT_TRUE(PrfWriteProfileData(profile, "pelkor", "pads2", nullptr, 0));
    const uint8_t shortRow[3] = {14, 14, 14};
    ASSERT_TRUE(PrfWriteProfileData(profile, "pelkor", "padbuttons1", shortRow, sizeof shortRow));
    uint8_t odd[PadButtonCount] = {};
    odd[0] = 200;
    odd[1] = PadBindKey0;
    ASSERT_TRUE(PrfWriteProfileData(profile, "pelkor", "padbuttons2", odd, sizeof odd));
    ASSERT_TRUE(PrfCloseProfile(profile));
    LoadControlBindings();
    EXPECT_EQ(PadBindings[0][0], PadBindFireLeft) << "a short row: the defaults";
    EXPECT_EQ(PadBindings[1][0], PadBindNone) << "an unknown value: unbound";
    EXPECT_EQ(PadBindings[1][1], PadBindKey0);
    WinTerminate(AnchorBlock);
    AnchorBlock = NULLHANDLE;
}

}  // namespace
