// Program entry: the help text, the paths next to the program, and whole runs of the program on
// the headless backend (command-line cartridge, relative names under ROMS, a dropped second
// cartridge, a cancelled dialog, a front end that cannot start).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "frontend.h"
#include "headless/headless.h"
#include "keyboard.h"
#include "machine.h"
#include "program.h"
#include "platform.h"
#include "test_hooks.h"

namespace {

// Compared character by character with what the program prints after its banner line, so a change
// to the program's help has to be made here too. HelpNamesTheKeysThatExist also reads the printed
// layout: the "Controller 1" headings, key names from the third column, and " - " before the
// meaning.
const std::string HelpLines =
    "\n"
    "Usage: pelkor [-option1 [-option2...]] [filename]\n"
    "\n"
    "[filename] = The cartridge to load (.rom, .col, .bin, or a .zip holding\n"
    "             one image); a bare name is looked for in the ROMS folder.\n"
    "             Without one Pelkor asks with a file chooser. The menu bar's\n"
    "             Recent lists the last ten cartridges (kept in the profile).\n"
    "\n"
    "[-option]  =\n"
    "  -verbose <level>    - Messages printed [5]\n"
    "                        0 - Silent\n"
    "                        any other value - Start-up messages\n"
    "                        add 4 - Also unrecognized Z80 instructions\n"
    "  -hperiod <period>   - Number of CPU cycles per scanline [228; simple: 215]\n"
    "  -vperiod <period>   - Number of CPU cycles per frame [59736, PAL 71364;\n"
    "                        simple: 60000]\n"
    "  -uperiod <period>   - Accepted for compatibility, no effect [2]\n"
    "  -help, --help, -h   - Print this help page\n"
    "  -accuratevideo      - The video chip as the console's (the settings' choice)\n"
    "  -simplevideo        - The simplified picture and timing of earlier versions\n"
    "  -autoa/-noautoa     - Autofire/No autofire for the right button [-noautoa]\n"
    "  -autob/-noautob     - Autofire/No autofire for the left button [-noautob]\n"
    "  -logsnd <filename>  - Accepted for compatibility, nothing is written\n"
    "  -board <name>       - The cartridge's board: auto, activision24c02 or\n"
    "                        activision24c256 (the Activision board and its\n"
    "                        EEPROM, kept in saves/NAME.eeprom) [auto]\n"
    "  -controller1 <name> - What port 1 (2) has: hand, sac (Super Action),\n"
    "  -controller2 <name>   roller or wheel [hand]\n"
    "  -mousespeed <n>     - Spinner steps the mouse turns, in hundredths of a\n"
    "                        step a pixel (1 to 400) [mousespeed, 50]\n"
    "  -sound [<number>]   - Accepted for compatibility, no effect; sound is\n"
    "  -nosound              switched on and off in the settings dialog\n"
    "\n"
    "Controller 1 keys:\n"
    "  Arrow keys           - Joystick\n"
    "  .                    - Left fire button\n"
    "  /                    - Right fire button\n"
    "  Keypad 0-9           - Keypad digits\n"
    "  Keypad * or .        - Keypad *\n"
    "  Keypad Enter, -      - Keypad # (also: Return)\n"
    "\n"
    "Controller 2 keys:\n"
    "  T F G H              - Joystick up, left, down, right\n"
    "  Z                    - Left fire button\n"
    "  X                    - Right fire button\n"
    "  0-9 (main row)       - Keypad digits\n"
    "  Q                    - Keypad *\n"
    "  W                    - Keypad #\n"
    "  (the keys and pad buttons of both: Settings, Controls...)\n"
    "\nOn a roller or wheel port the direction keys turn the spinner instead.\n"
    "\n"
    "Emulator keys (on release):\n"
    "  Esc                  - Quit (filling the screen: back to the window)\n"
    "  P                    - Pause and resume\n"
    "  N                    - Choose another cartridge\n"
    "  O                    - Sound scope on/off\n"
    "  A                    - Automatic frame skipping on/off\n"
    "  + or =               - One step more frames shown (the lowest rate; A off: the rate)\n"
    "  - or _ (main row)    - One step fewer frames shown (the lowest rate; A off: the rate)\n"
    "  Ctrl+1 ... Ctrl+9    - Window size: 1 to 9 times 256 x 192 (at most what fits)\n"
    "  F5                   - Save the game into the current slot\n"
    "  F6, Shift+F6         - Next, previous save slot (0 to 9, per cartridge)\n"
    "  F7                   - Load the game from the current slot (shown at once\n"
    "                         while paused)\n"
    "  Backspace (held)     - Run the game backwards\n"
    "  Tab (held)           - Fast-forward (fastforwardcap in the profile)\n"
    "  Shift+Tab            - Fast-forward on/off\n"
    "  S                    - Slow motion: 1/2, 1/4, normal speed\n"
    "  Space                - While paused: run one frame\n"
    "  Ctrl+R               - Reset the console (the reset button)\n"
    "  Ctrl+M               - Mouse on the spinners (roller, wheel, Super Action)\n"
    "                         or given back\n"
    "  F10                  - The debugger's window (also the Debug menu item)\n"
    "  F11 or Alt+Enter     - Fill the screen / back to the window\n"
    "  F12                  - Screenshot into screenshots/ beside the profile\n"
    "  Shift+F12            - Start/stop a WAV recording into recordings/\n"
    "  Ctrl+F12             - Start/stop a video (PNG per frame) into videos/\n";

// A cartridge whose start address leads to a jump onto itself.
std::vector<uint8_t> LoopingCartridge()
{
    // The smallest image the loader takes; the runs below look for it as "4096 bytes loaded".
    std::vector<uint8_t> image(CartridgeMinSize, 0x00);
    image[0] = 0xAA;
    image[1] = 0x55;
    // The low byte comes first, as the Z80 stores addresses. Cartridges are mapped from 0x8000, so
    // 0x8024 is offset 0x24 of this image, where the jump is.
    image[0x0A] = 0x24;  // start address 0x8024
    image[0x0B] = 0x80;
    // The distance counts from the instruction after this two-byte one: 0x8026 - 2 = 0x8024, the
    // jump itself. The cartridge thus runs without end, and the test's frame count or script
    // decides when the run is over.
    image[0x24] = 0x18;  // JR -2
    image[0x25] = 0xFE;
    return image;
}

struct RunResult {
    // As the tests below expect it: 0 for a normal end, including help and a cancelled dialog, 1
    // when the front end cannot start, 2 when the BIOS or the command line's cartridge does not
    // load.
    int Status;
    std::string Output;
    std::string Errors;
};

// Gives each test a folder of its own with bin/, holding the BIOS image, and ROMS/. The usual
// order in a test is to write the cartridges, call StartPlatform, call Run, and then look at the
// output and PlatformReport.
class PelkorMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test's name keep test programs running side by side out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("pelkor_main_" + std::to_string(static_cast<long>(getpid())) + "_" + name);
        // A run that was killed may have left a folder of the same name; its files must not be
        // found by this test.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "bin");
        std::filesystem::create_directories(folder / "ROMS");
        std::filesystem::copy_file(PELKOR_BIOS_IMAGE, folder / "bin" / "coleco.rom");
        // No such file is made. The path serves as argv[0], from which the program finds the files
        // beside it.
        program = (folder / "bin" / "pelkor").string();
        // A run makes ROMS the current directory, so the one the tests were started in is kept for
        // TearDown.
        savedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        ResetGlobals();
    }

    // The platform is stopped before its files go, and the process leaves the folder before it is
    // deleted.
    void TearDown() override
    {
        StopPlatform();
        // These overloads report an error instead of throwing, so a cleanup that fails does not
        // fail the test.
        std::error_code ignored;
        std::filesystem::current_path(savedDirectory, ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    // The state a freshly started program has.
    static void ResetGlobals()
    {
        // These globals outlive a call of PelkorMain, as the tests run it many times in one
        // process. A test that runs it in a loop has to come here before each run, not just once
        // in SetUp.
        QuitRequested = false;
        ChangeCartridge = false;
        CartridgeLoaded = false;
        PauseState = 0;
        // Writes the marker for no dropped cartridge, so that one left over from an earlier run is
        // not opened.
        std::snprintf(PendingCartridge, sizeof PendingCartridge, "%s", NoPendingCartridge);
        VideoSystem = DefaultVideoSystem;
        MasterVolume = 0;
    }

    // A positive frame count ends a run whose cartridge loops for good; the tests that end by
    // themselves pass 0. Each script line starts with the frame at which it takes effect, as in "3
    // drop PATH".
    void StartPlatform(int64_t frames, const std::string& script = "", const std::string& wav = "")
    {
        PlatformOptions options;
        options.Backend = PlatformBackend::Headless;
        options.Frames = frames;
        options.WavPath = wav;
        if (!script.empty()) {
            options.ScriptPath = (folder / "input.script").string();
            // The stream is a temporary and closes at the end of this statement, so the script is
            // complete on disk before PlatformStart is given its path.
            std::ofstream(options.ScriptPath) << script;
        }
        std::string error;
        // A failed assertion leaves this helper alone, not the test that called it. started then
        // stays false, and StopPlatform has nothing to stop.
        ASSERT_TRUE(PlatformStart(options, error)) << error;
        started = true;
    }

    // Tests that loop or want the run closed call this themselves, and TearDown calls it again;
    // the flag turns the second call into nothing.
    void StopPlatform()
    {
        if (started) {
            std::string error;
            // An expectation rather than an assertion, so that the flag below is cleared even when
            // stopping fails.
            EXPECT_TRUE(PlatformStop(error)) << error;
            started = false;
        }
    }

    void WriteCartridge(const std::filesystem::path& path)
    {
        const std::vector<uint8_t> image = LoopingCartridge();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }

    // Runs the whole program in this process, with the fixture's program path before the
    // arguments. StartPlatform must have been called first. The globals keep what the run left in
    // them, and the tests check them afterwards.
    RunResult Run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        // Moving the vector hands over its buffer, so the strings stay where they are and the
        // pointers in argv remain good. The member then keeps them alive after Run has returned,
        // until the next Run replaces them.
        storage = std::move(arguments);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The closing null is in argv.size() but must not be counted as an argument.
        const int status = PelkorMain(static_cast<int>(argv.size()) - 1, argv.data());
        std::fflush(stdout);
        std::fflush(stderr);
        // Fetched on its own so that the return statement can put it in its place after the status
        // and the standard output.
        std::string errors = ::testing::internal::GetCapturedStderr();
        return RunResult{status, ::testing::internal::GetCapturedStdout(), std::move(errors)};
    }

    std::filesystem::path folder;
    // Where the process stood before SetUp; TearDown returns there.
    std::filesystem::path savedDirectory;
    // A test may change this before Run, for example to a relative path.
    std::string program;
    std::vector<std::string> storage;
    bool started = false;
};

TEST_F(PelkorMainTest, HelpPrintsBannerAndTextThenEndsBeforeTheFrontEnd)
{
    // Settings next to the program that the front end would load.
    std::ofstream(folder / "bin" / "pelkor.ini") << "[pelkor]\nfrt=01000000\n";
    StartPlatform(0);

    // Two options before -help and a wrong one after it. The first two must hold, and since the
    // output is compared to its end, a message about -bogus would fail the test.
    const RunResult result = Run({"-autoa", "-hperiod", "100", "-help", "-bogus"});

    EXPECT_EQ(result.Status, 0);
    ASSERT_EQ(result.Output.rfind("Pelkor OS/2 1.0", 0), 0u) << result.Output;
    // The banner is the first line, of which just the beginning is checked; from the next
    // character on the text must equal HelpLines.
    const size_t bannerEnd = result.Output.find('\n');
    EXPECT_EQ(result.Output.substr(bannerEnd + 1), HelpLines);
    EXPECT_EQ(VideoSystem, 0) << "the front end must not start";
    EXPECT_EQ(std::filesystem::current_path(), folder) << "ROMS is made current only after the options";
    EXPECT_TRUE(AutofireA);
    EXPECT_EQ(HPeriod, 100);
}

// The help names only keys the program has, and each fire key it names is the console button it
// says: the left button is read in joystick mode (JoyFireB), the right one in keypad mode.
TEST_F(PelkorMainTest, HelpNamesTheKeysThatExist)
{
    StartPlatform(0);
    const RunResult result = Run({"-help"});
    // A plain search that respects case: "SPACE" must be absent while "Space" is a key the help
    // names, and "SuperAction" does not match "Super Action".
    for (const char* absent : {"SPACE", "LALT", "LCONTROL", "SuperAction", "F2", "F8", "F9", "PGUP", "PGDOWN",
                               "SHIFT", "CAPSLOCK", "Adlib", "MSDOS", "VDP", "16 -"}) {
        EXPECT_EQ(result.Output.find(absent), std::string::npos) << absent;
    }
    // Stays at -1 until the first controller heading, so lines in the part about options are
    // passed over.
    int controller = -1;
    int fireKeys = 0;
    std::istringstream lines(result.Output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Controller ", 0) == 0) {
            // "Controller " is 11 characters long, so character 11 is the port's digit: '1' gives
            // index 0 and '2' gives index 1 into KeyboardWords.
            controller = line[11] - '1';
            continue;
        }
        const size_t dash = line.find(" - ");
        if (controller < 0 || dash == std::string::npos || line.find("fire button") == std::string::npos) {
            continue;
        }
        // Takes the word between the two leading blanks and the next blank: "  Z      - Left fire
        // button" gives "Z".
        const std::string keyName = line.substr(2, line.find(' ', 2) - 2);
        const uint16_t bit = line.find("Left fire", dash) != std::string::npos ? JoyFireB : JoyFireA;
        HostKey key;
        ASSERT_TRUE(ParseKeyName(keyName, key)) << line;
        key.Down = true;
        CharMessage message;
        // The key goes through the same translation and keyboard handler as a host key, so the
        // help is checked against what a press does and not against a second table.
        ASSERT_TRUE(TranslateHostKey(key, message)) << line;
        // Both ports go back to idle before each key, or the button of the line before would still
        // be down.
        KeyboardWords[0] = JoyIdle;
        KeyboardWords[1] = JoyIdle;
        KeyboardChar(message.Param1, message.Param2);
        // A pressed button reads as 0: the key must clear its one bit and leave the others of the
        // idle word set.
        EXPECT_EQ(KeyboardWords[controller], static_cast<uint16_t>(JoyIdle & ~bit)) << line;
        EXPECT_EQ(KeyboardWords[1 - controller], JoyIdle) << line;
        ++fireKeys;
    }
    // Two fire buttons on each of two controllers. Without this count the test would pass if the
    // help's layout changed and no line matched.
    EXPECT_EQ(fireKeys, 4) << result.Output;
}

// The help page is enough for this: the three paths are already set when the program ends after
// printing it.
TEST_F(PelkorMainTest, PathsNextToTheProgram)
{
    StartPlatform(0);
    Run({"-help"});
    const std::string bin = (folder / "bin").string();
    EXPECT_EQ(std::string(BiosPath), bin + "/coleco.rom");
    EXPECT_EQ(std::string(HelpFilePath), bin + "/pelkor.inf");
    EXPECT_EQ(std::string(ProfilePath), bin + "/pelkor.ini");
}

TEST_F(PelkorMainTest, CommandLineCartridgeRunsUnderRomsUntilTheRunEnds)
{
    WriteCartridge(folder / "ROMS" / "game.rom");
    // Five frames and then the run ends. The sound goes to a WAV file, whose sample count later
    // shows that the audio was played.
    StartPlatform(5, "", (folder / "sound.wav").string());

    const RunResult result = Run({"-verbose", "1", "game.rom"});

    EXPECT_EQ(result.Status, 0) << result.Output;
    EXPECT_TRUE(HeadlessMessageBoxes().empty()) << "the audio device opens with the default settings";
    EXPECT_GT(PlatformReport().WavSamples, 0u) << "the waveaudio device plays the sample buffer";
    // The current directory stays on ROMS after the run, which is also why the bare "game.rom" was
    // found there.
    EXPECT_EQ(std::filesystem::current_path(), folder / "ROMS");
    EXPECT_NE(result.Output.find("Opening game.rom...4096 bytes loaded"), std::string::npos) << result.Output;
    EXPECT_EQ(PlatformReport().FileDialogs, 0u);
    EXPECT_EQ(PlatformReport().Frames, 5u);
    EXPECT_TRUE(std::filesystem::exists(folder / "bin" / "pelkor.ini")) << "settings saved at the end";
}

TEST_F(PelkorMainTest, DroppedCartridgeRunsNextWithoutADialog)
{
    WriteCartridge(folder / "ROMS" / "first.rom");
    WriteCartridge(folder / "ROMS" / "second.rom");
    // The drop comes at frame 3 of 8, which leaves frames for the second cartridge to run in.
    StartPlatform(8, "3 drop " + (folder / "ROMS" / "second.rom").string() + "\n");

    const RunResult result = Run({"-verbose", "1", "first.rom"});

    EXPECT_EQ(result.Status, 0) << result.Output;
    const size_t first = result.Output.find("Opening first.rom...4096 bytes loaded");
    // The dropped file is opened by the full path it was dropped with, the first one by the bare
    // name that was typed.
    const size_t second = result.Output.find("Opening " + (folder / "ROMS" / "second.rom").string() + "...4096");
    ASSERT_NE(first, std::string::npos) << result.Output;
    ASSERT_NE(second, std::string::npos) << result.Output;
    EXPECT_LT(first, second);
    EXPECT_EQ(PlatformReport().FileDialogs, 0u);
}

TEST_F(PelkorMainTest, CancelledDialogEndsTheProgramNormally)
{
    // The script supplies the answer to the file dialog; with no cartridge on the command line the
    // program opens it at once.
    StartPlatform(0, "0 filedialog cancel\n");
    const RunResult result = Run({"-verbose", "0"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(PlatformReport().FileDialogs, 1u);
    // Level 0 is the silent one, so an ordinary cancel must not print anything.
    EXPECT_EQ(result.Output, "");
}

// The files a user may hand over that are no cartridge, and the word that says why.
struct BrokenFile {
    const char* Name;
    // "<fifo>" makes a named pipe. Other text is written as the file's bytes, so "" makes an empty
    // file.
    std::string Content;  // "<dir>" makes a directory, "<none>" nothing at all
    // The whole reason and not a part of it: the tests look for it with the line end right behind
    // it.
    const char* Reason;
};

// The mark at the start is judged before the size: the short text without one is an INVALID IMAGE,
// while 102 bytes that begin with 0xAA 0x55 are a SHORT FILE. The noise is 5008 bytes, above the
// 4096 needed, so its size is not what refuses it. "text.ZIP" also shows that the ending counts in
// capitals.
const BrokenFile BrokenFiles[] = {
    {"missing.rom", "<none>", "NOT FOUND"},
    {"folder.rom", "<dir>", "NOT FOUND"},
    // A FIFO is refused at once: an ordinary open would wait for a writer for good.
    {"fifo.rom", "<fifo>", "NOT FOUND"},
    {"empty.rom", "", "SHORT FILE"},
    {"text.rom", "This is a text file, not a cartridge image.\n", "INVALID IMAGE"},
    {"noise.rom", std::string("\x37\xC2\x91\x05\xE4\x7A\x10\xFF", 8) + std::string(5000, '\x5A'), "INVALID IMAGE"},
    {"short.rom", std::string("\xAA\x55", 2) + std::string(100, '\0'), "SHORT FILE"},
    {"missing.zip", "<none>", "NOT FOUND"},
    {"folder.zip", "<dir>", "NOT FOUND"},
    {"text.ZIP", "This is a text file, not a zip.\n", "not a zip file"},
    // An end record alone: a zip with no file in it.
    {"hollow.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), "the zip holds no file"},
};

void MakeBroken(const std::filesystem::path& path, const BrokenFile& file)
{
    const std::string content = file.Content;
    if (content == "<dir>") {
        std::filesystem::create_directories(path);
    } else if (content == "<fifo>") {
        // Opening a pipe with no writer would block the test itself, so it is made here and left
        // unopened.
        mkfifo(path.c_str(), 0600);
    } else if (content != "<none>") {
        // An empty content still creates the file, which sets "empty.rom" apart from the missing
        // one.
        std::ofstream(path, std::ios::binary) << content;
    }
}

TEST_F(PelkorMainTest, CommandLineCartridgeThatDoesNotLoadEndsWithItsReasonAndAFailingStatus)
{
    for (const BrokenFile& file : BrokenFiles) {
        SCOPED_TRACE(file.Name);
        // Each file gets a complete run of its own: fresh globals, a new platform, and a stop
        // before the results are read.
        ResetGlobals();
        MakeBroken(folder / "ROMS" / file.Name, file);
        StartPlatform(0);
        const RunResult result = Run({"-verbose", "0", file.Name});
        StopPlatform();
        EXPECT_EQ(result.Status, 2);
        // The whole error output is this one line, with the name as it was typed. It appears
        // although -verbose 0 silences the ordinary messages.
        EXPECT_EQ(result.Errors, program + ": " + file.Name + ": " + file.Reason + "\n");
        EXPECT_EQ(PlatformReport().FileDialogs, 0u) << "no second selection after a failed command line";
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
    }
}

// A name too long to be kept is not cut (that would name another file) nor asked for again.
TEST_F(PelkorMainTest, CommandLineCartridgeNameTooLongEndsWithItsReasonAndAFailingStatus)
{
    // 260 characters, one more than a name may have, since the buffer also needs its closing null.
    const std::string name(PathBufferSize, 'n');
    StartPlatform(0);
    const RunResult result = Run({"-verbose", "0", name});
    StopPlatform();
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Errors, program + ": " + name + ": the name is longer than 259 characters\n");
    EXPECT_EQ(PlatformReport().FileDialogs, 0u) << "no file dialog for a name that was refused";
}

TEST_F(PelkorMainTest, DirectoryAsBiosIsNotFound)
{
    WriteCartridge(folder / "ROMS" / "game.rom");
    // The copy made by SetUp has to go first, since a directory cannot be created over a file of
    // that name.
    std::filesystem::remove(folder / "bin" / "coleco.rom");
    std::filesystem::create_directories(folder / "bin" / "coleco.rom");
    StartPlatform(0);
    const RunResult result = Run({"-verbose", "1", "game.rom"});
    EXPECT_EQ(result.Status, 2);
    // Standard output names the BIOS in a fixed form in capitals; the error line below gives the
    // full path that was tried.
    EXPECT_NE(result.Output.find("Opening COLECO.ROM...NOT FOUND"), std::string::npos) << result.Output;
    EXPECT_EQ(result.Errors, program + ": " + (folder / "bin" / "coleco.rom").string() + ": NOT FOUND\n");
}

// A dropped file that would not load is checked before the game stops: the game runs on, no box,
// no chooser, and the reason is in the status line and on standard output.
TEST_F(PelkorMainTest, DroppedCartridgeThatDoesNotLoadIsRefusedAndTheGameRunsOn)
{
    // Written once: the folder lasts for the whole loop, and each round starts the same good
    // cartridge before dropping the next bad file.
    WriteCartridge(folder / "ROMS" / "first.rom");
    for (const BrokenFile& file : BrokenFiles) {
        SCOPED_TRACE(file.Name);
        ResetGlobals();
        const std::filesystem::path broken = folder / "ROMS" / file.Name;
        MakeBroken(broken, file);
        // Dropped at frame 3 of 12. Reaching all 12 frames is the sign that the refusal did not
        // end the game.
        StartPlatform(12, "3 drop " + broken.string() + "\n");
        const RunResult result = Run({"-verbose", "1", "first.rom"});
        StopPlatform();
        EXPECT_EQ(result.Status, 0) << result.Errors;
        EXPECT_TRUE(HeadlessMessageBoxes().empty());
        EXPECT_EQ(PlatformReport().FileDialogs, 0u);
        EXPECT_EQ(PlatformReport().Frames, 12u) << "the game ran on to the end of the run";
        // This line is not the one a bad command line gives: it begins with plain "pelkor" and
        // shows the file's name without its folder.
        EXPECT_NE(result.Output.find("pelkor: " + std::string(file.Name) + ": " + file.Reason + "\n"), std::string::npos)
            << result.Output;
        EXPECT_EQ(result.Output.find("Opening " + broken.string()), std::string::npos)
            << "the running game was not stopped for it";
    }
}

// A dropped cartridge in a zip starts; one of two images in a zip is refused with the game running.
TEST_F(PelkorMainTest, DroppedZipStartsItsImage)
{
    WriteCartridge(folder / "ROMS" / "first.rom");
    WriteCartridge(folder / "ROMS" / "inside.col");
    const std::filesystem::path zip = folder / "ROMS" / "game.zip";
    // Makes a real archive with the system's zip program, run by the shell inside ROMS so that the
    // entry has no folder in its name. The single quotes keep a temporary path with blanks in one
    // piece.
    ASSERT_EQ(std::system(("cd '" + (folder / "ROMS").string() + "' && zip -q game.zip inside.col").c_str()), 0)
        << "zip is needed (scripts/deps.sh installs it)";
    StartPlatform(12, "3 drop " + zip.string() + "\n");
    const RunResult result = Run({"-verbose", "1", "first.rom"});
    StopPlatform();
    EXPECT_EQ(result.Status, 0) << result.Errors;
    // The message names the zip, but the size is that of the image unpacked from it: 4096 bytes.
    EXPECT_NE(result.Output.find("Opening " + zip.string() + "...4096"), std::string::npos) << result.Output;
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

// The chooser opened while a game runs (menu command 1 or N): a cancel goes back to the game.
TEST_F(PelkorMainTest, CancelledChooserWhileAGameRunsReturnsToTheGame)
{
    WriteCartridge(folder / "ROMS" / "game.rom");
    // Each cancel is listed before the menu command or key that opens the chooser, so that the
    // answer is there when the dialog asks for it. N needs both its down and its up line, as the
    // program's keys act on release.
    StartPlatform(10, "2 filedialog cancel\n2 menu 1\n4 filedialog cancel\n4 key down N\n4 key up N\n");
    const RunResult result = Run({"-verbose", "1", "game.rom"});
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(PlatformReport().FileDialogs, 2u);
    EXPECT_EQ(PlatformReport().Frames, 10u) << "the game ran on to the end of the run";
    const size_t first = result.Output.find("Opening game.rom");
    // The first load must be there; the search then goes on from behind it, and a second "Opening"
    // would mean that the cancel had reloaded the game.
    ASSERT_NE(first, std::string::npos) << result.Output;
    EXPECT_EQ(result.Output.find("Opening", first + 1), std::string::npos) << "loaded once: " << result.Output;
}

// "./pelkor" or "bin/pelkor" from the folder above: the files beside the program are still found
// after ROMS has become the current directory, and the settings are kept there.
TEST_F(PelkorMainTest, RelativeProgramPathFindsTheFilesBesideTheProgram)
{
    WriteCartridge(folder / "ROMS" / "game.rom");
    // Relative to the folder that SetUp made current.
    program = "bin/pelkor";
    StartPlatform(3);
    const RunResult result = Run({"-verbose", "1", "game.rom"});
    EXPECT_EQ(result.Status, 0) << result.Output << result.Errors;
    // The path has to be made absolute before ROMS becomes current, or "bin/coleco.rom" would be
    // looked for inside ROMS.
    EXPECT_EQ(std::string(BiosPath), (folder / "bin" / "coleco.rom").string());
    EXPECT_NE(result.Output.find("Opening game.rom...4096 bytes loaded"), std::string::npos) << result.Output;
    EXPECT_TRUE(std::filesystem::exists(folder / "bin" / "pelkor.ini")) << "settings saved beside the program";
}

TEST_F(PelkorMainTest, FrontEndThatCannotStartGivesStatusOne)
{
    StartPlatform(0);
    // Has to come between starting the platform and running the program, so that the front end's
    // start meets the failure.
    PlatformInjectDiveFailure(DiveCall::QueryCaps, 1);
    // "game.rom" was not written to ROMS. A status of 1 and not 2 thus shows that the front end is
    // started before the cartridge is loaded.
    const RunResult result = Run({"-verbose", "0", "game.rom"});
    EXPECT_EQ(result.Status, 1);
}

}  // namespace
