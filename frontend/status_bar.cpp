// The status bar at the bottom of the client window and the frame-rate line drawn in it.
#include <cstdio>
#include <cstring>

#include "audio_device.h"
#include "frontend.h"

POINTL StatusTextPosition = {0, 0};
RECTL StatusClip = {0, 0, 0, 0};

namespace {

constexpr double Percent = 100.0;
// Keeps the integer conversion of an absurd rate defined; the field shows the clipped value.
constexpr double LargestSpeed = 999999.0;
constexpr LONG StatusTextLeft = 2;
constexpr char PausedStatus[] = " Paused";
constexpr char RecordingStatus[] = " REC";
constexpr char NoSoundStatus[] = " no sound device";
constexpr char VideoStatus[] = " VID";
constexpr char PausedTitle[] = " - Paused";
constexpr LONG TitleSize = CCHMAXPATH + StatusTextSize;

}  // namespace

ULONG StatusNoteTime()
{
    ULONG now = 0;
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &now, sizeof now);
    return now;
}

bool StatusNoteFresh(ULONG setAt)
{
    // Unsigned, so the millisecond count wrapping around between the two still measures.
    return StatusNoteTime() - setAt < StatusNoteMilliseconds;
}

void FormatStatusText()
{
    if (CartridgeNote[0] != '\0') {
        // Why a file was refused takes the whole line for a while: after the figures, a small
        // window would cut it off.
        ULONG now = 0;
        DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &now, sizeof now);
        if (now - CartridgeNoteTime < CartridgeNoteMilliseconds) {
            std::snprintf(StatusText, sizeof StatusText, "%s", CartridgeNote);
            return;
        }
        CartridgeNote[0] = '\0';
    }
    const double* row = CurrentTargetRates();
    const int32_t level = ValidSkipLevel(SkipLevel);
    const int32_t lowest = ValidSkipLevel(MaxSkip);
    // How fast the game runs against the console: the shown rate plus the frames the pattern
    // skips on purpose.
    double speed = (row[0] + ShownRate - row[level]) * Percent / row[0];
    if (speed > LargestSpeed) {
        speed = LargestSpeed;
    } else if (speed < -LargestSpeed) {
        speed = -LargestSpeed;
    }
    // The picture's size, not the area's: a window sized by hand has bars beside the picture.
    int64_t shapeWidth = 0;
    int64_t shapeHeight = 0;
    PictureShape(shapeWidth, shapeHeight);
    const PictureFit fit = FitPictureShape(ViewWidth, ViewHeight, shapeWidth, shapeHeight);
    std::snprintf(StatusText, sizeof StatusText, "%2.0ffps %2.0ft%c %2.0fm %3d%c %dx%d", ShownRate, row[level],
                  AutoSkip ? 'A' : ' ', row[lowest], static_cast<int>(speed), '%', static_cast<int>(fit.Width),
                  static_cast<int>(fit.Height));
    {
        const char* note = StatusNoteFresh(SlotNoteTime) ? SlotNote : "";
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, " slot %d%s%s", static_cast<int>(SaveSlot),
                      note[0] != '\0' ? " " : "", note);
    }
    if (RecordingRuns()) {
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, "%s", RecordingStatus);
    }
    if (VideoRecordingRuns()) {
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, "%s", VideoStatus);
    }
    const char* speedMark = FastForwarding() ? " FF" : SlowMotion == 1 ? " 1/2" : SlowMotion == 2 ? " 1/4" : "";
    if (speedMark[0] != '\0') {
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, "%s", speedMark);
    }
    if (PauseState != 0) {
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, "%s", PausedStatus);
    }
    if (Spinners.Captured) {
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, " MOUSE");
    }
    if (BriefNote()[0] != '\0') {
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, " %s", BriefNote());
    }
    if (AudioDevice.MissingSaid && !View.NoSoundShown) {
        View.NoSoundShown = true;
        View.NoSoundShownAt = StatusNoteTime();
    }
    if (View.NoSoundShown && StatusNoteFresh(View.NoSoundShownAt)) {
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, "%s", NoSoundStatus);
    }
    if (CaptureNote()[0] != '\0' && !RecordingRuns() && !VideoRecordingRuns()) {
        const size_t used = std::strlen(StatusText);
        std::snprintf(StatusText + used, sizeof StatusText - used, " %s", CaptureNote());
    }
}

void ShowPauseSign()
{
    ShowStatusText();
    if (FrameWindow == NULLHANDLE) {
        return;
    }
    char title[TitleSize] = {};
    WinQueryWindowText(FrameWindow, sizeof title, title);
    const size_t length = std::strlen(title);
    const size_t signLength = sizeof PausedTitle - 1;
    const bool marked = length >= signLength && std::strcmp(title + length - signLength, PausedTitle) == 0;
    if (marked && PauseState == 0) {
        title[length - signLength] = '\0';
    } else if (!marked && PauseState != 0) {
        std::snprintf(title + length, sizeof title - length, "%s", PausedTitle);
    } else {
        return;
    }
    WinSetWindowText(FrameWindow, title);
}

void ShowStatusText()
{
    FormatStatusText();
    GpiCharStringPosAt(StatusPs, &StatusTextPosition, &StatusClip, CHS_OPAQUE | CHS_CLIP,
                       static_cast<LONG>(std::strlen(StatusText)), StatusText, nullptr);
}

void DrawStatusBar(bool fill)
{
    RECTL client = {0, 0, 0, 0};
    WinQueryWindowRect(ClientWindow, &client);
    const LONG width = client.xRight - client.xLeft;
    const LONG height = StatusBarHeight;
    ViewWidth = width;
    ViewHeight = client.yTop - client.yBottom - height;

    // A sunken frame: light along the bottom and right, dark along the left and top.
    POINTL origin = {0, 0};
    GpiSetColor(StatusPs, CLR_WHITE);
    GpiMove(StatusPs, &origin);
    POINTL lightEdge[2] = {{width - 1, 0}, {width - 1, height - 2}};
    GpiPolyLine(StatusPs, 2, lightEdge);
    GpiSetColor(StatusPs, CLR_DARKGRAY);
    POINTL darkEdge[2] = {{0, height - 2}, {0, 0}};
    GpiPolyLine(StatusPs, 2, darkEdge);
    // The top line parts the bar from the picture.
    GpiSetColor(StatusPs, CLR_PALEGRAY);
    POINTL topLeft = {0, height - 1};
    POINTL topRight = {width - 1, height - 1};
    GpiMove(StatusPs, &topLeft);
    GpiLine(StatusPs, &topRight);

    GpiSetBackColor(StatusPs, CLR_PALEGRAY);
    GpiSetColor(StatusPs, CLR_PALEGRAY);
    FONTMETRICS metrics = {};
    GpiQueryFontMetrics(StatusPs, sizeof metrics, &metrics);
    StatusTextPosition = {StatusTextLeft, metrics.lMaxDescender + 1};
    StatusClip = {1, 1, width - 2, height - 3};
    if (fill) {
        POINTL boxStart = {1, 1};
        POINTL boxEnd = {width - 2, height - 3};
        GpiMove(StatusPs, &boxStart);
        GpiBox(StatusPs, DRO_FILL, &boxEnd, 0, 0);
    }
    GpiSetColor(StatusPs, CLR_DARKBLUE);
}
