// DIVE: image buffers in the caller's memory, source palettes, and the scaling blit onto the
// client surface, or, for a backend that scales pictures on the host's graphics, the blit's
// source and place handed to it.
#include <algorithm>
#include <cstring>

#include "backend.h"
#include "platform.h"
#include "pm_core.h"
#include "test_hooks.h"

namespace os2core {

namespace {

// Describes a picture whose pixels stay in the caller's memory, which must remain valid until the
// buffer is freed or the instance closed. Lines run from the top down, LineBytes apart.
struct ImageBuffer {
    bool InUse = false;
    const BYTE* Data = nullptr;
    ULONG Width = 0;
    ULONG Height = 0;
    ULONG LineBytes = 0;
};

// The last accepted set-up of an instance. Target positions count up from the bottom, as PM's do,
// while the source lines and LineMap count down from the top.
struct Blitter {
    bool Active = false;
    ULONG SourceX = 0;
    ULONG SourceY = 0;
    ULONG SourceWidth = 0;
    ULONG SourceHeight = 0;
    LONG TargetX = 0;
    LONG TargetY = 0;
    LONG TargetWidth = 0;
    LONG TargetHeight = 0;
    std::vector<RECTL> Visible;
    // Source column of each target column and source line of each target line (from the top),
    // built at set-up so that a blit does no division.
    std::vector<ULONG> ColumnMap;
    std::vector<ULONG> LineMap;
};

constexpr int MaxDiveInstances = 4;
constexpr ULONG MaxImageBuffers = 16;
constexpr ULONG PaletteSize = 256;

struct DiveInstance {
    bool InUse = false;
    // Part of the handle. It changes each time DiveOpen takes the slot and survives close and
    // reset, so a handle kept from earlier does not match the next instance in that slot.
    ULONG Generation = 0;
    // Entries are 0x00RRGGBB, ready to be stored as pixels.
    uint32_t SourcePalette[PaletteSize] = {};
    ImageBuffer Buffers[MaxImageBuffers + 1];  // numbers from 1; 0 stands for the screen
    Blitter Setup;
};

DiveInstance Instances[MaxDiveInstances];

constexpr ULONG DefaultScreenDepth = 24;
// Only reported by DiveQueryCaps; the blit writes 32-bit pixels whatever it says.
ULONG ScreenDepth = DefaultScreenDepth;
// Must cover the values of DiveCall, which index the array below.
constexpr int DiveCallCount = 5;
ULONG InjectedFailure[DiveCallCount] = {};

// Hands out an injected failure once; clearing it lets the next call of that kind run normally.
// Callers ask before checking their arguments, so an injected code comes ahead of their own
// errors.
bool TakeInjected(DiveCall call, ULONG& code)
{
    ULONG& pending = InjectedFailure[static_cast<int>(call)];
    if (pending == DIVE_SUCCESS) return false;
    code = pending;
    pending = DIVE_SUCCESS;
    return true;
}

DiveInstance* FindInstance(HDIVE hdive)
{
    ULONG generation = 0;
    ULONG slot = 0;
    // The slot is tested before it serves as an index. After that, a closed instance fails on
    // InUse and a reopened slot on the generation.
    if (!SplitHandle(hdive, TagDive, generation, slot) || slot >= MaxDiveInstances) return nullptr;
    DiveInstance& instance = Instances[slot];
    if (!instance.InUse || instance.Generation != generation) return nullptr;
    return &instance;
}

// A caller may state the structure's size as compiled here or as it is on OS/2.
bool AcceptedLength(ULONG length, ULONG ours, ULONG os2)
{
    return length == ours || length == os2;
}

// The picture shown over the surface by a backend of its own is taken away with the blitter.
void HidePicture()
{
    // A backend without ShowPicture has no picture to take away. For the others, a null picture is
    // the request to remove it.
    if (ActiveBackend().ShowPicture == nullptr) return;
    WindowRecord* window = DiveTargetWindow();
    ActiveBackend().ShowPicture(window != nullptr ? window->Handle : NULLHANDLE, nullptr);
}

}  // namespace

// Picks the client window that blits draw on: the earliest created one with RegionNotify set,
// otherwise the active client, or null. The choice is made anew at each call and does not depend
// on the instance.
WindowRecord* DiveTargetWindow()
{
    WindowRecord* found = nullptr;
    for (WindowRecord& window : Windows) {
        if (!window.InUse || window.Kind != WindowKind::Client || !window.RegionNotify) continue;
        if (found == nullptr || window.CreationOrder < found->CreationOrder) found = &window;
    }
    if (found != nullptr) return found;
    WindowRecord* client = FindWindow(ActiveClient());
    return client != nullptr && client->Kind == WindowKind::Client ? client : nullptr;
}

void ResetDive()
{
    for (DiveInstance& instance : Instances) {
        // Clearing the record would also reset the generation, and a handle from before the reset
        // could then match a new instance.
        ULONG generation = instance.Generation;
        instance = DiveInstance{};
        instance.Generation = generation;
    }
    ScreenDepth = DefaultScreenDepth;
    std::fill(std::begin(InjectedFailure), std::end(InjectedFailure), DIVE_SUCCESS);
}

}  // namespace os2core

using namespace os2core;

void PlatformInjectDiveFailure(DiveCall call, ULONG code)
{
    // Replaces a code that is still pending; DIVE_SUCCESS withdraws it.
    InjectedFailure[static_cast<int>(call)] = code;
}

void PlatformSetScreenDepth(ULONG bitsPerPel)
{
    ScreenDepth = bitsPerPel;
}

ULONG DiveQueryCaps(PDIVE_CAPS pDiveCaps, ULONG ulPlaneBufNum)
{
    ULONG injected = 0;
    if (TakeInjected(DiveCall::QueryCaps, injected)) return injected;
    if (pDiveCaps == nullptr || !AcceptedLength(pDiveCaps->ulStructLen, sizeof(DIVE_CAPS), DIVE_CAPS_SIZE_OS2)) {
        return DIVE_ERR_INSUFFICIENT_LENGTH;
    }
    if (ulPlaneBufNum != DIVE_BUFFER_SCREEN) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    const PlatformOptions& options = PlatformCurrentOptions();
    ULONG formatSpace = pDiveCaps->ulFormatLength;
    PVOID formatData = pDiveCaps->pFormatData;
    pDiveCaps->ulPlaneCount = 1;
    pDiveCaps->fScreenDirect = FALSE;
    pDiveCaps->fBankSwitched = FALSE;
    pDiveCaps->ulDepth = ScreenDepth;
    pDiveCaps->ulHorizontalResolution = static_cast<ULONG>(options.ScreenWidth);
    pDiveCaps->ulVerticalResolution = static_cast<ULONG>(options.ScreenHeight);
    // The depth is rounded up to whole bytes: a width of 640 gives 1920 at 24 bits and 1280 at 15
    // bits.
    pDiveCaps->ulScanLineBytes = static_cast<ULONG>(options.ScreenWidth) * ((ScreenDepth + 7) / 8);
    pDiveCaps->fccColorEncoding = FOURCC_BGR4;
    pDiveCaps->ulApertureSize = 0;
    pDiveCaps->ulInputFormats = 1;
    pDiveCaps->ulOutputFormats = 1;
    // The one source format, LUT8, goes into the caller's format buffer.
    if (formatSpace < sizeof(FOURCC) || formatData == nullptr) {
        // The other fields are already filled in, and the length needed is reported, so the caller
        // can try again with a large enough buffer.
        pDiveCaps->ulFormatLength = sizeof(FOURCC);
        return DIVE_ERR_INSUFFICIENT_LENGTH;
    }
    std::memcpy(formatData, &FOURCC_LUT8, sizeof(FOURCC));
    pDiveCaps->ulFormatLength = sizeof(FOURCC);
    return DIVE_SUCCESS;
}

ULONG DiveOpen(PHDIVE phDiveInst, BOOL fNonScreenInstance, PVOID ppFrameBuffer)
{
    ULONG injected = 0;
    if (TakeInjected(DiveCall::Open, injected)) return injected;
    if (phDiveInst == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    *phDiveInst = NULLHANDLE;
    if (fNonScreenInstance) return DIVE_ERR_DESTINATION_FORMAT;
    // The program gets no direct access to a frame buffer, in line with fScreenDirect being FALSE
    // in the capabilities.
    if (ppFrameBuffer != nullptr) *static_cast<PVOID*>(ppFrameBuffer) = nullptr;
    for (int slot = 0; slot < MaxDiveInstances; ++slot) {
        DiveInstance& instance = Instances[slot];
        if (instance.InUse) continue;
        // Worked out before the record is cleared, which would lose the old count. A count that
        // wraps to 0 becomes 1, so an open instance never has generation 0.
        ULONG generation = (instance.Generation + 1) & HandleGenerationMask;
        if (generation == 0) generation = 1;
        instance = DiveInstance{};
        instance.InUse = true;
        instance.Generation = generation;
        *phDiveInst = MakeHandle(TagDive, generation, static_cast<ULONG>(slot));
        return DIVE_SUCCESS;
    }
    return DIVE_ERR_TOO_MANY_INSTANCES;
}

ULONG DiveClose(HDIVE hDiveInst)
{
    DiveInstance* instance = FindInstance(hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    // Closing forgets the buffers, palette and set-up but releases no image memory, which belongs
    // to the caller. Only the generation is carried over.
    ULONG generation = instance->Generation;
    *instance = DiveInstance{};
    instance->Generation = generation;
    HidePicture();
    return DIVE_SUCCESS;
}

ULONG DiveAllocImageBuffer(HDIVE hDiveInst, PULONG pulBufferNumber, FOURCC fccColorSpace, ULONG ulWidth, ULONG ulHeight,
                           ULONG ulLineSizeBytes, PBYTE pbImageBuffer)
{
    ULONG injected = 0;
    if (TakeInjected(DiveCall::AllocImageBuffer, injected)) return injected;
    DiveInstance* instance = FindInstance(hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    if (pulBufferNumber == nullptr) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    if (fccColorSpace != FOURCC_LUT8) return DIVE_ERR_SOURCE_FORMAT;
    // DIVE here never allocates: the image must live in the caller's memory.
    if (pbImageBuffer == nullptr) return DIVE_ERR_ALLOCATION_ERROR;
    // Lines may be padded but not shorter than the picture is wide: width 5 with 8 bytes per line
    // is accepted, with 4 refused. The blit relies on this when it reads up to Width bytes of a
    // line.
    if (ulWidth == 0 || ulHeight == 0 || ulLineSizeBytes < ulWidth) return DIVE_ERR_INVALID_LINESIZE;
    // The lowest free number is given out, so a freed number is used again. Number 0 is left out.
    for (ULONG number = 1; number <= MaxImageBuffers; ++number) {
        ImageBuffer& buffer = instance->Buffers[number];
        if (buffer.InUse) continue;
        buffer = ImageBuffer{true, pbImageBuffer, ulWidth, ulHeight, ulLineSizeBytes};
        *pulBufferNumber = number;
        return DIVE_SUCCESS;
    }
    return DIVE_ERR_ALLOCATION_ERROR;
}

ULONG DiveFreeImageBuffer(HDIVE hDiveInst, ULONG ulBufferNumber)
{
    DiveInstance* instance = FindInstance(hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    // The range is tested first, so that the array is not read outside its bounds.
    if (ulBufferNumber == 0 || ulBufferNumber > MaxImageBuffers || !instance->Buffers[ulBufferNumber].InUse) {
        return DIVE_ERR_INVALID_BUFFER_NUMBER;
    }
    instance->Buffers[ulBufferNumber] = ImageBuffer{};
    HidePicture();
    return DIVE_SUCCESS;
}

ULONG DiveSetSourcePalette(HDIVE hDiveInst, ULONG ulStartIndex, ULONG ulNumEntries, PBYTE pbRGB2Entries)
{
    DiveInstance* instance = FindInstance(hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    // Subtracting avoids a sum that could wrap: from index 250, 6 entries fit and 7 are refused.
    // The test of the start index comes first, which keeps the difference from going below zero.
    if (pbRGB2Entries == nullptr || ulStartIndex >= PaletteSize || ulNumEntries > PaletteSize - ulStartIndex) {
        return DIVE_ERR_INVALID_PALETTE;
    }
    for (ULONG i = 0; i < ulNumEntries; ++i) {
        RGB2 entry;
        // Copied out, so the caller's table needs no particular alignment.
        std::memcpy(&entry, pbRGB2Entries + i * sizeof(RGB2), sizeof(RGB2));
        // Red 0x12, green 0x34 and blue 0x56 become 0x123456. Entries outside the given range keep
        // their colours, and pixels already written to the surface do not change until the next
        // blit.
        instance->SourcePalette[ulStartIndex + i] =
            (static_cast<uint32_t>(entry.bRed) << 16) | (static_cast<uint32_t>(entry.bGreen) << 8) | entry.bBlue;
    }
    return DIVE_SUCCESS;
}

ULONG DiveSetDestinationPalette(HDIVE hDiveInst, ULONG ulStartIndex, ULONG ulNumEntries, PBYTE)
{
    // The range is checked but nothing is stored: the blit writes colour values, not indices into
    // a destination palette.
    if (FindInstance(hDiveInst) == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    if (ulStartIndex >= PaletteSize || ulNumEntries > PaletteSize - ulStartIndex) return DIVE_ERR_INVALID_PALETTE;
    return DIVE_SUCCESS;
}

ULONG DiveSetupBlitter(HDIVE hDiveInst, PSETUP_BLITTER pSetupBlitter)
{
    ULONG injected = 0;
    if (TakeInjected(DiveCall::SetupBlitter, injected)) return injected;
    DiveInstance* instance = FindInstance(hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    Blitter& setup = instance->Setup;
    // A null request switches the blitter off. Blits then answer DIVE_ERR_BLITTER_NOT_SETUP until
    // a new set-up is accepted.
    if (pSetupBlitter == nullptr) {
        setup.Active = false;
        HidePicture();
        return DIVE_SUCCESS;
    }
    const SETUP_BLITTER& request = *pSetupBlitter;
    // From here to the last range check nothing in setup is changed, so a refused request leaves
    // the previous set-up in force.
    if (!AcceptedLength(request.ulStructLen, sizeof(SETUP_BLITTER), SETUP_BLITTER_SIZE_OS2))
        return DIVE_ERR_INSUFFICIENT_LENGTH;
    if (request.fccSrcColorFormat != FOURCC_LUT8) return DIVE_ERR_SOURCE_FORMAT;
    if (request.fccDstColorFormat != FOURCC_SCRN) return DIVE_ERR_DESTINATION_FORMAT;
    if (request.ulNumDstRects > DIVE_MAX_VISIBLE_RECTS ||
        (request.ulNumDstRects > 0 && request.pVisDstRects == nullptr)) {
        return DIVE_ERR_INVALID_CONVERSION;
    }
    constexpr ULONG MaxSide = static_cast<ULONG>(MaxSurfaceSide);
    // An empty source is refused, but an empty target passes: its map has no entries, so the loops
    // below never divide by zero. The upper limits also bound the size of the maps.
    if (request.ulSrcWidth == 0 || request.ulSrcHeight == 0 || request.ulSrcWidth > MaxSide ||
        request.ulSrcHeight > MaxSide || request.ulDstWidth > MaxSide || request.ulDstHeight > MaxSide ||
        request.ulSrcPosX > MaxSide || request.ulSrcPosY > MaxSide) {
        return DIVE_ERR_INVALID_CONVERSION;
    }
    setup.SourceX = request.ulSrcPosX;
    setup.SourceY = request.ulSrcPosY;
    setup.SourceWidth = request.ulSrcWidth;
    setup.SourceHeight = request.ulSrcHeight;
    // Bounding the position keeps the sum of position and size in the blit within twice
    // MaxSurfaceSide.
    setup.TargetX = std::clamp<LONG>(request.lDstPosX, -MaxSurfaceSide, MaxSurfaceSide);
    setup.TargetY = std::clamp<LONG>(request.lDstPosY, -MaxSurfaceSide, MaxSurfaceSide);
    setup.TargetWidth = static_cast<LONG>(request.ulDstWidth);
    setup.TargetHeight = static_cast<LONG>(request.ulDstHeight);
    setup.Visible.assign(request.pVisDstRects, request.pVisDstRects + request.ulNumDstRects);
    setup.ColumnMap.resize(request.ulDstWidth);
    // Each target column takes the source column at the same proportion, rounded down: from 320
    // columns onto 640, target column 5 reads source column 2. The product is formed in 64 bits so
    // that it cannot overflow.
    for (ULONG x = 0; x < request.ulDstWidth; ++x) {
        setup.ColumnMap[x] =
            setup.SourceX + static_cast<ULONG>(static_cast<uint64_t>(x) * setup.SourceWidth / request.ulDstWidth);
    }
    setup.LineMap.resize(request.ulDstHeight);
    for (ULONG y = 0; y < request.ulDstHeight; ++y) {
        setup.LineMap[y] =
            setup.SourceY + static_cast<ULONG>(static_cast<uint64_t>(y) * setup.SourceHeight / request.ulDstHeight);
    }
    setup.Active = true;
    return DIVE_SUCCESS;
}

ULONG DiveBlitImage(HDIVE hDiveInst, ULONG ulSrcBufNumber, ULONG ulDstBufNumber)
{
    ULONG injected = 0;
    if (TakeInjected(DiveCall::BlitImage, injected)) return injected;
    DiveInstance* instance = FindInstance(hDiveInst);
    if (instance == nullptr) return DIVE_ERR_INVALID_INSTANCE;
    if (ulDstBufNumber != DIVE_BUFFER_SCREEN) return DIVE_ERR_INVALID_BUFFER_NUMBER;
    if (ulSrcBufNumber == 0 || ulSrcBufNumber > MaxImageBuffers || !instance->Buffers[ulSrcBufNumber].InUse) {
        return DIVE_ERR_INVALID_BUFFER_NUMBER;
    }
    const Blitter& setup = instance->Setup;
    if (!setup.Active) return DIVE_ERR_BLITTER_NOT_SETUP;
    const ImageBuffer& image = instance->Buffers[ulSrcBufNumber];
    WindowRecord* window = DiveTargetWindow();
    // Counted even when there is no window to draw on, a case the program sees as success.
    ++RunReport.Blits;
    if (window == nullptr) return DIVE_SUCCESS;

    // An origin outside the image would make the unsigned subtractions below wrap. Such a set-up
    // goes to the pixel loop instead, which skips whatever lies beyond the image.
    if (ActiveBackend().ShowPicture != nullptr && setup.SourceX < image.Width && setup.SourceY < image.Height) {
        HostPicture picture;
        picture.Data = image.Data;
        picture.ImageWidth = image.Width;
        picture.ImageHeight = image.Height;
        picture.LineBytes = image.LineBytes;
        picture.SourceX = setup.SourceX;
        picture.SourceY = setup.SourceY;
        picture.SourceWidth = std::min(setup.SourceWidth, image.Width - setup.SourceX);
        picture.SourceHeight = std::min(setup.SourceHeight, image.Height - setup.SourceY);
        picture.TargetX = setup.TargetX;
        picture.TargetY = setup.TargetY;
        picture.TargetWidth = setup.TargetWidth;
        picture.TargetHeight = setup.TargetHeight;
        picture.Palette = instance->SourcePalette;
        // The backend can decline by returning false; the picture is then drawn into the surface
        // by the loop below.
        if (ActiveBackend().ShowPicture(window->Handle, &picture)) {
            ActiveBackend().SurfaceDrawn(window->Handle);
            return DIVE_SUCCESS;
        }
    }

    // Target lines run from the top of the destination rectangle down, as the image's do.
    const LONG targetTop = setup.TargetY + setup.TargetHeight;
    for (const RECTL& visible : setup.Visible) {
        // Intersects the visible rectangle, the target rectangle and the surface, with right and
        // top exclusive. Staying inside the target keeps the map indices in range, staying inside
        // the surface does the same for the pixels, and an empty intersection draws nothing.
        LONG left = std::max({visible.xLeft, setup.TargetX, LONG{0}});
        LONG right = std::min({visible.xRight, setup.TargetX + setup.TargetWidth, window->SurfaceWidth});
        LONG bottom = std::max({visible.yBottom, setup.TargetY, LONG{0}});
        LONG top = std::min({visible.yTop, targetTop, window->SurfaceHeight});
        for (LONG y = top - 1; y >= bottom; --y) {
            ULONG sourceLine = setup.LineMap[static_cast<size_t>(targetTop - 1 - y)];
            // Target lines whose source lies below the image keep what the surface already shows.
            if (sourceLine >= image.Height) continue;
            const BYTE* source = image.Data + static_cast<size_t>(sourceLine) * image.LineBytes;
            // Pixels starts with the top row while y counts from the bottom: on a surface 100
            // high, y 99 is row 0.
            uint32_t* target = &window->Pixels[static_cast<size_t>(window->SurfaceHeight - 1 - y) *
                                               static_cast<size_t>(window->SurfaceWidth)];
            for (LONG x = left; x < right; ++x) {
                ULONG sourceColumn = setup.ColumnMap[static_cast<size_t>(x - setup.TargetX)];
                // The source byte is a palette index. Columns beyond the image's width are left as
                // they were, like the lines above.
                if (sourceColumn < image.Width) target[x] = instance->SourcePalette[source[sourceColumn]];
            }
        }
    }
    // Reported once per blit, after the last rectangle, so the backend is not told of a half-drawn
    // picture.
    ActiveBackend().SurfaceDrawn(window->Handle);
    return DIVE_SUCCESS;
}
