// Multicolour: blocks of 4 x 4 pixels, two per pattern byte; each pattern byte covers four lines,
// so a name row walks through bytes 2(n & 3) and 2(n & 3) + 1 of its patterns.
#include "line_common.h"

namespace {

constexpr int BlockWidth = TileWidth / 2;
constexpr int BlockLines = 4;

}  // namespace

void RefreshMulticolourLine(VideoChip& video, int y)
{
    RefreshLine(video, y, TileLayout, [&video, y](uint8_t* pixel) {
        const uint32_t names = video.Vdp.ChrTab + NameRow(y) * TileColumns;
        const uint32_t patterns = video.Vdp.ChrGen + (static_cast<uint32_t>(y) / BlockLines) % PatternBytes;
        const uint8_t* const shown = video.ShownColours;
        for (int column = 0; column < TileColumns; ++column) {
            const uint8_t colours = shown[VramAt(video, patterns + VramAt(video, names + column) * PatternBytes)];
            std::memset(pixel, SetColour(colours), BlockWidth);
            std::memset(pixel + BlockWidth, ClearColour(colours), BlockWidth);
            pixel += TileWidth;
        }
    });
}
