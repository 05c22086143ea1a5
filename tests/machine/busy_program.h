// A BIOS image whose program keeps every part of the console busy: with the frame interrupt on it
// loops over a sound write, a controller read, a video memory write and a RAM write, and its
// interrupt handler reads the status.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "machine.h"

inline std::vector<uint8_t> BusyBios()
{
    std::vector<uint8_t> bios(BiosSize, UnmappedByte);
    const uint8_t program[] = {
        0xF3,              // 0000 DI
        0x31, 0x00, 0x74,  // 0001 LD SP,0x7400
        0x3E, 0xE2,        // 0004 LD A,0xE2      graphics I, display on, frame interrupt, 16x16
        0xD3, 0xBF,        // 0006 OUT (0xBF),A
        0x3E, 0x81,        // 0008 LD A,0x81      ... into register 1
        0xD3, 0xBF,        // 000A OUT (0xBF),A
        0x3E, 0x90,        // 000C LD A,0x90      loop: tone 0 at full volume
        0xD3, 0xFF,        // 000E OUT (0xFF),A
        0xDB, 0xFC,        // 0010 IN A,(0xFC)    controller 1
        0xD3, 0xBE,        // 0012 OUT (0xBE),A   video memory
        0x32, 0x00, 0x70,  // 0014 LD (0x7000),A
        0x18, 0xF3,        // 0017 JR 0x000C
    };
    std::copy(std::begin(program), std::end(program), bios.begin());
    const uint8_t nmi[] = {
        0xDB, 0xBF,  // 0066 IN A,(0xBF)
        0xED, 0x45,  // 0068 RETN
    };
    std::copy(std::begin(nmi), std::end(nmi), bios.begin() + NmiVector);
    return bios;
}
