// Graphics I: 32 x 24 characters, one colour pair per group of eight patterns.
#include "line_common.h"

namespace {

constexpr int NamesPerColour = 8;

}  // namespace

void RefreshGraphics1Line(VideoChip& video, int y)
{
    RefreshLine(video, y, TileLayout, [&video, y](uint8_t* pixel) {
        // Locals, as the pixel stores could otherwise be taken to change the tables' positions.
        const uint32_t names = video.Vdp.ChrTab + NameRow(y) * TileColumns;
        const uint32_t patterns = video.Vdp.ChrGen + PatternRow(y);
        const uint32_t colourTable = video.Vdp.ColTab;
        const uint8_t* const shown = video.ShownColours;
        for (int column = 0; column < TileColumns; ++column) {
            const uint8_t name = VramAt(video, names + column);
            const uint8_t colours = shown[VramAt(video, colourTable + name / NamesPerColour)];
            const uint64_t cell =
                PatternPixels(VramAt(video, patterns + name * PatternBytes), SetColour(colours), ClearColour(colours));
            std::memcpy(pixel, &cell, TileWidth);
            pixel += TileWidth;
        }
    });
}
