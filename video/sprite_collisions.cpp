// Frame-end collision test: any two non-transparent sprites of the list whose pattern pixels
// meet, on the raw 8-bit coordinates (screen edges, early clock and the four-per-line limit do
// not matter here).
#include "sprite_common.h"

namespace {

struct SpriteAttributes {
    uint8_t Y;
    uint8_t X;
    uint8_t Name;
    uint8_t Colour;
};

SpriteAttributes ReadAttributes(const VideoChip& video, int sprite)
{
    const uint32_t entry = SpriteEntry(video, sprite);
    return {VramAt(video, entry + AttrY), VramAt(video, entry + AttrX), VramAt(video, entry + AttrName),
            static_cast<uint8_t>(VramAt(video, entry + AttrColour) & SpriteColourBits)};
}

// Distance modulo 256 close enough, one way or the other, for two sprites to share a pixel.
bool WithinReach(int distance, int size)
{
    return distance < size || distance > CoordinateRange - size;
}

bool PatternsMeet(const VideoChip& video, const SpriteAttributes& a, const SpriteAttributes& b, int dy, int dx,
                  int size)
{
    int rowA = 0;
    int rowB = 0;
    int rows = 0;
    if (dy < size) {  // a lies dy lines lower
        rowB = dy;
        rows = size - dy;
    } else {  // b lies 256 - dy lines lower
        rowA = CoordinateRange - dy;
        rows = size - rowA;
    }
    for (int r = 0; r < rows; ++r) {
        uint32_t wordA = SpriteRowWord(video, a.Name, rowA + r, size);
        uint32_t wordB = SpriteRowWord(video, b.Name, rowB + r, size);
        if (dx < size) {
            wordA >>= dx;
        } else {
            wordB >>= CoordinateRange - dx;
        }
        if ((wordA & wordB) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void CheckSpriteCollisions(VideoChip& video)
{
    uint8_t& status = video.Vdp.Status;
    status = static_cast<uint8_t>((status & ~(VdpStatusFifthSprite | VdpStatusCollision)) | VdpStatusSpriteNumber);
    const int size = SpriteSize(video);

    int listed = 0;
    while (listed < SpriteCount && VramAt(video, SpriteEntry(video, listed) + AttrY) != SpriteListEnd) {
        ++listed;
    }

    for (int i = 0; i < listed; ++i) {
        const SpriteAttributes a = ReadAttributes(video, i);
        if (a.Colour == 0) {
            continue;
        }
        for (int j = i + 1; j < listed; ++j) {
            const SpriteAttributes b = ReadAttributes(video, j);
            if (b.Colour == 0) {
                continue;
            }
            const int dy = (a.Y - b.Y) & (CoordinateRange - 1);
            const int dx = (a.X - b.X) & (CoordinateRange - 1);
            if (!WithinReach(dy, size) || !WithinReach(dx, size)) {
                continue;
            }
            if (PatternsMeet(video, a, b, dy, dx, size)) {
                status |= VdpStatusCollision;
                return;
            }
        }
    }
}
