// The chip's state and its power-on values.
#include "video.h"

uint8_t* VideoRam = nullptr;
VdpState Vdp = {};

void VdpReset()
{
    // Power-on values throughout, except what the chip does not clear: the latch byte and both
    // addresses.
    VdpState fresh;
    fresh.LatchByte = Vdp.LatchByte;
    fresh.ReadAddress = Vdp.ReadAddress;
    fresh.WriteAddress = Vdp.WriteAddress;
    Vdp = fresh;
}
