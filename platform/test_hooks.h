// Failure injection for tests of the program: make the next platform call of a kind fail, or
// report a poorer screen, so that the program's error paths can be driven.
//
// Deliberately not: anything a normal run uses. Each injection is used up by the call it hits.
//
// How it is called: from tests, after PlatformStart.
#pragma once

#include "os2_types.h"

// The next mciSendCommand with this message answers the code and does nothing else.
void PlatformInjectMciFailure(USHORT message, ULONG code);

enum class DiveCall {
    QueryCaps,
    Open,
    AllocImageBuffer,
    SetupBlitter,
    BlitImage,
};
// The next call of that kind answers the code and does nothing else.
void PlatformInjectDiveFailure(DiveCall call, ULONG code);
// Bits per pel that DiveQueryCaps reports (24 until changed; PlatformStart resets it).
void PlatformSetScreenDepth(ULONG bitsPerPel);

// Empties the resource registry (PlatformStart keeps what the program registered).
void PlatformClearResources();
