// The front-end settings (with the picture settings the machine reads) and their storage in the profile, application "pelkor".
#include "frontend.h"
#include "platform.h"
#include "sound.h"

// Keeps the front end's persistent settings, moving them between live variables and a profile
// through one table that pairs each key with its variable, default and permitted values. Loading
// sets the defaults, overlays what the profile holds, then checks the result, so a stored value is
// checked only after the whole table has been read. Saving walks the same table and writes each
// variable as four bytes. Two further functions pass the current values on to the machine, display
// and platform; they read the live variables, so these must be assigned first.
FrontEndSettings UserSettings = {};

namespace {

constexpr char SettingsApp[] = "pelkor";
constexpr ULONG ValueSize = 4;  // a 32-bit little-endian integer

// What the settings dialog can produce: min..max in steps, or one of AudioRates.
enum class ValueSet {
    Range,
    AudioRateList,
};

// Value points at the live variable itself, so storing through it changes the setting at once.
// Min, Max and Step count only for Range entries; the AudioRateList entry leaves them 0.
struct SettingEntry {
    const char* Key;
    int32_t* Value;
    int32_t Default;
    ValueSet Set;
    int32_t Min;
    int32_t Max;
    // Must not be 0 in a Range entry, because IsDialogValue divides by it.
    int32_t Step;
};

constexpr int VideoSystemMax = VideoSystems - 1;
constexpr int SkipLevelMax = SkipLevels - 1;

// In profile order.
const SettingEntry Settings[] = {
    {"frt", &VideoSystem, DefaultVideoSystem, ValueSet::Range, 0, VideoSystemMax, 1},
    {"maxskip", &MaxSkip, DefaultMaxSkip, ValueSet::Range, 0, SkipLevelMax, 1},
    {"minskip", &MinSkip, DefaultMinSkip, ValueSet::Range, 0, SkipLevelMax, 1},
    {"initskip", &InitSkip, DefaultInitSkip, ValueSet::Range, 0, SkipLevelMax, 1},
    {"windowsize", &WindowSize, DefaultWindowSize, ValueSet::Range, WindowSizeMin, WindowSizeMax, 1},
    {"volume", &MasterVolume, DefaultMasterVolume, ValueSet::Range, 0, 1, 1},
    {"buflen", &AudioBufferLength, DefaultAudioBufferLength, ValueSet::Range, AudioBufferLengthMin,
     AudioBufferLengthMax, AudioBufferLengthStep},
    {"AUDIOfreq", &AudioRate, DefaultAudioRate, ValueSet::AudioRateList, 0, 0, 0},
    {"VideoAccurate", &VideoAccurate, DefaultVideoAccurate, ValueSet::Range, 0, 1, 1},
    {"AllSprites", &AllSprites, DefaultAllSprites, ValueSet::Range, 0, 1, 1},
    {"board", &BoardSetting, DefaultBoardSetting, ValueSet::Range, 0, BoardSettingMax, 1},
    {"controller1", &ControllerSetting[0], DefaultControllerSetting, ValueSet::Range, 0, ControllerSettingMax, 1},
    {"controller2", &ControllerSetting[1], DefaultControllerSetting, ValueSet::Range, 0, ControllerSettingMax, 1},
    {"filter", &Filter, DefaultPictureFilter, ValueSet::Range, FilterSharp, FilterCrt, 1},
    {"aspect", &TvAspect, DefaultTvAspect, ValueSet::Range, 0, 1, 1},
    {"border", &ShowBorder, DefaultShowBorder, ValueSet::Range, 0, 1, 1},
    {"fullscreen", &Fullscreen, DefaultFullscreen, ValueSet::Range, 0, 1, 1},
    {"mousespeed", &MouseSpeedSetting, DefaultMouseSpeed, ValueSet::Range, MouseSpeedMin, MouseSpeedMax, 1},
    {"fastforwardcap", &FastForwardCap, DefaultFastForwardCap, ValueSet::Range, 0, FastForwardCapMax, 1},
    {"soundlevel", &SoundLevel, DefaultSoundLevel, ValueSet::Range, 0, 100, SoundLevelStep},
};

bool IsDialogValue(const SettingEntry& setting, int32_t value)
{
    switch (setting.Set) {
    case ValueSet::Range:
        // The bounds are tested first, which also keeps the subtraction from overflowing. For
        // "buflen" (256 to 2048 in steps of 32), 768 passes as 512 % 32 is 0, while 770 leaves 2
        // and is refused.
        return value >= setting.Min && value <= setting.Max && (value - setting.Min) % setting.Step == 0;
    case ValueSet::AudioRateList:
        for (int32_t rate : AudioRates) {
            if (value == rate) {
                return true;
            }
        }
        return false;
    }
    return false;
}

int32_t FromLittleEndian(const uint8_t bytes[ValueSize])
{
    // Each byte is widened to unsigned before its shift, since a high byte of 0x80 or more would
    // otherwise reach the sign bit of an int. Bytes 00 03 00 00 give 3 << 8, or 768.
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

void ToLittleEndian(int32_t value, uint8_t bytes[ValueSize])
{
    const uint32_t bits = static_cast<uint32_t>(value);
    bytes[0] = static_cast<uint8_t>(bits);
    bytes[1] = static_cast<uint8_t>(bits >> 8);
    bytes[2] = static_cast<uint8_t>(bits >> 16);
    bytes[3] = static_cast<uint8_t>(bits >> 24);
}

// A missing entry or one of another size keeps the default; a failed read puts it back.
void ReadSetting(HINI profile, const SettingEntry& setting)
{
    ULONG size = 0;
    if (!PrfQueryProfileSize(profile, SettingsApp, setting.Key, &size) || size != ValueSize) {
        return;
    }
    uint8_t bytes[ValueSize] = {};
    // Holds the buffer's capacity going in and the number of bytes delivered coming out, hence the
    // second comparison after the read.
    ULONG length = ValueSize;
    if (PrfQueryProfileData(profile, SettingsApp, setting.Key, bytes, &length) && length == ValueSize) {
        *setting.Value = FromLittleEndian(bytes);
    } else {
        *setting.Value = setting.Default;
    }
}

// The frame-rate tables have 16 levels and 2 systems, the window needs a positive size and the
// dialog's radio buttons one of its rates; anything else came from an edited or damaged file.
void ReplaceUnknownValues()
{
    for (const SettingEntry& setting : Settings) {
        if (!IsDialogValue(setting, *setting.Value)) {
            *setting.Value = setting.Default;
        }
    }
    // Values that each pass alone can still clash: a stored "maxskip" of 5 with no "initskip"
    // entry leaves 8 above 5. All three are reset, as replacing just one might leave the order
    // broken.
    if (!(MinSkip <= InitSkip && InitSkip <= MaxSkip)) {
        MaxSkip = DefaultMaxSkip;
        MinSkip = DefaultMinSkip;
        InitSkip = DefaultInitSkip;
    }
}

}  // namespace

void LoadSettings()
{
    // Needed before the profile is opened: a failed open returns with these values, and
    // ReadSetting leaves a variable untouched when its entry is missing.
    for (const SettingEntry& setting : Settings) {
        *setting.Value = setting.Default;
    }
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    if (profile == NULLHANDLE) {
        return;
    }
    for (const SettingEntry& setting : Settings) {
        ReadSetting(profile, setting);
    }
    PrfCloseProfile(profile);
    ReplaceUnknownValues();
}

void UseVideoSettings()
{
    // Set ahead of ApplyVideoSettings, so that timing taken from the video system follows the new
    // choice.
    PalConsole = VideoSystem == 1;
    ApplyVideoSettings();
    DisplayUsePalette();
    PlatformSetPictureFilter(Filter == FilterCrt      ? PictureFilter::Crt
                             : Filter == FilterSmooth ? PictureFilter::Smooth
                                                      : PictureFilter::Sharp);
}

void ToggleFullscreen()
{
    // Stays 0 or 1, the values the table accepts on the next load; the profile itself changes only
    // in SaveSettings.
    Fullscreen = Fullscreen != 0 ? 0 : 1;
    PlatformSetFullscreen(Fullscreen != 0);
}

void SaveSettings()
{
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    if (profile == NULLHANDLE) {
        return;
    }
    for (const SettingEntry& setting : Settings) {
        uint8_t bytes[ValueSize];
        // The fixed byte order keeps the entry independent of the host, and its length is exactly
        // what ReadSetting requires.
        ToLittleEndian(*setting.Value, bytes);
        PrfWriteProfileData(profile, SettingsApp, setting.Key, bytes, ValueSize);
    }
    PrfCloseProfile(profile);
}
