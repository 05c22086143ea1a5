// Controller reads in keypad and joystick mode, and the port writes that switch the mode.
#include <gtest/gtest.h>

#include "console_fixture.h"

namespace {

// Both addresses lie between 0xE0 and 0xFF, where bit 1 picks the controller: 0xFC has it clear
// and reads Words[0], 0xFF has it set and reads Words[1].
constexpr uint8_t Controller1Port = 0xFC;
constexpr uint8_t Controller2Port = 0xFF;

struct ReadCase {
    const char* Name;
    uint16_t Word;
    bool Joystick;
    uint8_t Expected;
};

// Words are active low. Joystick mode passes the high byte with bit 7 cleared, so 0xFEFF reads
// 0x7E. Keypad mode turns the low four bits, a key number, into a code, and a clear bit 6 takes
// 0x40 off: 0xFFB5 is key 5 with code 3, so 0x73 becomes 0x33.
const ReadCase ReadCases[] = {
    {"IdleKeypad", 0xFFFF, false, 0x7F},
    {"IdleJoystick", 0xFFFF, true, 0x7F},
    {"Key1", 0xFFF1, false, 0x7D},
    {"UpInJoystickMode", 0xFEFF, true, 0x7E},
    {"UpIgnoredInKeypadMode", 0xFEFF, false, 0x7F},
    {"FireBInJoystickMode", 0xBFFF, true, 0x3F},
    {"FireBIgnoredInKeypadMode", 0xBFFF, false, 0x7F},
    {"FireAInKeypadMode", 0xFFBF, false, 0x3F},
    {"FireAIgnoredInJoystickMode", 0xFFBF, true, 0x7F},
    {"AllDirections", 0xF0FF, true, 0x70},
    {"KeyIgnoredInJoystickMode", 0xFFF1, true, 0x7F},
    // Unassigned bits never reach the console: bit 7 reads 0, bits 4 and 5 read 1.
    {"EverythingLowKeypad", 0x0000, false, 0x3A},
    {"EverythingLowJoystick", 0x0000, true, 0x30},
    {"Key5WithFireA", 0xFFB5, false, 0x33},
};

class ControllerRead : public ConsoleTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ControllerRead, EachControllerReadsOnlyItsOwnWord)
{
    const ReadCase& row = GetParam();
    c.Controllers.JoystickMode = row.Joystick;
    for (int controller = 0; controller < ControllerCount; ++controller) {
        SCOPED_TRACE(controller);
        c.Controllers.Words[controller] = row.Word;
        // With the other word idle, a pressed bit that leaked across or went to the wrong port
        // shows in one of the two reads.
        c.Controllers.Words[1 - controller] = JoyIdle;
        const uint8_t own = controller == 0 ? Controller1Port : Controller2Port;
        const uint8_t other = controller == 0 ? Controller2Port : Controller1Port;
        EXPECT_EQ(PortIn(c, own), row.Expected);
        EXPECT_EQ(PortIn(c, other), 0x7F);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, ControllerRead, ::testing::ValuesIn(ReadCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Code reported for each keypad key number. '*' (key 10) reports 9 and '#' (key 11) reports 6,
// as the console's keypad matrix does.
TEST_F(ConsoleTest, KeypadReportsTheHardwareCodeOfEveryKey)
{
    // Indexed by key number. Keys 14 and 15 share code 15, which is also what an idle word
    // reports, its low bits being 15.
    const uint8_t codes[KeypadKeys] = {10, 13, 7, 12, 2, 3, 14, 5, 1, 11, 9, 6, 8, 4, 15, 15};
    c.Controllers.JoystickMode = false;
    for (int key = 0; key < KeypadKeys; ++key) {
        SCOPED_TRACE(key);
        c.Controllers.Words[0] = static_cast<uint16_t>(0xFFF0 | key);
        EXPECT_EQ(PortIn(c, Controller1Port), 0x70 | codes[key]);
    }
    c.Controllers.Words[0] = static_cast<uint16_t>(0xFFF0 | KeyStar);
    EXPECT_EQ(PortIn(c, Controller1Port) & 0x0F, 9);
    c.Controllers.Words[0] = static_cast<uint16_t>(0xFFF0 | KeyHash);
    EXPECT_EQ(PortIn(c, Controller1Port) & 0x0F, 6);
}

TEST_F(ConsoleTest, EveryControllerPortPicksItsControllerByBit1)
{
    c.Controllers.Words[0] = 0xFFF1;  // code 13
    c.Controllers.Words[1] = 0xFFF8;  // code 1
    // The counter is an int because a uint8_t would wrap from 0xFF to 0 and never end the loop.
    for (int port = 0xE0; port <= 0xFF; ++port) {
        EXPECT_EQ(PortIn(c, static_cast<uint8_t>(port)), (port & 2) ? 0x71 : 0x7D) << "port " << port;
    }
}

TEST_F(ConsoleTest, ModePortsSwitchWhateverTheValue)
{
    // The two modes read this word differently, 0x7E for up and 0x7D for key 1, so the value read
    // tells which mode is in force.
    c.Controllers.Words[0] = 0xFEF1;  // key 1 and up
    for (uint8_t value : {uint8_t{0x00}, uint8_t{0x55}, uint8_t{0xFF}}) {
        SCOPED_TRACE(int{value});
        PortOut(c, 0xC0, value);
        EXPECT_EQ(PortIn(c, Controller1Port), 0x7E);
        PortOut(c, 0x80, value);
        EXPECT_EQ(PortIn(c, Controller1Port), 0x7D);
        // The writes alternate between the modes, so from here on each has to undo the one before
        // it, and a port without effect fails its check.
        PortOut(c, 0xDF, value);
        EXPECT_TRUE(c.Controllers.JoystickMode);
        PortOut(c, 0x9F, value);
        EXPECT_FALSE(c.Controllers.JoystickMode);
    }
}

}  // namespace
