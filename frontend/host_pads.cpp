// Pads plugged in and pulled out while the program runs, noted in the status line.
//
// A pad plugged in after the joystick driver looked for sticks is one it does not sample: the
// driver is asked to sample both sticks from then on. A pad pulled out holds nothing: its
// buttons read released (ReadPadButtons) and its stick rests in the centre, as the driver counts
// an unplugged axis to its limit.
#include <cstdio>

#include "frontend.h"
#include "joystick.h"
#include "platform.h"

PadWatchState PadWatch = {};

void WatchPads()
{
    for (int k = 0; k < ControllerCount && k < HostStickCount; ++k) {
        const bool present = HostSticks[k].Present;
        if (!PadWatch.Started) {
            PadWatch.Present[k] = present;
            continue;
        }
        if (present == PadWatch.Present[k]) continue;
        PadWatch.Present[k] = present;
        if (present) JoySampleBothSticks();
        char note[BriefNoteSize];
        std::snprintf(note, sizeof note, "pad %d %s", k + 1, present ? "plugged in" : "unplugged");
        ShowBriefNote(note, BriefNoteFrames);
    }
    PadWatch.Started = true;
}
