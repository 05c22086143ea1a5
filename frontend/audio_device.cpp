// Audio output: the waveaudio device playing one shared sample buffer in an endless playlist loop.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "audio_device.h"
#include "os2.h"

AudioDeviceState AudioDevice = {};

namespace {

char WaveaudioDeviceType[] = "Waveaudio";
constexpr USHORT NoUserParameter = 0;
constexpr USHORT NarrowBits = 8;
constexpr USHORT WideBits = 16;

constexpr ULONG OpenFlags = MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_SHAREABLE;
constexpr ULONG SetFlags = MCI_WAIT | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE;
// Neither wait nor notify: the call returns while the playlist runs.
constexpr ULONG PlayFlags = 0;
constexpr ULONG CloseFlags = MCI_WAIT;

constexpr USHORT ErrorTextSize = 128;
constexpr size_t ErrorMessageSize = ErrorTextSize + 16;
constexpr char ErrorTitle[] = "MCI Error has occurred!";
constexpr ULONG ErrorBoxStyle = MB_OK | MB_INFORMATION;

// The device's position for the synthesizer, in samples; the last answer again should the
// device not give one.
ULONG LastPosition = 0;

uint32_t DevicePosition()
{
    MCI_STATUS_PARMS status = {};
    status.ulItem = MCI_STATUS_POSITION;
    if (AudioDevice.Open && mciSendCommand(AudioDevice.DeviceId, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, &status,
                                           NoUserParameter) == MCIERR_SUCCESS) {
        LastPosition = status.ulReturn;
    }
    return LastPosition;
}

void FreeSampleBuffer()
{
    delete[] AudioDevice.SampleBuffer;
    AudioDevice.SampleBuffer = nullptr;
    delete[] AudioDevice.WideBuffer;
    AudioDevice.WideBuffer = nullptr;
}

// A silent buffer of Length samples of `bits`, which the playlist's data instruction plays: the
// device plays its silence until the first render writes ahead of it.
bool AllocateSampleBuffer(USHORT bits)
{
    FreeSampleBuffer();
    const uint32_t length = AudioDevice.Length;
    void* data = nullptr;
    if (bits == WideBits) {
        AudioDevice.WideBuffer = new (std::nothrow) int16_t[length];
        if (AudioDevice.WideBuffer == nullptr) return false;
        std::fill(AudioDevice.WideBuffer, AudioDevice.WideBuffer + length, int16_t{0});
        data = AudioDevice.WideBuffer;
    } else {
        AudioDevice.SampleBuffer = new (std::nothrow) uint8_t[length];
        if (AudioDevice.SampleBuffer == nullptr) return false;
        std::memset(AudioDevice.SampleBuffer, SampleCentre, length);
        data = AudioDevice.SampleBuffer;
    }
    AudioDevice.BitsPerSample = bits;
    AudioDevice.Playlist[PlaylistData] = {DATA_OPERATION, reinterpret_cast<ULONG_PTR>(data),
                                          static_cast<ULONG_PTR>(length) * (bits / 8), 0};
    return true;
}

ULONG SetFormat(USHORT bits)
{
    AudioDevice.SetParms = {};
    AudioDevice.SetParms.ulSamplesPerSec = AudioDevice.Rate;
    AudioDevice.SetParms.usBitsPerSample = bits;
    return mciSendCommand(AudioDevice.DeviceId, MCI_SET, SetFlags, &AudioDevice.SetParms, NoUserParameter);
}

// Used after MCI_SET or MCI_PLAY failed: the device would never be used again, and leaving it
// open could keep the next AudioOpen from getting it. Its own failure has been reported already.
void CloseFailedDevice(USHORT deviceId)
{
    AudioDevice.CloseParms = {};
    mciSendCommand(deviceId, MCI_CLOSE, CloseFlags, &AudioDevice.CloseParms, NoUserParameter);
}

}  // namespace

bool AudioOpen(uint32_t rate, uint32_t length, bool wide)
{
    // Callers close before they reopen; should one not, the running device must not lose its buffer.
    if (AudioDevice.Open) {
        AudioClose();
    }
    AudioDevice.Open = false;
    if (rate == 0 || length == 0) {
        return false;
    }

    AudioDevice.Rate = rate;
    AudioDevice.Length = length;
    // A buffer left by a failed open is not read by any device.
    if (!AllocateSampleBuffer(wide ? WideBits : NarrowBits)) {
        FreeSampleBuffer();
        return false;
    }
    AudioDevice.Playlist[PlaylistBranch] = {BRANCH_OPERATION, 0, PlaylistData, 0};
    AudioDevice.Playlist[PlaylistExit] = {EXIT_OPERATION, 0, 0, 0};

    AudioDevice.OpenParms = {};
    AudioDevice.OpenParms.pszDeviceType = WaveaudioDeviceType;
    AudioDevice.OpenParms.pszElementName = reinterpret_cast<PSZ>(AudioDevice.Playlist);
    ULONG rc = mciSendCommand(0, MCI_OPEN, OpenFlags, &AudioDevice.OpenParms, NoUserParameter);
    AudioDevice.Missing = rc == MCIERR_HARDWARE;
    if (rc != MCIERR_SUCCESS) {
        // No device at all is no fault of the settings: the status line says it, once, and the
        // game runs on silently.
        if (AudioDevice.Missing) {
            FreeSampleBuffer();
            NoteNoSoundDevice();
        } else {
            AudioError(rc);
        }
        return false;
    }
    AudioDevice.DeviceId = AudioDevice.OpenParms.usDeviceID;

    // Only rate and sample size: one channel of PCM is what the device plays unset.
    rc = SetFormat(AudioDevice.BitsPerSample);
    if (rc != MCIERR_SUCCESS && AudioDevice.BitsPerSample == WideBits) {
        // Bytes still play, only with the quietest levels rounded away: not worth a message. The
        // device reads the playlist from MCI_PLAY on, so its data may change until then.
        if (!AllocateSampleBuffer(NarrowBits)) {
            CloseFailedDevice(AudioDevice.DeviceId);
            return false;
        }
        rc = SetFormat(NarrowBits);
    }
    if (rc != MCIERR_SUCCESS) {
        AudioError(rc);
        CloseFailedDevice(AudioDevice.DeviceId);
        return false;
    }

    AudioDevice.PlayParms = {};
    rc = mciSendCommand(AudioDevice.DeviceId, MCI_PLAY, PlayFlags, &AudioDevice.PlayParms, NoUserParameter);
    if (rc != MCIERR_SUCCESS) {
        AudioError(rc);
        CloseFailedDevice(AudioDevice.DeviceId);
        return false;
    }

    AudioDevice.Open = true;
    LastPosition = 0;
    if (AudioDevice.WideBuffer != nullptr) {
        SynthInit(rate, length, AudioDevice.WideBuffer, DevicePosition);
    } else {
        SynthInit(rate, length, AudioDevice.SampleBuffer, DevicePosition);
    }
    return true;
}

void AudioClose()
{
    SynthStop();
    if (AudioDevice.Open) {
        // Let the playlist run into its exit instead of looping.
        AudioDevice.Playlist[PlaylistBranch].ulOperandTwo = PlaylistExit;
        AudioDevice.CloseParms = {};
        ULONG rc =
            mciSendCommand(AudioDevice.DeviceId, MCI_CLOSE, CloseFlags, &AudioDevice.CloseParms, NoUserParameter);
        if (rc != MCIERR_SUCCESS) {
            AudioError(rc);
        }
        AudioDevice.Open = false;
    }
    // Only now: the device reads the buffer until it is closed.
    FreeSampleBuffer();
}

void NoteNoSoundDevice()
{
    AudioDevice.MissingSaid = true;
}

void AudioError(ULONG code)
{
    char text[ErrorTextSize] = {};
    char message[ErrorMessageSize];
    if (mciGetErrorString(code, text, ErrorTextSize) == MCIERR_SUCCESS) {
        text[ErrorTextSize - 1] = '\0';
        std::snprintf(message, sizeof message, "Error: %s", text);
    } else {
        std::snprintf(message, sizeof message, "Error #: %d", static_cast<int>(static_cast<int32_t>(code)));
    }
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, message, ErrorTitle, 0, ErrorBoxStyle);
}
