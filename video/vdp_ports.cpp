// The data and control ports.
#include "video.h"

namespace {

// Second control byte, bits 7-6.
constexpr uint8_t ControlCommandBits = 0xC0;
constexpr uint8_t CommandReadAddress = 0x00;
constexpr uint8_t CommandWriteAddress = 0x40;
constexpr uint8_t CommandRegister = 0x80;
constexpr uint8_t CommandNone = 0xC0;
constexpr uint8_t AddressHighBits = 0x3F;
constexpr uint8_t RegisterNumberBits = 0x07;  // registers 8-15 act on 0-7

constexpr uint8_t StatusClearedByRead = VdpStatusFrame | VdpStatusFifthSprite | VdpStatusCollision;

// The accurate chip has one address for both directions and answers a read from a buffer that it
// filled one access earlier; any data access also ends a half-written control pair.
void SetBothAddresses(uint16_t address)
{
    VdpReadAddress = address & VideoRamMask;
    VdpWriteAddress = address & VideoRamMask;
}

uint8_t ReadAhead()
{
    VdpLatchEmpty = true;
    const uint8_t value = VdpReadAhead;
    VdpReadAhead = VideoRam[VdpReadAddress & VideoRamMask];
    SetBothAddresses(static_cast<uint16_t>(VdpReadAddress + 1));
    return value;
}

void WriteThrough(uint8_t value)
{
    VdpLatchEmpty = true;
    VideoRam[VdpWriteAddress & VideoRamMask] = value;
    VdpReadAhead = value;
    SetBothAddresses(static_cast<uint16_t>(VdpWriteAddress + 1));
}

// Second control byte of an address: the accurate chip fetches ahead on a read setup.
void SetAddress(uint8_t value)
{
    const uint16_t address = static_cast<uint16_t>(((value & AddressHighBits) << 8) | VdpLatchByte);
    SetBothAddresses(address);
    if ((value & ControlCommandBits) == CommandReadAddress) {
        VdpReadAhead = VideoRam[address & VideoRamMask];
        SetBothAddresses(static_cast<uint16_t>(address + 1));
    }
}

}  // namespace

uint8_t VdpReadData()
{
    if (VdpAccurate) {
        return ReadAhead();
    }
    const uint8_t value = VideoRam[VdpReadAddress & VideoRamMask];
    VdpReadAddress = (VdpReadAddress + 1) & VideoRamMask;
    return value;
}

uint8_t VdpReadStatus()
{
    const uint8_t value = VdpStatus;
    VdpLatchEmpty = true;
    VdpStatus &= static_cast<uint8_t>(~StatusClearedByRead);
    return value;
}

void VdpWriteData(uint8_t value)
{
    if (VdpAccurate) {
        WriteThrough(value);
        return;
    }
    // While half a control pair is pending the byte goes nowhere.
    if (!VdpLatchEmpty) {
        return;
    }
    VideoRam[VdpWriteAddress & VideoRamMask] = value;
    VdpWriteAddress = (VdpWriteAddress + 1) & VideoRamMask;
}

void VdpWriteControl(uint8_t value)
{
    if (VdpLatchEmpty) {
        VdpLatchByte = value;
        VdpLatchEmpty = false;
        return;
    }
    VdpLatchEmpty = true;
    if (VdpAccurate) {
        // Bit 7 alone tells a register write from an address.
        if ((value & CommandRegister) != 0) {
            VdpWriteRegister(value & RegisterNumberBits, VdpLatchByte);
        } else {
            SetAddress(value);
        }
        return;
    }
    switch (value & ControlCommandBits) {
    case CommandReadAddress: VdpReadAddress = static_cast<uint16_t>((value << 8) | VdpLatchByte); break;
    case CommandWriteAddress:
        VdpWriteAddress = static_cast<uint16_t>(((value & AddressHighBits) << 8) | VdpLatchByte);
        break;
    case CommandRegister: VdpWriteRegister(value & RegisterNumberBits, VdpLatchByte); break;
    case CommandNone: break;
    }
}
