// The Activision board's serial EEPROM: a 24C02 or 24C256 on its two-wire bus, as their data
// sheets describe it. The chip samples the data line while the clock is high, changes its own
// output while it is low, and takes a change of the data line while the clock is high as a start
// (falling) or stop (rising). Write data waits in the page buffer until the stop, as the part's
// write cycle starts there; the cycle itself takes no time here (the parts take up to 5 ms and
// ignore the bus meanwhile, which a program that polls for the acknowledge does not notice).
// The chip-select pins are taken as tied low: only the device bytes 0xA0/0xA1 are answered.
#include <cstring>

#include "machine.h"

namespace {

constexpr uint8_t DeviceMask = 0xFE;
constexpr uint8_t DeviceCode = 0xA0;
constexpr uint8_t ReadBit = 0x01;

uint32_t PageSize(EepromChip chip)
{
    return chip == EepromChip::C24C256 ? 64 : 8;
}

uint16_t AddressMask(EepromChip chip)
{
    return static_cast<uint16_t>(EepromSize(chip) - 1);
}

// A bool from a file: only the bytes 0 and 1 are values.
bool IsBool(const bool& value)
{
    uint8_t byte;
    std::memcpy(&byte, &value, 1);
    return byte <= 1;
}

void Release(EepromState& e)
{
    e.Output = true;
}

void Commit(EepromState& e, EepromChip chip)
{
    if (e.PageFilled == 0) {
        return;
    }
    const uint32_t page = PageSize(chip);
    for (uint32_t i = 0; i < page; ++i) {
        if ((e.PageFilled >> i) & 1) {
            e.Bytes[(e.PageBase | i) & AddressMask(chip)] = e.Page[i];
        }
    }
    e.PageFilled = 0;
    ++e.WriteCycles;
}

// The byte just shifted in; answers whether the chip acknowledges it.
bool TakeByte(EepromState& e, EepromChip chip)
{
    const uint8_t byte = e.Shift;
    switch (e.Phase) {
    case EepromPhase::Device:
        if ((byte & DeviceMask) != DeviceCode) {
            return false;
        }
        e.Reading = (byte & ReadBit) != 0;
        if (e.Reading) {
            e.AfterAck = EepromPhase::ReadData;
        } else {
            e.AfterAck = chip == EepromChip::C24C256 ? EepromPhase::AddressHigh : EepromPhase::AddressLow;
        }
        return true;
    case EepromPhase::AddressHigh:
        e.Address = static_cast<uint16_t>((byte << 8) & AddressMask(chip));
        e.AfterAck = EepromPhase::AddressLow;
        return true;
    case EepromPhase::AddressLow:
        e.Address = static_cast<uint16_t>(((e.Address & 0xFF00) | byte) & AddressMask(chip));
        e.PageBase = static_cast<uint16_t>(e.Address & ~(PageSize(chip) - 1));
        e.PageFilled = 0;
        e.AfterAck = EepromPhase::WriteData;
        return true;
    case EepromPhase::WriteData: {
        // Past the page's end the address wraps to its start, as the parts do.
        const uint32_t page = PageSize(chip);
        const uint32_t offset = e.Address & (page - 1);
        e.Page[offset] = byte;
        e.PageFilled |= uint64_t{1} << offset;
        e.Address = static_cast<uint16_t>(e.PageBase | ((offset + 1) & (page - 1)));
        e.AfterAck = EepromPhase::WriteData;
        return true;
    }
    default: return false;
    }
}

void StartReadByte(EepromState& e, EepromChip chip)
{
    e.Shift = e.Bytes[e.Address & AddressMask(chip)];
    e.Address = static_cast<uint16_t>((e.Address + 1) & AddressMask(chip));
    e.Bits = 0;
    e.Phase = EepromPhase::ReadData;
    e.Output = (e.Shift & 0x80) != 0;
}

void ClockRises(EepromState& e)
{
    switch (e.Phase) {
    case EepromPhase::Device:
    case EepromPhase::AddressHigh:
    case EepromPhase::AddressLow:
    case EepromPhase::WriteData:
        if (e.Bits < 8) {
            e.Shift = static_cast<uint8_t>((e.Shift << 1) | (e.Data ? 1 : 0));
            ++e.Bits;
        }
        return;
    case EepromPhase::TakeAck: e.MasterAck = !e.Data; return;
    default: return;
    }
}

void ClockFalls(EepromState& e, EepromChip chip)
{
    switch (e.Phase) {
    case EepromPhase::Device:
    case EepromPhase::AddressHigh:
    case EepromPhase::AddressLow:
    case EepromPhase::WriteData:
        if (e.Bits == 8) {
            if (TakeByte(e, chip)) {
                e.Phase = EepromPhase::SendAck;
                e.Output = false;
            } else {
                e.Phase = EepromPhase::Idle;
                Release(e);
            }
        }
        return;
    case EepromPhase::SendAck:
        Release(e);
        if (e.AfterAck == EepromPhase::ReadData) {
            StartReadByte(e, chip);
        } else {
            e.Phase = e.AfterAck;
            e.Bits = 0;
            e.Shift = 0;
        }
        return;
    case EepromPhase::ReadData:
        ++e.Bits;
        if (e.Bits < 8) {
            e.Output = ((e.Shift << e.Bits) & 0x80) != 0;
        } else {
            Release(e);
            e.MasterAck = false;
            e.Phase = EepromPhase::TakeAck;
        }
        return;
    case EepromPhase::TakeAck:
        // Without the master's acknowledge the chip lets go of the bus until the next start.
        if (e.MasterAck) {
            StartReadByte(e, chip);
        } else {
            e.Phase = EepromPhase::Idle;
        }
        return;
    default: return;
    }
}

}  // namespace

uint32_t EepromSize(EepromChip chip)
{
    switch (chip) {
    case EepromChip::C24C02: return 0x100;
    case EepromChip::C24C256: return EepromMaxSize;
    default: return 0;
    }
}

void EepromPowerOn(EepromState& e)
{
    std::memset(e.Page, 0, sizeof e.Page);
    e.PageFilled = 0;
    e.WriteCycles = 0;
    e.Address = 0;
    e.PageBase = 0;
    e.Phase = EepromPhase::Idle;
    e.AfterAck = EepromPhase::Idle;
    e.Bits = 0;
    e.Shift = 0;
    e.Clock = true;
    e.Data = true;
    e.Output = true;
    e.Reading = false;
    e.MasterAck = false;
    std::memset(e.Padding, 0, sizeof e.Padding);
}

void EepromSetClock(EepromState& e, EepromChip chip, bool high)
{
    if (chip == EepromChip::None || high == e.Clock) {
        return;
    }
    e.Clock = high;
    if (high) {
        ClockRises(e);
    } else {
        ClockFalls(e, chip);
    }
}

void EepromSetData(EepromState& e, EepromChip chip, bool high)
{
    if (chip == EepromChip::None || high == e.Data) {
        return;
    }
    e.Data = high;
    if (!e.Clock) {
        return;
    }
    if (high) {
        // Stop: a write's page goes in; the bus is free again.
        if (e.Phase == EepromPhase::WriteData) {
            Commit(e, chip);
        }
        e.PageFilled = 0;
        e.Phase = EepromPhase::Idle;
        Release(e);
    } else {
        // Start, or a repeated start (a random read's): an unfinished write is dropped.
        e.PageFilled = 0;
        e.Phase = EepromPhase::Device;
        e.Bits = 0;
        e.Shift = 0;
        Release(e);
    }
}

const char* EepromStateProblem(const EepromState& e, EepromChip chip)
{
    if (!IsBool(e.Clock) || !IsBool(e.Data) || !IsBool(e.Output) || !IsBool(e.Reading) || !IsBool(e.MasterAck)) {
        return "Clock, Data, Output, Reading or MasterAck is neither true nor false";
    }
    if (static_cast<uint8_t>(e.Phase) >= static_cast<uint8_t>(EepromPhase::Count) ||
        static_cast<uint8_t>(e.AfterAck) >= static_cast<uint8_t>(EepromPhase::Count)) {
        return "Phase or AfterAck is no phase of the bus";
    }
    if (e.Bits > 8) {
        return "Bits is past a byte";
    }
    const uint32_t size = EepromSize(chip);
    for (uint32_t i = size; i < EepromMaxSize; ++i) {
        if (e.Bytes[i] != UnmappedByte) {
            return "Bytes holds data past the chip's size";
        }
    }
    if (chip == EepromChip::None) {
        return e.Phase == EepromPhase::Idle && e.PageFilled == 0 ? nullptr : "the board has no EEPROM to be busy";
    }
    if (e.Address >= size || e.PageBase >= size || (e.PageBase & (PageSize(chip) - 1)) != 0) {
        return "Address or PageBase is not the chip's";
    }
    if (PageSize(chip) < 64 && (e.PageFilled >> PageSize(chip)) != 0) {
        return "PageFilled marks bytes past the page";
    }
    return nullptr;
}
