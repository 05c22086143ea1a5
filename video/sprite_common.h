// Sprite attribute and pattern access shared by the line drawing and the collision test.
// Private to the video library.
#pragma once

#include "line_common.h"

constexpr int SpriteCount = 32;
constexpr int SpritesPerLine = 4;
constexpr uint32_t AttributeBytes = 4;
constexpr uint32_t AttrY = 0;
constexpr uint32_t AttrX = 1;
constexpr uint32_t AttrName = 2;
constexpr uint32_t AttrColour = 3;

constexpr uint8_t SpriteListEnd = 0xD0;     // a Y of 208 ends the list at that entry
constexpr uint8_t SpriteColourBits = 0x0F;  // colour 0 is transparent
constexpr uint8_t EarlyClockBit = 0x80;
constexpr int EarlyClockShift = 32;
constexpr int SmallSpriteSize = 8;
constexpr int LargeSpriteSize = 16;
constexpr uint8_t LargeNameMask = 0xFC;  // a 16x16 sprite uses four consecutive 8x8 patterns
constexpr uint32_t LargeRightHalf = 16;  // bytes 16-31 of a 16x16 pattern: its right columns
constexpr int CoordinateRange = 256;     // sprite coordinates wrap like the chip's 8-bit counters
constexpr int RowWordWidth = 16;
constexpr uint32_t RowWordBits = 0xFFFF;
constexpr uint32_t LeftmostPixel = 0x8000;

inline int SpriteSize(const VideoChip& video)
{
    return (video.Vdp.Regs[1] & Reg1LargeSprites) != 0 ? LargeSpriteSize : SmallSpriteSize;
}

inline uint32_t SpriteEntry(const VideoChip& video, int sprite)
{
    return video.Vdp.SprTab + static_cast<uint32_t>(sprite) * AttributeBytes;
}

// Line above the sprite's first row; values near 255 stand above line 0, so that sprites can
// slide in from the top edge.
inline int SpriteAbove(uint8_t y, int size)
{
    return y > CoordinateRange - size ? y - CoordinateRange : y;
}

// Pattern row as a 16-bit word, bit 15 the leftmost pixel; 8x8 sprites leave the low byte 0.
inline uint32_t SpriteRowWord(const VideoChip& video, uint8_t name, int row, int size)
{
    const uint32_t patterns = video.Vdp.SprGen;
    if (size == LargeSpriteSize) {
        const uint32_t base = patterns + (name & LargeNameMask) * PatternBytes + static_cast<uint32_t>(row);
        return static_cast<uint32_t>(VramAt(video, base) << 8) | VramAt(video, base + LargeRightHalf);
    }
    return static_cast<uint32_t>(VramAt(video, patterns + name * PatternBytes + static_cast<uint32_t>(row)) << 8);
}
