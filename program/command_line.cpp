// Command line: the option table, the help text, number conversion, and the paths of the files
// that live next to the executable.
#include <cstdio>
#include <cstring>

#include "program.h"

// Turns the program's arguments into its global settings. CheckCommandLine and ReadCommandLine
// walk the arguments alike and look names up through FindOption in one table. The check changes no
// setting and stops at the first wrong option or request for help; the reading applies each option
// as it comes, prints its complaints and mostly goes on. Values pass through ApplyValue, which
// leaves a setting alone when a ranged number or a name is not accepted. SetDefaultSettings has to
// run before the reading, as it would undo what was read.
const char* SoundLogName = DefaultSoundLogName;

namespace {

// The limits here and below are inclusive at both ends.
constexpr int32_t HPeriodMin = 30;
constexpr int32_t HPeriodMax = 3000;
constexpr int32_t VPeriodMin = 1000;
constexpr int32_t VPeriodMax = 100000;
// A -vperiod value in this range counts scanlines: the period is that many HPeriods.
constexpr int32_t VPeriodLinesMin = 256;
// The two -vperiod ranges must not overlap: 999 is the last line count and 1000 the first cycle
// count, and the number alone tells them apart.
constexpr int32_t VPeriodLinesMax = 999;
constexpr int32_t UpdatePeriodMin = 1;
constexpr int32_t UpdatePeriodMax = 20;

// Several names may share one id, as the three for help do. A new id needs a row in OptionTable
// and a case in ReadCommandLine, and one in Refused if it is to be turned down.
enum class Option {
    Verbose,
    HPeriod,
    VPeriod,
    UPeriod,
    Help,
    AutoA,
    NoAutoA,
    AutoB,
    NoAutoB,
    LogSnd,
    Trap,
    Sound,
    NoSound,
    Shm,
    NoShm,
    Saver,
    NoSaver,
    VSync,
    NoVSync,
    AccurateVideo,
    SimpleVideo,
    Board,
    Controller1,
    Controller2,
    MouseSpeed,
};

struct OptionEntry {
    // Held without the first dash, so --help is found as "-help".
    const char* Name;
    Option Id;
    // Being non-null also marks the option as one that takes a value, which ValuesTaken relies on.
    // The text is a printf format whose one %s receives the program's name.
    const char* MissingValue;  // message for a value option given as the last argument; null otherwise
};

// Matching takes the first equal name.
constexpr OptionEntry OptionTable[] = {
    {"verbose", Option::Verbose, "%s: No verbose level supplied\n"},
    {"hperiod", Option::HPeriod, "%s: No HBlank period supplied\n"},
    {"vperiod", Option::VPeriod, "%s: No VBlank period supplied\n"},
    {"uperiod", Option::UPeriod, "%s: No screen update period supplied\n"},
    {"help", Option::Help, nullptr},
    {"-help", Option::Help, nullptr},
    {"h", Option::Help, nullptr},
    {"autoa", Option::AutoA, nullptr},
    {"noautoa", Option::NoAutoA, nullptr},
    {"autob", Option::AutoB, nullptr},
    {"noautob", Option::NoAutoB, nullptr},
    {"logsnd", Option::LogSnd, "%s: No file for soundtrack logging\n"},
    {"trap", Option::Trap, nullptr},
    {"sound", Option::Sound, nullptr},
    {"nosound", Option::NoSound, nullptr},
    {"shm", Option::Shm, nullptr},
    {"noshm", Option::NoShm, nullptr},
    {"saver", Option::Saver, nullptr},
    {"nosaver", Option::NoSaver, nullptr},
    {"vsync", Option::VSync, nullptr},
    {"novsync", Option::NoVSync, nullptr},
    {"accuratevideo", Option::AccurateVideo, nullptr},
    {"simplevideo", Option::SimpleVideo, nullptr},
    {"board", Option::Board, "%s: No board supplied\n"},
    {"controller1", Option::Controller1, "%s: No controller supplied\n"},
    {"controller2", Option::Controller2, "%s: No controller supplied\n"},
    {"mousespeed", Option::MouseSpeed, "%s: No mouse speed supplied\n"},
};

constexpr char HelpBanner[] = "Pelkor OS/2 1.0 - ColecoVision emulator for the desktop";

// Printed line by line after the banner, each with a newline; the empty entry ends it.
constexpr const char* HelpText[] = {
    "\nUsage: pelkor [-option1 [-option2...]] [filename]",
    "\n[filename] = The cartridge to load (.rom, .col, .bin, or a .zip holding",
    "             one image); a bare name is looked for in the ROMS folder.",
    "             Without one Pelkor asks with a file chooser. The menu bar's",
    "             Recent lists the last ten cartridges (kept in the profile).",
    "\n[-option]  =",
    "  -verbose <level>    - Messages printed [5]",
    "                        0 - Silent",
    "                        any other value - Start-up messages",
    "                        add 4 - Also unrecognized Z80 instructions",
    "  -hperiod <period>   - Number of CPU cycles per scanline [228; simple: 215]",
    "  -vperiod <period>   - Number of CPU cycles per frame [59736, PAL 71364;",
    "                        simple: 60000]",
    "  -uperiod <period>   - Accepted for compatibility, no effect [2]",
    "  -help, --help, -h   - Print this help page",
    "  -accuratevideo      - The video chip as the console's (the settings' choice)",
    "  -simplevideo        - The simplified picture and timing of earlier versions",
    "  -autoa/-noautoa     - Autofire/No autofire for the right button [-noautoa]",
    "  -autob/-noautob     - Autofire/No autofire for the left button [-noautob]",
    "  -logsnd <filename>  - Accepted for compatibility, nothing is written",
    "  -board <name>       - The cartridge's board: auto, activision24c02 or",
    "                        activision24c256 (the Activision board and its",
    "                        EEPROM, kept in saves/NAME.eeprom) [auto]",
    "  -controller1 <name> - What port 1 (2) has: hand, sac (Super Action),",
    "  -controller2 <name>   roller or wheel [hand]",
    "  -mousespeed <n>     - Spinner steps the mouse turns, in hundredths of a",
    "                        step a pixel (1 to 400) [mousespeed, 50]",
    "  -sound [<number>]   - Accepted for compatibility, no effect; sound is",
    "  -nosound              switched on and off in the settings dialog",
    "\nController 1 keys:",
    "  Arrow keys           - Joystick",
    "  .                    - Left fire button",
    "  /                    - Right fire button",
    "  Keypad 0-9           - Keypad digits",
    "  Keypad * or .        - Keypad *",
    "  Keypad Enter, -      - Keypad # (also: Return)",
    "\nController 2 keys:",
    "  T F G H              - Joystick up, left, down, right",
    "  Z                    - Left fire button",
    "  X                    - Right fire button",
    "  0-9 (main row)       - Keypad digits",
    "  Q                    - Keypad *",
    "  W                    - Keypad #",
    "  (the keys and pad buttons of both: Settings, Controls...)",
    "\nOn a roller or wheel port the direction keys turn the spinner instead.",
    "\nEmulator keys (on release):",
    "  Esc                  - Quit (filling the screen: back to the window)",
    "  P                    - Pause and resume",
    "  N                    - Choose another cartridge",
    "  O                    - Sound scope on/off",
    "  A                    - Automatic frame skipping on/off",
    "  + or =               - One step more frames shown (the lowest rate; A off: the rate)",
    "  - or _ (main row)    - One step fewer frames shown (the lowest rate; A off: the rate)",
    "  Ctrl+1 ... Ctrl+9    - Window size: 1 to 9 times 256 x 192 (at most what fits)",
    "  F5                   - Save the game into the current slot",
    "  F6, Shift+F6         - Next, previous save slot (0 to 9, per cartridge)",
    "  F7                   - Load the game from the current slot (shown at once",
    "                         while paused)",
    "  Backspace (held)     - Run the game backwards",
    "  Tab (held)           - Fast-forward (fastforwardcap in the profile)",
    "  Shift+Tab            - Fast-forward on/off",
    "  S                    - Slow motion: 1/2, 1/4, normal speed",
    "  Space                - While paused: run one frame",
    "  Ctrl+R               - Reset the console (the reset button)",
    "  Ctrl+M               - Mouse on the spinners (roller, wheel, Super Action)",
    "                         or given back",
    "  F10                  - The debugger's window (also the Debug menu item)",
    "  F11 or Alt+Enter     - Fill the screen / back to the window",
    "  F12                  - Screenshot into screenshots/ beside the profile",
    "  Shift+F12            - Start/stop a WAV recording into recordings/",
    "  Ctrl+F12             - Start/stop a video (PNG per frame) into videos/",
    "",
};

// Unlike isspace, this does not depend on the locale and accepts a negative char.
bool IsBlank(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r': return true;
    default: return false;
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Leading blanks, an optional sign, then digits up to the first non-digit; no digits give 0.
// Values past the 32-bit range stop at its ends, where every option's range test refuses them.
int32_t DecimalValue(const char* text)
{
    while (IsBlank(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    // One more than INT32_MAX, which is the magnitude of INT32_MIN, so that -2147483648 can still
    // be told from larger values.
    constexpr int64_t Limit = int64_t{INT32_MAX} + 1;
    int64_t magnitude = 0;
    while (IsDigit(*text)) {
        // Past the limit the value stops growing while the remaining digits are still skipped. The
        // largest it can become is 2147483648 * 10 + 9, far inside 64 bits.
        if (magnitude <= Limit) {
            magnitude = magnitude * 10 + (*text - '0');
        }
        ++text;
    }
    if (negative) {
        return magnitude >= Limit ? INT32_MIN : static_cast<int32_t>(-magnitude);
    }
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// What a "%d" scan accepts: blanks, an optional sign and at least one digit.
bool ReadsAsInteger(const char* text)
{
    while (IsBlank(*text)) {
        ++text;
    }
    if (*text == '+' || *text == '-') {
        ++text;
    }
    // One digit is enough, whatever follows it: "5" and " -3" pass, while "-", "" and "game.rom"
    // do not.
    return IsDigit(*text);
}

// The name comes without its first dash and must match exactly, case included. A lone "-" gives an
// empty name, which no row has, so it counts as unknown.
const OptionEntry* FindOption(const char* name)
{
    for (const OptionEntry& entry : OptionTable) {
        if (std::strcmp(entry.Name, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Options the program names but refuses, as it does a name it does not know.
bool Refused(Option option)
{
    // Must name the same options as the cases of ReadCommandLine that print "Wrong option";
    // otherwise CheckCommandLine would pass an option that the reading turns down.
    switch (option) {
    case Option::Trap:
    case Option::Shm:
    case Option::NoShm:
    case Option::Saver:
    case Option::NoSaver:
    case Option::VSync:
    case Option::NoVSync: return true;
    default: return false;
    }
}

// How many of the arguments after argv[i] the option takes as its value.
int ValuesTaken(const OptionEntry& entry, int argc, char** argv, int i)
{
    // Whatever stands next is the value, even when it begins with a dash: in "-logsnd -help" the
    // second argument is the file's name and no help is asked for.
    const bool next = i + 1 < argc && argv[i + 1] != nullptr;
    if (entry.MissingValue != nullptr) {
        return next ? 1 : 0;
    }
    // -sound takes an optional quality number.
    return entry.Id == Option::Sound && next && ReadsAsInteger(argv[i + 1]) ? 1 : 0;
}

}  // namespace

void PrintProgramHelp()
{
    std::printf("%s\n", HelpBanner);
    // The loop ends at the first empty text, so the last entry of HelpText must stay and no
    // earlier entry may be empty. Blank lines in the output come from a leading newline inside an
    // entry instead.
    for (const char* const* line = HelpText; **line != '\0'; ++line) {
        std::printf("%s\n", *line);
    }
}

namespace {

// Applies a value option; values outside the option's range change nothing.
void ApplyValue(Option option, const char* value)
{
    // Converted for each option alike; those that take a name never look at it. Text without
    // digits gives 0, which lies outside the ranges below.
    const int32_t number = DecimalValue(value);
    switch (option) {
    case Option::Verbose: VerboseLevel = static_cast<uint8_t>(number); break;
    case Option::HPeriod:
        if (number >= HPeriodMin && number <= HPeriodMax) {
            HPeriod = number;
            HPeriodGiven = true;
        }
        break;
    case Option::VPeriod:
        if (number >= VPeriodMin && number <= VPeriodMax) {
            VPeriod = number;
            VPeriodGiven = true;
            // Drops the line count of an earlier -vperiod, so that the last one given decides.
            VPeriodLines = 0;
        } else if (number >= VPeriodLinesMin && number <= VPeriodLinesMax) {
            // Uses HPeriod as it stands at this point, so the order of the options matters: with
            // 228 cycles a line, 262 lines give 262 * 228 = 59736 cycles.
            VPeriod = number * HPeriod;
            VPeriodGiven = true;
            // The line count is remembered only when no accepted -hperiod came earlier, that is,
            // when the product above used a line length the user had not chosen. Zero means that
            // VPeriod is to be taken as plain cycles.
            VPeriodLines = HPeriodGiven ? 0 : number;
        }
        break;
    case Option::UPeriod:
        if (number >= UpdatePeriodMin && number <= UpdatePeriodMax) {
            UpdatePeriod = static_cast<uint8_t>(number);
        }
        break;
    // Keeps the pointer into argv and not a copy, so the arguments must live as long as
    // SoundLogName is used.
    case Option::LogSnd: SoundLogName = value; break;
    case Option::Controller1:
    case Option::Controller2: {
        // A negative answer stands for an unknown name, and the port keeps the setting it had.
        const int32_t kind = ControllerNamed(value);
        if (kind >= 0) {
            ControllerOption[option == Option::Controller1 ? 0 : 1] = static_cast<int8_t>(kind);
        } else {
            std::printf("Unknown controller '%s': hand, sac, roller or wheel\n", value);
        }
        break;
    }
    case Option::MouseSpeed:
        if (number >= MouseSpeedMin && number <= MouseSpeedMax) {
            MouseSpeedOption = static_cast<int32_t>(number);
        } else {
            // The range in this message is plain text, so it has to be changed together with
            // MouseSpeedMin and MouseSpeedMax.
            std::printf("Mouse speed '%s' is not 1 to 400\n", value);
        }
        break;
    case Option::Board: {
        const int32_t board = BoardNamed(value);
        if (board >= 0) {
            BoardOption = static_cast<int8_t>(board);
        } else {
            std::printf("Unknown board '%s': auto, activision24c02 or activision24c256\n", value);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

// Covers each global that ReadCommandLine can set, including the marks of which periods were
// given. An option that gains a new global needs a line here too, or its value would last into the
// next reading.
void SetDefaultSettings()
{
    VerboseLevel = DefaultVerboseLevel;
    HPeriod = DefaultHPeriodSetting;
    VPeriod = DefaultVPeriodSetting;
    UpdatePeriod = DefaultUpdatePeriod;
    AutofireA = false;
    AutofireB = false;
    SoundLogName = DefaultSoundLogName;
    VideoOption = NoVideoOption;
    BoardOption = NoBoardOption;
    ControllerOption[0] = ControllerOption[1] = NoControllerOption;
    MouseSpeedOption = NoMouseSpeedOption;
    HPeriodGiven = false;
    VPeriodGiven = false;
    VPeriodLines = 0;
}

// Joins the program's folder and fileName into slot, which must hold PathBufferSize bytes;
// fileName alone must be shorter than that. False means that the joined path did not fit and slot
// holds the bare name, which is then looked up in the current directory.
bool PathNextToProgram(char* slot, const char* programPath, const char* fileName)
{
    // Clearing the whole buffer supplies the ending null, which none of the copies below writes.
    std::memset(slot, 0, PathBufferSize);
    const char* separator = nullptr;
    // Both kinds of separator count and the last one wins, so "C:\GAMES/pelkor.exe" is split after
    // "C:\GAMES/".
    for (const char* p = programPath; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            separator = p;
        }
    }
    const size_t nameLength = std::strlen(fileName);
    // A program path without a folder is no failure: the bare name is the whole answer.
    if (separator == nullptr) {
        std::memcpy(slot, fileName, nameLength);
        return true;
    }
    // The directory keeps its own separator character.
    const size_t directoryLength = static_cast<size_t>(separator - programPath) + 1;
    // Equality is refused as well, because the ending null needs the last byte.
    if (directoryLength + nameLength >= PathBufferSize) {
        std::memcpy(slot, fileName, nameLength);
        return false;
    }
    std::memcpy(slot, programPath, directoryLength);
    std::memcpy(slot + directoryLength, fileName, nameLength);
    return true;
}

// A dry run that changes no setting and prints nothing. WrongOption is an index into argv, with 0
// for none, since index 0 is the program's own name. Extra file names and missing values are not
// reported here; ReadCommandLine speaks of those.
CommandLineCheck CheckCommandLine(int argc, char** argv)
{
    CommandLineCheck check = {false, 0};
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument == nullptr || argument[0] != '-') {
            continue;
        }
        const OptionEntry* entry = FindOption(argument + 1);
        if (entry == nullptr || Refused(entry->Id)) {
            // The first finding ends the walk, so a -help after a wrong option goes unseen, as
            // does a wrong option after -help.
            check.WrongOption = i;
            return check;
        }
        if (entry->Id == Option::Help) {
            check.HelpAsked = true;
            return check;
        }
        // Steps over the value so that it is not judged as an option. The step must match the one
        // ReadCommandLine takes, or the two would disagree on which arguments are options.
        i += ValuesTaken(*entry, argc, argv, i);
    }
    return check;
}

// Options take effect from left to right, so a later one overrides an earlier one. Help and a
// missing value end the reading at once, and what was set before them stays set. In the two
// argument indexes of the result 0 means none.
CommandLine ReadCommandLine(int argc, char** argv)
{
    CommandLine result = {false, 0, 0};
    // argv may be empty or begin with null; the empty text keeps the messages below printable.
    const char* program = (argc > 0 && argv[0] != nullptr) ? argv[0] : "";
    // A refused name sets this too, so that a second name is reported as excessive and not loaded
    // in place of the refused one.
    bool fileNameSeen = false;

    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (argument == nullptr) {
            continue;
        }
        if (argument[0] != '-') {
            if (fileNameSeen) {
                std::printf("%s: Excessive filename '%s'\n", program, argument);
            } else if (std::strlen(argument) >= PathBufferSize) {
                // Cutting it would name another file: the program ends with the reason instead.
                fileNameSeen = true;
                result.RefusedArgument = i;
                std::printf("%s: Cartridge name longer than %d characters refused: '%s'\n", program, PathBufferSize - 1,
                            argument);
            } else {
                fileNameSeen = true;
                result.CartridgeArgument = i;
            }
            continue;
        }

        const OptionEntry* entry = FindOption(argument + 1);
        if (entry == nullptr) {
            // An unknown name says nothing about values, so an argument after it is judged on its
            // own: after "-foo 3" the "3" is taken as the cartridge's name.
            std::printf("%s: Wrong option '%s'\n", program, argument);
            continue;
        }
        // Each id has a case and there is no default, so an id added without one would be accepted
        // and do nothing.
        switch (entry->Id) {
        case Option::Verbose:
        case Option::HPeriod:
        case Option::VPeriod:
        case Option::UPeriod:
        case Option::LogSnd:
        case Option::Board:
        case Option::Controller1:
        case Option::Controller2:
        case Option::MouseSpeed:
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                // The table's text is used as the format itself, so each option listed above must
                // have a MissingValue in its row.
                std::printf(entry->MissingValue, program);
                return result;
            }
            // Moves onto the value; the loop's own step then moves past it.
            ++i;
            ApplyValue(entry->Id, argv[i]);
            break;
        case Option::Help:
            PrintProgramHelp();
            result.HelpShown = true;
            return result;
        case Option::AutoA: AutofireA = true; break;
        case Option::NoAutoA: AutofireA = false; break;
        case Option::AutoB: AutofireB = true; break;
        case Option::NoAutoB: AutofireB = false; break;
        // "-sound 3 game.rom" steps over the 3, while "-sound game.rom" takes no value and leaves
        // the name to be read as the cartridge.
        case Option::Sound:
            // An optional quality number, read and then forgotten.
            i += ValuesTaken(*entry, argc, argv, i);
            break;
        case Option::NoSound: break;
        case Option::AccurateVideo: VideoOption = 1; break;
        case Option::SimpleVideo: VideoOption = 0; break;
        case Option::Trap:
        case Option::Shm:
        case Option::NoShm:
        case Option::Saver:
        case Option::NoSaver:
        case Option::VSync:
        case Option::NoVSync: std::printf("%s: Wrong option '%s'\n", program, argument); break;
        }
    }
    return result;
}
