// The settings dialog on the headless platform: what it shows for the edited settings, how its
// controls change them (the frame-rate sliders dragging each other along, the video system
// rewriting the rates, Default), and what OK and Cancel do to the running program through menu
// command 2: skip level, window size, the audio device, help and recalibration.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "audio_device.h"
#include "frontend_fixture.h"
#include "headless.h"
#include "joystick.h"
#include "sound.h"
#include "test_hooks.h"
#include "video/video.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The dialog itself: opened on chosen EditedSettings, driven by a script, looked at when it ends

// What the dialog showed when its last message was handled.
struct DialogView {
    std::string BufferText, SizeText, InitText, MinText, MaxText;
    LONG BufferArm = -1, MinArm = -1, MaxArm = -1, InitArm = -1, SizeArm = -1;
    std::vector<ULONG> Checked;  // radio buttons that are on, by id
};

DialogView LastView;

std::string Text(HWND dialog, ULONG id)
{
    char text[32] = {};
    WinQueryDlgItemText(dialog, id, sizeof text, text);
    return text;
}

LONG Arm(HWND dialog, ULONG id)
{
    return static_cast<LONG>(LONGFROMMR(WinSendDlgItemMsg(
        dialog, id, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE), nullptr)));
}

// Passes everything to the dialog's procedure and records what the dialog then shows.
MRESULT WatchingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result = SettingsDialogProc(hwnd, msg, mp1, mp2);
    DialogView& view = LastView;
    view.BufferText = Text(hwnd, 118);
    view.SizeText = Text(hwnd, 130);
    view.InitText = Text(hwnd, 131);
    view.MinText = Text(hwnd, 132);
    view.MaxText = Text(hwnd, 133);
    view.BufferArm = Arm(hwnd, 117);
    view.MinArm = Arm(hwnd, 125);
    view.MaxArm = Arm(hwnd, 126);
    view.InitArm = Arm(hwnd, 127);
    view.SizeArm = Arm(hwnd, 129);
    view.Checked.clear();
    for (ULONG id : {103u, 104u, 107u, 108u, 109u, 110u, 111u, 119u, 120u}) {
        if (SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, BM_QUERYCHECK, nullptr, nullptr)) != 0) view.Checked.push_back(id);
    }
    return result;
}

constexpr SettingsValues Defaults = {0, 15, 0, 8, 1, 1, 768, 22050};

struct DialogCase {
    const char* Name;
    SettingsValues Start;
    const char* Script;  // ends the dialog
    SettingsValues Edited;
    int32_t Accepted;
    DialogView Shown;
};

const DialogCase DialogCases[] = {
    {"OpensOnTheSettings",
     Defaults,
     "1 click 113\n",
     Defaults,
     1,
     {"768", "1", "30", "4", "60", 16, 0, 75, 35, 0, {104, 109, 119}}},
    {"OpensOnPalOffLongestBuffer",
     {1, 10, 2, 5, 9, 0, 2048, 44100},
     "1 click 114\n",
     {1, 10, 2, 5, 9, 0, 2048, 44100},
     0,
     {"2048", "9", "34", "19", "44", 56, 25, 65, 50, 56, {103, 111, 120}}},
    {"OpensOnShortestBufferAnd8000",
     {0, 15, 0, 8, 1, 1, 256, 8000},
     "1 click 113\n",
     {0, 15, 0, 8, 1, 1, 256, 8000},
     1,
     {"256", "1", "30", "4", "60", 0, 0, 75, 35, 0, {104, 107, 119}}},
    // Min to the far right: the highest skip level becomes 0 and pulls the other two with it.
    {"MinDraggedRightPullsTheOthers",
     Defaults,
     "1 slide 125 75\n2 click 113\n",
     {0, 0, 0, 0, 1, 1, 768, 22050},
     1,
     {"768", "1", "60", "60", "60", 16, 75, 75, 75, 0, {104, 109, 119}}},
    {"MaxDraggedLeftPullsTheOthers",
     Defaults,
     "1 slide 126 0\n2 click 113\n",
     {0, 15, 15, 15, 1, 1, 768, 22050},
     1,
     {"768", "1", "4", "4", "4", 16, 0, 0, 0, 0, {104, 109, 119}}},
    {"InitDraggedRightPullsMinOnly",
     {0, 15, 5, 8, 1, 1, 768, 22050},
     "1 slide 127 75\n2 click 113\n",
     {0, 15, 0, 0, 1, 1, 768, 22050},
     1,
     {"768", "1", "60", "4", "60", 16, 0, 75, 75, 0, {104, 109, 119}}},
    {"InitDraggedLeftPullsMaxOnly",
     {0, 10, 0, 8, 1, 1, 768, 22050},
     "1 slide 127 0\n2 click 113\n",
     {0, 15, 0, 15, 1, 1, 768, 22050},
     1,
     {"768", "1", "4", "4", "60", 16, 0, 75, 0, 0, {104, 109, 119}}},
    // Between increments the arm snaps to the nearer one: 12 -> 10, level 13.
    {"MinBetweenIncrementsSnaps",
     Defaults,
     "1 slide 125 12\n2 click 113\n",
     {0, 13, 0, 8, 1, 1, 768, 22050},
     1,
     {"768", "1", "30", "11", "60", 16, 10, 75, 35, 0, {104, 109, 119}}},
    {"PalRewritesTheRatesNotTheSliders",
     {0, 15, 0, 8, 1, 1, 768, 22050},
     "1 click 120\n2 click 113\n",
     {1, 15, 0, 8, 1, 1, 768, 22050},
     1,
     {"768", "1", "25", "3", "50", 16, 0, 75, 35, 0, {104, 109, 120}}},
    {"BackToNtsc",
     {1, 15, 0, 8, 1, 1, 768, 22050},
     "1 click 119\n2 click 114\n",
     {0, 15, 0, 8, 1, 1, 768, 22050},
     0,
     {"768", "1", "30", "4", "60", 16, 0, 75, 35, 0, {104, 109, 119}}},
    // Only the audio group returns to its defaults; window size and rates survive.
    {"DefaultResetsOnlyTheAudio",
     {1, 12, 3, 4, 3, 0, 2048, 8000},
     "1 click 112\n2 click 113\n",
     {1, 12, 3, 4, 3, 1, 768, 22050},
     1,
     {"768", "3", "38", "13", "41", 16, 15, 60, 55, 14, {104, 109, 120}}},
    {"AudioControls",
     Defaults,
     "1 click 103\n2 click 111\n3 slide 117 56\n4 click 113\n",
     {0, 15, 0, 8, 1, 0, 2048, 44100},
     1,
     {"2048", "1", "30", "4", "60", 56, 0, 75, 35, 0, {103, 111, 119}}},
    {"BufferSliderSteps",
     Defaults,
     "1 slide 117 1\n2 click 113\n",
     {0, 15, 0, 8, 1, 1, 288, 22050},
     1,
     {"288", "1", "30", "4", "60", 1, 0, 75, 35, 0, {104, 109, 119}}},
    {"WindowSizeSlider",
     Defaults,
     "1 slide 129 14\n2 click 113\n",
     {0, 15, 0, 8, 3, 1, 768, 22050},
     1,
     {"768", "3", "30", "4", "60", 16, 0, 75, 35, 14, {104, 109, 119}}},
    {"WindowSizePastTheEndStopsAtNine",
     Defaults,
     "1 slide 129 500\n2 click 113\n",
     {0, 15, 0, 8, 9, 1, 768, 22050},
     1,
     {"768", "9", "30", "4", "60", 16, 0, 75, 35, 56, {104, 109, 119}}},
    // Esc is the dialog's Cancel: it ends there, and the slide and the OK after it find no dialog.
    {"EscapeEndsItAsCancel",
     Defaults,
     "1 key down Escape\n1 key up Escape\n2 slide 125 75\n3 click 113\n",
     {0, 15, 0, 8, 1, 1, 768, 22050},
     0,
     {"768", "1", "30", "4", "60", 16, 0, 75, 35, 0, {104, 109, 119}}},
};

void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.Name;
}

// A headless desktop that a test opens with its script.
class DialogFixture : public HeadlessTest {
protected:
    void TearDown() override
    {
        if (opened) DesktopClose();
        HeadlessTest::TearDown();
    }

    void Open(const std::string& script)
    {
        StartPlatform(TestOptions(), script);
        ASSERT_TRUE(DesktopOpen());
        opened = true;
    }

    bool opened = false;
};

class SettingsDialog : public DialogFixture, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(SettingsDialog, ShowsAndEdits)
{
    const DialogCase& c = GetParam();
    Open(c.Script);
    EditedSettings = c.Start;
    DialogAccepted = -1;
    LastView = DialogView{};
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, ClientWindow, WatchingProc, NULLHANDLE, SettingsDialogId, nullptr), 1u);
    EXPECT_EQ(DialogAccepted, c.Accepted);

    const SettingsValues& e = EditedSettings;
    EXPECT_EQ(e.VideoSystem, c.Edited.VideoSystem);
    EXPECT_EQ(e.MaxSkip, c.Edited.MaxSkip);
    EXPECT_EQ(e.MinSkip, c.Edited.MinSkip);
    EXPECT_EQ(e.InitSkip, c.Edited.InitSkip);
    EXPECT_EQ(e.WindowSize, c.Edited.WindowSize);
    EXPECT_EQ(e.MasterVolume, c.Edited.MasterVolume);
    EXPECT_EQ(e.AudioBufferLength, c.Edited.AudioBufferLength);
    EXPECT_EQ(e.AudioRate, c.Edited.AudioRate);

    const DialogView& v = LastView;
    EXPECT_EQ(v.BufferText, c.Shown.BufferText);
    EXPECT_EQ(v.SizeText, c.Shown.SizeText);
    EXPECT_EQ(v.InitText, c.Shown.InitText);
    EXPECT_EQ(v.MinText, c.Shown.MinText);
    EXPECT_EQ(v.MaxText, c.Shown.MaxText);
    EXPECT_EQ(v.BufferArm, c.Shown.BufferArm);
    EXPECT_EQ(v.MinArm, c.Shown.MinArm);
    EXPECT_EQ(v.MaxArm, c.Shown.MaxArm);
    EXPECT_EQ(v.InitArm, c.Shown.InitArm);
    EXPECT_EQ(v.SizeArm, c.Shown.SizeArm);
    EXPECT_EQ(v.Checked, c.Shown.Checked);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsDialog, ::testing::ValuesIn(DialogCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The NTSC rates of the sixteen skip levels, as the "Init" text shows them.
TEST_F(SettingsDialog, EveryNtscLevelShowsItsRoundedRate)
{
    const char* const rates[SkipLevels] = {"60", "56", "53", "49", "45", "41", "38", "34",
                                           "30", "26", "23", "19", "15", "11", "8",  "4"};
    std::string script;
    for (int level = 0; level < SkipLevels; ++level) {
        script += std::to_string(level + 1) + " slide 127 " + std::to_string(75 - 5 * level) + "\n";
    }
    script += "17 click 114\n";
    Open(script);
    EditedSettings = Defaults;
    std::vector<std::string> shown;
    // Each slide is one frame; watch the text after each.
    static std::vector<std::string>* record = nullptr;
    record = &shown;
    auto proc = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        MRESULT result = SettingsDialogProc(hwnd, msg, mp1, mp2);
        if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == 127) record->push_back(Text(hwnd, 131));
        return result;
    };
    WinDlgBox(HWND_DESKTOP, ClientWindow, proc, NULLHANDLE, SettingsDialogId, nullptr);
    ASSERT_EQ(shown.size(), static_cast<size_t>(SkipLevels));
    for (int level = 0; level < SkipLevels; ++level) EXPECT_EQ(shown[level], rates[level]) << "level " << level;
}

// ---------------------------------------------------------------------------------------------
// Notifications the sliders send, and positions no slider could report

struct NotificationCase {
    const char* Name;
    USHORT Control;
    USHORT Notification;
    LONG Position;
    SettingsValues Edited;
};

const NotificationCase NotificationCases[] = {
    {"TrackingMovesToo", 125, SLN_SLIDERTRACK, 75, {0, 0, 0, 0, 1, 1, 768, 22050}},
    {"OtherNotificationIgnored", 125, 3, 75, Defaults},
    {"RateFarPastTheEnd", 126, SLN_CHANGE, 100000, {0, 15, 0, 8, 1, 1, 768, 22050}},
    {"NegativeRatePosition", 126, SLN_CHANGE, -40, {0, 15, 15, 15, 1, 1, 768, 22050}},
    {"BufferPastTheEnd", 117, SLN_CHANGE, 9999, {0, 15, 0, 8, 1, 1, 2048, 22050}},
    {"NegativeWindowSize", 129, SLN_CHANGE, -7, Defaults},
    {"UnknownControl", 200, SLN_CHANGE, 0, Defaults},
};

void PrintTo(const NotificationCase& c, std::ostream* out)
{
    *out << c.Name;
}

class SliderNotification : public ::testing::TestWithParam<NotificationCase> {};

// Without a dialog window the texts and sliders have nowhere to go; the edited values still follow.
TEST_P(SliderNotification, EditsWithinTheScale)
{
    const NotificationCase& c = GetParam();
    EditedSettings = Defaults;
    EXPECT_EQ(SettingsDialogProc(NULLHANDLE, WM_CONTROL, MPFROM2SHORT(c.Control, c.Notification),
                                 MPFROMLONG(static_cast<ULONG>(c.Position))),
              nullptr);
    EXPECT_EQ(EditedSettings.MaxSkip, c.Edited.MaxSkip);
    EXPECT_EQ(EditedSettings.MinSkip, c.Edited.MinSkip);
    EXPECT_EQ(EditedSettings.InitSkip, c.Edited.InitSkip);
    EXPECT_EQ(EditedSettings.WindowSize, c.Edited.WindowSize);
    EXPECT_EQ(EditedSettings.AudioBufferLength, c.Edited.AudioBufferLength);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderNotification, ::testing::ValuesIn(NotificationCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// Menu command 2 in the running program

class SettingsCommand : public DialogFixture {
protected:
    void Store(const char* key, int32_t value)
    {
        const HINI profile = PrfOpenProfile(NULLHANDLE, ProfilePath);
        ASSERT_NE(profile, NULLHANDLE);
        ASSERT_TRUE(PrfWriteProfileData(profile, "pelkor", key, &value, sizeof value));
        ASSERT_TRUE(PrfCloseProfile(profile));
    }

    int32_t Stored(const char* key)
    {
        int32_t value = -1;
        ULONG size = sizeof value;
        const HINI profile = PrfOpenProfile(NULLHANDLE, ProfilePath);
        EXPECT_NE(profile, NULLHANDLE);
        EXPECT_TRUE(PrfQueryProfileData(profile, "pelkor", key, &value, &size));
        PrfCloseProfile(profile);
        return value;
    }

    // The dialog opens at frame 1's poll and runs to its end inside it.
    void RunDialog()
    {
        FramePoll();
        FramePoll();
    }

    void Close()
    {
        DesktopClose();
        opened = false;
    }
};

TEST_F(SettingsCommand, OkWithOnlyTheRateChangedReopensTheDevice)
{
    Store("volume", 1);
    Open("1 menu 2\n2 click 110\n3 click 113\n");
    ASSERT_TRUE(AudioDevice.Open);
    ASSERT_EQ(AudioDevice.Rate, 22050u);
    RunDialog();
    EXPECT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.Rate, 33075u);
    EXPECT_EQ(AudioDevice.Length, 768u);
    EXPECT_EQ(AudioRate, 33075);
    EXPECT_EQ(MasterVolume, 1);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(SettingsCommand, OkWithNothingChangedLeavesTheDeviceButRestartsTheSkipLevel)
{
    Store("volume", 1);
    Store("initskip", 6);
    Open("1 menu 2\n2 click 113\n");
    ASSERT_TRUE(AudioDevice.Open);
    SkipLevel = 12;
    // A reopened device would fail and say so.
    PlatformInjectMciFailure(MCI_OPEN, MCIERR_DEVICE_LOCKED);
    RunDialog();
    EXPECT_EQ(DialogAccepted, 1);
    EXPECT_EQ(SkipLevel, 6);
    EXPECT_TRUE(AudioDevice.Open);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(SettingsCommand, CancelChangesNothing)
{
    Store("volume", 1);
    Open("1 menu 2\n2 slide 125 75\n3 click 103\n4 slide 129 56\n5 click 120\n6 click 114\n");
    SkipLevel = 12;
    RunDialog();
    EXPECT_EQ(DialogAccepted, 0);
    EXPECT_EQ(EditedSettings.MaxSkip, 0);  // the dialog did edit
    EXPECT_EQ(SkipLevel, 12);
    EXPECT_EQ(MaxSkip, 15);
    EXPECT_EQ(VideoSystem, 0);
    EXPECT_EQ(WindowSize, 1);
    EXPECT_EQ(WindowScale, 1);
    EXPECT_EQ(MasterVolume, 1);
    EXPECT_TRUE(AudioDevice.Open);
}

// The volume and the fast-forward cap: each slider's arm snaps to its steps, OK applies both at
// once (the stream's level and the pacer's cap) and the profile keeps them; Cancel keeps the old.
TEST_F(SettingsCommand, VolumeAndFastForwardCapSliders)
{
    Open("1 menu 2\n2 slide 149 27\n3 slide 152 0\n4 click 113\n");
    ASSERT_EQ(SoundLevel, 100);
    ASSERT_EQ(FastForwardCap, 8);
    RunDialog();
    EXPECT_EQ(DialogAccepted, 1);
    EXPECT_EQ(SoundLevel, 50);
    EXPECT_EQ(Stream.Level, 50);
    EXPECT_EQ(FastForwardCap, 0);
    Close();
    EXPECT_EQ(Stored("soundlevel"), 50);
    EXPECT_EQ(Stored("fastforwardcap"), 0);

    Open("1 menu 2\n2 slide 149 0\n3 slide 152 80\n4 click 114\n5 menu 2\n6 slide 152 17\n7 click 113\n");
    EXPECT_EQ(SoundLevel, 50) << "from the profile";
    EXPECT_EQ(Stream.Level, 50) << "from the profile";
    RunDialog();
    EXPECT_EQ(SoundLevel, 50) << "Cancel";
    FramePoll();
    FramePoll();
    EXPECT_EQ(SoundLevel, 50);
    EXPECT_EQ(FastForwardCap, 3);
}

// No sound device: no error box, the status line says so for a while and never again in the run,
// and the dialog's sound settings are greyed: clicks and slides on them change nothing, while
// the rest of the dialog still works.
TEST_F(SettingsCommand, WithoutASoundDeviceTheStatusLineSaysSoOnceAndTheSoundSettingsAreGreyed)
{
    Store("volume", 1);
    StartPlatform(TestOptions(), "1 menu 2\n2 click 110\n2 slide 149 0\n3 click 103\n4 slide 129 14\n5 click 113\n");
    PlatformInjectMciFailure(MCI_OPEN, MCIERR_HARDWARE);
    ASSERT_TRUE(DesktopOpen());
    opened = true;
    EXPECT_FALSE(AudioDevice.Open);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    FormatStatusText();
    EXPECT_NE(std::string(StatusText).find(" no sound device"), std::string::npos) << StatusText;
    RunDialog();
    EXPECT_EQ(DialogAccepted, 1);
    EXPECT_EQ(WindowSize, 3) << "the rest of the dialog works";
    EXPECT_EQ(AudioRate, 22050);
    EXPECT_EQ(SoundLevel, 100);
    EXPECT_EQ(MasterVolume, 1);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    DosSleep(StatusNoteMilliseconds + 100);
    FormatStatusText();
    EXPECT_EQ(std::string(StatusText).find("no sound"), std::string::npos) << StatusText;
    // Another open that finds no device: nothing more is said.
    PlatformInjectMciFailure(MCI_OPEN, MCIERR_HARDWARE);
    EXPECT_FALSE(AudioOpen(22050, 768));
    FormatStatusText();
    EXPECT_EQ(std::string(StatusText).find("no sound"), std::string::npos) << StatusText;
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

// Esc in the dialog is its Cancel: the edits are dropped and the dialog ends there (an OK
// scripted after it finds no dialog left to click).
TEST_F(SettingsCommand, EscapeCancels)
{
    Store("volume", 1);
    Open("1 menu 2\n2 slide 129 56\n3 click 120\n4 key down Escape\n5 key up Escape\n6 click 113\n");
    RunDialog();
    EXPECT_EQ(DialogAccepted, 0);
    EXPECT_EQ(VideoSystem, 0);
    EXPECT_EQ(WindowSize, 1);
    EXPECT_EQ(WindowScale, 1);
}

TEST_F(SettingsCommand, OkAppliesRatesSystemAndWindowSize)
{
    Store("volume", 0);
    Open("1 menu 2\n2 slide 126 50\n3 click 120\n4 slide 129 14\n5 click 113\n");
    RunDialog();
    EXPECT_EQ(VideoSystem, 1);
    EXPECT_EQ(MinSkip, 5);
    EXPECT_EQ(InitSkip, 8);
    EXPECT_EQ(MaxSkip, 15);
    EXPECT_EQ(SkipLevel, 8);
    EXPECT_EQ(WindowSize, 3);
    EXPECT_EQ(WindowScale, 3);
    EXPECT_EQ(ViewWidth, 3 * 256);
    EXPECT_FALSE(AudioDevice.Open);  // it was off, and stays off
}

TEST_F(SettingsCommand, OffClosesTheDeviceAndTheNextStartOpensNone)
{
    Store("volume", 1);
    Open("1 menu 2\n2 click 103\n3 click 113\n");
    ASSERT_TRUE(AudioDevice.Open);
    RunDialog();
    EXPECT_FALSE(AudioDevice.Open);
    EXPECT_EQ(MasterVolume, 0);
    Close();
    EXPECT_EQ(Stored("volume"), 0);
    Open("");
    EXPECT_FALSE(AudioDevice.Open);
}

TEST_F(SettingsCommand, OnOpensTheDeviceWithTheEditedRateAndLength)
{
    Store("volume", 0);
    Open("1 menu 2\n2 click 104\n3 click 107\n4 slide 117 0\n5 click 113\n");
    ASSERT_FALSE(AudioDevice.Open);
    RunDialog();
    EXPECT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.Rate, 8000u);
    EXPECT_EQ(AudioDevice.Length, 256u);
    EXPECT_EQ(AudioBufferLength, 256);
}

TEST_F(SettingsCommand, HelpWithoutTheFileSaysSoAndStartsNothing)
{
    const std::string help = (folder / "pelkor.inf").string();
    std::snprintf(HelpFilePath, sizeof HelpFilePath, "%s", help.c_str());
    Open("1 menu 2\n2 click 115\n3 click 114\n");
    RunDialog();
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Title, "File is missing!");
    EXPECT_EQ(HeadlessMessageBoxes()[0].Text, help);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Style, 0x30u);
    EXPECT_TRUE(HeadlessSessions().empty());
}

TEST_F(SettingsCommand, HelpOpensTheViewerAtTheDialogsTopic)
{
    const std::string help = (folder / "pelkor.inf").string();
    std::ofstream(help) << "help\n";
    std::snprintf(HelpFilePath, sizeof HelpFilePath, "%s", help.c_str());
    Open("1 menu 2\n2 click 115\n3 click 114\n");
    RunDialog();
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    ASSERT_EQ(HeadlessSessions().size(), 1u);
    EXPECT_EQ(HeadlessSessions()[0].Program, "VIEW.EXE");
    EXPECT_EQ(HeadlessSessions()[0].Arguments, (std::vector<std::string>{help, "settings dialog"}));
}

TEST_F(SettingsCommand, RecalibrateResetsAndSaysSo)
{
    Open("1 menu 2\n2 click 138\n3 click 114\n");
    // A calibration that this run has widened: the button must forget it, not merely say so. The
    // device is closed so that no reading after the dialog widens the calibration again.
    JoyClose();
    for (int axis = 0; axis < JoyAxes; ++axis) {
        JoyMin[axis] = 20 + axis;
        JoyMax[axis] = 900 + axis;
    }
    RunDialog();
    for (int axis = 0; axis < JoyAxes; ++axis) {
        EXPECT_EQ(JoyMin[axis], JoyMinUnset) << axis;
        EXPECT_EQ(JoyMax[axis], JoyMaxUnset) << axis;
    }
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Title, "Joysticks Reset");
    EXPECT_EQ(HeadlessMessageBoxes()[0].Text,
              "The Joystick calibration information has been reset.  Once back in Pelkor you will need to move "
              "your joystick to all four corners to recalibrate!");
    EXPECT_EQ(HeadlessMessageBoxes()[0].Style, 0x31u) << "OK and Cancel";
}

// Cancel in the box that says the calibration was reset gives it back as it was.
TEST_F(SettingsCommand, RecalibrateCancelledKeepsTheCalibration)
{
    Open("1 menu 2\n2 messagebox 2\n2 click 138\n3 click 114\n");
    JoyClose();
    for (int axis = 0; axis < JoyAxes; ++axis) {
        JoyMin[axis] = 20 + axis;
        JoyMax[axis] = 900 + axis;
    }
    RunDialog();
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Answer, static_cast<ULONG>(MBID_CANCEL));
    for (int axis = 0; axis < JoyAxes; ++axis) {
        EXPECT_EQ(JoyMin[axis], 20 + axis) << axis;
        EXPECT_EQ(JoyMax[axis], 900 + axis) << axis;
    }
}

// A modal dialog: while it is up its owner takes no menu command, key or drop, so no second
// dialog can start from the current settings and overwrite the first one's edits.
TEST_F(SettingsCommand, WhileOpenTheMainWindowTakesNoMenuCommandsKeysOrDrops)
{
    std::snprintf(PendingCartridge, sizeof PendingCartridge, "%s", NoPendingCartridge);
    PlatformOptions options = TestOptions();
    options.Frames = 12;  // a dialog left open ends with the run rather than hanging the test
    StartPlatform(options,
                  "1 menu 2\n2 slide 129 14\n3 menu 2\n3 menu 1\n3 key down P\n3 key up P\n"
                  "3 drop /games/A.ROM\n4 click 113\n");
    ASSERT_TRUE(DesktopOpen());
    opened = true;
    RunDialog();
    EXPECT_EQ(WindowSize, 3) << "the first dialog's edit was applied";
    EXPECT_EQ(PauseState, 0u);
    EXPECT_FALSE(QuitRequested);
    EXPECT_FALSE(ChangeCartridge);
    EXPECT_STREQ(PendingCartridge, NoPendingCartridge);
    EXPECT_EQ(PlatformReport().FileDialogs, 0u);
}

// The picture settings: the boxes show the profile's choice, a click toggles it, and OK hands the
// picture and its timing to the machine at once; the profile gets them at the end.
struct PictureCase {
    const char* Name;
    int32_t StoredAccurate;
    int32_t StoredPal;
    const char* Script;
    int32_t Accurate;
    int32_t AllSpritesValue;
    int32_t HPeriodValue;
    int32_t VPeriodValue;
};

void PrintTo(const PictureCase& c, std::ostream* out)
{
    *out << c.Name;
}

const PictureCase PictureCases[] = {
    {"ToSimplified", 1, 0, "1 menu 2\n2 click 139\n3 click 113\n", 0, 0, 215, 60000},
    {"ToAccurateWithAllSprites", 0, 0, "1 menu 2\n2 click 139\n3 click 140\n4 click 113\n", 1, 1, 228, 262 * 228},
    {"PalGivesThe313LineFrame", 1, 0, "1 menu 2\n2 click 120\n3 click 113\n", 1, 0, 228, 313 * 228},
    {"CancelKeepsTheProfiles", 0, 1, "1 menu 2\n2 click 139\n3 click 114\n", 0, 0, 215, 60000},
};

// A cartridge runs while the dialog changes the picture: the change reaches its console.
class PictureSettings : public SettingsCommand, public ::testing::WithParamInterface<PictureCase> {
protected:
    void SetUp() override
    {
        SettingsCommand::SetUp();
        running = MakeTestConsole();
        ASSERT_NE(running->Console, nullptr) << running->Failure.Reason;
        RunningConsole = running->Console.get();
    }

    void TearDown() override
    {
        SettingsCommand::TearDown();
        VideoAccurate = DefaultVideoAccurate;
        AllSprites = DefaultAllSprites;
        PalConsole = false;
        ApplyVideoSettings();
        RunningConsole = nullptr;
    }

    static const ConsoleOptions& Running() { return GetConsoleOptions(*RunningConsole); }

    std::unique_ptr<TestConsole> running;
};

TEST_P(PictureSettings, OkAppliesThePictureAndItsTiming)
{
    const PictureCase& c = GetParam();
    Store("VideoAccurate", c.StoredAccurate);
    Store("frt", c.StoredPal);
    Open(c.Script);
    EXPECT_EQ(Running().AccurateVideo, c.StoredAccurate != 0) << "the profile's choice holds from the start";
    RunDialog();
    EXPECT_EQ(VideoAccurate, c.Accurate);
    EXPECT_EQ(AllSprites, c.AllSpritesValue);
    EXPECT_EQ(Running().AccurateVideo, c.Accurate != 0);
    EXPECT_EQ(Running().AllSprites, c.AllSpritesValue != 0);
    EXPECT_EQ(ConsoleLinePeriod(*RunningConsole), c.HPeriodValue);
    EXPECT_EQ(ConsoleFramePeriod(*RunningConsole), c.VPeriodValue);
    EXPECT_EQ(HPeriod, c.HPeriodValue);
    EXPECT_EQ(VPeriod, c.VPeriodValue);
    Close();
    EXPECT_EQ(Stored("VideoAccurate"), c.Accurate);
    EXPECT_EQ(Stored("AllSprites"), c.AllSpritesValue);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureSettings, ::testing::ValuesIn(PictureCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The device plays 16-bit samples in the accurate picture and bytes in the simplified one: a
// change of picture reopens it with the other size, as a change of rate does. A picture the
// command line chose outlasts the dialog's, and so does the device.
class PictureSound : public SettingsCommand {
protected:
    void TearDown() override
    {
        SettingsCommand::TearDown();
        VideoAccurate = DefaultVideoAccurate;
        VideoOption = NoVideoOption;
    }
};

TEST_F(PictureSound, APictureChangeReopensTheDeviceWithItsSampleSize)
{
    Store("volume", 1);
    Store("VideoAccurate", 1);
    Open("1 menu 2\n2 click 139\n3 click 113\n5 menu 2\n6 click 139\n7 click 113\n");
    ASSERT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.BitsPerSample, 16);
    EXPECT_NE(AudioDevice.WideBuffer, nullptr);
    EXPECT_EQ(Stream.WideBuffer, AudioDevice.WideBuffer);
    RunDialog();
    EXPECT_EQ(VideoAccurate, 0);
    ASSERT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.BitsPerSample, 8);
    EXPECT_EQ(AudioDevice.WideBuffer, nullptr);
    EXPECT_NE(AudioDevice.SampleBuffer, nullptr);
    EXPECT_EQ(Stream.Buffer, AudioDevice.SampleBuffer);
    EXPECT_EQ(AudioDevice.Rate, 22050u);
    EXPECT_EQ(AudioDevice.Length, 768u);
    while (HeadlessFrameNumber() < 5) FramePoll();
    RunDialog();
    EXPECT_EQ(VideoAccurate, 1);
    ASSERT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.BitsPerSample, 16);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(PictureSound, APictureTheCommandLineChoseKeepsTheDevice)
{
    Store("volume", 1);
    Store("VideoAccurate", 1);
    VideoOption = 0;  // -simplevideo
    Open("1 menu 2\n2 click 139\n3 click 113\n");
    ASSERT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.BitsPerSample, 8) << "the command line's simplified picture";
    // A reopened device would fail and say so.
    PlatformInjectMciFailure(MCI_OPEN, MCIERR_DEVICE_LOCKED);
    RunDialog();
    EXPECT_EQ(VideoAccurate, 0) << "the profile's setting changed";
    EXPECT_TRUE(AudioDevice.Open);
    EXPECT_EQ(AudioDevice.BitsPerSample, 8);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    PlatformInjectMciFailure(MCI_OPEN, MCIERR_SUCCESS);
}

}  // namespace
