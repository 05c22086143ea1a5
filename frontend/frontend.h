// Desktop front end: the main window and its message pump, the picture output with frame skipping
// and frame pacing, the keyboard, settings and profile, cartridge selection and viewers.
//
// Models: a Presentation Manager program with one frame window and a client window of class
// "PelkorWindow". The client shows ScreenImage through DIVE (ScreenImage is the DIVE image buffer,
// so a shown frame costs one blit and no copy), or a title picture before the first cartridge,
// above a status bar with one line of frame-rate figures. Frames are paced to the video system's
// rate on the platform's microsecond clock; a 16-frame pattern skips pictures when the host cannot
// show them all. Key messages become the two controllers' words and a handful of commands (among
// them save states in ten slots per cartridge, and rewinding while Backspace is held); once per
// frame the keyboard and the joystick are merged into JoyState. The front end's own state lives
// in records (settings, frame rate, pacer, keyboard, view) that start fresh by assignment.
//
// Deliberately not: a message loop of its own while a cartridge runs (the frame loop calls
// FramePoll once per emulated frame, and every window message is handled there or in a modal loop
// that one of the handlers starts), several windows, a throttle that sleeps in fixed steps, or any
// change of the emulated machine's timing by the video system setting.
//
// How the rest of the program calls it: the program entry calls DesktopOpen once, then for each
// cartridge SelectCartridge and the machine, and DesktopClose at the end. It gives the machine
// FramePoll and DisplayFrame as hooks, which the scanline loop calls at each vertical blank. The
// window procedure MainWindowProc is reached only through the platform's WinDispatchMsg.
#pragma once

#include <cstdint>

#include "machine.h"
#include "os2.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------------
// Main window, message pump, start-up and teardown (window.cpp, pump.cpp, window_proc.cpp)

// The machine's frame hooks (pump.cpp, display.cpp): window messages and input, then the picture.
void FramePoll();
void DisplayFrame();

constexpr ULONG MainWindowResources = 444;  // menu bar and window icon
constexpr ULONG MainFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX |
                                 FCF_TASKLIST | FCF_ICON;  // 0x483F
constexpr ULONG PlaceAndShow = SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE;  // 0x8B
// Height kept for the bar of 32 x 32 bitmap menu items; the system's menu height is not used.
constexpr LONG MenuBarAllowance = 37;
// Room between the font's baseline extent and the status bar's edges.
constexpr LONG StatusBarPadding = 4;
constexpr int StatusTextSize = 64;

// PauseState bits; the emulation is blocked while any is set.
constexpr uint32_t PausedByUser = 0x1;
constexpr uint32_t PausedInactive = 0x2;

// Menu commands (WM_COMMAND, low half of parameter 1).
constexpr USHORT CommandIdNewCartridge = 1;
constexpr USHORT CommandIdSettings = 2;
constexpr USHORT CommandIdDocumentation = 3;
constexpr USHORT CommandIdHelp = 4;

extern HAB AnchorBlock;
extern HMQ MessageQueue;
extern HWND FrameWindow;
extern HWND ClientWindow;
// System values, read once by WindowCreate.
extern LONG ScreenWidth;
extern LONG ScreenHeight;
extern LONG BorderWidth;
extern LONG BorderHeight;
extern LONG TitleBarHeight;
// Presentation space of the client kept for the status bar.
extern HPS StatusPs;
extern LONG StatusBarHeight;
// What the window shows and how: one record, so that a fresh one is one assignment.
struct ViewState {
    int32_t WindowScale = 1;  // zoom factor of the picture
    int32_t ViewWidth = 0;    // picture area of the client, in pixels
    int32_t ViewHeight = 0;
    uint32_t PauseState = 0;
    bool ChangeCartridge = false;  // with QuitRequested: pick another cartridge after this run
    bool CartridgeLoaded = false;  // the client shows the picture, no longer the title
    // Shared by the window title and the status line.
    char StatusText[StatusTextSize] = {};
};
extern ViewState View;
inline int32_t& WindowScale = View.WindowScale;
inline int32_t& ViewWidth = View.ViewWidth;
inline int32_t& ViewHeight = View.ViewHeight;
inline uint32_t& PauseState = View.PauseState;
inline bool& ChangeCartridge = View.ChangeCartridge;
inline bool& CartridgeLoaded = View.CartridgeLoaded;
inline char (&StatusText)[StatusTextSize] = View.StatusText;
// ScreenPalette as Presentation Manager entries 0x01RRGGBB.
extern ULONG PaletteEntries[PaletteSize];

bool DesktopOpen();
void DesktopClose();
bool WindowCreate();
void WindowDestroy();
// scale > 0 sets WindowScale; any scale re-places the window for the current WindowScale and
// ScopeLines.
void SetWindowScale(int32_t scale);
MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Where the frame window goes for the current ViewWidth, ViewHeight, StatusBarHeight and system
// values: centred on the screen, except that the status bar is left out of the vertical centring.
struct WindowPlacement {
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
};
WindowPlacement PlaceFrameWindow();

// The artwork: title picture, menu bitmaps, window icon and menu bar (resources.cpp).
constexpr ULONG TitlePictureId = 555;
constexpr LONG TitlePictureWidth = 256;
constexpr LONG TitlePictureHeight = 192;
constexpr ULONG MenuBitmapCartridges = 201;
constexpr ULONG MenuBitmapSettings = 202;
constexpr ULONG MenuBitmapDocumentation = 203;
constexpr ULONG MenuBitmapHelp = 204;
constexpr LONG MenuBitmapSize = 32;
constexpr LONG IconSize = 32;
// Registers every resource above with the platform; WindowCreate calls it before the window
// exists. False when the platform refused one.
bool RegisterResources();

// ---------------------------------------------------------------------------------------------
// Picture output, frame skipping, frame pacing, rate display and sound scope (display.cpp,
// display_window.cpp, frame_tables.cpp, frame_rate.cpp, pacer.cpp, status_bar.cpp, scope.cpp)

constexpr int SkipLevels = 16;
constexpr int FramePhases = 16;
constexpr int VideoSystems = 2;  // 0 NTSC, 1 PAL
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
    int32_t SkipLevel = 0;         // row of SkipPatterns, 0-15
    bool AutoSkip = true;          // the skip level follows the measured rate
    uint32_t FramePhase = 0;       // column of SkipPatterns, 0-15; never reset
    uint32_t FramesShown = 0;      // since the last measurement
    int32_t MeasureCountdown = 0;  // shown frames before the next measurement
    uint32_t LastMeasureTime = 0;  // millisecond count of the last measurement
    double ShownRate = 0.0;        // shown frames per second over the last second or so
    double RateSample = 0.0;       // the last measured value
    uint32_t WindowFrames[RateWindowIntervals] = {};        // shown frames of each interval
    uint32_t WindowMilliseconds[RateWindowIntervals] = {};  // length of each interval
    int32_t WindowUsed = 0;   // intervals held, up to RateWindowIntervals
    int32_t WindowNext = 0;   // the slot the next interval goes to
    int32_t WindowLevel = 0;  // the skip level the window's intervals were shown at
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
};
extern PacerState Pacer;
inline uint64_t& PaceStart = Pacer.PaceStart;
inline uint64_t& PacedFrames = Pacer.PacedFrames;
inline double& PacePeriod = Pacer.PacePeriod;
inline uint32_t& PacerFrames = Pacer.PacerFrames;
inline uint32_t& PacerSleeps = Pacer.PacerSleeps;
inline bool& PacingEnabled = Pacer.PacingEnabled;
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
// The client's parts beside the fitted picture (none, or two bars), and the colour they were last
// painted in (-1: to be painted).
extern RECTL PictureBars[2];
extern int32_t PictureBarCount;
extern int32_t PictureBarColour;
// Paints the bars in the backdrop colour when it changed or they were not painted yet.
void PaintPictureBars();

bool DisplayOpen();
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
// One pacer step for this frame; true when the frame was early and slept until it was due.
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

// Formats the status line into StatusText.
void FormatStatusText();
// Formats and draws the status line; while the emulation is paused the line ends in "Paused".
void ShowStatusText();
// Draws the status line and marks the window title " - Paused" while PauseState is set, or takes
// the mark away when it is not.
void ShowPauseSign();
// Status bar drawing; fill erases the text area (WM_PAINT).
void DrawStatusBar(bool fill);
// Draws the sound scope into ScreenImage lines 200-207 from the first 256 samples; columns past
// length, and all of them for a null buffer, show silence.
void DrawScope(const uint8_t* samples, uint32_t length);

// ---------------------------------------------------------------------------------------------
// Keyboard and controller state (keyboard.cpp, controllers.cpp)

// What the press of a key did to a controller: a button or direction bit, or a keypad key
// number (-1 for none).
struct ControllerKey {
    int Controller = 0;
    uint16_t Bit = 0;
    int KeyNumber = -1;
};
// A physical key (by scan code) that pressed something, until its release.
struct HeldKey {
    bool Held = false;
    ControllerKey Key{};
};
constexpr int ScanCodes = 256;

// The keyboard's and joystick's part of the controllers: one record, fresh at start-up.
struct KeyboardState {
    // Controller words built from keys and from the joystick, in the JoyState layout (active low).
    uint16_t KeyboardWords[ControllerCount] = {JoyIdle, JoyIdle};
    uint16_t JoystickWords[ControllerCount] = {JoyIdle, JoyIdle};
    HeldKey HeldKeys[ScanCodes] = {};
    bool RewindHeld = false;  // Backspace is down
};
extern KeyboardState Keyboard;
inline uint16_t (&KeyboardWords)[ControllerCount] = Keyboard.KeyboardWords;
inline uint16_t (&JoystickWords)[ControllerCount] = Keyboard.JoystickWords;
inline bool& RewindHeld = Keyboard.RewindHeld;

constexpr UCHAR KeypadMinusScanCode = 0x4A;  // the minus key of the numeric keypad

// WM_CHAR; the result is always 0.
MRESULT KeyboardChar(MPARAM mp1, MPARAM mp2);
// Both keyboard words idle and no key remembered as held, as a fresh program has them.
void KeyboardReset();
// Rebuilds JoyState from KeyboardWords and a fresh joystick reading.
void MergeControllers();
// JoystickWords from a reading (have false: no reading, both idle), then JoyState.
struct JoyReport;
void MergeJoystickReport(bool have, const JoyReport& report);

// Host pad buttons (pad_buttons.cpp): what each button of the pad that moves controller k's stick
// presses, one byte per button in the platform's numbering of pad buttons.
constexpr int PadButtonCount = 32;
constexpr uint8_t PadBindNone = 0;
constexpr uint8_t PadBindKey0 = 1;  // PadBindKey0 + n: keypad key n (0-9, 10 '*', 11 '#')
constexpr uint8_t PadBindFireLeft = PadBindKey0 + KeyHash + 1;
constexpr uint8_t PadBindFireRight = PadBindFireLeft + 1;
constexpr uint8_t PadBindLast = PadBindFireRight;
extern uint8_t PadBindings[ControllerCount][PadButtonCount];
// Face buttons on the fire buttons, Start, Back, the shoulders and the stick clicks on keypad keys.
void DefaultPadBindings();
// The defaults, then rows "padbuttons1" and "padbuttons2" under "pelkor" in the profile.
void LoadPadBindings();
void SavePadBindings();
// The buttons held on each controller's pad, bit b for button b (none for a pad not present).
void ReadPadButtons(uint32_t pressed[ControllerCount]);
// Presses the bound fire buttons and keypad keys into JoyState; a keypad key from the keyboard
// goes first.
void MergePadButtons(const uint32_t pressed[ControllerCount]);

// ---------------------------------------------------------------------------------------------
// Settings (settings.cpp): the eight settings of the front end, loaded from the profile by
// WindowCreate and saved by WindowDestroy. MasterVolume lives in the sound subsystem.

// The record and its names follow the defaults below.

// ---------------------------------------------------------------------------------------------
// Cartridge selection and viewers (selection.cpp)

extern char DocsDirectory[CCHMAXPATH];
extern char DocsFileName[CCHMAXPATH];
extern char DocsPath[CCHMAXPATH];
extern char PendingCartridge[CCHMAXPATH];
extern char DisplayName[CCHMAXPATH];
// The path the running cartridge was chosen by, where the chooser of a new one opens and what
// names its save-state files.
extern char RunningCartridge[CCHMAXPATH];
extern FILEDLG CartridgeFileDialog;

// ---------------------------------------------------------------------------------------------
// Settings, cartridge selection and viewers (settings.cpp, selection.cpp)

constexpr int32_t DefaultVideoSystem = 0;
constexpr int32_t DefaultMaxSkip = 15;
constexpr int32_t DefaultMinSkip = 0;
constexpr int32_t DefaultInitSkip = 8;
constexpr int32_t DefaultWindowSize = 1;
constexpr int32_t DefaultMasterVolume = 1;
constexpr int32_t DefaultAudioBufferLength = 768;
constexpr int32_t DefaultAudioRate = 22050;
constexpr int32_t WindowSizeMin = 1;
constexpr int32_t WindowSizeMax = 9;
constexpr int32_t AudioBufferLengthMin = 256;
constexpr int32_t AudioBufferLengthMax = 2048;
constexpr int32_t AudioBufferLengthStep = 32;
constexpr int AudioRateCount = 5;
constexpr int32_t AudioRates[AudioRateCount] = {8000, 11025, 22050, 33075, 44100};

struct FrontEndSettings {
    int32_t VideoSystem = DefaultVideoSystem;              // 0 NTSC, 1 PAL: the row of TargetRates
    int32_t MaxSkip = DefaultMaxSkip;                      // highest skip level
    int32_t MinSkip = DefaultMinSkip;                      // lowest skip level; kept, not used by the rate control
    int32_t InitSkip = DefaultInitSkip;                    // skip level at start-up
    int32_t WindowSize = DefaultWindowSize;                // zoom factor at start-up
    int32_t AudioBufferLength = DefaultAudioBufferLength;  // bytes of the audio sample buffer
    int32_t AudioRate = DefaultAudioRate;                  // Hz
};
extern FrontEndSettings UserSettings;
inline int32_t& VideoSystem = UserSettings.VideoSystem;
inline int32_t& MaxSkip = UserSettings.MaxSkip;
inline int32_t& MinSkip = UserSettings.MinSkip;
inline int32_t& InitSkip = UserSettings.InitSkip;
inline int32_t& WindowSize = UserSettings.WindowSize;
inline int32_t& AudioBufferLength = UserSettings.AudioBufferLength;
inline int32_t& AudioRate = UserSettings.AudioRate;

// Defaults, then the values stored under "pelkor" in ProfilePath; a stored value the settings
// dialog could not have produced falls back to its default (all three skip levels together when
// they are out of order).
void LoadSettings();
// Writes the settings under "pelkor"; nothing is reported when the profile cannot be opened.
void SaveSettings();
// Hands the picture settings and the video system to the machine (its timing follows both).
void UseVideoSettings();

constexpr char NoPendingCartridge[] = "nada";

// Fills path (260 bytes) with the next cartridge: the command line's, a dropped one, or the file
// dialog's choice; then the documentation path and the window title, and the pause is lifted.
// False: the dialog was cancelled.
bool SelectCartridge(char* path);
// A message box with the file and the reason it did not load (StartFailure of machine.h).
void ReportCartridgeFailure(const char* file, const char* reason);
// True when name ends in exactly these four characters, case included.
bool NameEndsWith(const char* suffix, const char* name);
// Menu commands 1, 3 and 4. Command 1 (and the N key) asks for a cartridge while the game waits:
// a choice stops the game and is loaded next, a cancel leaves the game running.
void CommandNewCartridge();
void CommandDocumentation();
void CommandHelp();
// DM_DRAGOVER: one ".rom" or ".ROM" file may be dropped; DM_DROP takes it as the next cartridge.
MRESULT DragOver(MPARAM mp1);
void Drop(MPARAM mp1);
// Starts program on argument as a separate session, with the joystick device closed meanwhile;
// the emulation waits 5 s for it.
void StartViewerSession(const char* program, const char* argument);

// ---------------------------------------------------------------------------------------------
// Settings dialog (settings_dialog.cpp): dialog 100, opened by menu command 2, edits a copy of
// the eight settings and applies it on OK.

constexpr ULONG SettingsDialogId = 100;

// The eight settings as the dialog edits them.
struct SettingsValues {
    int32_t VideoSystem;
    int32_t MaxSkip;
    int32_t MinSkip;
    int32_t InitSkip;
    int32_t WindowSize;
    int32_t MasterVolume;
    int32_t AudioBufferLength;
    int32_t AudioRate;
    int32_t VideoAccurate = DefaultVideoAccurate;
    int32_t AllSprites = DefaultAllSprites;
};

extern SettingsValues EditedSettings;
extern int32_t DialogAccepted;  // 1 when the dialog ended with OK

// Registers dialog 100 with the platform; false when the platform refused it.
bool RegisterSettingsDialog();
// Menu command 2: runs the dialog modally and applies what was accepted.
void CommandSettings();
MRESULT SettingsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---------------------------------------------------------------------------------------------
// Save states and rewind (save_states.cpp)
//
// F5 saves the console into the current slot, F7 loads it back, F6 picks the next of the ten
// slots; the status line shows the slot. Slot files live in a "states" folder beside the profile,
// one per cartridge and slot ("NAME.N.state", NAME the cartridge file's name without its
// extension): the profile's folder is the one the program already writes, and a tool or test
// that gives its own profile gets its own slots. Holding Backspace runs the console backwards,
// one frame per frame shown, silently.

constexpr int32_t SaveSlotCount = 10;
extern int32_t SaveSlot;   // 0-9
// The last slot action's word for the status line ("saved", "loaded"), or empty.
extern const char* SlotNote;

// Writes the console's state to a file: a temporary file beside it, renamed over it only once
// complete, so a failed save leaves the previous file whole. Null on success, else the reason.
const char* SaveStateFile(const char* path);
// Loads a state file into the console; null on success, else the reason (the console unchanged).
const char* LoadStateFile(const char* path);
// The file of a slot for the running cartridge; false when the path does not fit.
bool SlotFilePath(char* path, size_t size, int32_t slot);
// The keys' commands; a failure is shown in a message box.
void SaveToSlot();
void LoadFromSlot();
void NextSaveSlot();
// Once per frame from FramePoll: one frame back while Backspace is held.
void RewindStep();
