// The chip's state and its power-on values.
#include "video.h"

uint8_t* VideoRam = nullptr;
VdpState Vdp = {};

bool VdpAccurate = true;
bool VdpAllSprites = false;
uint8_t ShownColours[256] = {};

void RebuildShownColours()
{
    const uint8_t zeroShows = VdpAccurate ? BgColour : 0;
    for (int pair = 0; pair < 256; ++pair) {
        const uint8_t set = static_cast<uint8_t>(pair >> 4);
        const uint8_t clear = static_cast<uint8_t>(pair & 0x0F);
        ShownColours[pair] =
            static_cast<uint8_t>(((set == 0 ? zeroShows : set) << 4) | (clear == 0 ? zeroShows : clear));
    }
}

void VdpSetAccurate(bool accurate)
{
    VdpAccurate = accurate;
    UsePalette(accurate);
    RebuildShownColours();
}

void VdpReset()
{
    // Power-on values throughout, except what the chip does not clear: the latch byte and both
    // addresses.
    VdpState fresh;
    fresh.LatchByte = Vdp.LatchByte;
    fresh.ReadAddress = Vdp.ReadAddress;
    fresh.WriteAddress = Vdp.WriteAddress;
    Vdp = fresh;
    RebuildShownColours();
}
