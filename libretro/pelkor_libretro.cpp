// Pelkor as a libretro core: a front end of the console value (machine/console.h) that a libretro
// frontend such as RetroArch drives one frame at a time. It owns the bytes the console keeps
// views of, turns the RetroPads and the keyboard into the controllers' words, the colour numbers
// into XRGB8888 and the mono samples into stereo, and wraps the console's save states.
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "builtin_bios.h"
#include "console.h"
#include "libretro_api.h"

namespace {

constexpr double ConsoleClock = 3579545.0;  // the processor's cycles a second
// What a frontend that asks before any cartridge is loaded is told: 262 lines of 228 cycles.
constexpr double NtscFramesPerSecond = ConsoleClock / (262 * 228);
constexpr uint32_t SampleRate = 44100;
// Samples a frame can give at most: a frame of 60,000 or 71,364 cycles gives under 900, and the
// console cuts a frame past the capacity instead of overrunning it.
constexpr uint32_t SoundCapacity = 4096;
constexpr float AspectRatio = 4.0f / 3.0f;
constexpr int16_t StickThreshold = 0x4000;  // half way out, so a resting stick's drift is not a push
constexpr int Ports = ControllerCount;

const char* const BiosFileNames[] = {"coleco.rom", "colecovision.rom"};

// Core options, in the first core-option interface: "Description; first value (the default)|...".
constexpr const char* OptionBios = "pelkor_bios";
constexpr const char* OptionBorder = "pelkor_border";
constexpr const char* OptionPicture = "pelkor_picture";
constexpr const char* OptionAllSprites = "pelkor_all_sprites";
constexpr const char* OptionPal = "pelkor_pal";
constexpr const char* OptionMouseSpeed = "pelkor_mouse_speed";
const retro::Variable Variables[] = {
    {OptionBios, "BIOS (at the next reset or load); file when present|built-in"},
    {OptionPicture, "Video chip; accurate|simplified"},
    {OptionAllSprites, "All sprites on a line (accurate chip); disabled|enabled"},
    {OptionPal, "PAL (50 Hz, accurate chip); disabled|enabled"},
    {OptionBorder, "Show the border; disabled|enabled"},
    {OptionMouseSpeed, "Mouse on the roller and wheel (hundredths of a step a pixel); 50|25|100|200"},
    {nullptr, nullptr},
};

// The controllers a port can have, each a kind of RetroPad: the others add a spinner (the Super
// Action Controller's speed roller, the roller controller's ball, the driving wheel).
const unsigned HandController = retro::DeviceSubclass(retro::DeviceJoypad, 0);
const unsigned SuperActionController = retro::DeviceSubclass(retro::DeviceJoypad, 1);
const unsigned RollerController = retro::DeviceSubclass(retro::DeviceJoypad, 2);
const unsigned DrivingWheel = retro::DeviceSubclass(retro::DeviceJoypad, 3);
const retro::ControllerDescription PortTypes[] = {
    {"ColecoVision hand controller", HandController},
    {"Super Action Controller", SuperActionController},
    {"Roller controller (trackball)", RollerController},
    {"Driving wheel (Expansion Module 2)", DrivingWheel},
    {"None", retro::DeviceNone},
};
const retro::ControllerInfo ControllerInfos[] = {
    {PortTypes, 5},
    {PortTypes, 5},
    {nullptr, 0},
};

ControllerKind KindOf(unsigned device)
{
    if (device == SuperActionController) return ControllerKind::SuperAction;
    if (device == RollerController) return ControllerKind::Roller;
    if (device == DrivingWheel) return ControllerKind::Wheel;
    return ControllerKind::Hand;
}

// How the spinners turn: the pad's direction buttons at a fixed speed, a stick in proportion
// beyond a quarter of its travel, the mouse at the option's hundredths of a step a pixel.
constexpr int DpadSpinSteps = 6;
constexpr int StickSpinSteps = 16;
constexpr int32_t StickDeadZone = 0x2000;
constexpr int32_t StickTravel = 0x8000;

// The Super Action Controller's purple and blue buttons, keys 12 and 13, on the stick clicks.
constexpr uint8_t KeyPurple = 12;
constexpr uint8_t KeyBlue = 13;

// The keypad on a RetroPad: the button gives the first key, or the second while R2 is held.
struct KeypadButton {
    unsigned Button;
    uint8_t Key;
    uint8_t ShiftedKey;
};
constexpr unsigned KeypadShift = retro::JoypadR2;
const KeypadButton KeypadButtons[] = {
    {retro::JoypadY, 1, 6},
    {retro::JoypadX, 2, 7},
    {retro::JoypadL, 3, 8},
    {retro::JoypadR, 4, 9},
    {retro::JoypadL2, 5, 0},
    {retro::JoypadSelect, KeyStar, KeyStar},
    {retro::JoypadStart, KeyHash, KeyHash},
};

struct StickButton {
    unsigned Button;
    uint16_t Bit;
};
const StickButton StickButtons[] = {
    {retro::JoypadUp, JoyUp},       {retro::JoypadDown, JoyDown}, {retro::JoypadLeft, JoyLeft},
    {retro::JoypadRight, JoyRight}, {retro::JoypadB, JoyFireB},   {retro::JoypadA, JoyFireA},
};

// What each control of a port does, for the frontend's input menus (the same for both ports).
struct ControlName {
    unsigned Device;
    unsigned Index;
    unsigned Id;
    const char* Description;
};
const ControlName PortControls[] = {
    {retro::DeviceJoypad, 0, retro::JoypadUp, "Stick up"},
    {retro::DeviceJoypad, 0, retro::JoypadDown, "Stick down"},
    {retro::DeviceJoypad, 0, retro::JoypadLeft, "Stick left"},
    {retro::DeviceJoypad, 0, retro::JoypadRight, "Stick right"},
    {retro::DeviceJoypad, 0, retro::JoypadB, "Left fire (Super Action yellow, wheel pedal)"},
    {retro::DeviceJoypad, 0, retro::JoypadA, "Right fire (Super Action orange)"},
    {retro::DeviceJoypad, 0, retro::JoypadY, "Keypad 1 (6 with R2)"},
    {retro::DeviceJoypad, 0, retro::JoypadX, "Keypad 2 (7 with R2)"},
    {retro::DeviceJoypad, 0, retro::JoypadL, "Keypad 3 (8 with R2)"},
    {retro::DeviceJoypad, 0, retro::JoypadR, "Keypad 4 (9 with R2)"},
    {retro::DeviceJoypad, 0, retro::JoypadL2, "Keypad 5 (0 with R2)"},
    {retro::DeviceJoypad, 0, retro::JoypadR2, "Keypad shift (6-9, 0)"},
    {retro::DeviceJoypad, 0, retro::JoypadSelect, "Keypad *"},
    {retro::DeviceJoypad, 0, retro::JoypadStart, "Keypad #"},
    {retro::DeviceJoypad, 0, retro::JoypadL3, "Super Action purple"},
    {retro::DeviceJoypad, 0, retro::JoypadR3, "Super Action blue"},
    {retro::DeviceAnalog, retro::AnalogLeft, retro::AnalogX, "Stick (X; roller ball X, wheel)"},
    {retro::DeviceAnalog, retro::AnalogLeft, retro::AnalogY, "Stick (Y; roller ball Y)"},
    {retro::DeviceAnalog, retro::AnalogRight, retro::AnalogY, "Super Action speed roller"},
};

// The save state as the frontend keeps it: the console's state, its length and the sound's carried
// fraction in front of it (RunFrame leaves that fraction to its caller, and a run-ahead replay
// must give the same sample counts), zeros behind it up to the fixed size.
constexpr size_t StateLengthAt = 0;
constexpr size_t StateCarryAt = 8;
constexpr size_t StateHeaderSize = 16;
constexpr int64_t CarryLimit = int64_t{1} << 16;

struct Settings {
    bool BiosFile = true;
    bool Border = false;
    bool Accurate = true;
    bool AllSprites = false;
    bool Pal = false;
    int32_t MouseSpeed = 50;
};

// Everything a loaded cartridge needs; the console's views point into Cartridge and BiosFile.
struct Session {
    std::vector<uint8_t> Cartridge;
    std::string CartridgeName;
    std::vector<uint8_t> BiosFile;  // empty: the built-in BIOS runs
    ConsolePtr Console;
    Settings Current;
    FrameSound Sound{};
    std::vector<int16_t> Mono = std::vector<int16_t>(SoundCapacity);
    std::vector<int16_t> Stereo = std::vector<int16_t>(2 * SoundCapacity);
    std::vector<uint32_t> Pixels = std::vector<uint32_t>(ScreenImageWidth * ScreenImageHeight);
    std::string LogLine;
};

struct Frontend {
    retro::EnvironmentFunction Environment = nullptr;
    retro::VideoRefreshFunction Video = nullptr;
    retro::AudioSampleBatchFunction AudioBatch = nullptr;
    retro::InputPollFunction InputPoll = nullptr;
    retro::InputStateFunction InputState = nullptr;
    retro::LogPrintf Log = nullptr;
    unsigned Devices[Ports] = {HandController, HandController};
    // The keypad keys held on the keyboard, a bit a key: set by the keyboard callback, which a
    // frontend may call from a thread of its own.
    std::atomic<uint32_t> KeyboardKeys{0};
    // Hundredths of a step of the mouse's motion carried to the next frame, X and Y.
    int32_t MouseRemainder[2] = {0, 0};
    std::vector<retro::InputDescriptor> Descriptors;
    std::unique_ptr<Session> Game;
};

Frontend frontend;

bool Environment(unsigned command, void* data)
{
    return frontend.Environment != nullptr && frontend.Environment(command, data);
}

void Log(retro::LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log(retro::LogLevel level, const char* format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (frontend.Log != nullptr) {
        frontend.Log(level, "[Pelkor] %s\n", line);
    } else {
        std::fprintf(stderr, "[Pelkor] %s\n", line);
    }
}

// The console writes its progress in pieces; the frontend's log takes whole lines.
void WriteConsoleLog(void* context, const char* text)
{
    std::string& pending = static_cast<Session*>(context)->LogLine;
    for (; *text != '\0'; ++text) {
        if (*text == '\n') {
            Log(retro::LogDebug, "%s", pending.c_str());
            pending.clear();
        } else {
            pending += *text;
        }
    }
}

std::string VariableValue(const char* key)
{
    retro::Variable variable{key, nullptr};
    return Environment(retro::EnvGetVariable, &variable) && variable.Value != nullptr ? variable.Value : "";
}

Settings ReadSettings()
{
    Settings settings;
    settings.BiosFile = VariableValue(OptionBios) != "built-in";
    settings.Border = VariableValue(OptionBorder) == "enabled";
    settings.Accurate = VariableValue(OptionPicture) != "simplified";
    settings.AllSprites = VariableValue(OptionAllSprites) == "enabled";
    settings.Pal = VariableValue(OptionPal) == "enabled";
    const std::string speed = VariableValue(OptionMouseSpeed);
    for (int32_t value : {25, 50, 100, 200}) {
        if (speed == std::to_string(value)) settings.MouseSpeed = value;
    }
    return settings;
}

ConsoleOptions OptionsOf(const Settings& settings, ConsoleOptions options)
{
    options.AccurateVideo = settings.Accurate;
    options.AllSprites = settings.AllSprites;
    options.Pal = settings.Pal;
    for (int port = 0; port < Ports; ++port) options.Controllers[port] = KindOf(frontend.Devices[port]);
    return options;
}

// A BIOS file from the system folder: the first of the names that holds exactly 8 KB.
std::vector<uint8_t> ReadBiosFile()
{
    const char* folder = nullptr;
    if (!Environment(retro::EnvGetSystemDirectory, &folder) || folder == nullptr) {
        return {};
    }
    for (const char* name : BiosFileNames) {
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            continue;
        }
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size != BuiltinBiosSize) {
            Log(retro::LogWarn, "%s holds %ju bytes, not a BIOS's %zu: ignored", path.c_str(),
                error ? uintmax_t{0} : size, BuiltinBiosSize);
            continue;
        }
        std::vector<uint8_t> bytes(BuiltinBiosSize);
        std::ifstream file(path, std::ios::binary);
        if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
            Log(retro::LogWarn, "%s could not be read: ignored", path.c_str());
            continue;
        }
        Log(retro::LogInfo, "BIOS: %s", path.c_str());
        return bytes;
    }
    return {};
}

// A console of the session's cartridge at power-on, with the BIOS the settings choose; null (the
// reason logged) when the bytes make none.
ConsolePtr BuildConsole(Session& game, const ConsoleOptions& options)
{
    game.BiosFile = game.Current.BiosFile ? ReadBiosFile() : std::vector<uint8_t>{};
    if (game.BiosFile.empty()) {
        Log(retro::LogInfo, "BIOS: the built-in free BIOS");
    }
    const std::span<const uint8_t> bios =
        game.BiosFile.empty() ? std::span<const uint8_t>(BuiltinBios) : std::span<const uint8_t>(game.BiosFile);
    ConsoleDescription description;
    description.Bios = {"coleco.rom", true, bios, bios.size()};
    description.Cartridge = {game.CartridgeName.c_str(), true, game.Cartridge, game.Cartridge.size()};
    description.Options = options;
    description.Log = {&game, WriteConsoleLog};
    ConsoleFailure failure;
    ConsolePtr console(CreateConsole(description, failure));
    if (console == nullptr) {
        Log(retro::LogError, "%s cannot be started: %s%s%s", game.CartridgeName.c_str(),
            failure.Reason != nullptr ? failure.Reason : "FAILED",
            failure.File != nullptr && *failure.File != '\0' ? " in " : "",
            failure.File != nullptr ? failure.File : "");
        return nullptr;
    }
    SetSampleRate(*console, SampleRate);
    game.Sound = FrameSound{};
    game.Sound.WideSamples = game.Mono.data();
    game.Sound.Capacity = SoundCapacity;
    return console;
}

retro::GameGeometry GeometryOf(const Settings& settings)
{
    const unsigned width = settings.Border ? ScreenImageWidth : PictureWidth;
    const unsigned height = settings.Border ? ScreenImageHeight : PictureHeight;
    return {width, height, ScreenImageWidth, ScreenImageHeight, AspectRatio};
}

double FramesPerSecond(const Console& console)
{
    return ConsoleClock / ConsoleFramePeriod(console);
}

retro::SystemAvInfo AvInfoOf(const Session& game)
{
    return {GeometryOf(game.Current), {FramesPerSecond(*game.Console), static_cast<double>(SampleRate)}};
}

// Options changed in the frontend's menu reach the running console between two frames.
void ApplyChangedSettings(Session& game)
{
    const Settings wanted = ReadSettings();
    const double fps = FramesPerSecond(*game.Console);
    const bool border = wanted.Border != game.Current.Border;
    const bool picture = wanted.Accurate != game.Current.Accurate || wanted.AllSprites != game.Current.AllSprites ||
                         wanted.Pal != game.Current.Pal;
    game.Current = wanted;
    if (picture) {
        SetConsoleOptions(*game.Console, OptionsOf(wanted, GetConsoleOptions(*game.Console)));
    }
    if (FramesPerSecond(*game.Console) != fps) {
        retro::SystemAvInfo info = AvInfoOf(game);
        Environment(retro::EnvSetSystemAvInfo, &info);
    } else if (border) {
        retro::GameGeometry geometry = GeometryOf(game.Current);
        Environment(retro::EnvSetGeometry, &geometry);
    }
}

int KeyOfKeyboard(unsigned keycode)
{
    if (keycode >= retro::Key0 && keycode <= retro::Key9) return static_cast<int>(keycode - retro::Key0);
    if (keycode >= retro::KeyPad0 && keycode <= retro::KeyPad9) return static_cast<int>(keycode - retro::KeyPad0);
    switch (keycode) {
    case retro::KeyMinus:
    case retro::KeyAsterisk:
    case retro::KeyPadMinus:
    case retro::KeyPadMultiply: return KeyStar;
    case retro::KeyEquals:
    case retro::KeyHash:
    case retro::KeyPadEquals: return KeyHash;
    default: return -1;
    }
}

void KeyboardEvent(bool down, unsigned keycode, uint32_t, uint16_t)
{
    const int key = KeyOfKeyboard(keycode);
    if (key < 0) {
        return;
    }
    const uint32_t bit = 1u << key;
    if (down) {
        frontend.KeyboardKeys.fetch_or(bit);
    } else {
        frontend.KeyboardKeys.fetch_and(~bit);
    }
}

bool Pressed(unsigned port, unsigned button)
{
    return frontend.InputState(port, retro::DeviceJoypad, 0, button) != 0;
}

// Which pad turns a port's spinner, and along which axis: the roller's ball is one device, so
// with both ports on it the first pad steers both its X (port 1) and its Y (port 2); the Super
// Action Controller's speed roller is its pad's right stick (its left one is its joystick).
enum class SpinAxis { None, X, Y, RightY };
struct SpinSource {
    unsigned Pad;
    SpinAxis Axis;
};

SpinSource SourceOf(const ControllerKind kinds[Ports], unsigned port)
{
    switch (kinds[port]) {
    case ControllerKind::Roller:
        if (port == 0) return {0, SpinAxis::X};
        return {kinds[0] == ControllerKind::Roller ? 0u : port, SpinAxis::Y};
    case ControllerKind::Wheel: return {port, SpinAxis::X};
    case ControllerKind::SuperAction: return {port, SpinAxis::RightY};
    case ControllerKind::Hand: break;
    }
    return {port, SpinAxis::None};
}

bool Plugged(unsigned port)
{
    return (frontend.Devices[port] & retro::DeviceMask) == retro::DeviceJoypad && frontend.InputState != nullptr;
}

int StickSteps(int16_t value)
{
    const int32_t beyond = (value < 0 ? -static_cast<int32_t>(value) : value) - StickDeadZone;
    if (beyond <= 0) return 0;
    const int steps = static_cast<int>((beyond * StickSpinSteps + (StickTravel - StickDeadZone) / 2) /
                                       (StickTravel - StickDeadZone));
    return value < 0 ? -steps : steps;
}

// The mouse's steps this frame along one axis, the hundredths left over kept for the next.
int MouseSteps(int32_t pixels, int32_t speed, int32_t& remainder)
{
    return PointerSpinSteps(pixels, speed, remainder);
}

int Clamp(int steps)
{
    return steps < SpinMin ? SpinMin : steps > SpinMax ? SpinMax : steps;
}

// The directions of a pad that turn a spinner instead of pressing the stick.
uint16_t TakenDirections(const ControllerKind kinds[Ports], unsigned pad)
{
    uint16_t taken = 0;
    for (unsigned port = 0; port < Ports; ++port) {
        const SpinSource source = SourceOf(kinds, port);
        if (source.Pad != pad) continue;
        if (source.Axis == SpinAxis::X) taken |= JoyLeft | JoyRight;
        if (source.Axis == SpinAxis::Y) taken |= JoyUp | JoyDown;
    }
    return taken;
}

// One controller's word for the frame: active-low lines, the keypad key in the low bits.
uint16_t ControllerWord(const ControllerKind kinds[Ports], unsigned port)
{
    uint16_t word = JoyIdle;
    if (!Plugged(port)) {
        return word;
    }
    for (const StickButton& button : StickButtons) {
        if (Pressed(port, button.Button)) word &= static_cast<uint16_t>(~button.Bit);
    }
    const int16_t x = frontend.InputState(port, retro::DeviceAnalog, retro::AnalogLeft, retro::AnalogX);
    const int16_t y = frontend.InputState(port, retro::DeviceAnalog, retro::AnalogLeft, retro::AnalogY);
    if (x <= -StickThreshold) word &= static_cast<uint16_t>(~JoyLeft);
    if (x >= StickThreshold) word &= static_cast<uint16_t>(~JoyRight);
    if (y <= -StickThreshold) word &= static_cast<uint16_t>(~JoyUp);
    if (y >= StickThreshold) word &= static_cast<uint16_t>(~JoyDown);
    word |= TakenDirections(kinds, port);
    if (kinds[port] == ControllerKind::Roller || kinds[port] == ControllerKind::Wheel) {
        // The mouse's buttons are the fire buttons of the device it turns.
        if (frontend.InputState(port, retro::DeviceMouse, 0, retro::MouseLeft) != 0) word &= ~JoyFireB;
        if (frontend.InputState(port, retro::DeviceMouse, 0, retro::MouseRight) != 0) word &= ~JoyFireA;
    }

    int key = KeyNone;
    const uint32_t typed = port == 0 ? frontend.KeyboardKeys.load() : 0;
    if (typed != 0) {
        key = __builtin_ctz(typed);
    } else {
        const bool shifted = Pressed(port, KeypadShift);
        for (const KeypadButton& button : KeypadButtons) {
            if (Pressed(port, button.Button)) {
                key = shifted ? button.ShiftedKey : button.Key;
                break;
            }
        }
        if (key == KeyNone && kinds[port] == ControllerKind::SuperAction) {
            if (Pressed(port, retro::JoypadL3)) key = KeyPurple;
            if (Pressed(port, retro::JoypadR3)) key = KeyBlue;
        }
    }
    return static_cast<uint16_t>((word & ~JoyKeyMask) | key);
}

// This frame's steps for a port's spinner, from its source pad's directions, sticks and mouse.
int SpinnerSteps(const ControllerKind kinds[Ports], unsigned port, const int mouse[2])
{
    const SpinSource source = SourceOf(kinds, port);
    if (source.Axis == SpinAxis::None || !Plugged(source.Pad)) return 0;
    const unsigned pad = source.Pad;
    int steps = 0;
    switch (source.Axis) {
    case SpinAxis::X:
        if (Pressed(pad, retro::JoypadLeft)) steps -= DpadSpinSteps;
        if (Pressed(pad, retro::JoypadRight)) steps += DpadSpinSteps;
        steps += StickSteps(frontend.InputState(pad, retro::DeviceAnalog, retro::AnalogLeft, retro::AnalogX));
        steps += mouse[0];
        break;
    case SpinAxis::Y:
        if (Pressed(pad, retro::JoypadUp)) steps -= DpadSpinSteps;
        if (Pressed(pad, retro::JoypadDown)) steps += DpadSpinSteps;
        steps += StickSteps(frontend.InputState(pad, retro::DeviceAnalog, retro::AnalogLeft, retro::AnalogY));
        steps += mouse[1];
        break;
    case SpinAxis::RightY:
        steps += StickSteps(frontend.InputState(pad, retro::DeviceAnalog, retro::AnalogRight, retro::AnalogY));
        steps += mouse[1];
        break;
    case SpinAxis::None: break;
    }
    return Clamp(steps);
}

// The frame's words of both ports; the mouse is the first port's (a frontend has one).
void ControllerWords(const ControllerKind kinds[Ports], const Settings& settings, FrameInput& input)
{
    int mouse[2] = {0, 0};
    if (Plugged(0)) {
        mouse[0] = MouseSteps(frontend.InputState(0, retro::DeviceMouse, 0, retro::MouseX), settings.MouseSpeed,
                              frontend.MouseRemainder[0]);
        mouse[1] = MouseSteps(frontend.InputState(0, retro::DeviceMouse, 0, retro::MouseY), settings.MouseSpeed,
                              frontend.MouseRemainder[1]);
    }
    for (unsigned port = 0; port < Ports; ++port) {
        input.Words[port] = JoySpin(ControllerWord(kinds, port), SpinnerSteps(kinds, port, mouse));
    }
}

void ShowPicture(Session& game)
{
    // Every byte value has its colour (numbers past the palette show black), so the conversion
    // is one load per pixel with no test; only the part shown is converted.
    uint32_t colours[256] = {};
    const std::array<RgbColour, PaletteSize>& palette = ConsolePalette(*game.Console);
    for (int i = 0; i < PaletteSize; ++i) {
        colours[i] = uint32_t{palette[i].Red} << 16 | uint32_t{palette[i].Green} << 8 | palette[i].Blue;
    }
    const retro::GameGeometry geometry = GeometryOf(game.Current);
    const size_t origin = game.Current.Border ? 0 : PictureTop * ScreenImageWidth + PictureLeft;
    const uint8_t* picture = ConsolePicture(*game.Console);
    for (unsigned row = 0; row < geometry.BaseHeight; ++row) {
        const size_t start = origin + size_t{row} * ScreenImageWidth;
        const uint8_t* from = picture + start;
        uint32_t* to = game.Pixels.data() + start;
        for (unsigned column = 0; column < geometry.BaseWidth; ++column) {
            to[column] = colours[from[column]];
        }
    }
    if (frontend.Video != nullptr) {
        frontend.Video(game.Pixels.data() + origin, geometry.BaseWidth, geometry.BaseHeight,
                       ScreenImageWidth * sizeof(uint32_t));
    }
}

void PlaySound(Session& game)
{
    const uint32_t count = game.Sound.Count;
    for (uint32_t i = 0; i < count; ++i) {
        game.Stereo[2 * i] = game.Mono[i];
        game.Stereo[2 * i + 1] = game.Mono[i];
    }
    // A frontend may take a batch in parts.
    size_t sent = 0;
    while (frontend.AudioBatch != nullptr && sent < count) {
        const size_t taken = frontend.AudioBatch(game.Stereo.data() + 2 * sent, count - sent);
        if (taken == 0) break;
        sent += taken;
    }
}

void PutU64(uint8_t* at, uint64_t value)
{
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetU64(const uint8_t* at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

}  // namespace

extern "C" {

void retro_set_environment(retro::EnvironmentFunction environment)
{
    frontend.Environment = environment;
    Environment(retro::EnvSetVariables, const_cast<retro::Variable*>(Variables));
    Environment(retro::EnvSetControllerInfo, const_cast<retro::ControllerInfo*>(ControllerInfos));
}

void retro_set_video_refresh(retro::VideoRefreshFunction refresh)
{
    frontend.Video = refresh;
}

// Every frame's sound goes through the batch callback.
void retro_set_audio_sample(retro::AudioSampleFunction) {}

void retro_set_audio_sample_batch(retro::AudioSampleBatchFunction batch)
{
    frontend.AudioBatch = batch;
}

void retro_set_input_poll(retro::InputPollFunction poll)
{
    frontend.InputPoll = poll;
}

void retro_set_input_state(retro::InputStateFunction state)
{
    frontend.InputState = state;
}

void retro_init(void)
{
    retro::LogCallback log{nullptr};
    frontend.Log = Environment(retro::EnvGetLogInterface, &log) ? log.Log : nullptr;
    frontend.KeyboardKeys = 0;
    frontend.MouseRemainder[0] = frontend.MouseRemainder[1] = 0;
}

void retro_deinit(void)
{
    frontend.Game.reset();
    frontend.Log = nullptr;
}

unsigned retro_api_version(void)
{
    return retro::ApiVersion;
}

void retro_get_system_info(retro::SystemInfo* info)
{
    *info = {"Pelkor", "1.0", "rom|col|bin", false, false};
}

void retro_get_system_av_info(retro::SystemAvInfo* info)
{
    if (frontend.Game != nullptr) {
        *info = AvInfoOf(*frontend.Game);
    } else {
        *info = {GeometryOf(Settings{}), {NtscFramesPerSecond, static_cast<double>(SampleRate)}};
    }
}

void retro_set_controller_port_device(unsigned port, unsigned device)
{
    if (port >= Ports) {
        return;
    }
    frontend.Devices[port] = device;
    // The running console gets the new controller at once, as a player swaps one on the console.
    if (frontend.Game != nullptr && frontend.Game->Console != nullptr) {
        ConsoleOptions options = GetConsoleOptions(*frontend.Game->Console);
        options.Controllers[port] = KindOf(device);
        SetConsoleOptions(*frontend.Game->Console, options);
    }
}

void retro_reset(void)
{
    Session* game = frontend.Game.get();
    if (game == nullptr) {
        return;
    }
    std::vector<uint8_t> previousBios = std::move(game->BiosFile);
    ConsolePtr console = BuildConsole(*game, GetConsoleOptions(*game->Console));
    if (console == nullptr) {
        // The old console keeps running on the bytes it was built from.
        game->BiosFile = std::move(previousBios);
        return;
    }
    game->Console = std::move(console);
}

void retro_run(void)
{
    Session* game = frontend.Game.get();
    if (game == nullptr) {
        return;
    }
    bool updated = false;
    if (Environment(retro::EnvGetVariableUpdate, &updated) && updated) {
        ApplyChangedSettings(*game);
    }
    if (frontend.InputPoll != nullptr) {
        frontend.InputPoll();
    }
    FrameInput input;
    const ConsoleOptions& options = GetConsoleOptions(*game->Console);
    ControllerWords(options.Controllers, game->Current, input);
    RunFrame(*game->Console, input, game->Sound);
    ShowPicture(*game);
    PlaySound(*game);
}

size_t retro_serialize_size(void)
{
    return StateHeaderSize + SaveStateMaxSize();
}

bool retro_serialize(void* data, size_t size)
{
    Session* game = frontend.Game.get();
    if (game == nullptr || size < retro_serialize_size()) {
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(data);
    const size_t length = EncodeSaveState(*game->Console, bytes + StateHeaderSize);
    if (length == 0) {
        return false;
    }
    PutU64(bytes + StateLengthAt, length);
    PutU64(bytes + StateCarryAt, static_cast<uint64_t>(game->Sound.Carry));
    std::memset(bytes + StateHeaderSize + length, 0, size - StateHeaderSize - length);
    return true;
}

bool retro_unserialize(const void* data, size_t size)
{
    Session* game = frontend.Game.get();
    if (game == nullptr || size < StateHeaderSize) {
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint64_t length = GetU64(bytes + StateLengthAt);
    const auto carry = static_cast<int64_t>(GetU64(bytes + StateCarryAt));
    if (length > size - StateHeaderSize || carry < 0 || carry >= CarryLimit) {
        Log(retro::LogWarn, "save state refused: not one of this core's");
        return false;
    }
    if (const char* refusal = DecodeSaveState(*game->Console, bytes + StateHeaderSize, static_cast<size_t>(length))) {
        Log(retro::LogWarn, "save state refused: %s", refusal);
        return false;
    }
    game->Sound.Carry = carry;
    return true;
}

void retro_cheat_reset(void) {}

void retro_cheat_set(unsigned, bool, const char*) {}

bool retro_load_game(const retro::GameInfo* info)
{
    frontend.Game.reset();
    if (info == nullptr || (info->Data == nullptr && info->Size != 0)) {
        Log(retro::LogError, "no cartridge given: the core needs the cartridge's bytes");
        return false;
    }
    auto game = std::make_unique<Session>();
    const uint8_t* bytes = static_cast<const uint8_t*>(info->Data);
    if (bytes != nullptr) {
        game->Cartridge.assign(bytes, bytes + info->Size);
    }
    game->CartridgeName = info->Path != nullptr ? std::filesystem::path(info->Path).filename().string() : "cartridge";
    game->Current = ReadSettings();
    game->Console = BuildConsole(*game, OptionsOf(game->Current, ConsoleOptions{}));
    if (game->Console == nullptr) {
        return false;
    }
    retro::PixelFormat format = retro::PixelFormatXrgb8888;
    if (!Environment(retro::EnvSetPixelFormat, &format)) {
        Log(retro::LogError, "the frontend cannot show XRGB8888 pictures");
        return false;
    }
    frontend.Descriptors.clear();
    for (unsigned port = 0; port < Ports; ++port) {
        for (const ControlName& control : PortControls) {
            frontend.Descriptors.push_back({port, control.Device, control.Index, control.Id, control.Description});
        }
    }
    frontend.Descriptors.push_back({0, 0, 0, 0, nullptr});
    Environment(retro::EnvSetInputDescriptors, frontend.Descriptors.data());
    retro::KeyboardCallback keyboard{KeyboardEvent};
    Environment(retro::EnvSetKeyboardCallback, &keyboard);
    frontend.Game = std::move(game);
    return true;
}

bool retro_load_game_special(unsigned, const retro::GameInfo*, size_t)
{
    return false;
}

void retro_unload_game(void)
{
    frontend.Game.reset();
}

unsigned retro_get_region(void)
{
    return frontend.Game != nullptr && frontend.Game->Current.Pal && frontend.Game->Current.Accurate
               ? retro::RegionPal
               : retro::RegionNtsc;
}

void* retro_get_memory_data(unsigned id)
{
    if (id != retro::MemorySystemRam || frontend.Game == nullptr) {
        return nullptr;
    }
    return ConsoleRam(*frontend.Game->Console);
}

size_t retro_get_memory_size(unsigned id)
{
    return id == retro::MemorySystemRam && frontend.Game != nullptr ? ConsoleRamSize : 0;
}

}  // extern "C"
