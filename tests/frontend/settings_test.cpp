// Settings and profile: defaults, the round trip through the profile file with its exact bytes,
// entries of the wrong size, values no dialog could produce, and damaged or unwritable files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "frontend_fixture.h"
#include "platform.h"
#include "sound.h"

namespace {

// The eight settings as one value, so that a test can set, load and compare them in a single
// expectation. Defaults, Scrambled and CurrentSettings fill the members by position, and as they
// all have the same type, a changed order here would still compile and silently mix up the
// settings.
struct SettingValues {
    int32_t Video;
    int32_t Max;
    int32_t Min;
    int32_t Init;
    int32_t Window;
    int32_t Volume;
    int32_t Length;
    int32_t Rate;
};

// Literal numbers, so a default changed in the program fails these tests until this line follows.
// The skip levels keep Min <= Init <= Max (0 <= 8 <= 15), the order a load insists on.
constexpr SettingValues Defaults = {0, 15, 0, 8, 1, 1, 768, 22050};

SettingValues CurrentSettings()
{
    return {VideoSystem, MaxSkip, MinSkip, InitSkip, WindowSize, MasterVolume, AudioBufferLength, AudioRate};
}

// Writes the globals directly, with no range check. Settings outside the eight are left alone;
// their tests assign them by hand.
void SetSettings(const SettingValues& v)
{
    VideoSystem = v.Video;
    MaxSkip = v.Max;
    MinSkip = v.Min;
    InitSkip = v.Init;
    WindowSize = v.Window;
    MasterVolume = v.Volume;
    AudioBufferLength = v.Length;
    AudioRate = v.Rate;
}

// EXPECT_EQ needs this, since the struct has no comparison of its own. A member added to the
// struct but not here would never make a test fail.
bool operator==(const SettingValues& a, const SettingValues& b)
{
    return a.Video == b.Video && a.Max == b.Max && a.Min == b.Min && a.Init == b.Init && a.Window == b.Window &&
           a.Volume == b.Volume && a.Length == b.Length && a.Rate == b.Rate;
}

// GoogleTest prints a failed comparison through this operator; the labels are the keys of the
// profile, so a mismatch can be matched to its line in the file.
std::ostream& operator<<(std::ostream& os, const SettingValues& v)
{
    return os << "frt " << v.Video << " maxskip " << v.Max << " minskip " << v.Min << " initskip " << v.Init
              << " windowsize " << v.Window << " volume " << v.Volume << " buflen " << v.Length << " AUDIOfreq "
              << v.Rate;
}

// Values that differ from the defaults everywhere, to show that a load really ran.
constexpr SettingValues Scrambled = {1, 3, 2, 2, 4, 0, 2048, 44100};

class SettingsTest : public HeadlessTest {
protected:
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load opens it. Opening truncates, so each call replaces the whole profile, and binary mode
    // keeps each newline a single byte.
    void WriteProfile(const std::string& text) { std::ofstream(ProfilePath, std::ios::binary) << text; }

    // A file that can't be opened gives an empty string, so the searches in it fail as ordinary
    // expectations.
    std::string ReadProfile() const
    {
        std::ifstream in(ProfilePath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(SettingsTest, WithoutAProfileEverySettingIsItsDefault)
{
    SetSettings(Scrambled);
    LoadSettings();
    EXPECT_EQ(CurrentSettings(), Defaults);
}

TEST_F(SettingsTest, SaveWritesFourLittleEndianBytesPerKeyAndLoadReadsThemBack)
{
    // Each value has to be one that a load accepts, or the last comparison would see defaults: the
    // skip levels are in order (1 <= 5 <= 12) and 9 is the largest window size.
    const SettingValues saved = {1, 12, 1, 5, 9, 0, 2048, 11025};
    SetSettings(saved);
    SaveSettings();

    const std::string text = ReadProfile();
    // The low byte comes first, in lower-case hex: 2048 is 0x0800 and gives 00080000, 11025 is
    // 0x2b11 and gives 112b0000.
    for (const char* line : {"[pelkor]", "frt=01000000", "maxskip=0c000000", "minskip=01000000", "initskip=05000000",
                             "windowsize=09000000", "volume=00000000", "buflen=00080000", "AUDIOfreq=112b0000"}) {
        // The added newline pins the end of the value, so one with further digits doesn't match.
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << text;
    }

    SetSettings(Scrambled);
    LoadSettings();
    EXPECT_EQ(CurrentSettings(), saved);
}

TEST_F(SettingsTest, SaveKeepsEntriesItDoesNotKnow)
{
    // One unknown entry sits in another application's section, the other among the program's own
    // keys.
    WriteProfile("[VNjoystick]\nmin0=f4010000\n[pelkor]\nfrt=01000000\nextra=abcd\n");
    SetSettings(Defaults);
    SaveSettings();
    const std::string text = ReadProfile();
    EXPECT_NE(text.find("min0=f4010000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("extra=abcd\n"), std::string::npos) << text;
    // The stored 1 has become 0, which proves that the save wrote; a save that did nothing would
    // pass the two checks before this.
    EXPECT_NE(text.find("frt=00000000\n"), std::string::npos) << text;
}

// Name also becomes the suffix of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
struct StoredCase {
    const char* Name;
    std::string Entries;  // lines of the [pelkor] section
    SettingValues Expected;
};

std::ostream& operator<<(std::ostream& os, const StoredCase& c)
{
    return os << c.Name;
}

// Changes a copy of Defaults. The parameter is a plain function pointer, so only lambdas without a
// capture can be passed.
SettingValues DefaultsWith(void (*change)(SettingValues&))
{
    SettingValues v = Defaults;
    change(v);
    return v;
}

class StoredValueTest : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValueTest, LoadsWhatTheDialogCouldHaveMadeAndDefaultsTheRest)
{
    const StoredCase& c = GetParam();
    // Keys that a case leaves out are absent from the file, so each case also checks that those
    // settings fall back to their defaults.
    WriteProfile("[pelkor]\n" + c.Entries);
    SetSettings(Scrambled);
    LoadSettings();
    EXPECT_EQ(CurrentSettings(), c.Expected);
}

// Refused values sit close to accepted ones. The buffer lengths fit steps of 32 from 256 to 2048:
// 800 (20030000) is kept, 784 (10030000) is off the steps, while 224 and 2080 are on them but out
// of range. The rate e02e0000 is 12000, a plausible number that still gives the default.
INSTANTIATE_TEST_SUITE_P(
    Profiles, StoredValueTest,
    ::testing::Values(
        StoredCase{"TwoByteMaxSkipIsIgnored", "maxskip=0a00\n", Defaults},
        StoredCase{"EightByteValueIsIgnored", "windowsize=0200000000000000\n", Defaults},
        StoredCase{"EmptyValueIsIgnored", "buflen=\n", Defaults},
        StoredCase{"VolumeZeroIsKept", "volume=00000000\n", DefaultsWith([](SettingValues& v) { v.Volume = 0; })},
        StoredCase{"PalAndLargestWindow", "frt=01000000\nwindowsize=09000000\n", DefaultsWith([](SettingValues& v) {
                       v.Video = 1;
                       v.Window = 9;
                   })},
        StoredCase{"LowestRate", "AUDIOfreq=401f0000\n", DefaultsWith([](SettingValues& v) { v.Rate = 8000; })},
        StoredCase{"BufferLengthOnTheSteps", "buflen=20030000\n",
                   DefaultsWith([](SettingValues& v) { v.Length = 800; })},
        StoredCase{"ShortestBuffer", "buflen=00010000\n", DefaultsWith([](SettingValues& v) { v.Length = 256; })},
        StoredCase{"VideoSystemTwo", "frt=02000000\n", Defaults},
        StoredCase{"NegativeVideoSystem", "frt=ffffffff\n", Defaults},
        StoredCase{"WindowSizeZero", "windowsize=00000000\n", Defaults},
        StoredCase{"WindowSizeTen", "windowsize=0a000000\n", Defaults},
        StoredCase{"SkipLevelSixteen", "maxskip=10000000\n", Defaults},
        StoredCase{"NegativeMinSkip", "minskip=ffffffff\n", Defaults},
        StoredCase{"VolumeTwo", "volume=02000000\n", Defaults},
        StoredCase{"OddBufferLength", "buflen=01030000\n", Defaults},
        StoredCase{"BufferLengthOffTheSteps", "buflen=10030000\n", Defaults},
        StoredCase{"BufferBelowTheRange", "buflen=e0000000\n", Defaults},
        StoredCase{"BufferAboveTheRange", "buflen=20080000\n", Defaults},
        StoredCase{"RateZero", "AUDIOfreq=00000000\n", Defaults},
        StoredCase{"RateNotListed", "AUDIOfreq=e02e0000\n", Defaults},
        StoredCase{"SkipLevelsInOrder", "maxskip=0c000000\nminskip=02000000\ninitskip=02000000\n",
                   DefaultsWith([](SettingValues& v) {
                       // Equal levels are in order: 2 <= 2 <= 12. In the next two cases each level
                       // is fine alone, but 8 > 5 and 10 > 8 break the order, so all three return
                       // to 15, 0 and 8.
                       v.Max = 12;
                       v.Min = 2;
                       v.Init = 2;
                   })},
        StoredCase{"InitAboveMaxResetsAllThree", "maxskip=05000000\nminskip=01000000\ninitskip=08000000\n", Defaults},
        StoredCase{"MinAboveInitResetsAllThree", "minskip=0a000000\ninitskip=08000000\n", Defaults},
        StoredCase{"GoodValuesStayNextToBadOnes", "frt=07000000\nwindowsize=03000000\nvolume=09000000\n",
                   DefaultsWith([](SettingValues& v) { v.Window = 3; })}),
    [](const auto& tested) { return std::string(tested.param.Name); });

TEST_F(SettingsTest, OtherApplicationsDoNotCount)
{
    // Both values would be accepted under [pelkor], so only the section name keeps them out.
    WriteProfile("[VNjoystick]\nfrt=01000000\nwindowsize=02000000\n");
    SetSettings(Scrambled);
    LoadSettings();
    EXPECT_EQ(CurrentSettings(), Defaults);
}

TEST_F(SettingsTest, DamagedFileLoadsItsGoodLinesAndIsBackedUpBeforeTheSave)
{
    const std::string damaged = "[pelkor]\nwindowsize=03000000\nthis line is not a profile line\nfrt=01000000\n";
    WriteProfile(damaged);
    SetSettings(Scrambled);
    LoadSettings();
    EXPECT_EQ(CurrentSettings().Window, 3);

    SaveSettings();
    std::ifstream backup(std::string(ProfilePath) + ".bad", std::ios::binary);
    ASSERT_TRUE(backup.good()) << "the damaged file must not be lost";
    std::ostringstream kept;
    kept << backup.rdbuf();
    // Compares the whole content, so the backup must still have the unreadable line, byte for
    // byte.
    EXPECT_EQ(kept.str(), damaged);
}

TEST_F(SettingsTest, UnwritableProfileLosesTheSettingsQuietly)
{
    // The directory "missing" isn't created here, so the save has nowhere to put its file.
    const std::filesystem::path nowhere = folder / "missing" / "pelkor.ini";
    std::snprintf(ProfilePath, sizeof ProfilePath, "%s", nowhere.string().c_str());
    SetSettings(Scrambled);
    SaveSettings();
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    LoadSettings();
    EXPECT_EQ(CurrentSettings(), Defaults);
}

// The picture settings sit beside the eight under their own keys, each 0 or 1.
TEST_F(SettingsTest, PictureSettingsRoundTripAndRefuseOtherValues)
{
    VideoAccurate = 0;
    AllSprites = 1;
    SaveSettings();
    const std::string text = ReadProfile();
    EXPECT_NE(text.find("VideoAccurate=00000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("AllSprites=01000000\n"), std::string::npos) << text;
    VideoAccurate = 1;
    AllSprites = 0;
    LoadSettings();
    EXPECT_EQ(VideoAccurate, 0);
    EXPECT_EQ(AllSprites, 1);

    for (const char* entries : {"VideoAccurate=02000000\nAllSprites=ffffffff\n", "VideoAccurate=0000\n", ""}) {
        WriteProfile(std::string("[pelkor]\n") + entries);
        // Set again on each pass, because the load of the pass before has left both at their
        // defaults.
        VideoAccurate = 0;
        AllSprites = 1;
        LoadSettings();
        EXPECT_EQ(VideoAccurate, 1) << entries;
        EXPECT_EQ(AllSprites, 0) << entries;
    }
    AllSprites = DefaultAllSprites;
}

// The filter, the shape, the border and the filled screen: saved, loaded, and an unknown value
// back to the default; the filter reaches the platform.
TEST_F(SettingsTest, ShowingSettingsRoundTripAndRefuseOtherValues)
{
    Filter = FilterCrt;
    TvAspect = 1;
    ShowBorder = 1;
    Fullscreen = 1;
    SaveSettings();
    const std::string text = ReadProfile();
    for (const char* line : {"filter=02000000", "aspect=01000000", "border=01000000", "fullscreen=01000000"}) {
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << text;
    }
    Filter = FilterSharp;
    TvAspect = ShowBorder = Fullscreen = 0;
    LoadSettings();
    EXPECT_EQ(Filter, FilterCrt);
    EXPECT_EQ(TvAspect, 1);
    EXPECT_EQ(ShowBorder, 1);
    EXPECT_EQ(Fullscreen, 1);
    // Loading fills only the settings; this call hands the filter on, so it must come before the
    // platform is asked.
    UseVideoSettings();
    EXPECT_EQ(PlatformPictureFilter(), PictureFilter::Crt);

    // Three values are out of range (3, 2 and -1); the last would be a 1 but has two bytes instead
    // of four.
    WriteProfile("[pelkor]\nfilter=03000000\naspect=02000000\nborder=ffffffff\nfullscreen=0100\n");
    LoadSettings();
    EXPECT_EQ(Filter, DefaultPictureFilter);
    EXPECT_EQ(TvAspect, DefaultTvAspect);
    EXPECT_EQ(ShowBorder, DefaultShowBorder);
    EXPECT_EQ(Fullscreen, DefaultFullscreen);
    UseVideoSettings();
    EXPECT_EQ(PlatformPictureFilter(), PictureFilter::Sharp);
}

// The fast-forward cap: 0 (none) up to 16 times the console's speed; anything else the default.
TEST_F(SettingsTest, FastForwardCapRoundTripsAndRefusesOtherValues)
{
    EXPECT_EQ(FastForwardCap, DefaultFastForwardCap);
    FastForwardCap = 0;
    SaveSettings();
    const std::string text = ReadProfile();
    EXPECT_NE(text.find("fastforwardcap=00000000\n"), std::string::npos) << text;
    // Neither the saved value nor a likely leftover, so the 0 expected next must come from the
    // file; it also shows that 0 counts as a value, not as a missing entry.
    FastForwardCap = 3;
    LoadSettings();
    EXPECT_EQ(FastForwardCap, 0);
    WriteProfile("[pelkor]\nfastforwardcap=10000000\n");
    LoadSettings();
    EXPECT_EQ(FastForwardCap, 16);
    // The upper edge: 0x10 is 16 and was kept, 0x11 is 17 and is refused.
    WriteProfile("[pelkor]\nfastforwardcap=11000000\n");
    LoadSettings();
    EXPECT_EQ(FastForwardCap, DefaultFastForwardCap);
    WriteProfile("[pelkor]\nfastforwardcap=ffffffff\n");
    LoadSettings();
    EXPECT_EQ(FastForwardCap, DefaultFastForwardCap);
}

}  // namespace
