// Choosing and starting the backend, the host hooks of platform.h, and clearing the core
// between runs.
#include "platform.h"

#include "backend.h"
#include "devices.h"
#include "gameport.h"
#include "headless/headless.h"
#include "kernel.h"
#include "system_boot.h"
#include "vdm.h"
#include "pm_core.h"

HostStick HostSticks[HostStickCount];
PlatformRunReport RunReport;

namespace {

// Headless, the system's clock moves one frame at each frame boundary, paced or not, so the
// drivers' timer ticks at the same points of every run of a script. (The desktop's timer is a
// thread of real time; the kernel ignores the advance there.)
constexpr uint32_t HeadlessFrameMicroseconds = 16667;

PlatformOptions Options;
// Null outside a run. ActiveBackend then answers with HeadlessBackend, so the functions below have
// a table to call before the first start and after a stop.
const BackendOps* Installed = nullptr;
const DesktopBackendEntry* Desktop = nullptr;
PlatformShotHandler ShotHandler = nullptr;
PlatformStateHandler StateHandler = nullptr;
// Set only once a backend has started. PlatformStart reads it to end an earlier run, PlatformStop
// to decide whether there is a backend to stop.
bool Started = false;

// The drivers load once the sticks stand where the script or the host put them.
void BootKernel(KernelTimerSource timer)
{
    GamePortSetSticks(HostSticks);
    SystemBoot boot;
    boot.Timer = timer;
    boot.VirtualDrivers = VirtualConfig;
    boot.VirtualDriverCount = VirtualConfigCount;
    BootSystem(boot);
}

bool CheckOptions(const PlatformOptions& options, std::string& error)
{
    constexpr LONG LargestScreen = 16384;
    // 0 passes, since it stands for a run without a frame limit.
    if (options.Frames < 0) {
        error = "the number of frames cannot be negative";
        return false;
    }
    // The limit is inclusive: 16384 x 16384 passes, 16385 in either direction is refused.
    if (options.ScreenWidth <= 0 || options.ScreenHeight <= 0 || options.ScreenWidth > LargestScreen ||
        options.ScreenHeight > LargestScreen) {
        error = "the screen size must be positive and at most 16384";
        return false;
    }
    if (options.SizeBorder < 0 || options.TitleBarHeight < 0 || options.MenuHeight < 0) {
        error = "frame borders and bars cannot be negative";
        return false;
    }
    return true;
}

}  // namespace

namespace os2core {

// Runs at both ends of a run, from PlatformStart and from PlatformStop, so it has to work on a
// core that is already clear.
void ResetCore()
{
    // The devices go first: closing them still needs the backend that opened them.
    ResetMci();
    for (WindowRecord& window : Windows) {
        // The generation outlives the wipe while every other field returns to its default, so a
        // slot's count carries on across runs instead of starting over.
        ULONG generation = window.Generation;
        window = WindowRecord{};
        window.Generation = generation;
    }
    FocusWindow = NULLHANDLE;
    ActiveFrame = NULLHANDLE;
    CaptureWindow = NULLHANDLE;
    PointerPosition = {0, 0};
    for (WindowClass& windowClass : WindowClasses) windowClass = WindowClass{};
    WindowClassCount = 0;
    AnchorReferences = 0;
    QueueCreated = false;
    ClearQueue();
    ResetGpiObjects();
    ResetRegions();
    ResetBitmaps();
    ResetDive();
    ResetDrags();
    ResetProfiles();
    ResetDevices();
}

}  // namespace os2core

const BackendOps& ActiveBackend()
{
    return Installed != nullptr ? *Installed : HeadlessBackend;
}

void ProvideDesktopBackend(const DesktopBackendEntry* entry)
{
    // Has to happen before PlatformStart is asked for the desktop; with null that start is
    // refused. PlatformStop also compares against this entry, so it must stay the same during a
    // run.
    Desktop = entry;
}

void InstallBackend(const BackendOps* backend)
{
    Installed = backend;
}

PlatformShotHandler PlatformCurrentShotHandler()
{
    return ShotHandler;
}

PlatformStateHandler PlatformCurrentStateHandler()
{
    return StateHandler;
}

namespace {

// What the front end last asked for; each start begins from a window with the sharp picture.
PictureFilter ChosenFilter = PictureFilter::Sharp;
bool ChosenFullscreen = false;
void (*LastWords)() = nullptr;

}  // namespace

void PlatformSetLastWords(void (*save)())
{
    LastWords = save;
}

void PlatformSayLastWords()
{
    // The pointer is cleared before the call, so a second call, even one made from within save
    // itself, finds null and does nothing.
    void (*save)() = LastWords;
    LastWords = nullptr;
    if (save != nullptr) save();
}

void PlatformSetPictureFilter(PictureFilter filter)
{
    // Stored first, so the choice is kept even when the backend leaves the hook null.
    ChosenFilter = filter;
    if (ActiveBackend().PictureFilterChanged != nullptr) ActiveBackend().PictureFilterChanged(filter);
}

PictureFilter PlatformPictureFilter()
{
    return ChosenFilter;
}

void PlatformSetFullscreen(bool fullscreen)
{
    ChosenFullscreen = fullscreen;
    if (ActiveBackend().FullscreenChanged != nullptr) ActiveBackend().FullscreenChanged(fullscreen);
}

bool PlatformFullscreen()
{
    return ChosenFullscreen;
}

bool PlatformStart(const PlatformOptions& options, std::string& error)
{
    // A start during a run ends that run first. The message of that stop goes to a local string,
    // so error speaks only of the new start.
    if (Started) {
        std::string ignored;
        PlatformStop(ignored);
    }
    os2core::ResetCore();
    // Assigned directly instead of through the setters, so no backend hook is called for these
    // defaults.
    ChosenFilter = PictureFilter::Sharp;
    ChosenFullscreen = false;
    // Checked after the reset: refused options still leave the earlier run ended and the core
    // cleared.
    if (!CheckOptions(options, error)) return false;
    switch (options.Backend) {
    case PlatformBackend::Headless:
        // Options and the report are in place before HeadlessStart runs; a failed start puts the
        // options back to their defaults.
        Options = options;
        RunReport = PlatformRunReport{};
        if (!HeadlessStart(options, error)) {
            Options = PlatformOptions{};
            return false;
        }
        InstallBackend(&HeadlessBackend);
        // The backend is installed and marked as started before the kernel boots, so calls made
        // while the drivers load reach this run's backend.
        Started = true;
        BootKernel(KernelTimerSource::Virtual);
        return true;
    case PlatformBackend::Desktop: {
        if (Desktop == nullptr) {
            error = "the desktop backend is not part of this program";
            return false;
        }
        PlatformOptions chosen = options;
        if (!Desktop->Start(chosen, error)) return false;
        // Stored only after Start succeeded, so a failed desktop start leaves the previous options
        // and report standing.
        Options = chosen;
        RunReport = PlatformRunReport{};
        InstallBackend(Desktop->Ops);
        Started = true;
        BootKernel(KernelTimerSource::Thread);
        return true;
    }
    }
    error = "unknown backend";
    return false;
}

bool PlatformStop(std::string& error)
{
    // The order is sessions, kernel, core, backend. ResetCore must come before
    // InstallBackend(nullptr), or open devices would be closed through the fallback table instead
    // of the one that opened them.
    VdmShutdown();
    KernelShutdown();
    // Devices still open are closed (and play out what was due) before the WAV file is finished.
    os2core::ResetCore();
    bool good = true;
    // ActiveBackend gives the headless table when nothing is installed, so Started is what keeps
    // HeadlessStop from running without a start. Such a stop leaves good true.
    if (Started && ActiveBackend().Name == HeadlessBackend.Name) good = HeadlessStop(error);
    if (Started && Desktop != nullptr && &ActiveBackend() == Desktop->Ops) Desktop->Stop();
    Started = false;
    // Options and RunReport are not cleared here, so a tool can still read the report after the
    // stop.
    InstallBackend(nullptr);
    return good;
}

const PlatformOptions& PlatformCurrentOptions()
{
    return Options;
}

void PlatformWaitEvents()
{
    ActiveBackend().WaitEvents();
}

void PlatformFrameBoundary()
{
    ActiveBackend().FrameBoundary();
    // Comes after the backend's boundary work and before the clock moves, so timer ticks in this
    // frame see the stick positions that work has just set.
    GamePortSetSticks(HostSticks);
    KernelAdvanceTime(HeadlessFrameMicroseconds);
}

uint64_t PlatformMicroseconds()
{
    return ActiveBackend().Microseconds();
}

void PlatformSleepMicroseconds(uint64_t microseconds)
{
    if (microseconds > 0) ActiveBackend().SleepMicroseconds(microseconds);
}

void PlatformSleepUntil(uint64_t deadlineMicroseconds)
{
    uint64_t now = PlatformMicroseconds();
    // The difference is unsigned: with a deadline of 1000 and a clock at 1500 it would wrap to a
    // wait of nearly 2^64 microseconds, hence the comparison first.
    if (deadlineMicroseconds > now) PlatformSleepMicroseconds(deadlineMicroseconds - now);
}

bool PlatformPacing()
{
    return ActiveBackend().Pacing();
}

void PlatformSetShotHandler(PlatformShotHandler handler)
{
    ShotHandler = handler;
}

void PlatformSetStateHandler(PlatformStateHandler handler)
{
    StateHandler = handler;
}

const PlatformRunReport& PlatformReport()
{
    return RunReport;
}

bool PlatformQuerySurface(HWND hwnd, ClientSurface& surface)
{
    os2core::WindowRecord* window = os2core::FindWindow(hwnd);
    if (window == nullptr || window->Kind != os2core::WindowKind::Client) {
        surface = ClientSurface{};
        return false;
    }
    surface.Width = window->SurfaceWidth;
    surface.Height = window->SurfaceHeight;
    // The pixels stay the window record's own. ResetCore replaces that record, so the pointer must
    // not be kept past PlatformStop or the next start.
    surface.Pixels = window->Pixels.data();
    return true;
}
