// The desktop backend's entry points: real time, the SDL event pump, and what the core asks of
// the host, handed to the main window, dialog, program and audio files.
#include "desktop.h"

#include <chrono>
#include <thread>

#include "desktop_internal.h"
#include "keyboard.h"

namespace {

// While the program waits (paused, in a dialog) the windows are still drawn this often, so that
// ImGui sees a click end even when no further event comes.
constexpr int WaitTimeoutMilliseconds = 100;

PlatformOptions Options;
std::chrono::steady_clock::time_point Epoch;
bool SdlStarted = false;

uint64_t Microseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Epoch).count());
}

void SleepMicroseconds(uint64_t microseconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

// ImGui reads the mouse buttons once a frame: a press and the next press handled before a frame
// is drawn would merge into one click. Each button event therefore gets a frame of its own.
void Dispatch(const SDL_Event& event)
{
    DispatchEvent(event);
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        PresentMainWindow();
        PresentDialogs();
        PresentToolWindow();
    }
}

void PollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) Dispatch(event);
    // A viewer the user closed while the game runs is collected at once, not left a zombie.
    ReapViewers();
}

void WaitEvents()
{
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, WaitTimeoutMilliseconds)) {
        Dispatch(event);
        PollEvents();
    }
    ReapViewers();
    PresentMainWindow();
    PresentDialogs();
    PresentToolWindow();
}

// The game's frames are the main window's presents; the tool window follows each.
void FrameBoundary()
{
    PresentToolWindow();
}

bool Pacing()
{
    return !Options.Bench;
}

void WindowChanged(HWND hwnd)
{
    HostWindowInfo info;
    if (!QueryHostWindow(hwnd, info)) {
        // Gone: whichever mirror showed it closes.
        MirrorFrame(hwnd);
        MirrorDialog(hwnd);
        return;
    }
    switch (info.Kind) {
    case HostWindowKind::Frame: MirrorFrame(hwnd); return;
    case HostWindowKind::Dialog: MirrorDialog(hwnd); return;
    case HostWindowKind::Client:
    case HostWindowKind::Control: return;  // drawn afresh with every present
    }
}

void SurfaceDrawn(HWND)
{
    PresentMainWindow();
}

}  // namespace

const BackendOps DesktopBackend = {
    "desktop",
    Microseconds,
    SleepMicroseconds,
    PollEvents,
    WaitEvents,
    FrameBoundary,
    Pacing,
    DesktopMessageBox,
    DesktopFileDialog,
    DesktopStartSession,
    DesktopAudioOpen,
    DesktopAudioStart,
    DesktopAudioStop,
    DesktopAudioClose,
    DesktopAudioPlayed,
    WindowChanged,
    SurfaceDrawn,
    ShowMainPicture,
    SetMainPictureFilter,
    SetMainFullscreen,
    SetMainPointerCaptured,
};

void UseDesktopBackend()
{
    static const DesktopBackendEntry Entry = {&DesktopBackend, DesktopStart, DesktopStop};
    ProvideDesktopBackend(&Entry);
}

void KeyFromSdl(const SDL_KeyboardEvent& event, HostKey& key)
{
    key = HostKey{};
    key.Name = SDL_GetKeyName(event.keysym.sym);
    key.Ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    key.Shift = (event.keysym.mod & KMOD_SHIFT) != 0;
    key.Alt = (event.keysym.mod & KMOD_ALT) != 0;
    key.Down = event.type == SDL_KEYDOWN;
    key.Repeat = event.repeat != 0;
}

void DispatchEvent(const SDL_Event& event)
{
    if (HandleStickEvent(event)) return;
    if (!HandleDialogEvent(event) && !HandleToolWindowEvent(event) && !HandleMainWindowEvent(event)) {
        // Ctrl+C or a signal to end: as the close box would, also with a dialog open.
        if (event.type == SDL_QUIT) HostQuitEvent();
    }
    if ((event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) && event.drop.file != nullptr) {
        SDL_free(event.drop.file);
    }
}

const PlatformOptions& DesktopOptions()
{
    return Options;
}

bool DesktopStart(PlatformOptions& options, std::string& error)
{
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    SdlStarted = true;
#if defined(PELKOR_X11_ERRORS)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && SDL_strcmp(driver, "x11") == 0) InstallXErrorHandlers();
#endif
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        options.ScreenWidth = mode.w;
        options.ScreenHeight = mode.h;
    }
    Options = options;
    Epoch = std::chrono::steady_clock::now();
    StartHostSticks();
    return true;
}

void DesktopStop()
{
    CloseToolWindow();
    CloseDialogs();
    CloseMainWindow();
    ReapViewers();
    DesktopAudioShutdown();
    StopHostSticks();
    if (SdlStarted) SDL_Quit();
    SdlStarted = false;
}
