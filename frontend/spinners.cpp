// The host's devices on the console's spinners (the mouse while it is captured, the arrow keys,
// a pad's stick), and console buttons held by name for scripts. See input.h for which input
// turns which port.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "frontend.h"
#include "platform.h"

SpinnerInput Spinners = {};

namespace {


enum class Axis { None, X, Y };

// What turns a port's spinner: the controller whose keys and pad do, and along which axis;
// the pad's second stick for the Super Action Controller's roller.
struct SpinSource {
    int Controller = 0;
    Axis Along = Axis::None;
    bool SecondStick = false;
};

SpinSource SourceOf(const ControllerKind kinds[ControllerCount], int port)
{
    switch (kinds[port]) {
    case ControllerKind::Roller:
        if (port == 0) return {0, Axis::X, false};
        // The ball is one device: with both ports on it, controller 1 steers both axes.
        return {kinds[0] == ControllerKind::Roller ? 0 : 1, Axis::Y, false};
    case ControllerKind::Wheel: return {port, Axis::X, false};
    case ControllerKind::SuperAction: return {port, Axis::Y, true};
    case ControllerKind::Hand: break;
    }
    return {port, Axis::None, false};
}

uint16_t AxisDirections(Axis axis)
{
    switch (axis) {
    case Axis::X: return static_cast<uint16_t>(JoyLeft | JoyRight);
    case Axis::Y: return static_cast<uint16_t>(JoyUp | JoyDown);
    case Axis::None: break;
    }
    return 0;
}

int KeySteps(uint16_t word, Axis axis)
{
    const uint16_t low = axis == Axis::X ? JoyLeft : JoyUp;
    const uint16_t high = axis == Axis::X ? JoyRight : JoyDown;
    int steps = 0;
    if ((word & low) == 0) steps -= KeySpinSteps;
    if ((word & high) == 0) steps += KeySpinSteps;
    return steps;
}

int PadSteps(int controller, const SpinSource& source)
{
    if (controller >= HostStickCount || !HostSticks[controller].Present) return 0;
    const HostStick& stick = HostSticks[controller];
    const double value = source.SecondStick ? stick.SecondY : source.Along == Axis::X ? stick.X : stick.Y;
    const double beyond = std::fabs(value) - PadDeadZone;
    if (beyond <= 0.0) return 0;
    const int steps = static_cast<int>(std::lround(beyond / (1.0 - PadDeadZone) * PadSpinSteps));
    return value < 0.0 ? -steps : steps;
}

int Clamp(int steps)
{
    return steps < SpinMin ? SpinMin : steps > SpinMax ? SpinMax : steps;
}

// This frame's mouse steps along one axis; the hundredths left over go on to the next frame.
int MouseSteps(int32_t& pixels, int32_t& remainder)
{
    const int steps = PointerSpinSteps(pixels, MouseSpeed(), remainder);
    pixels = 0;
    return steps;
}

struct NamedButton {
    const char* Name;
    uint16_t Bit;   // a word bit pressed, or 0
    int KeyNumber;  // a keypad key, or -1
};

// The Super Action Controller's yellow and orange buttons are the hand controller's left and
// right fire buttons, its purple and blue ones keys 12 and 13; the wheel's pedal is the left fire.
constexpr uint8_t KeyPurple = 12;
constexpr uint8_t KeyBlue = 13;
constexpr NamedButton NamedButtons[] = {
    {"0", 0, 0},           {"1", 0, 1},           {"2", 0, 2},        {"3", 0, 3},
    {"4", 0, 4},           {"5", 0, 5},           {"6", 0, 6},        {"7", 0, 7},
    {"8", 0, 8},           {"9", 0, 9},           {"*", 0, KeyStar},  {"star", 0, KeyStar}, {"hash", 0, KeyHash},
    {"yellow", JoyFireB, -1}, {"orange", JoyFireA, -1}, {"purple", 0, KeyPurple}, {"blue", 0, KeyBlue},
    {"pedal", JoyFireB, -1},
};

}  // namespace

int32_t MouseSpeed()
{
    return MouseSpeedOption != NoMouseSpeedOption ? MouseSpeedOption : MouseSpeedSetting;
}

void PortKinds(ControllerKind kinds[ControllerCount])
{
    const ConsoleOptions options = RunningConsole != nullptr ? GetConsoleOptions(*RunningConsole) : CurrentConsoleOptions();
    for (int port = 0; port < ControllerCount; ++port) kinds[port] = options.Controllers[port];
}

void ToggleMouseCapture()
{
    if (Spinners.Captured) {
        ReleaseMouseCapture();
        return;
    }
    if (ClientWindow == NULLHANDLE || !WinSetCapture(HWND_DESKTOP, ClientWindow)) return;
    Spinners.Captured = true;
    // Where the pointer stands now, so that its first motion counts too.
    POINTL at = {0, 0};
    Spinners.HavePointer = WinQueryPointerPos(HWND_DESKTOP, &at) && WinMapWindowPoints(HWND_DESKTOP, ClientWindow, &at, 1);
    Spinners.PointerX = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(at.x)));
    Spinners.PointerY = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(at.y)));
    Spinners.MouseX = Spinners.MouseY = 0;
    Spinners.RemainderX = Spinners.RemainderY = 0;
}

void ReleaseMouseCapture()
{
    if (!Spinners.Captured) return;
    Spinners.Captured = false;
    Spinners.MouseX = Spinners.MouseY = 0;
    if (WinQueryCapture(HWND_DESKTOP) == ClientWindow) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

void MouseMoved(MPARAM mp1)
{
    if (!Spinners.Captured) return;
    const auto x = static_cast<int16_t>(SHORT1FROMMP(mp1));
    const auto y = static_cast<int16_t>(SHORT2FROMMP(mp1));
    // A paused game's spinners do not turn later for the motion made meanwhile.
    if (Spinners.HavePointer && PauseState == 0) {
        // 16-bit differences, so a position that wrapped still moved by the little it did.
        Spinners.MouseX += static_cast<int16_t>(static_cast<uint16_t>(x - Spinners.PointerX));
        // PM's y runs upwards; a spinner's "down" is the screen's.
        Spinners.MouseY -= static_cast<int16_t>(static_cast<uint16_t>(y - Spinners.PointerY));
    }
    Spinners.HavePointer = true;
    Spinners.PointerX = x;
    Spinners.PointerY = y;
}

void SpinnerDirections(const ControllerKind kinds[ControllerCount], uint16_t taken[ControllerCount])
{
    for (int k = 0; k < ControllerCount; ++k) taken[k] = 0;
    for (int port = 0; port < ControllerCount; ++port) {
        const SpinSource source = SourceOf(kinds, port);
        if (!source.SecondStick) taken[source.Controller] |= AxisDirections(source.Along);
    }
}

void TurnSpinners(const ControllerKind kinds[ControllerCount], int steps[ControllerCount])
{
    const int mouse[2] = {MouseSteps(Spinners.MouseX, Spinners.RemainderX),
                          MouseSteps(Spinners.MouseY, Spinners.RemainderY)};
    for (int port = 0; port < ControllerCount; ++port) {
        const SpinSource source = SourceOf(kinds, port);
        int sum = SpinSteps[port];
        if (source.Along != Axis::None) {
            if (!source.SecondStick) sum += KeySteps(KeyboardWords[source.Controller], source.Along);
            sum += PadSteps(source.Controller, source);
            if (Spinners.Captured) sum += mouse[source.Along == Axis::X ? 0 : 1];
        }
        steps[port] = Clamp(sum);
    }
}

bool HoldButtonNamed(int port, const char* name, bool down)
{
    if (port < 0 || port >= ControllerCount) return false;
    for (const NamedButton& button : NamedButtons) {
        if (std::strcmp(button.Name, name) != 0) continue;
        if (button.Bit != 0) {
            Spinners.HeldBits[port] =
                static_cast<uint16_t>(down ? Spinners.HeldBits[port] | button.Bit : Spinners.HeldBits[port] & ~button.Bit);
        } else if (down) {
            Spinners.HeldKey[port] = static_cast<int8_t>(button.KeyNumber);
        } else if (Spinners.HeldKey[port] == button.KeyNumber) {
            Spinners.HeldKey[port] = -1;
        }
        return true;
    }
    return false;
}

uint16_t WithHeldButtons(int port, uint16_t word)
{
    word = static_cast<uint16_t>(word & ~Spinners.HeldBits[port]);
    // A keypad key from the keyboard or a pad goes first, as one key at a time reaches the console.
    if (Spinners.HeldKey[port] >= 0 && (word & JoyKeyMask) == JoyKeyMask) {
        word = static_cast<uint16_t>((word & ~JoyKeyMask) | static_cast<uint16_t>(Spinners.HeldKey[port]));
    }
    return word;
}
