// The main window: start-up and teardown of the front end, window creation and destruction, and
// the sizing of the window by the zoom factor.
#include <algorithm>
#include <cstdint>

#include "audio_device.h"
#include "audio_stream.h"
#include "frontend.h"
#include "joystick.h"
#include "platform.h"
#include "sound.h"

HAB AnchorBlock = NULLHANDLE;
HMQ MessageQueue = NULLHANDLE;
HWND FrameWindow = NULLHANDLE;
HWND ClientWindow = NULLHANDLE;
LONG ScreenWidth = 0;
LONG ScreenHeight = 0;
LONG BorderWidth = 0;
LONG BorderHeight = 0;
LONG TitleBarHeight = 0;
HPS StatusPs = NULLHANDLE;
LONG StatusBarHeight = 0;
ViewState View = {};
ULONG PaletteEntries[PaletteSize] = {};

namespace {

constexpr char MainWindowClass[] = "PelkorWindow";

void PlaceWindow()
{
    const WindowPlacement place = PlaceFrameWindow();
    WinSetWindowPos(FrameWindow, NULLHANDLE, place.x, place.y, place.cx, place.cy, PlaceAndShow);
}

// The first window on a computer without a profile: the largest zoom whose frame fits in two
// thirds of the screen each way, so the picture starts at a size worth playing at.
constexpr LONG ScreenShareNumerator = 2;
constexpr LONG ScreenShareDenominator = 3;

// The largest zoom whose whole frame fits in this room; the smallest zoom where none does.
int32_t LargestZoomWithin(LONG roomWidth, LONG roomHeight)
{
    const LONG chromeWidth = 2 * BorderWidth;
    const LONG chromeHeight = StatusBarHeight + TitleBarHeight + 2 * BorderHeight + MenuBarAllowance;
    int32_t zoom = WindowSizeMin;
    for (int32_t next = WindowSizeMin + 1; next <= WindowSizeMax; ++next) {
        if (ShownWidth(next) + chromeWidth > roomWidth || ShownHeight(next) + chromeHeight > roomHeight) {
            break;
        }
        zoom = next;
    }
    return zoom;
}

// The display gone from under the program: what its normal end would have kept.
void SaveOnHostLoss()
{
    SaveSettings();
    SaveControlBindings();
    JoySaveCalibration(ProfilePath);
}

int32_t FirstZoom()
{
    return LargestZoomWithin(ScreenWidth * ScreenShareNumerator / ScreenShareDenominator,
                             ScreenHeight * ScreenShareNumerator / ScreenShareDenominator);
}

}  // namespace

WindowPlacement PlaceFrameWindow()
{
    WindowPlacement place = {};
    place.cx = ViewWidth + 2 * BorderWidth;
    place.cy = ViewHeight + StatusBarHeight + TitleBarHeight + 2 * BorderHeight + MenuBarAllowance;
    place.x = (ScreenWidth - ViewWidth - 2 * BorderWidth) / 2;
    // The status bar is left out here, so the window sits half its height above the centre.
    place.y = (ScreenHeight - ViewHeight - 2 * BorderHeight - TitleBarHeight - MenuBarAllowance) / 2;
    return place;
}

void SetWindowScale(int32_t scale)
{
    if (scale > 0) {
        WindowScale = scale;
    }
    // A window larger than the screen has its picture and its status bar out of reach: Ctrl+9
    // on a small screen gives the largest zoom that fits.
    if (ScreenWidth > 0 && ScreenHeight > 0) {
        WindowScale = std::min(WindowScale, LargestZoomWithin(ScreenWidth, ScreenHeight));
    }
    ViewWidth = ShownWidth(WindowScale);
    ViewHeight = ShownHeight(WindowScale);
    // The client's WM_SIZE then takes the real picture area from the client rectangle.
    PlaceWindow();
}

bool WindowCreate()
{
    CartridgeLoaded = false;
    ScreenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    ScreenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    BorderWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    BorderHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    TitleBarHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);

    AnchorBlock = WinInitialize(0);
    MessageQueue = WinCreateMsgQueue(AnchorBlock, 0);
    if (!DisplayOpen()) {
        return false;
    }
    LoadSettings();
    LoadRecentCartridges();
    SynthSetLevel(SoundLevel);
    PlatformSetLastWords(SaveOnHostLoss);
    UseVideoSettings();
    LoadControlBindings();
    StartFrameRate();

    // The menu, icon and title picture must be known before the window asks for them.
    RegisterResources();
    WinRegisterClass(AnchorBlock, MainWindowClass, MainWindowProc, CS_SIZEREDRAW, 0);
    ULONG flags = MainFrameFlags;
    FrameWindow = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, MainWindowClass, "", 0, NULLHANDLE, MainWindowResources,
                                     &ClientWindow);

    StatusPs = WinGetPS(ClientWindow);
    FONTMETRICS metrics = {};
    GpiQueryFontMetrics(StatusPs, sizeof metrics, &metrics);
    StatusBarHeight = metrics.lMaxBaselineExt + StatusBarPadding;
    FILESTATUS3 profileStatus;
    if (DosQueryPathInfo(ProfilePath, FIL_STANDARD, &profileStatus, sizeof profileStatus) != NO_ERROR) {
        WindowSize = FirstZoom();
    }

    ViewWidth = ShownWidth(WindowSize);
    ViewHeight = ShownHeight(WindowSize);
    if (FrameWindow != NULLHANDLE) {
        PlaceWindow();
    }
    SetWindowScale(WindowSize);

    // Let the window settle (sizing, painting, the blitter set-up) before the first frame.
    QMSG msg = {};
    while (WinPeekMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
        if (WinGetMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0)) {
            WinDispatchMsg(AnchorBlock, &msg);
        }
    }
    return FrameWindow != NULLHANDLE;
}

void WindowDestroy()
{
    PlatformSetLastWords(nullptr);
    SaveSettings();
    SaveControlBindings();
    if (DiveInstance != NULLHANDLE) {
        DiveClose(DiveInstance);
        DiveInstance = NULLHANDLE;
    }
    if (TitlePicture != NULLHANDLE) {
        GpiDeleteBitmap(TitlePicture);
        TitlePicture = NULLHANDLE;
    }
    if (StatusPs != NULLHANDLE) {
        WinReleasePS(StatusPs);
        StatusPs = NULLHANDLE;
    }
    if (FrameWindow != NULLHANDLE) {
        WinDestroyWindow(FrameWindow);
        FrameWindow = NULLHANDLE;
        ClientWindow = NULLHANDLE;
    }
    if (MessageQueue != NULLHANDLE) {
        WinDestroyMsgQueue(MessageQueue);
        MessageQueue = NULLHANDLE;
    }
    if (AnchorBlock != NULLHANDLE) {
        WinTerminate(AnchorBlock);
        AnchorBlock = NULLHANDLE;
    }
}

bool DesktopOpen()
{
    DisplayUsePalette();
    if (!WindowCreate()) {
        return false;
    }
    DisplayAllocImage();
    JoyLoadCalibration(false, ProfilePath);
    JoyOpen();
    ScopeLines = 0;
    if (MasterVolume > 0) {
        AudioOpen(static_cast<uint32_t>(AudioRate), static_cast<uint32_t>(AudioBufferLength), AccuratePictureChosen());
    }
    if (Fullscreen != 0) {
        PlatformSetFullscreen(true);
    }
    return true;
}

void DesktopClose()
{
    StopRecording();
    StopVideoRecording();
    AudioClose();
    JoyClose();
    JoySaveCalibration(ProfilePath);
    DisplayFreeImage();
    WindowDestroy();
}
