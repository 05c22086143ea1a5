// DIVE output: opening DIVE, registering the front end's copy of the picture as its image buffer,
// and the per-frame output with frame skipping, pacing and measurement.
#include <cstdint>
#include <cstring>

#include "audio_device.h"
#include "audio_stream.h"
#include "frontend.h"
#include "platform.h"
#include "sound.h"

HDIVE DiveInstance = NULLHANDLE;
uint8_t DisplayImage[ScreenImageWidth * ScreenImageHeight];
ULONG ImageBufferNumber = 0;
bool ImageBufferAllocated = false;

namespace {

constexpr char UnableTitle[] = "   This program is unable to run.";
constexpr ULONG FormatBufferLength = 100;
constexpr ULONG LeastScreenDepth = 8;  // LUT8 pictures need a palette of 256 colours

void ShowStartFailure(const char* text)
{
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, UnableTitle, 0, MB_OK | MB_INFORMATION);
}

}  // namespace

bool DisplayOpen()
{
    BYTE formats[FormatBufferLength] = {};
    DIVE_CAPS caps = {};
    caps.ulStructLen = DIVE_CAPS_SIZE_OS2;
    caps.ulFormatLength = FormatBufferLength;
    caps.pFormatData = formats;
    if (DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN) != DIVE_SUCCESS) {
        ShowStartFailure("Error: DIVE routines cannot function in this system environment.");
        return false;
    }
    if (caps.ulDepth < LeastScreenDepth) {
        ShowStartFailure("Error: Not enough screen colors to run DIVE.  Must be at least 256 colors.");
        return false;
    }
    if (DiveOpen(&DiveInstance, FALSE, nullptr) != DIVE_SUCCESS) {
        ShowStartFailure("Error: Unable to open an instance of DIVE.");
        return false;
    }
    return true;
}

bool DisplayAllocImage()
{
    ImageBufferNumber = 0;
    ImageBufferAllocated = false;
    if (DiveAllocImageBuffer(DiveInstance, &ImageBufferNumber, FOURCC_LUT8, ScreenImageWidth, ScreenImageHeight,
                             ScreenImageWidth, DisplayImage) != DIVE_SUCCESS) {
        return false;
    }
    ImageBufferAllocated = true;
    WinSetVisibleRegionNotify(ClientWindow, TRUE);
    // The blitter is set up as soon as the queue is drained.
    WinPostMsg(FrameWindow, WM_VRNENABLED, nullptr, nullptr);
    return true;
}

bool DisplayFreeImage()
{
    if (ImageBufferAllocated) {
        DiveFreeImageBuffer(DiveInstance, ImageBufferNumber);
        ImageBufferNumber = 0;
        ImageBufferAllocated = false;
    }
    return true;
}

namespace {

constexpr double MicrosecondsPerSecond = 1000000.0;

// Fast-forward and slow motion are silent: the stream cannot play frames that come faster or
// slower than the device takes them. One silence at the start; each frame's writes are then
// applied unheard, and the first frame at the console's speed starts the stream afresh.
void RenderSound(bool fast)
{
    const bool muted = fast || SlowMotion != 0;
    if (muted) {
        if (!Pacer.SpeedMuted) {
            SoundSilence();
            Pacer.SpeedMuted = true;
        }
        SynthSkip();
        return;
    }
    Pacer.SpeedMuted = false;
    SynthRender();
    if (RewindHeld) {
        // Rewinding is silent: what the frames played going forward would only be noise backwards.
        SoundSilence();
    }
}

// In fast-forward the picture is shown at most at the video system's rate: the frames between
// are the host's time better spent on emulation. The rate measurement stands still meanwhile,
// since the figures are of the console's speed.
bool ShowFastPicture()
{
    const uint64_t now = PlatformMicroseconds();
    const auto period = static_cast<uint64_t>(MicrosecondsPerSecond / CurrentTargetRates()[0]);
    if (Pacer.FastShownAt != 0 && now - Pacer.FastShownAt < period) {
        return false;
    }
    Pacer.FastShownAt = now;
    return true;
}

}  // namespace

void ShowConsolePicture()
{
    if (RunningConsole == nullptr || !ImageBufferAllocated) {
        return;
    }
    std::memcpy(DisplayImage, ConsolePicture(*RunningConsole), sizeof DisplayImage);
    DiveBlitImage(DiveInstance, ImageBufferNumber, DIVE_BUFFER_SCREEN);
    PaintPictureBars();
}

void DisplayFrame()
{
    const bool fast = FastForwarding();
    if (fast != Pacer.FastForwardRan) {
        Pacer.FastForwardRan = fast;
        Pacer.FastShownAt = 0;
        RestartRateMeasurement();
        ShowStatusText();
    }
    // The frame's sound is made whether or not its picture is shown.
    RenderSound(fast);
    RecordVideoFrame();
    PaceFrame();
    const uint32_t phase = FramePhase & (FramePhases - 1);
    const bool shown = fast ? ShowFastPicture() : SkipPatterns[ValidSkipLevel(SkipLevel)][phase] != 0;
    if (shown) {
        // DIVE's buffer lives as long as the window; each console's picture is copied into it.
        if (RunningConsole != nullptr) {
            std::memcpy(DisplayImage, ConsolePicture(*RunningConsole), sizeof DisplayImage);
        }
        if (ScopeLines != 0) {
            if (AudioDevice.WideBuffer != nullptr) {
                DrawScope(AudioDevice.WideBuffer, AudioDevice.Length);
            } else {
                DrawScope(AudioDevice.SampleBuffer, AudioDevice.SampleBuffer != nullptr ? AudioDevice.Length : 0);
            }
        }
        DiveBlitImage(DiveInstance, ImageBufferNumber, DIVE_BUFFER_SCREEN);
        PaintPictureBars();
        if (!fast) {
            ++FramesShown;
            if (MeasureCountdown > 0) {
                --MeasureCountdown;
            } else {
                MeasureRate();
            }
        }
    }
    FramePhase = (phase + 1) & (FramePhases - 1);
}
