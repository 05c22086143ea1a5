// The cartridge's EEPROM kept in a file between runs.
//
// Models: one file per cartridge, "saves/NAME.eeprom" in the profile's folder (NAME the cartridge
// file's name without its extension), holding a header (magic, format version, the chip's size,
// the identity of the cartridge's bytes, a checksum of the contents) and the contents. At the
// start of a run the file's contents go into the console; at the end of each frame in which the
// chip completed a write, at the end of the run (which a change of cartridge also is) and
// whenever the contents differ from the file's, the file is replaced whole through FileWriter.
// A file that is not such a file for this cartridge and chip (another size, magic, version,
// cartridge, or a damaged checksum) is refused: the reason goes to the log, to EepromNote and,
// shorter, to EepromStatus for the status line,
// the file is kept as it is, and the run goes on with a blank EEPROM that is never written
// back, so nothing the user had is lost silently.
//
// Deliberately not: the console's side (machine/eeprom.cpp); any file for a cartridge without an
// EEPROM; merging two runs' writes (the last run's contents win).
//
// How it is called: the program's loop (machine_loop.cpp) calls EepromFileStart once the console
// is built, EepromFileFrame after every frame and EepromFileEnd before the console goes; tests
// call the encoding and checking functions directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "console.h"

constexpr char EepromFileMagic[8] = {'P', 'E', 'L', 'K', 'O', 'R', 'E', 'E'};
constexpr uint32_t EepromFileVersion = 1;
constexpr size_t EepromFileHeaderSize = 8 + 4 + 4 + 8 + 8;

// The file's bytes for these contents into out (EepromFileHeaderSize + contents' size).
void EncodeEepromFile(std::span<const uint8_t> contents, uint64_t cartridgeHash, uint8_t* out);
// Null when the file holds contents of this size for this cartridge, else why not.
const char* EepromFileProblem(const uint8_t* bytes, size_t size, size_t contentSize, uint64_t cartridgeHash);

// The file of a cartridge, beside the profile; false when the path does not fit.
bool EepromFilePath(char* path, size_t size, const char* profilePath, const char* cartridgeName);

// The last refusal or failure of the EEPROM file, for the log; empty if none.
extern char EepromNote[320];
// The same, short enough for the status line ("NAME.eeprom refused: REASON"); empty if none.
extern char EepromStatus[96];
extern uint32_t EepromStatusCount;  // one more at each new refusal or failure

void EepromFileStart(Console& console, const char* cartridgeName, void (*log)(void*, const char*), void* context);
void EepromFileFrame(const Console& console);
void EepromFileEnd(const Console& console);
