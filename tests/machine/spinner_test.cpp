// The spinners of the controller kinds that have one, on the spinner-counting test cartridge:
// steps spread over the frame at the word's speed, each raising the maskable interrupt and
// showing on the port's bits 4 and 5 in the stick's half; none for a hand controller.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cartridge_run.h"

namespace {

constexpr uint16_t Count1 = 0x7000;
constexpr uint16_t Count2 = 0x7002;
constexpr uint16_t Taken = 0x7004;
constexpr int StartFrames = 40;  // the BIOS's start and the cartridge's set-up, with room
constexpr int CountedFrames = 10;

int16_t Word(const Console& c, uint16_t at)
{
    return static_cast<int16_t>(c.Memory[at] | c.Memory[at + 1] << 8);
}

struct Counts {
    int Port1, Port2, Taken;
};

// The counts' change over CountedFrames frames of the given speeds.
Counts CountOver(ControllerKind first, ControllerKind second, int speed1, int speed2)
{
    ConsoleOptions options = QuietOptions();
    options.Controllers[0] = first;
    options.Controllers[1] = second;
    auto built = BuildConsoleOf(ReadImage(PELKOR_BIOS_IMAGE), ReadImage(std::string(PELKOR_CARTS_DIR) + "/spinner.rom"),
                                options);
    EXPECT_NE(built->Console, nullptr);
    if (built->Console == nullptr) return {};
    Console& c = *built->Console;
    FrameInput input;
    input.Words[0] = JoySpin(JoyIdle, speed1);
    input.Words[1] = JoySpin(JoyIdle, speed2);
    for (int frame = 0; frame < StartFrames; ++frame) RunFrame(c, input);
    const Counts before{Word(c, Count1), Word(c, Count2), Word(c, Taken)};
    for (int frame = 0; frame < CountedFrames; ++frame) RunFrame(c, input);
    return {static_cast<int16_t>(Word(c, Count1) - before.Port1), static_cast<int16_t>(Word(c, Count2) - before.Port2),
            static_cast<int16_t>(Word(c, Taken) - before.Taken)};
}

TEST(SpinnerWord, EverySpeedSurvivesTheWordAndLeavesTheButtonsAlone)
{
    for (int speed = SpinMin; speed <= SpinMax; ++speed) {
        const uint16_t word = JoySpin(JoyIdle & ~JoyFireA & ~JoyUp, speed);
        EXPECT_EQ(SpinOf(word), speed);
        EXPECT_EQ(word | JoySpinBits, static_cast<uint16_t>(JoyIdle & ~JoyFireA & ~JoyUp)) << speed;
    }
}

TEST(Spinner, StepsFollowTheSpeedForwardsAndBackwards)
{
    const Counts counts = CountOver(ControllerKind::SuperAction, ControllerKind::Wheel, 5, -3);
    EXPECT_EQ(counts.Port1, 5 * CountedFrames);
    EXPECT_EQ(counts.Port2, -3 * CountedFrames);
    EXPECT_GE(counts.Taken, 5 * CountedFrames) << "an interrupt for every step of the faster spinner at least";
    EXPECT_LE(counts.Taken, 8 * CountedFrames);
}

// One spinner at its fastest: a step every six lines, each handled before the next comes.
TEST(Spinner, TheFastestSpeedStillCountsEveryStep)
{
    const Counts forwards = CountOver(ControllerKind::Roller, ControllerKind::Roller, SpinMax, 0);
    EXPECT_EQ(forwards.Port1, SpinMax * CountedFrames);
    EXPECT_EQ(forwards.Port2, 0);
    EXPECT_EQ(forwards.Taken, SpinMax * CountedFrames);
    const Counts backwards = CountOver(ControllerKind::Roller, ControllerKind::Roller, 0, SpinMin);
    EXPECT_EQ(backwards.Port2, SpinMin * CountedFrames);
}

// Both spinners turning at different speeds: a step whose short interrupt falls while the other
// port's handler runs with interrupts off is still marked when that handler reads its port, so
// every step is counted once (not twice), with fewer interrupts than steps.
TEST(Spinner, TwoSpinnersAtDifferentSpeedsCountEveryStepOnce)
{
    const int speeds[][2] = {{SpinMax, SpinMin}, {SpinMax, 20}, {SpinMax, -5}, {17, -29}, {3, 2}};
    for (const auto& speed : speeds) {
        const Counts both = CountOver(ControllerKind::Roller, ControllerKind::Roller, speed[0], speed[1]);
        EXPECT_EQ(both.Port1, speed[0] * CountedFrames) << speed[0] << " " << speed[1];
        EXPECT_EQ(both.Port2, speed[1] * CountedFrames) << speed[0] << " " << speed[1];
        const int steps = (std::abs(speed[0]) + std::abs(speed[1])) * CountedFrames;
        EXPECT_LE(both.Taken, steps) << speed[0] << " " << speed[1];
        EXPECT_GE(both.Taken, std::max(std::abs(speed[0]), std::abs(speed[1])) * CountedFrames);
    }
}

// Both ports stepping on the same line share one interrupt; the console's handler reads both
// ports in it and must find both steps still marked (as MAME 0.251 does, one interrupt a pair),
// whichever way each turns and at any speed.
TEST(Spinner, StepsOfBothPortsOnOneLineAreBothCounted)
{
    for (int speed : {1, 5, 13, SpinMax}) {
        for (int sign : {1, -1}) {
            const Counts counts = CountOver(ControllerKind::SuperAction, ControllerKind::SuperAction, speed, sign * speed);
            EXPECT_EQ(counts.Port1, speed * CountedFrames) << speed << " " << sign;
            EXPECT_EQ(counts.Port2, sign * speed * CountedFrames) << speed << " " << sign;
            EXPECT_EQ(counts.Taken, speed * CountedFrames) << "one interrupt for each pair of steps";
        }
    }
    // The roller's two axes are the same case: both ports on one device.
    const Counts roller = CountOver(ControllerKind::Roller, ControllerKind::Roller, -7, 7);
    EXPECT_EQ(roller.Port1, -7 * CountedFrames);
    EXPECT_EQ(roller.Port2, 7 * CountedFrames);
}

TEST(Spinner, AHandControllerHasNone)
{
    const Counts counts = CountOver(ControllerKind::Hand, ControllerKind::SuperAction, 7, 0);
    EXPECT_EQ(counts.Port1, 0);
    EXPECT_EQ(counts.Port2, 0);
    EXPECT_EQ(counts.Taken, 0) << "no step, no interrupt";
}

// The port's bits as a step leaves them: bit 4 (and 5 backwards) low in the stick's half for a
// few lines, nothing in the keypad's.
TEST(Spinner, AStepShowsOnTheStickHalfForAFewLines)
{
    ConsoleOptions options = QuietOptions();
    options.Controllers[0] = ControllerKind::Wheel;
    auto built = BuildConsoleOf(ReadImage(PELKOR_BIOS_IMAGE), ReadImage(std::string(PELKOR_CARTS_DIR) + "/spinner.rom"),
                                options);
    ASSERT_NE(built->Console, nullptr);
    Console& c = *built->Console;
    c.Controllers.Words[0] = JoySpin(JoyIdle, -SpinMax);
    c.Controllers.JoystickMode = true;
    uint16_t code = IntNone;
    int lines = 0;
    while (code == IntNone && lines < VisibleLines) {
        code = SpinLine(c);
        ++lines;
    }
    ASSERT_EQ(code, SpinInterruptVector);
    EXPECT_LE(lines, VisibleLines / SpinMax + 1);
    EXPECT_EQ(ReadController(c, 0) & 0x30, 0) << "moved, backwards";
    EXPECT_EQ(ReadController(c, 1) & 0x30, 0x30) << "the other port";
    c.Controllers.JoystickMode = false;
    EXPECT_EQ(ReadController(c, 0) & 0x30, 0x30) << "the keypad half";
    c.Controllers.JoystickMode = true;
    c.Controllers.Words[0] = JoyIdle;
    for (int line = 0; line < SpinShownLines; ++line) SpinLine(c);
    EXPECT_EQ(ReadController(c, 0) & 0x30, 0x30) << "the step no longer shows";

    ControllerState record = c.Controllers;
    EXPECT_EQ(ControllerStateProblem(record), nullptr);
    record.SpinPhase[1] = VisibleLines;
    EXPECT_NE(ControllerStateProblem(record), nullptr);
    record = c.Controllers;
    record.MovedLines[0] = SpinShownLines + 1;
    EXPECT_NE(ControllerStateProblem(record), nullptr);
}

}  // namespace
