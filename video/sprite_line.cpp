// Sprites of one scanline, drawn over the background that the mode's refresher has just drawn.
#include <bit>

#include "sprite_common.h"

void DrawSpriteLine(VideoChip& video, int y)
{
    if (!IsVisibleLine(y)) {
        return;
    }
    const int size = SpriteSize(video);

    // The chip fetches at most four sprites per line; every covering entry takes a slot, seen or not.
    int found[SpritesPerLine];
    int above[SpritesPerLine];
    int count = 0;
    for (int sprite = 0; sprite < SpriteCount && count < SpritesPerLine; ++sprite) {
        const uint8_t spriteY = VramAt(video, SpriteEntry(video, sprite) + AttrY);
        if (spriteY == SpriteListEnd) {
            break;
        }
        const int top = SpriteAbove(spriteY, size);
        if (top < y && y <= top + size) {
            found[count] = sprite;
            above[count] = top;
            ++count;
        }
    }

    // Lower-numbered sprites win, so they are drawn last.
    uint8_t* line = ScreenRow(video, y) + PictureLeft;
    for (int slot = count - 1; slot >= 0; --slot) {
        const uint32_t entry = SpriteEntry(video, found[slot]);
        const uint8_t attributes = VramAt(video, entry + AttrColour);
        const uint8_t colour = attributes & SpriteColourBits;
        int x = VramAt(video, entry + AttrX);
        if ((attributes & EarlyClockBit) != 0) {
            x -= EarlyClockShift;
        }
        if (colour == 0 || x <= -size) {
            continue;
        }
        uint32_t word = SpriteRowWord(video, VramAt(video, entry + AttrName), y - above[slot] - 1, size);
        if (x < 0) {
            word &= (LeftmostPixel << 1 >> -x) - 1;  // drop the -x columns left of pixel 0
        }
        if (x > PictureWidth - size) {
            const int shown = PictureWidth - x;
            word &= (RowWordBits << (RowWordWidth - shown)) & RowWordBits;
        }
        while (word != 0) {
            const int k = std::countl_zero(static_cast<uint16_t>(word));
            line[x + k] = colour;
            word &= ~(LeftmostPixel >> k);
        }
    }
}
