// Desktop front end: the front end's settings and profile, cartridge selection and viewers, and the settings dialog.
// Part of the front end described in frontend.h; the program includes frontend.h for all of it.
#pragma once

#include <cstdint>

#include "console.h"
#include "emulation_settings.h"
#include "os2.h"
#include "video/video.h"

// ---------------------------------------------------------------------------------------------
// Settings (settings.cpp): the settings of the front end, loaded from the profile by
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
// Why the last cartridge dropped or chosen from the recent list was not loaded, for the status
// line; empty once a cartridge starts.
constexpr size_t CartridgeNoteSize = 160;
extern char CartridgeNote[CartridgeNoteSize];
// When it was set (the millisecond count); it fills the status line for this long.
extern ULONG CartridgeNoteTime;
constexpr ULONG CartridgeNoteMilliseconds = 6000;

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
// How the picture is shown: the filter (PictureFilter's order), its shape (square pixels, or the
// 4:3 television's, where a pixel is 8/7 as wide as tall), the border around it or not, and the
// screen filled or a window.
constexpr int32_t FilterSharp = 0;
constexpr int32_t FilterSmooth = 1;
constexpr int32_t FilterCrt = 2;
constexpr int32_t DefaultPictureFilter = FilterSharp;
constexpr int32_t DefaultTvAspect = 0;
constexpr int32_t DefaultShowBorder = 0;
constexpr int32_t DefaultFullscreen = 0;
// Fast-forward runs at most this many times the console's speed; 0: as fast as the host goes.
constexpr int32_t DefaultFastForwardCap = 8;
// The volume, in per cent of the console's own, in steps of ten.
constexpr int32_t DefaultSoundLevel = 100;
constexpr int32_t SoundLevelStep = 10;
constexpr int32_t FastForwardCapMax = 16;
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
    int32_t AudioBufferLength = DefaultAudioBufferLength;  // samples of the audio buffer (1 or 2 bytes each)
    int32_t AudioRate = DefaultAudioRate;                  // Hz
    int32_t Filter = DefaultPictureFilter;                 // FilterSharp, FilterSmooth or FilterCrt
    int32_t TvAspect = DefaultTvAspect;                    // 1: the 4:3 television's pixels; 0: square
    int32_t ShowBorder = DefaultShowBorder;                // 1: the border around the picture shows
    int32_t Fullscreen = DefaultFullscreen;                // 1: the window fills its screen
    int32_t FastForwardCap = DefaultFastForwardCap;        // times the console's speed; 0: no cap
    int32_t SoundLevel = DefaultSoundLevel;                // volume, per cent
};
extern FrontEndSettings UserSettings;
inline int32_t& VideoSystem = UserSettings.VideoSystem;
inline int32_t& MaxSkip = UserSettings.MaxSkip;
inline int32_t& MinSkip = UserSettings.MinSkip;
inline int32_t& InitSkip = UserSettings.InitSkip;
inline int32_t& WindowSize = UserSettings.WindowSize;
inline int32_t& AudioBufferLength = UserSettings.AudioBufferLength;
inline int32_t& AudioRate = UserSettings.AudioRate;
inline int32_t& Filter = UserSettings.Filter;
inline int32_t& TvAspect = UserSettings.TvAspect;
inline int32_t& ShowBorder = UserSettings.ShowBorder;
inline int32_t& Fullscreen = UserSettings.Fullscreen;
inline int32_t& FastForwardCap = UserSettings.FastForwardCap;
inline int32_t& SoundLevel = UserSettings.SoundLevel;

// Defaults, then the values stored under "pelkor" in ProfilePath; a stored value the settings
// dialog could not have produced falls back to its default (all three skip levels together when
// they are out of order).
void LoadSettings();
// Writes the settings under "pelkor"; nothing is reported when the profile cannot be opened.
void SaveSettings();
// Hands the picture settings and the video system to the machine (its timing follows both), and
// the filter to the platform.
void UseVideoSettings();
// F11, Alt+Enter, and Esc while the screen is filled: the window fills the screen or stops.
void ToggleFullscreen();

constexpr char NoPendingCartridge[] = "nada";

// Fills path (260 bytes) with the next cartridge: the command line's, a dropped one, or the file
// dialog's choice; then the documentation path and the window title, and the pause is lifted.
// False: the dialog was cancelled.
bool SelectCartridge(char* path);
// A message box with the file and the reason it did not load (StartFailure of machine.h).
void ReportCartridgeFailure(const char* file, const char* reason);
// True when name ends in exactly these four characters, case included.
bool NameEndsWith(const char* suffix, const char* name);
// True for the names a cartridge file has: .rom, .col, .bin or .zip, each all in lower or all in
// upper case.
bool IsCartridgeName(const char* name);
// Says in the status line that name was not loaded, and why.
void SetCartridgeNote(const char* name, const char* reason);
// A cartridge for the running game to give way to: checked first (a file that cannot load is
// named in the status line, by shownName, and the game goes on), then the game stops and path
// is loaded next. False: refused.
bool OfferCartridge(const char* path, const char* shownName);
// Menu commands 1, 3 and 4. Command 1 (and the N key) asks for a cartridge while the game waits:
// a choice stops the game and is loaded next, a cancel leaves the game running.
void CommandNewCartridge();
void CommandDocumentation();
void CommandHelp();
// DM_DRAGOVER: anything but one file whose path does not fit may be dropped; DM_DROP takes one
// file as the next cartridge when its name is a cartridge's and it can be loaded, else (and for
// several files) the status line says why not.
MRESULT DragOver(MPARAM mp1);
void Drop(MPARAM mp1);
// Starts program on argument as a separate session, with the joystick device closed meanwhile;
// the emulation waits 5 s for it.
void StartViewerSession(const char* program, const char* argument);

// ---------------------------------------------------------------------------------------------
// Settings dialog (settings_dialog.cpp): dialog 100, opened by menu command 2, edits a copy of
// the settings (all but the screen filled, which F11 keeps) and applies it on OK.

constexpr ULONG SettingsDialogId = 100;

// The settings as the dialog edits them.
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
    int32_t Filter = DefaultPictureFilter;
    int32_t TvAspect = DefaultTvAspect;
    int32_t ShowBorder = DefaultShowBorder;
    int32_t FastForwardCap = DefaultFastForwardCap;
    int32_t SoundLevel = DefaultSoundLevel;
};

extern SettingsValues EditedSettings;
extern int32_t DialogAccepted;  // 1 when the dialog ended with OK

// Registers dialog 100 with the platform; false when the platform refused it.
bool RegisterSettingsDialog();
// Menu command 2: runs the dialog modally and applies what was accepted.
void CommandSettings();
MRESULT SettingsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
