// The frame image and its top and bottom borders.
#include "line_common.h"

// Registered by the front end as its display buffer: it is never moved or reallocated.
uint8_t ScreenImage[ScreenImageWidth * ScreenImageHeight];

namespace {

constexpr int TopBorderRows = PictureTop;
constexpr int BottomBorderRows = ScreenImageHeight - PictureTop - PictureHeight;
constexpr int LastLine = PictureHeight - 1;

}  // namespace

void FillBorders(int y)
{
    switch (y) {
    case 0: std::memset(ScreenImage, BgColour, TopBorderRows * ScreenImageWidth); break;
    case LastLine:
        std::memset(ScreenImage + (PictureTop + PictureHeight) * ScreenImageWidth, BgColour,
                    BottomBorderRows * ScreenImageWidth);
        break;
    default: break;
    }
}
