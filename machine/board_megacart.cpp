// The MegaCart board: recognising the image, keeping its banks and switching the one seen at
// 0xC000.
//
// Only exact power-of-two bank counts are taken: the bank number is the low bits of the select
// address, so with any other count some selects would name banks the file does not have. Such
// files, and files past 1 MB (the 64 select addresses reach no further), are read as plain
// cartridges, cut at 32 KB as always. Writes to 0xFFC0-0xFFFF select nothing. The banks are
// copied from the console's view of the cartridge's bytes, which the caller keeps.
#include <cstring>

#include "board.h"
#include "console_bus.h"
#include "debug_bus.h"

namespace {

constexpr uint8_t HeaderFirstA = 0x55;
constexpr uint8_t HeaderFirstB = 0xAA;
constexpr size_t HeaderSize = 2;

bool IsHeader(const uint8_t* bytes)
{
    return (bytes[0] == HeaderFirstA && bytes[1] == HeaderFirstB) ||
           (bytes[0] == HeaderFirstB && bytes[1] == HeaderFirstA);
}

bool IsMegaCartSize(uint64_t size)
{
    if (size < MegaCartMinSize || size > MegaCartMaxSize) {
        return false;
    }
    const uint64_t banks = size / BankSize;
    return size % BankSize == 0 && (banks & (banks - 1)) == 0;
}

const uint8_t* BankBytes(const Console& c, uint32_t bank)
{
    return c.Cartridge.data() + size_t{bank} * BankSize;
}

BoardLoad Load(Console& c, const RomImage& cartridge, uint32_t& size)
{
    const uint64_t fileSize = cartridge.FileSize;
    const size_t headerAt = static_cast<size_t>(fileSize) - BankSize;
    if (!IsMegaCartSize(fileSize) || cartridge.Bytes.size() < headerAt + HeaderSize ||
        !IsHeader(cartridge.Bytes.data() + headerAt)) {
        return BoardLoad::NotThisBoard;
    }
    if (cartridge.Bytes.size() < fileSize) {
        return BoardLoad::ShortFile;
    }
    c.Cartridge = cartridge.Bytes.first(static_cast<size_t>(fileSize));
    c.MegaCartBanks = static_cast<uint32_t>(fileSize) / BankSize;
    std::memcpy(c.Memory + FixedBankBase, BankBytes(c, c.MegaCartBanks - 1), BankSize);
    // Bank 0 at power-on, which MegaCart software expects; the hardware's own choice is not
    // documented.
    c.Mapper.SelectedBank = 0;
    std::memcpy(c.Memory + SwitchedBankBase, BankBytes(c, 0), BankSize);
    size = static_cast<uint32_t>(fileSize);
    return BoardLoad::Loaded;
}

void MapBanks(Console& c, const MapperState& mapper)
{
    if (c.MegaCartBanks != 0 && mapper.SelectedBank < c.MegaCartBanks) {
        c.Mapper.SelectedBank = mapper.SelectedBank;
        std::memcpy(c.Memory + SwitchedBankBase, BankBytes(c, mapper.SelectedBank), BankSize);
    }
}

// The whole image, not only the banks mapped at load.
uint64_t Hash(const Console& c, uint32_t)
{
    return c.MegaCartBanks != 0 ? HashBytes(c.Cartridge.data(), size_t{c.MegaCartBanks} * BankSize) : 0;
}

uint32_t Banks(const Console& c)
{
    return c.MegaCartBanks != 0 ? c.MegaCartBanks : 1;
}

// Inline: it runs for every instruction of a MegaCart game.
inline uint8_t Read(Console& c, uint16_t address)
{
    if (address >= BankSelectBase) [[unlikely]] {
        return BankSelectRead(c, address);
    }
    return c.Memory[address];
}

// The console's bus with the bank select on reads of 0xFFC0-0xFFFF. Keeping that test out of the
// plain board's bus spares every instruction of every other cartridge a branch.
struct MegaCartBus : PlainCartBus {
    uint8_t BusRead(uint16_t address) const { return Read(C, address); }
};

}  // namespace

extern const Board MegaCartBoard = {
    "MegaCart", Load, Hash, Banks, MapBanks, Read, RunOn<MegaCartBus>, InterruptOn<MegaCartBus>,
    DebugRunOn<MegaCartBus>, DebugInterruptOn<MegaCartBus>};

// Kept out of line: BusRead inlines into every instruction, and this path is rare. A switch
// copies 16 KB, which keeps each of the far more frequent reads elsewhere a bare index.
[[gnu::noinline]] uint8_t BankSelectRead(Console& c, uint16_t address)
{
    if (c.MegaCartBanks != 0) {
        const uint32_t bank = address & (c.MegaCartBanks - 1);
        if (bank != c.Mapper.SelectedBank) {
            c.Mapper.SelectedBank = bank;
            std::memcpy(c.Memory + SwitchedBankBase, BankBytes(c, bank), BankSize);
        }
    }
    return c.Memory[address];
}
