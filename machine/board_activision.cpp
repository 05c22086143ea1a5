// The Activision board: recognising the image, keeping its bank and its EEPROM's two lines.
//
// A file of 64 KB with its header at the start is taken as this board's with a 24C256 when
// the options leave the choice to the console (the MegaCart, offered first, claims those with a
// header in the last bank; other sizes stay plain cartridges, cut at 32 KB); the options can put any cartridge with a header at its start (up to
// 64 KB) on it with either chip. A bank the file does not have reads 0xFF. The selected bank is
// copied into the memory, except its top 128 bytes, which always read 0xFF there, so that the
// bus needs one comparison (for the EEPROM's data line) on reads and one on writes.
#include <algorithm>
#include <cstring>

#include "board.h"
#include "console_bus.h"
#include "debug_bus.h"

namespace {

constexpr uint16_t BankSelectFirst = 0xFF90;  // 0xFF90, 0xFFA0, 0xFFB0: banks 1, 2, 3
constexpr uint16_t BankSelectLast = 0xFFB0;
constexpr uint16_t ClockLow = 0xFFC0;
constexpr uint16_t ClockHigh = 0xFFD0;
constexpr uint16_t DataLow = 0xFFE0;
constexpr uint16_t DataHigh = 0xFFF0;
constexpr uint16_t RomBelowLines = ActivisionLinesBase - SwitchedBankBase;

bool IsHeader(const uint8_t* bytes)
{
    return (bytes[0] == 0x55 && bytes[1] == 0xAA) || (bytes[0] == 0xAA && bytes[1] == 0x55);
}

void ShowBank(Console& c, uint32_t bank)
{
    uint8_t* const to = c.Memory + SwitchedBankBase;
    if (bank < c.ActivisionImageBanks) {
        const uint8_t* const from = c.Cartridge.data() + size_t{bank} * BankSize;
        const size_t have = std::min<size_t>(BankSize, c.Cartridge.size() - size_t{bank} * BankSize);
        std::memcpy(to, from, std::min<size_t>(have, RomBelowLines));
        if (have < RomBelowLines) std::memset(to + have, UnmappedByte, RomBelowLines - have);
    } else {
        std::memset(to, UnmappedByte, RomBelowLines);
    }
    std::memset(c.Memory + ActivisionLinesBase, UnmappedByte, CpuMemorySize - ActivisionLinesBase);
}

BoardLoad Load(Console& c, const RomImage& cartridge, uint32_t& size)
{
    const uint64_t fileSize = cartridge.FileSize;
    const bool forced = c.Options.Board != BoardChoice::Auto;
    const bool recognised = fileSize == ActivisionMaxSize;
    if ((!forced && !recognised) || cartridge.Bytes.size() < 2 || !IsHeader(cartridge.Bytes.data())) {
        return BoardLoad::NotThisBoard;
    }
    if (fileSize > ActivisionMaxSize) {
        return BoardLoad::InvalidImage;
    }
    if (cartridge.Bytes.size() < fileSize) {
        return BoardLoad::ShortFile;
    }
    c.Cartridge = cartridge.Bytes.first(static_cast<size_t>(fileSize));
    c.ActivisionImageBanks = static_cast<uint32_t>((fileSize + BankSize - 1) / BankSize);
    c.EepromKind = c.Options.Board == BoardChoice::Activision24C02 ? EepromChip::C24C02 : EepromChip::C24C256;
    const size_t first = std::min<size_t>(BankSize, c.Cartridge.size());
    std::memcpy(c.Memory + CartridgeBase, c.Cartridge.data(), first);
    std::memset(c.Memory + CartridgeBase + first, UnmappedByte, BankSize - first);
    c.Mapper.SelectedBank = 0;
    ShowBank(c, 0);
    size = static_cast<uint32_t>(fileSize);
    return BoardLoad::Loaded;
}

void MapBanks(Console& c, const MapperState& mapper)
{
    if (mapper.SelectedBank < ActivisionBanks) {
        c.Mapper.SelectedBank = mapper.SelectedBank;
        ShowBank(c, mapper.SelectedBank);
    }
}

uint64_t Hash(const Console& c, uint32_t)
{
    return HashBytes(c.Cartridge.data(), c.Cartridge.size());
}

uint32_t Banks(const Console&)
{
    return ActivisionBanks;
}

inline uint8_t Read(Console& c, uint16_t address)
{
    if (address == ActivisionEepromRead) [[unlikely]] {
        // The line alone, as the board wires it to bit 0 and leaves the others low.
        return EepromDataLine(c.Eeprom) ? 1 : 0;
    }
    return c.Memory[address];
}

[[gnu::noinline]] void LinesWrite(Console& c, uint16_t address)
{
    switch (address) {
    case ClockLow:
    case ClockHigh: EepromSetClock(c.Eeprom, c.EepromKind, address == ClockHigh); return;
    case DataLow:
    case DataHigh: EepromSetData(c.Eeprom, c.EepromKind, address == DataHigh); return;
    default:
        if (address >= BankSelectFirst && address <= BankSelectLast && (address & 0x0F) == 0) {
            const uint32_t bank = (address >> 4) & 0x03;
            if (bank != c.Mapper.SelectedBank) {
                c.Mapper.SelectedBank = bank;
                ShowBank(c, bank);
            }
        }
        return;
    }
}

// The console's bus with the board's reads and writes at 0xFF80 and above.
struct ActivisionBus : PlainCartBus {
    uint8_t BusRead(uint16_t address) const { return Read(C, address); }
    void BusWrite(uint16_t address, uint8_t value) const
    {
        if (address >= ActivisionLinesBase) [[unlikely]] {
            LinesWrite(C, address);
            return;
        }
        ::BusWrite(C, address, value);
    }
};

}  // namespace

extern const Board ActivisionBoard = {
    "Activision", Load, Hash, Banks, MapBanks, Read, RunOn<ActivisionBus>, InterruptOn<ActivisionBus>,
    DebugRunOn<ActivisionBus>, DebugInterruptOn<ActivisionBus>};
