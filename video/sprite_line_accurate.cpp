// The accurate chip's sprites of one scanline: the sprites it fetches, magnification, the
// fifth-sprite status and collisions, found as the chip finds them while it draws the line.
#include <bit>

#include "sprite_common.h"

namespace {

// What the status number holds when the list ran to its end without an 0xD0 entry.
constexpr uint8_t LastSprite = SpriteCount - 1;

// Each bit of a byte doubled, bit 7 becoming bits 15-14: a magnified pattern byte. Built here by
// code for all 256 bytes.
struct DoubledBitsTable {
    uint16_t Of[256];
};

constexpr DoubledBitsTable BuildDoubledBits()
{
    DoubledBitsTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        uint16_t doubled = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if ((byte & (1 << bit)) != 0) {
                doubled = static_cast<uint16_t>(doubled | (3u << (2 * bit)));
            }
        }
        table.Of[byte] = doubled;
    }
    return table;
}

constexpr DoubledBitsTable DoubledBits = BuildDoubledBits();

constexpr uint32_t ShownLeftmost = 0x80000000u;
constexpr uint32_t AllShownBits = 0xFFFFFFFFu;
constexpr int ShownWordWidth = 32;

// Marks of a pixel while the line's sprites are drawn front to back.
constexpr uint8_t Touched = 0x01;  // a set pattern bit of one of the four fetched sprites
constexpr uint8_t Painted = 0x02;  // coloured by a sprite in front

// Pattern row as shown on the line: bit 31 the leftmost pixel, 8, 16 or 32 pixels wide.
uint32_t ShownRowWord(const VideoChip& video, uint8_t name, int row, int size, bool magnified)
{
    const uint32_t word = SpriteRowWord(video, name, row, size);
    if (!magnified) {
        return word << RowWordWidth;
    }
    return (static_cast<uint32_t>(DoubledBits.Of[word >> 8]) << RowWordWidth) | DoubledBits.Of[word & 0xFF];
}

// Only pixels 0-255 are drawn or collide.
uint32_t ClipToLine(uint32_t word, int x)
{
    if (x < 0) {
        word &= AllShownBits >> -x;
    }
    const int room = PictureWidth - x;
    if (room < ShownWordWidth) {
        word &= ~(AllShownBits >> room);
    }
    return word;
}

// The status number follows the sprite evaluation until a fifth sprite freezes it.
void ReportSpriteNumber(uint8_t& status, uint8_t number)
{
    if ((status & VdpStatusFifthSprite) != 0) {
        return;
    }
    status = static_cast<uint8_t>((status & ~VdpStatusSpriteNumber) | number);
}

}  // namespace

void SpriteStatusIdle(VideoChip& video)
{
    ReportSpriteNumber(video.Vdp.Status, LastSprite);
}

void DrawSpriteLineAccurate(VideoChip& video, int y)
{
    if (!IsVisibleLine(y)) {
        return;
    }
    const int size = SpriteSize(video);
    const bool magnified = (video.Vdp.Regs[1] & Reg1Magnify) != 0;
    const int shown = magnified ? 2 * size : size;

    // The chip stops looking at the fifth sprite on the line (or the 0xD0 entry, or the end of
    // the list) and reports where it stopped; with every sprite drawn the search goes on, but
    // the status still tells what the chip would have seen.
    int found[SpriteCount];
    int above[SpriteCount];
    int count = 0;
    int fifth = -1;
    uint8_t stopped = LastSprite;
    for (int sprite = 0; sprite < SpriteCount; ++sprite) {
        const uint8_t spriteY = VramAt(video, SpriteEntry(video, sprite) + AttrY);
        if (spriteY == SpriteListEnd) {
            if (fifth < 0) {
                stopped = static_cast<uint8_t>(sprite);
            }
            break;
        }
        const int top = SpriteAbove(spriteY, shown);
        if (!(top < y && y <= top + shown)) {
            continue;
        }
        if (count == SpritesPerLine && fifth < 0) {
            fifth = sprite;
            stopped = static_cast<uint8_t>(sprite);
            if (!video.AllSprites) {
                break;
            }
        }
        found[count] = sprite;
        above[count] = top;
        ++count;
    }
    uint8_t& status = video.Vdp.Status;
    if (fifth >= 0 && (status & (VdpStatusFrame | VdpStatusFifthSprite)) == 0) {
        status = static_cast<uint8_t>((status & ~VdpStatusSpriteNumber) | stopped | VdpStatusFifthSprite);
    } else {
        ReportSpriteNumber(status, stopped);
    }
    if (count == 0) {
        return;
    }

    // Front to back: a lower-numbered sprite keeps its pixels; colour 0 paints nothing but still
    // collides.
    uint8_t marks[PictureWidth] = {};
    bool collided = false;
    uint8_t* line = ScreenRow(video, y) + PictureLeft;
    for (int slot = 0; slot < count; ++slot) {
        const uint32_t entry = SpriteEntry(video, found[slot]);
        const uint8_t attributes = VramAt(video, entry + AttrColour);
        const uint8_t colour = attributes & SpriteColourBits;
        int x = VramAt(video, entry + AttrX);
        if ((attributes & EarlyClockBit) != 0) {
            x -= EarlyClockShift;
        }
        if (x <= -shown) {
            continue;
        }
        int row = y - above[slot] - 1;
        if (magnified) {
            row /= 2;
        }
        uint32_t word = ClipToLine(ShownRowWord(video, VramAt(video, entry + AttrName), row, size, magnified), x);
        const bool fetched = slot < SpritesPerLine;
        while (word != 0) {
            const int k = std::countl_zero(word);
            uint8_t& mark = marks[x + k];
            if (fetched) {
                collided |= (mark & Touched) != 0;
                mark |= Touched;
            }
            if (colour != 0 && (mark & Painted) == 0) {
                line[x + k] = colour;
                mark |= Painted;
            }
            word &= ~(ShownLeftmost >> k);
        }
    }
    if (collided) {
        status |= VdpStatusCollision;
    }
}
