// Multicolour: blocks of 4 x 4 pixels, two per pattern byte; each pattern byte covers four lines,
// so a name row walks through bytes 2(n & 3) and 2(n & 3) + 1 of its patterns.
#include "line_common.h"

namespace {

constexpr int BlockWidth = TileWidth / 2;
constexpr int BlockLines = 4;

}  // namespace

void RefreshMulticolourLine(int y)
{
    RefreshLine(y, TileLayout, [y](uint8_t* pixel) {
        const uint32_t names = ChrTab + NameRow(y) * TileColumns;
        const uint32_t patterns = ChrGen + (static_cast<uint32_t>(y) / BlockLines) % PatternBytes;
        for (int column = 0; column < TileColumns; ++column) {
            const uint8_t colours = ShownColours[VramAt(patterns + VramAt(names + column) * PatternBytes)];
            std::memset(pixel, SetColour(colours), BlockWidth);
            std::memset(pixel + BlockWidth, ClearColour(colours), BlockWidth);
            pixel += TileWidth;
        }
    });
}
