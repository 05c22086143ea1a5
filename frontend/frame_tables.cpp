// The constant tables of the frame-rate control and the sound scope.
#include "frontend.h"

// 1: the frame of this phase is shown at this skip level. Level k shows 16 - k frames of every 16,
// spread as evenly as the pattern allows; phase 0 is shown at every level.
const uint8_t SkipPatterns[SkipLevels][FramePhases] = {
    //      0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    /* 0 */ {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    /* 1 */ {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1},
    /* 2 */ {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0},
    /* 3 */ {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1},
    /* 4 */ {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0},
    /* 5 */ {1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0},
    /* 6 */ {1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0},
    /* 7 */ {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1},
    /* 8 */ {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
    /* 9 */ {1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0},
    /* A */ {1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0},
    /* B */ {1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0},
    /* C */ {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    /* D */ {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
    /* E */ {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    /* F */ {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Shown frames per second at each skip level: the full rate x (16 - level) / 16. Row 0 NTSC
// (60 frames/s), row 1 PAL (50 frames/s).
const double TargetRates[VideoSystems][SkipLevels] = {
    //       0     1       2      3       4     5       6      7       8     9       A      B       C     D      E     F
    /* 0 */ {60.0, 56.25, 52.5, 48.75, 45.0, 41.25, 37.5, 33.75, 30.0, 26.25, 22.5, 18.75, 15.0, 11.25, 7.5, 3.75},
    /* 1 */
    {50.0, 46.875, 43.75, 40.625, 37.5, 34.375, 31.25, 28.125, 25.0, 21.875, 18.75, 15.625, 12.5, 9.375, 6.25, 3.125},
};

// A sample v lights scope line i (top line 0) when ScopeThresholds[i + 1] < v <= ScopeThresholds[i].
const int32_t ScopeThresholds[ScopeSteps] = {256, 224, 192, 160, 128, 96, 64, 32, 0};
