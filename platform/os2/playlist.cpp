// The playlist processor of the waveaudio device.
#include <atomic>
#include <cstring>

#include "wave_device.h"

// Validates a waveaudio playlist, snapshots it and plays the snapshot as a byte stream.
// PlaylistRewind runs CheckPlaylist on device.Source, copies the accepted instructions into
// device.Program and resets the position. PlaylistRender resumes from Instruction and Offset on
// each call, so a buffer may end inside a data block. Only instructions are copied; sample bytes
// are read from the program's memory while rendering.
bool CheckPlaylist(const PLAYLIST_INSTRUCTION* playlist, ULONG& length)
{
    length = 0;
    if (playlist == nullptr) return false;
    bool visited[MCI_MAX_PLAYLIST] = {};
    bool dataSinceStart = false;
    ULONG at = 0;
    // Each instruction is visited once; coming back to one closes a loop.
    for (;;) {
        if (at >= MCI_MAX_PLAYLIST) return false;
        // Highest index reached plus one, not a count of instructions: a branch at 0 to an exit at
        // 5 gives 6, so branch targets stay valid in the copy.
        if (at + 1 > length) length = at + 1;
        // The flag covers the whole walk, so a loop without data that is entered after data passes
        // here; the idle bound in PlaylistRender ends it.
        if (visited[at]) return dataSinceStart;
        visited[at] = true;
        const PLAYLIST_INSTRUCTION& instruction = playlist[at];
        switch (instruction.ulOperation) {
        case DATA_OPERATION:
            if (instruction.ulOperandTwo > 0) {
                if (instruction.ulOperandOne == 0) return false;
                dataSinceStart = true;
            }
            ++at;
            break;
        case BRANCH_OPERATION:
            at = static_cast<ULONG>(instruction.ulOperandTwo);
            // Tests the uncast operand, so a value that the cast would wrap into range is still
            // refused.
            if (instruction.ulOperandTwo >= MCI_MAX_PLAYLIST) return false;
            break;
        case EXIT_OPERATION: return true;
        default: return false;
        }
    }
}

void PlaylistRewind(WaveDevice& device)
{
    ULONG length = 0;
    // A refused list can leave a partial length; zero makes PlaylistRender stop at once.
    if (!CheckPlaylist(device.Source, length)) length = 0;
    std::memcpy(device.Program, device.Source, sizeof(PLAYLIST_INSTRUCTION) * length);
    device.Length = length;
    device.Instruction = 0;
    device.Offset = 0;
}

size_t PlaylistRender(WaveDevice& device, uint8_t* out, size_t count)
{
    size_t written = 0;
    // Instructions passed without a sample: a bound against a playlist that loops without data.
    ULONG idle = 0;
    while (written < count && device.Playing) {
        if (device.Instruction >= device.Length || idle > 2 * MCI_MAX_PLAYLIST) {
            device.Playing = false;
            break;
        }
        const PLAYLIST_INSTRUCTION& instruction = device.Program[device.Instruction];
        switch (instruction.ulOperation) {
        case DATA_OPERATION: {
            ULONG_PTR remaining = instruction.ulOperandTwo - device.Offset;
            // The subtraction is unsigned and wraps when Offset is past the end, hence the second
            // test.
            if (remaining == 0 || device.Offset > instruction.ulOperandTwo) {
                ++device.Instruction;
                device.Offset = 0;
                ++idle;
                break;
            }
            size_t take = count - written;
            if (take > remaining) take = static_cast<size_t>(remaining);
            // The program rewrites these bytes while they play; each is read once, untorn.
            uint8_t* data = reinterpret_cast<uint8_t*>(instruction.ulOperandOne) + device.Offset;
            for (size_t i = 0; i < take; ++i)
                out[written + i] = std::atomic_ref<uint8_t>(data[i]).load(std::memory_order_relaxed);
            written += take;
            device.Offset += take;
            idle = 0;
            break;
        }
        case BRANCH_OPERATION:
            device.Instruction = static_cast<ULONG>(instruction.ulOperandTwo);
            device.Offset = 0;
            ++idle;
            break;
        // Instruction stays on the exit, so playing again needs PlaylistRewind first.
        case EXIT_OPERATION:
        default: device.Playing = false; break;
        }
    }
    return written;
}
