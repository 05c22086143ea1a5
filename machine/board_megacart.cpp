// The MegaCart board: recognising the image, keeping its banks and switching the one seen at
// 0xC000.
//
// Only exact power-of-two bank counts are taken: the bank number is the low bits of the select
// address, so with any other count some selects would name banks the file does not have. Such
// files, and files past 1 MB (the 64 select addresses reach no further), are read as plain
// cartridges, cut at 32 KB as always. Writes to 0xFFC0-0xFFFF select nothing.
#include <cstring>
#include <new>

#include "board.h"
#include "console_bus.h"

uint32_t MegaCartBanks = 0;

namespace {

constexpr uint8_t HeaderFirstA = 0x55;
constexpr uint8_t HeaderFirstB = 0xAA;
constexpr size_t HeaderSize = 2;

uint8_t* Image = nullptr;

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

void Free()
{
    delete[] Image;
    Image = nullptr;
    MegaCartBanks = 0;
    SelectedBank = 0;
}

BoardLoad Load(const RomImage& cartridge, uint32_t& size)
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
    Free();
    Image = new (std::nothrow) uint8_t[static_cast<size_t>(fileSize)];
    if (Image == nullptr) {
        return BoardLoad::NoMemory;
    }
    std::memcpy(Image, cartridge.Bytes.data(), static_cast<size_t>(fileSize));
    MegaCartBanks = static_cast<uint32_t>(fileSize) / BankSize;
    std::memcpy(CpuMemory + FixedBankBase, Image + (MegaCartBanks - 1) * BankSize, BankSize);
    // Bank 0 at power-on, which MegaCart software expects; the hardware's own choice is not
    // documented.
    SelectedBank = 0;
    std::memcpy(CpuMemory + SwitchedBankBase, Image, BankSize);
    size = static_cast<uint32_t>(fileSize);
    return BoardLoad::Loaded;
}

void MapBanks(const MapperState& mapper)
{
    if (MegaCartBanks != 0 && mapper.SelectedBank < MegaCartBanks) {
        SelectedBank = mapper.SelectedBank;
        std::memcpy(CpuMemory + SwitchedBankBase, Image + mapper.SelectedBank * BankSize, BankSize);
    }
}

// The whole image, not only the banks mapped at load.
uint64_t Hash(uint32_t)
{
    return MegaCartBanks != 0 ? HashBytes(Image, size_t{MegaCartBanks} * BankSize) : 0;
}

uint32_t Banks()
{
    return MegaCartBanks != 0 ? MegaCartBanks : 1;
}

// Inline: it runs for every instruction of a MegaCart game.
inline uint8_t Read(uint16_t address)
{
    if (address >= BankSelectBase) [[unlikely]] {
        return BankSelectRead(address);
    }
    return CpuMemory[address];
}

// The console's bus with the bank select on reads of 0xFFC0-0xFFFF. Keeping that test out of the
// plain board's bus spares every instruction of every other cartridge a branch.
struct MegaCartBus : PlainCartBus {
    static uint8_t BusRead(uint16_t address) { return Read(address); }
};

}  // namespace

extern const Board MegaCartBoard = {
    "MegaCart", Load, Free, Hash, Banks, MapBanks, Read, RunOn<MegaCartBus>, InterruptOn<MegaCartBus>};

// Kept out of line: BusRead inlines into every instruction, and this path is rare. A switch
// copies 16 KB, which keeps each of the far more frequent reads elsewhere a bare index.
[[gnu::noinline]] uint8_t BankSelectRead(uint16_t address)
{
    if (MegaCartBanks != 0) {
        const uint32_t bank = address & (MegaCartBanks - 1);
        if (bank != SelectedBank) {
            SelectedBank = bank;
            std::memcpy(CpuMemory + SwitchedBankBase, Image + bank * BankSize, BankSize);
        }
    }
    return CpuMemory[address];
}
