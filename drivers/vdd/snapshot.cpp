// Virtualised reads: the snapshot a write takes, and the one-shots replayed read by read.
#include "tollan.h"

namespace {

// Port bit of each axis in GameState order (A-X, A-Y, B-X, B-Y), and its stick's flag bit.
constexpr uint8_t AxisBit[GameAxes] = {0x01, 0x02, 0x04, 0x08};
constexpr uint16_t AxisFlag[GameAxes] = {GameStickX, GameStickY, GameStickX, GameStickY};

bool AxisPresent(int axis)
{
    return (tollan::LoadStateWord(GameStateRecord->Config.StickFlags[axis / 2]) & AxisFlag[axis]) != 0;
}

// Below the low threshold the digital low value, above the high one the high value, else the
// centre value.
int16_t DigitalValue(int axis, int16_t count)
{
    const GameAxisWords& thresholds = GameStateRecord->Thresholds.Axis[axis];
    const GameAxisWords& values = GameStateRecord->DigitalValues.Axis[axis];
    if (count < static_cast<int16_t>(tollan::LoadStateWord(thresholds.Low))) {
        return static_cast<int16_t>(tollan::LoadStateWord(values.Low));
    }
    if (count > static_cast<int16_t>(tollan::LoadStateWord(thresholds.High))) {
        return static_cast<int16_t>(tollan::LoadStateWord(values.High));
    }
    return static_cast<int16_t>(tollan::LoadStateWord(values.Centre));
}

}  // namespace

namespace tollan {

void TakeSnapshot(GameSessionData& data)
{
    uint16_t counts[GameAxes];
    // One sample's counts, never half of two.
    const bool wereEnabled = KernelDisableInterrupts();
    for (int axis = 0; axis < GameAxes; ++axis) counts[axis] = LoadStateWord(GameStateRecord->Counts[axis]);
    data.ButtonSnapshot = LoadStateWord(GameStateRecord->Buttons);
    KernelRestoreInterrupts(wereEnabled);

    const bool digital = VdhQueryProperty(DigitalResponseProperty) != 0;
    for (int axis = 0; axis < GameAxes; ++axis) {
        const int16_t count = static_cast<int16_t>(counts[axis]);
        data.AxisValues[axis] = digital && AxisPresent(axis) ? DigitalValue(axis, count) : count;
    }
    data.ReadCounter = 0;
}

void CentreSnapshot(GameSessionData& data)
{
    for (int axis = 0; axis < GameAxes; ++axis) {
        data.AxisValues[axis] = static_cast<int16_t>(LoadStateWord(GameStateRecord->DigitalValues.Axis[axis].Centre));
    }
    data.ReadCounter = 0;
}

uint8_t EmulatedRead(GameSessionData& data)
{
    uint8_t value = 0;
    for (int axis = 0; axis < GameAxes; ++axis) {
        // An absent axis never finishes timing.
        const bool running =
            !AxisPresent(axis) || static_cast<int32_t>(data.ReadCounter) < static_cast<int32_t>(data.AxisValues[axis]);
        if (running) value = static_cast<uint8_t>(value | AxisBit[axis]);
    }
    // The buttons are live, not from the snapshot.
    const bool wereEnabled = KernelDisableInterrupts();
    value = static_cast<uint8_t>(value | (LoadStateWord(GameStateRecord->Buttons) & GameButtonMask));
    KernelRestoreInterrupts(wereEnabled);
    ++data.ReadCounter;
    return value;
}

}  // namespace tollan
