// Multicolour: blocks of 4 x 4 pixels, two per pattern byte; each pattern byte covers four lines,
// so a name row walks through bytes 2(n & 3) and 2(n & 3) + 1 of its patterns.
#include "line_common.h"

namespace {

constexpr int BlockWidth = TileWidth / 2;
constexpr int BlockLines = 4;

}  // namespace

void RefreshMulticolourLine(int y)
{
    if (!IsVisibleLine(y)) {
        return;
    }
    uint8_t* row = ScreenRow(y);
    if (!DisplayEnabled()) {
        BlankRow(row);
    } else {
        FillSideBorders(row, PictureLeft);
        const uint32_t names = ChrTab + NameRow(y) * TileColumns;
        const uint32_t patterns = ChrGen + (static_cast<uint32_t>(y) / BlockLines) % PatternBytes;
        uint8_t* pixel = row + PictureLeft;
        for (int column = 0; column < TileColumns; ++column) {
            const uint8_t colours = VramAt(patterns + VramAt(names + column) * PatternBytes);
            std::memset(pixel, SetColour(colours), BlockWidth);
            std::memset(pixel + BlockWidth, ClearColour(colours), BlockWidth);
            pixel += TileWidth;
        }
        DrawSpriteLine(y);
    }
    FillBorders(y);
}
