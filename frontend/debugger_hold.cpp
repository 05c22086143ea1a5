// The debugger's opener, its hold between frames and its wait inside a frame.
#include "frontend.h"
#include "platform.h"
#include "audio_stream.h"

namespace {

DebuggerOpener Opener = nullptr;
void* OpenerContext = nullptr;

// The pump may be blocked for the next message: a change made from the debugger's window,
// which sends none, would wait for the next mouse move in the main window.
void Wake()
{
    if (ClientWindow != NULLHANDLE) WinPostMsg(ClientWindow, WM_NULL, nullptr, nullptr);
}

}  // namespace

void SetDebuggerOpener(DebuggerOpener opener, void* context)
{
    Opener = opener;
    OpenerContext = context;
}

void CommandDebugger()
{
    if (Opener != nullptr) Opener(OpenerContext);
}

void HoldForDebugger(bool hold)
{
    const uint32_t before = PauseState;
    PauseState = hold ? PauseState | PausedByDebugger : PauseState & ~PausedByDebugger;
    if (!hold) FrameSteps = 0;
    if (PauseState != before) {
        ShowPauseSign();
        Wake();
    }
}

bool HeldForDebugger()
{
    return (PauseState & PausedByDebugger) != 0;
}

void LetDebuggerFrames(uint32_t frames)
{
    PauseState |= PausedByDebugger;
    FrameSteps += frames;
    Wake();
}

void WaitInsideFrame(bool (*done)(void* context), void* context)
{
    SoundSilence();
    QMSG msg = {};
    while (!QuitRequested && !done(context)) {
        while (WinPeekMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0, PM_REMOVE)) {
            if (msg.msg == WM_QUIT) {
                QuitRequested = true;
                break;
            }
            WinDispatchMsg(AnchorBlock, &msg);
        }
        if (QuitRequested || done(context)) break;
        PlatformWaitEvents();
    }
    // The time held is no measure of the host.
    RestartRateMeasurement();
}
