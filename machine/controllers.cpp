// The controllers as the console program reads them: the hand controller's word, and the
// spinners of the other kinds, stepped at the end of each visible line.
#include "machine.h"

// Keypad code reported for each key number (the controller word's bits 0-3); 15 means no key.
// Key 10 is '*' and key 11 is '#'; 12 and 13 are the SuperAction controller's extra buttons.
const uint8_t KeypadCodes[KeypadKeys] = {
    //        x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */ 10, 13, 7, 12, 2, 3, 14, 5, 1, 11, 9, 6, 8, 4, 15, 15,
};

namespace {

// What reaches the console: bit 6 the fire button, bits 0-3 the keypad code or the directions.
constexpr uint8_t ControllerDataBits = 0x4F;
// Bits 4 and 5 always read 1, bit 7 always 0.
constexpr uint8_t ControllerFixedBits = 0x30;
constexpr uint16_t KeypadFireBits = 0x00F0;
constexpr int StickShift = 8;
// What a spinner's step pulls low in the stick's half: bit 4, and bit 5 when it went backwards.
constexpr uint8_t SpinMovedBit = 0x10;
constexpr uint8_t SpinBits = 0x30;

bool HasSpinner(ControllerKind kind)
{
    return kind != ControllerKind::Hand;
}

}  // namespace

uint8_t ReadController(const Console& c, int controller)
{
    const uint16_t word = c.Controllers.Words[controller & 1];
    uint8_t value;
    if (c.Controllers.JoystickMode) {
        value = static_cast<uint8_t>(word >> StickShift);
    } else {
        value = static_cast<uint8_t>(KeypadCodes[word & JoyKeyMask] | (word & KeypadFireBits));
    }
    uint8_t fixed = ControllerFixedBits;
    const int port = controller & 1;
    if (c.Controllers.JoystickMode && c.Controllers.MovedLines[port] != 0) {
        fixed &= static_cast<uint8_t>(c.Controllers.Backward[port] ? ~SpinBits : ~SpinMovedBit);
    }
    return static_cast<uint8_t>((value & ControllerDataBits) | fixed);
}

uint16_t SpinLine(Console& c)
{
    ControllerState& s = c.Controllers;
    uint16_t code = IntNone;
    for (int port = 0; port < ControllerCount; ++port) {
        if (s.MovedLines[port] != 0) {
            --s.MovedLines[port];
        }
        if (!HasSpinner(c.Options.Controllers[port])) {
            continue;
        }
        const int speed = SpinOf(s.Words[port]);
        if (speed == 0) {
            continue;
        }
        // A frame's steps spread evenly over its visible lines: at most 32 of 192, one a line.
        const int turned = s.SpinPhase[port] + (speed < 0 ? -speed : speed);
        if (turned < VisibleLines) {
            s.SpinPhase[port] = static_cast<uint8_t>(turned);
            continue;
        }
        s.SpinPhase[port] = static_cast<uint8_t>(turned - VisibleLines);
        s.MovedLines[port] = SpinShownLines;
        s.Backward[port] = speed < 0;
        code = SpinInterruptVector;
    }
    return code;
}
