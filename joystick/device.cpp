// The GAME$ handle: open, close and the per-frame reading.
#include <algorithm>

#include "joystick.h"

HFILE JoyHandle = 0;
GameReading JoyReading = {};
ULONG JoyReadingLength = sizeof(GameReading);

namespace {

constexpr char JoyDeviceName[] = "GAME$";
constexpr ULONG JoyOpenAttribute = FILE_READONLY;
constexpr ULONG JoyOpenFlags = OPEN_ACTION_OPEN_IF_EXISTS;
constexpr ULONG JoyOpenMode = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;

// Output range: positions run from -1 to +1 in three steps.
constexpr int32_t JoyOutputMinimum = -1;
constexpr int32_t JoyOutputMaximum = 1;
constexpr int32_t JoyOutputSpan = 3;

// The position of an axis within the range seen so far: the lowest third -1, the middle 0, the
// top third +1.
int32_t Position(int32_t count, int axis)
{
    // Wide enough that no profile value can overflow; the quotient truncates as in 32 bits.
    const int64_t offset = static_cast<int64_t>(count) - JoyMin[axis];
    const int64_t range = static_cast<int64_t>(JoyMax[axis]) - JoyMin[axis];
    const int64_t position = offset * JoyOutputSpan / range + JoyOutputMinimum;
    return static_cast<int32_t>(std::min<int64_t>(position, JoyOutputMaximum));
}

// A count of 0 (the axis is not sampled) or at the sampling limit (its one-shot never ran out: the
// stick was unplugged after the driver found it) measures nothing. Such an axis rests in the
// centre, so the keys steer, and leaves the range alone: it would otherwise stretch it to the
// limit, and the saved calibration with it.
bool Measured(int32_t count)
{
    return count != 0 && count < GameCountLimit;
}

int32_t Pressed(uint16_t buttons, uint16_t bit)
{
    return (buttons & bit) == 0 ? 1 : 0;
}

}  // namespace

APIRET JoyOpen()
{
    ULONG action = 0;
    HFILE handle = 0;
    APIRET rc = DosOpen(JoyDeviceName, &handle, &action, 0, JoyOpenAttribute, JoyOpenFlags, JoyOpenMode, nullptr);
    JoyHandle = (rc == NO_ERROR) ? handle : 0;
    return rc;
}

bool JoyClose()
{
    bool closed = true;
    if (JoyHandle != 0) {
        closed = DosClose(JoyHandle) == NO_ERROR;
    }
    JoyHandle = 0;
    return closed;
}

bool JoyReadDevice(HFILE handle, GameReading& reading, ULONG& length)
{
    // The driver never gets more room than the record has, whatever length it handed back.
    const ULONG room = std::min<ULONG>(length, sizeof reading);
    return DosDevIOCtl(handle, GameCategory, GameFunctionRead, nullptr, 0, nullptr, &reading, room, &length) ==
           NO_ERROR;
}

bool JoySampleBothSticks()
{
    if (JoyHandle == 0) return false;
    GameConfig config = {};
    ULONG length = sizeof config;
    if (DosDevIOCtl(JoyHandle, GameCategory, GameFunctionGetConfig, nullptr, 0, nullptr, &config, sizeof config,
                    &length) != NO_ERROR) {
        return false;
    }
    for (uint16_t& flags : config.StickFlags) flags = GameStickX | GameStickY;
    ULONG parameters = sizeof config;
    return DosDevIOCtl(JoyHandle, GameCategory, GameFunctionSetConfig, &config, sizeof config, &parameters, nullptr, 0,
                       nullptr) == NO_ERROR;
}

bool JoyRead(JoyReport& report)
{
    if (JoyHandle == 0) return false;
    if (!JoyReadDevice(JoyHandle, JoyReading, JoyReadingLength)) return false;

    int32_t count[JoyAxes];
    bool measured[JoyAxes];
    for (int axis = 0; axis < JoyAxes; ++axis) {
        count[axis] = static_cast<int16_t>(JoyReading.Counts[axis]);
        measured[axis] = Measured(count[axis]);
    }
    for (int axis = 0; axis < JoyAxes; ++axis) {
        if (measured[axis] && count[axis] < JoyMin[axis]) JoyMin[axis] = count[axis];
    }
    // An unset maximum becomes one above the minimum; so does one not above it (only a profile
    // edited by hand can give that), which keeps the divisor positive.
    for (int axis = 0; axis < JoyAxes; ++axis) {
        if (measured[axis] && (JoyMax[axis] == JoyMaxUnset || JoyMax[axis] <= JoyMin[axis])) {
            JoyMax[axis] = JoyMin[axis] + 1;
        }
    }
    for (int axis = 0; axis < JoyAxes; ++axis) {
        if (measured[axis] && count[axis] > JoyMax[axis]) JoyMax[axis] = count[axis];
    }

    // A stick whose X axis counts nothing is absent (or not sampled): it rests in the centre, and
    // so does any axis that measured nothing.
    constexpr int32_t Centre = JoyOutputSpan / 2 + JoyOutputMinimum;
    const bool haveStick[GameSticks] = {count[0] != 0, count[2] != 0};
    int32_t position[JoyAxes];
    for (int axis = 0; axis < JoyAxes; ++axis) {
        position[axis] = haveStick[axis / 2] && measured[axis] ? Position(count[axis], axis) : Centre;
    }
    report.AX = position[0];
    report.AY = position[1];
    report.BX = position[2];
    report.BY = position[3];

    const uint16_t buttons = JoyReading.Buttons;
    report.AButton1 = Pressed(buttons, GameButtonA1);
    report.AButton2 = Pressed(buttons, GameButtonA2);
    report.BButton1 = Pressed(buttons, GameButtonB1);
    report.BButton2 = Pressed(buttons, GameButtonB2);
    return true;
}
