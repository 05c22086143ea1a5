// Pieces shared by the line refreshers and the sprite code: wrapped video-memory reads, row
// addressing and the fills of borders and blank rows. Private to the video library.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "video.h"

// Graphics I, graphics II and multicolour draw 32 cells of 8 pixels.
constexpr int TileColumns = 32;
constexpr int TileWidth = 8;

// A pattern is 8 bytes, one per pixel row; name rows are 8 scanlines high.
constexpr uint32_t PatternBytes = 8;

inline uint32_t NameRow(int y)
{
    return static_cast<uint32_t>(y) >> 3;
}

inline uint32_t PatternRow(int y)
{
    return static_cast<uint32_t>(y) & (PatternBytes - 1);
}

// A colour byte holds the colour of set pattern bits in its high nibble, of clear bits in its low.
inline uint8_t SetColour(uint8_t colours)
{
    return colours >> 4;
}

inline uint8_t ClearColour(uint8_t colours)
{
    return colours & 0x0F;
}

// Table positions may point past 16 KB; the chip's address lines simply wrap.
inline uint8_t VramAt(const VideoChip& video, uint32_t position)
{
    return video.Ram[position & VideoRamMask];
}

inline bool IsVisibleLine(int y)
{
    return static_cast<unsigned>(y) < static_cast<unsigned>(PictureHeight);
}

inline uint8_t* ScreenRow(VideoChip& video, int y)
{
    return video.Image + (PictureTop + y) * ScreenImageWidth;
}

inline bool DisplayEnabled(const VideoChip& video)
{
    return (video.Vdp.Regs[1] & Reg1DisplayEnable) != 0;
}

inline void BlankRow(uint8_t* row, uint8_t backdrop)
{
    std::memset(row, backdrop, ScreenImageWidth);
}

// Backdrop left and right of a row's cells.
inline void FillSideBorders(uint8_t* row, uint8_t backdrop, int left, int right)
{
    std::memset(row, backdrop, left);
    std::memset(row + ScreenImageWidth - right, backdrop, right);
}

// The sprites of a line in the chosen picture; a line that draws none still has the accurate
// chip's status work to do.
inline void DrawSprites(VideoChip& video, int y)
{
    if (video.Accurate) {
        DrawSpriteLineAccurate(video, y);
    } else {
        DrawSpriteLine(video, y);
    }
}

inline void NoSprites(VideoChip& video)
{
    if (video.Accurate) {
        SpriteStatusIdle(video);
    }
}

// Where a mode's cells sit in the image row and whether sprites go over them.
struct LineLayout {
    int Left;   // border pixels before the first cell
    int Right;  // border pixels after the last
    bool Sprites;
};

// The outline every mode's line follows: nothing outside lines 0-191, a blank row while the
// display is off, else the side borders, the mode's cells (drawn by `cells` from the first cell
// pixel on) and the sprites; then the top or bottom border after the first or last line.
template <class Cells>
inline void RefreshLine(VideoChip& video, int y, const LineLayout& layout, Cells cells)
{
    if (!IsVisibleLine(y)) {
        return;
    }
    uint8_t* row = ScreenRow(video, y);
    if (!DisplayEnabled(video)) {
        BlankRow(row, video.Vdp.BgColour);
        NoSprites(video);
    } else {
        FillSideBorders(row, video.Vdp.BgColour, layout.Left, layout.Right);
        cells(row + layout.Left);
        if (layout.Sprites) {
            DrawSprites(video, y);
        } else {
            NoSprites(video);
        }
    }
    FillBorders(video, y);
}

constexpr LineLayout TileLayout = {PictureLeft, ScreenImageWidth - PictureLeft - PictureWidth, true};

// Eight pixels of a pattern byte as one word: bytes in memory order match pixels left to right,
// 0xFF where the pattern bit is set. Built here by code for all 256 pattern bytes.
struct PatternMaskTable {
    uint64_t Mask[256];
};

constexpr PatternMaskTable BuildPatternMasks()
{
    PatternMaskTable table{};
    for (int pattern = 0; pattern < 256; ++pattern) {
        uint64_t mask = 0;
        for (int pixel = 0; pixel < 8; ++pixel) {
            if ((pattern & (0x80 >> pixel)) == 0) {
                continue;
            }
            const int shift = std::endian::native == std::endian::little ? 8 * pixel : 56 - 8 * pixel;
            mask |= uint64_t{0xFF} << shift;
        }
        table.Mask[pattern] = mask;
    }
    return table;
}

inline constexpr PatternMaskTable PatternMasks = BuildPatternMasks();

constexpr uint64_t EveryByte = 0x0101010101010101ull;

// Pixels of one pattern byte: `on` where a bit is set, `off` where it is clear.
inline uint64_t PatternPixels(uint8_t pattern, uint8_t on, uint8_t off)
{
    const uint64_t mask = PatternMasks.Mask[pattern];
    return (mask & (on * EveryByte)) | (~mask & (off * EveryByte));
}
