// pelkor_test_pads: the desktop program as shipped, with pads an end-to-end case plugs in, moves
// and pulls out while it runs. No real device can be made where the cases run (no uinput), so
// the pads are SDL's virtual joysticks, which reach the program through the same joystick events
// a real pad sends.
//
// The case appends one command a line to the file PELKOR_TEST_PADS names:
//   plug NAME                      a game controller with six axes and fifteen buttons
//   unplug NAME
//   axis NAME AXIS VALUE           AXIS as SDL names a game controller's (leftx, lefty, ...),
//                                  VALUE from -32768 to 32767
//   button NAME BUTTON down|up     BUTTON as SDL names it (a, b, rightshoulder, ...)
// and reads the answers from the same name with ".out" added: "ok COMMAND" once a command was
// carried out, "error COMMAND: REASON" when it could not be, and "status TEXT" whenever the
// status line's text changes, since the notes the cases look for are drawn there as pixels only.
//
// The commands are carried out on the program's thread, before each pass of the desktop's event
// pump: the shipped program's backend, wrapped in two functions, and nothing else changed
// (tools/pelkor.cpp is compiled here with UseDesktopBackend renamed to the function below).
#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "backend.h"
#include "desktop.h"
#include "frontend.h"

void UseTestPadsBackend();

namespace {

constexpr int PadAxes = 6;
constexpr int PadButtons = 15;

struct TestPad {
    SDL_JoystickID Id = -1;
    SDL_GameController* Controller = nullptr;  // ours, beside the program's own handle
};

std::string CommandPath;
std::string AnswerPath;
long CommandOffset = 0;
std::string Pending;  // a command line not yet ended
std::map<std::string, TestPad> Pads;
std::string LastStatus;
BackendOps WrappedOps;

void Answer(const std::string& line)
{
    if (FILE* file = std::fopen(AnswerPath.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

int DeviceIndexOf(SDL_JoystickID id)
{
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
    }
    return -1;
}

// The reason a command failed, or "" when it was carried out.
std::string Carry(const std::string& line)
{
    std::istringstream words(line);
    std::string verb, name;
    words >> verb >> name;
    if (name.empty()) return "no pad named";
    auto pad = Pads.find(name);
    if (verb == "plug") {
        if (pad != Pads.end()) return "already plugged in";
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, PadAxes, PadButtons, 0);
        if (index < 0) return SDL_GetError();
        TestPad made;
        made.Id = SDL_JoystickGetDeviceInstanceID(index);
        made.Controller = SDL_GameControllerOpen(index);
        if (made.Controller == nullptr) {
            const std::string error = SDL_GetError();
            SDL_JoystickDetachVirtual(index);
            return error;
        }
        Pads[name] = made;
        return "";
    }
    if (pad == Pads.end()) return "not plugged in";
    SDL_GameController* controller = pad->second.Controller;
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    if (verb == "unplug") {
        const int index = DeviceIndexOf(pad->second.Id);
        if (index < 0 || SDL_JoystickDetachVirtual(index) != 0) return "SDL no longer knows the pad";
        SDL_GameControllerClose(controller);
        Pads.erase(pad);
        return "";
    }
    std::string part;
    words >> part;
    if (verb == "axis") {
        int value = 0;
        if (!(words >> value) || value < -32768 || value > 32767) return "a value from -32768 to 32767 is needed";
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(part.c_str());
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForAxis(controller, axis);
        if (axis == SDL_CONTROLLER_AXIS_INVALID || bind.bindType != SDL_CONTROLLER_BINDTYPE_AXIS) {
            return "no axis '" + part + "'";
        }
        if (SDL_JoystickSetVirtualAxis(joystick, bind.value.axis, static_cast<Sint16>(value)) != 0) return SDL_GetError();
        return "";
    }
    if (verb == "button") {
        std::string way;
        words >> way;
        if (way != "down" && way != "up") return "down or up is needed";
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(part.c_str());
        const SDL_GameControllerButtonBind bind = SDL_GameControllerGetBindForButton(controller, button);
        if (button == SDL_CONTROLLER_BUTTON_INVALID || bind.bindType != SDL_CONTROLLER_BINDTYPE_BUTTON) {
            return "no button '" + part + "'";
        }
        const Uint8 state = way == "down" ? SDL_PRESSED : SDL_RELEASED;
        if (SDL_JoystickSetVirtualButton(joystick, bind.value.button, state) != 0) return SDL_GetError();
        return "";
    }
    return "unknown command '" + verb + "'";
}

void ReadCommands()
{
    struct stat info;
    if (CommandPath.empty() || stat(CommandPath.c_str(), &info) != 0 || info.st_size <= CommandOffset) return;
    FILE* file = std::fopen(CommandPath.c_str(), "r");
    if (file == nullptr) return;
    if (std::fseek(file, CommandOffset, SEEK_SET) == 0) {
        int c;
        while ((c = std::fgetc(file)) != EOF) {
            ++CommandOffset;
            if (c != '\n') {
                Pending += static_cast<char>(c);
                continue;
            }
            const std::string line = Pending;
            Pending.clear();
            if (line.empty()) continue;
            const std::string error = Carry(line);
            Answer(error.empty() ? "ok " + line : "error " + line + ": " + error);
        }
    }
    std::fclose(file);
}

void ReportStatus()
{
    if (AnswerPath.empty() || LastStatus == StatusText) return;
    LastStatus = StatusText;
    Answer("status " + LastStatus);
}

void PollEvents()
{
    ReadCommands();
    DesktopBackend.PollEvents();
    ReportStatus();
}

void WaitEvents()
{
    ReadCommands();
    DesktopBackend.WaitEvents();
    ReportStatus();
}

void StopPads()
{
    for (auto& [name, pad] : Pads) SDL_GameControllerClose(pad.Controller);
    Pads.clear();
    DesktopStop();
}

}  // namespace

void UseTestPadsBackend()
{
    if (const char* path = std::getenv("PELKOR_TEST_PADS")) {
        CommandPath = path;
        AnswerPath = CommandPath + ".out";
    }
    WrappedOps = DesktopBackend;
    WrappedOps.PollEvents = PollEvents;
    WrappedOps.WaitEvents = WaitEvents;
    static const DesktopBackendEntry Entry = {&WrappedOps, DesktopStart, StopPads};
    ProvideDesktopBackend(&Entry);
}
