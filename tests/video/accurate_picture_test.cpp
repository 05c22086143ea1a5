// The accurate picture: colour 0 through to the backdrop in every mode, text where the chip puts
// it, graphics II table masks, magnified sprites with their clipping, the fifth-sprite status,
// collisions found line by line, every sprite drawn on request, and the port's single address
// with its read-ahead buffer and register masks.
#include <array>
#include <set>
#include <string>
#include <utility>

#include "video_fixture.h"

namespace {

constexpr uint32_t SpriteTable = 0x1B00;     // register 5 = 0x36
constexpr uint32_t SpritePatterns = 0x3800;  // register 6 = 0x07
constexpr uint8_t EndOfSprites = 0xD0;
constexpr uint8_t Backdrop = 0x04;
constexpr uint8_t EarlyClock = 0x80;

// Sprite pattern names used below.
constexpr uint8_t Solid = 1;       // 8x8, every pixel set
constexpr uint8_t RowNumber = 2;   // 8x8, row r = 0x80 >> r: one pixel at column r
constexpr uint8_t LargeSolid = 4;  // 16x16, names 4-7: every pixel set
constexpr uint8_t LargeRows = 8;   // 16x16, names 8-11: row r lights column r

class AccurateTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        VdpSetAccurate(video, true);
    }

    void WriteAll(const std::vector<std::pair<int, uint8_t>>& writes)
    {
        for (const auto& [reg, value] : writes) {
            WriteRegister(reg, value);
        }
    }

    void SetAddress(uint16_t address, bool forWriting)
    {
        VdpWriteControl(video, static_cast<uint8_t>(address));
        VdpWriteControl(video, static_cast<uint8_t>((address >> 8) | (forWriting ? 0x40 : 0x00)));
    }
};

// ---------------------------------------------------------------------------------------------
// Colour 0 and the backdrop

TEST_F(AccurateTest, ColourZeroShowsTheBackdropInEveryMode)
{
    struct ModeCase {
        const char* Name;
        std::vector<std::pair<int, uint8_t>> Registers;
        std::vector<std::pair<uint32_t, uint8_t>> Pokes;
        int FirstCellColumn;  // image column of the first cell pixel
        uint8_t SetShows;     // what the four set pixels show
    };
    const ModeCase cases[] = {
        // Graphics I: pattern 0x0F in colour 0x10: four pixels of 1, then four of 0.
        {"Graphics1",
         {{0, 0x00}, {1, 0x40}, {2, 0x06}, {3, 0x80}, {4, 0x00}, {5, 0x36}, {7, Backdrop}},
         {{0x0000, 0xF0}, {0x2000, 0x10}},
         PictureLeft,
         1},
        // Graphics II: the same in the first band's tables.
        {"Graphics2",
         {{0, 0x02}, {1, 0x40}, {2, 0x06}, {3, 0xFF}, {4, 0x03}, {5, 0x36}, {7, Backdrop}},
         {{0x0000, 0xF0}, {0x2000, 0x10}},
         PictureLeft,
         1},
        // Multicolour: left block colour 1, right block colour 0.
        {"Multicolour",
         {{0, 0x00}, {1, 0x48}, {2, 0x06}, {4, 0x00}, {5, 0x36}, {7, Backdrop}},
         {{0x0000, 0x10}},
         PictureLeft,
         1},
        // Text in colour 0 on the backdrop: register 7 holds both, and the text disappears.
        {"Text", {{1, 0x50}, {2, 0x06}, {4, 0x00}, {7, Backdrop}}, {{0x0000, 0xF0}}, PictureLeft + 6, Backdrop},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::fill_n(video.Ram, VideoRamSize, uint8_t{0});
        Poke(SpriteTable, {EndOfSprites});
        WriteAll(c.Registers);
        for (const auto& [address, value] : c.Pokes) {
            Poke(address, {value});
        }
        ScreenModeTable[video.Vdp.ScrMode].Refresh(video, 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ImageAt(c.FirstCellColumn + i, PictureTop), c.SetShows) << "pixel " << i;
            EXPECT_EQ(ImageAt(c.FirstCellColumn + 4 + i, PictureTop), Backdrop) << "pixel " << 4 + i;
        }
        EXPECT_EQ(ImageAt(0, PictureTop), Backdrop) << "border";
    }
}

TEST_F(AccurateTest, BackdropChangeReachesColourZeroAndTheSimplifiedPictureKeepsZero)
{
    WriteAll({{0, 0x00}, {1, 0x40}, {2, 0x06}, {3, 0x80}, {4, 0x00}, {5, 0x36}, {7, 0x05}});
    Poke(SpriteTable, {EndOfSprites});
    RefreshGraphics1Line(video, 3);
    EXPECT_EQ(Pixel(0, 3), 5);
    WriteRegister(7, 0x0C);
    RefreshGraphics1Line(video, 3);
    EXPECT_EQ(Pixel(0, 3), 0x0C);
    VdpSetAccurate(video, false);
    RefreshGraphics1Line(video, 3);
    EXPECT_EQ(Pixel(0, 3), 0);
    EXPECT_EQ(ImageAt(0, PictureTop + 3), 0x0C);
}

TEST_F(AccurateTest, TextStartsSixPixelsIntoTheFieldAndLeavesTenAtItsEnd)
{
    WriteAll({{1, 0x50}, {2, 0x06}, {4, 0x00}, {7, 0xF4}});
    for (int k = 0; k < 40; ++k) {
        Poke(0x1800 + k, {1});
    }
    Poke(0x0008, {0xFC});  // pattern 1, row 0: all six shown pixels set
    RefreshTextLine(video, 0);
    const std::vector<uint8_t> line = Line(0);
    for (int x = 0; x < PictureWidth; ++x) {
        const bool text = x >= 6 && x < 6 + 240;
        EXPECT_EQ(line[x], text ? 15 : 4) << "x " << x;
    }
    EXPECT_EQ(ImageAt(PictureLeft - 1, PictureTop), 4);
    EXPECT_EQ(ImageAt(ScreenImageWidth - 1, PictureTop), 4);
}

TEST_F(AccurateTest, Graphics2MasksLetTheBandsShareTables)
{
    // R3 = 0x9F, R4 = 0x00: every band takes the first band's colours and patterns.
    WriteAll({{0, 0x02}, {1, 0x40}, {2, 0x06}, {3, 0x9F}, {4, 0x00}, {5, 0x36}, {7, Backdrop}});
    Poke(SpriteTable, {EndOfSprites});
    Poke(0x1800 + 8 * 32, {0x05});  // band 1, first cell: tile 0x105
    Poke(0x0005 * 8, {0xF0});
    Poke(0x2000 + 0x0005 * 8, {0x2A});
    Poke(0x0105 * 8, {0x0F});  // what an unmasked chip would read
    Poke(0x2000 + 0x0105 * 8, {0x3B});
    RefreshGraphics2Line(video, 64);
    EXPECT_EQ(Pixel(0, 64), 2);
    EXPECT_EQ(Pixel(7, 64), 0x0A);

    VdpSetAccurate(video, false);
    RefreshGraphics2Line(video, 64);
    EXPECT_EQ(Pixel(0, 64), 0x0B) << "the simplified picture gives each band its own tables";
    EXPECT_EQ(Pixel(7, 64), 3);
}

TEST_F(AccurateTest, Graphics2ColourMaskAlsoNarrowsThePatternsWithinABand)
{
    // R3 = 0x80: colour mask 0x007, so tile 0x2D takes the colours of tile 5 and, within its
    // band, the pattern of tile 5 as well; R4 = 0x03 keeps the bands apart.
    WriteAll({{0, 0x02}, {1, 0x40}, {2, 0x06}, {3, 0x80}, {4, 0x03}, {5, 0x36}, {7, Backdrop}});
    Poke(SpriteTable, {EndOfSprites});
    Poke(0x1800 + 8 * 32, {0x2D});      // band 1: tile 0x12D
    Poke(0x0105 * 8, {0xF0});           // pattern of tile 0x105
    Poke(0x012D * 8, {0x0F});           // pattern of tile 0x12D, not shown
    Poke(0x2000 + 0x0005 * 8, {0x2A});  // colours of tile 5
    RefreshGraphics2Line(video, 64);
    EXPECT_EQ(Pixel(0, 64), 2);
    EXPECT_EQ(Pixel(7, 64), 0x0A);
}

// The front end's colours follow the picture; both tables keep the sound scope's green.
TEST_F(AccurateTest, PaletteFollowsThePicture)
{
    EXPECT_EQ(&VideoPalette(video), &AccuratePalette);
    VdpSetAccurate(video, false);
    EXPECT_EQ(&VideoPalette(video), &SimplifiedPalette);
    for (const auto* palette : {&AccuratePalette, &SimplifiedPalette}) {
        const RgbColour scope = (*palette)[ScopeColour];
        EXPECT_EQ(scope.Red, 0);
        EXPECT_EQ(scope.Green, 255);
        EXPECT_EQ(scope.Blue, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Sprites

class AccurateSpriteTest : public AccurateTest {
protected:
    void SetUp() override
    {
        AccurateTest::SetUp();
        WriteAll({{0, 0x00}, {1, 0x40}, {2, 0x06}, {3, 0x80}, {4, 0x00}, {5, 0x36}, {6, 0x07}, {7, Backdrop}});
        for (int r = 0; r < 8; ++r) {
            Poke(SpritePatterns + Solid * 8 + r, {0xFF});
            Poke(SpritePatterns + RowNumber * 8 + r, {static_cast<uint8_t>(0x80 >> r)});
        }
        for (int r = 0; r < 32; ++r) {
            Poke(SpritePatterns + LargeSolid * 8 + r, {0xFF});
        }
        for (int r = 0; r < 16; ++r) {
            Poke(SpritePatterns + LargeRows * 8 + r, {static_cast<uint8_t>(r < 8 ? 0x80 >> r : 0)});
            Poke(SpritePatterns + LargeRows * 8 + 16 + r, {static_cast<uint8_t>(r < 8 ? 0 : 0x80 >> (r - 8))});
        }
        Poke(SpriteTable, {EndOfSprites});
        video.Vdp.Status = 0;
    }

    void SetSprite(int s, uint8_t y, uint8_t x, uint8_t name, uint8_t colour)
    {
        Poke(SpriteTable + s * 4, {y, x, name, colour});
        Poke(SpriteTable + s * 4 + 4, {EndOfSprites});
    }

    void SetSize(bool large, bool magnified)
    {
        WriteRegister(1, static_cast<uint8_t>(0x40 | (large ? 0x02 : 0) | (magnified ? 0x01 : 0)));
    }

    std::set<int> Lit(int y, uint8_t colour)
    {
        RefreshGraphics1Line(video, y);
        std::set<int> lit;
        const std::vector<uint8_t> line = Line(y);
        for (int x = 0; x < PictureWidth; ++x) {
            if (line[x] == colour) {
                lit.insert(x);
            }
        }
        return lit;
    }

    std::set<int> Span(int first, int last)
    {
        std::set<int> s;
        for (int x = first; x <= last; ++x) {
            s.insert(x);
        }
        return s;
    }
};

TEST_F(AccurateSpriteTest, MagnifiedSpritesCoverTwiceTheirSizeAndClipAtTheEdges)
{
    struct SizeCase {
        const char* Name;
        bool Large;
        uint8_t SpriteY;
        int X;  // with bit 8 standing for the early clock
        uint8_t Name_;
        int Line;
        std::set<int> Expected;
    };
    const SizeCase cases[] = {
        {"Small, first line", false, 9, 100, Solid, 10, Span(100, 115)},
        {"Small, last line", false, 9, 100, Solid, 25, Span(100, 115)},
        {"Small, below", false, 9, 100, Solid, 26, {}},
        {"Small, row 3 is lines 6-7 of the sprite", false, 9, 100, RowNumber, 16, Span(106, 107)},
        {"Large, first line", true, 9, 50, LargeSolid, 10, Span(50, 81)},
        {"Large, last line", true, 9, 50, LargeSolid, 41, Span(50, 81)},
        {"Large, below", true, 9, 50, LargeSolid, 42, {}},
        {"Large, right half's row", true, 9, 50, LargeRows, 10 + 2 * 12, Span(50 + 24, 50 + 25)},
        {"Clipped at the right edge", true, 0, 240, LargeSolid, 5, Span(240, 255)},
        {"Early clock clips the left edge", true, 0, 0x100 | 16, LargeSolid, 5, Span(0, 15)},
        {"Early clock, all of it off the left", true, 0, 0x100 | 0, LargeSolid, 5, {}},
        {"Enters from the top: line 0 shows row 7", true, 0xF0, 8, LargeRows, 0, Span(8 + 14, 8 + 15)},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetSize(c.Large, true);
        SetSprite(0, c.SpriteY, static_cast<uint8_t>(c.X), c.Name_,
                  static_cast<uint8_t>(0x0F | (c.X > 0xFF ? EarlyClock : 0)));
        EXPECT_EQ(Lit(c.Line, 0x0F), c.Expected);
    }
}

TEST_F(AccurateSpriteTest, FifthSpriteOnALineSetsTheFlagAndItsNumberUntilTheStatusIsRead)
{
    for (int s = 0; s < 6; ++s) {
        SetSprite(s, 19, static_cast<uint8_t>(30 * s), Solid, 0x0F);
    }
    RefreshGraphics1Line(video, 10);
    EXPECT_EQ(video.Vdp.Status, 6) << "no sprite on line 10: the number of the entry holding 0xD0";
    RefreshGraphics1Line(video, 20);
    EXPECT_EQ(video.Vdp.Status, VdpStatusFifthSprite | 4);
    EXPECT_EQ(Lit(20, 0x0F).size(), 4u * 8) << "the fifth and sixth sprites are not drawn";

    // Frozen until read, also over a line with the end marker at entry 2.
    Poke(SpriteTable + 2 * 4, {EndOfSprites});
    RefreshGraphics1Line(video, 10);
    EXPECT_EQ(video.Vdp.Status, VdpStatusFifthSprite | 4);
    EXPECT_EQ(VdpReadStatus(video), VdpStatusFifthSprite | 4);
    EXPECT_EQ(video.Vdp.Status, 4) << "a read clears the flag, not the number";
    RefreshGraphics1Line(video, 10);
    EXPECT_EQ(video.Vdp.Status, 2) << "the entry holding 0xD0";
}

TEST_F(AccurateSpriteTest, FifthSpriteFlagWaitsWhileTheFrameFlagIsUp)
{
    for (int s = 0; s < 5; ++s) {
        SetSprite(s, 19, static_cast<uint8_t>(30 * s), Solid, 0x0F);
    }
    video.Vdp.Status = VdpStatusFrame;
    RefreshGraphics1Line(video, 20);
    EXPECT_EQ(video.Vdp.Status, VdpStatusFrame | 4) << "the number follows, the flag does not";
    VdpReadStatus(video);
    RefreshGraphics1Line(video, 20);
    EXPECT_EQ(video.Vdp.Status, VdpStatusFifthSprite | 4);
}

TEST_F(AccurateSpriteTest, IdleLinesReportTheLastEntry)
{
    SetSprite(0, 19, 0, Solid, 0x0F);
    WriteRegister(1, 0x00);  // display off
    video.Vdp.Status = 0;
    RefreshGraphics1Line(video, 20);
    EXPECT_EQ(video.Vdp.Status, 31);
    video.Vdp.Status = 0;
    WriteAll({{1, 0x50}});  // text mode: no sprites
    RefreshTextLine(video, 20);
    EXPECT_EQ(video.Vdp.Status, 31);
}

TEST_F(AccurateSpriteTest, CollisionsAmongTheFourFetchedSpritesOnVisiblePixels)
{
    struct CollisionCase {
        const char* Name;
        std::vector<std::array<uint8_t, 4>> Sprites;  // y, x, name, colour
        int Line;
        bool Display;
        bool Collides;
    };
    const CollisionCase cases[] = {
        {"Overlapping", {{19, 10, Solid, 0x0F}, {19, 17, Solid, 0x02}}, 20, true, true},
        {"Side by side", {{19, 10, Solid, 0x0F}, {19, 18, Solid, 0x02}}, 20, true, false},
        {"Overlap on other lines only", {{19, 10, Solid, 0x0F}, {27, 12, Solid, 0x02}}, 20, true, false},
        {"Colour 0 sprites collide", {{19, 10, Solid, 0x00}, {19, 12, Solid, 0x00}}, 20, true, true},
        {"Set pixels only", {{19, 10, RowNumber, 0x0F}, {19, 12, RowNumber, 0x02}}, 20, true, false},
        {"Fifth sprite does not count",
         {{19, 0, Solid, 1}, {19, 20, Solid, 1}, {19, 40, Solid, 1}, {19, 60, Solid, 1}, {19, 62, Solid, 1}},
         20,
         true,
         false},
        {"Only where pixels are shown",
         {{19, 8, Solid, static_cast<uint8_t>(0x0F | EarlyClock)},
          {19, 4, Solid, static_cast<uint8_t>(0x02 | EarlyClock)}},
         20,
         true,
         false},
        {"Not while the display is off", {{19, 10, Solid, 0x0F}, {19, 17, Solid, 0x02}}, 20, false, false},
    };
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Poke(SpriteTable, {EndOfSprites});
        for (size_t s = 0; s < c.Sprites.size(); ++s) {
            const auto& a = c.Sprites[s];
            SetSprite(static_cast<int>(s), a[0], a[1], a[2], a[3]);
        }
        WriteRegister(1, c.Display ? 0x40 : 0x00);
        video.Vdp.Status = 0;
        RefreshGraphics1Line(video, c.Line);
        EXPECT_EQ((video.Vdp.Status & VdpStatusCollision) != 0, c.Collides);
    }
}

TEST_F(AccurateSpriteTest, TransparentSpriteInFrontLetsTheOneBehindShow)
{
    SetSprite(0, 19, 10, Solid, 0x00);
    SetSprite(1, 19, 10, Solid, 0x06);
    SetSprite(2, 19, 14, Solid, 0x0F);
    EXPECT_EQ(Lit(20, 0x06), Span(10, 17));
    EXPECT_EQ(Lit(20, 0x0F), Span(18, 21));
}

TEST_F(AccurateSpriteTest, AllSpritesDrawsPastTheFourthButTheStatusStaysTheChips)
{
    for (int s = 0; s < 6; ++s) {
        SetSprite(s, 19, static_cast<uint8_t>(30 * s), Solid, 0x0F);
    }
    SetSprite(6, 19, 152, Solid, 0x02);  // meets the sixth sprite (x 150-157)
    video.AllSprites = true;
    EXPECT_EQ(Lit(20, 0x0F).size(), 6u * 8);
    EXPECT_EQ(Lit(20, 0x02), Span(158, 159)) << "the seventh sprite, behind the sixth";
    EXPECT_EQ(video.Vdp.Status & (VdpStatusFifthSprite | VdpStatusSpriteNumber), VdpStatusFifthSprite | 4);
    EXPECT_EQ(video.Vdp.Status & VdpStatusCollision, 0) << "sprites the chip never fetched do not collide";
    video.AllSprites = false;
}

// ---------------------------------------------------------------------------------------------
// Ports

TEST_F(AccurateTest, OneAddressWithAReadAheadBuffer)
{
    Poke(0x1000, {0x11, 0x22, 0x33});
    SetAddress(0x1000, false);
    Poke(0x1000, {0x99});  // the chip fetched this byte already
    EXPECT_EQ(VdpReadData(video), 0x11);
    EXPECT_EQ(VdpReadData(video), 0x22);
    VdpWriteData(video, 0x44);  // the address has moved on with the fetches ahead, to 0x1003
    EXPECT_EQ(video.Ram[0x1003], 0x44);
    EXPECT_EQ(video.Ram[0x1002], 0x33);
    EXPECT_EQ(VdpReadData(video), 0x44) << "a write also fills the buffer";

    SetAddress(0x3FFF, true);
    VdpWriteData(video, 0x55);
    VdpWriteData(video, 0x66);
    EXPECT_EQ(video.Ram[0x3FFF], 0x55);
    EXPECT_EQ(video.Ram[0x0000], 0x66) << "the address wraps at 16 KB";
}

TEST_F(AccurateTest, DataAccessEndsAHalfWrittenControlPair)
{
    SetAddress(0x0200, true);
    VdpWriteControl(video, 0x34);  // first byte only
    VdpWriteData(video, 0x77);
    EXPECT_EQ(video.Ram[0x0200], 0x77) << "the byte is written, not dropped";
    EXPECT_TRUE(video.Vdp.LatchEmpty);
    VdpWriteControl(video, 0x07);
    VdpWriteControl(video, 0x87);
    EXPECT_EQ(video.Vdp.BgColour, 7) << "the next pair starts afresh";
}

TEST_F(AccurateTest, RegistersKeepOnlyTheChipsBits)
{
    WriteRegister(1, 0x40);
    WriteRegister(0, 0x0C);  // bits 2-3 are not kept: graphics I stays graphics I
    EXPECT_EQ(video.Vdp.ScrMode, ModeGraphics1);
    EXPECT_EQ(video.Vdp.Regs[0], 0x00);
    WriteRegister(6, 0xFF);
    EXPECT_EQ(video.Vdp.Regs[6], 0x07);
    EXPECT_EQ(video.Vdp.SprGen, 0x3800u);
    VdpWriteControl(video, 0x0E);
    VdpWriteControl(video, 0xC7);  // bits 7 and 6 both set: still a register write
    EXPECT_EQ(video.Vdp.BgColour, 0x0E);
}

}  // namespace
