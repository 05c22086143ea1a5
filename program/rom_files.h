// The ROM files: the BIOS and a cartridge read from disk for the machine, which takes bytes.
//
// Models: as much of each file as the machine may use (8 KB of BIOS; a whole cartridge file of up
// to 1 MB when its size can be measured, else 32 KB), with whether it was found and its size.
//
// Deliberately not: any judgement of the bytes; the machine decides and names every failure.
//
// How it is called: the program, the tools and the tests call StartMachine (or LoadMachine) with
// a cartridge path; BiosPath names the BIOS.
#pragma once

#include "machine_loop.h"

// Reads BiosPath and the cartridge file and starts (or only loads) the machine with them.
bool StartMachine(const char* cartridgePath);
bool LoadMachine(const char* cartridgePath);
