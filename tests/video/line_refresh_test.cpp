// Line refreshers of the four modes on small hand-built video memories: cell output, borders,
// blanking and tables placed past 16 KB.
#include <string>
#include <utility>

#include "video_fixture.h"

namespace {

using Writes = std::vector<std::pair<int, uint8_t>>;

// Register 5 counts in steps of 0x80 bytes: 0x36 * 0x80 = 0x1B00. A test that moves the table must
// put its end marker elsewhere.
constexpr uint32_t SpriteTable = 0x1B00;  // register 5 = 0x36
constexpr uint8_t EndOfSprites = 0xD0;

class LineTest : public VideoTest {
protected:
    // Registers are set through the control port, value first and then 0x80 with the register
    // number, so {7, 0xF4} sends 0xF4 and 0x87. Pairs are sent in list order, and two bytes per
    // entry keep the port ready for the next pair.
    void WriteAll(const Writes& writes)
    {
        for (const auto& [reg, value] : writes) {
            VdpWriteControl(video, value);
            VdpWriteControl(video, static_cast<uint8_t>(0x80 | reg));
        }
    }
};

TEST_F(LineTest, TextCellsAreSixPixelsBetweenSixteenPixelBorders)
{
    WriteAll({{1, 0x50}, {2, 0x02}, {4, 0x02}, {7, 0xF4}});  // names 0x0800, patterns 0x1000
    ASSERT_EQ(video.Vdp.ScrMode, ModeText);
    const int y = 10;  // text row 1, pattern row 2
    for (int k = 0; k < 40; ++k) {
        Poke(0x0800 + 40 + k, {static_cast<uint8_t>(k)});
    }
    // 0xAF is 1010 1111. The top six bits 101011 become the pixels 15, 4, 15, 4, 15, 15 of cell0
    // below.
    Poke(0x1000 + 0 * 8 + 2, {0xAF});  // bits 1-0 set but never shown
    Poke(0x1000 + 1 * 8 + 2, {0x50});
    Poke(0x1000 + 39 * 8 + 2, {0xFC});
    Poke(0x1000 + 1 * 8 + 1, {0xFF});  // neighbouring pattern row must not leak in

    RefreshTextLine(video, y);

    // Register 7 is 0xF4: set bits show 15, while clear bits and the borders both show 4. The row
    // therefore starts as all 4 and only the three poked cells are filled in. 16 + 40 * 6 + 16
    // gives the 272 pixels.
    std::vector<uint8_t> expected(ScreenImageWidth, 4);
    const uint8_t cell0[6] = {15, 4, 15, 4, 15, 15};
    const uint8_t cell1[6] = {4, 15, 4, 15, 4, 4};
    for (int i = 0; i < 6; ++i) {
        expected[16 + i] = cell0[i];
        expected[22 + i] = cell1[i];
        expected[16 + 39 * 6 + i] = 15;
    }
    EXPECT_EQ(ImageRow(PictureTop + y), expected);
}

TEST_F(LineTest, Graphics1TakesColourPairPerEightNamesAndKeepsColourZero)
{
    // Places names at 0x1800, patterns at 0, colours at 0x2000 and sprites at 0x1B00, with
    // backdrop 7. The backdrop differs from 0 so that the test can tell a kept colour 0 from one
    // replaced by the backdrop.
    WriteAll({{1, 0x40}, {0, 0x00}, {2, 0x06}, {3, 0x80}, {4, 0x00}, {5, 0x36}, {7, 0x07}});
    ASSERT_EQ(video.Vdp.ScrMode, ModeGraphics1);
    // Ending the list at entry 0 keeps sprites out of the row, which is compared in full.
    Poke(SpriteTable, {EndOfSprites});
    const int y = 17;  // name row 2, pattern row 1
    Poke(0x1800 + 2 * 32, {0x09, 0x41});
    Poke(0x0009 * 8 + 1, {0xF0});
    Poke(0x0041 * 8 + 1, {0x81});
    // The colour byte is chosen by name / 8: name 0x09 uses byte 1 and name 0x41 uses byte 8. The
    // high half colours set bits and the low half clear ones.
    Poke(0x2000 + 1, {0x10});  // names 0x08-0x0F: black on transparent
    Poke(0x2000 + 8, {0xA5});  // names 0x40-0x47

    RefreshGraphics1Line(video, y);

    std::vector<uint8_t> expected(ScreenImageWidth, 0);
    for (int i = 0; i < 8; ++i) {
        expected[i] = 7;
        expected[264 + i] = 7;
    }
    const uint8_t cell0[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    // Pattern 0x81 sets only the outer two bits, so colour byte 0xA5 gives 10 at both ends and 5
    // between them.
    const uint8_t cell1[8] = {10, 5, 5, 5, 5, 5, 5, 10};
    for (int i = 0; i < 8; ++i) {
        expected[8 + i] = cell0[i];
        expected[16 + i] = cell1[i];
    }
    EXPECT_EQ(ImageRow(PictureTop + y), expected);
}

struct BandCase {
    int y;
    // Equal to y / 64: each band covers eight name rows of eight lines.
    int band;
};

class Graphics2Bands : public LineTest, public ::testing::WithParamInterface<BandCase> {};

// Every band has its own patterns and colours, and every pattern row its own colour pair.
TEST_P(Graphics2Bands, UseTheirOwnPatternsAndColours)
{
    // Places patterns at 0, colours at 0x2000, names at 0x3800 and sprites at 0x3B00, directly
    // behind the 768 names.
    WriteAll({{1, 0x40}, {0, 0x02}, {2, 0x0E}, {3, 0xFF}, {4, 0x03}, {5, 0x76}, {7, 0x01}});
    ASSERT_EQ(video.Vdp.ScrMode, ModeGraphics2);
    Poke(0x3B00, {EndOfSprites});
    constexpr uint8_t name = 0x05;
    for (int n = 0; n < 24; ++n) {
        // The same name stands in the first column of all 24 rows, so a difference between the
        // lines can only come from the band or the pattern row.
        Poke(0x3800 + n * 32, {name});
    }
    for (int band = 0; band < 3; ++band) {
        for (int r = 0; r < 8; ++r) {
            Poke(band * 0x800 + name * 8 + r, {0xF0});
            // The foreground tells the band and the background the pattern row. Band 1, row 3
            // holds 0x3B: colour 3 on colour 11.
            Poke(0x2000 + band * 0x800 + name * 8 + r, {static_cast<uint8_t>(((2 + band) << 4) | (8 + r))});
        }
    }
    const int y = GetParam().y;

    RefreshGraphics2Line(video, y);

    const std::vector<uint8_t> line = Line(y);
    const uint8_t fg = static_cast<uint8_t>(2 + GetParam().band);
    const uint8_t bg = static_cast<uint8_t>(8 + (y & 7));
    EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.begin() + 8),
              (std::vector<uint8_t>{fg, fg, fg, fg, bg, bg, bg, bg}));
}

INSTANTIATE_TEST_SUITE_P(Lines, Graphics2Bands,
                         ::testing::Values(BandCase{0, 0}, BandCase{63, 0}, BandCase{64, 1}, BandCase{127, 1},
                                           BandCase{128, 2}, BandCase{191, 2}));

struct MulticolourCase {
    int y;
    int patternByte;
    int nameRow;
};

class MulticolourLines : public LineTest, public ::testing::WithParamInterface<MulticolourCase> {};

// Each pattern byte covers four lines: two bytes per name row, eight per name.
TEST_P(MulticolourLines, PickPatternByteByLine)
{
    WriteAll({{0, 0x00}, {1, 0x48}, {2, 0x02}, {4, 0x04}, {5, 0x36}, {7, 0x0E}});
    ASSERT_EQ(video.Vdp.ScrMode, ModeMulticolour);
    Poke(SpriteTable, {EndOfSprites});
    for (int n = 0; n < 24; ++n) {
        // Names start at 1, so each row has a pattern of its own and name 0 is not used by the
        // first column.
        const uint8_t name = static_cast<uint8_t>(n + 1);
        Poke(0x0800 + n * 32, {name});
        for (int i = 0; i < 8; ++i) {
            // left block tells the byte, right block the name
            Poke(0x2000 + name * 8 + i, {static_cast<uint8_t>(((i + 1) << 4) | (name & 0x0F))});
        }
    }
    const int y = GetParam().y;

    RefreshMulticolourLine(video, y);

    const uint8_t left = static_cast<uint8_t>(GetParam().patternByte + 1);
    const uint8_t right = static_cast<uint8_t>((GetParam().nameRow + 1) & 0x0F);
    const std::vector<uint8_t> line = Line(y);
    EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.begin() + 8),
              (std::vector<uint8_t>{left, left, left, left, right, right, right, right}));
    EXPECT_EQ(ImageAt(0, PictureTop + y), 14);
    EXPECT_EQ(ImageAt(ScreenImageWidth - 1, PictureTop + y), 14);
}

INSTANTIATE_TEST_SUITE_P(Lines, MulticolourLines,
                         ::testing::Values(MulticolourCase{0, 0, 0}, MulticolourCase{3, 0, 0}, MulticolourCase{4, 1, 0},
                                           MulticolourCase{8, 2, 1}, MulticolourCase{28, 7, 3},
                                           MulticolourCase{32, 0, 4}, MulticolourCase{191, 7, 23}));

struct ModeSetup {
    std::string name;
    Writes writes;  // display enabled
    // Called directly and not looked up by mode, so it has to match the mode that the writes
    // select. BordersTakeBackdropOfFirstAndLastLine also compares it with RefreshTextLine to learn
    // the border width.
    LineRefresher refresh;
};

const ModeSetup Modes[] = {
    {"Text", {{1, 0x50}}, RefreshTextLine},
    {"Graphics1", {{1, 0x40}, {0, 0x00}, {5, 0x36}}, RefreshGraphics1Line},
    {"Graphics2", {{1, 0x40}, {0, 0x02}, {5, 0x36}}, RefreshGraphics2Line},
    {"Multicolour", {{1, 0x48}, {0, 0x00}, {5, 0x36}}, RefreshMulticolourLine},
};

class EveryMode : public LineTest, public ::testing::WithParamInterface<ModeSetup> {};

TEST_P(EveryMode, DisplayOffBlanksWholeRowAndDrawsNoSprite)
{
    WriteAll(GetParam().writes);
    WriteAll({{7, 0x0B}});
    // Only the display bit is cleared. The mode bits are read back and kept, so each refresher
    // still runs in its own mode.
    WriteAll({{1, static_cast<uint8_t>(video.Vdp.Regs[1] & ~Reg1DisplayEnable)}});
    // With memory full of 0xFF, patterns or colours that leaked through would show as 15 against
    // the expected 0x0B.
    std::fill_n(video.Ram, VideoRamSize, uint8_t{0xFF});  // patterns and colours everywhere
    Poke(SpriteTable, {20, 100, 0, 0x0F, EndOfSprites});

    for (int y : {0, 21, 191}) {
        GetParam().refresh(video, y);
        EXPECT_EQ(ImageRow(PictureTop + y), std::vector<uint8_t>(ScreenImageWidth, 0x0B)) << "line " << y;
    }
    EXPECT_EQ(ImageRow(0), std::vector<uint8_t>(ScreenImageWidth, 0x0B));
    EXPECT_EQ(ImageRow(ScreenImageHeight - 1), std::vector<uint8_t>(ScreenImageWidth, 0x0B));
}

// Top border after line 0 in the backdrop of that moment, bottom border after line 191 in the
// backdrop of that one; other lines leave the border rows alone.
TEST_P(EveryMode, BordersTakeBackdropOfFirstAndLastLine)
{
    WriteAll(GetParam().writes);
    Poke(SpriteTable, {EndOfSprites});
    WriteAll({{7, 0x03}});
    GetParam().refresh(video, 0);
    WriteAll({{7, 0x0C}});
    for (int y = 1; y < PictureHeight - 1; ++y) {
        GetParam().refresh(video, y);
    }
    EXPECT_EQ(ImageRow(ScreenImageHeight - 1), std::vector<uint8_t>(ScreenImageWidth, Untouched));
    GetParam().refresh(video, PictureHeight - 1);

    for (int row = 0; row < PictureTop; ++row) {
        EXPECT_EQ(ImageRow(row), std::vector<uint8_t>(ScreenImageWidth, 3)) << "row " << row;
    }
    for (int row = PictureTop + PictureHeight; row < ScreenImageHeight; ++row) {
        EXPECT_EQ(ImageRow(row), std::vector<uint8_t>(ScreenImageWidth, 12)) << "row " << row;
    }
    // Text mode has 240 pixels of cells in the 272 pixel row, which leaves 16 on each side. The
    // other modes show 256 and leave 8.
    const int border = GetParam().refresh == RefreshTextLine ? 16 : 8;
    for (int y : {0, 100, 191}) {
        for (int i = 0; i < border; ++i) {
            EXPECT_EQ(ImageAt(i, PictureTop + y), y == 0 ? 3 : 12) << "line " << y;
            EXPECT_EQ(ImageAt(ScreenImageWidth - 1 - i, PictureTop + y), y == 0 ? 3 : 12) << "line " << y;
        }
    }
}

TEST_P(EveryMode, LinesOutsideThePictureDrawNothing)
{
    WriteAll(GetParam().writes);
    // Covers the values next to the picture on both sides and some far away, so a missing lower or
    // upper limit would show up as a write into the image.
    for (int y : {-1, 192, 193, 255, 100000, -100000}) {
        GetParam().refresh(video, y);
    }
    FillBorders(video, -1);
    FillBorders(video, 192);
    for (int row = 0; row < ScreenImageHeight; ++row) {
        ASSERT_EQ(ImageRow(row), std::vector<uint8_t>(ScreenImageWidth, Untouched)) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, ::testing::ValuesIn(Modes),
                         [](const ::testing::TestParamInfo<ModeSetup>& p) { return p.param.name; });

struct WrapCase {
    std::string name;
    Writes writes;
    // Addresses are given after wrapping, below 16 KB, while the registers place the tables above
    // it.
    std::vector<std::pair<uint32_t, uint8_t>> pokes;
    LineRefresher refresh;
    int y;
    std::vector<uint8_t> firstPixels;  // from pixel 0 of the line
};

class WrappedTables : public LineTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrappedTables, ReadVideoRamModuloSixteenKilobytes)
{
    WriteAll(GetParam().writes);
    for (const auto& [address, value] : GetParam().pokes) {
        Poke(address, {value});
    }
    GetParam().refresh(video, GetParam().y);
    const std::vector<uint8_t> line = Line(GetParam().y);
    // Only as many pixels as the case lists are compared. Text lists 14, because Line starts after
    // 8 border pixels and text mode has 8 more before its first cell.
    EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.begin() + GetParam().firstPixels.size()), GetParam().firstPixels);
}

INSTANTIATE_TEST_SUITE_P(Positions, WrappedTables,
                         ::testing::Values(
                             // names at 0x1FC00 -> 0x3C00, patterns at 0x1F800 -> 0x3800
                             WrapCase{"Text",
                                      {{1, 0x50}, {2, 0x7F}, {4, 0x3F}, {7, 0x21}},
                                      {{0x3C00, 0x02}, {0x3800 + 0x10, 0xA8}},
                                      RefreshTextLine,
                                      0,
                                      {1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 1, 2, 1}},
                             WrapCase{"Graphics1",
                                      {{1, 0x40}, {0, 0x00}, {2, 0x7F}, {3, 0xFF}, {4, 0x3F}, {5, 0xFF}},
                                      {{0x3F80, EndOfSprites}, {0x3C00, 0x02}, {0x3800 + 0x10, 0xF0}, {0x3FC0, 0x3A}},
                                      RefreshGraphics1Line,
                                      0,
                                      {3, 3, 3, 3, 10, 10, 10, 10}},
                             // patterns at 0x1E000 -> 0x2000; band 1 starts 0x800 further on
                             WrapCase{"Graphics2",
                                      {{1, 0x40}, {0, 0x02}, {2, 0x7F}, {3, 0x00}, {4, 0x3C}, {5, 0x36}},
                                      {{SpriteTable, EndOfSprites}, {0x3D00, 0x01}, {0x2808, 0xC0}, {0x0808, 0x5E}},
                                      RefreshGraphics2Line,
                                      64,
                                      {5, 5, 14, 14, 14, 14, 14, 14}},
                             WrapCase{"Multicolour",
                                      {{0, 0x00}, {1, 0x48}, {2, 0x7F}, {4, 0x3F}, {5, 0x36}},
                                      {{SpriteTable, EndOfSprites}, {0x3C00, 0x03}, {0x3800 + 0x18, 0x9D}},
                                      RefreshMulticolourLine,
                                      0,
                                      {9, 9, 9, 9, 13, 13, 13, 13}}),
                         [](const ::testing::TestParamInfo<WrapCase>& p) { return p.param.name; });

}  // namespace
