// The processor's constant tables: flag results, decimal adjust and the cycle costs of every opcode.
#include <bit>

#include "cpu.h"

namespace {

// Built by code at compile time: S (bit 7 of the value) and Z (value 0).
constexpr std::array<uint8_t, 256> MakeFlagsSZ()
{
    std::array<uint8_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v) {
        table[v] = static_cast<uint8_t>((v & FlagS) | (v == 0 ? FlagZ : 0));
    }
    return table;
}

// Built by code at compile time: FlagsSZ plus P/V for an even number of 1 bits.
constexpr std::array<uint8_t, 256> MakeFlagsSZP()
{
    std::array<uint8_t, 256> table = MakeFlagsSZ();
    for (unsigned v = 0; v < 256; ++v) {
        if (std::popcount(v) % 2 == 0) table[v] |= FlagPV;
    }
    return table;
}

// Built by code at compile time from the DAA rule, for every A and every C, H and N before the
// instruction. DAA is the one unprefixed instruction that copies bits 5 and 3 from its result.
constexpr std::array<uint16_t, 2048> MakeDecimalAdjustTable()
{
    constexpr auto flagsSZP = MakeFlagsSZP();
    std::array<uint16_t, 2048> table{};
    for (unsigned index = 0; index < 2048; ++index) {
        unsigned a = index & 0xFF;
        bool c = index & 0x100;
        bool h = index & 0x200;
        bool n = index & 0x400;
        unsigned low = a & 0x0F;
        unsigned correction = (h || low > 9 ? 0x06 : 0) + (c || a > 0x99 ? 0x60 : 0);
        unsigned result = (n ? a - correction : a + correction) & 0xFF;
        bool newC = c || a > 0x99;
        bool newH = n ? (h && low < 6) : (low > 9);
        unsigned f =
            flagsSZP[result] | (result & (Flag5 | Flag3)) | (newH ? FlagH : 0) | (n ? FlagN : 0) | (newC ? FlagC : 0);
        table[index] = static_cast<uint16_t>((result << 8) | f);
    }
    return table;
}

}  // namespace

constexpr std::array<uint8_t, 256> FlagsSZ = MakeFlagsSZ();
constexpr std::array<uint8_t, 256> FlagsSZP = MakeFlagsSZP();
constexpr std::array<uint16_t, 2048> DecimalAdjustTable = MakeDecimalAdjustTable();

// T-states charged at the fetch of each unprefixed opcode; conditional forms at their not-taken figure, prefixes 0.
constexpr std::array<uint8_t, 256> CycleTable = {
    //   x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */ 4, 10, 7,  6,  4,  4,  7,  4,  4,  11, 7,  6,  4,  4,  7, 4,
    /* 1x */ 8, 10, 7,  6,  4,  4,  7,  4,  12, 11, 7,  6,  4,  4,  7, 4,
    /* 2x */ 7, 10, 16, 6,  4,  4,  7,  4,  7,  11, 16, 6,  4,  4,  7, 4,
    /* 3x */ 7, 10, 13, 6,  11, 11, 10, 4,  7,  11, 13, 6,  4,  4,  7, 4,
    /* 4x */ 4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,
    /* 5x */ 4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,
    /* 6x */ 4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,
    /* 7x */ 7, 7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7, 4,
    /* 8x */ 4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,
    /* 9x */ 4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,
    /* Ax */ 4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,
    /* Bx */ 4, 4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7, 4,
    /* Cx */ 5, 10, 10, 10, 10, 11, 7,  11, 5,  10, 10, 0,  10, 17, 7, 11,
    /* Dx */ 5, 10, 10, 11, 10, 11, 7,  11, 5,  4,  10, 11, 10, 0,  7, 11,
    /* Ex */ 5, 10, 10, 19, 10, 11, 7,  11, 5,  4,  10, 4,  10, 0,  7, 11,
    /* Fx */ 5, 10, 10, 4,  10, 11, 7,  11, 5,  6,  10, 4,  10, 0,  7, 11,
};

// T-states of each CB instruction, prefix included.
constexpr std::array<uint8_t, 256> CycleTableCB = {
    //   x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* 1x */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* 2x */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* 3x */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* 4x */ 8, 8, 8, 8, 8, 8, 12, 8, 8, 8, 8, 8, 8, 8, 12, 8,
    /* 5x */ 8, 8, 8, 8, 8, 8, 12, 8, 8, 8, 8, 8, 8, 8, 12, 8,
    /* 6x */ 8, 8, 8, 8, 8, 8, 12, 8, 8, 8, 8, 8, 8, 8, 12, 8,
    /* 7x */ 8, 8, 8, 8, 8, 8, 12, 8, 8, 8, 8, 8, 8, 8, 12, 8,
    /* 8x */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* 9x */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* Ax */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* Bx */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* Cx */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* Dx */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* Ex */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
    /* Fx */ 8, 8, 8, 8, 8, 8, 15, 8, 8, 8, 8, 8, 8, 8, 15, 8,
};

// T-states of each DD CB d op / FD CB d op instruction, whole; 0 where the opcode is unrecognized.
constexpr std::array<uint8_t, 256> CycleTableXYCB = {
    //   x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* 1x */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* 2x */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* 3x */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* 4x */ 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    /* 5x */ 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    /* 6x */ 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    /* 7x */ 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    /* 8x */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* 9x */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* Ax */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* Bx */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* Cx */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* Dx */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* Ex */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
    /* Fx */ 0,  0,  0,  0,  0,  0,  23, 0,  0,  0,  0,  0,  0,  0,  23, 0,
};

// T-states of each ED instruction, prefix included; 0 for unrecognized opcodes and for the repeating
// block instructions, which charge per step.
constexpr std::array<uint8_t, 256> CycleTableED = {
    //   x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* 1x */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* 2x */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* 3x */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* 4x */ 12, 12, 15, 20, 8, 14, 8, 9,  12, 12, 15, 20, 0, 14, 0, 9,
    /* 5x */ 12, 12, 15, 20, 0, 0,  8, 9,  12, 12, 15, 20, 0, 0,  8, 9,
    /* 6x */ 12, 12, 15, 20, 0, 0,  0, 18, 12, 12, 15, 20, 0, 0,  0, 18,
    /* 7x */ 12, 0,  15, 20, 0, 0,  0, 0,  12, 12, 15, 20, 0, 0,  0, 0,
    /* 8x */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* 9x */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* Ax */ 16, 16, 16, 16, 0, 0,  0, 0,  16, 16, 16, 16, 0, 0,  0, 0,
    /* Bx */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* Cx */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* Dx */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* Ex */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
    /* Fx */ 0,  0,  0,  0,  0, 0,  0, 0,  0,  0,  0,  0,  0, 0,  0, 0,
};

// T-states of each DD / FD instruction, prefix included; 0 where the opcode does not use the index
// register (those are charged by the prefix handler) and for CB, whose table is CycleTableXYCB.
// The index halves cost the plain instruction on H or L plus the prefix's 4 (INC IXH and ADD A,IXL
// 8, LD IXH,n 11), as does HALT after a prefix (8) [Sean Young, "The Undocumented Z80
// Documented" v0.91, "DD prefix"; MAME 0.251's z80 core agrees].
constexpr std::array<uint8_t, 256> CycleTableXY = {
    //   x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
    /* 0x */ 0,  0,  0,  0,  0,  0,  0,  0,  0, 15, 0,  0,  0, 0, 0,  0,
    /* 1x */ 0,  0,  0,  0,  0,  0,  0,  0,  0, 15, 0,  0,  0, 0, 0,  0,
    /* 2x */ 0,  14, 20, 10, 8,  8,  11, 0,  0, 15, 20, 10, 8, 8, 11, 0,
    /* 3x */ 0,  0,  0,  0,  23, 23, 19, 0,  0, 15, 0,  0,  0, 0, 0,  0,
    /* 4x */ 0,  0,  0,  0,  8,  8,  19, 0,  0, 0,  0,  0,  8, 8, 19, 0,
    /* 5x */ 0,  0,  0,  0,  8,  8,  19, 0,  0, 0,  0,  0,  8, 8, 19, 0,
    /* 6x */ 8,  8,  8,  8,  8,  8,  19, 8,  8, 8,  8,  8,  8, 8, 19, 8,
    /* 7x */ 19, 19, 19, 19, 19, 19, 8,  19, 0, 0,  0,  0,  8, 8, 19, 0,
    /* 8x */ 0,  0,  0,  0,  8,  8,  19, 0,  0, 0,  0,  0,  8, 8, 19, 0,
    /* 9x */ 0,  0,  0,  0,  8,  8,  19, 0,  0, 0,  0,  0,  8, 8, 19, 0,
    /* Ax */ 0,  0,  0,  0,  8,  8,  19, 0,  0, 0,  0,  0,  8, 8, 19, 0,
    /* Bx */ 0,  0,  0,  0,  8,  8,  19, 0,  0, 0,  0,  0,  8, 8, 19, 0,
    /* Cx */ 0,  0,  0,  0,  0,  0,  0,  0,  0, 0,  0,  0,  0, 0, 0,  0,
    /* Dx */ 0,  0,  0,  0,  0,  0,  0,  0,  0, 0,  0,  0,  0, 0, 0,  0,
    /* Ex */ 0,  14, 0,  23, 0,  15, 0,  0,  0, 8,  0,  0,  0, 0, 0,  0,
    /* Fx */ 0,  0,  0,  0,  0,  0,  0,  0,  0, 10, 0,  0,  0, 0, 0,  0,
};
