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
    {"PositionsOtherThanOneAreCentre", true, {2, -2, 0, 0, 0, 0, 0, 0}, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
     0xFFFF},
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
