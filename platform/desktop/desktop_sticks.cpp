// Host joysticks move the virtual game port's sticks: the first device is stick A, the second
// stick B. Devices come and go while the program runs; a slot keeps its device until it goes.
// Besides the two buttons the port carries, every button of the pad is published, a game
// controller's in SDL's standard layout, so that the front end can bind them to console buttons.
#include <cmath>

#include "desktop_internal.h"
#include "gameport.h"

namespace {

constexpr double AxisScale = 32767.0;

struct StickSlot {
    SDL_Joystick* Device = nullptr;
    SDL_JoystickID Id = -1;
    SDL_GameController* Pad = nullptr;  // the same device as a game controller, when SDL knows it
};

constexpr int PublishedButtons = 32;

StickSlot Slots[HostStickCount];
bool JoystickSubsystem = false;

int SlotOf(SDL_JoystickID id)
{
    for (int i = 0; i < HostStickCount; ++i) {
        if (Slots[i].Device != nullptr && Slots[i].Id == id) return i;
    }
    return -1;
}

// SDL's axes run from -32768 to 32767; the port's from -1 (left, up) to 1.
double Axis(SDL_Joystick* device, int axis)
{
    if (axis >= SDL_JoystickNumAxes(device)) return 0.0;
    double value = SDL_JoystickGetAxis(device, axis) / AxisScale;
    return std::fmax(-1.0, std::fmin(1.0, value));
}

double PadAxis(SDL_GameController* pad, SDL_GameControllerAxis axis)
{
    return std::fmax(-1.0, std::fmin(1.0, SDL_GameControllerGetAxis(pad, axis) / AxisScale));
}

void Publish(int slot)
{
    HostStick stick;
    SDL_Joystick* device = Slots[slot].Device;
    if (device != nullptr) {
        stick.Present = true;
        stick.X = Axis(device, 0);
        stick.Y = Axis(device, 1);
        const int buttons = SDL_JoystickNumButtons(device);
        for (int b = 0; b < 2 && b < buttons; ++b) {
            if (SDL_JoystickGetButton(device, b)) stick.Buttons |= 1u << b;
        }
        if (SDL_GameController* pad = Slots[slot].Pad) {
            stick.SecondX = PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
            stick.SecondY = PadAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY);
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < PublishedButtons; ++b) {
                if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)))
                    stick.PadButtons |= 1u << b;
            }
        } else {
            for (int b = 0; b < buttons && b < PublishedButtons; ++b) {
                if (SDL_JoystickGetButton(device, b)) stick.PadButtons |= 1u << b;
            }
        }
    }
    PlatformSetHostStick(slot, stick);
}

void Attach(int deviceIndex)
{
    for (int i = 0; i < HostStickCount; ++i) {
        if (Slots[i].Device != nullptr) continue;
        SDL_Joystick* device = SDL_JoystickOpen(deviceIndex);
        if (device == nullptr) return;
        if (SlotOf(SDL_JoystickInstanceID(device)) >= 0) {
            SDL_JoystickClose(device);  // already ours: SDL reports present devices at start too
            return;
        }
        Slots[i] = StickSlot{device, SDL_JoystickInstanceID(device), nullptr};
        if (SDL_IsGameController(deviceIndex)) Slots[i].Pad = SDL_GameControllerOpen(deviceIndex);
        Publish(i);
        return;
    }
}

void Detach(SDL_JoystickID id)
{
    int slot = SlotOf(id);
    if (slot < 0) return;
    if (Slots[slot].Pad != nullptr) SDL_GameControllerClose(Slots[slot].Pad);
    SDL_JoystickClose(Slots[slot].Device);
    Slots[slot] = StickSlot{};
    Publish(slot);
}

}  // namespace

void StartHostSticks()
{
    // Nothing of an earlier run stands: only pads present now are sticks.
    for (int i = 0; i < HostStickCount; ++i) PlatformSetHostStick(i, HostStick{});
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "pelkor: no joysticks: %s\n", SDL_GetError());
        return;
    }
    JoystickSubsystem = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Attach(i);
}

bool HandleStickEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_JOYDEVICEADDED: Attach(event.jdevice.which); return true;
    case SDL_JOYDEVICEREMOVED: Detach(event.jdevice.which); return true;
    case SDL_JOYAXISMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        int slot = SlotOf(event.type == SDL_JOYAXISMOTION ? event.jaxis.which : event.jbutton.which);
        if (slot >= 0) Publish(slot);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int slot = SlotOf(event.cbutton.which);
        if (slot >= 0) Publish(slot);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // The second stick's axes are the game controller's: its mapping says which they are.
        int slot = SlotOf(event.caxis.which);
        if (slot >= 0) Publish(slot);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
        // The same devices' joystick events already did what is needed.
        return true;
    default: return false;
    }
}

void StopHostSticks()
{
    for (int i = 0; i < HostStickCount; ++i) {
        if (Slots[i].Pad != nullptr) SDL_GameControllerClose(Slots[i].Pad);
        if (Slots[i].Device != nullptr) SDL_JoystickClose(Slots[i].Device);
        Slots[i] = StickSlot{};
        PlatformSetHostStick(i, HostStick{});
    }
    if (JoystickSubsystem) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    JoystickSubsystem = false;
}
