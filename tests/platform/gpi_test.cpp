// GPI drawing on the client surface: PM coordinates, colours and palettes, the status bar's
// lines and box, text in the built-in font, bitmaps and regions.
#include <cstring>

#include "platform_fixture.h"

namespace {

// Surface pels compare as 0xRRGGBB; these are the values that CLR_WHITE, CLR_PALEGRAY,
// CLR_DARKGRAY and CLR_DARKBLUE leave there when no palette is selected.
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t PaleGray = 0xCCCCCC;
constexpr uint32_t DarkGray = 0x808080;
constexpr uint32_t DarkBlue = 0x000080;

// Each test draws through Ps and reads the result back from the client surface. Pels not yet drawn
// are expected to read 0, so a test can count a colour without clearing first.
class Gpi : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Client receives its handle here, so this has to come before WinGetPS. Sizing the frame
        // to Width by Height also gives the client that size, which the region and paint tests
        // rely on.
        Frame = MakeWindow(Client, 0);
        WinSetWindowPos(Frame, NULLHANDLE, 0, 0, Width, Height, SWP_SIZE | SWP_SHOW);
        Ps = WinGetPS(Client);
        ASSERT_NE(Ps, NULLHANDLE);
    }

    // Pixel at PM coordinates (origin lower left).
    uint32_t Pixel(LONG x, LONG y) const
    {
        // The surface stores its top row first, so y is flipped: on the 64 by 32 surface Pixel(3,
        // 3) reads row 28, index 28 * 64 + 3 = 1795. The index is not range checked, so x and y
        // must lie on the surface.
        ClientSurface surface;
        EXPECT_TRUE(PlatformQuerySurface(Client, surface));
        return surface.Pixels[static_cast<size_t>(surface.Height - 1 - y) * static_cast<size_t>(surface.Width) +
                              static_cast<size_t>(x)];
    }

    // Counts exact matches over the whole surface, so a stray pel outside the expected shape
    // changes the result too.
    int CountColor(uint32_t rgb) const
    {
        ClientSurface surface;
        PlatformQuerySurface(Client, surface);
        int count = 0;
        for (LONG i = 0; i < surface.Width * surface.Height; ++i) count += surface.Pixels[i] == rgb ? 1 : 0;
        return count;
    }

    static constexpr LONG Width = 64;
    static constexpr LONG Height = 32;
    HWND Frame = NULLHANDLE;
    HWND Client = NULLHANDLE;
    HPS Ps = NULLHANDLE;
};

TEST_F(Gpi, StatusBarLinesLandWherePmPutsThem)
{
    // The bevel of a status bar 20 high: white bottom and right edges, dark grey top and left.
    const LONG W = Width;
    const LONG H = 20;
    POINTL start{0, 0};
    ASSERT_TRUE(GpiSetColor(Ps, CLR_WHITE));
    GpiMove(Ps, &start);
    // A polyline starts at the current position and leaves it on its last point: (0, 0) to (63,
    // 0), then up to (63, 18).
    POINTL white[] = {{W - 1, 0}, {W - 1, H - 2}};
    ASSERT_EQ(GpiPolyLine(Ps, 2, white), GPI_OK);
    GpiSetColor(Ps, CLR_DARKGRAY);
    // No GpiMove comes before this one, because the grey line has to go on from (63, 18). It runs
    // left to (0, 18) and down to (0, 0), overdrawing the white pels at both ends.
    POINTL gray[] = {{0, H - 2}, {0, 0}};
    GpiPolyLine(Ps, 2, gray);
    GpiSetColor(Ps, CLR_PALEGRAY);
    POINTL lineStart{0, H - 1};
    POINTL lineEnd{W - 1, H - 1};
    GpiMove(Ps, &lineStart);
    GpiLine(Ps, &lineEnd);

    EXPECT_EQ(Pixel(W - 1, 0), White);
    EXPECT_EQ(Pixel(W - 1, H - 2), DarkGray) << "the grey polyline starts where the white one ended";
    EXPECT_EQ(Pixel(0, H - 2), DarkGray);
    EXPECT_EQ(Pixel(0, 0), DarkGray) << "the grey polyline ends on the first point";
    EXPECT_EQ(Pixel(10, 0), White);
    EXPECT_EQ(Pixel(10, H - 1), PaleGray);
    EXPECT_EQ(Pixel(W - 1, H - 1), PaleGray);
    EXPECT_EQ(Pixel(10, H), 0u) << "nothing above the bar";
    POINTL position{};
    GpiQueryCurrentPosition(Ps, &position);
    EXPECT_EQ(position.x, W - 1);
    EXPECT_EQ(position.y, H - 1);
}

// Both corners belong to the box: columns 1 to 62 and rows 1 to 17 give 62 * 17 = 1054 pels. Text
// clip and bitmap target rectangles differ, as they leave out their right and top edges.
TEST_F(Gpi, FilledBoxIncludesBothCorners)
{
    GpiSetColor(Ps, CLR_PALEGRAY);
    POINTL from{1, 1};
    POINTL to{Width - 2, 17};
    GpiMove(Ps, &from);
    ASSERT_EQ(GpiBox(Ps, DRO_FILL, &to, 0, 0), GPI_OK);
    EXPECT_EQ(CountColor(PaleGray), (Width - 2) * 17);
    EXPECT_EQ(Pixel(1, 1), PaleGray);
    EXPECT_EQ(Pixel(Width - 2, 17), PaleGray);
    EXPECT_EQ(Pixel(0, 1), 0u);
    EXPECT_EQ(Pixel(1, 18), 0u);
}

TEST_F(Gpi, OutlineBoxDrawsOnlyTheEdge)
{
    GpiSetColor(Ps, CLR_DARKBLUE);
    POINTL from{2, 2};
    POINTL to{11, 9};
    GpiMove(Ps, &from);
    GpiBox(Ps, DRO_OUTLINE, &to, 0, 0);
    // The box is 10 wide and 8 high. The top and bottom rows take 10 pels each and the sides add 6
    // each, so that corners count once: 32 in all.
    EXPECT_EQ(CountColor(DarkBlue), 2 * 10 + 2 * 6);
    EXPECT_EQ(Pixel(5, 5), 0u);
}

TEST_F(Gpi, EraseUsesTheBackgroundOfTheTable)
{
    ASSERT_TRUE(GpiErase(Ps));
    EXPECT_EQ(CountColor(White), Width * Height);
}

// Coordinates far outside the surface must neither fail nor write out of bounds. The line is still
// near y = -5 where it passes the surface, so the white pels come from the box, which spans y 5
// upwards from the line's end. Its width of 4,000,000,000 does not fit in a signed 32-bit value.
TEST_F(Gpi, DrawingOffTheSurfaceIsClipped)
{
    GpiSetColor(Ps, CLR_WHITE);
    POINTL from{-1000000, -5};
    POINTL to{2000000000, 5};
    GpiMove(Ps, &from);
    EXPECT_EQ(GpiLine(Ps, &to), GPI_OK);
    POINTL corner{-2000000000, 2000000000};
    EXPECT_EQ(GpiBox(Ps, DRO_FILL, &corner, 0, 0), GPI_OK);
    EXPECT_GT(CountColor(White), 0);
}

TEST_F(Gpi, ColoursOutsideTheTableAreRefused)
{
    // Without a palette the last index is CLR_PALEGRAY, 15, and the lowest special value is
    // CLR_FALSE, -5. These two calls lie just beyond each end, and a refused colour leaves the
    // current one as it was.
    EXPECT_FALSE(GpiSetColor(Ps, 16));
    EXPECT_FALSE(GpiSetColor(Ps, -6));
    EXPECT_EQ(GpiQueryColor(Ps), CLR_NEUTRAL);
    EXPECT_FALSE(GpiSetColor(NULLHANDLE, CLR_WHITE));
}

TEST_F(Gpi, APaletteReplacesTheColourTable)
{
    const ULONG entries[17] = {0x01000000, 0x01000000, 0x0121C842, 0x015EDC78, 0x015455ED, 0x017D76FC,
                               0x01D4524D, 0x0142EBF5, 0x01FC5554, 0x01FF7978, 0x01D4C154, 0x01E6CE80,
                               0x0121B03B, 0x01C95BBA, 0x01CCCCCC, 0x01FFFFFF, 0x0000FF00};
    // With 17 entries the valid indexes become 0 to 16, so index 16, refused by the default table,
    // proves that the palette is in use.
    HPAL palette = GpiCreatePalette(Hab, LCOL_PURECOLOR, LCOLF_CONSECRGB, 17, entries);
    ASSERT_NE(palette, NULLHANDLE);
    EXPECT_EQ(GpiSelectPalette(Ps, palette), NULLHANDLE);
    ULONG realized = 0;
    EXPECT_EQ(WinRealizePalette(Client, Ps, &realized), 0);
    EXPECT_EQ(realized, 17u);
    ASSERT_TRUE(GpiSetColor(Ps, 16));
    POINTL at{3, 3};
    GpiMove(Ps, &at);
    // A line to its own starting point still sets that one pel.
    GpiLine(Ps, &at);
    EXPECT_EQ(Pixel(3, 3), 0x00FF00u) << "palette entry 16, flag byte dropped";
    EXPECT_FALSE(GpiSetColor(Ps, 17));
    // Selecting returns the palette that was selected before, so NULLHANDLE both restores the
    // default table and hands back this one. It is deselected before it is deleted.
    EXPECT_EQ(GpiSelectPalette(Ps, NULLHANDLE), palette);
    EXPECT_TRUE(GpiDeletePalette(palette));
    EXPECT_FALSE(GpiDeletePalette(palette));
    EXPECT_EQ(GpiSelectPalette(Ps, palette), HPAL_ERROR);
}

TEST_F(Gpi, FontMetricsGiveATwentyPelStatusBar)
{
    FONTMETRICS metrics{};
    ASSERT_TRUE(GpiQueryFontMetrics(Ps, sizeof metrics, &metrics));
    EXPECT_EQ(metrics.lMaxBaselineExt + 4, 20);
    EXPECT_EQ(metrics.lMaxBaselineExt, metrics.lMaxAscender + metrics.lMaxDescender);
    EXPECT_EQ(metrics.lAveCharWidth, 8);
    FONTMETRICS part{};
    // The family name is the first member, so a request for 8 bytes ends at szFamilyname[7], and
    // the fill value must survive from index 8 on.
    std::memset(&part, 0x55, sizeof part);
    ASSERT_TRUE(GpiQueryFontMetrics(Ps, 8, &part));
    EXPECT_EQ(part.szFamilyname[8], 0x55) << "only the length asked for is written";
}

TEST_F(Gpi, OpaqueClippedTextStaysInItsRectangle)
{
    FONTMETRICS metrics{};
    GpiQueryFontMetrics(Ps, sizeof metrics, &metrics);
    GpiSetBackColor(Ps, CLR_PALEGRAY);
    GpiSetColor(Ps, CLR_DARKBLUE);
    // The baseline lies lMaxDescender above the bottom of the character cell, so the cell starts
    // at y = 1, level with the clip rectangle.
    POINTL at{2, metrics.lMaxDescender + 1};
    RECTL clip{1, 1, 20, 17};
    ASSERT_EQ(GpiCharStringPosAt(Ps, &at, &clip, CHS_OPAQUE | CHS_CLIP, 8, "58fps 60", nullptr), GPI_OK);
    int blue = CountColor(DarkBlue);
    int gray = CountColor(PaleGray);
    EXPECT_GT(blue, 10) << "glyph pels drawn";
    // The right and top edges are excluded: columns 1 to 19 and rows 1 to 16 make 304 pels, each
    // either text or background.
    EXPECT_EQ(blue + gray, (20 - 1) * (17 - 1)) << "the clip rectangle is covered exactly";
    EXPECT_EQ(Pixel(20, 5), 0u);
    POINTL position{};
    GpiQueryCurrentPosition(Ps, &position);
    // Clipping does not shorten the advance: eight characters of 8 pels from x = 2 end at 66,
    // beyond both the clip and the surface.
    EXPECT_EQ(position.x, 2 + 8 * 8);
}

// The status line is redrawn in place: a shorter string over a longer one leaves the same pels
// as the shorter one drawn alone, since the opaque rectangle is filled whole.
TEST_F(Gpi, OpaqueTextFillsItsWholeRectangleOverLongerText)
{
    FONTMETRICS metrics{};
    GpiQueryFontMetrics(Ps, sizeof metrics, &metrics);
    GpiSetBackColor(Ps, CLR_PALEGRAY);
    GpiSetColor(Ps, CLR_DARKBLUE);
    RECTL clip{1, 1, Width - 2, 17};
    // Draws without clearing and returns the pels inside the clip, so whatever an earlier call
    // left uncovered would show in the comparison.
    auto draw = [&](const char* text) {
        POINTL at{2, metrics.lMaxDescender + 1};
        EXPECT_EQ(GpiCharStringPosAt(Ps, &at, &clip, CHS_OPAQUE | CHS_CLIP, static_cast<LONG>(std::strlen(text)),
                                     text, nullptr),
                  GPI_OK);
        std::vector<uint32_t> pels;
        for (LONG y = 1; y < 17; ++y) {
            for (LONG x = 1; x < Width - 2; ++x) pels.push_back(Pixel(x, y));
        }
        return pels;
    };
    const std::vector<uint32_t> alone = draw("60");
    draw("58fps 60t 15m");
    const std::vector<uint32_t> over = draw("60");
    EXPECT_EQ(over, alone);
    EXPECT_EQ(CountColor(DarkBlue) + CountColor(PaleGray), (Width - 3) * (17 - 1));
}

TEST_F(Gpi, GlyphsDifferAndUnknownCharactersShowABox)
{
    // Returns the 8 by 16 cell of one character. The opaque background must cover the previous
    // glyph, since every call draws at the same place.
    auto draw = [this](const char* text) {
        GpiSetBackColor(Ps, CLR_BLACK);
        GpiSetColor(Ps, CLR_WHITE);
        POINTL at{0, 4};
        GpiCharStringPosAt(Ps, &at, nullptr, CHS_OPAQUE, 1, text, nullptr);
        std::vector<uint32_t> cell;
        for (LONG y = 2; y < 18; ++y) {
            for (LONG x = 0; x < 8; ++x) cell.push_back(Pixel(x, y));
        }
        return cell;
    };
    std::vector<uint32_t> zero = draw("0");
    std::vector<uint32_t> eight = draw("8");
    std::vector<uint32_t> blank = draw(" ");
    std::vector<uint32_t> high = draw("\xC8");
    std::vector<uint32_t> box = draw("\x7F");
    EXPECT_NE(zero, eight);
    EXPECT_EQ(std::count(blank.begin(), blank.end(), White), 0);
    EXPECT_EQ(high, box);
}

TEST_F(Gpi, StretchedBitmapFillsTheRectangle)
{
    // 2 x 2: red, green on top; blue, white below.
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(PlatformRegisterBitmap(555, 2, 2, rgb));
    HBITMAP bitmap = GpiLoadBitmap(Ps, NULLHANDLE, 555, 0, 0);
    ASSERT_NE(bitmap, NULLHANDLE);
    // The target is 64 by 12 with its right and top edges excluded, so each source pel becomes a
    // block 32 wide and 6 high.
    RECTL target{0, 20, 64, 32};
    ASSERT_TRUE(WinDrawBitmap(Ps, bitmap, nullptr, &target, CLR_BACKGROUND, CLR_NEUTRAL, DBM_STRETCH));
    EXPECT_EQ(Pixel(0, 31), 0xFF0000u);
    EXPECT_EQ(Pixel(63, 31), 0x00FF00u);
    EXPECT_EQ(Pixel(0, 20), 0x0000FFu);
    EXPECT_EQ(Pixel(63, 20), 0xFFFFFFu);
    EXPECT_EQ(Pixel(31, 26), 0xFF0000u) << "the upper half of 12 lines is 26..31";
    EXPECT_EQ(Pixel(31, 25), 0x0000FFu);
    EXPECT_EQ(Pixel(31, 19), 0u);
    // OS/2 programs pass the rectangle of a stretch through the point parameter.
    RECTL cast{0, 0, 4, 4};
    // Here each source pel covers 2 by 2, so (1, 2) is in the upper left block and (2, 1) in the
    // lower right one.
    ASSERT_TRUE(WinDrawBitmap(Ps, bitmap, nullptr, reinterpret_cast<PPOINTL>(&cast), 0, 0, DBM_STRETCH));
    EXPECT_EQ(Pixel(1, 2), 0xFF0000u);
    EXPECT_EQ(Pixel(2, 1), 0xFFFFFFu);
    // Unstretched, the point is the lower left corner of the bitmap, so the top row lands at y =
    // 1.
    POINTL corner{60, 0};
    ASSERT_TRUE(WinDrawBitmap(Ps, bitmap, nullptr, &corner, 0, 0, DBM_NORMAL));
    EXPECT_EQ(Pixel(60, 1), 0xFF0000u);
    EXPECT_EQ(Pixel(61, 0), 0xFFFFFFu);
    EXPECT_TRUE(GpiDeleteBitmap(bitmap));
    EXPECT_FALSE(WinDrawBitmap(Ps, bitmap, nullptr, &target, 0, 0, DBM_STRETCH));
    EXPECT_EQ(GpiLoadBitmap(Ps, NULLHANDLE, 556, 0, 0), NULLHANDLE);
}

TEST_F(Gpi, VisibleRegionIsTheClientRectangle)
{
    HRGN region = GpiCreateRegion(Ps, 0, nullptr);
    ASSERT_NE(region, NULLHANDLE);
    EXPECT_EQ(WinQueryVisibleRegion(Client, region), RGN_RECT);
    RECTL rects[50];
    // Start at the first rectangle, counting from 1, with room for 50; the call fills in
    // crcReturned.
    RGNRECT control{1, 50, 0, RECTDIR_LFRT_TOPBOT};
    ASSERT_TRUE(GpiQueryRegionRects(Ps, region, nullptr, &control, rects));
    ASSERT_EQ(control.crcReturned, 1u);
    EXPECT_EQ(rects[0].xRight, Width);
    EXPECT_EQ(rects[0].yTop, Height);
    // Hiding the frame hides the client as well. The region is then empty but still valid, so the
    // query succeeds and resets crcReturned from 1 to 0.
    WinShowWindow(Frame, FALSE);
    EXPECT_EQ(WinQueryVisibleRegion(Client, region), RGN_NULL);
    ASSERT_TRUE(GpiQueryRegionRects(Ps, region, nullptr, &control, rects));
    EXPECT_EQ(control.crcReturned, 0u);
    EXPECT_TRUE(GpiDestroyRegion(Ps, region));
    EXPECT_EQ(WinQueryVisibleRegion(Client, region), RGN_ERROR);
}

TEST_F(Gpi, RegionRectanglesComeTopDownLeftToRight)
{
    // The expected order is the upper band from left to right, then the lower one. The two parts
    // at the left touch at y = 10 yet stay separate, and the last part has no width.
    RECTL parts[] = {{0, 0, 10, 10}, {20, 10, 30, 20}, {0, 10, 10, 20}, {5, 5, 5, 9}};
    HRGN region = GpiCreateRegion(Ps, 4, parts);
    RECTL rects[4];
    RGNRECT control{1, 4, 0, RECTDIR_LFRT_TOPBOT};
    ASSERT_TRUE(GpiQueryRegionRects(Ps, region, nullptr, &control, rects));
    ASSERT_EQ(control.crcReturned, 3u) << "the empty rectangle is not part of the region";
    EXPECT_EQ(rects[0].xLeft, 0);
    EXPECT_EQ(rects[0].yTop, 20);
    EXPECT_EQ(rects[1].xLeft, 20);
    EXPECT_EQ(rects[2].yTop, 10);
    // Starting at the second of three rectangles leaves two to return, although there is room for
    // four.
    RGNRECT from2{2, 4, 0, RECTDIR_LFRT_TOPBOT};
    ASSERT_TRUE(GpiQueryRegionRects(Ps, region, nullptr, &from2, rects));
    EXPECT_EQ(from2.crcReturned, 2u);
}

TEST_F(Gpi, PaintPresentationSpacesComeAndGo)
{
    // A null rectangle invalidates the whole client, so the paint rectangle reaches its full
    // width.
    WinInvalidateRect(Client, nullptr, FALSE);
    RECTL paint{};
    HPS paintPs = WinBeginPaint(Client, NULLHANDLE, &paint);
    ASSERT_NE(paintPs, NULLHANDLE);
    EXPECT_EQ(paint.xRight, Width);
    EXPECT_TRUE(WinEndPaint(paintPs));
    EXPECT_FALSE(GpiErase(paintPs)) << "released at the end of painting";
    HDC dc = WinOpenWindowDC(Client);
    SIZEL size{0, 0};
    HPS micro = GpiCreatePS(Hab, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    ASSERT_NE(micro, NULLHANDLE);
    EXPECT_TRUE(GpiErase(micro));
    EXPECT_TRUE(GpiDestroyPS(micro));
    EXPECT_FALSE(GpiDestroyPS(micro));
    // This is the fixture's own presentation space, so its release comes last; a second release of
    // the same handle is refused.
    EXPECT_TRUE(WinReleasePS(Ps));
    EXPECT_FALSE(WinReleasePS(Ps));
}

}  // namespace
