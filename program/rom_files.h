// The ROM files: the BIOS and a cartridge read from disk for the console, which takes bytes.
//
// Models: as much of each file as the console may use (8 KB of BIOS; a whole cartridge file of up
// to 1 MB when its size can be measured, else 32 KB), with whether it was found and its size. A
// cartridge named .zip is the one image inside it (cartridge_zip.h), of at most 1 MB; a zip that
// cannot give one is a problem named here, before any console is built.
//
// Deliberately not: any judgement of the bytes; the console decides and names every failure.
//
// How it is called: the program, the tools and the tests call StartMachine with a cartridge path
// (BiosPath names the BIOS), or read RomFiles and build a console of their own from them, keeping
// the RomFiles alive as long as the console (it keeps views of the bytes).
#pragma once

#include <cstdint>
#include <vector>

#include "machine_loop.h"

struct RomFiles {
    std::vector<uint8_t> BiosBytes;
    std::vector<uint8_t> CartridgeBytes;
    RomImage Bios;
    RomImage Cartridge;
    // Why the cartridge's zip gave no image, or null (a file that is not a zip is never a problem
    // here: the console judges it).
    const char* CartridgeProblem = nullptr;

    // Reads BiosPath and the cartridge; a null path opens nothing and is reported as not found.
    explicit RomFiles(const char* cartridgePath);
    RomFiles(const RomFiles&) = delete;
    RomFiles& operator=(const RomFiles&) = delete;
};

// Reads BiosPath and the cartridge file and runs the program's loop on them; false (StartFailure
// says why) when the cartridge could not be read or the console not built.
bool StartMachine(const char* cartridgePath);
// Whether path would start as a cartridge: read as the loader reads it and a console built of it
// (and of the BIOS) with the settings' options, then taken down. False, with the reason and the
// file it concerns in failure, when it would not. For a file offered while a game runs, which
// then goes on.
bool CartridgeFileLoads(const char* path, ConsoleFailure& failure);
// A console of the files with the settings' options (CurrentConsoleOptions), or null with the
// reason in failure.
ConsolePtr BuildConsole(const RomFiles& files, const ConsoleLog& log, ConsoleFailure& failure);
