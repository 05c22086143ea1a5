// gone-drag-source: starts an XDND drag over a window on behalf of a source window that no longer
// exists, as when a file manager is closed in the middle of a drag: the target's XdndStatus reply,
// sent to the source, fails with BadWindow on X_SendEvent in the target's connection. The error is
// the target's to handle; this program only makes it happen.
//
// gone-drag-source WINDOW
//   WINDOW  the target's window id (decimal or 0x hex), as `xdotool search` prints it
// Status 0 once the messages are sent; 1 with a line on standard error when they could not be.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "xdnd_message.h"

namespace {

constexpr long XdndVersion = 5;

void Send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    SendXdndMessage(display, target, type, l0, l1, l2, l3, l4);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: gone-drag-source WINDOW\n");
        return EXIT_FAILURE;
    }
    char* end = nullptr;
    const Window target = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || target == 0) {
        std::fprintf(stderr, "gone-drag-source: '%s' is not a window id\n", argv[1]);
        return EXIT_FAILURE;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "gone-drag-source: no display\n");
        return EXIT_FAILURE;
    }
    // A window made and destroyed at once: its id names nothing by the time the target answers.
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);
    const Atom uriList = XInternAtom(display, "text/uri-list", False);
    // The types in the message itself (bit 0 clear), so the target reads no property of the source.
    Send(display, target, XInternAtom(display, "XdndEnter", False), static_cast<long>(gone), XdndVersion << 24,
         static_cast<long>(uriList), None, None);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, target, DefaultRootWindow(display), 40, 80, &x, &y, &child);
    Send(display, target, XInternAtom(display, "XdndPosition", False), static_cast<long>(gone), 0,
         (static_cast<long>(x) << 16) | (y & 0xFFFF), CurrentTime,
         static_cast<long>(XInternAtom(display, "XdndActionCopy", False)));
    XSync(display, False);
    XCloseDisplay(display);
    return EXIT_SUCCESS;
}
