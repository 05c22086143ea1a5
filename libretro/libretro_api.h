// The part of the libretro interface that Pelkor's core uses, declared from the interface's
// documentation: the entry points a frontend (RetroArch) looks up in the core's shared library,
// the callbacks it hands over, the records both sides fill in and the numbers of the environment
// calls, devices, buttons, keys and memories the core speaks of.
//
// Models: version 1 of the interface, as far as a core with a software picture in XRGB8888,
// batched stereo sound, RetroPads, a keyboard, the first core-option interface (key and
// "Description; value|value" strings), save states and the system RAM needs.
//
// Deliberately not: the rest of the interface (hardware rendering, subsystems, disk control,
// cheats beyond the two empty entry points, later core-option versions, messages). Every number
// here must equal the frontend's; a name is added only together with its use.
//
// How it is called: the core's front end (pelkor_libretro.cpp) defines the retro_* functions
// declared below; the tests include the header for the records and numbers and reach the
// functions through dlsym.
#pragma once

#include <cstddef>
#include <cstdint>

namespace retro {

constexpr unsigned ApiVersion = 1;

// Devices: the low byte is the base type; a core's own kind of a base type (a subclass) puts its
// number plus one above it.
constexpr unsigned DeviceTypeShift = 8;
constexpr unsigned DeviceMask = (1u << DeviceTypeShift) - 1;
constexpr unsigned DeviceNone = 0;
constexpr unsigned DeviceJoypad = 1;
constexpr unsigned DeviceMouse = 2;
constexpr unsigned DeviceAnalog = 5;
constexpr unsigned DeviceSubclass(unsigned base, unsigned id)
{
    return ((id + 1) << DeviceTypeShift) | base;
}

// RetroPad buttons (the ids of DeviceJoypad).
constexpr unsigned JoypadB = 0;
constexpr unsigned JoypadY = 1;
constexpr unsigned JoypadSelect = 2;
constexpr unsigned JoypadStart = 3;
constexpr unsigned JoypadUp = 4;
constexpr unsigned JoypadDown = 5;
constexpr unsigned JoypadLeft = 6;
constexpr unsigned JoypadRight = 7;
constexpr unsigned JoypadA = 8;
constexpr unsigned JoypadX = 9;
constexpr unsigned JoypadL = 10;
constexpr unsigned JoypadR = 11;
constexpr unsigned JoypadL2 = 12;
constexpr unsigned JoypadR2 = 13;
constexpr unsigned JoypadL3 = 14;
constexpr unsigned JoypadR3 = 15;
constexpr unsigned JoypadButtons = 16;

// Sticks (the indexes and ids of DeviceAnalog): -0x8000 to 0x7FFF, negative up and left.
constexpr unsigned AnalogLeft = 0;
constexpr unsigned AnalogRight = 1;
constexpr unsigned AnalogX = 0;
constexpr unsigned AnalogY = 1;

// The mouse (the ids of DeviceMouse): X and Y are the pixels moved since the last poll.
constexpr unsigned MouseX = 0;
constexpr unsigned MouseY = 1;
constexpr unsigned MouseLeft = 2;
constexpr unsigned MouseRight = 3;

constexpr unsigned RegionNtsc = 0;
constexpr unsigned RegionPal = 1;

constexpr unsigned MemorySystemRam = 2;

// Environment calls (the first argument of the environment callback) and what `data` points at.
constexpr unsigned EnvGetSystemDirectory = 9;    // const char**
constexpr unsigned EnvSetPixelFormat = 10;       // const PixelFormat*
constexpr unsigned EnvSetInputDescriptors = 11;  // const InputDescriptor*, ended by a null description
constexpr unsigned EnvSetKeyboardCallback = 12;  // const KeyboardCallback*
constexpr unsigned EnvGetVariable = 15;          // Variable*: key in, value out
constexpr unsigned EnvSetVariables = 16;         // const Variable*, ended by a null key
constexpr unsigned EnvGetVariableUpdate = 17;    // bool*
constexpr unsigned EnvGetLogInterface = 27;      // LogCallback*
constexpr unsigned EnvSetSystemAvInfo = 32;      // const SystemAvInfo*
constexpr unsigned EnvSetControllerInfo = 35;    // const ControllerInfo*, one a port, ended by zeros
constexpr unsigned EnvSetGeometry = 37;          // const GameGeometry*

// 0 is the default 0RGB1555, 2 RGB565; the core asks for 32-bit pixels, 0x00RRGGBB in a word.
enum PixelFormat : int {
    PixelFormatXrgb8888 = 1,
};

enum LogLevel : int {
    LogDebug = 0,
    LogInfo = 1,
    LogWarn = 2,
    LogError = 3,
};

// Keyboard key codes: the printable keys are their ASCII codes, the numeric keypad from 256.
constexpr unsigned KeyHash = 35;
constexpr unsigned KeyAsterisk = 42;
constexpr unsigned KeyMinus = 45;
constexpr unsigned Key0 = 48;
constexpr unsigned Key9 = 57;
constexpr unsigned KeyEquals = 61;
constexpr unsigned KeyPad0 = 256;
constexpr unsigned KeyPad9 = 265;
constexpr unsigned KeyPadMultiply = 268;
constexpr unsigned KeyPadMinus = 269;
constexpr unsigned KeyPadEquals = 272;

using LogPrintf = void (*)(LogLevel level, const char* format, ...);
using EnvironmentFunction = bool (*)(unsigned command, void* data);
using VideoRefreshFunction = void (*)(const void* pixels, unsigned width, unsigned height, size_t pitch);
using AudioSampleFunction = void (*)(int16_t left, int16_t right);
using AudioSampleBatchFunction = size_t (*)(const int16_t* interleaved, size_t frames);
using InputPollFunction = void (*)();
using InputStateFunction = int16_t (*)(unsigned port, unsigned device, unsigned index, unsigned id);
using KeyboardEventFunction = void (*)(bool down, unsigned keycode, uint32_t character, uint16_t modifiers);

struct SystemInfo {
    const char* LibraryName;
    const char* LibraryVersion;
    const char* ValidExtensions;  // without dots, separated by '|'
    bool NeedFullpath;            // false: the frontend hands the content's bytes over
    bool BlockExtract;
};

struct GameGeometry {
    unsigned BaseWidth;
    unsigned BaseHeight;
    unsigned MaxWidth;
    unsigned MaxHeight;
    float AspectRatio;  // 0 or less: width / height
};

struct SystemTiming {
    double Fps;
    double SampleRate;
};

struct SystemAvInfo {
    GameGeometry Geometry;
    SystemTiming Timing;
};

struct GameInfo {
    const char* Path;
    const void* Data;
    size_t Size;
    const char* Meta;
};

struct Variable {
    const char* Key;
    const char* Value;
};

struct InputDescriptor {
    unsigned Port;
    unsigned Device;
    unsigned Index;
    unsigned Id;
    const char* Description;
};

struct ControllerDescription {
    const char* Description;
    unsigned Id;
};

struct ControllerInfo {
    const ControllerDescription* Types;
    unsigned TypeCount;
};

struct LogCallback {
    LogPrintf Log;
};

struct KeyboardCallback {
    KeyboardEventFunction Callback;
};

}  // namespace retro

// The entry points, with C names because the frontend finds them by name.
extern "C" {
void retro_set_environment(retro::EnvironmentFunction environment);
void retro_set_video_refresh(retro::VideoRefreshFunction refresh);
void retro_set_audio_sample(retro::AudioSampleFunction sample);
void retro_set_audio_sample_batch(retro::AudioSampleBatchFunction batch);
void retro_set_input_poll(retro::InputPollFunction poll);
void retro_set_input_state(retro::InputStateFunction state);
void retro_init(void);
void retro_deinit(void);
unsigned retro_api_version(void);
void retro_get_system_info(retro::SystemInfo* info);
void retro_get_system_av_info(retro::SystemAvInfo* info);
void retro_set_controller_port_device(unsigned port, unsigned device);
void retro_reset(void);
void retro_run(void);
size_t retro_serialize_size(void);
bool retro_serialize(void* data, size_t size);
bool retro_unserialize(const void* data, size_t size);
void retro_cheat_reset(void);
void retro_cheat_set(unsigned index, bool enabled, const char* code);
bool retro_load_game(const retro::GameInfo* game);
bool retro_load_game_special(unsigned type, const retro::GameInfo* info, size_t count);
void retro_unload_game(void);
unsigned retro_get_region(void);
void* retro_get_memory_data(unsigned id);
size_t retro_get_memory_size(unsigned id);
}
