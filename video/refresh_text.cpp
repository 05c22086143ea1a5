// Text mode: 40 columns of 6-pixel characters in two colours, no sprites.
#include "line_common.h"

namespace {

constexpr int TextColumns = 40;
constexpr int TextCellWidth = 6;  // pattern bits 1 and 0 are never shown
constexpr int TextBorder = (ScreenImageWidth - TextColumns * TextCellWidth) / 2;

}  // namespace

void RefreshTextLine(int y)
{
    if (!IsVisibleLine(y)) {
        return;
    }
    uint8_t* row = ScreenRow(y);
    if (!DisplayEnabled()) {
        BlankRow(row);
    } else {
        FillSideBorders(row, TextBorder);
        const uint32_t names = ChrTab + NameRow(y) * TextColumns;
        const uint32_t patterns = ChrGen + PatternRow(y);
        uint8_t* pixel = row + TextBorder;
        for (int column = 0; column < TextColumns; ++column) {
            const uint8_t name = VramAt(names + column);
            const uint64_t cell = PatternPixels(VramAt(patterns + name * PatternBytes), FgColour, BgColour);
            std::memcpy(pixel, &cell, TextCellWidth);
            pixel += TextCellWidth;
        }
    }
    FillBorders(y);
}
