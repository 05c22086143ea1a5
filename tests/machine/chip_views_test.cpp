// The debugger's chip views. On our own cartridges, run for a number of frames, the name table's
// picture with the listed sprites drawn over it (each as DrawSprite draws it, where ListSprites
// puts it, the lower number in front) is the console's own picture, pixel for pixel, in every
// mode and both pictures; graphics II's pattern table is the name table where a band's names run
// 00-FF. Small fixtures write the sprite attribute table, the registers and the sound chips'
// ports and check the lists and lines that come back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chip_views.h"
#include "console_fixture.h"
#include "debugger.h"
#include "machine.h"

namespace {

std::unique_ptr<BuiltConsole> RunCartridge(const char* name, int frames, bool accurate)
{
    ConsoleOptions options = QuietOptions();
    options.AccurateVideo = accurate;
    auto built = BuildConsoleOf(ReadImage(PELKOR_BIOS_IMAGE),
                                ReadImage(std::string(PELKOR_CARTS_DIR) + "/" + name + ".rom"), options);
    if (built->Console == nullptr) {
        ADD_FAILURE() << name << " was refused: " << built->Failure.Reason;
        return built;
    }
    const FrameInput idle;
    for (int frame = 0; frame < frames; ++frame) {
        RunFrame(*built->Console, idle);
    }
    return built;
}

// The console's 256 x 192 picture field through its palette.
ViewImage PictureField(const Console& c)
{
    ViewImage image;
    image.Width = PictureWidth;
    image.Height = PictureHeight;
    const uint8_t* picture = ConsolePicture(c);
    const auto& palette = ConsolePalette(c);
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            const RgbColour& rgb = palette[picture[(PictureTop + y) * ScreenImageWidth + PictureLeft + x]];
            image.Rgba.insert(image.Rgba.end(), {rgb.Red, rgb.Green, rgb.Blue, 0xFF});
        }
    }
    return image;
}

const uint8_t* PixelOf(const ViewImage& image, int x, int y)
{
    return image.Rgba.data() + (static_cast<size_t>(y) * image.Width + x) * 4;
}

bool SamePixel(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// The name table with the sprites over it: a sprite's pixel counts where DrawSprite gives it the
// sprite's colour (colour 0 paints nothing), the lower-numbered sprite in front.
ViewImage NameTableWithSprites(const Console& c)
{
    ViewImage screen;
    DrawNameTable(c, screen);
    const std::vector<SpriteRow> sprites = ListSprites(c);
    for (auto row = sprites.rbegin(); row != sprites.rend(); ++row) {
        if (row->Colour == 0) continue;
        ViewImage sprite;
        DrawSprite(c, row->Index, sprite);
        const RgbColour& rgb = ConsolePalette(c)[row->Colour];
        for (int y = 0; y < sprite.Height; ++y) {
            for (int x = 0; x < sprite.Width; ++x) {
                const int sx = row->ScreenX + x;
                const int sy = row->ScreenY + y;
                const uint8_t* pixel = PixelOf(sprite, x, y);
                if (sx < 0 || sx >= PictureWidth || sy < 0 || sy >= PictureHeight) continue;
                if (pixel[0] != rgb.Red || pixel[1] != rgb.Green || pixel[2] != rgb.Blue) continue;
                uint8_t* out = screen.Rgba.data() + (static_cast<size_t>(sy) * screen.Width + sx) * 4;
                std::copy(pixel, pixel + 4, out);
            }
        }
    }
    return screen;
}

// "" when the two match over lines first-last, else where and how many pixels differ.
std::string Compare(const ViewImage& got, const ViewImage& want, int first = 0, int last = PictureHeight - 1)
{
    if (got.Width != want.Width || got.Height != want.Height) {
        return "size " + std::to_string(got.Width) + "x" + std::to_string(got.Height) + " against " +
               std::to_string(want.Width) + "x" + std::to_string(want.Height);
    }
    int differing = 0;
    std::string where;
    for (int y = first; y <= last; ++y) {
        for (int x = 0; x < got.Width; ++x) {
            if (SamePixel(PixelOf(got, x, y), PixelOf(want, x, y))) continue;
            if (differing++ == 0) where = " first at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ" + where;
}

// The checker's greys are none of the palettes' colours, so a sprite's colour never reads as one.
TEST(ChipViews, CheckerGreysAreNoPaletteColour)
{
    for (const auto* palette : {&AccuratePalette, &SimplifiedPalette}) {
        for (const RgbColour& rgb : *palette) {
            for (const uint8_t grey : {CheckerLight, CheckerDark}) {
                EXPECT_FALSE(rgb.Red == grey && rgb.Green == grey && rgb.Blue == grey);
            }
        }
    }
}

struct PictureCase {
    const char* Cart;
    int Frames;
    bool Accurate;
    uint8_t Mode;
    bool Sprites;    // drawn over the name table
    int BlankLines;  // lines the cartridge turns the display off for in the middle of the frame
};

void PrintTo(const PictureCase& k, std::ostream* out)
{
    *out << k.Cart << " after " << k.Frames << " frames, " << (k.Accurate ? "accurate" : "simplified") << " picture";
}

std::string CaseName(const ::testing::TestParamInfo<PictureCase>& info)
{
    return std::string(info.param.Cart) + "_" + std::to_string(info.param.Frames) +
           (info.param.Accurate ? "_accurate" : "_simplified");
}

bool RowDiffers(const ViewImage& a, const ViewImage& b, int y)
{
    for (int x = 0; x < a.Width; ++x) {
        if (!SamePixel(PixelOf(a, x, y), PixelOf(b, x, y))) return true;
    }
    return false;
}

// A row all in the backdrop: what a line with the display off shows.
bool BackdropRow(const Console& c, int y)
{
    const uint8_t* row = ConsolePicture(c) + (PictureTop + y) * ScreenImageWidth;
    for (int x = 0; x < ScreenImageWidth; ++x) {
        if (row[x] != ConsoleVideoState(c).BgColour) return false;
    }
    return true;
}

class NameTablePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(NameTablePicture, IsTheConsolesPicture)
{
    const PictureCase& test = GetParam();
    auto built = RunCartridge(test.Cart, test.Frames, test.Accurate);
    ASSERT_NE(built->Console, nullptr);
    const Console& c = *built->Console;
    ASSERT_EQ(ConsoleVideoState(c).ScrMode, test.Mode);
    ASSERT_NE(ConsoleVideoState(c).Regs[1] & Reg1DisplayEnable, 0) << "the display is off: nothing to compare";
    const ViewImage picture = PictureField(c);
    ViewImage drawn;
    if (test.Sprites) {
        ASSERT_FALSE(ListSprites(c).empty()) << "the case has sprites to draw";
        drawn = NameTableWithSprites(c);
    } else {
        DrawNameTable(c, drawn);
    }
    if (test.BlankLines == 0) {
        EXPECT_EQ(Compare(drawn, picture), "");
        return;
    }
    // The lines blanked in the frame (where depends on the picture's line length, as the
    // cartridge counts cycles): one band of backdrop rows, the rest the name table's.
    int first = -1;
    int last = -1;
    for (int y = 0; y < PictureHeight; ++y) {
        if (!RowDiffers(drawn, picture, y)) continue;
        EXPECT_TRUE(BackdropRow(c, y)) << "line " << y << " differs but is no blanked line";
        if (first < 0) first = y;
        last = y;
    }
    EXPECT_EQ(last - first + 1, test.BlankLines) << first << "-" << last;
    EXPECT_EQ(Compare(drawn, picture, 0, first - 1), "");
    EXPECT_EQ(Compare(drawn, picture, last + 1, PictureHeight - 1), "");
}

// The backdrop cartridge shows text until frame 60, graphics I until 120, graphics II until 190,
// then multicolour, each with a white sprite and a colour-0 one over it. The demo is a graphics
// II picture under three 16x16 sprites. Graphics I's cartridge turns the display off for as many
// cycles as 16 of the simplified picture's lines (96-111): 15 of the accurate picture's longer ones.
const PictureCase PictureCases[] = {
    {"modes_text", 60, false, ModeText, false, 0},
    {"modes_text", 60, true, ModeText, false, 0},
    {"modes_graphics1", 60, false, ModeGraphics1, false, 16},
    {"modes_graphics1", 60, true, ModeGraphics1, false, 15},  // 16 x 215 cycles at 228 a line
    {"modes_graphics2", 60, false, ModeGraphics2, false, 0},
    {"modes_graphics2", 60, true, ModeGraphics2, false, 0},
    {"modes_multicolour", 60, false, ModeMulticolour, false, 0},
    {"modes_multicolour", 60, true, ModeMulticolour, false, 0},
    {"backdrop", 50, true, ModeText, false, 0},
    {"backdrop", 50, false, ModeText, false, 0},
    {"backdrop", 120, true, ModeGraphics1, true, 0},
    {"backdrop", 120, false, ModeGraphics1, true, 0},
    {"backdrop", 190, true, ModeGraphics2, true, 0},
    {"backdrop", 190, false, ModeGraphics2, true, 0},
    {"backdrop", 260, true, ModeMulticolour, true, 0},
    {"backdrop", 260, false, ModeMulticolour, true, 0},
    {"demo", 120, false, ModeGraphics2, true, 0},
    {"demo", 120, true, ModeGraphics2, true, 0},
};
INSTANTIATE_TEST_SUITE_P(Cartridges, NameTablePicture, ::testing::ValuesIn(PictureCases), CaseName);

// Every band of the graphics II cartridge holds the names 00-FF in order: its pattern table,
// band under band, is its screen.
TEST(ChipViews, GraphicsTwoPatternTableIsTheScreenWhoseNamesRunInOrder)
{
    for (const bool accurate : {false, true}) {
        auto built = RunCartridge("modes_graphics2", 60, accurate);
        ASSERT_NE(built->Console, nullptr);
        ViewImage patterns;
        ViewImage names;
        DrawPatternTable(*built->Console, patterns);
        DrawNameTable(*built->Console, names);
        EXPECT_EQ(Compare(patterns, names), "") << (accurate ? "accurate" : "simplified");
        EXPECT_EQ(Compare(patterns, PictureField(*built->Console)), "");
    }
}

// The sprites cartridge's table, as its source writes it: entries 0-21, entry 22 holding 0xD0.
TEST(ChipViews, SpriteListOfTheSpritesCartridge)
{
    auto built = RunCartridge("sprites", 30, true);
    ASSERT_NE(built->Console, nullptr);
    const std::vector<SpriteRow> rows = ListSprites(*built->Console);
    ASSERT_EQ(rows.size(), 22u);
    struct Expected {
        int Index, Y, X, Pattern, Colour;
        bool EarlyClock;
        int ScreenY, ScreenX;
    };
    const Expected expected[] = {
        {0, 55, 16, '0', 9, false, 56, 16},        {4, 55, 144, '4', 13, false, 56, 144},
        {6, 71, 48, '6', 0, false, 72, 48},        {10, 0xFF, 16, 0, 15, false, 0, 16},
        {11, 0xFB, 48, 0, 15, false, -4, 48},      {12, 0xF9, 80, 0, 15, false, -6, 80},
        {13, 0x00, 112, 0, 15, false, 1, 112},     {14, 31, 0x1C, 0, 15, true, 32, -4},
        {15, 31, 0x80, 0, 15, true, 32, 0x60},     {16, 31, 0xFA, 0, 15, false, 32, 0xFA},
        {21, 143, 176, 0x40, 10, false, 144, 176},
    };
    for (const Expected& e : expected) {
        const SpriteRow& row = rows[e.Index];
        EXPECT_EQ(row.Index, e.Index);
        EXPECT_EQ(row.Y, e.Y) << e.Index;
        EXPECT_EQ(row.X, e.X) << e.Index;
        EXPECT_EQ(row.Pattern, e.Pattern) << e.Index;
        EXPECT_EQ(row.Colour, e.Colour) << e.Index;
        EXPECT_EQ(row.EarlyClock, e.EarlyClock) << e.Index;
        EXPECT_EQ(row.ScreenY, e.ScreenY) << e.Index;
        EXPECT_EQ(row.ScreenX, e.ScreenX) << e.Index;
    }
}

// A console of the fixture with the accurate or simplified chip, registers written through the
// control port and video memory written directly.
class ChipViewFixture : public ConsoleTest {
protected:
    void UseAccurate(bool accurate)
    {
        ConsoleOptions options = GetConsoleOptions(c);
        options.AccurateVideo = accurate;
        SetConsoleOptions(c, options);
    }
    void Vram(uint32_t address, std::initializer_list<uint8_t> bytes)
    {
        for (const uint8_t b : bytes) c.Video.Ram[address++ & VideoRamMask] = b;
    }
    static constexpr uint32_t SpriteTable = 0x1B00;
    static constexpr uint32_t SpritePatterns = 0x3800;
    void SpriteScreen(uint8_t reg1)
    {
        WriteRegister(0, 0x00);
        WriteRegister(1, reg1);
        WriteRegister(5, SpriteTable / 0x80);
        WriteRegister(6, SpritePatterns / 0x800);
    }
    std::array<uint8_t, 3> Rgb(uint8_t colour) const
    {
        const RgbColour& rgb = ConsolePalette(c)[colour];
        return {rgb.Red, rgb.Green, rgb.Blue};
    }
    static std::array<uint8_t, 3> RgbAt(const ViewImage& image, int x, int y)
    {
        const uint8_t* p = PixelOf(image, x, y);
        return {p[0], p[1], p[2]};
    }
    static constexpr std::array<uint8_t, 3> Light = {CheckerLight, CheckerLight, CheckerLight};
    static constexpr std::array<uint8_t, 3> Dark = {CheckerDark, CheckerDark, CheckerDark};
};

TEST_F(ChipViewFixture, SpriteListEndsAtTheTerminatorAndPlacesEachSprite)
{
    SpriteScreen(0xC0);                      // graphics I, 8x8
    Vram(SpriteTable, {0x10, 0x20, 5, 0x8F,  // early clock, white
                       0xFF, 0x00, 1, 0x01,  // one row above line 0: starts at line 0
                       0xF9, 0xF0, 2, 0x00,  // colour 0 still listed
                       0xD1, 0x08, 3, 0x7E,  // not the terminator; bits 4-6 of the colour byte dropped
                       0xD0, 0x00, 0, 0x0F,  // the end
                       0x40, 0x40, 4, 0x04});
    const std::vector<SpriteRow> rows = ListSprites(c);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Y, 0x10);
    EXPECT_EQ(rows[0].X, 0x20);
    EXPECT_EQ(rows[0].Pattern, 5);
    EXPECT_EQ(rows[0].Colour, 15);
    EXPECT_TRUE(rows[0].EarlyClock);
    EXPECT_EQ(rows[0].ScreenY, 0x11);
    EXPECT_EQ(rows[0].ScreenX, 0);
    EXPECT_EQ(rows[1].ScreenY, 0);
    EXPECT_EQ(rows[2].ScreenY, -6);
    EXPECT_EQ(rows[2].Colour, 0);
    EXPECT_EQ(rows[3].ScreenY, 0xD2);
    EXPECT_EQ(rows[3].Colour, 0x0E);
    EXPECT_FALSE(rows[3].EarlyClock);
    EXPECT_EQ(rows[3].Index, 3);

    c.Video.Ram[SpriteTable] = 0xD0;
    EXPECT_TRUE(ListSprites(c).empty());
    for (uint32_t i = 0; i < 32; ++i) c.Video.Ram[SpriteTable + 4 * i] = 0x20;
    EXPECT_EQ(ListSprites(c).size(), 32u) << "no terminator: the whole table";
    WriteRegister(1, 0xD0);  // text: the chip shows no sprites
    EXPECT_TRUE(ListSprites(c).empty());
}

// Where a sprite entering from the top starts depends on its shown size: 8, 16, or doubled by
// magnification in the accurate picture only.
TEST_F(ChipViewFixture, TopEdgeFollowsTheShownSize)
{
    struct Case {
        uint8_t Y, Reg1;
        bool Accurate;
        int ScreenY;
    } cases[] = {
        {0xF8, 0xC0, false, 0xF9},                            // 8x8: 248 is on screen (below line 191, not above 0)
        {0xF9, 0xC0, false, -6},   {0xF1, 0xC2, false, -14},  // 16x16
        {0xF0, 0xC2, false, 0xF1}, {0xE1, 0xC3, true, -30},   // 16x16 magnified: 32 lines
        {0xE1, 0xC3, false, 0xE2},                            // the simplified picture does not magnify
        {0xF1, 0xC1, true, -14},                              // 8x8 magnified: 16 lines
    };
    for (const Case& k : cases) {
        UseAccurate(k.Accurate);
        SpriteScreen(k.Reg1);
        Vram(SpriteTable, {k.Y, 0, 0, 1, 0xD0});
        const auto rows = ListSprites(c);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].ScreenY, k.ScreenY) << std::hex << int(k.Y) << " R1=" << int(k.Reg1) << " " << k.Accurate;
    }
}

TEST_F(ChipViewFixture, DrawSpriteAtItsSizeAndColour)
{
    UseAccurate(true);
    SpriteScreen(0xC0);
    Vram(SpriteTable, {0x10, 0x10, 2, 0x09, 0x10, 0x10, 2, 0x00, 0xD0});
    Vram(SpritePatterns + 2 * 8, {0x81});
    ViewImage image;
    DrawSprite(c, 0, image);
    ASSERT_EQ(image.Width, 8);
    ASSERT_EQ(image.Height, 8);
    EXPECT_EQ(RgbAt(image, 0, 0), Rgb(9));
    EXPECT_EQ(RgbAt(image, 7, 0), Rgb(9));
    EXPECT_EQ(RgbAt(image, 1, 0), Light);
    EXPECT_EQ(RgbAt(image, 2, 0), Dark);
    EXPECT_EQ(RgbAt(image, 0, 1), Light);
    EXPECT_EQ(RgbAt(image, 0, 2), Dark);
    // Colour 0: nothing painted; the shape in the checker's other phase.
    DrawSprite(c, 1, image);
    EXPECT_EQ(RgbAt(image, 0, 0), Dark);
    EXPECT_EQ(RgbAt(image, 1, 0), Light);

    // 16x16 magnified: names 0-3 make one pattern (name 2 is taken as 0), the right half from
    // byte 16 on, every bit 2 x 2 pixels.
    WriteRegister(1, 0xC3);
    Vram(SpritePatterns, {0x80});
    Vram(SpritePatterns + 16, {0x01});
    Vram(SpritePatterns + 8 + 7, {0x80});  // bottom-left quarter's last row
    DrawSprite(c, 0, image);
    ASSERT_EQ(image.Width, 32);
    ASSERT_EQ(image.Height, 32);
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {30, 0}, {31, 1}, {0, 30}, {1, 31}}) {
        EXPECT_EQ(RgbAt(image, x, y), Rgb(9)) << x << "," << y;
    }
    EXPECT_NE(RgbAt(image, 2, 0), Rgb(9));
    EXPECT_NE(RgbAt(image, 0, 2), Rgb(9));
    EXPECT_NE(RgbAt(image, 29, 0), Rgb(9));

    // The simplified picture draws no magnification.
    UseAccurate(false);
    DrawSprite(c, 0, image);
    EXPECT_EQ(image.Width, 16);
    EXPECT_EQ(RgbAt(image, 15, 0), Rgb(9));

    DrawSprite(c, 32, image);
    EXPECT_EQ(image.Width, 0);
    EXPECT_TRUE(image.Rgba.empty());
    DrawSprite(c, -1, image);
    EXPECT_TRUE(image.Rgba.empty());
}

TEST_F(ChipViewFixture, SpritePatternsSixteenARowOrEightLargeOnes)
{
    SpriteScreen(0xC0);
    Vram(SpritePatterns + 17 * 8 + 3, {0x80});
    ViewImage image;
    DrawSpritePatterns(c, image);
    ASSERT_EQ(image.Width, 128);
    ASSERT_EQ(image.Height, 128);
    EXPECT_EQ(RgbAt(image, 8, 11), Rgb(15));
    EXPECT_NE(RgbAt(image, 9, 11), Rgb(15));
    EXPECT_NE(RgbAt(image, 8, 10), Rgb(15));

    // 16x16: pattern 2 is names 8-11; names 9's first row is the bottom-left quarter's.
    WriteRegister(1, 0xC2);
    std::fill(std::begin(c.Video.Ram), std::end(c.Video.Ram), uint8_t{0});
    Vram(SpritePatterns + 9 * 8, {0x80});
    Vram(SpritePatterns + 11 * 8 + 7, {0x01});
    DrawSpritePatterns(c, image);
    ASSERT_EQ(image.Width, 128);
    EXPECT_EQ(RgbAt(image, 32, 8), Rgb(15));
    EXPECT_EQ(RgbAt(image, 47, 15), Rgb(15));
    int white = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) white += RgbAt(image, x, y) == Rgb(15);
    EXPECT_EQ(white, 2);
}

// Graphics II's masks: with register 3 = 80 and register 4 = 00 the accurate chip takes every
// tile's pattern and colour from tiles 0-7; the simplified picture gives each tile its own.
TEST_F(ChipViewFixture, GraphicsTwoMasksAsTheChipAppliesThem)
{
    for (const bool accurate : {true, false}) {
        UseAccurate(accurate);
        std::fill(std::begin(c.Video.Ram), std::end(c.Video.Ram), uint8_t{0});
        WriteRegister(0, 0x02);
        WriteRegister(1, 0xC0);
        WriteRegister(2, 0x06);
        WriteRegister(3, 0x80);
        WriteRegister(4, 0x00);
        WriteRegister(7, 0x04);
        Vram(0x0000 + 1 * 8, {0xFF});  // tile 1's first row set
        Vram(0x2000 + 1 * 8, {0xF6});  // white on dark red
        Vram(0x2000 + 9 * 8, {0x0C});  // tile 9's own: dark green where clear
        ViewImage patterns;
        DrawPatternTable(c, patterns);
        ASSERT_EQ(patterns.Width, 256);
        ASSERT_EQ(patterns.Height, 192);
        // Band 0's name 9, and band 1's name 1 (tile 257).
        if (accurate) {
            EXPECT_EQ(RgbAt(patterns, 9 * 8, 0), Rgb(15));
            EXPECT_EQ(RgbAt(patterns, 1 * 8, 64), Rgb(15));
            EXPECT_EQ(RgbAt(patterns, 9 * 8, 1), Rgb(4)) << "colour 0 shows the backdrop";
        } else {
            EXPECT_EQ(RgbAt(patterns, 9 * 8, 0), Rgb(12));
            EXPECT_EQ(RgbAt(patterns, 1 * 8, 64), Rgb(0)) << "colour 0 is shown as itself";
            EXPECT_EQ(RgbAt(patterns, 1 * 8, 0), Rgb(15));
        }
        const auto lines = DescribeVideoRegisters(c);
        EXPECT_EQ(lines[3],
                  accurate ? "R3 = 80: colour table 2000, tile mask 007" : "R3 = 80: colour table 2000, tile mask 3FF");
        EXPECT_EQ(lines[4], accurate ? "R4 = 00: pattern table 0000, tile mask 007"
                                     : "R4 = 00: pattern table 0000, tile mask 3FF");
    }
}

// Graphics I: a pattern in its group's colours; text: six columns in register 7's; multicolour:
// each byte a row of two blocks.
TEST_F(ChipViewFixture, PatternTableInEachMode)
{
    UseAccurate(true);
    WriteRegister(0, 0x00);
    WriteRegister(1, 0xC0);
    WriteRegister(3, 0x80);  // colour table 2000
    WriteRegister(4, 0x00);
    WriteRegister(7, 0x51);
    Vram(0x41 * 8 + 2, {0xA0});
    Vram(0x2000 + 0x41 / 8, {0x98});
    ViewImage image;
    DrawPatternTable(c, image);
    ASSERT_EQ(image.Width, 256);
    ASSERT_EQ(image.Height, 64);
    const int x = (0x41 % 32) * 8;
    const int y = (0x41 / 32) * 8 + 2;
    EXPECT_EQ(RgbAt(image, x, y), Rgb(9));
    EXPECT_EQ(RgbAt(image, x + 1, y), Rgb(8));
    EXPECT_EQ(RgbAt(image, x + 2, y), Rgb(9));

    WriteRegister(1, 0xD0);  // text
    DrawPatternTable(c, image);
    ASSERT_EQ(image.Width, 192);
    ASSERT_EQ(image.Height, 64);
    EXPECT_EQ(RgbAt(image, 6, y), Rgb(5));
    EXPECT_EQ(RgbAt(image, 7, y), Rgb(1));

    WriteRegister(1, 0xC8);  // multicolour
    Vram(0x41 * 8 + 2, {0x30});
    DrawPatternTable(c, image);
    ASSERT_EQ(image.Width, 256);
    EXPECT_EQ(RgbAt(image, x + 3, y), Rgb(3));
    EXPECT_EQ(RgbAt(image, x + 4, y), Rgb(1)) << "colour 0 shows the backdrop";
}

// The colour table's bytes as pairs, colour 0 as the checker rather than the backdrop; graphics
// II's tiles through register 3's mask on the accurate chip.
TEST_F(ChipViewFixture, ColourTableAsPairs)
{
    UseAccurate(true);
    WriteRegister(0, 0x00);
    WriteRegister(1, 0xC0);
    WriteRegister(3, 0x80);
    WriteRegister(7, 0x04);
    Vram(0x2000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9F});
    ViewImage image;
    DrawColourTable(c, image);
    ASSERT_EQ(image.Width, 256);
    ASSERT_EQ(image.Height, 8);
    EXPECT_EQ(RgbAt(image, 64, 0), Rgb(9));
    EXPECT_EQ(RgbAt(image, 67, 7), Rgb(9));
    EXPECT_EQ(RgbAt(image, 68, 0), Rgb(15));
    EXPECT_EQ(RgbAt(image, 0, 0), Light);
    EXPECT_EQ(RgbAt(image, 2, 0), Dark);

    for (const bool accurate : {true, false}) {
        UseAccurate(accurate);
        WriteRegister(0, 0x02);  // graphics II: tiles 0-7's colours for every tile on the chip
        Vram(0x2000 + 1 * 8 + 3, {0x2C});
        Vram(0x2000 + 257 * 8 + 3, {0x5D});
        DrawColourTable(c, image);
        ASSERT_EQ(image.Width, 256);
        ASSERT_EQ(image.Height, 192);
        // Band 1's name 1 is tile 257: row 8 of the image, column 1.
        EXPECT_EQ(RgbAt(image, 8, 64 + 3), Rgb(accurate ? 2 : 5));
        EXPECT_EQ(RgbAt(image, 12, 64 + 3), Rgb(accurate ? 12 : 13));
        EXPECT_EQ(RgbAt(image, 8, 3), Rgb(2));
    }
    WriteRegister(0, 0x00);
    WriteRegister(1, 0xD0);
    DrawColourTable(c, image);
    EXPECT_EQ(image.Width, 0);
    EXPECT_TRUE(image.Rgba.empty()) << "text has no colour table";
    WriteRegister(1, 0xC8);
    DrawColourTable(c, image);
    EXPECT_TRUE(image.Rgba.empty()) << "multicolour has no colour table";
}

// The name table is drawn whatever the display bit says: the debugger sees what would show.
TEST_F(ChipViewFixture, NameTableDrawnWithTheDisplayOff)
{
    UseAccurate(true);
    WriteRegister(0, 0x00);
    WriteRegister(1, 0x80);
    WriteRegister(2, 0x06);
    WriteRegister(3, 0x80);
    WriteRegister(4, 0x00);
    WriteRegister(7, 0x04);
    Vram(0x1800 + 33, {0x08});
    Vram(0x08 * 8, {0xFF});
    Vram(0x2000 + 1, {0xF0});
    ViewImage image;
    DrawNameTable(c, image);
    EXPECT_EQ(RgbAt(image, 8, 8), Rgb(15));
    EXPECT_EQ(RgbAt(image, 8, 9), Rgb(4));
    EXPECT_EQ(RgbAt(image, 7, 8), Rgb(4));
}

struct RegisterCase {
    bool Accurate;
    std::vector<std::pair<int, uint8_t>> Writes;
    size_t Line;
    const char* Text;
};

TEST_F(ChipViewFixture, VideoRegistersDecoded)
{
    const RegisterCase cases[] = {
        {true,
         {{0, 0x00}, {1, 0xE2}},
         1,
         "R1 = E2: 16K, display on, interrupts on, sprites 16x16, magnified off, Graphics I"},
        {true,
         {{0, 0x02}, {1, 0xC1}},
         1,
         "R1 = C1: 16K, display on, interrupts off, sprites 8x8, magnified on, Graphics II"},
        {true, {{0, 0x00}, {1, 0x50}}, 1, "R1 = 50: 4K, display on, interrupts off, sprites 8x8, magnified off, Text"},
        {true,
         {{0, 0x00}, {1, 0x88}},
         1,
         "R1 = 88: 16K, display off, interrupts off, sprites 8x8, magnified off, Multicolour"},
        {true, {{0, 0xFF}}, 0, "R0 = 03: M3 on, external video on"},  // the chip keeps bits 0-1
        {true, {{0, 0x00}, {1, 0xC0}, {2, 0x06}}, 2, "R2 = 06: name table 1800"},
        {true, {{0, 0x02}, {1, 0xC0}, {3, 0xFF}}, 3, "R3 = FF: colour table 2000, tile mask 3FF"},
        {true, {{0, 0x02}, {1, 0xC0}, {3, 0x9F}}, 3, "R3 = 9F: colour table 2000, tile mask 0FF"},
        {true, {{0, 0x02}, {1, 0xC0}, {3, 0x9F}, {4, 0x02}}, 4, "R4 = 02: pattern table 0000, tile mask 2FF"},
        {true, {{0, 0x02}, {1, 0xC0}, {4, 0x07}}, 4, "R4 = 07: pattern table 2000, tile mask 307"},
        {true, {{0, 0x00}, {1, 0xC0}, {3, 0x80}}, 3, "R3 = 80: colour table 2000"},
        {true, {{0, 0x00}, {1, 0xC8}, {3, 0x80}}, 3, "R3 = 80: colour table unused in Multicolour"},
        {true, {{0, 0x00}, {1, 0xC0}, {5, 0x36}}, 5, "R5 = 36: sprite attributes 1B00"},
        {true, {{0, 0x00}, {1, 0xD0}, {5, 0x36}}, 5, "R5 = 36: sprite attributes unused in Text"},
        {true, {{0, 0x00}, {1, 0xC0}, {6, 0x07}}, 6, "R6 = 07: sprite patterns 3800"},
        {true, {{7, 0xF4}}, 7, "R7 = F4: text colour F white, backdrop 4 dark blue"},
        {true, {{7, 0x0D}}, 7, "R7 = 0D: text colour 0 transparent, backdrop D magenta"},
        // The simplified picture keeps every bit; tables past 16 KB wrap as its reads do.
        {false, {{0, 0x00}, {1, 0xC0}, {2, 0x7F}}, 2, "R2 = 7F: name table 3C00"},
        {false, {{0, 0x02}, {1, 0xC0}, {3, 0x80}}, 3, "R3 = 80: colour table 2000, tile mask 3FF"},
        {true, {}, 8, "Status = 9F: frame on, fifth sprite off, collision off, sprite number 1F"},
    };
    for (const RegisterCase& k : cases) {
        SetUp();
        UseAccurate(k.Accurate);
        for (const auto& [reg, value] : k.Writes) WriteRegister(reg, value);
        const auto lines = DescribeVideoRegisters(c);
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[k.Line], k.Text);
    }
    c.Video.Vdp.Status = 0x65;
    EXPECT_EQ(DescribeVideoRegisters(c)[8], "Status = 65: frame off, fifth sprite on, collision on, sprite number 05");
}

// The console chip's bytes through its port; the module's through its address and data ports.
class SoundViewFixture : public ConsoleTest {
protected:
    void Psg(std::initializer_list<uint8_t> bytes)
    {
        for (const uint8_t b : bytes) PortOut(c, 0xFF, b);
    }
    void Ay(uint8_t reg, uint8_t value)
    {
        ModulePortOut(c, 0x50, reg, 0);
        ModulePortOut(c, 0x51, value, 0);
    }
};

TEST_F(SoundViewFixture, ConsoleChipRowsFromItsWrites)
{
    // Immediate: no sound stream; queued: with one, the writes wait for the frame's samples and
    // the chip's record has not seen them yet.
    for (const bool queued : {false, true}) {
        SetUp();
        if (queued) SetSampleRate(c, 22050);
        Psg({0x8E, 0x0F, 0x94,  // tone 1: divider 0FE (254), attenuation 4
             0xAA, 0x0C, 0xB0,  // tone 2: 0CA (202), attenuation 0
             0xC0, 0x00, 0xDF,  // tone 3: 000 (counts as 1024), off
             0xE6, 0xF8});      // white noise at rate 2, attenuation 8
        if (queued) {
            ASSERT_GT(c.Synth.Queued, 0u) << "the writes are to be queued in this case";
            ASSERT_NE(c.Synth.Chip.Divider[0], 254) << "the chip's record is not to have them yet";
        }
        const auto rows = ListSoundChannels(c);
        ASSERT_EQ(rows.size(), 7u);
        EXPECT_EQ(rows[0].Chip, "SN76489");
        EXPECT_EQ(rows[0].Channel, "Tone 1");
        EXPECT_EQ(rows[0].Period, 254);
        EXPECT_NEAR(rows[0].Hertz, 3579545.0 / (32 * 254), 1e-9);
        EXPECT_NEAR(rows[0].Hertz, 440.39, 0.01);
        EXPECT_EQ(rows[0].Attenuation, 4);
        EXPECT_EQ(rows[0].Level, 11);
        EXPECT_FALSE(rows[0].Noise);
        EXPECT_EQ(rows[1].Period, 202);
        EXPECT_EQ(rows[1].Attenuation, 0);
        EXPECT_EQ(rows[2].Period, 0);
        EXPECT_NEAR(rows[2].Hertz, 109.23, 0.01);
        EXPECT_EQ(rows[2].Attenuation, 15);
        EXPECT_EQ(rows[2].Level, 0);
        EXPECT_EQ(rows[3].Channel, "Noise");
        EXPECT_TRUE(rows[3].Noise);
        EXPECT_TRUE(rows[3].WhiteNoise);
        EXPECT_EQ(rows[3].Period, 64);
        EXPECT_NEAR(rows[3].Hertz, 3579545.0 / 2048, 1e-9);
        EXPECT_EQ(rows[3].Attenuation, 8);
        const auto lines = DescribeSoundRegisters(c);
        EXPECT_EQ(lines[0], "SN76489 Tone 1: divider 0FE (254) 440.4 Hz, attenuation 4");
        EXPECT_EQ(lines[3], "SN76489 Noise: control 6: white, clock / 2048, 1747.8 Hz, attenuation 8");
        EXPECT_EQ(lines[4], "SN76489 latched: Noise attenuation");

        // Periodic noise at tone 3's rate; a data byte after a tone latch fills its high bits.
        Psg({0xE3, 0xC5, 0x01});
        const auto after = ListSoundChannels(c);
        EXPECT_EQ(after[2].Period, 0x015);
        EXPECT_EQ(after[3].Period, 0x015);
        EXPECT_FALSE(after[3].WhiteNoise);
        EXPECT_NEAR(after[3].Hertz, 3579545.0 / (32 * 0x15), 1e-9);
        EXPECT_EQ(DescribeSoundRegisters(c)[3],
                  "SN76489 Noise: control 3: periodic, tone 3's divider, 5326.7 Hz, attenuation 8");
        EXPECT_EQ(DescribeSoundRegisters(c)[4], "SN76489 latched: Tone 3 divider");
    }
}

TEST_F(SoundViewFixture, ModuleChipRowsFromItsWrites)
{
    Ay(0, 0x70);
    Ay(1, 0x1F);  // the chip keeps 4 bits: period F70
    Ay(2, 0x00);
    Ay(3, 0x00);  // period 0 counts as 1
    Ay(7, 0x32);  // A: tone and noise; B: neither; C: tone only
    Ay(8, 0x0F);
    Ay(9, 0x03);
    Ay(10, 0x10);  // C follows the envelope
    Ay(6, 0x1F);
    const auto rows = ListSoundChannels(c);
    ASSERT_EQ(rows.size(), 7u);
    const SoundChannelRow& a = rows[4];
    EXPECT_EQ(a.Chip, "AY-3-8910");
    EXPECT_EQ(a.Channel, "A");
    EXPECT_EQ(a.Period, 0xF70);
    EXPECT_NEAR(a.Hertz, 3579545.0 / 2 / (16 * 0xF70), 1e-9);
    EXPECT_EQ(a.Level, 15);
    EXPECT_EQ(a.Attenuation, 0);
    EXPECT_TRUE(a.Tone);
    EXPECT_TRUE(a.Noise);
    EXPECT_FALSE(a.Envelope);
    const SoundChannelRow& b = rows[5];
    EXPECT_EQ(b.Period, 0);
    EXPECT_NEAR(b.Hertz, 3579545.0 / 32, 1e-9);
    EXPECT_EQ(b.Level, 3);
    EXPECT_EQ(b.Attenuation, 12);
    EXPECT_FALSE(b.Tone);
    EXPECT_FALSE(b.Noise);
    EXPECT_TRUE(rows[6].Envelope);
    EXPECT_TRUE(rows[6].Tone);
    EXPECT_FALSE(rows[6].Noise);

    const auto lines = DescribeSoundRegisters(c);
    ASSERT_EQ(lines.size(), 5u + 17u);
    EXPECT_EQ(lines[5], "AY R0 = 70: tone A fine, period F70 (3952) 28.3 Hz");
    EXPECT_EQ(lines[6], "AY R1 = 0F: tone A coarse");
    EXPECT_EQ(lines[11], "AY R6 = 1F: noise period 1F (31), shift 3608.4 Hz");
    EXPECT_EQ(lines[12], "AY R7 = 32: tone A on, B off, C on; noise A on, B off, C off; port A in, port B in");
    EXPECT_EQ(lines[13], "AY R8 = 0F: level A 15");
    EXPECT_EQ(lines[15].rfind("AY R10 = 10: level C follows the envelope (now ", 0), 0u) << lines[15];
    EXPECT_EQ(lines[21], "AY selected: R6");
    Ay(13, 0x0E);
    Ay(11, 0x00);
    Ay(12, 0x01);
    const auto shaped = DescribeSoundRegisters(c);
    EXPECT_EQ(shaped[18], "AY R13 = 0E: shape rise-fall triangle (continue on, attack on, alternate on, hold off)");
    EXPECT_EQ(shaped[16], "AY R11 = 00: envelope fine, period 0100 (256), ramp 27.31 Hz");
}

// Our sound cartridges, as their sources play them.
TEST(ChipViews, SoundCartridgesChannels)
{
    {
        auto built = RunCartridge("sound", 60, true);
        ASSERT_NE(built->Console, nullptr);
        const auto rows = ListSoundChannels(*built->Console);
        EXPECT_EQ(rows[0].Period, 254);
        EXPECT_EQ(rows[1].Period, 202);
        EXPECT_EQ(rows[2].Period, 170);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(rows[k].Attenuation, 4) << k;
            EXPECT_NEAR(rows[k].Hertz, 3579545.0 / (32.0 * rows[k].Period), 1e-9);
        }
        EXPECT_TRUE(rows[3].WhiteNoise);
        EXPECT_EQ(rows[3].Period, 64);  // rate 2
        EXPECT_EQ(rows[3].Attenuation, 8);
    }
    // The module cartridge: tone A at period 112, level 15 for frames 1-60, level 2 from 121.
    for (const auto& [frames, level] : {std::pair{30, 15}, {150, 2}}) {
        auto built = RunCartridge("module_levels", frames, true);
        ASSERT_NE(built->Console, nullptr);
        const SoundChannelRow a = ListSoundChannels(*built->Console)[4];
        EXPECT_EQ(a.Period, 112);
        EXPECT_NEAR(a.Hertz, 998.76, 0.01);
        EXPECT_EQ(a.Level, level) << frames;
        EXPECT_TRUE(a.Tone);
        EXPECT_FALSE(a.Noise);
        EXPECT_FALSE(ListSoundChannels(*built->Console)[5].Tone);
    }
}

}  // namespace
