// Joystick calibration: the range of counts seen per axis, kept in the profile.
#include "joystick.h"

int32_t JoyMin[JoyAxes] = {JoyMinUnset, JoyMinUnset, JoyMinUnset, JoyMinUnset};
int32_t JoyMax[JoyAxes] = {JoyMaxUnset, JoyMaxUnset, JoyMaxUnset, JoyMaxUnset};

namespace {

constexpr char CalibrationApp[] = "VNjoystick";
constexpr const char* MinKeys[JoyAxes] = {"min0", "min1", "min2", "min3"};
constexpr const char* MaxKeys[JoyAxes] = {"max0", "max1", "max2", "max3"};
constexpr ULONG ValueSize = sizeof(int32_t);

void UnsetAxis(int axis)
{
    JoyMin[axis] = JoyMinUnset;
    JoyMax[axis] = JoyMaxUnset;
}

void UnsetAll()
{
    for (int axis = 0; axis < JoyAxes; ++axis) {
        UnsetAxis(axis);
    }
}

// Only a value of exactly four bytes counts; a failed read leaves the unset value.
void ReadValue(HINI profile, const char* key, int32_t& value, int32_t unset)
{
    ULONG size = 0;
    if (!PrfQueryProfileSize(profile, CalibrationApp, key, &size) || size != ValueSize) {
        return;
    }
    int32_t stored = 0;
    ULONG length = ValueSize;
    if (PrfQueryProfileData(profile, CalibrationApp, key, &stored, &length) && length == ValueSize) {
        value = stored;
    } else {
        value = unset;
    }
}

// One reading tells which sticks are there: a stick whose X axis counts nothing, or reaches the
// sampling limit (unplugged), has its two axes made unset. A device that cannot be opened or read
// changes nothing.
void ProbeDevice()
{
    GameReading reading = {};
    ULONG length = sizeof reading;
    bool read = false;
    if (JoyHandle != 0) {
        read = JoyReadDevice(JoyHandle, reading, length);
    } else if (JoyOpen() == NO_ERROR) {
        read = JoyReadDevice(JoyHandle, reading, length);
        JoyClose();
    }
    if (!read) return;
    for (int stick = 0; stick < GameSticks; ++stick) {
        const uint16_t x = reading.Counts[2 * stick];
        if (x == 0 || x >= GameCountLimit) {
            UnsetAxis(2 * stick);
            UnsetAxis(2 * stick + 1);
        }
    }
}

}  // namespace

bool JoyLoadCalibration(bool reset, const char* profilePath)
{
    UnsetAll();
    if (reset) {
        return false;
    }

    // The anchor block is given back here as in the save, so that the two stay balanced.
    HAB anchor = WinInitialize(0);
    HINI profile = PrfOpenProfile(anchor, profilePath);
    if (profile != NULLHANDLE) {
        for (int axis = 0; axis < JoyAxes; ++axis) {
            ReadValue(profile, MinKeys[axis], JoyMin[axis], JoyMinUnset);
        }
        for (int axis = 0; axis < JoyAxes; ++axis) {
            ReadValue(profile, MaxKeys[axis], JoyMax[axis], JoyMaxUnset);
        }
        PrfCloseProfile(profile);
    }
    if (anchor != NULLHANDLE) {
        WinTerminate(anchor);
    }

    bool valid = true;
    for (int axis = 0; axis < JoyAxes; ++axis) {
        if (JoyMin[axis] < 0 || JoyMin[axis] > JoyMinUnset || JoyMax[axis] < 0) {
            valid = false;
        }
    }
    for (int axis = 0; axis < JoyAxes; ++axis) {
        // A zero minimum is what an absent stick leaves behind.
        if (JoyMin[axis] == 0) {
            UnsetAxis(axis);
        }
        // A range that is not above its minimum would make the position divisor zero or negative.
        if (JoyMax[axis] != JoyMaxUnset && JoyMax[axis] <= JoyMin[axis]) {
            UnsetAxis(axis);
        }
        // No stick counts as far as the sampling limit: a range that reaches it was stretched by
        // an unplugged stick, and would keep the real one from ever reading right or down.
        if (JoyMax[axis] >= GameCountLimit) {
            UnsetAxis(axis);
        }
    }
    ProbeDevice();
    if (!valid) {
        UnsetAll();
        return false;
    }
    return true;
}

void JoySaveCalibration(const char* profilePath)
{
    HAB anchor = WinInitialize(0);
    HINI profile = PrfOpenProfile(anchor, profilePath);
    if (profile != NULLHANDLE) {
        for (int axis = 0; axis < JoyAxes; ++axis) {
            PrfWriteProfileData(profile, CalibrationApp, MinKeys[axis], &JoyMin[axis], ValueSize);
        }
        for (int axis = 0; axis < JoyAxes; ++axis) {
            PrfWriteProfileData(profile, CalibrationApp, MaxKeys[axis], &JoyMax[axis], ValueSize);
        }
        PrfCloseProfile(profile);
    }
    if (anchor != NULLHANDLE) {
        WinTerminate(anchor);
    }
}
