// The settings dialog: menu command 2 opens it on a copy of the settings, the dialog
// procedure edits that copy, and OK applies it where the running program can take it.
#include <algorithm>
#include <cstdio>

#include "audio_device.h"
#include "audio_stream.h"
#include "frontend.h"
#include "joystick.h"
#include "sound.h"

SettingsValues EditedSettings{};
int32_t DialogAccepted = 0;

namespace {

// Control ids of dialog 100.
constexpr USHORT IdAudioOff = 103;
constexpr USHORT IdAudioOn = 104;
constexpr USHORT IdRate8000 = 107;  // the five rate buttons follow in order
constexpr USHORT IdRate11025 = 108;
constexpr USHORT IdRate22050 = 109;
constexpr USHORT IdRate33075 = 110;
constexpr USHORT IdRate44100 = 111;
constexpr USHORT IdDefault = 112;
constexpr USHORT IdOk = 113;
constexpr USHORT IdCancel = 114;
constexpr USHORT IdHelp = 115;
constexpr USHORT IdBufferSlider = 117;
constexpr USHORT IdBufferText = 118;
constexpr USHORT IdNtsc = 119;
constexpr USHORT IdPal = 120;
constexpr USHORT IdMinSlider = 125;  // "Min" rate: the highest skip level
constexpr USHORT IdMaxSlider = 126;  // "Max" rate: the lowest skip level
constexpr USHORT IdInitSlider = 127;
constexpr USHORT IdSizeSlider = 129;
constexpr USHORT IdSizeText = 130;
constexpr USHORT IdInitText = 131;
constexpr USHORT IdMinText = 132;
constexpr USHORT IdMaxText = 133;
constexpr USHORT IdRecalibrate = 138;
constexpr USHORT IdAccurateVideo = 139;
constexpr USHORT IdAllSprites = 140;
constexpr USHORT IdFilterSharp = 142;  // then Smooth and CRT, in the order of the filter's values
constexpr USHORT IdFilterSmooth = 143;
constexpr USHORT IdFilterCrt = 144;
constexpr USHORT IdTvAspect = 145;
constexpr USHORT IdShowBorder = 146;
constexpr USHORT IdControls = 154;
constexpr USHORT IdLevelSlider = 149;
constexpr USHORT IdLevelText = 150;
constexpr USHORT IdCapSlider = 152;
constexpr USHORT IdCapText = 153;
constexpr USHORT SoundOnlyControls[] = {IdAudioOff,   IdAudioOn,   IdRate8000, IdRate11025,    IdRate22050,
                                        IdRate33075,  IdRate44100, IdDefault,  IdBufferSlider, IdLevelSlider};

// The five rates are 11025 apart but for the first, so the quotient picks the button.
constexpr int32_t RateButtonDivisor = 11025;

// Slider scales in pixels from the home end.
constexpr int32_t BufferArmLimit = (AudioBufferLengthMax - AudioBufferLengthMin) / AudioBufferLengthStep;  // 56
constexpr int32_t RateSpacing = 5;
constexpr int32_t RateArmLimit = (SkipLevels - 1) * RateSpacing;  // 75
constexpr int32_t SizeSpacing = 7;
constexpr int32_t SizeArmLimit = (WindowSizeMax - WindowSizeMin) * SizeSpacing;  // 56
constexpr int32_t LevelSpacing = 5;
constexpr int32_t LevelArmLimit = SoundLevelFull / SoundLevelStep * LevelSpacing;  // 50
constexpr int32_t CapSpacing = 5;
constexpr int32_t CapArmLimit = FastForwardCapMax * CapSpacing;  // 80

constexpr MRESULT Handled = nullptr;

constexpr ULONG InfoBoxStyle = MB_OK | MB_INFORMATION;            // 0x30
constexpr ULONG ResetBoxStyle = MB_OKCANCEL | MB_INFORMATION;      // 0x31
constexpr ULONG NoWindowId = 0;
constexpr char NoHelpTitle[] = "File is missing!";
constexpr char HelpViewerProgram[] = "VIEW.EXE";
// The help file opened at the topic of this dialog.
constexpr char HelpArgumentFormat[] = "\"%s\" \"settings dialog\"";
constexpr size_t HelpArgumentSize = PathBufferSize + sizeof HelpArgumentFormat;
constexpr char ResetTitle[] = "Joysticks Reset";
constexpr char ResetText[] =
    "The Joystick calibration information has been reset.  Once back in Pelkor you will need to move "
    "your joystick to all four corners to recalibrate!";

int32_t Bounded(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// A notification may carry any position; only the slider's own scale maps onto a setting.
int32_t BufferFromPosition(int32_t p)
{
    return AudioBufferLengthStep * Bounded(p, 0, BufferArmLimit) + AudioBufferLengthMin;
}

int32_t BufferPosition(int32_t length)
{
    return (length - AudioBufferLengthMin) / AudioBufferLengthStep;
}

// Further right is fewer skipped frames.
int32_t SkipFromPosition(int32_t p)
{
    return ToleranceLevel - Bounded(p, 0, RateArmLimit) / RateSpacing;
}

int32_t SkipPosition(int32_t level)
{
    return RateArmLimit - RateSpacing * level;
}

int32_t SizeFromPosition(int32_t p)
{
    return Bounded(p, 0, SizeArmLimit) / SizeSpacing + WindowSizeMin;
}

int32_t SizePosition(int32_t size)
{
    return SizeSpacing * size - SizeSpacing;
}

int32_t LevelFromPosition(int32_t p)
{
    return (Bounded(p, 0, LevelArmLimit) + LevelSpacing / 2) / LevelSpacing * SoundLevelStep;
}

int32_t LevelPosition(int32_t level)
{
    return level / SoundLevelStep * LevelSpacing;
}

// Home is no cap at all; then one to sixteen times the console's speed.
int32_t CapFromPosition(int32_t p)
{
    return (Bounded(p, 0, CapArmLimit) + CapSpacing / 2) / CapSpacing;
}

int32_t CapPosition(int32_t cap)
{
    return cap * CapSpacing;
}

void SetSlider(HWND dialog, USHORT id, int32_t position)
{
    WinSendDlgItemMsg(dialog, id, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE),
                      MPFROMLONG(static_cast<ULONG>(position)));
}

void Check(HWND dialog, USHORT id)
{
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(1), nullptr);
}

void ShowNumber(HWND dialog, USHORT id, int32_t value)
{
    WinSetDlgItemShort(dialog, id, static_cast<USHORT>(value), TRUE);
}

// The shown-frame rate of a skip level under the edited video system, rounded.
void ShowRate(HWND dialog, USHORT id, int32_t level)
{
    const int32_t system = EditedSettings.VideoSystem == 1 ? 1 : 0;
    const double rate = TargetRates[system][ValidSkipLevel(level)];
    ShowNumber(dialog, id, static_cast<int32_t>(rate + 0.5));
}

void ShowLevel(HWND dialog)
{
    char text[8];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(EditedSettings.SoundLevel));
    WinSetDlgItemText(dialog, IdLevelText, text);
}

void ShowCap(HWND dialog)
{
    char text[8];
    if (EditedSettings.FastForwardCap == 0) {
        std::snprintf(text, sizeof text, "none");
    } else {
        std::snprintf(text, sizeof text, "%dx", static_cast<int>(EditedSettings.FastForwardCap));
    }
    WinSetDlgItemText(dialog, IdCapText, text);
}

void ShowBuffer(HWND dialog)
{
    ShowNumber(dialog, IdBufferText, EditedSettings.AudioBufferLength);
    SetSlider(dialog, IdBufferSlider, BufferPosition(EditedSettings.AudioBufferLength));
}

void ShowSkip(HWND dialog, USHORT slider, USHORT text, int32_t level)
{
    ShowRate(dialog, text, level);
    SetSlider(dialog, slider, SkipPosition(level));
}

void InitDialog(HWND dialog)
{
    Check(dialog, EditedSettings.VideoSystem == 0 ? IdNtsc : IdPal);
    Check(dialog, static_cast<USHORT>(IdRate8000 + EditedSettings.AudioRate / RateButtonDivisor));
    Check(dialog, static_cast<USHORT>(IdAudioOff + EditedSettings.MasterVolume));
    ShowBuffer(dialog);
    ShowSkip(dialog, IdMinSlider, IdMinText, EditedSettings.MaxSkip);
    ShowSkip(dialog, IdMaxSlider, IdMaxText, EditedSettings.MinSkip);
    ShowSkip(dialog, IdInitSlider, IdInitText, EditedSettings.InitSkip);
    ShowNumber(dialog, IdSizeText, EditedSettings.WindowSize);
    SetSlider(dialog, IdSizeSlider, SizePosition(EditedSettings.WindowSize));
    WinSendDlgItemMsg(dialog, IdAccurateVideo, BM_SETCHECK, MPFROMSHORT(EditedSettings.VideoAccurate != 0), nullptr);
    WinSendDlgItemMsg(dialog, IdAllSprites, BM_SETCHECK, MPFROMSHORT(EditedSettings.AllSprites != 0), nullptr);
    Check(dialog, static_cast<USHORT>(IdFilterSharp + EditedSettings.Filter));
    WinSendDlgItemMsg(dialog, IdTvAspect, BM_SETCHECK, MPFROMSHORT(EditedSettings.TvAspect != 0), nullptr);
    WinSendDlgItemMsg(dialog, IdShowBorder, BM_SETCHECK, MPFROMSHORT(EditedSettings.ShowBorder != 0), nullptr);
    ShowLevel(dialog);
    SetSlider(dialog, IdLevelSlider, LevelPosition(EditedSettings.SoundLevel));
    ShowCap(dialog);
    SetSlider(dialog, IdCapSlider, CapPosition(EditedSettings.FastForwardCap));
    if (AudioDevice.Missing) {
        // With no sound device none of these can be heard: they stay as they are, greyed.
        for (USHORT id : SoundOnlyControls) WinEnableWindow(WinWindowFromID(dialog, id), FALSE);
    }
}

int32_t IsChecked(HWND dialog, USHORT id)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, nullptr, nullptr)) != 0 ? 1 : 0;
}

void DefaultAudio(HWND dialog)
{
    EditedSettings.MasterVolume = DefaultMasterVolume;
    EditedSettings.AudioRate = DefaultAudioRate;
    EditedSettings.AudioBufferLength = DefaultAudioBufferLength;
    Check(dialog, IdRate22050);
    Check(dialog, IdAudioOn);
    ShowBuffer(dialog);
}

void Help()
{
    FILESTATUS3 status;
    if (DosQueryPathInfo(HelpFilePath, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, HelpFilePath, NoHelpTitle, NoWindowId, InfoBoxStyle);
        return;
    }
    char argument[HelpArgumentSize];
    std::snprintf(argument, sizeof argument, HelpArgumentFormat, HelpFilePath);
    StartViewerSession(HelpViewerProgram, argument);
}

// The reset is done when the box says so; its Cancel (or Esc, or its close box) gives the
// calibration back as it was, so a click by mistake costs nothing.
void Recalibrate()
{
    int32_t keptMin[JoyAxes];
    int32_t keptMax[JoyAxes];
    std::copy(JoyMin, JoyMin + JoyAxes, keptMin);
    std::copy(JoyMax, JoyMax + JoyAxes, keptMax);
    JoyLoadCalibration(true, ProfilePath);
    if (WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, ResetText, ResetTitle, NoWindowId, ResetBoxStyle) == MBID_CANCEL) {
        std::copy(keptMin, keptMin + JoyAxes, JoyMin);
        std::copy(keptMax, keptMax + JoyAxes, JoyMax);
    }
}

void Command(HWND dialog, USHORT command)
{
    switch (command) {
    case IdDefault: DefaultAudio(dialog); return;
    case IdOk:
        DialogAccepted = 1;
        WinDismissDlg(dialog, 1);
        return;
    case IdCancel:
    case DID_CANCEL:
        // The close box, Alt+F4 and Esc reach the dialog as the system's Cancel: the same as
        // the dialog's own.
        DialogAccepted = 0;
        WinDismissDlg(dialog, 1);
        return;
    case IdHelp: Help(); return;
    case IdRecalibrate: Recalibrate(); return;
    // The controls dialog keeps its own OK and Cancel: the settings' Cancel does not undo it.
    case IdControls: CommandControls(dialog); return;
    default:
        // Enter arrives here too, as DID_OK: it does not end the dialog, so that a key typed to
        // a control never applies half-made edits.
        return;
    }
}

// The three frame-rate sliders keep MinSkip <= InitSkip <= MaxSkip by dragging the others along.
void MovedMinRate(HWND dialog, int32_t p)
{
    SettingsValues& edited = EditedSettings;
    edited.MaxSkip = SkipFromPosition(p);
    ShowRate(dialog, IdMinText, edited.MaxSkip);
    if (edited.MinSkip > edited.MaxSkip) {
        edited.MinSkip = edited.MaxSkip;
        ShowSkip(dialog, IdMaxSlider, IdMaxText, edited.MinSkip);
    }
    if (edited.InitSkip > edited.MaxSkip) {
        edited.InitSkip = edited.MaxSkip;
        ShowSkip(dialog, IdInitSlider, IdInitText, edited.InitSkip);
    }
}

void MovedMaxRate(HWND dialog, int32_t p)
{
    SettingsValues& edited = EditedSettings;
    edited.MinSkip = SkipFromPosition(p);
    ShowRate(dialog, IdMaxText, edited.MinSkip);
    if (edited.MaxSkip < edited.MinSkip) {
        edited.MaxSkip = edited.MinSkip;
        ShowSkip(dialog, IdMinSlider, IdMinText, edited.MaxSkip);
    }
    if (edited.InitSkip < edited.MinSkip) {
        edited.InitSkip = edited.MinSkip;
        ShowSkip(dialog, IdInitSlider, IdInitText, edited.InitSkip);
    }
}

void MovedInitRate(HWND dialog, int32_t p)
{
    SettingsValues& edited = EditedSettings;
    edited.InitSkip = SkipFromPosition(p);
    ShowRate(dialog, IdInitText, edited.InitSkip);
    if (edited.MinSkip > edited.InitSkip) {
        edited.MinSkip = edited.InitSkip;
        ShowSkip(dialog, IdMaxSlider, IdMaxText, edited.MinSkip);
    }
    if (edited.MaxSkip < edited.InitSkip) {
        edited.MaxSkip = edited.InitSkip;
        ShowSkip(dialog, IdMinSlider, IdMinText, edited.MaxSkip);
    }
}

void SliderMoved(HWND dialog, USHORT id, int32_t p)
{
    switch (id) {
    case IdBufferSlider:
        EditedSettings.AudioBufferLength = BufferFromPosition(p);
        ShowNumber(dialog, IdBufferText, EditedSettings.AudioBufferLength);
        return;
    case IdMinSlider: MovedMinRate(dialog, p); return;
    case IdMaxSlider: MovedMaxRate(dialog, p); return;
    case IdInitSlider: MovedInitRate(dialog, p); return;
    case IdSizeSlider:
        EditedSettings.WindowSize = SizeFromPosition(p);
        ShowNumber(dialog, IdSizeText, EditedSettings.WindowSize);
        return;
    case IdLevelSlider:
        EditedSettings.SoundLevel = LevelFromPosition(p);
        ShowLevel(dialog);
        return;
    case IdCapSlider:
        EditedSettings.FastForwardCap = CapFromPosition(p);
        ShowCap(dialog);
        return;
    default: return;
    }
}

void SetVideoSystem(HWND dialog, int32_t system)
{
    EditedSettings.VideoSystem = system;
    // The sliders stay where they are: the same skip levels, another row of rates.
    ShowRate(dialog, IdMinText, EditedSettings.MaxSkip);
    ShowRate(dialog, IdMaxText, EditedSettings.MinSkip);
    ShowRate(dialog, IdInitText, EditedSettings.InitSkip);
}

void Control(HWND dialog, USHORT id, USHORT notification, int32_t p)
{
    switch (id) {
    case IdAudioOff: EditedSettings.MasterVolume = 0; return;
    case IdAudioOn: EditedSettings.MasterVolume = 1; return;
    case IdRate8000:
    case IdRate11025:
    case IdRate22050:
    case IdRate33075:
    case IdRate44100: EditedSettings.AudioRate = AudioRates[id - IdRate8000]; return;
    case IdAccurateVideo: EditedSettings.VideoAccurate = IsChecked(dialog, id); return;
    case IdAllSprites: EditedSettings.AllSprites = IsChecked(dialog, id); return;
    case IdFilterSharp:
    case IdFilterSmooth:
    case IdFilterCrt: EditedSettings.Filter = id - IdFilterSharp; return;
    case IdTvAspect: EditedSettings.TvAspect = IsChecked(dialog, id); return;
    case IdShowBorder: EditedSettings.ShowBorder = IsChecked(dialog, id); return;
    case IdNtsc: SetVideoSystem(dialog, 0); return;
    case IdPal: SetVideoSystem(dialog, 1); return;
    case IdBufferSlider:
    case IdMinSlider:
    case IdMaxSlider:
    case IdInitSlider:
    case IdSizeSlider:
    case IdLevelSlider:
    case IdCapSlider:
        // The texts follow the arm while it is dragged, not only where it is let go.
        if (notification == SLN_CHANGE || notification == SLN_SLIDERTRACK) SliderMoved(dialog, id, p);
        return;
    default: return;
    }
}

}  // namespace

namespace {
// Menu command 2 itself: the dialog on a copy of the settings, and what OK applies.
void RunSettingsDialog();
}  // namespace

MRESULT SettingsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: InitDialog(hwnd); return Handled;
    case WM_COMMAND: Command(hwnd, SHORT1FROMMP(mp1)); return Handled;
    case WM_CONTROL:
        Control(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), static_cast<int32_t>(LONGFROMMP(mp2)));
        return Handled;
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

void CommandSettings()
{
    // One dialog at a time: a second would start from, and then overwrite, the first one's edits.
    static bool open = false;
    if (open) {
        return;
    }
    open = true;
    RunSettingsDialog();
    open = false;
}

namespace {

void RunSettingsDialog()
{
    EditedSettings = {VideoSystem, MaxSkip,       MinSkip,    InitSkip, WindowSize, MasterVolume,   AudioBufferLength,
                      AudioRate,   VideoAccurate, AllSprites, Filter,   TvAspect,   ShowBorder,     FastForwardCap,
                      SoundLevel};
    SoundSilence();
    // A dialog that could not run, or that a quit ended, counts as cancelled.
    DialogAccepted = 0;
    WinDlgBox(HWND_DESKTOP, ClientWindow, SettingsDialogProc, NULLHANDLE, SettingsDialogId, nullptr);
    if (DialogAccepted != 1) return;

    VideoSystem = EditedSettings.VideoSystem;
    FastForwardCap = EditedSettings.FastForwardCap;
    SoundLevel = EditedSettings.SoundLevel;
    SynthSetLevel(SoundLevel);
    MaxSkip = EditedSettings.MaxSkip;
    MinSkip = EditedSettings.MinSkip;
    InitSkip = EditedSettings.InitSkip;
    SkipLevel = EditedSettings.InitSkip;
    // The picture and its timing change from the next line; a choice made on the command line
    // stays for this run.
    const bool accurateBefore = AccuratePictureChosen();
    VideoAccurate = EditedSettings.VideoAccurate;
    AllSprites = EditedSettings.AllSprites;
    Filter = EditedSettings.Filter;
    const bool shapeChanged = EditedSettings.TvAspect != TvAspect || EditedSettings.ShowBorder != ShowBorder;
    TvAspect = EditedSettings.TvAspect;
    ShowBorder = EditedSettings.ShowBorder;
    UseVideoSettings();
    if (EditedSettings.WindowSize != WindowSize) {
        SetWindowScale(EditedSettings.WindowSize);
        WindowSize = EditedSettings.WindowSize;
    } else if (shapeChanged) {
        // The same zoom of another shape: the window takes the new size and the blitter the new
        // source and place.
        SetWindowScale(0);
    }
    if (shapeChanged) {
        DisplayVisibleRegionEnabled();
    }
    // The accurate picture's sound takes 16-bit samples, the simplified one's bytes: a device
    // playing sound reopens for a change of picture as for a change of rate.
    const bool pictureChanged = AccuratePictureChosen() != accurateBefore && MasterVolume != 0;
    if (EditedSettings.MasterVolume != MasterVolume || EditedSettings.AudioRate != AudioRate ||
        EditedSettings.AudioBufferLength != AudioBufferLength || pictureChanged) {
        AudioClose();
        if (EditedSettings.MasterVolume != 0) {
            AudioOpen(static_cast<uint32_t>(EditedSettings.AudioRate),
                      static_cast<uint32_t>(EditedSettings.AudioBufferLength), AccuratePictureChosen());
        }
        MasterVolume = EditedSettings.MasterVolume;
        AudioRate = EditedSettings.AudioRate;
        AudioBufferLength = EditedSettings.AudioBufferLength;
    }
}

}  // namespace
