// Desktop front end: picture output, frame skipping, frame pacing, the rate display and the sound scope.
// Part of the front end described in frontend.h; the program includes frontend.h for all of it.
#pragma once

#include <cstdint>

#include "console.h"
#include "emulation_settings.h"
#include "os2.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------------
// Picture output, frame skipping, frame pacing, rate display and sound scope (display.cpp,
// display_window.cpp, frame_tables.cpp, frame_rate.cpp, pacer.cpp, status_bar.cpp, scope.cpp)

constexpr int SkipLevels = 16;
constexpr int FramePhases = 16;
constexpr int VideoSystems = 2;                 // 0 NTSC, 1 PAL
constexpr int ToleranceLevel = SkipLevels - 1;  // the lowest target doubles as the tolerance
constexpr int ScopeSteps = 9;
constexpr int32_t ScopeOnLines = 8;
constexpr int ScopeTop = PictureTop + PictureHeight;  // first image line of the scope
constexpr int ScopeColumns = PictureWidth;            // one sample per picture column

// 1 where the frame of that phase (column) is shown at that skip level (row).
extern const uint8_t SkipPatterns[SkipLevels][FramePhases];
// Shown frames per second of each skip level, per video system.
extern const double TargetRates[VideoSystems][SkipLevels];
// Sample values bounding the scope's lines, top line first.
extern const int32_t ScopeThresholds[ScopeSteps];

extern HDIVE DiveInstance;
// DIVE's image buffer, for the window's life: the running console's picture is copied into it
// for each frame shown, and the sound scope drawn under it.
extern uint8_t DisplayImage[ScreenImageWidth * ScreenImageHeight];
extern ULONG ImageBufferNumber;
extern bool ImageBufferAllocated;
extern HPS WindowPs;
extern HPAL WindowPalette;
extern HBITMAP TitlePicture;

// The shown rate is taken about eight times a second and averaged over the last eight intervals
// at the current skip level: a change of level shows in the figure within one interval, and the
// figure is never older than about a second.
constexpr int32_t RateWindowIntervals = 8;
constexpr double RateMeasuresPerSecond = 8.0;

// Frame skipping and the rate measurement: one record, whose fresh value is the program's start.
struct FrameRateState {
    int32_t SkipLevel = 0;                                  // row of SkipPatterns, 0-15
    bool AutoSkip = true;                                   // the skip level follows the measured rate
    uint32_t FramePhase = 0;                                // column of SkipPatterns, 0-15; never reset
    uint32_t FramesShown = 0;                               // since the last measurement
    int32_t MeasureCountdown = 0;                           // shown frames before the next measurement
    uint32_t LastMeasureTime = 0;                           // millisecond count of the last measurement
    double ShownRate = 0.0;                                 // shown frames per second over the last second or so
    double RateSample = 0.0;                                // the last measured value
    uint32_t WindowFrames[RateWindowIntervals] = {};        // shown frames of each interval
    uint32_t WindowMilliseconds[RateWindowIntervals] = {};  // length of each interval
    int32_t WindowUsed = 0;                                 // intervals held, up to RateWindowIntervals
    int32_t WindowNext = 0;                                 // the slot the next interval goes to
    int32_t WindowLevel = 0;                                // the skip level the window's intervals were shown at
    bool RateRestart = true;  // the next measurement only starts the count (start-up, end of a pause)
    int32_t ScopeLines = 0;   // 0 (scope off) or 8
};
extern FrameRateState FrameRate;
inline int32_t& SkipLevel = FrameRate.SkipLevel;
inline bool& AutoSkip = FrameRate.AutoSkip;
inline uint32_t& FramePhase = FrameRate.FramePhase;
inline uint32_t& FramesShown = FrameRate.FramesShown;
inline int32_t& MeasureCountdown = FrameRate.MeasureCountdown;
inline uint32_t& LastMeasureTime = FrameRate.LastMeasureTime;
inline double& ShownRate = FrameRate.ShownRate;
inline double& RateSample = FrameRate.RateSample;
inline uint32_t (&WindowFrames)[RateWindowIntervals] = FrameRate.WindowFrames;
inline uint32_t (&WindowMilliseconds)[RateWindowIntervals] = FrameRate.WindowMilliseconds;
inline int32_t& WindowUsed = FrameRate.WindowUsed;
inline int32_t& WindowNext = FrameRate.WindowNext;
inline int32_t& WindowLevel = FrameRate.WindowLevel;
inline bool& RateRestart = FrameRate.RateRestart;
inline int32_t& ScopeLines = FrameRate.ScopeLines;

// The pacer: each emulated frame is due one period (1000 / full rate ms) after the one before,
// counted from the start of the schedule so that the period's fraction of a microsecond never
// accumulates.
struct PacerState {
    uint64_t PaceStart = 0;    // microsecond count where the schedule starts
    uint64_t PacedFrames = 0;  // frames scheduled since PaceStart
    double PacePeriod = 0.0;   // microseconds per frame of the running schedule; 0 = none yet
    uint32_t PacerFrames = 0;  // frames since the last measurement
    uint32_t PacerSleeps = 0;  // of those, frames that were early and slept
    // False: frames are never paced, whatever the platform offers (benchmarks).
    bool PacingEnabled = true;
    // Speed control: fast-forward while Tab is held or since Shift+Tab turned it on (it wins over
    // slow motion), slow motion at 1 / 2^SlowMotion of the console's speed.
    bool FastForwardHeld = false;
    bool FastForwardLatched = false;
    int32_t SlowMotion = 0;       // 0 the console's speed, 1 half of it, 2 a quarter
    bool SpeedMuted = false;      // the sound was silenced for fast-forward or slow motion
    bool FastForwardRan = false;  // the last frame ran fast-forward
    uint64_t FastShownAt = 0;     // microsecond count of the last picture shown in fast-forward
};
extern PacerState Pacer;
inline uint64_t& PaceStart = Pacer.PaceStart;
inline uint64_t& PacedFrames = Pacer.PacedFrames;
inline double& PacePeriod = Pacer.PacePeriod;
inline uint32_t& PacerFrames = Pacer.PacerFrames;
inline uint32_t& PacerSleeps = Pacer.PacerSleeps;
inline bool& PacingEnabled = Pacer.PacingEnabled;
inline bool& FastForwardHeld = Pacer.FastForwardHeld;
inline bool& FastForwardLatched = Pacer.FastForwardLatched;
inline int32_t& SlowMotion = Pacer.SlowMotion;
constexpr int32_t SlowestMotion = 2;
// Fast-forward is on (Tab held, or latched by Shift+Tab).
bool FastForwarding();
// Slow motion: normal, 1/2, 1/4, normal again.
void NextSlowMotion();
// Lateness, in periods, beyond which the schedule starts again from now instead of catching up.
constexpr uint64_t PaceMaxLatePeriods = 4;

// Where the picture goes in an area of width x height pixels: as large as fits with the
// console's aspect (256 columns to `lines` lines), centred; X and Y from the area's bottom left.
struct PictureFit {
    LONG X;
    LONG Y;
    LONG Width;
    LONG Height;
};
PictureFit FitPicture(LONG width, LONG height, LONG lines);
// The same for any shape: shapeWidth to shapeHeight.
PictureFit FitPictureShape(LONG width, LONG height, int64_t shapeWidth, int64_t shapeHeight);

// What of DisplayImage the window shows: the picture with the scope's lines under it when they
// are on, or with the border the whole image (the scope then takes the bottom border's lines).
struct ShownPart {
    int32_t X;
    int32_t Y;
    int32_t Columns;
    int32_t Lines;
};
ShownPart PictureShownPart();
// The shape it is shown in: its columns and lines, a column 8/7 wide with the television's
// aspect (the 4:3 set the console's picture filled).
constexpr int64_t TvPixelWidth = 8;
constexpr int64_t TvPixelHeight = 7;
void PictureShape(int64_t& width, int64_t& height);
// The shown part's size on the screen at a zoom factor.
int32_t ShownWidth(int32_t zoom);
int32_t ShownHeight(int32_t zoom);
// The client's parts beside the fitted picture (none, or two bars), and the colour they were last
// painted in (-1: to be painted).
extern RECTL PictureBars[2];
extern int32_t PictureBarCount;
extern int32_t PictureBarColour;
// Paints the bars in the backdrop colour when it changed or they were not painted yet.
void PaintPictureBars();

bool DisplayOpen();
// The running console's picture into DIVE's buffer and onto the screen now, between frames (a
// state loaded while paused); the scope's lines stay as they were.
void ShowConsolePicture();
// Builds PaletteEntries from the running console's palette (the picture in use chose it; the
// settings' picture between consoles) and hands them to DIVE
// once it is open: the accurate and the simplified picture have colours of their own.
void DisplayUsePalette();
bool DisplayAllocImage();
bool DisplayFreeImage();

// Window message handlers of the picture, called from MainWindowProc.
void DisplayCreate(HWND client);
void DisplayDestroy();
void DisplaySize();
void DisplayPaint(HWND client);
void DisplayRealizePalette();
void DisplayVisibleRegionDisabled();
void DisplayVisibleRegionEnabled();

// The row of TargetRates of the current VideoSystem (NTSC for a value out of range).
const double* CurrentTargetRates();
// A skip level limited to the rows of SkipPatterns.
int32_t ValidSkipLevel(int32_t level);
// Start of the frame-rate state: SkipLevel = InitSkip and ShownRate its target.
void StartFrameRate();
// One pacer step for this frame; true when the frame was early and slept until it was due. In
// fast-forward frames are due FastForwardCap times as often (never paced with a cap of 0), in
// slow motion 2^SlowMotion times as seldom.
bool PaceFrame();
// The measurement of a shown frame whose countdown has run out: sample, window rate, status line,
// adjustment and the next countdown.
void MeasureRate();
// Forgets the intervals of the window (the skip level changed).
void ClearRateWindow();
// The next shown frame starts a fresh count instead of measuring (start-up, the end of a pause).
void RestartRateMeasurement();
// The automatic adjustment of SkipLevel after a measurement.
void AdjustSkipLevel();
// Where the status line is drawn and what clips it; set by DrawStatusBar.
extern POINTL StatusTextPosition;
extern RECTL StatusClip;

// A note in the status line (a slot saved, a screenshot taken) is news for this long after it
// was set; then the line goes back to its figures.
constexpr ULONG StatusNoteMilliseconds = 4000;
// The time a note set now carries, and whether a note set at that time still shows.
ULONG StatusNoteTime();
bool StatusNoteFresh(ULONG setAt);
// Formats the status line into StatusText: the figures (the fitted picture's size among them), the
// slot, " REC" while a sound recording runs, " VID" while a video does, " FF", " 1/2" or " 1/4"
// while the speed is changed, " Paused", " no sound device" once, and then the last capture's
// note; notes only while they are fresh.
void FormatStatusText();
// Formats and draws the status line; while the emulation is paused the line ends in "Paused".
void ShowStatusText();
// Draws the status line and marks the window title " - Paused" while PauseState is set, or takes
// the mark away when it is not.
void ShowPauseSign();
// Status bar drawing; fill erases the text area (WM_PAINT).
void DrawStatusBar(bool fill);
// Draws the sound scope into DisplayImage lines 200-207 from the first 256 samples; columns past
// length, and all of them for a null buffer, show silence. 16-bit samples show on the 8-bit
// samples' scale, each as the byte whose 256 steps hold it.
void DrawScope(const uint8_t* samples, uint32_t length);
void DrawScope(const int16_t* samples, uint32_t length);
