// The frame image's top and bottom borders.
#include "line_common.h"

namespace {

constexpr int TopBorderRows = PictureTop;
// Whatever height remains, so top border, picture and bottom border always add up to the whole
// image.
constexpr int BottomBorderRows = ScreenImageHeight - PictureTop - PictureHeight;
constexpr int LastLine = PictureHeight - 1;

}  // namespace

void FillBorders(VideoChip& video, int y)
{
    // Each border takes the backdrop colour held when its line is refreshed, so a change between
    // them leaves top and bottom different.
    switch (y) {
    case 0: std::memset(video.Image, video.Vdp.BgColour, TopBorderRows * ScreenImageWidth); break;
    case LastLine:
        std::memset(video.Image + (PictureTop + PictureHeight) * ScreenImageWidth, video.Vdp.BgColour,
                    BottomBorderRows * ScreenImageWidth);
        break;
    default: break;
    }
}
