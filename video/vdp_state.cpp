// The chip's power-on values and the colour bytes as shown.
#include "video.h"

void RebuildShownColours(VideoChip& video)
{
    const uint8_t zeroShows = video.Accurate ? video.Vdp.BgColour : 0;
    for (int pair = 0; pair < 256; ++pair) {
        const uint8_t set = static_cast<uint8_t>(pair >> 4);
        const uint8_t clear = static_cast<uint8_t>(pair & 0x0F);
        video.ShownColours[pair] =
            static_cast<uint8_t>(((set == 0 ? zeroShows : set) << 4) | (clear == 0 ? zeroShows : clear));
    }
}

void VdpSetAccurate(VideoChip& video, bool accurate)
{
    video.Accurate = accurate;
    RebuildShownColours(video);
}

void VdpReset(VideoChip& video)
{
    // Power-on values throughout, except what the chip does not clear: the latch byte and both
    // addresses.
    VdpState fresh;
    fresh.LatchByte = video.Vdp.LatchByte;
    fresh.ReadAddress = video.Vdp.ReadAddress;
    fresh.WriteAddress = video.Vdp.WriteAddress;
    video.Vdp = fresh;
    RebuildShownColours(video);
}
