// DIVE: capabilities, image buffers in place, the blitter's scaling through the source palette
// into the destination rectangle, clipping to the visible rectangles, and failures.
#include <cstring>

#include "platform_fixture.h"

namespace {

// The image is the 256 x 192 picture with an 8-pixel border on each side.
constexpr ULONG ImageWidth = 272;
constexpr ULONG ImageHeight = 208;
constexpr LONG StatusBar = 20;

// Gives each test an open DIVE instance with a palette and one image buffer, but no blitter
// set-up, so a test that draws must call DiveSetupBlitter first.
class Dive : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        Frame = MakeWindow(Client, 0);
        // Twice the picture's 256 x 192, plus the 20 lines of the status bar: 512 x 404.
        WinSetWindowPos(Frame, NULLHANDLE, 0, 0, 512, 404, SWP_SIZE | SWP_SHOW);
        WinSetVisibleRegionNotify(Client, TRUE);
        ASSERT_EQ(DiveOpen(&Instance, FALSE, nullptr), DIVE_SUCCESS);
        // Pixel value = (line + column) % 17, a pattern every palette entry appears in.
        for (ULONG line = 0; line < ImageHeight; ++line) {
            for (ULONG column = 0; column < ImageWidth; ++column)
                Image[line][column] = static_cast<BYTE>((line + column) % 17);
        }
        // Seventeen different greys, so a wrong index shows as a wrong colour. Entry 3 is 0x2D2D2D
        // below its top byte.
        for (ULONG i = 0; i < 17; ++i) Palette[i] = 0x01000000u | (i * 0x0F0F0F);
        ASSERT_EQ(DiveSetSourcePalette(Instance, 0, 17, reinterpret_cast<PBYTE>(Palette)), DIVE_SUCCESS);
        // The buffer refers to the Image member itself, so the array has to stay alive and in
        // place until the buffer is freed or the instance closed.
        ASSERT_EQ(
            DiveAllocImageBuffer(Instance, &Buffer, FOURCC_LUT8, ImageWidth, ImageHeight, ImageWidth, &Image[0][0]),
            DIVE_SUCCESS);
    }

    void TearDown() override
    {
        // Some tests have closed the instance already; the error this then returns is ignored.
        DiveClose(Instance);
        PlatformTest::TearDown();
    }

    // A valid set-up that doubles the picture into the area above the status bar. Tests change
    // single fields of it. It stores the caller's rectangle pointer, so the rectangles must live
    // until DiveSetupBlitter has been called.
    SETUP_BLITTER PictureArea(RECTL* visible, ULONG count) const
    {
        SETUP_BLITTER setup{};
        setup.ulStructLen = sizeof setup;
        setup.fccSrcColorFormat = FOURCC_LUT8;
        setup.ulSrcWidth = 256;
        setup.ulSrcHeight = 192;
        setup.ulSrcPosX = 8;
        setup.ulSrcPosY = 8;
        setup.ulDitherType = 1;
        setup.fccDstColorFormat = FOURCC_SCRN;
        setup.ulDstWidth = 512;
        setup.ulDstHeight = 404 - StatusBar;
        setup.lDstPosX = 0;
        setup.lDstPosY = StatusBar;
        setup.ulNumDstRects = count;
        setup.pVisDstRects = visible;
        return setup;
    }

    // Takes window coordinates, with y counted from the bottom, while the surface stores its top
    // line first. In a window 404 high, y = 403 is row 0 and y = 20 is row 383. The position must
    // lie inside the client area, as the index is not checked.
    uint32_t Pixel(LONG x, LONG y) const
    {
        ClientSurface surface;
        EXPECT_TRUE(PlatformQuerySurface(Client, surface));
        return surface.Pixels[static_cast<size_t>(surface.Height - 1 - y) * static_cast<size_t>(surface.Width) +
                              static_cast<size_t>(x)];
    }

    // The mask drops the palette's 0x01 top byte, which surface pixels do not carry.
    uint32_t ColorOf(ULONG line, ULONG column) const { return Palette[Image[line][column]] & 0x00FFFFFF; }

    HWND Frame = NULLHANDLE;
    HWND Client = NULLHANDLE;
    HDIVE Instance = NULLHANDLE;
    ULONG Buffer = 0;
    BYTE Image[ImageHeight][ImageWidth] = {};
    ULONG Palette[17] = {};
};

TEST_F(Dive, CapabilitiesReportTrueColourAndTheSourceFormat)
{
    // Both accepted structure lengths must give the same answers.
    for (ULONG length : {static_cast<ULONG>(sizeof(DIVE_CAPS)), DIVE_CAPS_SIZE_OS2}) {
        BYTE formats[100] = {};
        DIVE_CAPS caps{};
        caps.ulStructLen = length;
        caps.ulFormatLength = sizeof formats;
        caps.pFormatData = formats;
        ASSERT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
        EXPECT_GE(caps.ulDepth, 8u);
        EXPECT_EQ(caps.ulHorizontalResolution, 1024u);
        FOURCC first = 0;
        std::memcpy(&first, formats, sizeof first);
        EXPECT_EQ(first, FOURCC_LUT8);
    }
    DIVE_CAPS caps{};
    caps.ulStructLen = 12;
    EXPECT_NE(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    caps.ulStructLen = sizeof caps;
    // Two bytes cannot hold even one four-byte format code.
    caps.ulFormatLength = 2;
    BYTE small[2];
    caps.pFormatData = small;
    EXPECT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_ERR_INSUFFICIENT_LENGTH);
    PlatformSetScreenDepth(4);
    BYTE formats[100];
    caps.ulFormatLength = sizeof formats;
    caps.pFormatData = formats;
    ASSERT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    EXPECT_EQ(caps.ulDepth, 4u);
}

TEST_F(Dive, BlitScalesThePictureThroughThePaletteIntoThePictureArea)
{
    RECTL visible{0, 0, 512, 404};
    SETUP_BLITTER setup = PictureArea(&visible, 1);
    ASSERT_EQ(DiveSetupBlitter(Instance, &setup), DIVE_SUCCESS);
    ASSERT_EQ(DiveBlitImage(Instance, Buffer, DIVE_BUFFER_SCREEN), DIVE_SUCCESS);
    EXPECT_EQ(PlatformReport().Blits, 1u);

    // 256 x 192 doubled to 512 x 384: target (x, y) shows image column 8 + x / 2 and line
    // 8 + (403 - y) / 2, the top line of the area being image line 8.
    const LONG samples[][2] = {{0, 403}, {1, 402}, {2, 403}, {511, 403}, {0, 20}, {511, 20}, {300, 211}, {77, 150}};
    for (const auto& at : samples) {
        ULONG column = 8 + static_cast<ULONG>(at[0]) / 2;
        ULONG line = 8 + static_cast<ULONG>(403 - at[1]) / 2;
        EXPECT_EQ(Pixel(at[0], at[1]), ColorOf(line, column)) << at[0] << "," << at[1];
    }
    EXPECT_EQ(Pixel(5, StatusBar - 1), 0u) << "the status bar below the area is left alone";
}

TEST_F(Dive, TheImageIsReadInPlaceAtEachBlit)
{
    RECTL visible{0, 0, 512, 404};
    SETUP_BLITTER setup = PictureArea(&visible, 1);
    DiveSetupBlitter(Instance, &setup);
    // Image pixel 8, 8 fills the 2 x 2 block at the top left of the area, so targets 0, 403 and 1,
    // 402 both show it. The image changes between the blits with no new set-up or buffer call.
    Image[8][8] = 16;
    DiveBlitImage(Instance, Buffer, DIVE_BUFFER_SCREEN);
    EXPECT_EQ(Pixel(0, 403), Palette[16] & 0x00FFFFFF);
    Image[8][8] = 3;
    DiveBlitImage(Instance, Buffer, DIVE_BUFFER_SCREEN);
    EXPECT_EQ(Pixel(1, 402), Palette[3] & 0x00FFFFFF);
}

TEST_F(Dive, OnlyTheVisibleRectanglesAreDrawn)
{
    // Left and bottom edges belong to a rectangle, right and top edges do not: x = 99 is drawn and
    // x = 100 is not, y = 300 is drawn and y = 299 is not.
    RECTL visible[] = {{0, 0, 100, 404}, {400, 300, 512, 404}};
    SETUP_BLITTER setup = PictureArea(visible, 2);
    ASSERT_EQ(DiveSetupBlitter(Instance, &setup), DIVE_SUCCESS);
    DiveBlitImage(Instance, Buffer, DIVE_BUFFER_SCREEN);
    EXPECT_EQ(Pixel(99, 200), ColorOf(8 + (403 - 200) / 2, 8 + 99 / 2));
    EXPECT_EQ(Pixel(450, 350), ColorOf(8 + (403 - 350) / 2, 8 + 450 / 2));
    // Zero really means undrawn here: the picture would put entry 14 at this spot and entry 4 at
    // the next.
    EXPECT_EQ(Pixel(100, 200), 0u);
    EXPECT_EQ(Pixel(450, 299), 0u);
}

TEST_F(Dive, OddScalesStillCoverTheArea)
{
    WinSetWindowPos(Frame, NULLHANDLE, 0, 0, 300, 220, SWP_SIZE);
    RECTL visible{0, 0, 300, 220};
    SETUP_BLITTER setup = PictureArea(&visible, 1);
    setup.ulDstWidth = 300;
    setup.ulDstHeight = 200;
    ASSERT_EQ(DiveSetupBlitter(Instance, &setup), DIVE_SUCCESS);
    DiveBlitImage(Instance, Buffer, DIVE_BUFFER_SCREEN);
    // The last column maps to 299 * 256 / 300 = 255, the picture's last, with the fraction
    // dropped.
    EXPECT_EQ(Pixel(299, 219), ColorOf(8, 8 + 299 * 256 / 300));
    // The lowest line of the area is 199 below its top and maps to 199 * 192 / 200 = 191, again
    // the last one.
    EXPECT_EQ(Pixel(0, 20), ColorOf(8 + 199 * 192 / 200, 8));
}

TEST_F(Dive, BlitterMustBeSetUpAndCanBeStopped)
{
    EXPECT_EQ(DiveBlitImage(Instance, Buffer, DIVE_BUFFER_SCREEN), DIVE_ERR_BLITTER_NOT_SETUP);
    RECTL visible{0, 0, 512, 404};
    SETUP_BLITTER setup = PictureArea(&visible, 1);
    DiveSetupBlitter(Instance, &setup);
    // A null set-up withdraws the earlier one, so the next blit fails as if none had been made.
    ASSERT_EQ(DiveSetupBlitter(Instance, nullptr), DIVE_SUCCESS);
    EXPECT_EQ(DiveBlitImage(Instance, Buffer, DIVE_BUFFER_SCREEN), DIVE_ERR_BLITTER_NOT_SETUP);
    // Either refused blit would have left entry 16 here, which is 0xF0F0F0.
    EXPECT_EQ(Pixel(0, 403), 0u);
}

// A name to show on failure and a function that breaks a valid set-up. The lambdas capture
// nothing, so they convert to plain function pointers.
struct BadSetupCase {
    const char* Name;
    void (*Spoil)(SETUP_BLITTER&);
};

// Each case spoils one field, so a refusal can be put down to that field. TooManyRects claims 51
// rectangles while the pointer leads to a single one, so the count has to be refused before the
// list is read.
const BadSetupCase BadSetups[] = {
    {"Length", [](SETUP_BLITTER& s) { s.ulStructLen = 20; }},
    {"SourceFormat", [](SETUP_BLITTER& s) { s.fccSrcColorFormat = FOURCC_R565; }},
    {"TooManyRects", [](SETUP_BLITTER& s) { s.ulNumDstRects = 51; }},
    {"RectsMissing", [](SETUP_BLITTER& s) { s.pVisDstRects = nullptr; }},
    {"ZeroSource", [](SETUP_BLITTER& s) { s.ulSrcWidth = 0; }},
    {"HugeTarget", [](SETUP_BLITTER& s) { s.ulDstWidth = 0x7FFFFFFF; }},
};

TEST_F(Dive, BadSetupsAreRefused)
{
    RECTL visible{0, 0, 512, 404};
    for (const BadSetupCase& c : BadSetups) {
        // Built afresh for each case, so that one case's damage does not carry into the next.
        SETUP_BLITTER setup = PictureArea(&visible, 1);
        c.Spoil(setup);
        EXPECT_NE(DiveSetupBlitter(Instance, &setup), DIVE_SUCCESS) << c.Name;
    }
    SETUP_BLITTER os2Length = PictureArea(&visible, 1);
    os2Length.ulStructLen = SETUP_BLITTER_SIZE_OS2;
    EXPECT_EQ(DiveSetupBlitter(Instance, &os2Length), DIVE_SUCCESS);
}

TEST_F(Dive, BuffersAndInstancesAreChecked)
{
    ULONG other = 0;
    EXPECT_EQ(DiveAllocImageBuffer(Instance, &other, FOURCC_R565, 4, 4, 8, &Image[0][0]), DIVE_ERR_SOURCE_FORMAT);
    // A line of 4 one-byte pixels does not fit a line size of 2.
    EXPECT_EQ(DiveAllocImageBuffer(Instance, &other, FOURCC_LUT8, 4, 4, 2, &Image[0][0]), DIVE_ERR_INVALID_LINESIZE);
    EXPECT_EQ(DiveAllocImageBuffer(Instance, &other, FOURCC_LUT8, 4, 4, 4, nullptr), DIVE_ERR_ALLOCATION_ERROR);
    // No blitter is set up in this test, so this result also shows that the buffer number is
    // checked before the set-up.
    EXPECT_EQ(DiveBlitImage(Instance, 0, DIVE_BUFFER_SCREEN), DIVE_ERR_INVALID_BUFFER_NUMBER);
    EXPECT_EQ(DiveFreeImageBuffer(Instance, Buffer), DIVE_SUCCESS);
    EXPECT_EQ(DiveFreeImageBuffer(Instance, Buffer), DIVE_ERR_INVALID_BUFFER_NUMBER);
    // Entries 250 to 266 would run past the 256 that an 8-bit index can reach.
    EXPECT_EQ(DiveSetSourcePalette(Instance, 250, 17, reinterpret_cast<PBYTE>(Palette)), DIVE_ERR_INVALID_PALETTE);
    EXPECT_EQ(DiveSetDestinationPalette(Instance, 0, 17, nullptr), DIVE_SUCCESS);
    EXPECT_EQ(DiveClose(Instance), DIVE_SUCCESS);
    EXPECT_EQ(DiveClose(Instance), DIVE_ERR_INVALID_INSTANCE);
    // The buffer was freed above as well, yet the closed instance is the error reported.
    EXPECT_EQ(DiveBlitImage(Instance, Buffer, DIVE_BUFFER_SCREEN), DIVE_ERR_INVALID_INSTANCE);
}

TEST_F(Dive, InjectedFailuresHitOnce)
{
    // The injected error is used up by the next DiveOpen; the one after it succeeds, so that
    // instance has to be closed at the end.
    PlatformInjectDiveFailure(DiveCall::Open, DIVE_ERR_TOO_MANY_INSTANCES);
    HDIVE second = 1;
    EXPECT_EQ(DiveOpen(&second, FALSE, nullptr), DIVE_ERR_TOO_MANY_INSTANCES);
    EXPECT_EQ(DiveOpen(&second, FALSE, nullptr), DIVE_SUCCESS);
    // Failures are set per kind of call, here for the capability query alone.
    PlatformInjectDiveFailure(DiveCall::QueryCaps, DIVE_ERR_INVALID_INSTANCE);
    DIVE_CAPS caps{};
    caps.ulStructLen = sizeof caps;
    EXPECT_EQ(DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN), DIVE_ERR_INVALID_INSTANCE);
    DiveClose(second);
}

}  // namespace
