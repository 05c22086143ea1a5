/*
 * Puts the front end's globals back to their starting values and gives each test a headless
 * platform with its own temporary folder. SetUp makes the folder, points ProfilePath into it and
 * resets the globals before starting the platform; TearDown stops the platform, then deletes the
 * folder. The started flag pairs each successful start with one stop.
 */
#include "frontend_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "joystick.h"
#include "sound.h"

void ResetFrontEndState()
{
    UserSettings = FrontEndSettings{};
    FrameRate = FrameRateState{};
    StartFrameRate();
    Pacer = PacerState{};
    Keyboard = KeyboardState{};
    View = ViewState{};
    Controllers = ControllerState{};
    QuitRequested = false;
    // Tests listen to nothing.
    MasterVolume = 0;
    SaveSlot = 0;
    SlotNote = "";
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
    for (char& c : name) {
        // Parameterized tests have slashes in their names, as in Cases/KeyCommand, which would
        // nest folders.
        if (c == '/') {
            c = '_';
        }
    }
    folder = std::filesystem::temp_directory_path() /
             ("pelkor_frontend_" + std::to_string(static_cast<long>(getpid())) + "_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string profile = (folder / "pelkor.ini").string();
    // snprintf would cut a longer path silently; the strict comparison leaves room for the
    // terminating zero.
    ASSERT_LT(profile.size(), sizeof ProfilePath);
    std::snprintf(ProfilePath, sizeof ProfilePath, "%s", profile.c_str());
    ResetFrontEndState();
    StartPlatform(TestOptions());
}

void HeadlessTest::TearDown()
{
    StopPlatform();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void HeadlessTest::StartPlatform(PlatformOptions options, const std::string& script)
{
    StopPlatform();
    options.Backend = PlatformBackend::Headless;
    if (!script.empty()) {
        const std::filesystem::path path = folder / "input.script";
        // The temporary stream closes at the end of this statement, so the script is written out
        // before PlatformStart.
        std::ofstream(path) << script;
        options.ScriptPath = path.string();
    }
    std::string error;
    // A failed start returns here with started still false, so TearDown stops nothing.
    ASSERT_TRUE(PlatformStart(options, error)) << error;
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
