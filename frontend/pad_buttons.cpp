// Host pad buttons as console buttons: each button of the pad that moves a controller's stick can
// press one of that controller's inputs: a direction, a fire button, a keypad key or a Super
// Action button. The mapping is kept with the key bindings (bindings.h) and changed in the
// controls dialog.
//
// Models: the pad's buttons as the platform numbers them (a game controller's in the standard
// layout: A, B, X, Y, Back, Guide, Start, the stick clicks, the shoulders, the pad's four
// directions), and a fixed default that puts the face buttons on the fire buttons and the
// shoulder, start and back buttons on the keypad keys games ask for most. Deliberately not: the
// pad's stick axes (they reach the console through the game port and the joystick driver).
#include <cstdint>

#include "frontend.h"
#include "platform.h"

void DefaultPadBindings()
{
    const ControlBindings defaults = DefaultControlBindings();
    for (int k = 0; k < ControllerCount; ++k) {
        for (int b = 0; b < PadButtonCount; ++b) PadBindings[k][b] = defaults.Pads[k][b];
    }
}

void MergePadButtons(const uint32_t pressed[ControllerCount])
{
    for (int k = 0; k < ControllerCount; ++k) {
        uint16_t word = JoyState[k];
        for (int b = 0; b < PadButtonCount; ++b) {
            const uint8_t binding = PadBindings[k][b];
            if ((pressed[k] & (1u << b)) == 0 || binding == PadBindNone || binding > PadBindLast) {
                continue;
            }
            const InputAction action = ActionOfInput(binding - 1);
            word = static_cast<uint16_t>(word & ~action.Bit);
            // A key held on the keyboard goes first, as one keypad key at a time reaches the
            // console.
            if (action.Key >= 0 && (word & JoyKeyMask) == JoyKeyMask) {
                word = static_cast<uint16_t>((word & ~JoyKeyMask) | action.Key);
            }
        }
        JoyState[k] = word;
    }
}

void ReadPadButtons(uint32_t pressed[ControllerCount])
{
    for (int k = 0; k < ControllerCount && k < HostStickCount; ++k) {
        pressed[k] = HostSticks[k].Present ? HostSticks[k].PadButtons : 0;
    }
}
