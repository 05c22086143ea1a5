// The headless waveaudio device: consumes its playlist as the virtual clock advances and
// appends what it plays to the WAV file.
#include <algorithm>

#include "headless.h"
#include "wave_device.h"
#include "wav_file.h"

namespace {

struct DeviceClock {
    bool InUse = false;
    USHORT Id = 0;
    WaveDevice* Device = nullptr;
    uint64_t Start = 0;   // clock time playback started, microseconds
    uint64_t Played = 0;  // samples taken since then
};

constexpr int MaxDevices = 4;
DeviceClock Clocks[MaxDevices];
WavFile Wav;
bool WavWanted = false;
uint64_t Now = 0;

constexpr uint64_t MicrosecondsPerSecond = 1000000;

DeviceClock* ClockOf(const WaveDevice& device)
{
    for (DeviceClock& clock : Clocks) {
        if (clock.InUse && clock.Device == &device) return &clock;
    }
    return nullptr;
}

void PlayUpTo(DeviceClock& clock, uint64_t now)
{
    WaveDevice& device = *clock.Device;
    if (!device.Playing || now < clock.Start) return;
    // Whole samples due since the start, so that rounding never drifts.
    uint64_t due = (now - clock.Start) * device.Rate / MicrosecondsPerSecond;
    uint8_t chunk[8192];
    const size_t bytes = WaveSampleBytes(device);
    while (clock.Played < due && device.Playing) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(due - clock.Played, sizeof chunk / bytes));
        size_t got = PlaylistRender(device, chunk, want);
        clock.Played += got;
        if (WavWanted) WavAppend(Wav, chunk, got, device.Rate, device.BitsPerSample);
        if (got < want) break;
    }
    RunReport.WavSamples = Wav.Samples;
}

}  // namespace

ULONG HeadlessAudioOpen(WaveDevice& device)
{
    for (DeviceClock& clock : Clocks) {
        if (clock.InUse) continue;
        clock = DeviceClock{true, device.Id, &device, Now, 0};
        return MCIERR_SUCCESS;
    }
    return MCIERR_DEVICE_LOCKED;
}

void HeadlessAudioStart(WaveDevice& device)
{
    if (DeviceClock* clock = ClockOf(device)) {
        clock->Start = Now;
        clock->Played = 0;
    }
}

void HeadlessAudioStop(WaveDevice& device)
{
    // What was due before the stop has been played.
    if (DeviceClock* clock = ClockOf(device)) PlayUpTo(*clock, Now);
}

void HeadlessAudioClose(WaveDevice& device)
{
    if (DeviceClock* clock = ClockOf(device)) {
        PlayUpTo(*clock, Now);
        *clock = DeviceClock{};
    }
}

uint64_t HeadlessAudioPlayed(WaveDevice& device)
{
    // The clock moves only in waits, and each wait has played what was due by then.
    DeviceClock* clock = ClockOf(device);
    return clock != nullptr ? clock->Played : 0;
}

void HeadlessAudioCatchUp(uint64_t now)
{
    Now = now;
    for (DeviceClock& clock : Clocks) {
        if (clock.InUse) PlayUpTo(clock, now);
    }
}

bool HeadlessAudioBegin(const std::string& wavPath, std::string& error)
{
    for (DeviceClock& clock : Clocks) clock = DeviceClock{};
    Now = 0;
    WavWanted = !wavPath.empty();
    Wav = WavFile{};
    return !WavWanted || WavOpen(Wav, wavPath, error);
}

bool HeadlessAudioEnd(std::string& error)
{
    bool good = !WavWanted || WavFinish(Wav, error);
    WavWanted = false;
    return good;
}
