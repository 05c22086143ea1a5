// mciSendCommand for the waveaudio device, and the error texts of mciGetErrorString.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "backend.h"
#include "test_hooks.h"
#include "wave_device.h"

namespace os2core {

namespace {

// Runs up to four waveaudio devices behind mciSendCommand and leaves the sound itself to the
// active backend. Opening fills a free slot in Devices and returns its ID; later commands find the
// slot by that ID. Set, Play, Stop and Close share StopDevice, which keeps the Playing flag in
// step with the backend. Tests can plant a failure for a message, and it is returned before the
// command is looked at.
constexpr int MaxWaveDevices = 4;
WaveDevice Devices[MaxWaveDevices];

constexpr USHORT HighestMessage = MCI_SET;
// Indexed by message number, which is why both users check against HighestMessage first.
// MCIERR_SUCCESS means nothing is planted.
ULONG InjectedFailure[HighestMessage + 1] = {};

constexpr ULONG LowestRate = 1000;
constexpr ULONG HighestRate = 192000;

WaveDevice* FindDevice(USHORT id)
{
    for (WaveDevice& device : Devices) {
        if (device.InUse && device.Id == id) return &device;
    }
    return nullptr;
}

// Accepts the type name in any letter case with optional digits after it: "WaveAudio01" matches,
// "waveaudio1x" does not. A shorter string fails at its terminator, so nothing past its end is
// read.
bool IsWaveaudio(PCSZ type)
{
    constexpr char Name[] = "waveaudio";
    if (type == nullptr) return false;
    size_t i = 0;
    for (; Name[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(type[i])) != Name[i]) return false;
    }
    // A device number may follow the type, as in "Waveaudio01".
    for (; type[i] != '\0'; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(type[i]))) return false;
    }
    return true;
}

// Calls the backend only if the device is playing, so stopping twice is harmless.
void StopDevice(WaveDevice& device)
{
    if (device.Playing) ActiveBackend().AudioStop(device);
    device.Playing = false;
}

ULONG Open(ULONG flags, PVOID parameters)
{
    auto* open = static_cast<PMCI_OPEN_PARMS>(parameters);
    if (open == nullptr) return MCIERR_MISSING_PARAMETER;
    constexpr ULONG Known = MCI_WAIT | MCI_NOTIFY | MCI_OPEN_PLAYLIST | MCI_OPEN_SHAREABLE | MCI_OPEN_ELEMENT |
                            MCI_OPEN_ALIAS | MCI_OPEN_TYPE_ID;
    if ((flags & ~Known) != 0) return MCIERR_INVALID_FLAG;
    if ((flags & (MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS)) != 0) return MCIERR_UNSUPPORTED_FUNCTION;
    if (!IsWaveaudio(open->pszDeviceType)) return MCIERR_INVALID_DEVICE_NAME;
    // Only playlists can be opened. The pointer to the instructions travels in pszElementName,
    // which is why it is cast rather than read as a file name.
    if ((flags & MCI_OPEN_PLAYLIST) == 0) return MCIERR_UNSUPPORTED_FUNCTION;
    auto* playlist = reinterpret_cast<const PLAYLIST_INSTRUCTION*>(open->pszElementName);
    ULONG length = 0;
    if (!CheckPlaylist(playlist, length)) return MCIERR_INVALID_PLAYLIST;
    WaveDevice* free = nullptr;
    for (WaveDevice& device : Devices) {
        if (!device.InUse) {
            free = &device;
            break;
        }
    }
    if (free == nullptr) return MCIERR_DEVICE_LOCKED;
    // Takes the lowest ID not in use: with 1 and 3 open, the new device gets 2. IDs start at 1,
    // and the search runs before the slot is marked as used.
    USHORT id = 1;
    while (FindDevice(id) != nullptr) ++id;
    *free = WaveDevice{};
    free->InUse = true;
    free->Id = id;
    free->Source = playlist;
    ULONG result = ActiveBackend().AudioOpen(*free);
    // On failure the slot is cleared and becomes free again, and the caller's usDeviceID is not
    // written.
    if (result != MCIERR_SUCCESS) {
        *free = WaveDevice{};
        return result;
    }
    open->usDeviceID = id;
    return MCIERR_SUCCESS;
}

ULONG Set(WaveDevice& device, ULONG flags, PVOID parameters)
{
    auto* set = static_cast<PMCI_WAVE_SET_PARMS>(parameters);
    if (set == nullptr) return MCIERR_MISSING_PARAMETER;
    constexpr ULONG Known = MCI_WAIT | MCI_NOTIFY | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE;
    if ((flags & ~Known) != 0) return MCIERR_INVALID_FLAG;
    const bool bitsGiven = (flags & MCI_WAVE_SET_BITSPERSAMPLE) != 0;
    const bool rateGiven = (flags & MCI_WAVE_SET_SAMPLESPERSEC) != 0;
    if (bitsGiven && set->usBitsPerSample != 8 && set->usBitsPerSample != 16) return MCIERR_UNSUPPORTED_FORMAT;
    if (rateGiven && (set->ulSamplesPerSec < LowestRate || set->ulSamplesPerSec > HighestRate))
        return MCIERR_UNSUPPORTED_FORMAT;
    const ULONG rate = rateGiven ? set->ulSamplesPerSec : device.Rate;
    const USHORT bits = bitsGiven ? set->usBitsPerSample : device.BitsPerSample;
    if (rate != device.Rate || bits != device.BitsPerSample) {
        // The host plays one format at a time: a change restarts it, from where the playlist stands.
        bool playing = device.Playing;
        StopDevice(device);
        device.Rate = rate;
        device.BitsPerSample = bits;
        if (playing) {
            device.Playing = true;
            ActiveBackend().AudioStart(device);
        }
    }
    return MCIERR_SUCCESS;
}

ULONG Play(WaveDevice& device, ULONG flags)
{
    constexpr ULONG Known = MCI_WAIT | MCI_NOTIFY;
    if ((flags & ~Known) != 0) return MCIERR_INVALID_FLAG;
    StopDevice(device);
    // Play starts from the beginning even when the device was already playing; it is stopped first
    // so the backend is not running during the rewind.
    PlaylistRewind(device);
    device.Playing = true;
    ActiveBackend().AudioStart(device);
    return MCIERR_SUCCESS;
}

// Answers only the position, and only when MCI_STATUS_ITEM is given. Differences survive the wrap:
// a reading of 4294967290 followed by 10 gives 16 in unsigned arithmetic.
ULONG Status(WaveDevice& device, ULONG flags, PVOID parameters)
{
    auto* status = static_cast<PMCI_STATUS_PARMS>(parameters);
    if (status == nullptr) return MCIERR_MISSING_PARAMETER;
    constexpr ULONG Known = MCI_WAIT | MCI_NOTIFY | MCI_STATUS_ITEM;
    if ((flags & ~Known) != 0) return MCIERR_INVALID_FLAG;
    if ((flags & MCI_STATUS_ITEM) == 0) return MCIERR_MISSING_PARAMETER;
    if (status->ulItem != MCI_STATUS_POSITION) return MCIERR_UNSUPPORTED_FUNCTION;
    // Modulo 2^32 by the ULONG: callers take differences.
    status->ulReturn = static_cast<ULONG>(ActiveBackend().AudioPlayed(device));
    return MCIERR_SUCCESS;
}

ULONG Close(WaveDevice& device)
{
    StopDevice(device);
    // The backend gets the record before it is cleared, since clearing also frees the slot and its
    // ID.
    ActiveBackend().AudioClose(device);
    device = WaveDevice{};
    return MCIERR_SUCCESS;
}

struct ErrorText {
    ULONG Code;
    const char* Text;
};

// mciGetErrorString searches these rows; a code without a row yields an empty string and an error.
const ErrorText ErrorTexts[] = {
    {MCIERR_SUCCESS, "The command completed."},
    {MCIERR_INVALID_DEVICE_ID, "The device ID is not that of an open device."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The device cannot do what was asked."},
    {MCIERR_MISSING_PARAMETER, "A required parameter block is missing."},
    {MCIERR_INVALID_FLAG, "A flag of the command is not valid for it."},
    {MCIERR_INVALID_DEVICE_NAME, "There is no device of that type."},
    {MCIERR_DEVICE_LOCKED, "Every waveaudio device is already open."},
    {MCIERR_OUT_OF_MEMORY, "There is not enough memory for the device."},
    {MCIERR_INVALID_BUFFER, "The buffer given for the answer is not usable."},
    {MCIERR_INVALID_PLAYLIST, "The playlist cannot be played."},
    {MCIERR_UNSUPPORTED_FORMAT, "The device cannot play samples in that format."},
    {MCIERR_HARDWARE, "The sound hardware could not be opened."},
    {MCIERR_DEVICE_NOT_READY, "The device is not ready."},
};

}  // namespace

void ResetMci()
{
    for (WaveDevice& device : Devices) {
        // Calls Close directly rather than through mciSendCommand, so a planted failure cannot
        // keep a device open.
        if (device.InUse) Close(device);
    }
    std::fill(std::begin(InjectedFailure), std::end(InjectedFailure), MCIERR_SUCCESS);
}

}  // namespace os2core

using namespace os2core;

void PlatformInjectMciFailure(USHORT message, ULONG code)
{
    if (message <= HighestMessage) InjectedFailure[message] = code;
}

ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2, USHORT)
{
    if (usMessage <= HighestMessage && InjectedFailure[usMessage] != MCIERR_SUCCESS) {
        ULONG code = InjectedFailure[usMessage];
        // A planted failure works once: it is cleared here and the next command with this message
        // runs normally.
        InjectedFailure[usMessage] = MCIERR_SUCCESS;
        return code;
    }
    // Handled before the device lookup, because no ID exists until the open succeeds.
    if (usMessage == MCI_OPEN) return Open(ulParam1, pParam2);
    WaveDevice* device = FindDevice(usDeviceID);
    switch (usMessage) {
    case MCI_SET: return device != nullptr ? Set(*device, ulParam1, pParam2) : MCIERR_INVALID_DEVICE_ID;
    case MCI_PLAY: return device != nullptr ? Play(*device, ulParam1) : MCIERR_INVALID_DEVICE_ID;
    case MCI_STOP:
        if (device == nullptr) return MCIERR_INVALID_DEVICE_ID;
        StopDevice(*device);
        return MCIERR_SUCCESS;
    case MCI_STATUS: return device != nullptr ? Status(*device, ulParam1, pParam2) : MCIERR_INVALID_DEVICE_ID;
    case MCI_CLOSE: return device != nullptr ? Close(*device) : MCIERR_INVALID_DEVICE_ID;
    default: return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

ULONG mciGetErrorString(ULONG ulError, PSZ pszReturnString, USHORT usLength)
{
    if (pszReturnString == nullptr || usLength == 0) return MCIERR_INVALID_BUFFER;
    for (const ErrorText& entry : ErrorTexts) {
        if (entry.Code != ulError) continue;
        // Long texts are cut to fit the terminator: with usLength 5, "The command completed."
        // becomes "The " and the call still succeeds.
        size_t length = std::min(std::strlen(entry.Text), static_cast<size_t>(usLength - 1));
        std::memcpy(pszReturnString, entry.Text, length);
        pszReturnString[length] = '\0';
        return MCIERR_SUCCESS;
    }
    pszReturnString[0] = '\0';
    return MCIERR_UNRECOGNIZED_COMMAND;
}
