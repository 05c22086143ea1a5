// Frame-end collision test on raw sprite coordinates.
#include <string>

#include "video_fixture.h"

namespace {

constexpr uint32_t SpriteTable = 0x1B00;     // register 5 = 0x36
constexpr uint32_t SpritePatterns = 0x3800;  // register 6 = 0x07
constexpr uint8_t EndOfSprites = 0xD0;
constexpr uint8_t EarlyClock = 0x80;
constexpr uint8_t Small = 0x40;
// Bit 1 selects 16x16 sprites and bit 0, used by Magnified, asks for double size. Bit 6 keeps the
// display on in all three values.
constexpr uint8_t Large = 0x42;
constexpr uint8_t Magnified = 0x41;

// 8x8 patterns.
constexpr uint8_t Solid = 1;
// Bit 7 of a pattern byte is the leftmost column, so column 0 is 0x80, column 1 is 0x40 and column
// 4 is 0x08.
constexpr uint8_t Dot00 = 2;  // row 0, column 0
constexpr uint8_t Dot11 = 3;  // row 1, column 1
constexpr uint8_t Dot04 = 4;  // row 0, column 4
constexpr uint8_t Dot01 = 5;  // row 0, column 1
constexpr uint8_t Dot40 = 6;  // row 4, column 0
// 16x16 patterns, four names each.
constexpr uint8_t LargeTopRight = 8;     // row 0, column 15
// Large names are multiples of four because a 16x16 sprite uses four 8-byte patterns; this one
// takes names 12 to 15.
constexpr uint8_t LargeTopLeft = 12;     // row 0, column 0
constexpr uint8_t LargeBottomLeft = 16;  // row 15, column 0

struct Sprite {
    // Same order as the four bytes of a table entry. The test pokes them one after another.
    uint8_t y, x, name, attributes;
};

struct CollisionCase {
    std::string name;
    uint8_t reg1;
    std::vector<Sprite> sprites;
    bool hit;
};

class Collisions : public VideoTest, public ::testing::WithParamInterface<CollisionCase> {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        WriteRegister(1, Small);
        WriteRegister(0, 0x00);
        WriteRegister(5, 0x36);
        WriteRegister(6, 0x07);
        for (int r = 0; r < 8; ++r) {
            Poke(SpritePatterns + Solid * 8 + r, {0xFF});
        }
        Poke(SpritePatterns + Dot00 * 8, {0x80});
        Poke(SpritePatterns + Dot11 * 8 + 1, {0x40});
        Poke(SpritePatterns + Dot04 * 8, {0x08});
        Poke(SpritePatterns + Dot01 * 8, {0x40});
        Poke(SpritePatterns + Dot40 * 8 + 4, {0x80});
        // Bytes 16-31 hold the right half of a large sprite. Byte 16 is its row 0, and bit 0 there
        // is column 15.
        Poke(SpritePatterns + LargeTopRight * 8 + 16, {0x01});
        Poke(SpritePatterns + LargeTopLeft * 8, {0x80});
        Poke(SpritePatterns + LargeBottomLeft * 8 + 15, {0x80});
        Poke(SpriteTable, {EndOfSprites});
    }
};

TEST_P(Collisions, SetStatusBitFiveOnlyWhenPixelsMeet)
{
    // Replaces the small size that SetUp chose. The pattern and attribute tables stay where they
    // are.
    WriteRegister(1, GetParam().reg1);
    uint32_t entry = SpriteTable;
    for (const Sprite& s : GetParam().sprites) {
        Poke(entry, {s.y, s.x, s.name, s.attributes});
        entry += 4;
    }
    // Ends the list behind the last sprite of the case. Cases that test an earlier end carry their
    // own 0xD0 in a sprite's y.
    Poke(entry, {EndOfSprites});
    video.Vdp.Status = 0xE0;  // stale collision and fifth-sprite bits, number bits clear

    CheckSpriteCollisions(video);

    // Bit 7 must survive, bit 6 is cleared and the five number bits become 1, which makes 0x9F. A
    // hit adds bit 5 and makes 0xBF.
    EXPECT_EQ(video.Vdp.Status, GetParam().hit ? 0xBF : 0x9F);
}

// Coordinates wrap at 256. X 255 plus column 4 is 259, which meets a dot at X 3, and Y 254 plus
// row 4 is 258, which meets one at Y 2. The Miss cases shift the second dot by one pixel.
// DiagonalNeighbours has overlapping 8x8 squares but no shared pixel, so comparing squares alone
// would fail it. MagnifyKeepsSize would hit if the first sprite were doubled to columns 10-25.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Collisions,
    ::testing::Values(
        CollisionCase{"OneCommonPixel", Small, {{50, 50, Dot00, 3}, {50, 50, Dot00, 5}}, true},
        CollisionCase{"BelowVisibleScreen", Small, {{200, 50, Dot00, 3}, {200, 50, Dot00, 5}}, true},
        CollisionCase{"EarlyClockIgnored", Small, {{50, 50, Dot00, 3}, {50, 50, Dot00, EarlyClock | 5}}, true},
        CollisionCase{"DiagonalNeighbours", Small, {{10, 10, Dot00, 3}, {11, 11, Dot00, 5}}, false},
        CollisionCase{"SideBySide", Small, {{10, 10, Dot00, 3}, {10, 11, Dot00, 5}}, false},
        CollisionCase{"DiagonalInsideOneCell", Small, {{10, 10, Dot00, 3}, {10, 10, Dot11, 5}}, false},
        CollisionCase{"NoPixelsOverlapping", Small, {{10, 10, Solid, 3}, {10, 18, Solid, 5}}, false},
        CollisionCase{"TransparentNeverCollides", Small, {{50, 50, Solid, 0}, {50, 50, Solid, 5}}, false},
        CollisionCase{"TransparentEntryKeepsListGoing",
                      Small,
                      {{50, 50, Solid, 3}, {50, 50, Solid, 0}, {50, 53, Solid, 5}},
                      true},
        CollisionCase{"ListEndsAtEntryZero",
                      Small,
                      {{EndOfSprites, 50, Solid, 3}, {50, 50, Solid, 3}, {50, 50, Solid, 5}},
                      false},
        CollisionCase{"ListEndsBeforeSecond",
                      Small,
                      {{50, 50, Solid, 3}, {EndOfSprites, 50, Solid, 5}, {50, 50, Solid, 5}},
                      false},
        CollisionCase{
            "FifthOnLineStillCollides",
            Small,
            {{50, 0, Solid, 3}, {50, 40, Solid, 3}, {50, 80, Solid, 3}, {50, 120, Solid, 3}, {50, 2, Solid, 5}},
            true},
        CollisionCase{"AcrossRightEdge", Small, {{50, 255, Dot04, 3}, {50, 3, Dot00, 5}}, true},
        CollisionCase{"AcrossRightEdgeMiss", Small, {{50, 255, Dot04, 3}, {50, 3, Dot01, 5}}, false},
        CollisionCase{"AcrossRightEdgeOtherOrder", Small, {{50, 3, Dot00, 3}, {50, 255, Dot04, 5}}, true},
        CollisionCase{"AcrossBottomEdge", Small, {{254, 10, Dot40, 3}, {2, 10, Dot00, 5}}, true},
        CollisionCase{"AcrossBottomEdgeMiss", Small, {{254, 10, Dot40, 3}, {3, 10, Dot00, 5}}, false},
        CollisionCase{"AcrossBottomEdgeOtherOrder", Small, {{2, 10, Dot00, 3}, {254, 10, Dot40, 5}}, true},
        CollisionCase{"LargeRightColumn", Large, {{50, 0, LargeTopRight, 3}, {50, 15, LargeTopLeft, 5}}, true},
        CollisionCase{"LargeOutOfReach", Large, {{50, 0, LargeTopRight, 3}, {50, 16, LargeTopLeft, 5}}, false},
        CollisionCase{"LargeBottomRow", Large, {{50, 10, LargeBottomLeft, 3}, {65, 10, LargeTopLeft, 5}}, true},
        CollisionCase{"LargeBottomRowMiss", Large, {{50, 10, LargeBottomLeft, 3}, {66, 10, LargeTopLeft, 5}}, false},
        CollisionCase{
            "LargeNameLowBitsIgnored", Large, {{50, 0, LargeTopRight + 1, 3}, {50, 15, LargeTopLeft + 3, 5}}, true},
        CollisionCase{"MagnifyKeepsSize", Magnified, {{10, 10, Solid, 3}, {10, 18, Solid, 5}}, false}),
    [](const ::testing::TestParamInfo<CollisionCase>& p) { return p.param.name; });

TEST_F(Collisions, OnlyThirtyTwoEntriesTakePart)
{
    // 32 solid sprites that keep apart: rows 20 lines apart, columns 40 pixels apart.
    for (int s = 0; s < 32; ++s) {
        // Y runs from 0 to 140 and X from 0 to 120. With 8x8 sprites the steps of 20 and 40 leave
        // gaps, so no pair touches.
        Poke(SpriteTable + s * 4, {static_cast<uint8_t>((s % 8) * 20), static_cast<uint8_t>((s / 8) * 40), Solid, 3});
    }
    // It would overlap entry 0 in columns 2-7. No end marker stands before it, so only the limit
    // of 32 entries keeps it out.
    Poke(SpriteTable + 32 * 4, {0, 2, Solid, 3});  // where a 33rd entry would be
    CheckSpriteCollisions(video);
    EXPECT_EQ(video.Vdp.Status & VdpStatusCollision, 0);

    // The same sprite as entry 31 must collide, which shows that the last permitted entry is still
    // examined.
    Poke(SpriteTable + 31 * 4, {0, 2, Solid, 3});
    CheckSpriteCollisions(video);
    EXPECT_EQ(video.Vdp.Status & VdpStatusCollision, VdpStatusCollision);
}

}  // namespace
