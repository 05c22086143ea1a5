// Joystick client: the emulator's side of the GAME$ device.
//
// Models: opening and closing GAME$ (one handle; the driver accepts one open at a time), the
// calibration of the four axes (stick A X and Y, stick B X and Y) as the smallest and largest
// count seen, kept in the profile under "VNjoystick", and the JoyReport record the front end
// turns into controller bits.
//
// Deliberately not (yet): the per-frame reading. JoyRead answers false, so the controllers carry
// keyboard input only; the reading, the self-widening calibration and the device probe of
// JoyLoadCalibration arrive with the GAME$ records the drivers share. The driver's own
// thresholds are never used here.
//
// How the program calls it: at start-up JoyLoadCalibration(false, ProfilePath) then JoyOpen; once
// per frame JoyRead; around a viewer start JoyClose and, 5 s later, JoyOpen; at the end JoyClose
// then JoySaveCalibration(ProfilePath). The settings dialog resets with JoyLoadCalibration(true, ...).
#pragma once

#include <cstdint>

#include "os2.h"

constexpr int JoyAxes = 4;  // 0 stick A X, 1 stick A Y, 2 stick B X, 3 stick B Y

constexpr int32_t JoyMinUnset = 0xFFFF;  // no count seen yet
constexpr int32_t JoyMaxUnset = 0;

// Output positions: -1 left or up, 0 centre, +1 right or down; buttons 1 while pressed.
struct JoyReport {
    int32_t AX;
    int32_t AY;
    int32_t AButton1;
    int32_t AButton2;
    int32_t BX;
    int32_t BY;
    int32_t BButton1;
    int32_t BButton2;
};

extern HFILE JoyHandle;          // open handle of GAME$, 0 when not open
extern int32_t JoyMin[JoyAxes];  // smallest count seen per axis
extern int32_t JoyMax[JoyAxes];  // largest count seen per axis

// OS/2 result of DosOpen("GAME$"); JoyHandle stays 0 when it fails.
APIRET JoyOpen();
// True when nothing was open or the handle closed; JoyHandle is 0 afterwards.
bool JoyClose();
// True when report was filled from a reading.
bool JoyRead(JoyReport& report);
// reset: forget the calibration in memory (the profile keeps its values until the next save) and
// answer false. Otherwise load it from the profile; false when the stored set was invalid.
bool JoyLoadCalibration(bool reset, const char* profilePath);
void JoySaveCalibration(const char* profilePath);
