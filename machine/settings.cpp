// Emulation settings with their defaults; the command line overrides them before the first run.
#include "machine.h"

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
