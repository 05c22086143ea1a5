// Open and close with one client at a time, and the port's arbitration for DOS sessions.
#include "dravik.h"

namespace dravik {

uint16_t Open(RequestPacket&)
{
    if (LoadWord(Dravik.PortOwner) == PortHeldBySession || LoadWord(Dravik.OpenCount) != 0) return StatusGeneralError;

    // Every new client starts afresh, its sticks taken to rest in the centre now.
    GameConfig& config = Dravik.Game.Config;
    StoreWord(config.Mode, GameModeWord);
    StoreWord(config.Check, GameCheckWord);
    StoreWord(config.SampleTicks, DefaultSampleTicks);
    StoreWord(Dravik.TickCountdown, DefaultSampleTicks);
    for (int button = 0; button < Buttons; ++button) {
        StoreWord(Dravik.PressCounts[button], 0);
        StoreWord(Dravik.ButtonLatches[button], 0);
    }
    Calibrate();

    StoreWord(Dravik.PortOwner, PortHeldByClient);
    // The first reading must be fresh.
    if (LoadWord(Dravik.SamplingUsers) == 0) FullSample();
    StoreWord(Dravik.SamplingUsers, static_cast<uint16_t>(LoadWord(Dravik.SamplingUsers) + 1));
    StoreWord(Dravik.OpenCount, static_cast<uint16_t>(LoadWord(Dravik.OpenCount) + 1));
    return StatusDone;
}

uint16_t Close(RequestPacket&)
{
    const uint16_t open = LoadWord(Dravik.OpenCount);
    if (open == 0) return StatusDone;
    StoreWord(Dravik.OpenCount, static_cast<uint16_t>(open - 1));
    const uint16_t users = LoadWord(Dravik.SamplingUsers);
    if (users > 0) StoreWord(Dravik.SamplingUsers, static_cast<uint16_t>(users - 1));
    if (open - 1 == 0) {
        StoreWord(Dravik.Game.Config.Mode, GameModeWord);
        // The countdown goes back with the period: one left by a period of 0 would wrap and keep
        // the sessions that sample next without a full sample for 65536 ticks.
        StoreWord(Dravik.Game.Config.SampleTicks, DefaultSampleTicks);
        StoreWord(Dravik.TickCountdown, DefaultSampleTicks);
        StoreWord(Dravik.PortOwner, PortFree);
        NotifySession();
    }
    return StatusDone;
}

bool PortAcquire()
{
    if (LoadWord(Dravik.PortOwner) != PortFree || LoadWord(Dravik.SamplingUsers) != 0) return false;
    StoreWord(Dravik.PortOwner, PortHeldBySession);
    return true;
}

// The port is free again, as after the last close: a session may be waiting for it.
void PortRelease()
{
    if (LoadWord(Dravik.PortOwner) != PortHeldBySession) return;
    StoreWord(Dravik.PortOwner, PortFree);
    if (LoadWord(Dravik.SamplingUsers) == 0) NotifySession();
}

bool SamplerAdd()
{
    if (LoadWord(Dravik.PortOwner) == PortHeldBySession) return false;
    if (LoadWord(Dravik.SamplingUsers) == 0) FullSample();
    StoreWord(Dravik.SamplingUsers, static_cast<uint16_t>(LoadWord(Dravik.SamplingUsers) + 1));
    return true;
}

void SamplerRemove()
{
    if (LoadWord(Dravik.PortOwner) == PortHeldBySession) return;
    const uint16_t users = LoadWord(Dravik.SamplingUsers);
    if (users > 0) StoreWord(Dravik.SamplingUsers, static_cast<uint16_t>(users - 1));
    if (LoadWord(Dravik.PortOwner) == PortFree && LoadWord(Dravik.SamplingUsers) == 0) NotifySession();
}

}  // namespace dravik
