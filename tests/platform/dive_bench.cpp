// Figures for the per-frame platform work: a DIVE blit of the console picture at zoom 1 and 3,
// and one frame boundary with its message drain. Run by hand, not by ctest.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "os2.h"
#include "platform.h"

namespace {

MRESULT Procedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return msg == WM_CREATE ? nullptr : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Measures only DiveBlitImage; the window, palette, image and blitter are prepared once before the
// timed loop. The argument is the zoom, so the target is 256 x 192 at 1 and 768 x 576 at 3.
void Blit(benchmark::State& state)
{
    const LONG zoom = static_cast<LONG>(state.range(0));
    std::string error;
    PlatformStart(PlatformOptions{}, error);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench", Procedure, 0, 0);
    ULONG flags = 0;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Bench", nullptr, 0, NULLHANDLE, 0, &client);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 256 * zoom, 192 * zoom + 20, SWP_SIZE | SWP_SHOW);
    // The 256 x 192 picture with 8 pixels of border on every side; the source position of 8, 8
    // below skips that border.
    std::vector<BYTE> image(272 * 208);
    // Modulo 17 keeps each pixel within the 17 palette entries set below.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i % 17);
    ULONG palette[17];
    // A ramp of greys from black to 0xF0F0F0 at entry 16, with 0x01 in the top byte.
    for (ULONG i = 0; i < 17; ++i) palette[i] = 0x01000000u | (i * 0x0F0F0F);
    HDIVE dive = NULLHANDLE;
    DiveOpen(&dive, FALSE, nullptr);
    DiveSetSourcePalette(dive, 0, 17, reinterpret_cast<PBYTE>(palette));
    ULONG buffer = 0;
    DiveAllocImageBuffer(dive, &buffer, FOURCC_LUT8, 272, 208, 272, image.data());
    RECTL visible{0, 0, 256 * zoom, 192 * zoom + 20};
    SETUP_BLITTER setup{};
    setup.ulStructLen = sizeof setup;
    setup.fccSrcColorFormat = FOURCC_LUT8;
    setup.ulSrcWidth = 256;
    setup.ulSrcHeight = 192;
    setup.ulSrcPosX = 8;
    setup.ulSrcPosY = 8;
    setup.fccDstColorFormat = FOURCC_SCRN;
    setup.ulDstWidth = static_cast<ULONG>(256 * zoom);
    setup.ulDstHeight = static_cast<ULONG>(192 * zoom);
    // Window coordinates start at the bottom, so this leaves 20 lines free below the picture.
    setup.lDstPosY = 20;
    setup.ulNumDstRects = 1;
    setup.pVisDstRects = &visible;
    WinSetVisibleRegionNotify(client, TRUE);
    DiveSetupBlitter(dive, &setup);
    for (auto _ : state) benchmark::DoNotOptimize(DiveBlitImage(dive, buffer, DIVE_BUFFER_SCREEN));
    // Counts one item per blit, so the report also shows blits per second.
    state.SetItemsProcessed(state.iterations());
    DiveClose(dive);
    PlatformStop(error);
}
BENCHMARK(Blit)->Arg(1)->Arg(3);

// Times a frame boundary together with emptying the queue. Draining inside the loop keeps messages
// from piling up and making later iterations slower.
void FrameBoundaryAndDrain(benchmark::State& state)
{
    std::string error;
    PlatformOptions options;
    options.Frames = 0;
    PlatformStart(options, error);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    QMSG message{};
    for (auto _ : state) {
        PlatformFrameBoundary();
        while (WinPeekMsg(hab, &message, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &message);
    }
    PlatformStop(error);
}
BENCHMARK(FrameBoundaryAndDrain);

}  // namespace

BENCHMARK_MAIN();
