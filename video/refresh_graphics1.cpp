// Graphics I: 32 x 24 characters, one colour pair per group of eight patterns.
#include "line_common.h"

namespace {

constexpr int NamesPerColour = 8;

}  // namespace

void RefreshGraphics1Line(int y)
{
    RefreshLine(y, TileLayout, [y](uint8_t* pixel) {
        const uint32_t names = ChrTab + NameRow(y) * TileColumns;
        const uint32_t patterns = ChrGen + PatternRow(y);
        for (int column = 0; column < TileColumns; ++column) {
            const uint8_t name = VramAt(names + column);
            // Names 0-7 share colour byte 0 and names 248-255 byte 31; name 65 takes byte 8.
            const uint8_t colours = ShownColours[VramAt(ColTab + name / NamesPerColour)];
            const uint64_t cell =
                PatternPixels(VramAt(patterns + name * PatternBytes), SetColour(colours), ClearColour(colours));
            std::memcpy(pixel, &cell, TileWidth);
            pixel += TileWidth;
        }
    });
}
