// The picture's share of the client window's messages: palette and presentation space at
// creation and destruction, painting, the status bar on resizing, and the DIVE blitter that
// follows the window's visible region. A window whose picture area is not of the picture's
// shape (square pixels or the television's, with or without the border) shows the picture as
// large as fits, centred, with the backdrop colour around it.
#include <cstdint>

#include "frontend.h"

// Keeps the window's presentation space and palette, and works out where the picture lands in the
// client area. When the visible region is enabled, the shown part of the image gives a shape, the
// shape is fitted into the area above the status bar, and the result sets up the DIVE blitter and
// the bars beside the picture. The bars are only recorded there; PaintPictureBars fills them
// later, when a picture is shown or the window is painted. PaletteEntries must be filled before
// DisplayCreate builds the window's palette from it.
HPS WindowPs = NULLHANDLE;
HPAL WindowPalette = NULLHANDLE;
HBITMAP TitlePicture = NULLHANDLE;
RECTL PictureBars[2] = {};
int32_t PictureBarCount = 0;
int32_t PictureBarColour = -1;

namespace {

constexpr ULONG WindowPsOptions = PU_PELS | GPIT_MICRO | GPIA_ASSOC;  // 0x5008
// The title stays on screen a moment before the first frame can paint over it.
constexpr ULONG TitlePause = 500;
constexpr ULONG DitherType = 1;

}  // namespace

void DisplayCreate(HWND client)
{
    // The title picture is needed only while no cartridge is loaded, as in DisplayPaint. WindowPs
    // does not exist yet, so a temporary presentation space serves for loading it.
    if (!CartridgeLoaded) {
        const HPS hps = WinGetPS(client);
        TitlePicture = GpiLoadBitmap(hps, NULLHANDLE, TitlePictureId, 0, 0);
        WinReleasePS(hps);
    }
    const HDC hdc = WinOpenWindowDC(client);
    SIZEL size = {0, 0};
    WindowPs = GpiCreatePS(AnchorBlock, hdc, &size, WindowPsOptions);
    WindowPalette = GpiCreatePalette(AnchorBlock, LCOL_PURECOLOR, LCOLF_CONSECRGB, PaletteSize, PaletteEntries);
    GpiSelectPalette(WindowPs, WindowPalette);
    ULONG changed = 0;
    WinRealizePalette(client, WindowPs, &changed);
    DiveSetSourcePalette(DiveInstance, 0, PaletteSize, reinterpret_cast<PBYTE>(PaletteEntries));
    DiveSetDestinationPalette(DiveInstance, 0, PaletteSize, nullptr);
}

void DisplayDestroy()
{
    // The palette is taken out of the presentation space before it is deleted, since GPI does not
    // delete a selected palette. The cleared handles make later calls of PaintPictureBars and
    // DisplayVisibleRegionEnabled return early.
    if (WindowPs != NULLHANDLE) {
        GpiSelectPalette(WindowPs, NULLHANDLE);
    }
    if (WindowPalette != NULLHANDLE) {
        GpiDeletePalette(WindowPalette);
        WindowPalette = NULLHANDLE;
    }
    if (WindowPs != NULLHANDLE) {
        GpiDestroyPS(WindowPs);
        WindowPs = NULLHANDLE;
    }
}

// Only the status bar is redrawn here; the picture's new place is computed in
// DisplayVisibleRegionEnabled.
void DisplaySize()
{
    DrawStatusBar(false);
}

PictureFit FitPicture(LONG width, LONG height, LONG lines)
{
    return FitPictureShape(width, height, PictureWidth, lines);
}

// Compares the area's aspect with the shape's and shrinks the one side that is too long, rounding
// to the nearest pixel. A 600 x 400 area with a 256 x 192 shape gives 115200 > 102400, so the
// width becomes 533 and X 33; the odd pixel falls to the right. At most one of X and Y is above
// zero. Negative sizes count as zero, and an empty area or shape returns the area unfitted.
PictureFit FitPictureShape(LONG width, LONG height, int64_t shapeWidth, int64_t shapeHeight)
{
    PictureFit fit = {0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
    if (fit.Width == 0 || fit.Height == 0 || shapeWidth <= 0 || shapeHeight <= 0) {
        return fit;
    }
    // Cross-multiplied so that a whole zoom factor is exact: 512 x 384 stays 512 x 384.
    const int64_t wide = static_cast<int64_t>(fit.Width) * shapeHeight;
    const int64_t tall = static_cast<int64_t>(fit.Height) * shapeWidth;
    if (wide > tall) {
        const LONG fitted = static_cast<LONG>((tall + shapeHeight / 2) / shapeHeight);
        fit.X = (fit.Width - fitted) / 2;
        fit.Width = fitted;
    } else if (wide < tall) {
        const LONG fitted = static_cast<LONG>((wide + shapeWidth / 2) / shapeWidth);
        fit.Y = (fit.Height - fitted) / 2;
        fit.Height = fitted;
    }
    return fit;
}

ShownPart PictureShownPart()
{
    if (ShowBorder != 0) {
        return {0, 0, ScreenImageWidth, ScreenImageHeight};
    }
    return {PictureLeft, PictureTop, PictureWidth, PictureHeight + (ScopeLines != 0 ? ScopeOnLines : 0)};
}

// The result is a ratio, not a size in pixels: 256 x 192 with the television's aspect gives 2048
// to 1344. Multiplying both sides keeps 8/7 exact in whole numbers.
void PictureShape(int64_t& width, int64_t& height)
{
    const ShownPart part = PictureShownPart();
    width = part.Columns * (TvAspect != 0 ? TvPixelWidth : 1);
    height = part.Lines * (TvAspect != 0 ? TvPixelHeight : 1);
}

// The height is a whole multiple of the lines and the width takes the rounding. At zoom 2 with 192
// lines and the television's aspect, 2 * 192 * 2048 / 1344 gives 585; with square pixels it is
// 512.
int32_t ShownWidth(int32_t zoom)
{
    int64_t width = 0;
    int64_t height = 0;
    PictureShape(width, height);
    // Held in 64 bits so that the products below are computed in 64 bits too.
    const int64_t lines = PictureShownPart().Lines;
    return static_cast<int32_t>((zoom * lines * width + height / 2) / height);
}

int32_t ShownHeight(int32_t zoom)
{
    return zoom * PictureShownPart().Lines;
}

// Cheap enough to call for each picture shown, as it returns at once unless the colour changed. A
// PictureBarColour of -1 matches no backdrop, which is 0-255, and so forces a repaint.
void PaintPictureBars()
{
    const uint8_t backdrop = RunningConsole != nullptr ? ConsoleBackdrop(*RunningConsole) : 0;
    if (PictureBarCount == 0 || PictureBarColour == static_cast<int32_t>(backdrop) || WindowPs == NULLHANDLE) {
        return;
    }
    GpiSetColor(WindowPs, backdrop);
    for (int32_t i = 0; i < PictureBarCount; ++i) {
        POINTL corner = {PictureBars[i].xLeft, PictureBars[i].yBottom};
        // GpiBox includes its far corner, while a RECTL's right and top edges lie outside it;
        // without the - 1 the box would reach a pixel into the picture or the area's neighbour.
        POINTL opposite = {PictureBars[i].xRight - 1, PictureBars[i].yTop - 1};
        GpiMove(WindowPs, &corner);
        GpiBox(WindowPs, DRO_FILL, &opposite, 0, 0);
    }
    PictureBarColour = backdrop;
}

void DisplayPaint(HWND client)
{
    if (CartridgeLoaded) {
        const HPS hps = WinBeginPaint(client, NULLHANDLE, nullptr);
        DiveBlitImage(DiveInstance, ImageBufferNumber, DIVE_BUFFER_SCREEN);
        WinEndPaint(hps);
        // The message may mean that the bars were covered or erased, so they are painted again
        // even in an unchanged colour.
        PictureBarColour = -1;
        PaintPictureBars();
    } else {
        const HPS hps = WinBeginPaint(client, NULLHANDLE, nullptr);
        GpiErase(hps);
        RECTL picture = {0, 0, 0, 0};
        WinQueryWindowRect(client, &picture);
        // The title is stretched over everything above the status bar, which DrawStatusBar fills
        // afterwards.
        picture.yBottom = StatusBarHeight;
        WinDrawBitmap(hps, TitlePicture, nullptr, &picture, CLR_BACKGROUND, CLR_NEUTRAL, DBM_STRETCH);
        DosSleep(TitlePause);
        WinEndPaint(hps);
    }
    DrawStatusBar(true);
}

// A running console's own palette wins over the settings, which decide only between consoles.
void DisplayUsePalette()
{
    const bool accurate = AccuratePictureChosen();
    const std::array<RgbColour, PaletteSize>& palette = RunningConsole != nullptr ? ConsolePalette(*RunningConsole)
                                                        : accurate                ? AccuratePalette
                                                                                  : SimplifiedPalette;
    for (int i = 0; i < PaletteSize; ++i) {
        const RgbColour& colour = palette[i];
        // One entry holds flags, red, green and blue from the top byte down: red 0x12, green 0x34
        // and blue 0x56 give 0x123456 below the flag byte.
        PaletteEntries[i] = (static_cast<ULONG>(PC_RESERVED) << 24) | (static_cast<ULONG>(colour.Red) << 16) |
                            (static_cast<ULONG>(colour.Green) << 8) | colour.Blue;
    }
    // Before DIVE is open only the table is filled; DisplayCreate then passes it on.
    if (DiveInstance != NULLHANDLE) {
        DiveSetSourcePalette(DiveInstance, 0, PaletteSize, reinterpret_cast<PBYTE>(PaletteEntries));
    }
}

void DisplayRealizePalette()
{
    DiveSetDestinationPalette(DiveInstance, 0, PaletteSize, nullptr);
}

// A null setup stops DIVE from drawing to the screen until DisplayVisibleRegionEnabled sets the
// blitter up again.
void DisplayVisibleRegionDisabled()
{
    DiveSetupBlitter(DiveInstance, nullptr);
}

// Runs again whenever the window's visible part changes, because the blitter writes to the screen
// directly and needs the current clip rectangles and screen position.
void DisplayVisibleRegionEnabled()
{
    if (WindowPs == NULLHANDLE) {
        return;
    }
    const HRGN region = GpiCreateRegion(WindowPs, 0, nullptr);
    WinQueryVisibleRegion(ClientWindow, region);
    RECTL visible[DIVE_MAX_VISIBLE_RECTS] = {};
    // Asks for rectangles from the first on, at most as many as the array holds; the query puts
    // the number it returned into crcReturned, which becomes ulNumDstRects below.
    RGNRECT control = {1, DIVE_MAX_VISIBLE_RECTS, 0, RECTDIR_LFRT_TOPBOT};
    if (GpiQueryRegionRects(WindowPs, region, nullptr, &control, visible)) {
        SWP position = {};
        WinQueryWindowPos(ClientWindow, &position);
        POINTL origin = {position.x, position.y};
        // The client's position is relative to the frame window, and DIVE wants it relative to the
        // desktop.
        WinMapWindowPoints(FrameWindow, HWND_DESKTOP, &origin, 1);
        SETUP_BLITTER setup = {};
        setup.ulStructLen = SETUP_BLITTER_SIZE_OS2;
        setup.fInvert = FALSE;
        setup.fccSrcColorFormat = FOURCC_LUT8;
        const ShownPart part = PictureShownPart();
        setup.ulSrcWidth = static_cast<ULONG>(part.Columns);
        setup.ulSrcHeight = static_cast<ULONG>(part.Lines);
        setup.ulSrcPosX = static_cast<ULONG>(part.X);
        setup.ulSrcPosY = static_cast<ULONG>(part.Y);
        setup.ulDitherType = DitherType;
        setup.fccDstColorFormat = FOURCC_SCRN;
        const LONG areaWidth = position.cx > 0 ? position.cx : 0;
        const LONG areaHeight = position.cy > StatusBarHeight ? position.cy - StatusBarHeight : 0;
        int64_t shapeWidth = 0;
        int64_t shapeHeight = 0;
        PictureShape(shapeWidth, shapeHeight);
        const PictureFit fit = FitPictureShape(areaWidth, areaHeight, shapeWidth, shapeHeight);
        setup.ulDstWidth = static_cast<ULONG>(fit.Width);
        setup.ulDstHeight = static_cast<ULONG>(fit.Height);
        setup.lDstPosX = fit.X;
        // The fit was made for the area above the status bar, so the bar's height is added back
        // for window coordinates.
        setup.lDstPosY = StatusBarHeight + fit.Y;
        // The two bars beside or above and below the picture.
        PictureBarCount = 0;
        // With a 600 pixel wide area and the picture at 33, 533 wide, the bars span 0 to 33 and
        // 566 to 600.
        if (fit.X > 0) {
            PictureBars[PictureBarCount++] = {0, StatusBarHeight, fit.X, StatusBarHeight + areaHeight};
            PictureBars[PictureBarCount++] = {fit.X + fit.Width, StatusBarHeight, areaWidth,
                                              StatusBarHeight + areaHeight};
        } else if (fit.Y > 0) {
            PictureBars[PictureBarCount++] = {0, StatusBarHeight, areaWidth, StatusBarHeight + fit.Y};
            PictureBars[PictureBarCount++] = {0, StatusBarHeight + fit.Y + fit.Height, areaWidth,
                                              StatusBarHeight + areaHeight};
        }
        PictureBarColour = -1;
        setup.lScreenPosX = origin.x;
        setup.lScreenPosY = origin.y;
        setup.ulNumDstRects = control.crcReturned;
        setup.pVisDstRects = visible;
        DiveSetupBlitter(DiveInstance, &setup);
    } else {
        DiveSetupBlitter(DiveInstance, nullptr);
    }
    GpiDestroyRegion(WindowPs, region);
}
