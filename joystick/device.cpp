// The GAME$ handle: open, close and the per-frame reading.
#include "joystick.h"

HFILE JoyHandle = 0;

namespace {

constexpr char JoyDeviceName[] = "GAME$";
constexpr ULONG JoyOpenAttribute = FILE_READONLY;
constexpr ULONG JoyOpenFlags = OPEN_ACTION_OPEN_IF_EXISTS;
constexpr ULONG JoyOpenMode = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;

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

bool JoyRead(JoyReport& report)
{
    // The reading record of GAME$ is not part of the program yet: without it no reading can be
    // taken, so the controllers carry keyboard input only.
    (void)report;
    return false;
}
