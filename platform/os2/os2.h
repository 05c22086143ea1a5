// Our stand-in for the OS/2 programming interface: everything the program calls as on OS/2.
//
// Models: the subset of OS/2 that Pelkor uses, with OS/2's names, message numbers, flags and
// constants: Presentation Manager windows, messages, dialogs and file dialog (os2_win.h), GPI
// drawing and palettes (os2_gpi.h), DIVE (os2_dive.h), the MMPM/2 waveaudio device (os2_mci.h),
// profiles (os2_prf.h), kernel services (os2_dos.h) and drag-and-drop (os2_drg.h). The
// declarations are ours, written from what the program needs of them. Each call is carried out by
// a backend-neutral core in platform/os2/ and the backend chosen at start-up (platform.h).
//
// Deliberately not: the rest of OS/2, binary compatibility, several threads calling in at once.
// The one exception to the single thread is the waveaudio device, which a backend may feed from
// its own audio thread.
//
// How the rest of the program calls it: include "os2.h" and call the functions as on OS/2, after
// PlatformStart (platform.h) has chosen the backend.
#pragma once

#include "os2_types.h"
#include "os2_win.h"
#include "os2_gpi.h"
#include "os2_dive.h"
#include "os2_mci.h"
#include "os2_prf.h"
#include "os2_dos.h"
#include "os2_drg.h"
