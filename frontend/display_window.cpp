// The picture's share of the client window's messages: palette and presentation space at
// creation and destruction, painting, the status bar on resizing, and the DIVE blitter that
// follows the window's visible region.
#include <cstdint>

#include "frontend.h"

HPS WindowPs = NULLHANDLE;
HPAL WindowPalette = NULLHANDLE;
HBITMAP TitlePicture = NULLHANDLE;

namespace {

constexpr ULONG WindowPsOptions = PU_PELS | GPIT_MICRO | GPIA_ASSOC;  // 0x5008
// The title stays on screen a moment before the first frame can paint over it.
constexpr ULONG TitlePause = 500;
constexpr ULONG DitherType = 1;

}  // namespace

void DisplayCreate(HWND client)
{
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

void DisplaySize()
{
    DrawStatusBar(false);
}

void DisplayPaint(HWND client)
{
    if (CartridgeLoaded) {
        const HPS hps = WinBeginPaint(client, NULLHANDLE, nullptr);
        DiveBlitImage(DiveInstance, ImageBufferNumber, DIVE_BUFFER_SCREEN);
        WinEndPaint(hps);
    } else {
        const HPS hps = WinBeginPaint(client, NULLHANDLE, nullptr);
        GpiErase(hps);
        RECTL picture = {0, 0, 0, 0};
        WinQueryWindowRect(client, &picture);
        picture.yBottom = StatusBarHeight;
        WinDrawBitmap(hps, TitlePicture, nullptr, &picture, CLR_BACKGROUND, CLR_NEUTRAL, DBM_STRETCH);
        DosSleep(TitlePause);
        WinEndPaint(hps);
    }
    DrawStatusBar(true);
}

void DisplayRealizePalette()
{
    DiveSetDestinationPalette(DiveInstance, 0, PaletteSize, nullptr);
}

void DisplayVisibleRegionDisabled()
{
    DiveSetupBlitter(DiveInstance, nullptr);
}

void DisplayVisibleRegionEnabled()
{
    if (WindowPs == NULLHANDLE) {
        return;
    }
    const HRGN region = GpiCreateRegion(WindowPs, 0, nullptr);
    WinQueryVisibleRegion(ClientWindow, region);
    RECTL visible[DIVE_MAX_VISIBLE_RECTS] = {};
    RGNRECT control = {1, DIVE_MAX_VISIBLE_RECTS, 0, RECTDIR_LFRT_TOPBOT};
    if (GpiQueryRegionRects(WindowPs, region, nullptr, &control, visible)) {
        SWP position = {};
        WinQueryWindowPos(ClientWindow, &position);
        POINTL origin = {position.x, position.y};
        WinMapWindowPoints(FrameWindow, HWND_DESKTOP, &origin, 1);
        SETUP_BLITTER setup = {};
        setup.ulStructLen = SETUP_BLITTER_SIZE_OS2;
        setup.fInvert = FALSE;
        setup.fccSrcColorFormat = FOURCC_LUT8;
        setup.ulSrcWidth = PictureWidth;
        setup.ulSrcHeight = static_cast<ULONG>(PictureHeight + (ScopeLines != 0 ? ScopeOnLines : 0));
        setup.ulSrcPosX = PictureLeft;
        setup.ulSrcPosY = PictureTop;
        setup.ulDitherType = DitherType;
        setup.fccDstColorFormat = FOURCC_SCRN;
        setup.ulDstWidth = static_cast<ULONG>(position.cx > 0 ? position.cx : 0);
        const LONG pictureHeight = position.cy > StatusBarHeight ? position.cy - StatusBarHeight : 0;
        setup.ulDstHeight = static_cast<ULONG>(pictureHeight);
        setup.lDstPosX = 0;
        setup.lDstPosY = StatusBarHeight;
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
