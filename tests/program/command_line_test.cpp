// Command line: every option with its range, the value and file-name rules, each printed
// message, and the paths built next to the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "machine.h"
#include "program.h"
#include "video/video.h"

namespace {

// Stands in argv[0] of every reading, and Line puts it before each expected message, so the tests
// also check that a message begins with the program's path as it was started.
constexpr char Program[] = "/opt/pelkor/pelkor";

// One reading in two parts: what ReadCommandLine returned and what it printed to standard output.
// The settings it changed are globals and are fetched separately, through Current or
// CurrentConsoleOptions.
struct Parsed {
    CommandLine Result;
    std::string Output;
};

// Reads Program followed by the arguments, from the default settings.
Parsed Read(const std::vector<std::string>& arguments, std::vector<std::string>& storage)
{
    // The argv pointers built below point into these strings, so the caller owns them and must not
    // change the vector while the pointers are in use. assign also drops the arguments of an
    // earlier reading, so one storage can serve several calls.
    storage.assign(1, Program);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    // argv ends with a null pointer, as main's does. The count handed over is storage.size(), so
    // the null is not counted.
    argv.push_back(nullptr);
    // Settings live in globals that survive from test to test. Going back to the defaults here
    // makes a reading independent of the one before it, even within one test.
    SetDefaultSettings();
    ::testing::internal::CaptureStdout();
    Parsed parsed;
    parsed.Result = ReadCommandLine(static_cast<int>(storage.size()), argv.data());
    std::fflush(stdout);
    parsed.Output = ::testing::internal::GetCapturedStdout();
    return parsed;
}

// A copy of the option globals that compares and prints as one value. The members start at the
// defaults, so Settings{} is the expectation for a command line that changes nothing, such as one
// with values out of range.
struct Settings {
    int Verbose = DefaultVerboseLevel;
    int32_t HPeriodValue = DefaultHPeriod;
    int32_t VPeriodValue = DefaultVPeriod;
    int Update = DefaultUpdatePeriod;
    bool AutoA = false;
    bool AutoB = false;
    std::string SoundLog = DefaultSoundLogName;
};

// The values are matched to the members by position, so this order must follow the struct.
// Swapping the two autofire flags would still compile and would compare the wrong globals.
Settings Current()
{
    return Settings{VerboseLevel, HPeriod, VPeriod, UpdatePeriod, AutofireA, AutofireB, SoundLogName};
}

// EXPECT_EQ on the settings rests on this. A member added to Settings must be added here as well,
// or a difference in it goes unnoticed.
bool operator==(const Settings& a, const Settings& b)
{
    return a.Verbose == b.Verbose && a.HPeriodValue == b.HPeriodValue && a.VPeriodValue == b.VPeriodValue &&
           a.Update == b.Update && a.AutoA == b.AutoA && a.AutoB == b.AutoB && a.SoundLog == b.SoundLog;
}

// gtest prints both sides through this when they differ; without it the failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Settings& s)
{
    return os << "verbose " << s.Verbose << " hperiod " << s.HPeriodValue << " vperiod " << s.VPeriodValue
              << " uperiod " << s.Update << " autoa " << s.AutoA << " autob " << s.AutoB << " logsnd " << s.SoundLog;
}

// Starts from the defaults and applies one change, so a case names just what differs from them.
// The parameter is a plain function pointer: the lambdas passed in cannot capture, and their
// values have to be constants.
Settings With(void (*change)(Settings&))
{
    Settings s;
    change(s);
    return s;
}

struct OptionCase {
    const char* Name;
    std::vector<std::string> Arguments;
    Settings Expected;
    // Counts as argv does, the program itself being 0, which leaves 0 free to mean none. With
    // "-sound", "3", "game.rom" the number is consumed and the cartridge is at 3; without the
    // number it is at 2.
    int Cartridge;       // index of the cartridge argument, 0 for none
    // Compared as a whole, so an empty string demands silence and a message too many fails the
    // case. Out-of-range periods are ignored silently, and their cases expect "".
    std::string Output;  // everything printed
};

std::ostream& operator<<(std::ostream& os, const OptionCase& c)
{
    return os << c.Name;
}

// Line("Wrong option '-'") gives "/opt/pelkor/pelkor: Wrong option '-'" and a line end. Several
// messages are expected by joining such lines in the order of the arguments.
std::string Line(const std::string& text)
{
    return std::string(Program) + ": " + text + "\n";
}

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

// Each case is one whole command line read from the defaults. Settings, cartridge index, help flag
// and output are checked together, so an option that is refused is also shown to leave the rest
// alone.
TEST_P(OptionTest, SettingsCartridgeAndMessages)
{
    const OptionCase& c = GetParam();
    std::vector<std::string> storage;
    const Parsed parsed = Read(c.Arguments, storage);
    EXPECT_EQ(Current(), c.Expected);
    EXPECT_EQ(parsed.Result.CartridgeArgument, c.Cartridge);
    // No case here asks for help; "-helpme" in particular must be reported as a wrong option and
    // not be taken for -help by its beginning.
    EXPECT_FALSE(parsed.Result.HelpShown);
    EXPECT_EQ(parsed.Output, c.Output);
}

// The buffer size counts the closing null. The refusal message names 259 characters as the limit,
// so the buffer holds 260 bytes: a name of 260 characters is refused and one of 259 is kept.
const std::string LongName(PathBufferSize, 'x');         // one character too many
const std::string LongestName(PathBufferSize - 1, 'y');  // just fits

// A -vperiod of 256 to 999 counts scanlines and is multiplied by the line period; 1000 to 100000
// is taken as cycles; other values are ignored. So 300 becomes 300 * 215 = 64500, while 1000 stays
// 1000. The verbose level keeps its low 8 bits: 260 gives 4 and -1 gives 255. Where one option is
// repeated, the last accepted value is the one seen.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionTest,
    ::testing::Values(
        OptionCase{"NoArguments", {}, Settings{}, 0, ""},
        OptionCase{"VPeriodInLinesUsesTheDefaultHPeriod",
                   {"-vperiod", "300"},
                   With([](Settings& s) { s.VPeriodValue = 300 * 215; }),
                   0,
                   ""},
        OptionCase{"LaterHPeriodLeavesTheProductAlone",
                   {"-vperiod", "300", "-hperiod", "100"},
                   With([](Settings& s) {
                       // The product was made when -vperiod was read, with the default of 215
                       // cycles a line. The 100 that follows changes the line period and leaves
                       // the 64500 cycles as they are.
                       s.VPeriodValue = 300 * 215;
                       s.HPeriodValue = 100;
                   }),
                   0,
                   ""},
        OptionCase{"EarlierHPeriodEntersTheProduct",
                   {"-hperiod", "100", "-vperiod", "300"},
                   With([](Settings& s) {
                       // The same two options the other way round: 100 is already in force when
                       // the 300 lines are read, which gives 30000 cycles. The order on the
                       // command line therefore matters.
                       s.VPeriodValue = 300 * 100;
                       s.HPeriodValue = 100;
                   }),
                   0,
                   ""},
        OptionCase{"VPeriodLineRangeEnds",
                   {"-vperiod", "256", "-vperiod", "999"},
                   With([](Settings& s) { s.VPeriodValue = 999 * 215; }),
                   0,
                   ""},
        OptionCase{
            "VPeriodCycleRangeEnds", {"-vperiod", "1000"}, With([](Settings& s) { s.VPeriodValue = 1000; }), 0, ""},
        OptionCase{
            "VPeriodHighestCycles", {"-vperiod", "100000"}, With([](Settings& s) { s.VPeriodValue = 100000; }), 0, ""},
        OptionCase{
            "VPeriodOutsideBothRanges", {"-vperiod", "255", "-vperiod", "100001", "-vperiod", "0"}, Settings{}, 0, ""},
        OptionCase{"HPeriodEndsAccepted", {"-hperiod", "30"}, With([](Settings& s) { s.HPeriodValue = 30; }), 0, ""},
        OptionCase{
            "HPeriodHighestAccepted", {"-hperiod", "3000"}, With([](Settings& s) { s.HPeriodValue = 3000; }), 0, ""},
        OptionCase{
            "HPeriodOutsideIgnored", {"-hperiod", "29", "-hperiod", "3001", "-hperiod", "-200"}, Settings{}, 0, ""},
        OptionCase{"HugeNumberIsOutOfRange", {"-hperiod", "99999999999999999999999"}, Settings{}, 0, ""},
        OptionCase{"UPeriodRange", {"-uperiod", "20"}, With([](Settings& s) { s.Update = 20; }), 0, ""},
        OptionCase{"UPeriodOutsideIgnored", {"-uperiod", "0", "-uperiod", "21"}, Settings{}, 0, ""},
        OptionCase{"VerboseTruncatedTo8Bits", {"-verbose", "260"}, With([](Settings& s) { s.Verbose = 4; }), 0, ""},
        OptionCase{"VerboseNegative", {"-verbose", "-1"}, With([](Settings& s) { s.Verbose = 255; }), 0, ""},
        OptionCase{
            "NumberWithBlanksSignAndTail", {"-verbose", "  +7x"}, With([](Settings& s) { s.Verbose = 7; }), 0, ""},
        OptionCase{"NumberWithoutDigitsIsZero", {"-verbose", "abc"}, With([](Settings& s) { s.Verbose = 0; }), 0, ""},
        OptionCase{
            "ValueIsTakenWhateverItLooksLike", {"-verbose", "-autoa"}, With([](Settings& s) { s.Verbose = 0; }), 0, ""},
        OptionCase{
            "AutofireSwitches", {"-autoa", "-autob", "-noautob"}, With([](Settings& s) { s.AutoA = true; }), 0, ""},
        OptionCase{"AutofireLastWins", {"-autob", "-noautoa"}, With([](Settings& s) { s.AutoB = true; }), 0, ""},
        OptionCase{
            "LogSndStoresTheName", {"-logsnd", "tune.snd"}, With([](Settings& s) { s.SoundLog = "tune.snd"; }), 0, ""},
        OptionCase{"SoundLeavesAFileName", {"-sound", "game.rom"}, Settings{}, 2, ""},
        OptionCase{"SoundConsumesANumber", {"-sound", "3", "game.rom"}, Settings{}, 3, ""},
        OptionCase{"SoundConsumesASignedNumberWithBlanks", {"-sound", " -5", "game.rom"}, Settings{}, 3, ""},
        OptionCase{"SoundLastAndNoSound", {"-nosound", "-sound"}, Settings{}, 0, ""},
        OptionCase{"SecondFileNameIsExcessive",
                   {"a.rom", "b.rom", "c.rom"},
                   Settings{},
                   1,
                   Line("Excessive filename 'b.rom'") + Line("Excessive filename 'c.rom'")},
        OptionCase{"OptionsAroundTheCartridge",
                   {"-autoa", "game.rom", "-hperiod", "200"},
                   With(
                       [](Settings& s) {
                           // One option stands before the cartridge and one after it. Both must
                           // hold, which shows that a file name does not end the reading.
                           s.AutoA = true;
                           s.HPeriodValue = 200;
                       }),
                   2,
                   ""},
        OptionCase{"WrongOptionsAsTyped",
                   {"-trap", "-vsync", "-shm", "-noshm", "-saver", "-nosaver", "-novsync"},
                   Settings{},
                   0,
                   Line("Wrong option '-trap'") + Line("Wrong option '-vsync'") + Line("Wrong option '-shm'") +
                       Line("Wrong option '-noshm'") + Line("Wrong option '-saver'") + Line("Wrong option '-nosaver'") +
                       Line("Wrong option '-novsync'")},
        OptionCase{"UnknownCaseAndBareDash",
                   {"-Verbose", "-", "-helpme"},
                   Settings{},
                   0,
                   Line("Wrong option '-Verbose'") + Line("Wrong option '-'") + Line("Wrong option '-helpme'")},
        OptionCase{"ReadingGoesOnAfterAWrongOption",
                   {"-bogus", "-autob"},
                   With([](Settings& s) { s.AutoB = true; }),
                   0,
                   Line("Wrong option '-bogus'")},
        OptionCase{"VerboseLast", {"-verbose"}, Settings{}, 0, Line("No verbose level supplied")},
        OptionCase{"HPeriodLast",
                   {"-autoa", "-hperiod"},
                   With([](Settings& s) { s.AutoA = true; }),
                   0,
                   Line("No HBlank period supplied")},
        OptionCase{"VPeriodLast", {"-vperiod"}, Settings{}, 0, Line("No VBlank period supplied")},
        OptionCase{"UPeriodLast", {"-uperiod"}, Settings{}, 0, Line("No screen update period supplied")},
        OptionCase{"LogSndLast", {"-logsnd"}, Settings{}, 0, Line("No file for soundtrack logging")},
        OptionCase{"LongestCartridgeNameFits", {LongestName}, Settings{}, 1, ""},
        OptionCase{"OverlongCartridgeNameIsRefused",
                   {LongName, "b.rom"},
                   Settings{},
                   0,
                   Line("Cartridge name longer than 259 characters refused: '" + LongName + "'") +
                       Line("Excessive filename 'b.rom'")}),
    [](const auto& tested) { return std::string(tested.param.Name); });

// What comes before -help keeps its effect and its message; what comes after it is not looked at,
// whether option, wrong option or cartridge.
TEST(HelpOption, StopsReadingAtOnce)
{
    std::vector<std::string> storage;
    const Parsed parsed = Read({"-autoa", "-bogus", "-help", "-hperiod", "100", "-alsobogus", "x.rom"}, storage);
    EXPECT_TRUE(parsed.Result.HelpShown);
    // "x.rom" stands after -help, so it is not taken as the cartridge.
    EXPECT_EQ(parsed.Result.CartridgeArgument, 0);
    EXPECT_TRUE(AutofireA);
    EXPECT_EQ(HPeriod, DefaultHPeriod) << "options after -help are not read";
    // rfind from position 0 can match at the very start alone, so the message about -bogus has to
    // be the first thing printed, ahead of the help.
    ASSERT_EQ(parsed.Output.rfind(Line("Wrong option '-bogus'"), 0), 0u) << parsed.Output;
    EXPECT_EQ(parsed.Output.find("-alsobogus"), std::string::npos);
    // The leading line end shows that the banner starts a line of its own after the message.
    EXPECT_NE(parsed.Output.find("\nPelkor OS/2 1.0"), std::string::npos);
}

struct PathCase {
    const char* Name;
    std::string ProgramPath;
    std::string Expected;
    // What PathNextToProgram returns. False does not mean an empty slot: the path was too long and
    // the bare file name was stored in its place.
    bool Fits;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c)
{
    return os << c.Name;
}

class PathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTest, FileNextToTheProgram)
{
    const PathCase& c = GetParam();
    char slot[PathBufferSize];
    // Fills the slot with a byte that is not zero, so that a zero found at its end afterwards was
    // put there by the call.
    std::memset(slot, 'Z', sizeof slot);
    EXPECT_EQ(PathNextToProgram(slot, c.ProgramPath.c_str(), "coleco.rom"), c.Fits);
    EXPECT_EQ(std::string(slot), c.Expected);
    EXPECT_EQ(slot[PathBufferSize - 1], '\0') << "the rest of the slot is zero-filled";
}

const std::string DirectoryOf248(248, 'd');  // with '/' and "coleco.rom": 259 characters
// One character more than the directory above: 249 + 1 + 10 = 260 leaves no room for the closing
// null, so the bare name is expected.
const std::string DirectoryOf249(249, 'd');

// The program path is cut after its last separator, of either kind, and the file name is put
// behind it: "a\b/c\pelkor" keeps "a\b/c\". A path with no separator, or an empty one, has no
// directory part and gives the file name alone.
INSTANTIATE_TEST_SUITE_P(
    Programs, PathTest,
    ::testing::Values(PathCase{"Backslashes", "E:\\EMU\\PELKOR.EXE", "E:\\EMU\\coleco.rom", true},
                      PathCase{"Slashes", "/usr/local/bin/pelkor", "/usr/local/bin/coleco.rom", true},
                      PathCase{"BareName", "pelkor", "coleco.rom", true},
                      PathCase{"EmptyProgramPath", "", "coleco.rom", true},
                      PathCase{"OnlyALeadingBackslash", "\\PELKOR.EXE", "\\coleco.rom", true},
                      PathCase{"OnlyALeadingSlash", "/pelkor", "/coleco.rom", true},
                      PathCase{"LastOfMixedSeparators", "a\\b/c\\pelkor", "a\\b/c\\coleco.rom", true},
                      PathCase{"LongestThatFits", DirectoryOf248 + "/pelkor", DirectoryOf248 + "/coleco.rom", true},
                      PathCase{"TooLongFallsBackToTheBareName", DirectoryOf249 + "/pelkor", "coleco.rom", false}),
    [](const auto& tested) { return std::string(tested.param.Name); });

// ---------------------------------------------------------------------------------------------
// The picture and the console's timing: the command line's choice over the profile's, and the
// periods it gave over the picture's own.

struct VideoTimingCase {
    const char* Name;
    std::vector<std::string> Arguments;
    // Goes into VideoAccurate in place of a profile's value: 1 asks for the accurate picture, 0
    // for the simplified one. It decides only where the arguments hold neither picture option.
    int32_t ProfileAccurate;
    // Matters to the accurate picture alone, whose frame has 313 lines instead of 262. The
    // simplified one keeps its 60000 cycles a frame either way.
    bool Pal;
    bool Accurate;
    // Both periods are expected twice over, from the console and from the HPeriod and VPeriod
    // globals.
    int32_t HPeriodValue;
    int32_t VPeriodValue;
};

std::ostream& operator<<(std::ostream& os, const VideoTimingCase& c)
{
    return os << c.Name;
}

// The settings reach the console the program runs (one of a blank BIOS and the smallest
// cartridge, built with the defaults before the command line was read).
class VideoTiming : public ::testing::TestWithParam<VideoTimingCase> {
protected:
    // The console exists before the test reads its command line, so the choices can reach it
    // through ApplyVideoSettings and not through the way it was built.
    void SetUp() override
    {
        bios.assign(BiosSize, UnmappedByte);
        cartridge.assign(CartridgeMinSize, UnmappedByte);
        // The ColecoVision cartridge mark in one of its two orders; the other is 0xAA 0x55. The
        // rest of the image stays blank.
        cartridge[0] = 0x55;
        cartridge[1] = 0xAA;
        ConsoleDescription description;
        description.Bios = {"coleco.rom", true, bios, bios.size()};
        description.Cartridge = {"cartridge.rom", true, cartridge, cartridge.size()};
        description.Options = CurrentConsoleOptions();
        description.Options.Verbose = 0;
        ConsoleFailure failure;
        console.reset(CreateConsole(description, failure));
        // A fatal failure here makes gtest skip the test body, which would otherwise use a null
        // console. TearDown still runs.
        ASSERT_NE(console, nullptr) << failure.Reason;
        // Borrowed: the fixture's console member keeps the ownership.
        RunningConsole = console.get();
    }

    // The defaults are applied while RunningConsole still points to a live console. The pointer is
    // cleared last, before the fixture destroys the console, so that no later test finds a
    // dangling one.
    void TearDown() override
    {
        SetDefaultSettings();
        VideoAccurate = DefaultVideoAccurate;
        PalConsole = false;
        ApplyVideoSettings();
        RunningConsole = nullptr;
    }

    std::vector<uint8_t> bios;
    std::vector<uint8_t> cartridge;
    // Declared after the two images, so it is destroyed before them.
    ConsolePtr console;
};

TEST_P(VideoTiming, PictureAndPeriods)
{
    const VideoTimingCase& c = GetParam();
    std::vector<std::string> storage;
    Read(c.Arguments, storage);
    // The profile's values are put in after the command line was read, and an option must still
    // win: "-simplevideo" with a 1 here ends in the simplified picture.
    VideoAccurate = c.ProfileAccurate;
    PalConsole = c.Pal;
    ApplyVideoSettings();
    EXPECT_EQ(GetConsoleOptions(*console).AccurateVideo, c.Accurate);
    // The console and the globals have to agree. With no period given, the accurate picture turns
    // the default HPeriod of 215 into 228 in both places.
    EXPECT_EQ(ConsoleLinePeriod(*console), c.HPeriodValue);
    EXPECT_EQ(ConsoleFramePeriod(*console), c.VPeriodValue);
    EXPECT_EQ(HPeriod, c.HPeriodValue);
    EXPECT_EQ(VPeriod, c.VPeriodValue);
}

// A period that was not given follows the picture: 262 * 228 = 59736 cycles a frame, or 313 * 228
// = 71364 for PAL. Given as lines on its own, -vperiod 300 follows it too, with 68400 accurate and
// 64500 simplified. When -hperiod follows it, the product made while reading stays, so the last
// case expects 300 * 215 even with the accurate picture.
INSTANTIATE_TEST_SUITE_P(
    Choices, VideoTiming,
    ::testing::Values(
        VideoTimingCase{"AccurateIsTheConsoles", {}, 1, false, true, 228, 262 * 228},
        VideoTimingCase{"AccuratePalHas313Lines", {}, 1, true, true, 228, 313 * 228},
        VideoTimingCase{"SimplifiedKeepsItsOwn", {}, 0, false, false, 215, 60000},
        VideoTimingCase{"SimplifiedIgnoresPal", {}, 0, true, false, 215, 60000},
        VideoTimingCase{"SimpleVideoOutranksTheProfile", {"-simplevideo"}, 1, false, false, 215, 60000},
        VideoTimingCase{"AccurateVideoOutranksTheProfile", {"-accuratevideo"}, 0, false, true, 228, 59736},
        VideoTimingCase{"LastOptionWins", {"-accuratevideo", "-simplevideo"}, 1, false, false, 215, 60000},
        VideoTimingCase{"GivenHPeriodMakesTheLines", {"-hperiod", "200"}, 1, false, true, 200, 262 * 200},
        VideoTimingCase{"GivenHPeriodInTheSimplified", {"-hperiod", "200"}, 0, false, false, 200, 60000},
        VideoTimingCase{"GivenVPeriodStays", {"-vperiod", "70000"}, 1, false, true, 228, 70000},
        VideoTimingCase{"VPeriodLinesOfTheConsolesLine", {"-vperiod", "300"}, 1, false, true, 228, 300 * 228},
        VideoTimingCase{"VPeriodLinesInTheSimplified", {"-vperiod", "300"}, 0, false, false, 215, 300 * 215},
        VideoTimingCase{
            "EarlierHPeriodEntersTheLines", {"-hperiod", "100", "-vperiod", "300"}, 1, false, true, 100, 300 * 100},
        VideoTimingCase{"LaterHPeriodLeavesTheProductAlone",
                        {"-vperiod", "300", "-hperiod", "100"},
                        1,
                        false,
                        true,
                        100,
                        300 * 215}),
    [](const auto& tested) { return std::string(tested.param.Name); });

}  // namespace

namespace {

// -board names the board and outranks the profile's "board"; a name it does not know changes
// nothing and says so.
TEST(BoardOption, NamesTheBoardAndOutranksTheProfile)
{
    std::vector<std::string> storage;
    // BoardSetting is the profile's global, which this test sets by hand; the old value goes back
    // at the end so that other tests do not see the 2.
    const int32_t savedProfile = BoardSetting;
    BoardSetting = 2;
    Read({}, storage);
    EXPECT_EQ(CurrentConsoleOptions().Board, BoardChoice::Activision24C256) << "the profile's choice";
    Read({"-board", "activision24c02"}, storage);
    EXPECT_EQ(CurrentConsoleOptions().Board, BoardChoice::Activision24C02);
    // "auto" is a choice like the others: it outranks the profile's board and does not fall back
    // to it.
    Read({"-board", "auto"}, storage);
    EXPECT_EQ(CurrentConsoleOptions().Board, BoardChoice::Auto);
    // The "auto" of the reading before was dropped with the return to the defaults. As the unknown
    // name chooses nothing either, the profile's board shows again.
    const Parsed parsed = Read({"-board", "megacart9"}, storage);
    EXPECT_EQ(CurrentConsoleOptions().Board, BoardChoice::Activision24C256) << "an unknown name chose nothing";
    EXPECT_NE(parsed.Output.find("Unknown board 'megacart9'"), std::string::npos) << parsed.Output;
    const Parsed missing = Read({"-board"}, storage);
    EXPECT_NE(missing.Output.find("No board supplied"), std::string::npos) << missing.Output;
    BoardSetting = savedProfile;
}

}  // namespace

namespace {

// Each port has an option and a profile entry of its own, so a choice for one must leave the
// other's as it was.
TEST(ControllerOption, NamesEachPortsKindAndOutranksTheProfile)
{
    std::vector<std::string> storage;
    const int32_t saved[2] = {ControllerSetting[0], ControllerSetting[1]};
    ControllerSetting[1] = 3;
    Read({}, storage);
    // Port 1's profile entry is not set here, so this counts on it still standing at the hand
    // controller.
    EXPECT_EQ(CurrentConsoleOptions().Controllers[0], ControllerKind::Hand);
    EXPECT_EQ(CurrentConsoleOptions().Controllers[1], ControllerKind::Wheel) << "the profile's choice";
    Read({"-controller1", "sac", "-controller2", "roller"}, storage);
    EXPECT_EQ(CurrentConsoleOptions().Controllers[0], ControllerKind::SuperAction);
    EXPECT_EQ(CurrentConsoleOptions().Controllers[1], ControllerKind::Roller);
    const Parsed parsed = Read({"-controller1", "paddle"}, storage);
    // Back to the profile's choice: neither the unknown "paddle" nor the "sac" of the reading
    // before is in force.
    EXPECT_EQ(CurrentConsoleOptions().Controllers[0], ControllerKind::Hand);
    EXPECT_NE(parsed.Output.find("Unknown controller 'paddle'"), std::string::npos) << parsed.Output;
    ControllerSetting[0] = saved[0];
    ControllerSetting[1] = saved[1];
}

}  // namespace

namespace {

// -mousespeed takes 1 to 400 hundredths of a step a pixel; another value is refused with a line
// and chooses nothing, and each reading of the command line starts without a choice.
TEST(MouseSpeedOption, TakesOneToFourHundred)
{
    std::vector<std::string> storage;
    Read({"-mousespeed", "200"}, storage);
    EXPECT_EQ(MouseSpeedOption, 200);
    Read({}, storage);
    EXPECT_EQ(MouseSpeedOption, NoMouseSpeedOption);
    // 0 and 401 lie one outside the range at either end; a word without digits is refused with the
    // same message.
    for (const char* bad : {"0", "401", "fast"}) {
        const Parsed parsed = Read({"-mousespeed", bad}, storage);
        EXPECT_EQ(MouseSpeedOption, NoMouseSpeedOption) << bad;
        EXPECT_NE(parsed.Output.find("is not 1 to 400"), std::string::npos) << parsed.Output;
    }
    Read({"-mousespeed", "1"}, storage);
    EXPECT_EQ(MouseSpeedOption, 1);
    const Parsed missing = Read({"-mousespeed"}, storage);
    EXPECT_NE(missing.Output.find("No mouse speed supplied"), std::string::npos) << missing.Output;
    // MouseSpeedOption is a global; a last reading without arguments leaves no choice behind for
    // the tests that follow.
    Read({}, storage);
}

}  // namespace
