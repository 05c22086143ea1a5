// The waveaudio device on SDL audio. The callback plays a copy of the device record taken while
// the device was paused, so the program's thread and the callback never share anything but the
// samples, which both touch with relaxed atomic access (one load or store a sample, 8-bit or
// 16-bit), and the count of samples played.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "desktop_internal.h"
#include "wave_device.h"

namespace {

// The program writes each frame's samples just ahead of where the device plays, so the host
// must take them in pieces well under a frame: about 6 ms or less, a power of two.
constexpr ULONG CallbackSeconds = 160;  // 1 / 160 s
constexpr Uint16 LeastCallbackSamples = 32;
constexpr uint8_t SilentByte = 0x80;  // unsigned 8-bit; a signed 16-bit sample's silence is 0

struct HostAudio {
    SDL_AudioDeviceID Device = 0;
    ULONG Rate = 0;      // the rate the SDL device was opened at
    USHORT Bits = 0;     // and its sample size
    WaveDevice Playing;  // the callback's own copy
    // Samples taken from the playlist since playback started; the program reads it as the
    // device's position.
    std::atomic<uint64_t> Played{0};
};

bool AudioSubsystem = false;
bool ReportedNoSound = false;

void Callback(void* userdata, Uint8* stream, int length)
{
    auto* audio = static_cast<HostAudio*>(userdata);
    const size_t bytes = WaveSampleBytes(audio->Playing);
    const size_t count = static_cast<size_t>(length) / bytes;
    const size_t written = PlaylistRender(audio->Playing, stream, count);
    audio->Played.fetch_add(written, std::memory_order_release);
    const size_t rest = static_cast<size_t>(length) - written * bytes;
    if (rest > 0) std::memset(stream + written * bytes, bytes == 1 ? SilentByte : 0, rest);
}

HostAudio* AudioOf(WaveDevice& device)
{
    return static_cast<HostAudio*>(device.BackendData);
}

void CloseHostDevice(HostAudio& audio)
{
    if (audio.Device != 0) SDL_CloseAudioDevice(audio.Device);
    audio.Device = 0;
    audio.Rate = 0;
    audio.Bits = 0;
}

// Opens SDL's device at the device's rate and sample size (SDL converts them to what the sound
// card takes). Without one the program runs on silently: one line says so, once.
void OpenHostDevice(HostAudio& audio, ULONG rate, USHORT bits)
{
    CloseHostDevice(audio);
    if (!AudioSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (!ReportedNoSound) std::fprintf(stderr, "pelkor: no sound: %s\n", SDL_GetError());
            ReportedNoSound = true;
            return;
        }
        AudioSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = bits == 16 ? AUDIO_S16SYS : AUDIO_U8;
    want.channels = 1;
    Uint16 samples = LeastCallbackSamples;
    while (samples * 2 <= rate / CallbackSeconds) samples = static_cast<Uint16>(samples * 2);
    want.samples = samples;
    want.callback = Callback;
    want.userdata = &audio;
    SDL_AudioSpec have{};
    audio.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio.Device == 0) {
        if (!ReportedNoSound) std::fprintf(stderr, "pelkor: no sound: %s\n", SDL_GetError());
        ReportedNoSound = true;
        return;
    }
    audio.Rate = rate;
    audio.Bits = bits;
}

}  // namespace

ULONG DesktopAudioOpen(WaveDevice& device)
{
    auto audio = std::make_unique<HostAudio>();
    OpenHostDevice(*audio, device.Rate, device.BitsPerSample);
    // No sound card (or no sound server): the program is told, so that it can say so and leave
    // the sound settings it cannot apply; it runs on silently all the same.
    if (audio->Device == 0) return MCIERR_HARDWARE;
    device.BackendData = audio.release();
    return MCIERR_SUCCESS;
}

void DesktopAudioStart(WaveDevice& device)
{
    HostAudio* audio = AudioOf(device);
    if (audio == nullptr) return;
    if (audio->Rate != device.Rate || audio->Bits != device.BitsPerSample)
        OpenHostDevice(*audio, device.Rate, device.BitsPerSample);
    if (audio->Device == 0) return;
    // Paused, the callback is not running and will not run until the copy is complete.
    SDL_PauseAudioDevice(audio->Device, 1);
    SDL_LockAudioDevice(audio->Device);
    audio->Playing = device;
    audio->Playing.BackendData = nullptr;
    audio->Played.store(0, std::memory_order_release);
    SDL_UnlockAudioDevice(audio->Device);
    SDL_PauseAudioDevice(audio->Device, 0);
}

void DesktopAudioStop(WaveDevice& device)
{
    HostAudio* audio = AudioOf(device);
    if (audio == nullptr || audio->Device == 0) return;
    SDL_PauseAudioDevice(audio->Device, 1);
    SDL_LockAudioDevice(audio->Device);
    audio->Playing.Playing = false;
    SDL_UnlockAudioDevice(audio->Device);
}

uint64_t DesktopAudioPlayed(WaveDevice& device)
{
    HostAudio* audio = AudioOf(device);
    return audio != nullptr ? audio->Played.load(std::memory_order_acquire) : 0;
}

void DesktopAudioClose(WaveDevice& device)
{
    HostAudio* audio = AudioOf(device);
    if (audio == nullptr) return;
    CloseHostDevice(*audio);
    delete audio;
    device.BackendData = nullptr;
}

void DesktopAudioShutdown()
{
    if (AudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    AudioSubsystem = false;
    ReportedNoSound = false;
}
