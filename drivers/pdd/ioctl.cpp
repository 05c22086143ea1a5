// Generic IOCtl, category 0x80: the version, the configuration, thresholds and digital values in
// and out, and the reading, at once or after the next press or sample.
#include <cstring>

#include "dravik.h"

namespace {

using dravik::LoadWord;
using dravik::StoreWord;

enum class Buffer {
    DataOut,  // the function writes the data buffer
    ParamIn,  // the function reads the parameter buffer
};

struct IoctlFunctionEntry {
    uint8_t Function;
    Buffer Kind;
    uint16_t Length;
};

constexpr IoctlFunctionEntry Functions[] = {
    {GameFunctionVersion, Buffer::DataOut, sizeof(GameVersion)},
    {GameFunctionGetConfig, Buffer::DataOut, sizeof(GameConfig)},
    {GameFunctionSetConfig, Buffer::ParamIn, sizeof(GameConfig)},
    {GameFunctionGetThresholds, Buffer::DataOut, sizeof(GameThresholds)},
    {GameFunctionSetThresholds, Buffer::ParamIn, sizeof(GameThresholds)},
    {GameFunctionGetDigital, Buffer::DataOut, sizeof(GameDigitalValues)},
    {GameFunctionSetDigital, Buffer::ParamIn, sizeof(GameDigitalValues)},
    {GameFunctionRead, Buffer::DataOut, sizeof(GameReading)},
    {GameFunctionReadAfterPress, Buffer::DataOut, sizeof(GameReading)},
    {GameFunctionReadAfterSample, Buffer::DataOut, sizeof(GameReading)},
};

const IoctlFunctionEntry* FindFunction(uint8_t function)
{
    for (const IoctlFunctionEntry& entry : Functions) {
        if (entry.Function == function) return &entry;
    }
    return nullptr;
}

// The records are runs of words: copied word by word, each whole.
template <typename Record>
void CopyOut(const Record& from, uint8_t* to)
{
    static_assert(sizeof(Record) % sizeof(uint16_t) == 0);
    const auto* words = reinterpret_cast<const uint16_t*>(&from);
    for (size_t i = 0; i < sizeof(Record) / sizeof(uint16_t); ++i) {
        const uint16_t word = LoadWord(words[i]);
        std::memcpy(to + i * sizeof word, &word, sizeof word);
    }
}

template <typename Record>
void CopyIn(const Record& from, Record& to)
{
    const auto* source = reinterpret_cast<const uint16_t*>(&from);
    auto* target = reinterpret_cast<uint16_t*>(&to);
    for (size_t i = 0; i < sizeof(Record) / sizeof(uint16_t); ++i) StoreWord(target[i], source[i]);
}

// Bits 1 and 2 say which axes are sampled; bit 0 alone asks for both.
uint16_t StoredStickFlags(uint16_t flags)
{
    if ((flags & (GameStickX | GameStickY)) != 0) return static_cast<uint16_t>(flags & ~GameStickBoth);
    if ((flags & GameStickBoth) != 0) return static_cast<uint16_t>(flags | GameStickX | GameStickY);
    return flags;
}

uint16_t GetConfig(uint8_t* data)
{
    GameConfig copy;
    CopyIn(Dravik.Game.Config, copy);
    for (uint16_t& flags : copy.StickFlags) {
        if ((flags & (GameStickX | GameStickY)) != 0) flags = static_cast<uint16_t>(flags | GameStickBoth);
    }
    std::memcpy(data, &copy, sizeof copy);
    return StatusDone;
}

uint16_t SetConfig(const uint8_t* params)
{
    GameConfig config;
    std::memcpy(&config, params, sizeof config);
    if (config.Mode != GameModeWord || config.Check != GameCheckWord) return StatusGeneralError;
    for (uint16_t& flags : config.StickFlags) flags = StoredStickFlags(flags);
    // The timer never sees half a configuration.
    const bool wereEnabled = KernelDisableInterrupts();
    CopyIn(config, Dravik.Game.Config);
    StoreWord(Dravik.TickCountdown, config.SampleTicks);
    KernelRestoreInterrupts(wereEnabled);
    return StatusDone;
}

uint16_t SetDigital(const uint8_t* params)
{
    GameDigitalValues values;
    std::memcpy(&values, params, sizeof values);
    for (const GameAxisWords& axis : values.Axis) {
        if (axis.Low == 0) return StatusGeneralError;
    }
    CopyIn(values, Dravik.Game.DigitalValues);
    return StatusDone;
}

// The press counters are read and cleared one by one in a single step each, so a press the
// timer counts meanwhile is reported by this reading or the next, never lost. An interrupted wait
// is an error: the caller's buffer holds no reading then, and a success would pass it off as one.
uint16_t Read(uint8_t function, uint8_t* data)
{
    if (function == GameFunctionReadAfterPress && !dravik::Wait(Dravik.ButtonEvent)) return StatusCallInterrupted;
    if (function == GameFunctionReadAfterSample && !dravik::Wait(Dravik.SampleEvent)) return StatusCallInterrupted;
    GameReading reading;
    for (int axis = 0; axis < GameAxes; ++axis) reading.Counts[axis] = LoadWord(Dravik.Game.Counts[axis]);
    reading.Buttons = LoadWord(Dravik.Game.Buttons);
    for (int button = 0; button < Buttons; ++button)
        reading.Presses[button] = dravik::TakeWord(Dravik.PressCounts[button]);
    std::memcpy(data, &reading, sizeof reading);
    return StatusDone;
}

uint16_t Carry(uint8_t function, uint8_t* buffer)
{
    switch (function) {
    case GameFunctionVersion: {
        const GameVersion version = {GameVersionNumber, 0};
        std::memcpy(buffer, &version, sizeof version);
        return StatusDone;
    }
    case GameFunctionGetConfig: return GetConfig(buffer);
    case GameFunctionSetConfig: return SetConfig(buffer);
    case GameFunctionGetThresholds: CopyOut(Dravik.Game.Thresholds, buffer); return StatusDone;
    case GameFunctionSetThresholds: {
        GameThresholds thresholds;
        std::memcpy(&thresholds, buffer, sizeof thresholds);
        CopyIn(thresholds, Dravik.Game.Thresholds);
        return StatusDone;
    }
    case GameFunctionGetDigital: CopyOut(Dravik.Game.DigitalValues, buffer); return StatusDone;
    case GameFunctionSetDigital: return SetDigital(buffer);
    case GameFunctionRead:
    case GameFunctionReadAfterPress:
    case GameFunctionReadAfterSample: return Read(function, buffer);
    default: return StatusUnknownCommand;
    }
}

}  // namespace

namespace dravik {

uint16_t GenericIoctl(RequestPacket& packet)
{
    if (PacketByte(packet, IoctlCategory) != GameCategory) return StatusUnknownCommand;
    const IoctlFunctionEntry* entry = FindFunction(PacketByte(packet, IoctlFunction));
    if (entry == nullptr) return StatusUnknownCommand;

    const bool dataOut = entry->Kind == Buffer::DataOut;
    const uint16_t length = PacketWord(packet, dataOut ? IoctlDataLength : IoctlParameterLength);
    const FarPointer buffer = PacketDword(packet, dataOut ? IoctlData : IoctlParameters);
    if (length != entry->Length) return StatusGeneralError;
    if (!DevHlpVerify(Dravik.DevHlp, FarSelector(buffer), FarOffset(buffer), length,
                      dataOut ? VerifyReadWrite : VerifyRead)) {
        return StatusGeneralError;
    }
    auto* bytes = static_cast<uint8_t*>(KernelFarToHost(buffer, length));
    if (bytes == nullptr) return StatusGeneralError;
    return Carry(entry->Function, bytes);
}

}  // namespace dravik
