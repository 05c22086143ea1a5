// Short notes in the status line: what the player should know at once (a pad plugged in or
// pulled out, the EEPROM's save file refused or not written), shown for a few seconds.
#include <cstdio>

#include "eeprom_file.h"
#include "frontend.h"

BriefNoteState BriefNotes = {};

void ShowBriefNote(const char* text, int frames)
{
    std::snprintf(BriefNotes.Text, sizeof BriefNotes.Text, "%s", text);
    BriefNotes.Frames = frames;
    ShowStatusText();
}

const char* BriefNote()
{
    return BriefNotes.Frames > 0 ? BriefNotes.Text : "";
}

void AgeBriefNotes()
{
    if (BriefNotes.EepromSeen != EepromStatusCount) {
        BriefNotes.EepromSeen = EepromStatusCount;
        // The log has the whole path; the line has room for the name and the reason.
        if (EepromStatus[0] != '\0') ShowBriefNote(EepromStatus, SaveNoteFrames);
        return;
    }
    if (BriefNotes.Frames > 0 && --BriefNotes.Frames == 0) ShowStatusText();
}
