// Graphics II: the screen in three bands of 64 lines, each with its own 256 patterns, and a
// colour pair for every pixel row of every pattern.
#include "line_common.h"

namespace {

constexpr int BandShift = 6;  // y bits 6-7 pick the band
constexpr uint32_t NamesPerBand = 256;
constexpr uint32_t EveryTile = 0x3FF;  // three bands of 256 tiles

// On the chip, registers 3 and 4 also mask the tile number: the colour table by R3 bits 6-0
// (as tile bits 9-3), the pattern table by R4 bits 1-0 (as tile bits 9-8) and, within a band,
// by the colour mask's low bits too, so that the bands can share tables. The simplified picture
// gives every band its own.
uint32_t ColourTileMask(const VideoChip& video)
{
    return video.Accurate ? ((video.Vdp.Regs[3] & 0x7Fu) << 3) | 0x07u : EveryTile;
}

uint32_t PatternTileMask(const VideoChip& video, uint32_t colourMask)
{
    return video.Accurate ? ((video.Vdp.Regs[4] & 0x03u) << 8) | (colourMask & 0xFFu) : EveryTile;
}

}  // namespace

void RefreshGraphics2Line(VideoChip& video, int y)
{
    RefreshLine(video, y, TileLayout, [&video, y](uint8_t* pixel) {
        const uint32_t names = video.Vdp.ChrTab + NameRow(y) * TileColumns;
        const uint32_t band = static_cast<uint32_t>(y >> BandShift) * NamesPerBand;
        const uint32_t colourMask = ColourTileMask(video);
        const uint32_t patternMask = PatternTileMask(video, colourMask);
        const uint32_t patterns = video.Vdp.ChrGen + PatternRow(y);
        const uint32_t colourRows = video.Vdp.ColTab + PatternRow(y);
        const uint8_t* const shown = video.ShownColours;
        for (int column = 0; column < TileColumns; ++column) {
            const uint32_t tile = band + VramAt(video, names + column);
            const uint8_t colours = shown[VramAt(video, colourRows + (tile & colourMask) * PatternBytes)];
            const uint64_t cell = PatternPixels(VramAt(video, patterns + (tile & patternMask) * PatternBytes),
                                                SetColour(colours), ClearColour(colours));
            std::memcpy(pixel, &cell, TileWidth);
            pixel += TileWidth;
        }
    });
}
