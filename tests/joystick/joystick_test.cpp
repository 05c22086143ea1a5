// Joystick client: how GAME$ is opened and closed, the per-frame reading with its self-widening
// calibration, and the calibration's load (sizes, unset axes, invalid sets, the device probe,
// reset) and save through the profile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "devices.h"
#include "gameport.h"
#include "joystick.h"
#include "kernel.h"
#include "platform.h"

namespace {

// Drives the GAME$ client through open, read, calibration load and save, and compares the global
// arrays JoyMin and JoyMax with expected sets. The fixture starts the platform for each test with
// both sticks connected and a profile path in a folder of its own. Tests that need exact counts
// put a fake device in place of the driver, steered and watched through the global Game; the
// others let the driver sample the host sticks. Handle and ranges are globals too, so SetUp
// overwrites the ranges and TearDown closes the handle before the platform stops.
class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path() /
                 ("pelkor_joystick_" + std::to_string(static_cast<long>(getpid())) + "_" + name);
        // A folder left behind under the same name would otherwise bring its old profile into this
        // test.
        std::filesystem::remove_all(folder);
        // The name of a parameterised test holds a slash, as in LoadsWhatIsUsable/FullSet, which
        // makes the folder two levels deep, so the missing parent has to be created too.
        std::filesystem::create_directories(folder);
        profile = (folder / "pelkor.ini").string();
        std::string error;
        ASSERT_TRUE(PlatformStart(PlatformOptions{}, error)) << error;
        // Both sticks connected: the driver the platform loaded finds them when it is opened.
        PlatformSetHostStick(0, HostStick{true, 0.0, 0.0, 0});
        PlatformSetHostStick(1, HostStick{true, 0.0, 0.0, 0});
        for (int axis = 0; axis < JoyAxes; ++axis) {
            // 1234 and 4321 are neither the unset pair nor values of an expected set below, so a
            // match there shows that the client wrote the arrays.
            JoyMin[axis] = 1234;
            JoyMax[axis] = 4321;
        }
    }

    void TearDown() override
    {
        // Closing comes first, while the device and the platform behind the handle still exist.
        // Without an open handle it does nothing and still succeeds.
        JoyClose();
        PlatformUnregisterDevice("GAME$");
        std::string error;
        EXPECT_TRUE(PlatformStop(error)) << error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Binary mode keeps the line ends as written, for comparison byte by byte. The temporary
    // stream closes at the end of the statement, so the file is complete before the client opens
    // it.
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
    // Packs the minimums of axes 0 to 3 and then the maximums, so one comparison covers all eight
    // values and a failure prints the whole set.
    std::vector<int32_t> values(JoyMin, JoyMin + JoyAxes);
    values.insert(values.end(), JoyMax, JoyMax + JoyAxes);
    return values;
}

constexpr int32_t U = JoyMinUnset;
// An unset axis has its minimum at 65535 and its maximum at 0, so the first ordinary count moves
// both ends: after a count of 500 the axis holds 500 and 501.
const std::vector<int32_t> AllUnset = {U, U, U, U, 0, 0, 0, 0};

// A GAME$ device in place of the driver: it records how it is used and answers function 0x10
// with the reading the test sets.
struct FakeGameDevice {
    int Opens = 0;
    int Closes = 0;
    // Goes up before the answer is chosen, so refused requests count as well.
    int Reads = 0;
    ULONG OpenMode = 0;
    ULONG LastRoom = 0;
    // A value other than NO_ERROR is returned before the reading is copied, which leaves the
    // caller's buffer as it was.
    APIRET Answer = NO_ERROR;
    GameReading Reading = {};
};
// Global because the entry points below are plain functions that ignore their context pointer.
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

APIRET GameIoctl(void*, ULONG, ULONG category, ULONG function, PVOID, ULONG, PULONG, PVOID data, ULONG dataMax,
                 PULONG dataLength)
{
    ++Game.Reads;
    Game.LastRoom = dataMax;
    if (Game.Answer != NO_ERROR) return Game.Answer;
    // The client has to offer room for exactly one GameReading. Anything else gets 19, the result
    // the kernel also makes of driver status 0x8100.
    if (category != 0x80 || function != 0x10 || dataMax != sizeof(GameReading)) return 19;
    std::memcpy(data, &Game.Reading, sizeof Game.Reading);
    *dataLength = sizeof Game.Reading;
    return NO_ERROR;
}

void InstallFakeGame()
{
    // Clears counters, answer and reading, so a test has to set Game.Reading and Game.Answer after
    // this call, not before it.
    Game = FakeGameDevice{};
    DeviceEntryPoints entry;
    entry.Open = GameOpen;
    entry.Close = GameClose;
    entry.IOCtl = GameIoctl;
    // A failed ASSERT returns from this helper alone; the calling test would go on.
    ASSERT_TRUE(PlatformRegisterDevice("GAME$", entry));
}

TEST_F(JoystickTest, WithoutTheDeviceOpenFailsAndLeavesNoHandle)
{
    // The platform started in SetUp has loaded a driver under this name, so it has to be taken
    // away first.
    PlatformUnregisterDevice("GAME$");
    EXPECT_NE(JoyOpen(), NO_ERROR);
    EXPECT_EQ(JoyHandle, 0u);
    EXPECT_TRUE(JoyClose()) << "closing nothing succeeds";
}

TEST_F(JoystickTest, OpensReadOnlyDenyNoneAndClosesTheHandle)
{
    InstallFakeGame();

    ASSERT_EQ(JoyOpen(), NO_ERROR);
    EXPECT_NE(JoyHandle, 0u);
    EXPECT_EQ(Game.Opens, 1);
    // In an OS/2 open mode 0x40 is deny-none sharing, and access bits of zero mean read-only.
    EXPECT_EQ(Game.OpenMode, 0x40u);

    EXPECT_TRUE(JoyClose());
    EXPECT_EQ(JoyHandle, 0u);
    EXPECT_EQ(Game.Closes, 1);
    EXPECT_TRUE(JoyClose());
    EXPECT_EQ(Game.Closes, 1) << "a closed handle is not closed again";
}

struct LoadCase {
    // Becomes the last part of the test's name, so it has to be unique within its table and made
    // of letters, digits or underscores.
    const char* Name;
    std::string Entries;  // lines of the [VNjoystick] section
    // The expected return of JoyLoadCalibration: false for a set with a value out of range, true
    // otherwise, even when no axis comes out usable.
    bool Valid;
    std::vector<int32_t> Expected;  // JoyMin 0-3, JoyMax 0-3
};

// GoogleTest finds this operator through the parameter's type and prints the name instead of the
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const LoadCase& c)
{
    return os << c.Name;
}

class CalibrationLoadTest : public JoystickTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(CalibrationLoadTest, LoadsWhatIsUsable)
{
    const LoadCase& c = GetParam();
    WriteProfile("[VNjoystick]\n" + c.Entries);
    // No handle is open here, so the load opens the driver itself to see which sticks it finds.
    // Both are connected, so the differences between the cases come from the entries alone.
    EXPECT_EQ(JoyLoadCalibration(false, profile.c_str()), c.Valid);
    EXPECT_EQ(Calibration(), c.Expected);
}

// A value is four bytes in hexadecimal, low byte first: 2c010000 is 0x12c or 300, e8030000 is
// 0x3e8 or 1000. Cases append a second entry for a key to this set, and the later one counts.
const std::string FullSet =
    "min0=64000000\nmin1=c8000000\nmin2=2c010000\nmin3=90010000\n"
    "max0=bc020000\nmax1=20030000\nmax2=84030000\nmax3=e8030000\n";

// The kind of fault decides how much is lost. A minimum of 0, a maximum not above its minimum (400
// against 400) or a maximum of 1024 unsets that one axis. A negative value, such as f6ffffff for
// -10, or a minimum past 65535, such as 00000100 for 65536, refuses the whole set. Entries of two
// or six bytes instead of four count as not there.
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
        LoadCase{"MaximumNotAboveMinimumUnsetsItsAxis",
                 FullSet + "max3=90010000\n",
                 true,
                 {100, 200, 300, U, 700, 800, 900, 0}},
        LoadCase{"MaximumWithoutMinimumIsDropped", "max0=bc020000\n", true, AllUnset},
        // Only an unplugged stick ever stretched a range to the sampling limit.
        LoadCase{"MaximumAtTheSamplingLimitUnsetsItsAxis",
                 FullSet + "max1=00040000\n",
                 true,
                 {100, U, 300, 400, 700, 0, 900, 1000}}),
    [](const auto& tested) { return std::string(tested.param.Name); });

TEST_F(JoystickTest, ResetForgetsTheCalibrationAndLeavesTheProfileAlone)
{
    WriteProfile("[VNjoystick]\n" + FullSet);
    // A reset returns false just as a refused set does, so the return value alone does not tell
    // the two apart.
    EXPECT_FALSE(JoyLoadCalibration(true, profile.c_str()));
    EXPECT_EQ(Calibration(), AllUnset);
    EXPECT_EQ(ReadProfile(), "[VNjoystick]\n" + FullSet);
}

TEST_F(JoystickTest, SaveWritesEightEntriesThatLoadBack)
{
    // Axis 2 is unset, so the round trip also covers the pair 65535 and 0, which has to load back
    // as unset without making the set invalid.
    const std::vector<int32_t> saved = {10, 20, U, 40, 700, 800, 0, 1000};
    for (int axis = 0; axis < JoyAxes; ++axis) {
        JoyMin[axis] = saved[axis];
        JoyMax[axis] = saved[JoyAxes + axis];
    }
    JoySaveCalibration(profile.c_str());
    const std::string text = ReadProfile();
    // Low byte first again: 10 is 0x0a, 65535 is 0xffff and 800 is 0x320.
    for (const char* line : {"[VNjoystick]", "min0=0a000000", "min2=ffff0000", "max1=20030000", "max2=00000000"}) {
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << text;
    }

    for (int axis = 0; axis < JoyAxes; ++axis) {
        // Overwrites the arrays, so the comparison after the load can succeed only with values
        // taken from the profile.
        JoyMin[axis] = 1;
        JoyMax[axis] = 2;
    }
    EXPECT_TRUE(JoyLoadCalibration(false, profile.c_str()));
    EXPECT_EQ(Calibration(), saved);
}

struct ReadCase {
    const char* Name;
    std::vector<int32_t> Before;  // JoyMin 0-3, JoyMax 0-3
    // Counts in the order A x, A y, B x, B y, then the button word. Its bits 4 to 7 are A 1, A 2,
    // B 1 and B 2, with 0 for pressed: 0xF0 is none, 0x50 has bits 5 and 7 clear and gives button
    // 2 of both sticks.
    GameReading Reading;
    std::vector<int32_t> Report;  // A x, A y, A 1, A 2, B x, B y, B 1, B 2
    std::vector<int32_t> After;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c)
{
    return os << c.Name;
}

class JoyReadTest : public JoystickTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(JoyReadTest, PositionsFromTheRangeSeen)
{
    const ReadCase& c = GetParam();
    InstallFakeGame();
    Game.Reading = c.Reading;
    ASSERT_EQ(JoyOpen(), NO_ERROR);
    for (int axis = 0; axis < JoyAxes; ++axis) {
        JoyMin[axis] = c.Before[axis];
        JoyMax[axis] = c.Before[JoyAxes + axis];
    }
    // 9 is neither a position nor a button value, so a field that JoyRead leaves alone shows up in
    // the comparison.
    JoyReport report = {9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(JoyRead(report));
    EXPECT_EQ(Game.LastRoom, sizeof(GameReading));
    const std::vector<int32_t> got = {report.AX, report.AY, report.AButton1, report.AButton2,
                                      report.BX, report.BY, report.BButton1, report.BButton2};
    EXPECT_EQ(got, c.Report);
    EXPECT_EQ(Calibration(), c.After);
}

// The range is 600 wide, so a third is 200: counts 100 to 299 read -1, 300 to 499 read 0 and 500
// to 700 read 1.
const std::vector<int32_t> Range100To700 = {100, 100, 100, 100, 700, 700, 700, 700};

// A count outside the range moves the nearer end: 900 against 100 to 700 makes the maximum 900 and
// reads 1. The maximum is kept at least one above the minimum, so a first count of 500 gives 500
// to 501, lies at the bottom and reads -1. Counts are signed 16-bit values, so 0xFFFF is -1 and
// becomes the new minimum.
INSTANTIATE_TEST_SUITE_P(
    Readings, JoyReadTest,
    ::testing::Values(
        ReadCase{"RestingRightAfterAResetReadsUpLeft",
                 AllUnset,
                 {{500, 500, 500, 500}, 0xF0, {}},
                 {-1, -1, 0, 0, -1, -1, 0, 0},
                 {500, 500, 500, 500, 501, 501, 501, 501}},
        ReadCase{
            "LowThird", Range100To700, {{100, 299, 100, 299}, 0xF0, {}}, {-1, -1, 0, 0, -1, -1, 0, 0}, Range100To700},
        ReadCase{
            "MiddleThird", Range100To700, {{300, 499, 300, 499}, 0xF0, {}}, {0, 0, 0, 0, 0, 0, 0, 0}, Range100To700},
        ReadCase{"TopThird", Range100To700, {{500, 700, 500, 700}, 0xF0, {}}, {1, 1, 0, 0, 1, 1, 0, 0}, Range100To700},
        ReadCase{"OutsideTheRangeWidensIt",
                 Range100To700,
                 {{900, 50, 300, 300}, 0xF0, {}},
                 {1, -1, 0, 0, 0, 0, 0, 0},
                 {100, 50, 100, 100, 900, 700, 700, 700}},
        // A count of 0 centres its axis (an X count of 0 its whole stick) and widens nothing.
        ReadCase{"StickWithoutXCountIsCentred",
                 Range100To700,
                 {{0, 650, 650, 0}, 0xF0, {}},
                 {0, 0, 0, 0, 1, 0, 0, 0},
                 Range100To700},
        ReadCase{"AxisWithoutYCountIsCentred",
                 Range100To700,
                 {{150, 0, 150, 0}, 0xF0, {}},
                 {-1, 0, 0, 0, -1, 0, 0, 0},
                 Range100To700},
        // A count at the sampling limit is an unplugged stick: centred, and the range is kept.
        ReadCase{"CountAtTheLimitIsCentredAndKeepsTheRange",
                 Range100To700,
                 {{1024, 1024, 650, 1024}, 0xF0, {}},
                 {0, 0, 0, 0, 1, 0, 0, 0},
                 Range100To700},
        ReadCase{"UnpluggedRightAfterAResetStaysUnset",
                 AllUnset,
                 {{1024, 1024, 0, 0}, 0xF0, {}},
                 {0, 0, 0, 0, 0, 0, 0, 0},
                 AllUnset},
        ReadCase{"ButtonWordE0IsAButton1",
                 Range100To700,
                 {{300, 300, 300, 300}, 0xE0, {}},
                 {0, 0, 1, 0, 0, 0, 0, 0},
                 Range100To700},
        ReadCase{"ButtonsActiveLow",
                 Range100To700,
                 {{300, 300, 300, 300}, 0x50, {}},
                 {0, 0, 0, 1, 0, 0, 0, 1},
                 Range100To700},
        ReadCase{"CountsAreSigned",
                 Range100To700,
                 {{0xFFFF, 300, 300, 300}, 0x00, {}},
                 {-1, 0, 1, 1, 0, 0, 1, 1},
                 {-1, 100, 100, 100, 700, 700, 700, 700}},
        // Only a hand-edited profile or memory gives a maximum not above the minimum; the divisor
        // stays positive.
        ReadCase{"EmptyRangeStaysDivisible",
                 {500, 500, 500, 500, 500, 400, 500, 500},
                 {{500, 500, 500, 500}, 0xF0, {}},
                 {-1, -1, 0, 0, -1, -1, 0, 0},
                 {500, 500, 500, 500, 501, 501, 501, 501}}),
    [](const auto& tested) { return std::string(tested.param.Name); });

TEST_F(JoystickTest, ReadingFailsWithoutAHandleOrAnAnswer)
{
    InstallFakeGame();
    JoyReport report = {};
    EXPECT_FALSE(JoyRead(report)) << "not open";
    EXPECT_EQ(Game.Reads, 0);
    ASSERT_EQ(JoyOpen(), NO_ERROR);
    Game.Answer = ERROR_INVALID_HANDLE;
    Game.Reading = GameReading{{9000, 9000, 9000, 9000}, 0x00, {}};
    const std::vector<int32_t> before = Calibration();
    EXPECT_FALSE(JoyRead(report));
    EXPECT_EQ(Calibration(), before) << "a failed reading calibrates nothing";
    Game.Answer = NO_ERROR;
    // The same handle works again once the device answers, so a failed reading must not close it.
    EXPECT_TRUE(JoyRead(report));
}

struct ProbeCase {
    const char* Name;
    bool DeviceThere;
    HostStick A;
    HostStick B;
    std::vector<int32_t> Expected;
};

std::ostream& operator<<(std::ostream& os, const ProbeCase& c)
{
    return os << c.Name;
}

class CalibrationProbeTest : public JoystickTest, public ::testing::WithParamInterface<ProbeCase> {};

// The saved set is checked against what the driver finds: a stick it finds no X axis of loses
// its two axes.
TEST_P(CalibrationProbeTest, SticksTheDriverDoesNotFindAreUnset)
{
    const ProbeCase& c = GetParam();
    WriteProfile("[VNjoystick]\n" + FullSet);
    // The sticks are placed before the load, because the driver looks for them when it is opened,
    // and here the load does the opening.
    PlatformSetHostStick(0, c.A);
    PlatformSetHostStick(1, c.B);
    // Without the device there is nothing to check against, so the saved set stands, although both
    // sticks are absent in that case.
    if (!c.DeviceThere) PlatformUnregisterDevice("GAME$");
    EXPECT_TRUE(JoyLoadCalibration(false, profile.c_str()));
    EXPECT_EQ(Calibration(), c.Expected);
    EXPECT_EQ(JoyHandle, 0u) << "the probe closes what it opened";
}

constexpr HostStick Here = {true, 0.0, 0.0, 0};
constexpr HostStick Gone = {};

INSTANTIATE_TEST_SUITE_P(
    Probe, CalibrationProbeTest,
    ::testing::Values(ProbeCase{"BothSticks", true, Here, Here, {100, 200, 300, 400, 700, 800, 900, 1000}},
                      ProbeCase{"NoStickB", true, Here, Gone, {100, 200, U, U, 700, 800, 0, 0}},
                      ProbeCase{"NoStickA", true, Gone, Here, {U, U, 300, 400, 0, 0, 900, 1000}},
                      ProbeCase{
                          "NoDeviceChangesNothing", false, Gone, Gone, {100, 200, 300, 400, 700, 800, 900, 1000}}),
    [](const auto& tested) { return std::string(tested.param.Name); });

TEST_F(JoystickTest, ProbeReadsThroughTheOpenHandle)
{
    WriteProfile("[VNjoystick]\n" + FullSet);
    InstallFakeGame();
    // Stick B has an X count of 0, which the load takes as a stick not found, so axes 2 and 3 are
    // unset.
    Game.Reading = GameReading{{300, 300, 0, 0}, 0xF0, {}};
    ASSERT_EQ(JoyOpen(), NO_ERROR);
    EXPECT_TRUE(JoyLoadCalibration(false, profile.c_str()));
    EXPECT_EQ(Game.Opens, 1) << "no second open";
    EXPECT_EQ(Game.Reads, 1);
    EXPECT_NE(JoyHandle, 0u);
    EXPECT_EQ(Calibration(), (std::vector<int32_t>{100, 200, U, U, 700, 800, 0, 0}));

    Game.Reading = GameReading{{1024, 1024, 300, 300}, 0xF0, {}};
    // Each load starts from the profile again, so stick B gets back the 300, 400, 900 and 1000
    // that the load before had unset.
    EXPECT_TRUE(JoyLoadCalibration(false, profile.c_str()));
    EXPECT_EQ(Calibration(), (std::vector<int32_t>{U, U, 300, 400, 0, 0, 900, 1000})) << "stick A unplugged";

    Game.Answer = ERROR_INVALID_HANDLE;
    // The result stays true, since it speaks for the profile's values and not for the probe.
    EXPECT_TRUE(JoyLoadCalibration(false, profile.c_str()));
    EXPECT_EQ(Calibration(), (std::vector<int32_t>{100, 200, 300, 400, 700, 800, 900, 1000})) << "no answer, no change";
}

// Through the driver: the user sweeps stick A, then unplugs it while the program runs (the desktop
// marks the pad absent). The stick rests in the centre and the range it swept is what is saved.
TEST_F(JoystickTest, UnpluggedStickRestsInTheCentreAndKeepsItsRange)
{
    // Stick B goes before the device is opened, so the driver does not find it and its two axes
    // stay unset to the end.
    PlatformSetHostStick(1, Gone);
    JoyLoadCalibration(true, profile.c_str());
    ASSERT_EQ(JoyOpen(), NO_ERROR);
    JoyReport report = {};
    for (const HostStick& position : {HostStick{true, -1.0, -1.0, 0}, HostStick{true, 1.0, 1.0, 0}, Here}) {
        PlatformSetHostStick(0, position);
        // The driver samples from the system timer, so time has to pass between moving a stick and
        // reading it; otherwise JoyRead would still get the earlier position.
        KernelAdvanceTime(2 * SystemTickMicroseconds);
        ASSERT_TRUE(JoyRead(report));
    }
    const std::vector<int32_t> swept = {40, 40, U, U, 440, 440, 0, 0};
    ASSERT_EQ(Calibration(), swept);

    PlatformSetHostStick(0, Gone);
    KernelAdvanceTime(2 * SystemTickMicroseconds);
    // The reading before, in the centre, gave zeros as well; filling the report with 9 shows that
    // this reading wrote them anew.
    report = JoyReport{9, 9, 9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(JoyRead(report));
    EXPECT_EQ(JoyReading.Counts[0], 1024) << "the driver still samples the stick it found at the open";
    EXPECT_EQ((std::vector<int32_t>{report.AX, report.AY, report.AButton1, report.AButton2}),
              (std::vector<int32_t>{0, 0, 0, 0}));
    // Had 1024 been taken into the range, the thirds of 40 to 1024 would be 328 wide, and a full
    // push at 440 would read as centre.
    EXPECT_EQ(Calibration(), swept);

    JoyClose();
    // Saving works from the arrays and needs no open handle. 440 is 0x1b8, written as b8010000.
    JoySaveCalibration(profile.c_str());
    EXPECT_NE(ReadProfile().find("max0=b8010000\n"), std::string::npos) << ReadProfile();
}

}  // namespace
