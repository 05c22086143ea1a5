// xdnd-drop: drops one file on an X window the way a file manager does, through the XDND protocol
// (version 5): it owns XdndSelection, sends XdndEnter and XdndPosition, waits for XdndStatus, then
// sends XdndDrop, hands over the file as a text/uri-list when the target asks for it, and waits for
// XdndFinished. xdotool can move the mouse but cannot drag a file; this stands in for the drag.
//
// xdnd-drop WINDOW FILE
//   WINDOW  the target's window id (decimal or 0x hex), as `xdotool search` prints it
//   FILE    the file to drop; made absolute and sent as a file:// URI
// Status 0: the target accepted and finished the drop. 2: the target refused it (XdndStatus without
// the accept bit), after which the drag is left with XdndLeave. 1: anything else, with one line on
// standard error that says what.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "xdnd_message.h"

namespace {

constexpr long XdndVersion = 5;
constexpr int StepTimeoutMilliseconds = 5000;  // for each answer of the target
constexpr int ExitDropped = 0;
constexpr int ExitError = 1;
constexpr int ExitRefused = 2;
constexpr long AcceptedBit = 1;  // bit 0 of the second word of XdndStatus and XdndFinished

struct Atoms {
    Atom Aware, Selection, Enter, Position, StatusReply, Leave, Drop, Finished, ActionCopy, UriList, Timestamp;
};

Display* Connection = nullptr;
Atoms Names;

Atom Intern(const char* name)
{
    return XInternAtom(Connection, name, False);
}

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "xdnd-drop: %s\n", message.c_str());
    if (Connection != nullptr) XCloseDisplay(Connection);
    std::exit(ExitError);
}

// Waits for the next event for which accept() holds, answering selection requests on the way.
// False when the deadline passes first.
template <typename Accept, typename Answer>
bool WaitFor(XEvent& event, Accept accept, Answer answer, int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        while (XPending(Connection) > 0) {
            XNextEvent(Connection, &event);
            if (event.type == SelectionRequest) {
                answer(event.xselectionrequest);
            } else if (accept(event)) {
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd descriptor = {ConnectionNumber(Connection), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left));
    }
}

// The URI of a local path: every byte outside the unreserved set and '/' percent-encoded.
std::string FileUri(const std::string& path)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 0x0F];
        }
    }
    return uri;
}

void SendMessage(Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    SendXdndMessage(Connection, target, type, l0, l1, l2, l3, l4);
    XFlush(Connection);
}

// The server's time now, read from the property change it stamps; the selection is owned as of a
// real time, so that the target's request for the data is not older than the ownership.
Time ServerTime(Window own)
{
    unsigned char nothing = 0;
    XChangeProperty(Connection, own, Names.Timestamp, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    auto stamped = [&](const XEvent& e) { return e.type == PropertyNotify && e.xproperty.window == own; };
    if (!WaitFor(
            event, stamped, [](const XSelectionRequestEvent&) {}, StepTimeoutMilliseconds)) {
        Fail("the X server sent no timestamp");
    }
    return event.xproperty.time;
}

// The XDND version the window takes drops with, or 0 when it takes none.
long AwareVersion(Window target)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long version = 0;
    if (XGetWindowProperty(Connection, target, Names.Aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32) {
        version = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return version;
}

// Xlib must not be called back from its error handler: report and leave.
int CatchXError(Display*, XErrorEvent* error)
{
    std::fprintf(stderr, "xdnd-drop: X error %d on request %d (is the window id right?)\n",
                 static_cast<int>(error->error_code), static_cast<int>(error->request_code));
    std::_Exit(ExitError);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xdnd-drop WINDOW FILE\n");
        return ExitError;
    }
    char* end = nullptr;
    const unsigned long targetId = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || targetId == 0) Fail(std::string("not a window id: ") + argv[1]);
    const Window target = static_cast<Window>(targetId);
    std::error_code pathError;
    const std::string path = std::filesystem::absolute(argv[2], pathError).string();
    if (pathError) Fail(std::string("cannot make the path absolute: ") + argv[2]);
    const std::string uriList = FileUri(path) + "\r\n";

    Connection = XOpenDisplay(nullptr);
    if (Connection == nullptr) Fail("cannot open the display (is DISPLAY set?)");
    XSetErrorHandler(CatchXError);
    Names = Atoms{Intern("XdndAware"),      Intern("XdndSelection"), Intern("XdndEnter"),     Intern("XdndPosition"),
                  Intern("XdndStatus"),     Intern("XdndLeave"),     Intern("XdndDrop"),      Intern("XdndFinished"),
                  Intern("XdndActionCopy"), Intern("text/uri-list"), Intern("XDND_DROP_TIME")};

    const long version = AwareVersion(target);
    if (version == 0) Fail("the window takes no drops (it has no XdndAware property)");
    const long spoken = version < XdndVersion ? version : XdndVersion;

    // The drag source: a window of our own that is never shown; the target answers to it.
    const Window root = DefaultRootWindow(Connection);
    const Window source = XCreateSimpleWindow(Connection, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(Connection, source, PropertyChangeMask);
    const Time start = ServerTime(source);
    XSetSelectionOwner(Connection, Names.Selection, source, start);
    if (XGetSelectionOwner(Connection, Names.Selection) != source) Fail("cannot own XdndSelection");

    auto answer = [&](const XSelectionRequestEvent& request) {
        XEvent reply;
        std::memset(&reply, 0, sizeof reply);
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = request.display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;  // refused unless it is the list we offered
        if (request.selection == Names.Selection && request.target == Names.UriList) {
            const Atom property = request.property != None ? request.property : request.target;
            XChangeProperty(Connection, request.requestor, property, Names.UriList, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(uriList.data()), static_cast<int>(uriList.size()));
            reply.xselection.property = property;
        }
        XSendEvent(Connection, request.requestor, False, NoEventMask, &reply);
        XFlush(Connection);
    };

    // The drop point: the middle of the target, in root coordinates.
    XWindowAttributes attributes;
    XGetWindowAttributes(Connection, target, &attributes);
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(Connection, target, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);

    SendMessage(target, Names.Enter, static_cast<long>(source), spoken << 24, static_cast<long>(Names.UriList), None,
                None);
    SendMessage(target, Names.Position, static_cast<long>(source), 0, (static_cast<long>(x) << 16) | (y & 0xFFFF),
                static_cast<long>(start), static_cast<long>(Names.ActionCopy));

    XEvent event;
    auto fromTarget = [target](Atom type) {
        return [target, type](const XEvent& e) {
            return e.type == ClientMessage && e.xclient.message_type == type &&
                   static_cast<Window>(e.xclient.data.l[0]) == target;
        };
    };
    if (!WaitFor(event, fromTarget(Names.StatusReply), answer, StepTimeoutMilliseconds)) {
        SendMessage(target, Names.Leave, static_cast<long>(source), 0, 0, 0, 0);
        Fail("no XdndStatus from the window within 5 s");
    }
    if ((event.xclient.data.l[1] & AcceptedBit) == 0) {
        SendMessage(target, Names.Leave, static_cast<long>(source), 0, 0, 0, 0);
        std::fprintf(stderr, "xdnd-drop: the window refused the drop\n");
        XCloseDisplay(Connection);
        return ExitRefused;
    }

    // The drop's time is the ownership's: the target asks for the data as of then.
    SendMessage(target, Names.Drop, static_cast<long>(source), 0, static_cast<long>(start), 0, 0);
    if (!WaitFor(event, fromTarget(Names.Finished), answer, StepTimeoutMilliseconds)) {
        Fail("no XdndFinished from the window within 5 s (did it ask for the text/uri-list?)");
    }
    // Version 5 says in bit 0 whether the target could take the data.
    if (spoken >= XdndVersion && (event.xclient.data.l[1] & AcceptedBit) == 0) {
        Fail("the window finished the drop without taking the file");
    }
    XDestroyWindow(Connection, source);
    XCloseDisplay(Connection);
    return ExitDropped;
}
