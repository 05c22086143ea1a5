// Emulation settings with their defaults; the command line overrides them before the first run.
#include "emulation_settings.h"
#include <cstring>

uint8_t VerboseLevel = DefaultVerboseLevel;
int32_t HPeriod = DefaultHPeriodSetting;
int32_t VPeriod = DefaultVPeriodSetting;
uint8_t UpdatePeriod = DefaultUpdatePeriod;
bool AutofireA = false;
bool AutofireB = false;
// A bare name resolves against the current directory, ROMS once the program has made it current.
char BiosPath[PathBufferSize] = "coleco.rom";
char HelpFilePath[PathBufferSize];
char ProfilePath[PathBufferSize];
char CartridgePath[PathBufferSize];
int CommandLineCartridge = 0;

int32_t VideoAccurate = DefaultVideoAccurate;
int32_t AllSprites = DefaultAllSprites;
int8_t VideoOption = NoVideoOption;
bool HPeriodGiven = false;
bool VPeriodGiven = false;
int32_t VPeriodLines = 0;
bool PalConsole = false;
int32_t BoardSetting = DefaultBoardSetting;
int8_t BoardOption = NoBoardOption;

int32_t ControllerSetting[ControllerCount] = {DefaultControllerSetting, DefaultControllerSetting};
int8_t ControllerOption[ControllerCount] = {NoControllerOption, NoControllerOption};
int32_t MouseSpeedSetting = DefaultMouseSpeed;
int32_t MouseSpeedOption = NoMouseSpeedOption;

int32_t ControllerNamed(const char* name)
{
    // The index in this table is the value returned, so "roller" gives 2. The order must match
    // ControllerKind, because CurrentConsoleOptions casts the number straight to it.
    static constexpr const char* Names[] = {"hand", "sac", "roller", "wheel"};
    // A name added without raising ControllerSettingMax stops the build; otherwise the loop below
    // would miss it.
    static_assert(sizeof Names / sizeof Names[0] == ControllerSettingMax + 1);
    for (int32_t i = 0; i <= ControllerSettingMax; ++i) {
        // The match is exact and case-sensitive: "Hand" falls through to -1.
        if (std::strcmp(name, Names[i]) == 0) return i;
    }
    return -1;
}

int32_t BoardNamed(const char* name)
{
    // Positions are BoardChoice's values, as CurrentConsoleOptions casts them: "activision24c02"
    // gives 1.
    static constexpr const char* Names[] = {"auto", "activision24c02", "activision24c256"};
    static_assert(sizeof Names / sizeof Names[0] == BoardSettingMax + 1);
    for (int32_t i = 0; i <= BoardSettingMax; ++i) {
        if (std::strcmp(name, Names[i]) == 0) return i;
    }
    return -1;
}
int32_t MasterVolume = 1;

Console* RunningConsole = nullptr;

bool AccuratePictureChosen()
{
    // With VideoOption 0 and VideoAccurate 1 the result is false: a choice of 0 still counts as a
    // choice, and only NoVideoOption (-1) lets the profile decide.
    return VideoOption != NoVideoOption ? VideoOption != 0 : VideoAccurate != 0;
}

ConsoleOptions CurrentConsoleOptions()
{
    ConsoleOptions options;
    options.AccurateVideo = AccuratePictureChosen();
    options.AllSprites = AllSprites != 0;
    options.Pal = PalConsole;
    for (int port = 0; port < ControllerCount; ++port) {
        const int32_t kind = ControllerOption[port] != NoControllerOption ? ControllerOption[port] : ControllerSetting[port];
        // A number outside the table, such as 7 from a profile, plugs in the hand controller
        // instead of being cast to a kind that does not exist. The stored setting keeps its value.
        options.Controllers[port] =
            kind >= 0 && kind <= ControllerSettingMax ? static_cast<ControllerKind>(kind) : ControllerKind::Hand;
    }
    const int32_t board = BoardOption != NoBoardOption ? BoardOption : BoardSetting;
    options.Board = board >= 0 && board <= BoardSettingMax ? static_cast<BoardChoice>(board) : BoardChoice::Auto;
    // TakeConsoleTiming overwrites HPeriod and VPeriod with a console's own timing, so their
    // values alone do not show that the user asked for them. Without the Given flags, the last
    // console's timing would be passed on as a request after a change of picture or video system.
    options.HPeriod = HPeriodGiven ? HPeriod : 0;
    options.VPeriod = VPeriodGiven ? VPeriod : 0;
    options.VPeriodLines = VPeriodGiven ? VPeriodLines : 0;
    options.AutofireA = AutofireA;
    options.AutofireB = AutofireB;
    options.Verbose = VerboseLevel;
    // A console is about to be built from these settings: the update period it runs with is
    // never 0, as the machine's start-up always made it.
    if (UpdatePeriod == 0) {
        // This changes the program-wide setting, not a field of the options, so calling this
        // function can have a side effect.
        UpdatePeriod = 1;
    }
    return options;
}

void TakeConsoleTiming(const Console& console)
{
    HPeriod = ConsoleLinePeriod(console);
    VPeriod = ConsoleFramePeriod(console);
}

void ApplyVideoSettings()
{
    if (RunningConsole == nullptr) {
        return;
    }
    // The options go in first, because the timing read back on the next line may depend on them.
    SetConsoleOptions(*RunningConsole, CurrentConsoleOptions());
    TakeConsoleTiming(*RunningConsole);
}
