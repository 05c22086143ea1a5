// Emulation settings with their defaults; the command line overrides them before the first run.
#include "machine.h"
#include "video/video.h"

uint8_t VerboseLevel = DefaultVerboseLevel;
int32_t HPeriod = DefaultHPeriod;
int32_t VPeriod = DefaultVPeriod;
uint8_t UpdatePeriod = DefaultUpdatePeriod;
bool AutofireA = false;
bool AutofireB = false;
// A bare name resolves against the current directory, ROMS once the program has made it current.
char BiosPath[PathBufferSize] = "coleco.rom";
// Kept here rather than with the program entry: the front end reads them, and a program that
// links the front end without the entry must not pull the entry in for them.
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

void ApplyVideoSettings()
{
    const bool accurate = VideoOption != NoVideoOption ? VideoOption != 0 : VideoAccurate != 0;
    VdpSetAccurate(accurate);
    Cpu.ExactTiming = accurate ? 1 : 0;
    // A change in a running console's blank moves it to the blank of the other picture's frame.
    if (ScanLine >= VisibleLines) {
        ScanLine = static_cast<uint8_t>(BlankScanLine());
    }
    VdpAllSprites = AllSprites != 0;
    if (!HPeriodGiven) {
        HPeriod = accurate ? ConsoleHPeriod : DefaultHPeriod;
    }
    const int32_t lines = PalConsole ? ConsoleLinesPal : ConsoleLinesNtsc;
    if (!VPeriodGiven) {
        VPeriod = accurate ? lines * HPeriod : DefaultVPeriod;
    } else if (accurate && VPeriodLines != 0 && !HPeriodGiven) {
        // The lines were counted in the simplified picture's line length.
        VPeriod = VPeriodLines * HPeriod;
    }
    SynthSetFrameCycles(static_cast<uint32_t>(VPeriod));
    SynthUseAccurateMix(accurate);
}
