// The plain cartridge: up to 32 KB of ROM at 0x8000, no banks.
#include <cstring>

#include "board.h"
#include "console_bus.h"
#include "debug_bus.h"

namespace {

constexpr uint8_t HeaderFirstA = 0x55;  // the two header orders a cartridge may carry
constexpr uint8_t HeaderFirstB = 0xAA;
constexpr uint32_t HeaderSize = 2;

bool ValidHeader(const uint8_t* header)
{
    return (header[0] == HeaderFirstA && header[1] == HeaderFirstB) ||
           (header[0] == HeaderFirstB && header[1] == HeaderFirstA);
}

// Copies at most 32 KB to 0x8000. The header is judged before the size.
BoardLoad Load(Console& c, const RomImage& cartridge, uint32_t& size)
{
    const std::span<const uint8_t> bytes = cartridge.Bytes;
    if (bytes.size() < HeaderSize) {
        return BoardLoad::ShortFile;
    }
    if (!ValidHeader(bytes.data())) {
        return BoardLoad::InvalidImage;
    }
    size = static_cast<uint32_t>(bytes.size() < CartridgeMaxSize ? bytes.size() : CartridgeMaxSize);
    std::memcpy(c.Memory + CartridgeBase, bytes.data(), size);
    // Kept for the debugger, which shows the cartridge's bytes as the file has them.
    c.Cartridge = bytes.first(size);
    c.Mapper = MapperState{};
    return size < CartridgeMinSize ? BoardLoad::ShortFile : BoardLoad::Loaded;
}

uint64_t Hash(const Console& c, uint32_t size)
{
    return HashBytes(c.Memory + CartridgeBase, size);
}

uint32_t Banks(const Console&)
{
    return 1;
}

void MapBanks(Console&, const MapperState&) {}

uint8_t Read(Console& c, uint16_t address)
{
    return c.Memory[address];
}

}  // namespace

extern const Board PlainBoard = {
    "plain", Load, Hash, Banks, MapBanks, Read, RunOn<PlainCartBus>, InterruptOn<PlainCartBus>,
    DebugRunOn<PlainCartBus>, DebugInterruptOn<PlainCartBus>};
