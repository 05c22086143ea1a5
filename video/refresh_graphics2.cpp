// Graphics II: the screen in three bands of 64 lines, each with its own 256 patterns, and a
// colour pair for every pixel row of every pattern.
#include "line_common.h"

namespace {

constexpr int BandLines = 0xC0;    // y bits 6-7 pick the band
constexpr uint32_t BandShift = 5;  // bands start 0x800 apart: 0, 0x800, 0x1000

}  // namespace

void RefreshGraphics2Line(int y)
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
        const uint32_t band = static_cast<uint32_t>(y & BandLines) << BandShift;
        const uint32_t patterns = ChrGen + band + PatternRow(y);
        const uint32_t colourRows = ColTab + band + PatternRow(y);
        uint8_t* pixel = row + PictureLeft;
        for (int column = 0; column < TileColumns; ++column) {
            const uint32_t pattern = VramAt(names + column) * PatternBytes;
            const uint8_t colours = VramAt(colourRows + pattern);
            const uint64_t cell =
                PatternPixels(VramAt(patterns + pattern), SetColour(colours), ClearColour(colours));
            std::memcpy(pixel, &cell, TileWidth);
            pixel += TileWidth;
        }
        DrawSpriteLine(y);
    }
    FillBorders(y);
}
