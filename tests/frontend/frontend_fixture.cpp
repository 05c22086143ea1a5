/*
 * Gives each test fresh front-end globals, a headless platform and its own temporary folder. SetUp
 * creates the folder and points ProfilePath into it, then resets the globals, and starts the
 * platform last. A test may call StartPlatform again for other options, which stops the running
 * platform first. TearDown stops the platform before deleting the folder.
 */
#include "frontend_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "eeprom_file.h"
#include "audio_device.h"
#include "joystick.h"
#include "sound.h"

void ResetFrontEndState()
{
    UserSettings = FrontEndSettings{};
    FrameRate = FrameRateState{};
    // Runs after both assignments above, so it starts from default settings and a cleared rate
    // state.
    StartFrameRate();
    Pacer = PacerState{};
    Keyboard = KeyboardState{};
    Bindings = DefaultControlBindings();
    View = ViewState{};
    JoyState[0] = JoyIdle;
    JoyState[1] = JoyIdle;
    RunningConsole = nullptr;
    QuitRequested = false;
    // Tests listen to nothing.
    MasterVolume = 0;
    SaveSlot = 0;
    SlotNote = "";
    Spinners = SpinnerInput{};
    PadWatch = PadWatchState{};
    BriefNotes = BriefNoteState{};
    BriefNotes.EepromSeen = EepromStatusCount;
    SpinSteps[0] = SpinSteps[1] = 0;
    ControllerSetting[0] = ControllerSetting[1] = DefaultControllerSetting;
    ControllerOption[0] = ControllerOption[1] = NoControllerOption;
    MouseSpeedSetting = DefaultMouseSpeed;
    MouseSpeedOption = NoMouseSpeedOption;
    CartridgeNote[0] = '\0';
    Recent = RecentCartridges{};
    AudioDevice.Missing = false;
    AudioDevice.MissingSaid = false;
}

std::unique_ptr<TestConsole> MakeTestConsole(std::initializer_list<uint8_t> program, ConsoleOptions options)
{
    constexpr size_t BiosBytes = 0x2000;
    constexpr size_t CartridgeBytes = 0x1000;
    constexpr uint8_t Unmapped = 0xFF;
    auto built = std::make_unique<TestConsole>();
    built->Bios.assign(BiosBytes, Unmapped);
    // Overwrites the start of the 0xFF fill: a three-byte program takes addresses 0 to 2 and
    // leaves 3 to 0x1FFF unmapped.
    std::copy(program.begin(), program.end(), built->Bios.begin());
    built->Cartridge.assign(CartridgeBytes, Unmapped);
    built->Cartridge[0] = 0x55;
    built->Cartridge[1] = 0xAA;
    options.Verbose = 0;
    ConsoleDescription description;
    // The vectors must keep their size from here on, since resizing one could move the bytes the
    // console views.
    description.Bios = {"coleco.rom", true, built->Bios, built->Bios.size()};
    description.Cartridge = {"cartridge.rom", true, built->Cartridge, built->Cartridge.size()};
    description.Options = options;
    built->Console.reset(CreateConsole(description, built->Failure));
    return built;
}

ULONG NowMilliseconds()
{
    ULONG now = 0;
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &now, sizeof now);
    return now;
}

uint64_t NowMicroseconds()
{
    return PlatformMicroseconds();
}

PlatformOptions TestOptions()
{
    PlatformOptions options;
    options.Frames = 0;
    return options;
}

void HeadlessTest::SetUp()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterized tests have slashes in their names, which would nest folders: Cases/KeyCommand
    // becomes Cases_KeyCommand.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    folder = std::filesystem::temp_directory_path() /
             ("pelkor_frontend_" + std::to_string(static_cast<long>(getpid())) + "_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string profile = (folder / "pelkor.ini").string();
    // Strictly less leaves room for the terminating zero, so the path is never cut short.
    ASSERT_LT(profile.size(), sizeof ProfilePath);
    std::snprintf(ProfilePath, sizeof ProfilePath, "%s", profile.c_str());
    ResetFrontEndState();
    StartPlatform(TestOptions());
}

void HeadlessTest::TearDown()
{
    StopPlatform();
    // With an error code the removal reports failure here instead of throwing out of TearDown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void HeadlessTest::StartPlatform(PlatformOptions options, const std::string& script)
{
    StopPlatform();
    options.Backend = PlatformBackend::Headless;
    if (!script.empty()) {
        const std::filesystem::path path = folder / "input.script";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before PlatformStart.
        std::ofstream(path) << script;
        options.ScriptPath = path.string();
    }
    std::string error;
    ASSERT_TRUE(PlatformStart(options, error)) << error;
    // A failed assertion returns above, leaving this false so that StopPlatform does nothing.
    started = true;
}

void HeadlessTest::StopPlatform()
{
    if (started) {
        std::string error;
        EXPECT_TRUE(PlatformStop(error)) << error;
        started = false;
    }
}
