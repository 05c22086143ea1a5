// Joystick client: the emulator's side of the GAME$ device.
//
// Models: opening and closing GAME$ (one handle; the driver accepts one open at a time); the
// per-frame reading (generic IOCtl category 0x80, function 0x10: four axis counts and the button
// word) turned into three positions per axis with a calibration that widens itself: the smallest
// and largest count seen per axis, the lowest third of that range -1, the middle 0, the top +1;
// an axis that measured nothing (a count of 0: not sampled; or at the sampling limit: unplugged)
// rests in the centre and leaves the range alone;
// the calibration kept in the profile under "VNjoystick" and checked against the device when it
// is loaded; the JoyReport record the front end turns into controller bits.
//
// Deliberately not: the driver's own thresholds, waiting readings (functions 0x11 and 0x12), any
// message when the device is missing (the controllers then carry keyboard input only).
//
// How the program calls it: at start-up JoyLoadCalibration(false, ProfilePath) then JoyOpen; once
// per frame JoyRead; around a viewer start JoyClose and, 5 s later, JoyOpen; at the end JoyClose
// then JoySaveCalibration(ProfilePath). The settings dialog resets with JoyLoadCalibration(true, ...).
#pragma once

#include <cstdint>

#include "game_records.h"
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
extern GameReading JoyReading;   // the last raw reading
extern ULONG JoyReadingLength;   // data length offered to the driver and updated by it; starts at 18

// OS/2 result of DosOpen("GAME$"); JoyHandle stays 0 when it fails.
APIRET JoyOpen();
// True when nothing was open or the handle closed; JoyHandle is 0 afterwards.
bool JoyClose();
// True when report was filled from a reading.
bool JoyRead(JoyReport& report);
// Has the driver sample both sticks from now on, found at its start or not (functions 0x02 and
// 0x03), so that a stick plugged in later counts at once; an absent one's axes count to the
// sampling limit and rest in the centre. True when the driver took the configuration.
bool JoySampleBothSticks();
// One reading (function 0x10) from an open handle; length goes in as offered and comes back as
// the driver left it. True when the driver answered.
bool JoyReadDevice(HFILE handle, GameReading& reading, ULONG& length);
// reset: forget the calibration in memory (the profile keeps its values until the next save) and
// answer false. Otherwise load it from the profile; false when the stored set was invalid.
bool JoyLoadCalibration(bool reset, const char* profilePath);
void JoySaveCalibration(const char* profilePath);
