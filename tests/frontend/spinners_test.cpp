// The host's devices on the spinners: which keys, pad axes and pointer motion turn which port,
// the directions they then do not press, buttons held by name, and the status line's notes for
// the captured pointer, pads coming and going and the EEPROM file's trouble.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "eeprom_file.h"
#include "frontend_fixture.h"
#include "joystick.h"
#include "platform.h"

namespace {

constexpr ControllerKind Hand = ControllerKind::Hand;
constexpr ControllerKind Sac = ControllerKind::SuperAction;
constexpr ControllerKind Roller = ControllerKind::Roller;
constexpr ControllerKind Wheel = ControllerKind::Wheel;
constexpr JoyReport Centred = {0, 0, 0, 0, 0, 0, 0, 0};

void UseKinds(ControllerKind port1, ControllerKind port2)
{
    ControllerOption[0] = static_cast<int8_t>(port1);
    ControllerOption[1] = static_cast<int8_t>(port2);
}

uint16_t Directions(uint16_t word)
{
    return static_cast<uint16_t>(word & (JoyUp | JoyRight | JoyDown | JoyLeft));
}

struct KeyCase {
    const char* Name;
    ControllerKind Port1;
    ControllerKind Port2;
    uint16_t Keyboard1;  // KeyboardWords
    uint16_t Keyboard2;
    int Script1;  // SpinSteps
    int Script2;
    uint16_t Directions1;  // the directions JoyState keeps
    uint16_t Directions2;
    int Spin1;  // SpinOf(JoyState)
    int Spin2;
};

constexpr uint16_t Idle = JoyIdle;
constexpr uint16_t NoDirection = 0x0F00;
constexpr uint16_t Pressed(uint16_t bits)
{
    return static_cast<uint16_t>(JoyIdle & ~bits);
}

const KeyCase KeyCases[] = {
    {"HandKeysPressDirections", Hand, Hand, Pressed(JoyRight), Idle, 0, 0, Pressed(JoyRight) & NoDirection,
     NoDirection, 0, 0},
    // The ball's X from controller 1's left and right, its Y from its up and down.
    {"RollerRightAndUp", Roller, Roller, Pressed(JoyRight | JoyUp), Idle, 0, 0, NoDirection, NoDirection,
     KeySpinSteps, -KeySpinSteps},
    {"RollerLeftAndDown", Roller, Roller, Pressed(JoyLeft | JoyDown), Idle, 0, 0, NoDirection, NoDirection,
     -KeySpinSteps, KeySpinSteps},
    {"OppositeKeysCancel", Roller, Roller, Pressed(JoyLeft | JoyRight), Idle, 0, 0, NoDirection, NoDirection, 0, 0},
    // A roller on port 2 alone is steered by controller 2; controller 1 keeps its stick.
    {"RollerOnPort2Alone", Hand, Roller, Pressed(JoyUp), Pressed(JoyDown), 0, 0, Pressed(JoyUp) & NoDirection,
     NoDirection, 0, KeySpinSteps},
    // The wheel turns with left and right; up and down stay the stick's (the gear lever).
    {"WheelLeftKeepsUp", Wheel, Hand, Pressed(JoyLeft | JoyUp), Idle, 0, 0, Pressed(JoyUp) & NoDirection,
     NoDirection, -KeySpinSteps, 0},
    {"WheelOnPort2", Hand, Wheel, Idle, Pressed(JoyRight | JoyDown), 0, 0, NoDirection, Pressed(JoyDown) & NoDirection,
     0, KeySpinSteps},
    // The Super Action Controller's stick is its own: its keys turn no roller.
    {"SuperActionKeysAreItsStick", Sac, Sac, Pressed(JoyLeft), Pressed(JoyUp), 0, 0, Pressed(JoyLeft) & NoDirection,
     Pressed(JoyUp) & NoDirection, 0, 0},
    // A script's speed adds to the keys', within what the word carries.
    {"ScriptAndKeysAdd", Wheel, Wheel, Pressed(JoyRight), Pressed(JoyLeft), 30, -30, NoDirection, NoDirection, SpinMax,
     SpinMin},
    {"ScriptAloneOnAHandPort", Hand, Hand, Idle, Idle, 5, -3, NoDirection, NoDirection, 5, -3},
};

class KeysOnSpinners : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override { ResetFrontEndState(); }
};

TEST_P(KeysOnSpinners, TurnAndLeaveTheirDirections)
{
    const KeyCase& c = GetParam();
    UseKinds(c.Port1, c.Port2);
    KeyboardWords[0] = c.Keyboard1;
    KeyboardWords[1] = c.Keyboard2;
    SpinSteps[0] = static_cast<int8_t>(c.Script1);
    SpinSteps[1] = static_cast<int8_t>(c.Script2);
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(Directions(JoyState[0]), c.Directions1);
    EXPECT_EQ(Directions(JoyState[1]), c.Directions2);
    EXPECT_EQ(SpinOf(JoyState[0]), c.Spin1);
    EXPECT_EQ(SpinOf(JoyState[1]), c.Spin2);
    EXPECT_EQ(KeyboardWords[0], c.Keyboard1) << "the keys stay held";
}

INSTANTIATE_TEST_SUITE_P(Cases, KeysOnSpinners, ::testing::ValuesIn(KeyCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// A pad's stick through the game port turns a roller's X instead of pressing left or right, so a
// fire button on the keyboard still counts: the stick in use is idle once its X is taken.
TEST(PadOnSpinners, TheStickTakenForTheBallHidesNoKeyboardButton)
{
    ResetFrontEndState();
    UseKinds(Roller, Hand);
    KeyboardWords[0] = Pressed(JoyFireB);
    MergeJoystickReport(true, JoyReport{1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Directions(JoyState[0]), NoDirection);
    EXPECT_EQ(JoyState[0] & JoyFireB, 0) << "the keyboard's fire button";
}

struct PadCase {
    const char* Name;
    ControllerKind Kind;
    double X, Y, SecondY;
    int Spin;
};

const PadCase PadCases[] = {
    {"EdgeIsSixteen", Wheel, 1.0, 0.0, 0.0, PadSpinSteps},
    {"LeftEdgeBackwards", Wheel, -1.0, 0.0, 0.0, -PadSpinSteps},
    {"WithinTheDeadZone", Wheel, 0.25, 0.0, 0.0, 0},
    {"HalfWayBeyondIt", Wheel, 0.625, 0.0, 0.0, PadSpinSteps / 2},
    {"WheelIgnoresY", Wheel, 0.0, 1.0, 0.0, 0},
    {"RollerXOnPort1", Roller, -0.625, 1.0, 0.0, -PadSpinSteps / 2},
    {"SuperActionTheSecondStick", Sac, 1.0, 1.0, -1.0, -PadSpinSteps},
    {"HandNothing", Hand, 1.0, 1.0, 1.0, 0},
};

class PadOnSpinnersCase : public ::testing::TestWithParam<PadCase> {
protected:
    void SetUp() override { ResetFrontEndState(); }
    void TearDown() override { HostSticks[0] = HostStick{}; }
};

TEST_P(PadOnSpinnersCase, StickTurnsThePort)
{
    const PadCase& c = GetParam();
    UseKinds(c.Kind, Hand);
    HostSticks[0] = HostStick{};
    HostSticks[0].Present = true;
    HostSticks[0].X = c.X;
    HostSticks[0].Y = c.Y;
    HostSticks[0].SecondY = c.SecondY;
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), c.Spin);
    HostSticks[0].Present = false;
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), 0) << "a pad pulled out turns nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, PadOnSpinnersCase, ::testing::ValuesIn(PadCases),
                         [](const auto& row) { return std::string(row.param.Name); });

uint16_t WithKey(uint16_t word, int key)
{
    return static_cast<uint16_t>((word & ~JoyKeyMask) | key);
}

MPARAM At(int x, int y)
{
    return MPFROM2SHORT(static_cast<USHORT>(x), static_cast<USHORT>(y));
}

// The pointer's motion is the difference of its positions, in 16 bits so that a wrapped position
// still moved by the little it did; PM's y runs up, a spinner's "down" is the screen's.
TEST(MouseOnSpinners, MotionIsTheDifferenceOfPositions)
{
    ResetFrontEndState();
    UseKinds(Roller, Roller);
    MouseMoved(At(10, 10));
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), 0) << "not captured";
    Spinners.Captured = true;
    MouseMoved(At(32760, 100));
    MouseMoved(At(-32766, 90));  // 10 pixels right, past the wrap; 10 down the screen
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), 5);
    EXPECT_EQ(SpinOf(JoyState[1]), 5);
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), 0) << "the motion is used up";
    MouseSpeedOption = 400;
    MouseMoved(At(-32766 + 9, 90));
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), SpinMax) << "36 steps: the word carries 31, the rest is dropped";
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), 0);
    PauseState = PausedByUser;
    MouseMoved(At(-32766 + 29, 90));
    PauseState = 0;
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), 0) << "the motion made while paused";
    MouseMoved(At(-32766 + 31, 90));
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(SpinOf(JoyState[0]), 8) << "from where the pointer stood after the pause";
}

TEST(HeldButtons, ByNameUntilReleased)
{
    ResetFrontEndState();
    EXPECT_FALSE(HoldButtonNamed(0, "green", true));
    EXPECT_FALSE(HoldButtonNamed(2, "yellow", true));
    ASSERT_TRUE(HoldButtonNamed(0, "yellow", true));
    ASSERT_TRUE(HoldButtonNamed(0, "purple", true));
    ASSERT_TRUE(HoldButtonNamed(1, "pedal", true));
    ASSERT_TRUE(HoldButtonNamed(1, "orange", true));
    ASSERT_TRUE(HoldButtonNamed(1, "star", true));
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(JoyState[0], WithKey(Pressed(JoyFireB), 12));
    EXPECT_EQ(JoyState[1], WithKey(Pressed(JoyFireB | JoyFireA), KeyStar));
    // The key held last is the key; releasing another changes nothing.
    ASSERT_TRUE(HoldButtonNamed(0, "blue", true));
    ASSERT_TRUE(HoldButtonNamed(0, "purple", false));
    ASSERT_TRUE(HoldButtonNamed(0, "yellow", false));
    ASSERT_TRUE(HoldButtonNamed(1, "pedal", false));
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(JoyState[0], WithKey(Pressed(0), 13));
    EXPECT_EQ(JoyState[1], WithKey(Pressed(JoyFireA), KeyStar)) << "the pedal and yellow are one bit";
    // A key from the keyboard goes first.
    KeyboardWords[0] = WithKey(JoyIdle, 5);
    MergeJoystickReport(false, Centred);
    EXPECT_EQ(JoyState[0] & JoyKeyMask, 5);
}

class Notes : public HeadlessTest {
protected:
    void TearDown() override
    {
        HostSticks[0] = HostStick{};
        HostSticks[1] = HostStick{};
        HeadlessTest::TearDown();
    }
    std::string Status()
    {
        FormatStatusText();
        return StatusText;
    }
};

TEST_F(Notes, PadsComingAndGoingAreShownBriefly)
{
    HostSticks[1].Present = true;
    WatchPads();
    EXPECT_STREQ(BriefNote(), "") << "pads there at the start are no news";
    HostSticks[0].Present = true;
    WatchPads();
    EXPECT_STREQ(BriefNote(), "pad 1 plugged in");
    EXPECT_NE(Status().find(" pad 1 plugged in"), std::string::npos) << Status();
    for (int i = 0; i < BriefNoteFrames - 1; ++i) AgeBriefNotes();
    EXPECT_STREQ(BriefNote(), "pad 1 plugged in");
    AgeBriefNotes();
    EXPECT_STREQ(BriefNote(), "");
    EXPECT_EQ(Status().find("pad"), std::string::npos);
    HostSticks[1].Present = false;
    WatchPads();
    EXPECT_STREQ(BriefNote(), "pad 2 unplugged");
}

TEST_F(Notes, TheEepromFilesRefusalIsShown)
{
    std::snprintf(EepromStatus, sizeof EepromStatus, "%s", "Game.eeprom refused: another cartridge's EEPROM");
    ++EepromStatusCount;
    AgeBriefNotes();
    EXPECT_STREQ(BriefNote(), "Game.eeprom refused: another cartridge's EEPROM");
    for (int i = 0; i < BriefNoteFrames; ++i) AgeBriefNotes();
    EXPECT_STREQ(BriefNote(), "Game.eeprom refused: another cartridge's EEPROM") << "a save file's trouble stays longer";
    for (int i = 0; i < SaveNoteFrames; ++i) AgeBriefNotes();
    EXPECT_STREQ(BriefNote(), "");
    EepromStatus[0] = '\0';
}

TEST_F(Notes, TheCapturedPointerIsShown)
{
    EXPECT_EQ(Status().find("MOUSE"), std::string::npos);
    Spinners.Captured = true;
    EXPECT_NE(Status().find(" MOUSE"), std::string::npos) << Status();
}

}  // namespace
