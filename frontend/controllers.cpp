// The controller words the console reads: keyboard and joystick merged once per frame.
#include <cstdint>

#include "frontend.h"
#include "joystick.h"

namespace {

constexpr int32_t StickLow = -1;  // left, or up
constexpr int32_t StickHigh = 1;  // right, or down

uint16_t StickWord(int32_t x, int32_t y, int32_t button1, int32_t button2)
{
    uint16_t pressed = 0;
    if (x == StickLow) {
        pressed |= JoyLeft;
    } else if (x == StickHigh) {
        pressed |= JoyRight;
    }
    if (y == StickLow) {
        pressed |= JoyUp;
    } else if (y == StickHigh) {
        pressed |= JoyDown;
    }
    if (button1 != 0) {
        pressed |= JoyFireB;
    }
    if (button2 != 0) {
        pressed |= JoyFireA;
    }
    return static_cast<uint16_t>(JoyIdle & ~pressed);
}

}  // namespace

int8_t SpinSteps[ControllerCount] = {0, 0};

void MergeJoystickReport(bool have, const JoyReport& report)
{
    JoystickWords[0] = JoyIdle;
    JoystickWords[1] = JoyIdle;
    if (have) {
        JoystickWords[0] = StickWord(report.AX, report.AY, report.AButton1, report.AButton2);
        JoystickWords[1] = StickWord(report.BX, report.BY, report.BButton1, report.BButton2);
    }
    // Directions that turn a spinner press no direction; the spinners' speeds go into the words.
    ControllerKind kinds[ControllerCount];
    PortKinds(kinds);
    uint16_t taken[ControllerCount];
    SpinnerDirections(kinds, taken);
    int steps[ControllerCount];
    TurnSpinners(kinds, steps);
    // A stick in use supplies directions and fire buttons; the keypad always comes from the keys.
    for (int k = 0; k < ControllerCount; ++k) {
        const uint16_t keys = static_cast<uint16_t>(KeyboardWords[k] | taken[k]);
        const uint16_t stick = static_cast<uint16_t>(JoystickWords[k] | taken[k]);
        if (stick == JoyIdle) {
            JoyState[k] = keys;
        } else {
            JoyState[k] = static_cast<uint16_t>((stick & ~JoyKeyMask) | (keys & JoyKeyMask));
        }
        JoyState[k] = JoySpin(WithHeldButtons(k, JoyState[k]), steps[k]);
    }
}

void MergeControllers()
{
    JoyReport report = {};
    const bool have = JoyRead(report);
    MergeJoystickReport(have, report);
    uint32_t pressed[ControllerCount] = {};
    ReadPadButtons(pressed);
    MergePadButtons(pressed);
}
