// Save states as bytes: the header that identifies and guards them, and the snapshot with the
// picture of its frame behind it. Files are the caller's business.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "machine.h"

namespace {

constexpr size_t ScreenImageSize = ScreenImageWidth * ScreenImageHeight;
// The snapshot goes whole into the file but for the synthesizer's write queue, of which only the
// queued writes are kept: the part before the queue and the part after it, then the writes.
constexpr size_t QueueAt = offsetof(ConsoleSnapshot, Synth) + offsetof(SynthSnapshot, Queue);
constexpr size_t QueueEnd = QueueAt + sizeof(SynthSnapshot::Queue);
constexpr size_t TailSize = sizeof(ConsoleSnapshot) - QueueEnd;
constexpr size_t FixedPayloadSize = QueueAt + TailSize;

// Header offsets.
constexpr size_t VersionAt = 8;
constexpr size_t LengthAt = 12;
constexpr size_t CartridgeAt = 16;
constexpr size_t ChecksumAt = 24;

void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutU64(uint8_t* at, uint64_t value)
{
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

uint64_t GetU64(const uint8_t* at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// The checksum covers the header before it (so a damaged version or cartridge hash is caught
// as damage) and the whole payload.
uint64_t Checksum(const uint8_t* bytes, size_t payloadLength)
{
    const uint64_t header = HashBytes(bytes, ChecksumAt);
    return HashBytes(bytes + SaveStateHeaderSize, payloadLength, header);
}

}  // namespace

size_t SaveStateMaxSize()
{
    return SaveStateLargest;
}

size_t EncodeSaveState(Console& c, uint8_t* bytes)
{
    if (ConsoleHeldMidFrame(c) != nullptr) return 0;
    // Taken in the console's own room, so that an 84 KB record needs no stack and no allocation.
    ConsoleSnapshot& staged = c.Rewind->Staged;
    CaptureConsole(c, staged);
    uint8_t* payload = bytes + SaveStateHeaderSize;
    // The record is copied as the compiler lays it out: the format version changes with it.
    const uint8_t* record = reinterpret_cast<const uint8_t*>(&staged);
    std::memcpy(payload, record, QueueAt);
    std::memcpy(payload + QueueAt, record + QueueEnd, TailSize);
    size_t length = FixedPayloadSize;
    const size_t queue = staged.Synth.Queued * sizeof(SynthWriteEvent);
    std::memcpy(payload + length, staged.Synth.Queue, queue);
    length += queue;
    std::memcpy(payload + length, c.Video.Image, ScreenImageSize);
    length += ScreenImageSize;

    std::memcpy(bytes, SaveStateMagic, sizeof SaveStateMagic);
    PutU32(bytes + VersionAt, SaveStateVersion);
    PutU32(bytes + LengthAt, static_cast<uint32_t>(length));
    PutU64(bytes + CartridgeAt, c.CartridgeHash);
    PutU64(bytes + ChecksumAt, Checksum(bytes, length));
    return SaveStateHeaderSize + length;
}

const char* DecodeSaveState(Console& c, const uint8_t* bytes, size_t size)
{
    // Loaded into a stopped frame, the state would be finished by the rest of that frame's run.
    if (const char* held = ConsoleHeldMidFrame(c)) return held;
    if (size < sizeof SaveStateMagic || std::memcmp(bytes, SaveStateMagic, sizeof SaveStateMagic) != 0) {
        return "not a Pelkor save state";
    }
    if (size < SaveStateHeaderSize) {
        return "the save state is cut short";
    }
    if (GetU32(bytes + VersionAt) != SaveStateVersion) {
        return "the save state has another format version than this Pelkor reads";
    }
    const size_t length = GetU32(bytes + LengthAt);
    if (size - SaveStateHeaderSize < length) {
        return "the save state is cut short";
    }
    if (size - SaveStateHeaderSize > length || Checksum(bytes, length) != GetU64(bytes + ChecksumAt)) {
        return "the save state is damaged";
    }
    if (GetU64(bytes + CartridgeAt) != c.CartridgeHash) {
        return "the save state belongs to another cartridge";
    }
    const uint8_t* payload = bytes + SaveStateHeaderSize;
    if (length < FixedPayloadSize) {
        return "the save state is damaged";
    }
    ConsoleSnapshot& staged = c.Rewind->Staged;
    uint8_t* record = reinterpret_cast<uint8_t*>(&staged);
    std::memcpy(record, payload, QueueAt);
    std::memcpy(record + QueueEnd, payload + QueueAt, TailSize);
    const size_t queued = staged.Synth.Queued;
    if (queued > SynthQueueLength || length != FixedPayloadSize + queued * sizeof(SynthWriteEvent) + ScreenImageSize) {
        return "the save state is damaged";
    }
    std::memcpy(staged.Synth.Queue, payload + FixedPayloadSize, queued * sizeof(SynthWriteEvent));
    if (const char* problem = ConsoleSnapshotProblem(c, staged)) {
        std::snprintf(c.Refusal, sizeof c.Refusal, "the save state holds a value this console cannot have: %s",
                      problem);
        return c.Refusal;
    }
    if (!RestoreConsole(c, staged)) {
        return "the save state holds values this console cannot have";
    }
    std::memcpy(c.Video.Image, payload + FixedPayloadSize + queued * sizeof(SynthWriteEvent), ScreenImageSize);
    RewindRestart(c);
    return nullptr;
}
