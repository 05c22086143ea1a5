// The libretro core as a frontend sees it: the built pelkor_libretro.so opened with dlopen and
// driven only through its retro_* functions, with this test's own callbacks in the frontend's
// place (options, system folder, log, picture, sound, pads, keyboard).
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console.h"
#include "libretro_api.h"
#include "png_file.h"

extern char** environ;

namespace {

constexpr double ConsoleClock = 3579545.0;
constexpr double ReportedRate = 44100.0;

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string CartPath(const std::string& name)
{
    return std::string(PELKOR_CARTS_DIR) + "/" + name;
}

// The core's entry points, looked up once for the whole program.
struct Core {
    void* Library = nullptr;
#define PELKOR_ENTRY(name) decltype(&::name) name = nullptr;
    PELKOR_ENTRY(retro_set_environment)
    PELKOR_ENTRY(retro_set_video_refresh)
    PELKOR_ENTRY(retro_set_audio_sample)
    PELKOR_ENTRY(retro_set_audio_sample_batch)
    PELKOR_ENTRY(retro_set_input_poll)
    PELKOR_ENTRY(retro_set_input_state)
    PELKOR_ENTRY(retro_init)
    PELKOR_ENTRY(retro_deinit)
    PELKOR_ENTRY(retro_api_version)
    PELKOR_ENTRY(retro_get_system_info)
    PELKOR_ENTRY(retro_get_system_av_info)
    PELKOR_ENTRY(retro_set_controller_port_device)
    PELKOR_ENTRY(retro_reset)
    PELKOR_ENTRY(retro_run)
    PELKOR_ENTRY(retro_serialize_size)
    PELKOR_ENTRY(retro_serialize)
    PELKOR_ENTRY(retro_unserialize)
    PELKOR_ENTRY(retro_load_game)
    PELKOR_ENTRY(retro_unload_game)
    PELKOR_ENTRY(retro_get_region)
    PELKOR_ENTRY(retro_get_memory_data)
    PELKOR_ENTRY(retro_get_memory_size)
#undef PELKOR_ENTRY

    Core()
    {
        Library = dlopen(PELKOR_LIBRETRO_CORE, RTLD_NOW | RTLD_LOCAL);
        if (Library == nullptr) return;
#define PELKOR_LOOKUP(name) name = reinterpret_cast<decltype(name)>(dlsym(Library, #name));
        PELKOR_LOOKUP(retro_set_environment)
        PELKOR_LOOKUP(retro_set_video_refresh)
        PELKOR_LOOKUP(retro_set_audio_sample)
        PELKOR_LOOKUP(retro_set_audio_sample_batch)
        PELKOR_LOOKUP(retro_set_input_poll)
        PELKOR_LOOKUP(retro_set_input_state)
        PELKOR_LOOKUP(retro_init)
        PELKOR_LOOKUP(retro_deinit)
        PELKOR_LOOKUP(retro_api_version)
        PELKOR_LOOKUP(retro_get_system_info)
        PELKOR_LOOKUP(retro_get_system_av_info)
        PELKOR_LOOKUP(retro_set_controller_port_device)
        PELKOR_LOOKUP(retro_reset)
        PELKOR_LOOKUP(retro_run)
        PELKOR_LOOKUP(retro_serialize_size)
        PELKOR_LOOKUP(retro_serialize)
        PELKOR_LOOKUP(retro_unserialize)
        PELKOR_LOOKUP(retro_load_game)
        PELKOR_LOOKUP(retro_unload_game)
        PELKOR_LOOKUP(retro_get_region)
        PELKOR_LOOKUP(retro_get_memory_data)
        PELKOR_LOOKUP(retro_get_memory_size)
#undef PELKOR_LOOKUP
    }

    bool Complete() const
    {
        return Library != nullptr && retro_set_environment != nullptr && retro_get_memory_size != nullptr &&
               retro_run != nullptr && retro_load_game != nullptr && retro_unserialize != nullptr;
    }
};

Core& TheCore()
{
    static Core core;
    return core;
}

struct Picture {
    unsigned Width = 0;
    unsigned Height = 0;
    std::vector<uint32_t> Pixels;
    bool operator==(const Picture&) const = default;
};

struct LogLine {
    retro::LogLevel Level;
    std::string Text;
};

// The frontend this test plays: what the core asked for and gave, and what it is told.
struct Host {
    std::map<std::string, std::string> Options;
    bool OptionsChanged = false;
    std::string SystemDirectory;
    bool HasSystemDirectory = true;  // false: the frontend answers that it has no system folder
    std::vector<LogLine> Log;
    int PixelFormat = -1;
    std::optional<retro::SystemAvInfo> AvInfoSent;
    std::optional<retro::GameGeometry> GeometrySent;
    std::set<std::string> Keys;  // the option keys the core declared
    retro::KeyboardEventFunction Keyboard = nullptr;
    std::vector<retro::ControllerDescription> PortTypes;
    // Per frame: the picture and the interleaved stereo samples given.
    Picture Shown;
    std::vector<int16_t> Sound;
    size_t Batches = 0;
    // The pads: a bit per RetroPad button, and the left stick.
    uint32_t Buttons[2] = {0, 0};
    int16_t StickX[2] = {0, 0};
    int16_t StickY[2] = {0, 0};
    int16_t RightY[2] = {0, 0};  // the right stick's Y
    // The mouse: pixels moved since the last poll, and its buttons (bit 0 left, bit 1 right).
    int16_t MouseX = 0;
    int16_t MouseY = 0;
    uint32_t MouseButtons = 0;

    bool Logged(retro::LogLevel atLeast, const std::string& part) const
    {
        for (const LogLine& line : Log) {
            if (line.Level >= atLeast && line.Text.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

Host* host = nullptr;

void HostLog(retro::LogLevel level, const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    host->Log.push_back({level, text});
}

bool HostEnvironment(unsigned command, void* data)
{
    switch (command) {
    case retro::EnvGetLogInterface: static_cast<retro::LogCallback*>(data)->Log = HostLog; return true;
    case retro::EnvGetSystemDirectory:
        if (!host->HasSystemDirectory) return false;
        *static_cast<const char**>(data) = host->SystemDirectory.c_str();
        return true;
    case retro::EnvSetPixelFormat: host->PixelFormat = *static_cast<const retro::PixelFormat*>(data); return true;
    case retro::EnvSetVariables:
        for (auto* variable = static_cast<const retro::Variable*>(data); variable->Key != nullptr; ++variable) {
            host->Keys.insert(variable->Key);
        }
        return true;
    case retro::EnvGetVariable: {
        auto* variable = static_cast<retro::Variable*>(data);
        const auto found = host->Options.find(variable->Key);
        variable->Value = found != host->Options.end() ? found->second.c_str() : nullptr;
        return found != host->Options.end();
    }
    case retro::EnvGetVariableUpdate:
        *static_cast<bool*>(data) = host->OptionsChanged;
        host->OptionsChanged = false;
        return true;
    case retro::EnvSetSystemAvInfo: host->AvInfoSent = *static_cast<const retro::SystemAvInfo*>(data); return true;
    case retro::EnvSetGeometry: host->GeometrySent = *static_cast<const retro::GameGeometry*>(data); return true;
    case retro::EnvSetKeyboardCallback:
        host->Keyboard = static_cast<const retro::KeyboardCallback*>(data)->Callback;
        return true;
    case retro::EnvSetControllerInfo: {
        const auto* info = static_cast<const retro::ControllerInfo*>(data);
        host->PortTypes.assign(info->Types, info->Types + info->TypeCount);
        return true;
    }
    case retro::EnvSetInputDescriptors: return true;
    default: return false;
    }
}

void HostVideo(const void* pixels, unsigned width, unsigned height, size_t pitch)
{
    host->Shown.Width = width;
    host->Shown.Height = height;
    host->Shown.Pixels.clear();
    for (unsigned y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + y * pitch);
        host->Shown.Pixels.insert(host->Shown.Pixels.end(), row, row + width);
    }
}

size_t HostAudioBatch(const int16_t* interleaved, size_t frames)
{
    host->Sound.insert(host->Sound.end(), interleaved, interleaved + 2 * frames);
    ++host->Batches;
    return frames;
}

void HostAudioSample(int16_t left, int16_t right)
{
    host->Sound.push_back(left);
    host->Sound.push_back(right);
}

void HostInputPoll() {}

int16_t HostInputState(unsigned port, unsigned device, unsigned index, unsigned id)
{
    if (port >= 2) return 0;
    if (device == retro::DeviceJoypad && index == 0 && id < retro::JoypadButtons) {
        return (host->Buttons[port] >> id & 1) != 0 ? 1 : 0;
    }
    if (device == retro::DeviceAnalog && index == retro::AnalogLeft) {
        return id == retro::AnalogX ? host->StickX[port] : host->StickY[port];
    }
    if (device == retro::DeviceAnalog && index == retro::AnalogRight && id == retro::AnalogY) {
        return host->RightY[port];
    }
    // One mouse, the first port's, as a frontend has it.
    if (device == retro::DeviceMouse && port == 0) {
        switch (id) {
        case retro::MouseX: return host->MouseX;
        case retro::MouseY: return host->MouseY;
        case retro::MouseLeft: return (host->MouseButtons & 1) != 0 ? 1 : 0;
        case retro::MouseRight: return (host->MouseButtons & 2) != 0 ? 1 : 0;
        default: return 0;
        }
    }
    return 0;
}

// A temporary system folder, removed at the end.
struct TempFolder {
    std::filesystem::path Path;
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelkor-libretro-XXXXXX").string();
        Path = mkdtemp(pattern.data()) != nullptr ? pattern : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(Path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

// One core session: the callbacks set, retro_init, and at the end the game unloaded and the core
// taken down, so that every test starts from a fresh core.
class CoreTest : public testing::Test {
protected:
    Core& core = TheCore();
    Host frontend;
    TempFolder system;

    void SetUp() override
    {
        ASSERT_TRUE(core.Complete()) << dlerror();
        host = &frontend;
        frontend.SystemDirectory = system.Path.string();
        core.retro_set_environment(HostEnvironment);
        core.retro_set_video_refresh(HostVideo);
        core.retro_set_audio_sample(HostAudioSample);
        core.retro_set_audio_sample_batch(HostAudioBatch);
        core.retro_set_input_poll(HostInputPoll);
        core.retro_set_input_state(HostInputState);
        core.retro_init();
    }

    void TearDown() override
    {
        if (core.Complete()) {
            // The core keeps its ports' devices: the next test starts with hand controllers.
            for (unsigned port = 0; port < 2; ++port) {
                core.retro_set_controller_port_device(port, retro::DeviceSubclass(retro::DeviceJoypad, 0));
            }
            core.retro_unload_game();
            core.retro_deinit();
        }
        host = nullptr;
    }

    bool Load(const std::vector<uint8_t>& bytes, const char* path = "cartridge.rom")
    {
        const retro::GameInfo info{path, bytes.data(), bytes.size(), nullptr};
        return core.retro_load_game(&info);
    }

    bool LoadCart(const std::string& name) { return Load(ReadFile(CartPath(name)), name.c_str()); }

    // One frame; the picture and sound it gave are in frontend.Shown and frontend.Sound.
    void Frame()
    {
        frontend.Sound.clear();
        frontend.Batches = 0;
        core.retro_run();
    }

    std::vector<Picture> Frames(int count)
    {
        std::vector<Picture> pictures;
        for (int i = 0; i < count; ++i) {
            Frame();
            pictures.push_back(frontend.Shown);
        }
        return pictures;
    }

    retro::SystemAvInfo AvInfo()
    {
        retro::SystemAvInfo info{};
        core.retro_get_system_av_info(&info);
        return info;
    }

    void SetOption(const std::string& key, const std::string& value)
    {
        frontend.Options[key] = value;
        frontend.OptionsChanged = true;
    }

    std::vector<uint8_t> Serialize()
    {
        std::vector<uint8_t> state(core.retro_serialize_size());
        EXPECT_TRUE(core.retro_serialize(state.data(), state.size()));
        return state;
    }
};

TEST_F(CoreTest, DescribesItselfAsTheFrontendExpects)
{
    EXPECT_EQ(core.retro_api_version(), retro::ApiVersion);
    retro::SystemInfo info{};
    core.retro_get_system_info(&info);
    EXPECT_STREQ(info.LibraryName, "Pelkor");
    EXPECT_STREQ(info.ValidExtensions, "rom|col|bin");
    EXPECT_FALSE(info.NeedFullpath);
    const std::set<std::string> keys = {"pelkor_bios", "pelkor_border", "pelkor_picture", "pelkor_all_sprites",
                                        "pelkor_pal", "pelkor_mouse_speed"};
    EXPECT_EQ(frontend.Keys, keys);
    // Hand, Super Action, roller, wheel (kinds of RetroPad), and none.
    ASSERT_EQ(frontend.PortTypes.size(), 5u);
    for (unsigned kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(frontend.PortTypes[kind].Id, retro::DeviceSubclass(retro::DeviceJoypad, kind));
    }
    EXPECT_EQ(frontend.PortTypes[4].Id, retro::DeviceNone);
}

struct CartCase {
    const char* Name;
    bool Draws;   // false: the cartridge keeps its findings in RAM and draws nothing
    bool Sounds;  // within the frames run
};

class Cartridge : public CoreTest, public testing::WithParamInterface<CartCase> {};

// Every frame a full XRGB8888 picture of 256 x 192 (with something on it, for the cartridges
// that draw), and the frame's sound as stereo pairs, as many as the reported rate gives a frame,
// the fraction carried over.
TEST_P(Cartridge, GivesPictureAndSoundEveryFrame)
{
    const CartCase& row = GetParam();
    ASSERT_TRUE(LoadCart(row.Name));
    EXPECT_EQ(frontend.PixelFormat, retro::PixelFormatXrgb8888);
    const retro::SystemAvInfo info = AvInfo();
    EXPECT_EQ(info.Geometry.BaseWidth, 256u);
    EXPECT_EQ(info.Geometry.BaseHeight, 192u);
    EXPECT_EQ(info.Geometry.MaxWidth, 272u);
    EXPECT_EQ(info.Geometry.MaxHeight, 208u);
    EXPECT_FLOAT_EQ(info.Geometry.AspectRatio, 4.0f / 3.0f);
    EXPECT_NEAR(info.Timing.Fps, 59.92, 0.005);
    EXPECT_EQ(info.Timing.SampleRate, ReportedRate);
    EXPECT_EQ(core.retro_get_region(), retro::RegionNtsc);
    ASSERT_EQ(core.retro_get_memory_size(retro::MemorySystemRam), ConsoleRamSize);
    const auto* ram = static_cast<const uint8_t*>(core.retro_get_memory_data(retro::MemorySystemRam));
    ASSERT_NE(ram, nullptr);

    const double perFrame = info.Timing.SampleRate / info.Timing.Fps;
    constexpr int Count = 240;
    size_t samples = 0;
    bool sounded = false;
    // The console's sound runs a frame behind its picture, so the first frame has none.
    Frame();
    for (int frame = 1; frame < Count; ++frame) {
        Frame();
        SCOPED_TRACE(frame);
        ASSERT_EQ(frontend.Shown.Width, 256u);
        ASSERT_EQ(frontend.Shown.Height, 192u);
        ASSERT_EQ(frontend.Shown.Pixels.size(), 256u * 192u);
        ASSERT_EQ(frontend.Sound.size() % 2, 0u);
        const size_t pairs = frontend.Sound.size() / 2;
        EXPECT_NEAR(static_cast<double>(pairs), perFrame, 1.0);
        for (size_t i = 0; i < pairs; ++i) {
            ASSERT_EQ(frontend.Sound[2 * i], frontend.Sound[2 * i + 1]);
            sounded = sounded || frontend.Sound[2 * i] != 0;
        }
        samples += pairs;
    }
    // Carried fractions: the whole run is as long as its frames, to the sample.
    EXPECT_NEAR(static_cast<double>(samples), (Count - 1) * perFrame, 1.0);
    const std::set<uint32_t> colours(frontend.Shown.Pixels.begin(), frontend.Shown.Pixels.end());
    EXPECT_EQ(colours.size() >= 3, row.Draws) << colours.size() << " colours";
    EXPECT_EQ(sounded, row.Sounds);
    // The view of the RAM is the running console's: the cartridge has written to it.
    const std::set<uint8_t> values(ram, ram + ConsoleRamSize);
    EXPECT_GT(values.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Carts, Cartridge,
                         testing::Values(CartCase{"demo.rom", true, false}, CartCase{"sprites.rom", true, false},
                                         CartCase{"game_module.rom", false, true},
                                         CartCase{"megacart.rom", false, false}),
                         [](const auto& row) {
                             std::string name = row.param.Name;
                             return name.substr(0, name.find('.'));
                         });

struct BadImage {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Reason;
};

class Refused : public CoreTest, public testing::WithParamInterface<BadImage> {};

TEST_P(Refused, ImageIsRefusedWithTheReasonLogged)
{
    EXPECT_FALSE(Load(GetParam().Bytes, "bad.rom"));
    EXPECT_TRUE(frontend.Logged(retro::LogError, GetParam().Reason));
    EXPECT_TRUE(frontend.Logged(retro::LogError, "bad.rom"));
    EXPECT_EQ(core.retro_get_memory_data(retro::MemorySystemRam), nullptr);
    core.retro_run();  // nothing loaded: nothing to run, and no crash
}

std::vector<uint8_t> HeaderThen(size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    bytes[0] = 0xAA;
    bytes[1] = 0x55;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Images, Refused,
                         testing::Values(BadImage{"Empty", {}, "SHORT FILE"},
                                         BadImage{"NoHeader", std::vector<uint8_t>(8192, 0), "INVALID IMAGE"},
                                         BadImage{"TooShort", HeaderThen(2048), "SHORT FILE"}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(CoreTest, NoContentIsRefused)
{
    EXPECT_FALSE(core.retro_load_game(nullptr));
    EXPECT_TRUE(frontend.Logged(retro::LogError, "no cartridge"));
}

// The pads' pattern for frame `frame`, so that the games move.
void HoldPattern(Host& frontend, int frame)
{
    static const uint32_t Held[] = {0, 1u << retro::JoypadRight, 1u << retro::JoypadDown | 1u << retro::JoypadB,
                                    1u << retro::JoypadLeft | 1u << retro::JoypadA};
    frontend.Buttons[0] = Held[(frame / 7) % 4];
    frontend.Buttons[1] = Held[(frame / 11 + 1) % 4];
}

struct Recording {
    std::vector<Picture> Pictures;
    std::vector<int16_t> Sound;
    bool operator==(const Recording&) const = default;
};

class Deterministic : public CoreTest, public testing::WithParamInterface<const char*> {
protected:
    Recording Record(int first, int count)
    {
        Recording run;
        for (int frame = first; frame < first + count; ++frame) {
            HoldPattern(frontend, frame);
            Frame();
            run.Pictures.push_back(frontend.Shown);
            run.Sound.insert(run.Sound.end(), frontend.Sound.begin(), frontend.Sound.end());
        }
        return run;
    }
};

// A state loaded back gives the same frames and the same sound for the same input.
TEST_P(Deterministic, StateReplaysTheSameFrames)
{
    ASSERT_TRUE(LoadCart(GetParam()));
    Record(0, 47);
    const std::vector<uint8_t> state = Serialize();
    const Recording first = Record(47, 90);
    ASSERT_TRUE(core.retro_unserialize(state.data(), state.size()));
    const Recording second = Record(47, 90);
    EXPECT_TRUE(first == second);
    ASSERT_FALSE(first.Sound.empty());
    // And the same state saved twice is the same bytes.
    ASSERT_TRUE(core.retro_unserialize(state.data(), state.size()));
    EXPECT_EQ(Serialize(), state);
}

// RetroArch's run-ahead of one frame, on one instance: each frame is run unseen, saved, the next
// frame run and shown, and the save loaded back. What it shows is the plain run one frame early.
TEST_P(Deterministic, RunAheadShowsThePlainRunOneFrameEarly)
{
    constexpr int Count = 120;
    ASSERT_TRUE(LoadCart(GetParam()));
    const Recording plain = Record(0, Count + 1);
    core.retro_reset();
    Recording ahead;
    for (int frame = 0; frame < Count; ++frame) {
        HoldPattern(frontend, frame);
        Frame();
        const std::vector<uint8_t> state = Serialize();
        HoldPattern(frontend, frame + 1);
        Frame();
        ahead.Pictures.push_back(frontend.Shown);
        ASSERT_TRUE(core.retro_unserialize(state.data(), state.size())) << frame;
    }
    for (int frame = 0; frame < Count; ++frame) {
        ASSERT_TRUE(ahead.Pictures[frame] == plain.Pictures[frame + 1]) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Carts, Deterministic, testing::Values("demo.rom", "game_module.rom", "megacart.rom"),
                         [](const auto& row) {
                             std::string name = row.param;
                             return name.substr(0, name.find('.'));
                         });

// A reset is a power-on: the frames after it are the frames after the load.
TEST_F(CoreTest, ResetStartsTheSameCartridgeAfresh)
{
    ASSERT_TRUE(LoadCart("demo.rom"));
    frontend.Buttons[0] = 1u << retro::JoypadRight;
    const std::vector<Picture> first = Frames(60);
    Frames(100);
    core.retro_reset();
    EXPECT_TRUE(Frames(60) == first);
}

TEST_F(CoreTest, StatesThatAreNotThisCartridgesAreRefused)
{
    ASSERT_TRUE(LoadCart("megacart.rom"));
    Frames(10);
    const std::vector<uint8_t> other = Serialize();
    core.retro_unload_game();
    ASSERT_TRUE(LoadCart("demo.rom"));
    Frames(10);
    const std::vector<uint8_t> kept = Serialize();
    EXPECT_FALSE(core.retro_unserialize(other.data(), other.size()));
    EXPECT_TRUE(frontend.Logged(retro::LogWarn, "another cartridge"));
    const std::vector<uint8_t> zeros(core.retro_serialize_size(), 0);
    EXPECT_FALSE(core.retro_unserialize(zeros.data(), zeros.size()));
    std::vector<uint8_t> damaged = kept;
    damaged[damaged.size() / 8] ^= 0x55;
    EXPECT_FALSE(core.retro_unserialize(damaged.data(), damaged.size()));
    EXPECT_FALSE(core.retro_unserialize(kept.data(), 8));
    // Refused states leave the console as it was.
    EXPECT_EQ(Serialize(), kept);
}

// What the controllers cartridge read this frame from both controllers in both modes: the first
// bytes of its RAM.
struct Reads {
    uint8_t Bytes[4];
    bool operator==(const Reads&) const = default;
};

// The reads a console of our own gives for a controller word held on controller 1, to compare
// the core's with.
Reads ConsoleReads(uint16_t word)
{
    const std::vector<uint8_t> bios = ReadFile(PELKOR_BIOS_IMAGE);
    const std::vector<uint8_t> cart = ReadFile(CartPath("controllers.rom"));
    ConsoleDescription description;
    description.Bios = {"coleco.rom", true, bios, bios.size()};
    description.Cartridge = {"controllers.rom", true, cart, cart.size()};
    description.Options.Verbose = 0;
    ConsoleFailure failure;
    ConsolePtr console(CreateConsole(description, failure));
    EXPECT_NE(console, nullptr);
    Reads reads{};
    if (console == nullptr) return reads;
    FrameInput input;
    for (int frame = 0; frame < 30; ++frame) RunFrame(*console, input);
    input.Words[0] = word;
    for (int frame = 0; frame < 4; ++frame) RunFrame(*console, input);
    std::memcpy(reads.Bytes, ConsoleRam(*console), sizeof reads.Bytes);
    return reads;
}

constexpr uint32_t Button(unsigned id)
{
    return 1u << id;
}

struct Control {
    const char* Name;
    uint32_t Buttons;  // RetroPad buttons held on port 1
    int16_t StickX;    // and its left stick
    int16_t StickY;
    unsigned Keycode;   // a keyboard key held instead, 0 for none
    uint16_t Expected;  // the controller word the console must get
};

constexpr uint16_t KeyWord(uint8_t key)
{
    return static_cast<uint16_t>((JoyIdle & ~JoyKeyMask) | key);
}

constexpr uint16_t Without(uint16_t bits)
{
    return static_cast<uint16_t>(JoyIdle & ~bits);
}

const uint32_t Shift = Button(retro::JoypadR2);

const Control Controls[] = {
    {"Y", Button(retro::JoypadY), 0, 0, 0, KeyWord(1)},
    {"X", Button(retro::JoypadX), 0, 0, 0, KeyWord(2)},
    {"L", Button(retro::JoypadL), 0, 0, 0, KeyWord(3)},
    {"R", Button(retro::JoypadR), 0, 0, 0, KeyWord(4)},
    {"L2", Button(retro::JoypadL2), 0, 0, 0, KeyWord(5)},
    {"R2Y", Shift | Button(retro::JoypadY), 0, 0, 0, KeyWord(6)},
    {"R2X", Shift | Button(retro::JoypadX), 0, 0, 0, KeyWord(7)},
    {"R2L", Shift | Button(retro::JoypadL), 0, 0, 0, KeyWord(8)},
    {"R2R", Shift | Button(retro::JoypadR), 0, 0, 0, KeyWord(9)},
    {"R2L2", Shift | Button(retro::JoypadL2), 0, 0, 0, KeyWord(0)},
    {"Select", Button(retro::JoypadSelect), 0, 0, 0, KeyWord(KeyStar)},
    {"Start", Button(retro::JoypadStart), 0, 0, 0, KeyWord(KeyHash)},
    // B the left fire button (the word's fire B, read in the stick's half), A the right one.
    {"B", Button(retro::JoypadB), 0, 0, 0, Without(JoyFireB)},
    {"A", Button(retro::JoypadA), 0, 0, 0, Without(JoyFireA)},
    {"UpRight", Button(retro::JoypadUp) | Button(retro::JoypadRight), 0, 0, 0, Without(JoyUp | JoyRight)},
    {"StickDownLeft", 0, -0x6000, 0x6000, 0, Without(JoyDown | JoyLeft)},
    {"StickResting", 0, 0x1000, -0x1000, 0, JoyIdle},
    {"Keyboard0", 0, 0, 0, retro::Key0, KeyWord(0)},
    {"Keyboard7", 0, 0, 0, retro::Key0 + 7, KeyWord(7)},
    {"KeyboardPad9", 0, 0, 0, retro::KeyPad9, KeyWord(9)},
    {"KeyboardMinus", 0, 0, 0, retro::KeyMinus, KeyWord(KeyStar)},
    {"KeyboardAsterisk", 0, 0, 0, retro::KeyAsterisk, KeyWord(KeyStar)},
    {"KeyboardEquals", 0, 0, 0, retro::KeyEquals, KeyWord(KeyHash)},
    {"KeyboardHash", 0, 0, 0, retro::KeyHash, KeyWord(KeyHash)},
};

class Controller : public CoreTest, public testing::WithParamInterface<Control> {
protected:
    // The controllers cartridge's reads after 30 idle frames and 4 with the control held.
    Reads CoreReads(const Control& control)
    {
        EXPECT_TRUE(LoadCart("controllers.rom"));
        Frames(30);
        frontend.Buttons[0] = control.Buttons;
        frontend.StickX[0] = control.StickX;
        frontend.StickY[0] = control.StickY;
        if (control.Keycode != 0) {
            EXPECT_NE(frontend.Keyboard, nullptr);
            if (frontend.Keyboard != nullptr) frontend.Keyboard(true, control.Keycode, 0, 0);
        }
        Frames(4);
        Reads reads{};
        std::memcpy(reads.Bytes, core.retro_get_memory_data(retro::MemorySystemRam), sizeof reads.Bytes);
        if (control.Keycode != 0 && frontend.Keyboard != nullptr) frontend.Keyboard(false, control.Keycode, 0, 0);
        return reads;
    }
};

TEST_P(Controller, ReachesTheConsoleAsItsWord)
{
    const Control& control = GetParam();
    const Reads expected = ConsoleReads(control.Expected);
    if (control.Expected != JoyIdle) {
        ASSERT_FALSE(expected == ConsoleReads(JoyIdle)) << "the cartridge does not show this control";
    }
    EXPECT_TRUE(CoreReads(control) == expected);
}

INSTANTIATE_TEST_SUITE_P(Controls, Controller, testing::ValuesIn(Controls),
                         [](const auto& row) { return std::string(row.param.Name); });

// With no controller in the port, what the pad does never reaches the console.
TEST_F(CoreTest, EmptyPortGivesAnIdleController)
{
    core.retro_set_controller_port_device(0, retro::DeviceNone);
    ASSERT_TRUE(LoadCart("controllers.rom"));
    Frames(30);
    frontend.Buttons[0] = Button(retro::JoypadY) | Button(retro::JoypadUp) | Button(retro::JoypadB);
    Frames(4);
    Reads reads{};
    std::memcpy(reads.Bytes, core.retro_get_memory_data(retro::MemorySystemRam), sizeof reads.Bytes);
    EXPECT_TRUE(reads == ConsoleReads(JoyIdle));
    core.retro_set_controller_port_device(0, retro::DeviceSubclass(retro::DeviceJoypad, 0));
}

// The Super Action Controller's purple and blue buttons (keys 12 and 13) on the stick clicks;
// a hand controller's clicks press nothing.
TEST_F(CoreTest, SuperActionButtonsOnTheStickClicks)
{
    struct Click {
        unsigned Device;
        uint32_t Buttons;
        uint16_t Expected;
    };
    const unsigned Sac = retro::DeviceSubclass(retro::DeviceJoypad, 1);
    const Click clicks[] = {
        {Sac, Button(retro::JoypadL3), KeyWord(12)},
        {Sac, Button(retro::JoypadR3) | Button(retro::JoypadB), static_cast<uint16_t>(KeyWord(13) & ~JoyFireB)},
        {Sac, Button(retro::JoypadL3) | Button(retro::JoypadY), KeyWord(1)},  // a keypad key goes first
        {retro::DeviceSubclass(retro::DeviceJoypad, 0), Button(retro::JoypadL3), JoyIdle},
    };
    for (const Click& click : clicks) {
        ASSERT_TRUE(LoadCart("controllers.rom"));
        core.retro_set_controller_port_device(0, click.Device);
        Frames(30);
        frontend.Buttons[0] = click.Buttons;
        Frames(4);
        frontend.Buttons[0] = 0;
        Reads reads{};
        std::memcpy(reads.Bytes, core.retro_get_memory_data(retro::MemorySystemRam), sizeof reads.Bytes);
        EXPECT_TRUE(reads == ConsoleReads(click.Expected)) << std::hex << click.Expected;
    }
}

struct SpinCase {
    const char* Name;
    unsigned Kind1;  // the ports' devices: kinds of RetroPad (0 hand, 1 Super Action, 2 roller, 3 wheel)
    unsigned Kind2;
    uint32_t Buttons;  // held on the first pad
    int16_t StickX;    // its left stick
    int16_t StickY;
    int16_t RightY;  // its right stick
    int16_t MouseX;  // the mouse's pixels a frame
    int16_t MouseY;
    const char* MouseSpeed;  // the option, null for the default
    int16_t Count1;          // the spinner cartridge's counts after four frames
    int16_t Count2;
};

const SpinCase SpinCases[] = {
    {"HandTurnsNothing", 0, 0, Button(retro::JoypadRight), 0x7FFF, 0, 0x7FFF, 20, 20, nullptr, 0, 0},
    {"WheelDpad", 3, 0, Button(retro::JoypadRight) | Button(retro::JoypadUp), 0, 0, 0, 0, 0, nullptr, 24, 0},
    {"WheelStickEdge", 3, 0, 0, -0x8000, 0, 0, 0, 0, nullptr, -64, 0},
    {"WheelStickDeadZone", 3, 0, 0, 0x1F00, 0, 0, 0, 0, nullptr, 0, 0},
    // The ball is one device: the first pad turns its X (port 1) and its Y (port 2).
    {"RollerBallX", 2, 2, 0, 0x7FFF, 0, 0, 0, 0, nullptr, 64, 0},
    {"RollerBallYFromTheFirstPad", 2, 2, Button(retro::JoypadUp), 0, 0, 0, 0, 0, nullptr, 0, -24},
    {"RollerMouse", 2, 2, 0, 0, 0, 0, 10, -4, nullptr, 20, -8},
    {"RollerMouseCarriesHundredths", 2, 0, 0, 0, 0, 0, 3, 0, nullptr, 6, 0},
    {"WheelMouseFaster", 3, 0, 0, 0, 0, 0, 3, 0, "200", 24, 0},
    {"SuperActionRightStick", 1, 1, Button(retro::JoypadLeft), -0x8000, 0, 0x7FFF, 0, 0, nullptr, 64, 0},
    {"SuperActionMouseY", 1, 0, 0, 0, 0, 0, 9, 8, nullptr, 16, 0},
};

class Spinners : public CoreTest, public testing::WithParamInterface<SpinCase> {};

// The ports' devices chosen after the cartridge runs reach its console; each turns its spinner
// from the pads, sticks and mouse that drive that kind, counted by the spinner cartridge.
TEST_P(Spinners, DeviceChangeReachesTheConsoleAndTurnsItsSpinner)
{
    const SpinCase& c = GetParam();
    if (c.MouseSpeed != nullptr) SetOption("pelkor_mouse_speed", c.MouseSpeed);
    ASSERT_TRUE(LoadCart("spinner.rom"));
    Frames(40);
    core.retro_set_controller_port_device(0, retro::DeviceSubclass(retro::DeviceJoypad, c.Kind1));
    core.retro_set_controller_port_device(1, retro::DeviceSubclass(retro::DeviceJoypad, c.Kind2));
    frontend.Buttons[0] = c.Buttons;
    frontend.StickX[0] = c.StickX;
    frontend.StickY[0] = c.StickY;
    frontend.RightY[0] = c.RightY;
    frontend.MouseX = c.MouseX;
    frontend.MouseY = c.MouseY;
    Frames(4);
    frontend.Buttons[0] = 0;
    frontend.StickX[0] = frontend.StickY[0] = frontend.RightY[0] = 0;
    frontend.MouseX = frontend.MouseY = 0;
    Frames(5);
    const uint8_t* ram = static_cast<const uint8_t*>(core.retro_get_memory_data(retro::MemorySystemRam));
    const auto count = [&](int at) { return static_cast<int16_t>(ram[at] | ram[at + 1] << 8); };
    EXPECT_EQ(count(0), c.Count1);
    EXPECT_EQ(count(2), c.Count2);
}

INSTANTIATE_TEST_SUITE_P(Devices, Spinners, testing::ValuesIn(SpinCases),
                         [](const auto& row) { return std::string(row.param.Name); });

struct TimingCase {
    const char* Name;
    const char* Picture;
    const char* Pal;
    int32_t FrameCycles;
    unsigned Region;
};

class Timing : public CoreTest, public testing::WithParamInterface<TimingCase> {};

// The frame rate is the console's clock over its frame's cycles, and the sound follows it.
TEST_P(Timing, ReportsTheConsolesFrameRate)
{
    const TimingCase& row = GetParam();
    frontend.Options = {{"pelkor_picture", row.Picture}, {"pelkor_pal", row.Pal}};
    ASSERT_TRUE(LoadCart("demo.rom"));
    const double fps = ConsoleClock / row.FrameCycles;
    EXPECT_NEAR(AvInfo().Timing.Fps, fps, 1e-9);
    EXPECT_EQ(core.retro_get_region(), row.Region);
    Frames(2);
    EXPECT_NEAR(static_cast<double>(frontend.Sound.size() / 2), ReportedRate / fps, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Options, Timing,
                         testing::Values(TimingCase{"AccurateNtsc", "accurate", "disabled", 59736, retro::RegionNtsc},
                                         TimingCase{"AccuratePal", "accurate", "enabled", 71364, retro::RegionPal},
                                         TimingCase{"Simplified", "simplified", "disabled", 60000, retro::RegionNtsc}),
                         [](const auto& row) { return std::string(row.param.Name); });

// PAL switched on while running: the frontend is told the new timing before the next frame.
TEST_F(CoreTest, PalSwitchedWhileRunningSendsTheNewTiming)
{
    ASSERT_TRUE(LoadCart("demo.rom"));
    Frames(10);
    EXPECT_FALSE(frontend.AvInfoSent.has_value());
    SetOption("pelkor_pal", "enabled");
    Frames(2);
    ASSERT_TRUE(frontend.AvInfoSent.has_value());
    EXPECT_NEAR(frontend.AvInfoSent->Timing.Fps, ConsoleClock / 71364, 1e-9);
    EXPECT_EQ(frontend.AvInfoSent->Timing.SampleRate, ReportedRate);
    EXPECT_NEAR(static_cast<double>(frontend.Sound.size() / 2), ReportedRate * 71364 / ConsoleClock, 1.0);
    EXPECT_EQ(core.retro_get_region(), retro::RegionPal);
}

// The border changes only the picture's size: the geometry is sent, the timing stays.
TEST_F(CoreTest, BorderShowsTheWholeFrameImage)
{
    ASSERT_TRUE(LoadCart("demo.rom"));
    const Picture inner = Frames(200).back();
    SetOption("pelkor_border", "enabled");
    Frame();
    ASSERT_TRUE(frontend.GeometrySent.has_value());
    EXPECT_FALSE(frontend.AvInfoSent.has_value());
    EXPECT_EQ(frontend.GeometrySent->BaseWidth, 272u);
    EXPECT_EQ(frontend.GeometrySent->BaseHeight, 208u);
    EXPECT_EQ(frontend.Shown.Width, 272u);
    EXPECT_EQ(frontend.Shown.Height, 208u);
    EXPECT_EQ(AvInfo().Geometry.BaseWidth, 272u);
    SetOption("pelkor_border", "disabled");
    Frame();
    EXPECT_EQ(frontend.Shown.Width, 256u);
    EXPECT_NE(inner.Pixels, std::vector<uint32_t>(inner.Pixels.size(), inner.Pixels[0]));
}

struct BiosCase {
    const char* Name;
    const char* File;
    size_t Size;
    const char* Option;
    bool FileRuns;
};

class Bios : public CoreTest, public testing::WithParamInterface<BiosCase> {
protected:
    std::vector<Picture> DemoFrames()
    {
        EXPECT_TRUE(LoadCart("demo.rom"));
        return Frames(200);
    }
};

// A BIOS file of 8 KB in the system folder runs when the option allows it; any other size is
// passed over with a warning. The file here halts at once, so whether it ran shows.
TEST_P(Bios, SystemFolderFileRunsWhenChosen)
{
    const BiosCase& row = GetParam();
    const std::vector<Picture> builtIn = DemoFrames();
    core.retro_unload_game();
    constexpr uint8_t Halt = 0x76;
    system.Write(row.File, std::vector<uint8_t>(row.Size, Halt));
    frontend.Options["pelkor_bios"] = row.Option;
    const std::vector<Picture> chosen = DemoFrames();
    EXPECT_EQ(chosen != builtIn, row.FileRuns);
    EXPECT_EQ(frontend.Logged(retro::LogWarn, "ignored"), row.Size != 8192 && std::string(row.Option) != "built-in");
}

INSTANTIATE_TEST_SUITE_P(Files, Bios,
                         testing::Values(BiosCase{"Coleco", "coleco.rom", 8192, "file when present", true},
                                         BiosCase{"Colecovision", "colecovision.rom", 8192, "file when present", true},
                                         BiosCase{"BuiltInChosen", "coleco.rom", 8192, "built-in", false},
                                         BiosCase{"WrongSize", "coleco.rom", 4096, "file when present", false}),
                         [](const auto& row) { return std::string(row.param.Name); });

// The 256 x 192 picture inside a frame image's border in XRGB8888, as the core gives it.
Picture XrgbPicture(const uint8_t* image, const std::array<RgbColour, PaletteSize>& palette)
{
    Picture picture{PictureWidth, PictureHeight, {}};
    for (int y = 0; y < PictureHeight; ++y) {
        const uint8_t* row = image + (PictureTop + y) * ScreenImageWidth + PictureLeft;
        for (int x = 0; x < PictureWidth; ++x) {
            const RgbColour& colour = palette[row[x] % PaletteSize];
            picture.Pixels.push_back(uint32_t{colour.Red} << 16 | uint32_t{colour.Green} << 8 | colour.Blue);
        }
    }
    return picture;
}

// The pictures of a console of our own on the free BIOS image, frame by frame, the controllers idle.
std::vector<Picture> ConsolePictures(const std::string& cart, int frames)
{
    const std::vector<uint8_t> bios = ReadFile(PELKOR_BIOS_IMAGE);
    const std::vector<uint8_t> image = ReadFile(CartPath(cart));
    ConsoleDescription description;
    description.Bios = {"coleco.rom", true, bios, bios.size()};
    description.Cartridge = {cart.c_str(), true, image, image.size()};
    description.Options.Verbose = 0;
    ConsoleFailure failure;
    ConsolePtr console(CreateConsole(description, failure));
    EXPECT_NE(console, nullptr);
    std::vector<Picture> pictures;
    if (console == nullptr) return pictures;
    FrameInput input;
    for (int frame = 0; frame < frames; ++frame) {
        RunFrame(*console, input);
        pictures.push_back(XrgbPicture(ConsolePicture(*console), ConsolePalette(*console)));
    }
    return pictures;
}

class NoBiosFile : public CoreTest, public testing::WithParamInterface<bool> {};

// With no BIOS file to be had (an empty system folder, or a frontend without one) the core runs
// on the free BIOS compiled into it: its frames are those of a console on the free BIOS image.
TEST_P(NoBiosFile, RunsOnTheBuiltInBios)
{
    frontend.HasSystemDirectory = GetParam();
    ASSERT_TRUE(LoadCart("sprite_status.rom"));
    EXPECT_TRUE(frontend.Logged(retro::LogInfo, "BIOS: the built-in free BIOS"));
    EXPECT_FALSE(frontend.Logged(retro::LogWarn, ""));
    const std::vector<Picture> expected = ConsolePictures("sprite_status.rom", 120);
    ASSERT_EQ(expected.size(), 120u);
    const std::vector<Picture> shown = Frames(120);
    for (size_t frame = 0; frame < shown.size(); ++frame) {
        ASSERT_TRUE(shown[frame] == expected[frame]) << "frame " << frame + 1;
    }
    // The frames compared are not all one picture.
    EXPECT_FALSE(shown.front() == shown.back());
}

INSTANTIATE_TEST_SUITE_P(Folders, NoBiosFile, testing::Values(true, false),
                         [](const auto& row) { return row.param ? "EmptySystemFolder" : "NoSystemFolder"; });

// A program of ours run to its end: its exit status, and what it wrote to its outputs.
struct ProgramRun {
    int Status = -1;
    std::string Output;
};

ProgramRun RunProgram(std::vector<std::string> arguments, const std::filesystem::path& outputFile)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    if (spawned != 0) {
        run.Output = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::vector<uint8_t> output = ReadFile(outputFile.string());
    run.Output.assign(output.begin(), output.end());
    return run;
}

struct SameFrame {
    const char* Cart;
    int Frame;
    // The picture at this frame differs from the frames before and after it, so that only the
    // very frame matches: it pins the frame numbering.
    bool Changing;
};

class SameAsProgram : public CoreTest, public testing::WithParamInterface<SameFrame> {};

// The core's picture after its k-th retro_run is pelkor-run's after --frames k, with no offset:
// each retro_run is one RunFrame, and pelkor-run's program loop runs k frames and shoots the
// console as it ended. The core runs on its built-in BIOS (the system folder is empty),
// pelkor-run on the same free BIOS's image.
TEST_P(SameAsProgram, PictureIsPelkorRunsAtTheSameFrame)
{
    const SameFrame& row = GetParam();
    const TempFolder scratch;
    const std::filesystem::path shot = scratch.Path / "shot.png";
    const ProgramRun run =
        RunProgram({PELKOR_RUN_PATH, "--profile", (scratch.Path / "pelkor.ini").string(), "--bios", PELKOR_BIOS_IMAGE,
                    "--frames", std::to_string(row.Frame), "--screenshot", shot.string(), CartPath(row.Cart)},
                   scratch.Path / "output.txt");
    ASSERT_EQ(run.Status, 0) << run.Output;
    RgbPicture expected;
    std::string error;
    ASSERT_TRUE(ReadPng(shot.string(), expected, error)) << error;
    ASSERT_EQ(expected.Width, 256);
    ASSERT_EQ(expected.Height, 192);

    ASSERT_TRUE(LoadCart(row.Cart));
    const std::vector<Picture> shown = Frames(row.Frame + 1);
    // The pelkor-run picture as the core's would be, colour by colour.
    Picture wanted{256, 192, {}};
    for (size_t p = 0; p < expected.Pixels.size(); p += 3) {
        wanted.Pixels.push_back(uint32_t{expected.Pixels[p]} << 16 | uint32_t{expected.Pixels[p + 1]} << 8 |
                                expected.Pixels[p + 2]);
    }
    const Picture& at = shown[row.Frame - 1];
    ASSERT_EQ(at.Width, 256u);
    ASSERT_EQ(at.Height, 192u);
    size_t differing = 0;
    size_t first = 0;
    for (size_t p = 0; p < wanted.Pixels.size(); ++p) {
        if (at.Pixels[p] != wanted.Pixels[p] && differing++ == 0) first = p;
    }
    EXPECT_EQ(differing, 0u) << "the first at x " << first % 256 << ", y " << first / 256 << ": pelkor-run " << std::hex
                             << wanted.Pixels[first] << ", the core " << at.Pixels[first];
    if (row.Changing) {
        EXPECT_FALSE(shown[row.Frame - 2] == wanted) << "frame " << row.Frame - 1 << " is the same picture";
        EXPECT_FALSE(shown[row.Frame] == wanted) << "frame " << row.Frame + 1 << " is the same picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Carts, SameAsProgram,
                         testing::Values(SameFrame{"demo.rom", 69, true}, SameFrame{"demo.rom", 200, false},
                                         SameFrame{"sprites.rom", 14, true}, SameFrame{"sprites.rom", 150, false},
                                         SameFrame{"backdrop.rom", 84, true}, SameFrame{"backdrop.rom", 143, false},
                                         SameFrame{"modes_text.rom", 100, false},
                                         SameFrame{"sprite_status.rom", 14, true},
                                         SameFrame{"sprite_status.rom", 72, false}, SameFrame{"bench.rom", 50, true},
                                         SameFrame{"bench.rom", 101, true}),
                         [](const auto& row) {
                             const std::string name = row.param.Cart;
                             return name.substr(0, name.find('.')) + "_" + std::to_string(row.param.Frame);
                         });

}  // namespace
