// Text mode: 40 columns of 6-pixel characters in two colours, no sprites.
#include "line_common.h"

namespace {

constexpr int TextColumns = 40;
constexpr int TextCellWidth = 6;  // pattern bits 1 and 0 are never shown
constexpr int TextWidth = TextColumns * TextCellWidth;
constexpr int CentredBorder = (ScreenImageWidth - TextWidth) / 2;

// The chip starts text 6 pixels later than the other modes' 256-pixel field and so ends it 10
// before that field's end; the simplified picture centres it.
constexpr int ChipTextStart = PictureLeft + 6;
constexpr LineLayout ChipText = {ChipTextStart, ScreenImageWidth - ChipTextStart - TextWidth, false};
constexpr LineLayout CentredText = {CentredBorder, CentredBorder, false};

}  // namespace

void RefreshTextLine(VideoChip& video, int y)
{
    RefreshLine(video, y, video.Accurate ? ChipText : CentredText, [&video, y](uint8_t* pixel) {
        const uint32_t names = video.Vdp.ChrTab + NameRow(y) * TextColumns;
        const uint32_t patterns = video.Vdp.ChrGen + PatternRow(y);
        const uint8_t colours = video.ShownColours[(video.Vdp.FgColour << 4) | video.Vdp.BgColour];
        const uint8_t on = SetColour(colours);
        const uint8_t off = ClearColour(colours);
        for (int column = 0; column < TextColumns; ++column) {
            const uint8_t name = VramAt(video, names + column);
            const uint64_t cell = PatternPixels(VramAt(video, patterns + name * PatternBytes), on, off);
            std::memcpy(pixel, &cell, TextCellWidth);
            pixel += TextCellWidth;
        }
    });
}
