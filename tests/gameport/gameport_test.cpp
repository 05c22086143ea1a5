// The virtual game port: one-shot lengths from stick positions, absent sticks, buttons active
// low, positions taken when the one-shots start, and the host's way in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gameport.h"

namespace {

// Drives the emulated game port the way a program would: set the sticks, write to start the four
// one-shots, then count reads until the axis bits drop. Time is measured in reads, not in clock
// time, so the counts are exact. Bits 0 and 1 are X and Y of stick 0, bits 2 and 3 those of stick
// 1. The port's state is global, so the fixture resets it before and after every test.
class GamePortTest : public ::testing::Test {
protected:
    void SetUp() override { GamePortReset(); }
    void TearDown() override { GamePortReset(); }
};

// How many reads after a write each axis bit stays 1 (reads capped at limit).
std::vector<uint32_t> AxisLengths(uint32_t limit)
{
    // An axis whose bit is already 0 at the first read keeps this 0. One that still reads 1 at the
    // last read gets limit, which is how the tests recognize an axis that never drops.
    std::vector<uint32_t> lengths(4, 0);
    GamePortWrite(0);
    for (uint32_t read = 0; read < limit; ++read) {
        const uint8_t value = GamePortRead();
        for (int axis = 0; axis < 4; ++axis) {
            if ((value >> axis) & 1) lengths[axis] = read + 1;
        }
    }
    return lengths;
}

struct PositionCase {
    double Position;
    uint32_t Reads;
};

TEST_F(GamePortTest, DeflectionLengthensTheOneShot)
{
    // The expected counts follow 240 + 200 * position: -0.5 gives 140 and 0.25 gives 290.
    const PositionCase cases[] = {
        {-1.0, 40},
        {-0.5, 140},
        {0.0, 240},
        {0.25, 290},
        {1.0, 440},
        // Out of range, or no number at all, is taken as the nearest end or the centre.
        {-3.0, 40},
        {7.5, 440},
        {std::nan(""), 240},
    };
    for (const PositionCase& c : cases) {
        EXPECT_EQ(GamePortAxisReads(c.Position), c.Reads) << c.Position;
    }
}

TEST_F(GamePortTest, EachAxisDropsAfterItsOwnNumberOfReads)
{
    GamePortSetStick(0, HostStick{true, -1.0, 1.0, 0});
    GamePortSetStick(1, HostStick{true, 0.0, 0.5, 0});
    EXPECT_EQ(AxisLengths(2000), (std::vector<uint32_t>{40, 440, 240, 340}));
    // Every write starts all four again.
    EXPECT_EQ(AxisLengths(2000), (std::vector<uint32_t>{40, 440, 240, 340}));
}

TEST_F(GamePortTest, AbsentStickNeverDropsAndIdlePortReadsZero)
{
    EXPECT_EQ(GamePortRead() & GamePortAxisBits, 0) << "no one-shot has run yet";
    GamePortSetStick(0, HostStick{true, 0.0, 0.0, 0});
    EXPECT_EQ(AxisLengths(5000), (std::vector<uint32_t>{240, 240, 5000, 5000}));
    GamePortSetStick(0, HostStick{});
    EXPECT_EQ(AxisLengths(3000), (std::vector<uint32_t>{3000, 3000, 3000, 3000}));
}

TEST_F(GamePortTest, PositionIsTakenWhenTheOneShotsStart)
{
    GamePortSetStick(0, HostStick{true, 0.0, 0.0, 0});
    GamePortSetStick(1, HostStick{true, 0.0, 0.0, 0});
    GamePortWrite(0);
    for (int read = 0; read < 100; ++read) GamePortRead();
    GamePortSetStick(0, HostStick{true, -1.0, -1.0, 0});
    // After 100 reads an axis at -1.0, which lasts 40, would have dropped, while one started at
    // the centre runs for 240. Both bits still being 1 therefore shows the old position in use.
    EXPECT_EQ(GamePortRead() & 0x03, 0x03) << "the running measurement keeps the old position";
    EXPECT_EQ(AxisLengths(1000)[0], 40u) << "the next one takes the new";
}

TEST_F(GamePortTest, AxisReadsSetDirectly)
{
    GamePortSetStick(1, HostStick{true, 0.0, 0.0, 0});
    // Stick 0 is not set in this test, yet its axes take the direct counts. Axis 2 is left alone
    // and keeps the 240 of the centred stick.
    GamePortSetAxisReads(0, 1023);
    GamePortSetAxisReads(1, 7);
    GamePortSetAxisReads(3, 0);
    GamePortSetAxisReads(4, 99);  // no such axis
    EXPECT_EQ(AxisLengths(2000), (std::vector<uint32_t>{1023, 7, 240, 0}));
}

struct ButtonCase {
    const char* Name;
    HostStick A;
    HostStick B;
    uint8_t Bits;  // port bits 4-7, 1 released
};

TEST_F(GamePortTest, ButtonsReadActiveLow)
{
    // Stick A's buttons are bits 4 and 5, stick B's bits 6 and 7, and a pressed one clears its
    // bit: button 2 of B alone turns 0xF0 into 0x70.
    const ButtonCase cases[] = {
        {"NonePressed", {true, 0, 0, 0}, {true, 0, 0, 0}, 0xF0},
        {"AButton1", {true, 0, 0, 1}, {true, 0, 0, 0}, 0xE0},
        {"AButton2", {true, 0, 0, 2}, {true, 0, 0, 0}, 0xD0},
        {"BBoth", {true, 0, 0, 0}, {true, 0, 0, 3}, 0x30},
        {"AllFour", {true, 0, 0, 3}, {true, 0, 0, 3}, 0x00},
        {"AbsentStickReadsReleased", {false, 0, 0, 3}, {true, 0, 0, 2}, 0x70},
        {"OtherBitsIgnored", {true, 0, 0, 0xFC}, {true, 0, 0, 0}, 0xF0},
    };
    for (const ButtonCase& c : cases) {
        GamePortSetStick(0, c.A);
        GamePortSetStick(1, c.B);
        // No write comes first, since buttons do not depend on the one-shots.
        EXPECT_EQ(GamePortRead() & GamePortButtonBits, c.Bits) << c.Name;
    }
}

TEST_F(GamePortTest, HostStickMovesThePlatformRecordAndThePort)
{
    const HostStick pushed{true, 1.0, -1.0, 1};
    PlatformSetHostStick(1, pushed);
    EXPECT_TRUE(HostSticks[1].Present);
    EXPECT_EQ(HostSticks[1].X, 1.0);
    EXPECT_EQ(HostSticks[1].Buttons, 1u);
    EXPECT_EQ(GamePortRead() & GamePortButtonBits, 0xB0);
    EXPECT_EQ(AxisLengths(1000)[2], 440u);

    // Had either call reached a stick, its two pressed buttons would have changed the 0xB0 read
    // below.
    PlatformSetHostStick(2, HostStick{true, 0, 0, 3});  // no third stick
    PlatformSetHostStick(-1, HostStick{true, 0, 0, 3});
    EXPECT_EQ(GamePortRead() & GamePortButtonBits, 0xB0);
    PlatformSetHostStick(1, HostStick{});
    EXPECT_FALSE(HostSticks[1].Present);
}

}  // namespace
