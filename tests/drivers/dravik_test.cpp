// Dravik on one thread: initialisation and its messages, the command table, calibration, open
// and close with one client, sampling from the timer, button presses, the IOCtl functions with
// their checks, and the inter-driver entry with the port's arbitration.
#include <cstring>
#include <string>
#include <vector>

#include "dravik_fixture.h"

namespace {

// Drives the booted driver through Dos calls, raw request packets and the inter-driver entry, then
// compares return codes and the live GameState with tables of expected values. Stick positions go
// in through GamePortSetStick, where an axis counts 240 at rest and 40 or 440 at its ends;
// GamePortSetAxisReads sets a count directly. The timer is manual, so a test decides exactly how
// many ticks pass between a change and its check. Opening the device or adding the first sampling
// user also takes a sample, which is why many tests move the stick only afterwards.
const std::string Banner = "\nOrvane Joystick Device Driver Version 1.0\n\r";

// The flags are those the driver stores: 2 for the X axis and 4 for the Y axis, so a complete
// stick gives 6 and an absent one 0.
struct DetectionCase {
    const char* Name;
    Sticks Connected;
    const char* Line;
    uint16_t FlagsA;
    uint16_t FlagsB;
};

TEST_F(DravikTest, InitPrintsTheBannerAndWhatItDetected)
{
    const DetectionCase cases[] = {
        {"None", {Absent, Absent}, "WARNING: No joysticks detected\n\r\n", 0, 0},
        {"AOnly", {Centred, Absent}, "Joystick A detected and calibrated\n\r\n", 6, 0},
        {"BOnly", {Absent, Centred}, "Joystick B detected and calibrated\n\r\n", 0, 6},
        {"Both", {Centred, Centred}, "Joysticks A and B detected and calibrated\n\r\n", 6, 6},
    };
    for (const DetectionCase& c : cases) {
        // Boot also closes the handle opened by the previous case and empties Console, so the text
        // compared below comes from this INIT alone.
        Boot(c.Connected);
        EXPECT_EQ(Console, Banner + c.Line) << c.Name;
        EXPECT_EQ(KernelInitStatus(0), StatusDone) << c.Name;
        EXPECT_EQ(KernelInitDataEnd(0), sizeof(DravikData)) << c.Name;
        // The flags are read before Open, because opening calibrates again and could hide what
        // INIT had stored. State needs no open device, as it goes through the inter-driver entry.
        EXPECT_EQ(State().Config.StickFlags[0], c.FlagsA) << c.Name;
        EXPECT_EQ(State().Config.StickFlags[1], c.FlagsB) << c.Name;
        EXPECT_EQ(Open(handle), NO_ERROR) << c.Name << ": GAME$ is there either way";
    }
}

TEST_F(DravikTest, InitSetsTheDefaults)
{
    const GameState& state = State();
    EXPECT_EQ(state.Config.Mode, 1);
    EXPECT_EQ(state.Config.Check, 1);
    EXPECT_EQ(state.Config.SampleTicks, 2);
    EXPECT_EQ(state.Config.Reserved[1], 0);
    EXPECT_EQ(state.Config.Reserved[2], 0);
    for (const GameAxisWords& axis : state.DigitalValues.Axis) {
        EXPECT_EQ(axis.Low, 5);
        EXPECT_EQ(axis.Centre, 50);
        EXPECT_EQ(axis.High, 95);
    }
    // The header as the system reads it.
    const auto* header = reinterpret_cast<const DeviceHeader*>(&Dravik);
    EXPECT_EQ(header->Next[0], 0xFFFF);
    EXPECT_EQ(header->Attribute, 0xD940);
    // The name is padded with blanks to eight characters, so the length is given here instead of
    // relying on a terminator.
    EXPECT_EQ(std::string(header->Name, 8), "GAME$   ");
}

// Drivers loaded ahead of Dravik that take what it needs.
uint8_t HogSegment[sizeof(DeviceHeader)];
const uint8_t HogFile[sizeof(DeviceHeader)] = {};
Selector HogSelector = 0;
// The strategy routine receives nothing but a packet, so the test tells it what to take through
// these globals. Both must be set before Boot, which runs INIT.
bool HogTakesTimers = false;
bool HogTakesName = false;

void HogTimer() {}
uint32_t HogEntry(uint32_t, uint32_t, uint32_t)
{
    return 1;
}

// With both switches off this driver takes nothing and only reports success.
void HogStrategy(RequestPacket& packet)
{
    const DevHlpEntry entry = PacketDword(packet, InitDevHlp);
    // Registers the same handler until the kernel refuses, which leaves no timer for the driver
    // loaded next.
    while (HogTakesTimers && DevHlpSetTimerHandler(entry, HogTimer)) {}
    if (HogTakesName) DevHlpRegisterPddEntry(entry, "GAME$   ", HogEntry);
    // Success is reported whatever was taken, so the failure under test shows up in Dravik's
    // status and not here.
    SetPacketWord(packet, PacketStatus, StatusDone);
}

const DeviceDriverImage HogImage = {"HOG.SYS", HogFile, HogSegment, sizeof HogSegment, HogStrategy, &HogSelector};

TEST_F(DravikTest, InitFailsWithoutATimerOrItsName)
{
    // The expected output shows how far INIT gets: without a timer it stops after the banner,
    // while a taken name is noticed only after the sticks have been reported.
    const struct {
        const char* Name;
        bool Timers;
        bool TakeName;
        std::string Output;
    } cases[] = {
        {"NoTimerLeft", true, false, Banner},
        {"NameTaken", false, true, Banner + "Joysticks A and B detected and calibrated\n\r\n"},
    };
    for (const auto& c : cases) {
        HogTakesTimers = c.Timers;
        HogTakesName = c.TakeName;
        // The order of the list is the load order. HOG.SYS must come first to take anything away,
        // which makes Dravik driver 1 in the status query below.
        Boot({Centred, Centred}, KernelTimerSource::Manual, 0, {&HogImage, &DravikImage});
        EXPECT_EQ(KernelInitStatus(1), StatusGeneralError) << c.Name;
        EXPECT_EQ(Console, c.Output) << c.Name;
        EXPECT_EQ(Open(handle), ERROR_OPEN_FAILED) << c.Name << ": no device after a failed INIT";
    }
    // The switches outlive the test, so they are cleared for any later boot that includes this
    // driver.
    HogTakesTimers = HogTakesName = false;
}

TEST_F(DravikTest, CommandTableAnswers)
{
    // Status 0x0100 is done without error; 0x8103 adds the error bit and code 3, unknown command.
    // The last row differs from the refused font request by one byte, 0x47 for 0x48, and is
    // accepted again.
    const struct {
        uint8_t Command;
        uint8_t Byte13;
        uint8_t Byte14;
        uint16_t Status;
    } cases[] = {
        {1, 0, 0, 0x8103},
        {2, 0, 0, 0x8103},
        {3, 0, 0, 0x0100},
        {4, 0, 0, 0x0100},
        {5, 0, 0, 0x0100},
        {6, 0, 0, 0x0100},
        {7, 0, 0, 0x0100},
        {8, 0, 0, 0x0100},
        {9, 0, 0, 0x8103},
        {10, 0, 0, 0x0100},
        {11, 0, 0, 0x0100},
        {12, 0, 0, 0x0100},
        {15, 0, 0, 0x8103},
        {17, 0, 0, 0x8103},
        {255, 0, 0, 0x8103},
        // The printer's activate-font request, whatever the command code.
        {4, 5, 0x48, 0x8103},
        {14, 5, 0x48, 0x8103},
        {16, 5, 0x48, 0x8103},
        {4, 5, 0x47, 0x0100},
    };
    for (const auto& c : cases) {
        RequestPacket packet = {};
        SetPacketByte(packet, PacketCommand, c.Command);
        SetPacketByte(packet, 13, c.Byte13);
        SetPacketByte(packet, 14, c.Byte14);
        SetPacketWord(packet, 18, 0x4321);  // a read's count
        // The copy is taken before the request is sent and gets only the expected status, so
        // comparing whole packets catches a write to any other byte, the read count included.
        RequestPacket expected = packet;
        EXPECT_EQ(KernelSendRequest("GAME$", packet), c.Status) << int{c.Command};
        SetPacketWord(expected, PacketStatus, c.Status);
        EXPECT_EQ(std::memcmp(&packet, &expected, sizeof packet), 0) << int{c.Command} << ": only the status changes";
    }
}

// Low and High are 70 and 130 percent of the count at rest, cut to whole numbers: 500 gives 350
// and 650, 1023 gives 716 and 1329 from 716.1 and 1329.9, and 1 gives 0 and 1.
struct ThresholdCase {
    const char* Name;
    uint32_t Count;  // reads of the axis's one-shot
    bool Present;
    GameAxisWords Thresholds;
};

// Every axis is calibrated at start-up at rest in the centre, a count of 240 (168, 240, 312);
// opening calibrates again with the count of the case on stick B's X axis.
TEST_F(DravikTest, CalibrationSetsThresholdsFromTheCountAtRest)
{
    // The limit lies between 1023, which still calibrates, and 1024, which counts as absent. With
    // UINT32_MAX the one-shot never ends in practice, so the driver has to give up counting by
    // itself.
    const ThresholdCase cases[] = {
        {"Count500", 500, true, {350, 500, 650}},
        {"Count1023", 1023, true, {716, 1023, 1329}},
        {"Count1024IsAbsentAndKeepsItsThresholds", 1024, false, {168, 240, 312}},
        {"NeverEndingIsAbsent", UINT32_MAX, false, {168, 240, 312}},
        {"Count1", 1, true, {0, 1, 1}},
    };
    for (const ThresholdCase& c : cases) {
        // Each case needs a fresh boot, because an absent axis keeps its old thresholds and would
        // otherwise show those of the case before.
        Boot({Centred, Centred});
        // The count changes after INIT has calibrated and before Open does, so only the second
        // calibration sees it.
        GamePortSetAxisReads(2, c.Count);
        ASSERT_EQ(Open(handle), NO_ERROR);
        GameThresholds thresholds = {};
        ASSERT_EQ(Ioctl(GameFunctionGetThresholds, nullptr, 0, &thresholds, sizeof thresholds), NO_ERROR);
        const GameAxisWords& bx = thresholds.Axis[2];
        EXPECT_EQ(bx.Low, c.Thresholds.Low) << c.Name;
        EXPECT_EQ(bx.Centre, c.Thresholds.Centre) << c.Name;
        EXPECT_EQ(bx.High, c.Thresholds.High) << c.Name;
        EXPECT_EQ(thresholds.Axis[3].Centre, 240) << c.Name;
        // Only the X bit goes when that axis is absent: 6 becomes 4, and the stick keeps its Y
        // axis.
        EXPECT_EQ(State().Config.StickFlags[1], c.Present ? 6 : 4) << c.Name;
    }
}

TEST_F(DravikTest, OneClientAtATimeAndEachOpenCalibratesAgain)
{
    ASSERT_EQ(Open(handle), NO_ERROR);
    HFILE second = 0;
    EXPECT_NE(Open(second), NO_ERROR);
    EXPECT_EQ(second, 0u);

    ASSERT_EQ(DosClose(handle), NO_ERROR);
    handle = 0;
    // Half deflection adds half of the 200 counts between centre and end: 240 + 100 = 340.
    GamePortSetStick(0, HostStick{true, 0.5, 0.0, 0});
    ASSERT_EQ(Open(handle), NO_ERROR);
    EXPECT_EQ(State().Thresholds.Axis[0].Centre, 340) << "the new rest position";
    // No tick has run since the open, so this count can only come from the sampling done by the
    // open itself.
    EXPECT_EQ(Read().Counts[0], 340) << "the first reading is fresh";

    // Raw packets go straight to the driver, past the handle, so a second close can reach it when
    // no client is left.
    RequestPacket close = {};
    SetPacketByte(close, PacketCommand, CommandClose);
    EXPECT_EQ(KernelSendRequest("GAME$", close), StatusDone);
    EXPECT_EQ(KernelSendRequest("GAME$", close), StatusDone) << "a close with nothing open";
}

TEST_F(DravikTest, AbsentStickBReadsZeroInEverySample)
{
    Boot({HostStick{true, -1.0, 1.0, 0}, Absent});
    ASSERT_EQ(Open(handle), NO_ERROR);
    for (int sample = 0; sample < 3; ++sample) {
        // Two ticks are one default sampling period, so every round reads a new full sample.
        Ticks(2);
        const GameReading reading = Read();
        EXPECT_EQ(reading.Counts[0], 40);
        EXPECT_EQ(reading.Counts[1], 440);
        EXPECT_EQ(reading.Counts[2], 0);
        EXPECT_EQ(reading.Counts[3], 0);
        // The buttons sit in the high four bits and read 1 when released, so 0xF0 means none is
        // pressed, and an absent stick looks released too.
        EXPECT_EQ(reading.Buttons, 0xF0);
    }
}

TEST_F(DravikTest, TicksDoNothingWithoutSamplingUsers)
{
    // State returns a reference to the live data, so a copy is needed; a reference would be
    // compared with itself.
    const GameState before = State();
    // Both axes and both buttons change, so a sample of either kind would alter the state.
    GamePortSetStick(0, HostStick{true, 1.0, 1.0, 3});
    Ticks(10);
    EXPECT_EQ(std::memcmp(&before, &State(), sizeof before), 0);
}

// Which ticks take a full sample: the stick moves before every tick, and the X count follows it
// only when a full sample was taken.
TEST_F(DravikTest, FullSamplesComeEverySampleTicksTicks)
{
    const struct {
        uint16_t SampleTicks;
        std::vector<bool> Full;  // ticks 1, 2, ...
    } cases[] = {
        {2, {false, true, false, true, false, true}},
        {3, {false, false, true, false, false, true}},
        {1, {true, true, true}},
        // The countdown wraps: the next full sample is 65536 ticks away.
        {0, {false, false, false, false, false, false, false, false}},
    };
    ASSERT_EQ(Open(handle), NO_ERROR);
    for (const auto& c : cases) {
        // Setting the configuration has to restart the countdown. The first case ends on a full
        // sample with a period of 2 reloaded, yet the period of 3 must wait until its own third
        // tick.
        SetConfig(GameStickBoth, GameStickBoth, c.SampleTicks);
        for (size_t tick = 0; tick < c.Full.size(); ++tick) {
            const uint16_t before = State().Counts[0];
            // One more than the stored count is sure to differ from it, so an unchanged count
            // proves that no full sample was taken.
            GamePortSetAxisReads(0, before + 1u);
            KernelTick();
            EXPECT_EQ(State().Counts[0] != before, c.Full[tick]) << "period " << c.SampleTicks << " tick " << tick + 1;
        }
    }
}

// A client that set a period of 0 and closed leaves the defaults behind: DOS sessions that sample
// next get a full sample every second tick, not one in 65536.
TEST_F(DravikTest, CloseResetsTheCountdownWithThePeriod)
{
    ASSERT_EQ(Open(handle), NO_ERROR);
    SetConfig(GameStickBoth, GameStickBoth, 0);
    ASSERT_EQ(DosClose(handle), NO_ERROR);
    handle = 0;
    ASSERT_EQ(Idc(GameIdcAddSampler), 1u);
    // The stored period alone proves too little: a countdown still left from period 0 would run on
    // for thousands of ticks, so the two ticks below test it as well.
    EXPECT_EQ(State().Config.SampleTicks, DefaultSampleTicks);
    // The stick moves only after the sampler was added, since adding the first one samples at once
    // and would supply the 440 without any tick.
    GamePortSetStick(0, HostStick{true, 1.0, 0.0, 0});
    Ticks(2);
    EXPECT_EQ(State().Counts[0], 440) << "the second tick takes a full sample";
    EXPECT_EQ(Idc(GameIdcRemoveSampler), 1u);
}

TEST_F(DravikTest, PressesAreCountedOnceEachAndClearedByAReading)
{
    ASSERT_EQ(Open(handle), NO_ERROR);
    const HostStick up = Centred;
    HostStick down = Centred;
    down.Buttons = 1;

    GamePortSetStick(1, down);
    Ticks(20);
    GameReading reading = Read();
    EXPECT_EQ(reading.Presses[2], 1) << "held for many ticks";
    // Stick B's first button is the third of the four bits, so pressing it clears 0x40 and turns
    // 0xF0 into 0xB0. The same order gives it index 2 in Presses.
    EXPECT_EQ(reading.Buttons, 0xB0);

    // The button is still held here, so each round releases it first and gives both states a tick
    // of their own. Full samples come every second tick and would see only one of the two states,
    // so the count of 3 also shows that buttons are looked at on every tick.
    for (int press = 0; press < 3; ++press) {
        GamePortSetStick(1, up);
        KernelTick();
        GamePortSetStick(1, down);
        KernelTick();
    }
    reading = Read();
    EXPECT_EQ(reading.Presses[2], 3);
    EXPECT_EQ(reading.Presses[0] + reading.Presses[1] + reading.Presses[3], 0);
    EXPECT_EQ(Read().Presses[2], 0) << "nothing pressed in between";
}

struct IoctlCase {
    const char* Name;
    uint8_t Category;
    uint8_t Function;
    ULONG ParamLength;
    ULONG DataLength;
    APIRET Result;
};

TEST_F(DravikTest, IoctlChecksCategoryFunctionAndLengths)
{
    // A wrong length gives 19, an unknown category or function 22. Lengths must match exactly, as
    // Read takes 18 bytes and refuses both 16 and 20, and they must be offered in the right
    // buffer: 24 bytes suit the thresholds, but setting them takes parameters, not data.
    const IoctlCase cases[] = {
        {"Version", 0x80, 0x01, 0, 4, NO_ERROR},
        {"VersionShort", 0x80, 0x01, 0, 3, 19},
        {"Read", 0x80, 0x10, 0, 18, NO_ERROR},
        {"Read16", 0x80, 0x10, 0, 16, 19},
        {"Read20", 0x80, 0x10, 0, 20, 19},
        {"ReadWithoutBuffer", 0x80, 0x10, 0, 0, 19},
        {"GetConfig", 0x80, 0x02, 0, 16, NO_ERROR},
        {"GetThresholds23", 0x80, 0x04, 0, 23, 19},
        {"SetThresholdsInData", 0x80, 0x05, 0, 24, 19},
        {"SetDigital25", 0x80, 0x07, 25, 0, 19},
        {"OtherCategory", 0x81, 0x10, 0, 18, 22},
        {"Function08", 0x80, 0x08, 0, 18, 22},
        {"Function13", 0x80, 0x13, 0, 18, 22},
        {"Function00", 0x80, 0x00, 0, 18, 22},
    };
    ASSERT_EQ(Open(handle), NO_ERROR);
    const GameState before = State();
    for (const IoctlCase& c : cases) {
        // The buffers are larger than the longest length in the table, 25, so every offered length
        // is backed by real memory.
        uint8_t params[32] = {};
        uint8_t data[32] = {};
        EXPECT_EQ(Ioctl(c.Category, c.Function, c.ParamLength ? params : nullptr, c.ParamLength,
                        c.DataLength ? data : nullptr, c.DataLength),
                  c.Result)
            << c.Name;
    }
    // The accepted rows are all queries and no press was waiting for Read to clear, so the state
    // must be the same byte for byte.
    EXPECT_EQ(std::memcmp(&before, &State(), sizeof before), 0);

    GameVersion version = {};
    ASSERT_EQ(Ioctl(GameFunctionVersion, nullptr, 0, &version, sizeof version), NO_ERROR);
    EXPECT_EQ(version.Version, 0x010A);
    EXPECT_EQ(version.Reserved, 0);
}

// Flag 1 asks for both axes. Given alone it is stored as 7; given with an axis bit it is dropped,
// so 3 is stored as 2 and 5 as 4. Reading back sets it wherever an axis is on: 2 returns as 3 and
// 6 as 7, while 0 stays 0.
struct ConfigCase {
    const char* Name;
    GameConfig Given;
    APIRET Result;
    uint16_t StoredA, StoredB;  // as GameState holds them
    uint16_t ReadA, ReadB;      // as function 0x02 gives them back
};

TEST_F(DravikTest, NewConfigurationIsCheckedAndItsFlagsCompleted)
{
    // The refused rows offer flags 2 and a period of 3, unlike the defaults, so a block copied
    // before its mode and check words were tested would show.
    const ConfigCase cases[] = {
        {"BothAxesRequest", {{1, 2}, 1, 1, 4, {9, 0, 0}}, NO_ERROR, 7, 2, 7, 3},
        {"AxisBitsDropTheRequest", {{3, 5}, 1, 1, 2, {0, 0, 0}}, NO_ERROR, 2, 4, 3, 5},
        {"NothingSampled", {{0, 6}, 1, 1, 2, {0, 0, 0}}, NO_ERROR, 0, 6, 0, 7},
        {"ModeWord2", {{2, 2}, 2, 1, 3, {0, 0, 0}}, 19, 6, 6, 7, 7},
        {"CheckWord0", {{2, 2}, 1, 0, 3, {0, 0, 0}}, 19, 6, 6, 7, 7},
    };
    for (const ConfigCase& c : cases) {
        // Booting restores the defaults that the refused cases expect to find untouched.
        Boot({Centred, Centred});
        ASSERT_EQ(Open(handle), NO_ERROR);
        GameConfig given = c.Given;
        EXPECT_EQ(Ioctl(GameFunctionSetConfig, &given, sizeof given, nullptr, 0), c.Result) << c.Name;
        EXPECT_EQ(State().Config.StickFlags[0], c.StoredA) << c.Name;
        EXPECT_EQ(State().Config.StickFlags[1], c.StoredB) << c.Name;
        GameConfig back = {};
        ASSERT_EQ(Ioctl(GameFunctionGetConfig, nullptr, 0, &back, sizeof back), NO_ERROR);
        EXPECT_EQ(back.StickFlags[0], c.ReadA) << c.Name;
        EXPECT_EQ(back.StickFlags[1], c.ReadB) << c.Name;
        const uint16_t ticks = c.Result == NO_ERROR ? c.Given.SampleTicks : DefaultSampleTicks;
        EXPECT_EQ(back.SampleTicks, ticks) << c.Name;
        EXPECT_EQ(back.Reserved[0], c.Result == NO_ERROR ? c.Given.Reserved[0] : 0) << c.Name << ": copied in and out";
    }
}

TEST_F(DravikTest, ThresholdsAreStoredAsGivenAndDigitalValuesNeedLowValues)
{
    ASSERT_EQ(Open(handle), NO_ERROR);
    // The values are deliberately out of order, such as Low 9 with High 0, and reach 65535, to
    // show that thresholds are stored without a check.
    GameThresholds thresholds = {{{9, 1, 0}, {1, 2, 3}, {65535, 0, 7}, {4, 5, 6}}};
    ASSERT_EQ(Ioctl(GameFunctionSetThresholds, &thresholds, sizeof thresholds, nullptr, 0), NO_ERROR);
    GameThresholds back = {};
    ASSERT_EQ(Ioctl(GameFunctionGetThresholds, nullptr, 0, &back, sizeof back), NO_ERROR);
    EXPECT_EQ(std::memcmp(&back, &thresholds, sizeof back), 0);

    const GameDigitalValues good = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}};
    for (int axis = 0; axis < GameAxes; ++axis) {
        // Only one Low is zero in each round, so the check has to cover every axis and not just
        // the first.
        GameDigitalValues bad = good;
        bad.Axis[axis].Low = 0;
        EXPECT_EQ(Ioctl(GameFunctionSetDigital, &bad, sizeof bad, nullptr, 0), 19u) << "axis " << axis;
    }
    // The refused blocks carry 2 as this centre, so 50 shows that the check comes before the copy.
    EXPECT_EQ(State().DigitalValues.Axis[0].Centre, 50) << "refused blocks change nothing";
    GameDigitalValues given = good;
    ASSERT_EQ(Ioctl(GameFunctionSetDigital, &given, sizeof given, nullptr, 0), NO_ERROR);
    GameDigitalValues values = {};
    ASSERT_EQ(Ioctl(GameFunctionGetDigital, nullptr, 0, &values, sizeof values), NO_ERROR);
    EXPECT_EQ(std::memcmp(&values, &good, sizeof values), 0);
}

// A far pointer the caller does not own is refused, and nothing is read, written or cleared.
TEST_F(DravikTest, BuffersThatAreNotTheCallersAreRefused)
{
    ASSERT_EQ(Open(handle), NO_ERROR);
    HostStick pressed = Centred;
    pressed.Buttons = 2;
    GamePortSetStick(0, pressed);
    // The tick counts the press and leaves it waiting, so a refused Read that cleared the presses
    // too early would be noticed at the end.
    KernelTick();

    uint8_t foreign[sizeof(GameReading)];
    std::memset(foreign, 0xA5, sizeof foreign);
    // The segment is mapped for process 2, so the selector exists but does not belong to the
    // caller.
    const Selector other = KernelMapSegment(2, foreign, sizeof foreign, true);
    ASSERT_NE(other, 0);
    const struct {
        const char* Name;
        uint8_t Function;
        int Buffer;
        FarPointer Pointer;
        uint16_t Length;
    } cases[] = {
        {"ReadIntoAnotherProcess", GameFunctionRead, IoctlData, MakeFarPointer(other, 0), sizeof(GameReading)},
        {"ThresholdsFromTheDriversOwnSegment", GameFunctionSetThresholds, IoctlParameters,
         MakeFarPointer(DravikDataSelector, 0), sizeof(GameThresholds)},
        {"NoSuchSelector", GameFunctionRead, IoctlData, MakeFarPointer(0x0128, 0), sizeof(GameReading)},
    };
    const GameState before = State();
    for (const auto& c : cases) {
        // The packet is built by hand because Ioctl takes host pointers and could not pass a
        // chosen selector.
        RequestPacket packet = {};
        SetPacketByte(packet, PacketCommand, CommandGenericIoctl);
        SetPacketByte(packet, IoctlCategory, GameCategory);
        SetPacketByte(packet, IoctlFunction, c.Function);
        SetPacketDword(packet, c.Buffer, c.Pointer);
        // The length is the right one for each function, so the refusal must come from the
        // pointer.
        SetPacketWord(packet, c.Buffer == IoctlData ? IoctlDataLength : IoctlParameterLength, c.Length);
        EXPECT_EQ(KernelSendRequest("GAME$", packet), StatusGeneralError) << c.Name;
    }
    // The array is local to this test, so its selector must not outlive it.
    KernelUnmapSegment(other);
    EXPECT_EQ(foreign[0], 0xA5);
    EXPECT_EQ(foreign[sizeof foreign - 1], 0xA5);
    EXPECT_EQ(std::memcmp(&before, &State(), sizeof before), 0);
    EXPECT_EQ(Read().Presses[1], 1) << "the press was not cleared";
}

uint32_t NotifiedCalls = 0;
uint32_t NotifiedArguments[3] = {};

// Plays the virtual driver that Dravik calls back. Registration takes a plain function, so the
// number of calls and the latest arguments are kept in globals, and a test must reset the count
// before relying on it.
uint32_t SessionDriver(uint32_t request, uint32_t value1, uint32_t value2)
{
    ++NotifiedCalls;
    NotifiedArguments[0] = request;
    NotifiedArguments[1] = value1;
    NotifiedArguments[2] = value2;
    return 0;
}

TEST_F(DravikTest, EntryAnswersItsRequests)
{
    // The entry must judge all 32 bits of a request: cut to 16 bits, 0x00010003 and 0x00010000
    // would become requests 3 and 0.
    const struct {
        uint32_t Request;
        uint32_t Result;
    } cases[] = {
        {GameIdcVersion, 0x700}, {GameIdcSetNotify, 1}, {8, 1}, {0xFFFF, 1}, {0x00010003, 1}, {0x00010000, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Idc(c.Request, 0x700), c.Result) << c.Request;
    // A sampling user left behind by one of the rows above would make this answer 0.
    EXPECT_EQ(Idc(GameIdcAcquirePort), 1u) << "requests with a high word did nothing";

    const uint32_t linear = Idc(GameIdcStateAddress);
    // The linear address must lead back to the driver's own object, not to a copy, or its reader
    // would miss later samples.
    EXPECT_EQ(KernelLinearToHost(linear, sizeof(GameState)), &Dravik.Game);
}

TEST_F(DravikTest, OneVirtualDriverRegistersAndHearsWhenThePortIsFree)
{
    Selector selector = 0;
    uint32_t offset = 0;
    // The callback is a host function, so the kernel first gives it a selector and offset that can
    // be handed to the driver.
    ASSERT_TRUE(KernelRegisterFarEntry(SessionDriver, selector, offset));
    NotifiedCalls = 0;
    // The platform opens GAME$ for the virtual driver by name.
    EXPECT_EQ(KernelOpenPdd("GAME$   ", selector, offset), &PddEntry);
    EXPECT_EQ(Idc(GameIdcRegister, 0x0808, 0), 0u) << "the second registration is refused";
    // With notification on, there is one call each time the port passes from held to free: the
    // close makes 1, the last sampling user 2 and the session's release 3.
    EXPECT_EQ(Idc(GameIdcSetNotify, 1), 1u);

    ASSERT_EQ(Open(handle), NO_ERROR);
    EXPECT_EQ(NotifiedCalls, 0u);
    ASSERT_EQ(DosClose(handle), NO_ERROR);
    handle = 0;
    EXPECT_EQ(NotifiedCalls, 1u) << "the last close frees the port";
    EXPECT_EQ(NotifiedArguments[0], 0u);
    EXPECT_EQ(NotifiedArguments[1], 1u);
    EXPECT_EQ(NotifiedArguments[2], 0u);

    // Two users are added to show that they are counted: removing one must stay silent, and only
    // the second removal frees the port.
    EXPECT_EQ(Idc(GameIdcAddSampler), 1u);
    EXPECT_EQ(Idc(GameIdcAddSampler), 1u);
    EXPECT_EQ(Idc(GameIdcRemoveSampler), 1u);
    EXPECT_EQ(NotifiedCalls, 1u) << "a sampling user is left";
    EXPECT_EQ(Idc(GameIdcRemoveSampler), 1u);
    EXPECT_EQ(NotifiedCalls, 2u);

    // A session's release frees the port too.
    EXPECT_EQ(Idc(GameIdcAcquirePort), 1u);
    EXPECT_EQ(NotifiedCalls, 2u);
    EXPECT_EQ(Idc(GameIdcReleasePort), 1u);
    EXPECT_EQ(NotifiedCalls, 3u);
    EXPECT_EQ(Idc(GameIdcReleasePort), 1u);
    EXPECT_EQ(NotifiedCalls, 3u) << "nothing was held";
}

TEST_F(DravikTest, PortGoesToOneOwnerAtATime)
{
    ASSERT_EQ(Open(handle), NO_ERROR);
    EXPECT_EQ(Idc(GameIdcAcquirePort), 0u) << "an OS/2 program holds the device";
    ASSERT_EQ(DosClose(handle), NO_ERROR);
    handle = 0;

    EXPECT_EQ(Idc(GameIdcAcquirePort), 1u);
    EXPECT_NE(Open(handle), NO_ERROR) << "a DOS session holds the port";
    // The open was refused, so whatever it left in handle must not be closed by TearDown.
    handle = 0;
    EXPECT_EQ(Idc(GameIdcAddSampler), 0u);
    // The user refused just above was never counted, so this removal finds none and must leave the
    // count at zero; the open and the acquisitions further down depend on that.
    EXPECT_EQ(Idc(GameIdcRemoveSampler), 1u);
    EXPECT_EQ(Idc(GameIdcReleasePort), 1u);
    ASSERT_EQ(Open(handle), NO_ERROR);
    ASSERT_EQ(DosClose(handle), NO_ERROR);
    handle = 0;

    // A sampling user keeps the port from direct access, and gets readings from the timer.
    GamePortSetStick(0, HostStick{true, 1.0, 0.0, 0});
    EXPECT_EQ(Idc(GameIdcAddSampler), 1u);
    // No tick has run since the stick moved, so the 440 comes from adding the user.
    EXPECT_EQ(State().Counts[0], 440) << "the first sampling user gets a fresh sample";
    EXPECT_EQ(Idc(GameIdcAcquirePort), 0u);
    GamePortSetStick(0, HostStick{true, -1.0, 0.0, 0});
    Ticks(2);
    EXPECT_EQ(State().Counts[0], 40);
    EXPECT_EQ(Idc(GameIdcRemoveSampler), 1u);
    // Acquiring succeeds now only because the removal above took away the last sampling user.
    EXPECT_EQ(Idc(GameIdcAcquirePort), 1u);
    EXPECT_EQ(Idc(GameIdcReleasePort), 1u);
    EXPECT_EQ(Idc(GameIdcReleasePort), 1u) << "a release with nothing held";
}

}  // namespace
