// Host pad buttons as console buttons: each button of the pad that moves a controller's stick can
// press one of that controller's keypad keys or fire buttons. The mapping is kept in the profile,
// one byte per button, so a player can change it there.
//
// Models: the pad's buttons as the platform numbers them (a game controller's in the standard
// layout: A, B, X, Y, Back, Guide, Start, the stick clicks, the shoulders, the pad's four
// directions), and a fixed default that puts the face buttons on the fire buttons and the
// shoulder, start and back buttons on the keypad keys games ask for most. Deliberately not: the
// directions (the stick's axes reach the console through the game port and the joystick driver,
// as before), or a dialog to change the mapping.
#include <cstdint>
#include <cstring>

#include "frontend.h"
#include "platform.h"

uint8_t PadBindings[ControllerCount][PadButtonCount] = {};

namespace {

constexpr char BindingsApp[] = "pelkor";
constexpr const char* BindingsKeys[ControllerCount] = {"padbuttons1", "padbuttons2"};

// Buttons of the standard layout, in the platform's numbering.
constexpr int PadA = 0;
constexpr int PadB = 1;
constexpr int PadX = 2;
constexpr int PadY = 3;
constexpr int PadBack = 4;
constexpr int PadStart = 6;
constexpr int PadLeftStick = 7;
constexpr int PadRightStick = 8;
constexpr int PadLeftShoulder = 9;
constexpr int PadRightShoulder = 10;

constexpr uint8_t KeyBinding(int key)
{
    return static_cast<uint8_t>(PadBindKey0 + key);
}

}  // namespace

void DefaultPadBindings()
{
    std::memset(PadBindings, PadBindNone, sizeof PadBindings);
    for (auto& row : PadBindings) {
        // A and X on the left button, B and Y on the right one: the game port gives A and B the
        // same buttons, so a pad reads alike through either path.
        row[PadA] = PadBindFireLeft;
        row[PadB] = PadBindFireRight;
        row[PadX] = PadBindFireLeft;
        row[PadY] = PadBindFireRight;
        // Games start on 1 (or pick a level with 1-3), restart on * or #.
        row[PadStart] = KeyBinding(1);
        row[PadLeftShoulder] = KeyBinding(2);
        row[PadRightShoulder] = KeyBinding(3);
        row[PadBack] = KeyBinding(KeyStar);
        row[PadLeftStick] = KeyBinding(KeyHash);
        row[PadRightStick] = KeyBinding(0);
    }
}

void LoadPadBindings()
{
    DefaultPadBindings();
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    if (profile == NULLHANDLE) {
        return;
    }
    for (int k = 0; k < ControllerCount; ++k) {
        ULONG size = 0;
        uint8_t stored[PadButtonCount] = {};
        ULONG length = PadButtonCount;
        // A row of another size is not ours to read: the defaults stand.
        if (!PrfQueryProfileSize(profile, BindingsApp, BindingsKeys[k], &size) || size != PadButtonCount ||
            !PrfQueryProfileData(profile, BindingsApp, BindingsKeys[k], stored, &length) || length != PadButtonCount) {
            continue;
        }
        for (int b = 0; b < PadButtonCount; ++b) {
            // A value no binding has leaves the button unbound rather than guessing.
            PadBindings[k][b] = stored[b] <= PadBindLast ? stored[b] : PadBindNone;
        }
    }
    PrfCloseProfile(profile);
}

void SavePadBindings()
{
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    if (profile == NULLHANDLE) {
        return;
    }
    for (int k = 0; k < ControllerCount; ++k) {
        PrfWriteProfileData(profile, BindingsApp, BindingsKeys[k], PadBindings[k], PadButtonCount);
    }
    PrfCloseProfile(profile);
}

void MergePadButtons(const uint32_t pressed[ControllerCount])
{
    for (int k = 0; k < ControllerCount; ++k) {
        uint16_t word = JoyState[k];
        for (int b = 0; b < PadButtonCount; ++b) {
            if ((pressed[k] & (1u << b)) == 0) {
                continue;
            }
            const uint8_t binding = PadBindings[k][b];
            if (binding == PadBindFireLeft) {
                word = static_cast<uint16_t>(word & ~JoyFireB);
            } else if (binding == PadBindFireRight) {
                word = static_cast<uint16_t>(word & ~JoyFireA);
            } else if (binding >= PadBindKey0 && binding <= PadBindKey0 + KeyHash &&
                       (word & JoyKeyMask) == JoyKeyMask) {
                // A key held on the keyboard goes first, as one keypad key at a time reaches the
                // console.
                word = static_cast<uint16_t>((word & ~JoyKeyMask) | (binding - PadBindKey0));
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
