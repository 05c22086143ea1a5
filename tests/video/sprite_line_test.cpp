// Sprites of one scanline: selection of four, priority, sizes, early clock, top-edge entry and
// clipping at both sides.
#include <set>
#include <string>

#include "video_fixture.h"

namespace {

constexpr uint32_t SpriteTable = 0x1B00;     // register 5 = 0x36
constexpr uint32_t SpritePatterns = 0x3800;  // register 6 = 0x07
constexpr uint8_t EndOfSprites = 0xD0;
// Differs from the colours given to the sprites, so a border pixel that no longer holds it was
// overwritten.
constexpr uint8_t Backdrop = 0x04;
constexpr uint8_t EarlyClock = 0x80;

// Pattern names used below.
constexpr uint8_t Solid = 1;          // every pixel set
// One pixel per row makes the row readable from the image: the lit column is the row number.
constexpr uint8_t Diagonal = 2;       // row r has only column r set
constexpr uint8_t Columns = 3;        // every row 0x0F: columns 4-7
constexpr uint8_t LeftHalf = 4;       // every row 0xF0: columns 0-3
constexpr uint8_t LastTwo = 5;        // every row 0x03: columns 6-7
constexpr uint8_t LargeDiagonal = 8;  // 16x16, names 8-11: row r has only column r set
constexpr uint8_t LargeSolid = 12;    // 16x16, names 12-15: every pixel set

// Both ends are included, so Span(0, 0) holds one pixel. A last below first gives the empty set.
std::set<int> Span(int first, int last)
{
    std::set<int> s;
    for (int x = first; x <= last; ++x) {
        s.insert(x);
    }
    return s;
}

// Graphics I over an all-zero background: the background reads 0, the side borders the backdrop.
class SpriteTest : public VideoTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since the register writes and pokes below work
        // on the video state it prepares.
        VideoTest::SetUp();
        WriteRegister(1, 0x40);
        WriteRegister(0, 0x00);
        WriteRegister(2, 0x06);
        WriteRegister(3, 0x80);
        WriteRegister(4, 0x00);
        WriteRegister(5, 0x36);
        WriteRegister(6, 0x07);
        WriteRegister(7, Backdrop);
        for (int r = 0; r < 8; ++r) {
            Poke(SpritePatterns + Solid * 8 + r, {0xFF});
            Poke(SpritePatterns + Diagonal * 8 + r, {static_cast<uint8_t>(0x80 >> r)});
            Poke(SpritePatterns + Columns * 8 + r, {0x0F});
            Poke(SpritePatterns + LeftHalf * 8 + r, {0xF0});
            Poke(SpritePatterns + LastTwo * 8 + r, {0x03});
        }
        for (int r = 0; r < 16; ++r) {
            const uint32_t large = SpritePatterns + LargeDiagonal * 8 + r;
            Poke(large, {static_cast<uint8_t>(r < 8 ? 0x80 >> r : 0)});
            // The right half starts 16 bytes after the left one. Row 10 has 0 on the left and 0x80
            // >> 2 on the right, which is column 8 + 2 = 10.
            Poke(large + 16, {static_cast<uint8_t>(r < 8 ? 0 : 0x80 >> (r - 8))});
            Poke(SpritePatterns + LargeSolid * 8 + r, {0xFF});
            Poke(SpritePatterns + LargeSolid * 8 + 16 + r, {0xFF});
        }
        Poke(SpriteTable, {EndOfSprites});
    }

    void SetSprite(int s, uint8_t y, uint8_t x, uint8_t name, uint8_t colour)
    {
        Poke(SpriteTable + s * 4, {y, x, name, colour});
        // The end marker goes into the Y byte of the next entry. Entries must therefore be set in
        // ascending order, because setting entry 0 after entry 1 would end the list before entry
        // 1.
        Poke(SpriteTable + s * 4 + 4, {EndOfSprites});
    }

    // Writes register 1 as a whole, with the display on and the mode bits clear, so any earlier
    // value of that register is lost.
    void SetLarge(bool large) { WriteRegister(1, large ? 0x42 : 0x40); }

    // Pixels of line y that a sprite coloured `colour` lit.
    std::set<int> Lit(int y, uint8_t colour)
    {
        std::set<int> lit;
        // Pixels are matched by colour alone. Each sprite under test needs a colour that no other
        // sprite and no background pixel has. The side borders are not part of the line.
        const std::vector<uint8_t> line = Line(y);
        for (int x = 0; x < PictureWidth; ++x) {
            if (line[x] == colour) {
                lit.insert(x);
            }
        }
        return lit;
    }
};

struct CrowdCase {
    std::string name;
    // Zero makes entry 1 transparent. It still takes one of the four places on the line.
    uint8_t entry1Colour;
    uint8_t entry0X;
    uint8_t entry0Attributes;
};

class FourPerLine : public SpriteTest, public ::testing::WithParamInterface<CrowdCase> {};

// The fifth sprite on a line is dropped, however little of the first four can be seen.
TEST_P(FourPerLine, FifthSpriteIsNotDrawn)
{
    SetSprite(0, 49, GetParam().entry0X, Solid, static_cast<uint8_t>(GetParam().entry0Attributes | 2));
    SetSprite(1, 49, 40, Solid, GetParam().entry1Colour);
    SetSprite(2, 49, 80, Solid, 5);
    SetSprite(3, 49, 120, Solid, 6);
    SetSprite(4, 49, 160, Solid, 7);
    for (int y = 50; y < 58; ++y) {
        RefreshGraphics1Line(video, y);
        EXPECT_EQ(Lit(y, 7), std::set<int>{}) << "line " << y;
        // Entry 3 must still appear in full: the limit drops the fifth sprite, not the fourth.
        EXPECT_EQ(Lit(y, 6), Span(120, 127)) << "line " << y;
    }
    RefreshGraphics1Line(video, 58);
    EXPECT_EQ(Lit(58, 7), std::set<int>{});
}

// Each case makes an early entry hard to see: colour 0, X 0 moved 32 pixels left and out of the
// picture, or X 255 with a single visible pixel. Selection must count entries by line only and not
// by what they draw.
INSTANTIATE_TEST_SUITE_P(Crowds, FourPerLine,
                         ::testing::Values(CrowdCase{"AllVisible", 3, 0, 0x00}, CrowdCase{"OneTransparent", 0, 0, 0x00},
                                           CrowdCase{"OneHiddenByEarlyClock", 3, 0, EarlyClock},
                                           CrowdCase{"OneAtRightEdge", 3, 255, 0x00}),
                         [](const ::testing::TestParamInfo<CrowdCase>& p) { return p.param.name; });

TEST_F(SpriteTest, FifthSpriteShowsOnLinesWhereOnlyFourMeet)
{
    SetSprite(0, 49, 0, Solid, 2);
    SetSprite(1, 49, 40, Solid, 3);
    SetSprite(2, 49, 80, Solid, 5);
    SetSprite(3, 53, 120, Solid, 6);  // lines 54-61
    SetSprite(4, 49, 160, Solid, 7);  // lines 50-57
    RefreshGraphics1Line(video, 53);
    EXPECT_EQ(Lit(53, 7), Span(160, 167));
    RefreshGraphics1Line(video, 54);
    EXPECT_EQ(Lit(54, 7), std::set<int>{});
}

TEST_F(SpriteTest, LowerEntryCoversHigherEntry)
{
    SetSprite(0, 9, 100, Solid, 9);
    SetSprite(1, 9, 104, Solid, 12);
    RefreshGraphics1Line(video, 12);
    EXPECT_EQ(Lit(12, 9), Span(100, 107));
    // Entry 1 covers 104-111, but 104-107 belong to entry 0, so only the last four pixels show
    // colour 12.
    EXPECT_EQ(Lit(12, 12), Span(108, 111));
}

TEST_F(SpriteTest, TransparentSpriteLeavesBackground)
{
    Poke(0x1800 + 32, {0x08});  // name row 1, cell 0: pattern 8, colour byte 1
    Poke(0x0000 + 0x08 * 8 + 1, {0xFF});
    // A colour byte here and not an end marker: colour 13 on 0 for names 0x08-0x0F.
    Poke(0x2000 + 1, {0xD0});
    SetSprite(0, 8, 0, Solid, 0);
    SetSprite(1, 8, 4, Solid, 0x0E);
    RefreshGraphics1Line(video, 9);
    EXPECT_EQ(Line(9)[0], 0x0D);
    // Entry 1 shows all eight pixels, including 4-7 where the transparent entry 0 lies on top.
    // Colour 0 must neither draw nor hide a later sprite.
    EXPECT_EQ(Lit(9, 0x0E), Span(4, 11));
}

TEST_F(SpriteTest, ListEndStopsDrawing)
{
    SetSprite(0, 9, 10, Solid, 3);
    SetSprite(1, 9, 30, Solid, 5);
    SetSprite(2, EndOfSprites, 50, Solid, 6);
    // SetSprite left an end marker in entry 3. Putting a real sprite there shows that the 0xD0 in
    // entry 2 alone stops the list.
    Poke(SpriteTable + 12, {9, 70, Solid, 7});
    RefreshGraphics1Line(video, 12);
    EXPECT_EQ(Lit(12, 3), Span(10, 17));
    EXPECT_EQ(Lit(12, 5), Span(30, 37));
    EXPECT_EQ(Lit(12, 6), std::set<int>{});
    EXPECT_EQ(Lit(12, 7), std::set<int>{});

    Poke(SpriteTable, {EndOfSprites});
    RefreshGraphics1Line(video, 12);
    EXPECT_EQ(Lit(12, 3), std::set<int>{});
    EXPECT_EQ(Lit(12, 5), std::set<int>{});
}

TEST_F(SpriteTest, OnlyThirtyTwoEntriesAreRead)
{
    for (int s = 0; s < 32; ++s) {
        Poke(SpriteTable + s * 4, {200, 0, Solid, 3});
    }
    Poke(SpriteTable + 32 * 4, {9, 50, Solid, 7});  // would be a 33rd entry
    RefreshGraphics1Line(video, 12);
    EXPECT_EQ(Lit(12, 7), std::set<int>{});
    // Entry 31 is the last one read, so the same sprite appears once it is moved here.
    Poke(SpriteTable + 31 * 4, {9, 50, Solid, 7});
    RefreshGraphics1Line(video, 12);
    EXPECT_EQ(Lit(12, 7), Span(50, 57));
}

struct VerticalCase {
    bool large;
    uint8_t y;
    int line;
    int row;  // pattern row shown on that line, -1 for none
};

class VerticalPlacement : public SpriteTest, public ::testing::WithParamInterface<VerticalCase> {};

// The row shown is read back from the diagonal pattern: row r lights pixel x + r.
TEST_P(VerticalPlacement, ShowsRowBelowY)
{
    const VerticalCase& c = GetParam();
    SetLarge(c.large);
    SetSprite(0, c.y, 64, c.large ? LargeDiagonal : Diagonal, 11);
    RefreshGraphics1Line(video, c.line);
    // The sprite stands at X 64, so row 6 must light pixel 70 and nothing else.
    EXPECT_EQ(Lit(c.line, 11), c.row < 0 ? std::set<int>{} : std::set<int>{64 + c.row});
}

INSTANTIATE_TEST_SUITE_P(Rows, VerticalPlacement,
                         ::testing::Values(VerticalCase{false, 0, 0, -1}, VerticalCase{false, 0, 1, 0},
                                           VerticalCase{false, 0, 8, 7}, VerticalCase{false, 0, 9, -1},
                                           VerticalCase{false, 255, 0, 0}, VerticalCase{false, 255, 7, 7},
                                           VerticalCase{false, 255, 8, -1}, VerticalCase{false, 249, 0, 6},
                                           VerticalCase{false, 249, 1, 7}, VerticalCase{false, 249, 2, -1},
                                           VerticalCase{false, 248, 0, -1}, VerticalCase{false, 190, 191, 0},
                                           VerticalCase{false, 191, 191, -1}, VerticalCase{true, 241, 0, 14},
                                           VerticalCase{true, 241, 1, 15}, VerticalCase{true, 240, 0, -1},
                                           VerticalCase{true, 0, 16, 15}, VerticalCase{true, 0, 17, -1},
                                           VerticalCase{true, 100, 109, 8}, VerticalCase{true, 190, 191, 0}));

struct HorizontalCase {
    std::string name;
    bool large;
    uint8_t x;
    uint8_t attributes;  // early clock bit; the colour is added
    uint8_t pattern;
    std::set<int> lit;
};

class HorizontalPlacement : public SpriteTest, public ::testing::WithParamInterface<HorizontalCase> {};

TEST_P(HorizontalPlacement, ClipsAtBothSides)
{
    const HorizontalCase& c = GetParam();
    SetLarge(c.large);
    SetSprite(0, 30, c.x, c.pattern, static_cast<uint8_t>(c.attributes | 9));
    RefreshGraphics1Line(video, 35);
    EXPECT_EQ(Lit(35, 9), c.lit);
    // Nothing lands in the side borders.
    for (int i = 0; i < PictureLeft; ++i) {
        // The inner borders are where a column would land if the clipping were off by one on
        // either side.
        EXPECT_EQ(ImageAt(i, PictureTop + 35), Backdrop);
        EXPECT_EQ(ImageAt(ScreenImageWidth - 1 - i, PictureTop + 35), Backdrop);
    }
}

// The early clock moves the sprite 32 pixels left. X 28 starts at -4, so columns 4-7 fall on
// pixels 0-3, and a large sprite at X 17 keeps only column 15, on pixel 0. On the right X 250
// keeps columns 0-5; the rest is cut and must not reappear at the left edge.
INSTANTIATE_TEST_SUITE_P(
    Columns, HorizontalPlacement,
    ::testing::Values(HorizontalCase{"Left", false, 0, 0, Solid, Span(0, 7)},
                      HorizontalCase{"RightEdgeShowsSixColumns", false, 250, 0, Solid, Span(250, 255)},
                      HorizontalCase{"RightEdgeCutsColumnsSixAndSeven", false, 250, 0, LastTwo, {}},
                      HorizontalCase{"RightEdgeKeepsColumnsFourAndFive", false, 250, 0, Columns, Span(254, 255)},
                      HorizontalCase{"LastPixel", false, 255, 0, Solid, Span(255, 255)},
                      HorizontalCase{"EarlyClockShowsColumnsFourToSeven", false, 28, EarlyClock, Columns, Span(0, 3)},
                      HorizontalCase{"EarlyClockHidesColumnsZeroToThree", false, 28, EarlyClock, LeftHalf, {}},
                      HorizontalCase{"EarlyClockAtZeroIsInvisible", false, 0, EarlyClock, Solid, {}},
                      HorizontalCase{"EarlyClockAtThirtyOneLosesOneColumn", false, 31, EarlyClock, Solid, Span(0, 6)},
                      HorizontalCase{"EarlyClockAtThirtyTwo", false, 32, EarlyClock, Solid, Span(0, 7)},
                      HorizontalCase{"EarlyClockFarRight", false, 255, EarlyClock, Solid, Span(223, 230)},
                      HorizontalCase{"LargeFull", true, 100, 0, LargeSolid, Span(100, 115)},
                      HorizontalCase{"LargeRightEdge", true, 248, 0, LargeSolid, Span(248, 255)},
                      HorizontalCase{"LargeEarlyClock", true, 20, EarlyClock, LargeSolid, Span(0, 3)},
                      HorizontalCase{"LargeEarlyClockAtSeventeen", true, 17, EarlyClock, LargeSolid, Span(0, 0)},
                      HorizontalCase{"LargeEarlyClockAtSixteenIsInvisible", true, 16, EarlyClock, LargeSolid, {}}),
    [](const ::testing::TestParamInfo<HorizontalCase>& p) { return p.param.name; });

// Bytes 0-15 are the left half of rows 0-15 and bytes 16-31 the right half; the name's low two
// bits do not move the pattern.
TEST_F(SpriteTest, LargePatternHalves)
{
    SetLarge(true);
    Poke(SpritePatterns + 20 * 8 + 3, {0x80});
    // Byte 19 of the sprite is row 3 of the right half, and bit 0 there is column 15, which lands
    // on 40 + 15 = 55.
    Poke(SpritePatterns + 20 * 8 + 16 + 3, {0x01});
    SetSprite(0, 60, 40, 23, 13);
    RefreshGraphics1Line(video, 64);
    EXPECT_EQ(Lit(64, 13), (std::set<int>{40, 55}));
    RefreshGraphics1Line(video, 63);
    EXPECT_EQ(Lit(63, 13), std::set<int>{});
}

// Magnification is not modelled: the sprite keeps its unmagnified size.
TEST_F(SpriteTest, MagnifyBitDrawsNormalSize)
{
    WriteRegister(1, 0x41);
    SetSprite(0, 9, 100, Solid, 6);
    RefreshGraphics1Line(video, 10);
    EXPECT_EQ(Lit(10, 6), Span(100, 107));
    RefreshGraphics1Line(video, 18);
    EXPECT_EQ(Lit(18, 6), std::set<int>{});
}

struct RefresherCase {
    std::string name;
    uint8_t reg0;
    uint8_t reg1;
    LineRefresher refresh;
    // False where the refresher must leave the sprite out: in text mode and with the display
    // switched off.
    bool sprites;
};

class SpritesPerMode : public SpriteTest, public ::testing::WithParamInterface<RefresherCase> {};

TEST_P(SpritesPerMode, DrawnOverEveryModeButText)
{
    // Only the mode changes. The table registers from SetUp stay, so the sprite is found at the
    // same addresses in each mode.
    WriteRegister(0, GetParam().reg0);
    WriteRegister(1, GetParam().reg1);
    SetSprite(0, 9, 100, Solid, 6);
    GetParam().refresh(video, 10);
    EXPECT_EQ(Lit(10, 6), GetParam().sprites ? Span(100, 107) : std::set<int>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, SpritesPerMode,
                         ::testing::Values(RefresherCase{"Text", 0x00, 0x50, RefreshTextLine, false},
                                           RefresherCase{"Graphics1", 0x00, 0x40, RefreshGraphics1Line, true},
                                           RefresherCase{"Graphics2", 0x02, 0x40, RefreshGraphics2Line, true},
                                           RefresherCase{"Multicolour", 0x00, 0x48, RefreshMulticolourLine, true},
                                           RefresherCase{"DisplayOff", 0x00, 0x00, RefreshGraphics1Line, false}),
                         [](const ::testing::TestParamInfo<RefresherCase>& p) { return p.param.name; });

// Register 5 = 0xFF places the table at 0x7F80, read at 0x3F80.
TEST_F(SpriteTest, AttributeTablePastVideoRamWraps)
{
    WriteRegister(5, 0xFF);
    // 0x7F80 modulo 0x4000 is 0x3F80. That lies inside the sprite patterns, at name 240, so the
    // Solid pattern is not disturbed. The fifth byte ends the list.
    Poke(0x3F80, {9, 100, Solid, 6, EndOfSprites});
    RefreshGraphics1Line(video, 10);
    EXPECT_EQ(Lit(10, 6), Span(100, 107));
}

}  // namespace
