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

constexpr uint8_t StatusClearedByRead = VdpStatusFrame | VdpStatusCollision;

}  // namespace

uint8_t VdpReadData()
{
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
    switch (value & ControlCommandBits) {
    case CommandReadAddress:
        VdpReadAddress = static_cast<uint16_t>((value << 8) | VdpLatchByte);
        break;
    case CommandWriteAddress:
        VdpWriteAddress = static_cast<uint16_t>(((value & AddressHighBits) << 8) | VdpLatchByte);
        break;
    case CommandRegister:
        VdpWriteRegister(value & RegisterNumberBits, VdpLatchByte);
        break;
    case CommandNone:
        break;
    }
}
