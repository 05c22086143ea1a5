// Sampling the game port: timing the one-shots by polling, counting button presses, calibrating
// at rest, and the timer's tick.
#include "dravik.h"

namespace {

// Port bit of each axis in GameState order (A-X, A-Y, B-X, B-Y), and the stick flag that has it
// sampled besides the both-axes request.
constexpr uint8_t AxisBit[GameAxes] = {0x01, 0x02, 0x04, 0x08};
constexpr uint16_t AxisFlag[GameAxes] = {GameStickX, GameStickY, GameStickX, GameStickY};
constexpr uint8_t FirstButtonBit = 0x10;

// Port bits of the axes that are sampled: an axis is while its stick's flags hold bit 0 or its own.
uint8_t SampledAxisBits()
{
    uint8_t bits = 0;
    for (int axis = 0; axis < GameAxes; ++axis) {
        const uint16_t flags = dravik::LoadWord(Dravik.Game.Config.StickFlags[axis / 2]);
        if ((flags & (GameStickBoth | AxisFlag[axis])) != 0) bits = static_cast<uint8_t>(bits | AxisBit[axis]);
    }
    return bits;
}

// Low, centre and high thresholds from a count at rest, in 16-bit signed arithmetic.
void SetThresholds(GameAxisWords& thresholds, uint16_t count)
{
    const int16_t centre = static_cast<int16_t>(count);
    dravik::StoreWord(thresholds.Low, static_cast<uint16_t>(static_cast<int16_t>(ThresholdLowTenths * centre / 10)));
    dravik::StoreWord(thresholds.Centre, static_cast<uint16_t>(centre));
    dravik::StoreWord(thresholds.High, static_cast<uint16_t>(static_cast<int16_t>(ThresholdHighTenths * centre / 10)));
}

}  // namespace

namespace dravik {

void FullSample()
{
    const bool wereEnabled = KernelDisableInterrupts();
    // The bits of axes not sampled are cleared from every value read, so they never count and
    // never keep the loop going.
    const uint8_t keep = static_cast<uint8_t>(SampledAxisBits() | GamePortButtonMask);
    uint16_t passes[GameAxes] = {};
    uint16_t limit = PassLimit;
    KernelOutByte(GamePortNumber, StartOneShots);
    for (;;) {
        const uint8_t value = static_cast<uint8_t>(KernelInByte(GamePortNumber) & keep);
        passes[0] = static_cast<uint16_t>(passes[0] + (value & 1));
        passes[1] = static_cast<uint16_t>(passes[1] + ((value >> 1) & 1));
        passes[2] = static_cast<uint16_t>(passes[2] + ((value >> 2) & 1));
        passes[3] = static_cast<uint16_t>(passes[3] + ((value >> 3) & 1));
        if (--limit == 0) break;
        if ((value & GamePortAxisMask) == 0) break;
    }
    for (int axis = 0; axis < GameAxes; ++axis) StoreWord(Dravik.Game.Counts[axis], passes[axis]);
    ButtonPoll();
    Wake(Dravik.SampleEvent);
    KernelRestoreInterrupts(wereEnabled);
}

void ButtonPoll()
{
    const uint8_t buttons = static_cast<uint8_t>(KernelInByte(GamePortNumber) & GamePortButtonMask);
    bool newPress = false;
    for (int button = 0; button < Buttons; ++button) {
        if ((buttons & (FirstButtonBit << button)) != 0) {
            StoreWord(Dravik.ButtonLatches[button], 0);
        } else if (LoadWord(Dravik.ButtonLatches[button]) == 0) {
            IncrementWord(Dravik.PressCounts[button]);
            StoreWord(Dravik.ButtonLatches[button], 1);
            newPress = true;
        }
    }
    if (newPress) Wake(Dravik.ButtonEvent);
    StoreWord(Dravik.Game.Buttons, buttons);
}

void Calibrate()
{
    GameConfig& config = Dravik.Game.Config;
    for (uint16_t& flags : config.StickFlags) StoreWord(flags, GameStickX | GameStickY);
    FullSample();
    for (int stick = 0; stick < GameSticks; ++stick) {
        uint16_t flags = 0;
        for (int axis = 2 * stick; axis < 2 * stick + 2; ++axis) {
            const uint16_t count = LoadWord(Dravik.Game.Counts[axis]);
            // An axis found absent keeps the thresholds it had.
            if (count < PassLimit) {
                flags = static_cast<uint16_t>(flags | AxisFlag[axis]);
                SetThresholds(Dravik.Game.Thresholds.Axis[axis], count);
            }
        }
        StoreWord(config.StickFlags[stick], flags);
    }
}

void Tick()
{
    if (LoadWord(Dravik.SamplingUsers) == 0) return;
    const uint16_t left = static_cast<uint16_t>(LoadWord(Dravik.TickCountdown) - 1);
    StoreWord(Dravik.TickCountdown, left);
    if (left > 0) {
        ButtonPoll();
        return;
    }
    FullSample();
    StoreWord(Dravik.TickCountdown, LoadWord(Dravik.Game.Config.SampleTicks));
}

// Called by the system timer at every tick, with interrupts disabled.
void TimerEntry()
{
    Tick();
}

}  // namespace dravik
