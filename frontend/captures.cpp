// Screenshots and WAV recordings into folders beside the profile.
#include "captures.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "audio_stream.h"
#include "frontend.h"
#include "wav_file.h"

namespace {

constexpr int HighestCaptureNumber = 9999;
constexpr char ScreenshotFolder[] = "screenshots";
constexpr char RecordingFolder[] = "recordings";
constexpr char VideoFolder[] = "videos";

struct VideoRecording {
    bool On = false;
    std::string Folder;
    uint32_t Frames = 0;
};
VideoRecording Video;

std::string Note;
ULONG NoteTime = 0;
WavFile Recording;
bool RecordingOn = false;

bool Taken(const std::filesystem::path& path)
{
    std::error_code error;
    // A dangling symbolic link is a name taken all the same.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

bool MakeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

void Record(const uint8_t* samples, const int16_t* wide, uint32_t count, uint32_t rate)
{
    if (!RecordingOn) return;
    if (wide != nullptr) {
        WavAppend(Recording, reinterpret_cast<const uint8_t*>(wide), count, rate, 16);
    } else {
        WavAppend(Recording, samples, count, rate, 8);
    }
}

// The folder and file, which is what the status line has room for: the folder sits beside the
// profile.
std::string ShortName(const std::string& path)
{
    const std::filesystem::path full(path);
    return (full.parent_path().filename() / full.filename()).string();
}

// The cartridge's name, or the program's before one runs.
std::string RunningName()
{
    return CaptureBaseName(RunningCartridge);
}

}  // namespace

std::string CaptureFolder(const std::string& profilePath, const char* name)
{
    const std::filesystem::path parent = std::filesystem::path(profilePath).parent_path();
    return ((parent.empty() ? std::filesystem::path(".") : parent) / name).string();
}

std::string CaptureBaseName(const std::string& cartridgePath)
{
    const std::string stem = std::filesystem::path(cartridgePath).stem().string();
    return stem.empty() ? std::string("pelkor") : stem;
}

std::string NextCaptureName(const std::string& folder, const std::string& name, const char* extension)
{
    for (int number = 1; number <= HighestCaptureNumber; ++number) {
        char leaf[16];
        std::snprintf(leaf, sizeof leaf, "-%04d.", number);
        const std::filesystem::path path = std::filesystem::path(folder) / (name + leaf + extension);
        if (!Taken(path)) return path.string();
    }
    return {};
}

RgbPicture ConsoleScreenshot(const Console& console)
{
    RgbPicture picture;
    picture.Width = PictureWidth;
    picture.Height = PictureHeight;
    picture.Pixels.resize(static_cast<size_t>(PictureWidth) * PictureHeight * 3);
    const uint8_t* image = ConsolePicture(console);
    const std::array<RgbColour, PaletteSize>& palette = ConsolePalette(console);
    uint8_t* out = picture.Pixels.data();
    for (int y = 0; y < PictureHeight; ++y) {
        const uint8_t* line = image + static_cast<size_t>(PictureTop + y) * ScreenImageWidth + PictureLeft;
        for (int x = 0; x < PictureWidth; ++x) {
            const RgbColour& colour = palette[line[x]];
            *out++ = colour.Red;
            *out++ = colour.Green;
            *out++ = colour.Blue;
        }
    }
    return picture;
}

bool TakeScreenshot()
{
    if (RunningConsole == nullptr) {
        Note = "no picture to save";
        NoteTime = StatusNoteTime();
        return false;
    }
    const std::string folder = CaptureFolder(ProfilePath, ScreenshotFolder);
    const std::string path = MakeFolder(folder) ? NextCaptureName(folder, RunningName(), "png") : std::string();
    std::string error;
    if (path.empty()) {
        Note = "cannot save in " + folder;
        NoteTime = StatusNoteTime();
        return false;
    }
    if (!WritePng(path, ConsoleScreenshot(*RunningConsole), error)) {
        Note = "not saved: " + error;
        NoteTime = StatusNoteTime();
        return false;
    }
    Note = "saved " + ShortName(path);
    NoteTime = StatusNoteTime();
    return true;
}

void ToggleRecording()
{
    if (RecordingOn) {
        StopRecording();
        return;
    }
    const std::string folder = CaptureFolder(ProfilePath, RecordingFolder);
    const std::string path = MakeFolder(folder) ? NextCaptureName(folder, RunningName(), "wav") : std::string();
    std::string error;
    if (path.empty() || !WavOpen(Recording, path, error)) {
        Note = "cannot record in " + folder;
        NoteTime = StatusNoteTime();
        return;
    }
    RecordingOn = true;
    Note = "REC " + ShortName(path);
    NoteTime = StatusNoteTime();
    SynthSetTap(Record);
}

bool RecordingRuns()
{
    return RecordingOn;
}

void StopRecording()
{
    if (!RecordingOn) return;
    SynthSetTap(nullptr);
    RecordingOn = false;
    std::string error;
    Note = WavFinish(Recording, error) ? "recorded " + ShortName(Recording.Path) : "recording lost: " + error;
    NoteTime = StatusNoteTime();
    Recording = WavFile{};
}

const char* CaptureNote()
{
    return StatusNoteFresh(NoteTime) ? Note.c_str() : "";
}

void ToggleVideoRecording()
{
    if (Video.On) {
        StopVideoRecording();
        return;
    }
    const std::string parent = CaptureFolder(ProfilePath, VideoFolder);
    std::string folder;
    if (MakeFolder(parent)) {
        for (int number = 1; number <= HighestCaptureNumber && folder.empty(); ++number) {
            char leaf[16];
            std::snprintf(leaf, sizeof leaf, "-%04d", number);
            const std::filesystem::path path = std::filesystem::path(parent) / (RunningName() + leaf);
            if (!Taken(path)) folder = path.string();
        }
    }
    if (folder.empty() || !MakeFolder(folder)) {
        Note = "cannot record a video in " + parent;
        NoteTime = StatusNoteTime();
        return;
    }
    Video = VideoRecording{true, folder, 0};
    Note = "VID " + ShortName(folder);
    NoteTime = StatusNoteTime();
}

bool VideoRecordingRuns()
{
    return Video.On;
}

void StopVideoRecording()
{
    if (!Video.On) return;
    Video.On = false;
    Note = "recorded " + ShortName(Video.Folder) + " (" + std::to_string(Video.Frames) + " frames)";
    NoteTime = StatusNoteTime();
}

void RecordVideoFrame()
{
    if (!Video.On || RunningConsole == nullptr) return;
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "frame-%06u.png", static_cast<unsigned>(Video.Frames + 1));
    std::string error;
    if (!WritePng((std::filesystem::path(Video.Folder) / leaf).string(), ConsoleScreenshot(*RunningConsole), error)) {
        Video.On = false;
        Note = "video stopped: " + error;
        NoteTime = StatusNoteTime();
        return;
    }
    ++Video.Frames;
}
