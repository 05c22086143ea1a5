// Joystick client: how GAME$ is opened and closed, and the calibration's load (sizes, unset
// axes, invalid sets, reset) and save through the profile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "devices.h"
#include "joystick.h"
#include "platform.h"

namespace {

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::filesystem::temp_directory_path() /
                 ("pelkor_joystick_" + std::to_string(static_cast<long>(getpid())) + "_" + name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        profile = (folder / "pelkor.ini").string();
        std::string error;
        ASSERT_TRUE(PlatformStart(PlatformOptions{}, error)) << error;
        for (int axis = 0; axis < JoyAxes; ++axis) {
            JoyMin[axis] = 1234;
            JoyMax[axis] = 4321;
        }
    }

    void TearDown() override
    {
        JoyClose();
        PlatformUnregisterDevice("GAME$");
        std::string error;
        EXPECT_TRUE(PlatformStop(error)) << error;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void WriteProfile(const std::string& text) { std::ofstream(profile, std::ios::binary) << text; }

    std::string ReadProfile() const
    {
        std::ifstream in(profile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
    std::string profile;
};

std::vector<int32_t> Calibration()
{
    std::vector<int32_t> values(JoyMin, JoyMin + JoyAxes);
    values.insert(values.end(), JoyMax, JoyMax + JoyAxes);
    return values;
}

constexpr int32_t U = JoyMinUnset;
const std::vector<int32_t> AllUnset = {U, U, U, U, 0, 0, 0, 0};

// The GAME$ device as the driver would offer it: it records how it was opened.
struct FakeGameDevice {
    int Opens = 0;
    int Closes = 0;
    ULONG OpenMode = 0;
};
FakeGameDevice Game;

APIRET GameOpen(void*, ULONG, ULONG openMode)
{
    ++Game.Opens;
    Game.OpenMode = openMode;
    return NO_ERROR;
}

APIRET GameClose(void*, ULONG)
{
    ++Game.Closes;
    return NO_ERROR;
}

TEST_F(JoystickTest, WithoutTheDeviceOpenFailsAndLeavesNoHandle)
{
    EXPECT_NE(JoyOpen(), NO_ERROR);
    EXPECT_EQ(JoyHandle, 0u);
    EXPECT_TRUE(JoyClose()) << "closing nothing succeeds";
}

TEST_F(JoystickTest, OpensReadOnlyDenyNoneAndClosesTheHandle)
{
    Game = FakeGameDevice{};
    DeviceEntryPoints entry;
    entry.Open = GameOpen;
    entry.Close = GameClose;
    ASSERT_TRUE(PlatformRegisterDevice("GAME$", entry));

    ASSERT_EQ(JoyOpen(), NO_ERROR);
    EXPECT_NE(JoyHandle, 0u);
    EXPECT_EQ(Game.Opens, 1);
    EXPECT_EQ(Game.OpenMode, 0x40u);

    EXPECT_TRUE(JoyClose());
    EXPECT_EQ(JoyHandle, 0u);
    EXPECT_EQ(Game.Closes, 1);
    EXPECT_TRUE(JoyClose());
    EXPECT_EQ(Game.Closes, 1) << "a closed handle is not closed again";
}

struct LoadCase {
    const char* Name;
    std::string Entries;  // lines of the [VNjoystick] section
    bool Valid;
    std::vector<int32_t> Expected;  // JoyMin 0-3, JoyMax 0-3
};

std::ostream& operator<<(std::ostream& os, const LoadCase& c) { return os << c.Name; }

class CalibrationLoadTest : public JoystickTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(CalibrationLoadTest, LoadsWhatIsUsable)
{
    const LoadCase& c = GetParam();
    WriteProfile("[VNjoystick]\n" + c.Entries);
    EXPECT_EQ(JoyLoadCalibration(false, profile.c_str()), c.Valid);
    EXPECT_EQ(Calibration(), c.Expected);
}

const std::string FullSet =
    "min0=64000000\nmin1=c8000000\nmin2=2c010000\nmin3=90010000\n"
    "max0=bc020000\nmax1=20030000\nmax2=84030000\nmax3=e8030000\n";

INSTANTIATE_TEST_SUITE_P(
    Profiles, CalibrationLoadTest,
    ::testing::Values(
        LoadCase{"EmptySection", "", true, AllUnset},
        LoadCase{"FullSet", FullSet, true, {100, 200, 300, 400, 700, 800, 900, 1000}},
        LoadCase{"ZeroMinimumUnsetsItsAxis", FullSet + "min2=00000000\n", true, {100, 200, U, 400, 700, 800, 0, 1000}},
        LoadCase{"NegativeMaximumUnsetsAll", FullSet + "max1=ffffffff\n", false, AllUnset},
        LoadCase{"NegativeMinimumUnsetsAll", FullSet + "min3=f6ffffff\n", false, AllUnset},
        LoadCase{"MinimumAbove65535UnsetsAll", FullSet + "min0=00000100\n", false, AllUnset},
        LoadCase{"WrongSizeIsIgnored", "min0=6400\nmax0=bc0200000000\n", true, AllUnset},
        LoadCase{"MaximumNotAboveMinimumUnsetsItsAxis", FullSet + "max3=90010000\n", true,
                 {100, 200, 300, U, 700, 800, 900, 0}},
        LoadCase{"MaximumWithoutMinimumIsDropped", "max0=bc020000\n", true, AllUnset}),
    [](const auto& tested) { return std::string(tested.param.Name); });

TEST_F(JoystickTest, ResetForgetsTheCalibrationAndLeavesTheProfileAlone)
{
    WriteProfile("[VNjoystick]\n" + FullSet);
    EXPECT_FALSE(JoyLoadCalibration(true, profile.c_str()));
    EXPECT_EQ(Calibration(), AllUnset);
    EXPECT_EQ(ReadProfile(), "[VNjoystick]\n" + FullSet);
}

TEST_F(JoystickTest, SaveWritesEightEntriesThatLoadBack)
{
    const std::vector<int32_t> saved = {10, 20, U, 40, 700, 800, 0, 1000};
    for (int axis = 0; axis < JoyAxes; ++axis) {
        JoyMin[axis] = saved[axis];
        JoyMax[axis] = saved[JoyAxes + axis];
    }
    JoySaveCalibration(profile.c_str());
    const std::string text = ReadProfile();
    for (const char* line : {"[VNjoystick]", "min0=0a000000", "min2=ffff0000", "max1=20030000", "max2=00000000"}) {
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << text;
    }

    for (int axis = 0; axis < JoyAxes; ++axis) {
        JoyMin[axis] = 1;
        JoyMax[axis] = 2;
    }
    EXPECT_TRUE(JoyLoadCalibration(false, profile.c_str()));
    EXPECT_EQ(Calibration(), saved);
}

}  // namespace
