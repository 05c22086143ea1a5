// The built-in font: our own 5 x 7 glyphs, each drawn into an 8 x 16 cell (one pel wide, two
// high) with the baseline two pels above the bottom of the cell.
#include <cstdint>

#include "pm_core.h"

namespace {

// Glyphs for the characters 0x20-0x7F: 35 bits each, 7 rows of 5 pels, the top row in the
// highest bits and the leftmost pel of a row in its highest bit. 0x7F is the box that stands
// for any character without a glyph.
//           x0           x1           x2           x3           x4           x5           x6           x7           x8           x9           xA           xB           xC           xD           xE           xF
const uint64_t Glyphs[6][16] = {
    /* 2x */ 0x000000000, 0x108421004, 0x294A00000, 0x295F57D4A, 0x11F4717C4, 0x632222263,
    0x32544564D,          0x108800000, 0x088842082, 0x208210888, 0x009575480, 0x0084F9080,
    0x000003088,          0x0000F8000, 0x00000018C, 0x002222200,
    /* 3x */ 0x3A33AE62E, 0x11842108E, 0x3A211111F, 0x7C441062E, 0x08CA97C42, 0x7E1E0862E,
    0x1910F462E,          0x7C2222108, 0x3A317462E, 0x3A317844C, 0x018C03180, 0x018C03088,
    0x088882082,          0x001F07C00, 0x208208888, 0x3A2111004,
    /* 4x */ 0x3A216D6AE, 0x3A31FC631, 0x7A31F463E, 0x3A308422E, 0x72518C65C, 0x7E10F421F,
    0x7E10F4210,          0x3A30BC62F, 0x4631FC631, 0x38842108E, 0x1C4210A4C, 0x4654C5251,
    0x42108421F,          0x4775AC631, 0x4639ACE31, 0x3A318C62E,
    /* 5x */ 0x7A31F4210, 0x3A318D64D, 0x7A31F5251, 0x3E107043E, 0x7C8421084, 0x46318C62E,
    0x46318C544,          0x4631AD6AA, 0x462A22A31, 0x462A21084, 0x7C222221F, 0x39084210E,
    0x020820820,          0x38421084E, 0x115100000, 0x00000001F,
    /* 6x */ 0x208200000, 0x000E0BE2F, 0x4216CC63E, 0x000E8422E, 0x042D9C62F, 0x000E8FE0E,
    0x1928E2108,          0x01F18BC2E, 0x4216CC631, 0x100C2108E, 0x080610A4C, 0x4212A6292,
    0x30842108E,          0x001AAD631, 0x0016CC631, 0x000E8C62E,
    /* 7x */ 0x001E8FA10, 0x000D9BC21, 0x0016CC210, 0x000E8383E, 0x211C42126, 0x00118C66D,
    0x00118C544,          0x00118D6AA, 0x001151151, 0x00118BC2E, 0x001F1111F, 0x088441082,
    0x108421084,          0x208411088, 0x0008A8800, 0x7E318C63F,
};

constexpr int GlyphColumns = 5;
constexpr int GlyphRows = 7;
constexpr int GlyphLeft = 1;       // blank columns left of the glyph in its cell
constexpr int GlyphRowHeight = 2;  // cell rows per glyph row
constexpr unsigned char FirstGlyph = 0x20;
constexpr unsigned char MissingGlyph = 0x7F;

}  // namespace

namespace os2core {

bool FontPixel(unsigned char ch, LONG x, LONG y)
{
    if (ch < FirstGlyph || ch > MissingGlyph) ch = MissingGlyph;
    LONG column = x - GlyphLeft;
    LONG row = y / GlyphRowHeight;
    if (column < 0 || column >= GlyphColumns || y < 0 || row >= GlyphRows) return false;
    uint64_t glyph = Glyphs[(ch - FirstGlyph) >> 4][ch & 0x0F];
    int bit = (GlyphRows - 1 - row) * GlyphColumns + (GlyphColumns - 1 - column);
    return ((glyph >> bit) & 1) != 0;
}

}  // namespace os2core
