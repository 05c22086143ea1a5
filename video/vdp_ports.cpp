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
void SetBothAddresses(VdpState& vdp, uint16_t address)
{
    vdp.ReadAddress = address & VideoRamMask;
    vdp.WriteAddress = address & VideoRamMask;
}

uint8_t ReadAhead(VideoChip& video)
{
    VdpState& vdp = video.Vdp;
    vdp.LatchEmpty = true;
    const uint8_t value = vdp.ReadAhead;
    vdp.ReadAhead = video.Ram[vdp.ReadAddress & VideoRamMask];
    SetBothAddresses(vdp, static_cast<uint16_t>(vdp.ReadAddress + 1));
    return value;
}

void WriteThrough(VideoChip& video, uint8_t value)
{
    VdpState& vdp = video.Vdp;
    vdp.LatchEmpty = true;
    video.Ram[vdp.WriteAddress & VideoRamMask] = value;
    vdp.ReadAhead = value;
    SetBothAddresses(vdp, static_cast<uint16_t>(vdp.WriteAddress + 1));
}

// Second control byte of an address: the accurate chip fetches ahead on a read setup.
void SetAddress(VideoChip& video, uint8_t value)
{
    VdpState& vdp = video.Vdp;
    const uint16_t address = static_cast<uint16_t>(((value & AddressHighBits) << 8) | vdp.LatchByte);
    SetBothAddresses(vdp, address);
    if ((value & ControlCommandBits) == CommandReadAddress) {
        vdp.ReadAhead = video.Ram[address & VideoRamMask];
        SetBothAddresses(vdp, static_cast<uint16_t>(address + 1));
    }
}

}  // namespace

uint8_t VdpReadData(VideoChip& video)
{
    if (video.Accurate) {
        return ReadAhead(video);
    }
    VdpState& vdp = video.Vdp;
    const uint8_t value = video.Ram[vdp.ReadAddress & VideoRamMask];
    vdp.ReadAddress = (vdp.ReadAddress + 1) & VideoRamMask;
    return value;
}

uint8_t VdpReadStatus(VideoChip& video)
{
    VdpState& vdp = video.Vdp;
    const uint8_t value = vdp.Status;
    vdp.LatchEmpty = true;
    vdp.Status &= static_cast<uint8_t>(~StatusClearedByRead);
    return value;
}

void VdpWriteData(VideoChip& video, uint8_t value)
{
    if (video.Accurate) {
        WriteThrough(video, value);
        return;
    }
    VdpState& vdp = video.Vdp;
    // While half a control pair is pending the byte goes nowhere.
    if (!vdp.LatchEmpty) {
        return;
    }
    video.Ram[vdp.WriteAddress & VideoRamMask] = value;
    vdp.WriteAddress = (vdp.WriteAddress + 1) & VideoRamMask;
}

void VdpWriteControl(VideoChip& video, uint8_t value)
{
    VdpState& vdp = video.Vdp;
    if (vdp.LatchEmpty) {
        vdp.LatchByte = value;
        vdp.LatchEmpty = false;
        return;
    }
    vdp.LatchEmpty = true;
    if (video.Accurate) {
        // Bit 7 alone tells a register write from an address.
        if ((value & CommandRegister) != 0) {
            VdpWriteRegister(video, value & RegisterNumberBits, vdp.LatchByte);
        } else {
            SetAddress(video, value);
        }
        return;
    }
    switch (value & ControlCommandBits) {
    case CommandReadAddress: vdp.ReadAddress = static_cast<uint16_t>((value << 8) | vdp.LatchByte); break;
    case CommandWriteAddress:
        vdp.WriteAddress = static_cast<uint16_t>(((value & AddressHighBits) << 8) | vdp.LatchByte);
        break;
    case CommandRegister: VdpWriteRegister(video, value & RegisterNumberBits, vdp.LatchByte); break;
    case CommandNone: break;
    }
}
