// Xlib's errors, which would otherwise end the program: Xlib's own handler prints the error and
// exits on the first one, with the settings never saved.
//
// A protocol error is answered and forgotten. SDL sends events to other clients' windows (the
// reply to a clipboard request, the XDND status and finish of a drag) when it gets round to its
// queue; a client that asked and went away in the meantime (a zenity chooser that has ended, a
// drag source closed mid-drag) leaves a window id that no longer names anything, and the reply
// fails with BadWindow on X_SendEvent. Nothing of ours depends on such a reply, so the program
// goes on. A lost connection (the server ended, the client killed) cannot be gone on from: Xlib
// ends the process after the handler, so the program's last words (its settings) are said first.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "desktop_internal.h"
#include "platform.h"

namespace {

int ProtocolError(Display* display, XErrorEvent* error)
{
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "pelkor: X error ignored: %s (request %d.%d, resource 0x%lx)\n", text,
                 static_cast<int>(error->request_code), static_cast<int>(error->minor_code), error->resourceid);
    return 0;
}

int ConnectionLost(Display*)
{
    std::fprintf(stderr, "pelkor: the connection to the display was lost; the settings are saved\n");
    PlatformSayLastWords();
    std::fflush(nullptr);
    // Xlib cannot be gone on with; exit handlers that would call it (SDL's) must not run.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void InstallXErrorHandlers()
{
    XSetErrorHandler(ProtocolError);
    XSetIOErrorHandler(ConnectionLost);
}
