// The chip's state and its power-on values.
#include "video.h"

uint8_t* VideoRam = nullptr;
uint8_t VdpRegs[VdpRegisterCount] = {};
uint8_t VdpStatus = VdpStatusAtReset;
bool VdpLatchEmpty = true;
uint8_t VdpLatchByte = 0;
uint16_t VdpReadAddress = 0;
uint16_t VdpWriteAddress = 0;

uint8_t ScrMODE = ModeText;
uint32_t ChrTab = 0;
uint32_t ChrGen = 0;
uint32_t ColTab = 0;
uint32_t SprTab = 0;
uint32_t SprGen = 0;
uint8_t FgColour = 0;
uint8_t BgColour = 0;

bool VdpAccurate = true;
bool VdpAllSprites = false;
uint8_t VdpReadAhead = 0;
uint8_t ShownColours[256] = {};

namespace {

// Register 1 = 0x10 sets M1: the chip comes up in text mode with the display off.
constexpr uint8_t RegistersAtReset[VdpRegisterCount] = {0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

}  // namespace

void RebuildShownColours()
{
    const uint8_t zeroShows = VdpAccurate ? BgColour : 0;
    for (int pair = 0; pair < 256; ++pair) {
        const uint8_t set = static_cast<uint8_t>(pair >> 4);
        const uint8_t clear = static_cast<uint8_t>(pair & 0x0F);
        ShownColours[pair] = static_cast<uint8_t>(((set == 0 ? zeroShows : set) << 4) | (clear == 0 ? zeroShows : clear));
    }
}

void VdpSetAccurate(bool accurate)
{
    VdpAccurate = accurate;
    RebuildShownColours();
}

void VdpReset()
{
    for (int reg = 0; reg < VdpRegisterCount; ++reg) {
        VdpRegs[reg] = RegistersAtReset[reg];
    }
    VdpStatus = VdpStatusAtReset;
    VdpLatchEmpty = true;
    ScrMODE = ModeText;
    ChrTab = 0;
    ChrGen = 0;
    ColTab = 0;
    SprTab = 0;
    SprGen = 0;
    FgColour = 0;
    BgColour = 0;
    RebuildShownColours();
}
