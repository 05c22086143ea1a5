// Bitmaps loaded from the resource registry and drawn on a window surface.
#include <algorithm>

#include "pm_core.h"

namespace os2core {

namespace {

// Keeps a fixed table of bitmaps, converted when loaded from 3-byte RGB to 32-bit pixels at the
// requested size, and copies them to window surfaces. GpiLoadBitmap fills a free slot and answers
// a handle built from the slot and its generation; drawing and deleting decode that handle with
// FindBitmap. Both WinDrawBitmap forms limit the source to the bitmap, work out a target rectangle
// and leave the rest to Stretch, which scales, clips to the surface and turns PM's bottom-up rows
// into the stored top-down ones.
struct LoadedBitmap {
    bool InUse = false;
    // Outlives the bitmap itself. It is 0 only while the slot has never been used, because loading
    // skips that value.
    ULONG Generation = 0;
    LONG Width = 0;
    LONG Height = 0;
    std::vector<uint32_t> Pixels;  // 0x00RRGGBB, rows top to bottom
};

// With every slot in use, GpiLoadBitmap answers NULLHANDLE until a bitmap is deleted.
constexpr int MaxBitmaps = 16;
LoadedBitmap Bitmaps[MaxBitmaps];

LoadedBitmap* FindBitmap(HBITMAP hbm)
{
    ULONG generation = 0;
    ULONG slot = 0;
    if (!SplitHandle(hbm, TagBitmap, generation, slot) || slot >= MaxBitmaps) return nullptr;
    LoadedBitmap& bitmap = Bitmaps[slot];
    // The generation check rejects the handle of a deleted bitmap even after its slot holds a new
    // one.
    if (!bitmap.InUse || bitmap.Generation != generation) return nullptr;
    return &bitmap;
}

// A null rectangle means the whole bitmap. The clamping keeps Stretch's reads inside Pixels: with
// a bitmap 32 wide, a requested xRight of 40 becomes 32. Reversed edges are not swapped; they give
// a negative size, which Stretch does not draw.
RECTL SourceRect(const PRECTL requested, const LoadedBitmap& bitmap)
{
    RECTL source = requested != nullptr ? *requested : RECTL{0, 0, bitmap.Width, bitmap.Height};
    source.xLeft = std::clamp<LONG>(source.xLeft, 0, bitmap.Width);
    source.xRight = std::clamp<LONG>(source.xRight, 0, bitmap.Width);
    source.yBottom = std::clamp<LONG>(source.yBottom, 0, bitmap.Height);
    source.yTop = std::clamp<LONG>(source.yTop, 0, bitmap.Height);
    return source;
}

// Source rectangle in bitmap PM coordinates (already within the bitmap) to a destination
// rectangle of the surface, nearest neighbour, both right and top edges exclusive.
void Stretch(WindowRecord& window, const LoadedBitmap& bitmap, RECTL source, RECTL target, bool invert)
{
    LONG sourceWidth = source.xRight - source.xLeft;
    LONG sourceHeight = source.yTop - source.yBottom;
    LONG targetWidth = target.xRight - target.xLeft;
    LONG targetHeight = target.yTop - target.yBottom;
    // Also keeps the divisions below from dividing by zero.
    if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
    // Only the loop bounds are clipped. The mapping below still measures from the unclipped
    // target, so a bitmap partly off the surface shows its proper part instead of being squeezed.
    LONG left = std::max<LONG>(target.xLeft, 0);
    LONG right = std::min(target.xRight, window.SurfaceWidth);
    LONG bottom = std::max<LONG>(target.yBottom, 0);
    LONG top = std::min(target.yTop, window.SurfaceHeight);
    for (LONG y = bottom; y < top; ++y) {
        // Stays below sourceHeight because y is below target.yTop: with a source 10 high and a
        // target 20 high, offset 19 gives 19 * 10 / 20 = 9. The product is taken in 64 bits so
        // that it cannot overflow.
        int64_t fromBottom = static_cast<int64_t>(y - target.yBottom) * sourceHeight / targetHeight;
        // Turns a height above the bottom edge into a stored row: in a bitmap 10 high, height 0 is
        // row 9, the last one.
        LONG sourceRow = bitmap.Height - 1 - (source.yBottom + static_cast<LONG>(fromBottom));
        const uint32_t* line = &bitmap.Pixels[static_cast<size_t>(sourceRow) * static_cast<size_t>(bitmap.Width)];
        for (LONG x = left; x < right; ++x) {
            int64_t fromLeft = static_cast<int64_t>(x - target.xLeft) * sourceWidth / targetWidth;
            uint32_t rgb = line[source.xLeft + static_cast<LONG>(fromLeft)];
            // The mask keeps the unused top byte zero after the complement.
            PutSurfacePixel(window, x, y, invert ? (~rgb & 0x00FFFFFF) : rgb);
        }
    }
}

}  // namespace

void ResetBitmaps()
{
    for (LoadedBitmap& bitmap : Bitmaps) {
        // The generation is carried over the reset so that handles given out before it do not
        // match bitmaps loaded afterwards.
        ULONG generation = bitmap.Generation;
        bitmap = LoadedBitmap{};
        bitmap.Generation = generation;
    }
}

}  // namespace os2core

using namespace os2core;

HBITMAP GpiLoadBitmap(HPS hps, HMODULE, ULONG idBitmap, LONG cx, LONG cy)
{
    const BitmapResource* resource = FindBitmapResource(idBitmap);
    // Negative sizes are refused; a size of 0 takes the resource's own.
    if (FindPresentationSpace(hps) == nullptr || resource == nullptr || cx < 0 || cy < 0) return NULLHANDLE;
    LONG width = cx != 0 ? std::min(cx, MaxSurfaceSide) : resource->Width;
    LONG height = cy != 0 ? std::min(cy, MaxSurfaceSide) : resource->Height;
    for (int slot = 0; slot < MaxBitmaps; ++slot) {
        LoadedBitmap& bitmap = Bitmaps[slot];
        if (bitmap.InUse) continue;
        // The counter wraps within the bits a handle has for it, and 0 is skipped on the way
        // round.
        ULONG generation = (bitmap.Generation + 1) & HandleGenerationMask;
        if (generation == 0) generation = 1;
        bitmap.InUse = true;
        bitmap.Generation = generation;
        bitmap.Width = width;
        bitmap.Height = height;
        bitmap.Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (LONG y = 0; y < height; ++y) {
            // Nearest-neighbour sampling: loading a resource 20 high at height 10 takes rows 0, 2,
            // 4 and so on up to 18.
            LONG sourceY = static_cast<LONG>(static_cast<int64_t>(y) * resource->Height / height);
            for (LONG x = 0; x < width; ++x) {
                LONG sourceX = static_cast<LONG>(static_cast<int64_t>(x) * resource->Width / width);
                // Byte offset of the sample: three bytes per pixel, red first, with rows following
                // each other without padding.
                size_t at = (static_cast<size_t>(sourceY) * static_cast<size_t>(resource->Width) +
                             static_cast<size_t>(sourceX)) *
                            3;
                bitmap.Pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    (static_cast<uint32_t>(resource->Rgb[at]) << 16) |
                    (static_cast<uint32_t>(resource->Rgb[at + 1]) << 8) | resource->Rgb[at + 2];
            }
        }
        return MakeHandle(TagBitmap, generation, static_cast<ULONG>(slot));
    }
    return NULLHANDLE;
}

BOOL GpiDeleteBitmap(HBITMAP hbm)
{
    LoadedBitmap* bitmap = FindBitmap(hbm);
    if (bitmap == nullptr) return FALSE;
    // The generation stays as it is; the next load into this slot raises it.
    bitmap->InUse = false;
    bitmap->Pixels.clear();
    return TRUE;
}

BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL prclSrc, PPOINTL pptlDst, LONG clrFore, LONG clrBack, ULONG fl)
{
    // With DBM_STRETCH the point is the first corner of a rectangle, as OS/2 programs pass it.
    if ((fl & DBM_STRETCH) != 0) {
        // Two consecutive POINTLs have the layout of a RECTL: the first gives xLeft and yBottom,
        // the second xRight and yTop. A null pointer is passed on and refused by the other form.
        return WinDrawBitmap(hpsDst, hbm, prclSrc, reinterpret_cast<PRECTL>(pptlDst), clrFore, clrBack, fl);
    }
    PresentationSpace* ps = FindPresentationSpace(hpsDst);
    LoadedBitmap* bitmap = FindBitmap(hbm);
    if (ps == nullptr || bitmap == nullptr || pptlDst == nullptr) return FALSE;
    RECTL source = SourceRect(prclSrc, *bitmap);
    // Limiting the corner first keeps the sums for the target's far edges within a LONG.
    LONG x = std::clamp<LONG>(pptlDst->x, -MaxSurfaceSide, MaxSurfaceSide);
    LONG y = std::clamp<LONG>(pptlDst->y, -MaxSurfaceSide, MaxSurfaceSide);
    RECTL target{x, y, x + (source.xRight - source.xLeft), y + (source.yTop - source.yBottom)};
    // A presentation space without a surface draws nothing, yet the call still succeeds.
    if (WindowRecord* window = SurfaceOf(*ps)) Stretch(*window, *bitmap, source, target, (fl & DBM_INVERT) != 0);
    return TRUE;
}

// The two colour arguments have no effect: pixels keep the bitmap's colours, or their complement
// with DBM_INVERT.
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL prclSrc, PRECTL prclDst, LONG, LONG, ULONG fl)
{
    PresentationSpace* ps = FindPresentationSpace(hpsDst);
    LoadedBitmap* bitmap = FindBitmap(hbm);
    if (ps == nullptr || bitmap == nullptr || prclDst == nullptr) return FALSE;
    RECTL source = SourceRect(prclSrc, *bitmap);
    RECTL target = *prclDst;
    if ((fl & DBM_STRETCH) == 0) {
        // Without stretching only the lower left corner of the rectangle counts.
        target.xRight = target.xLeft + (source.xRight - source.xLeft);
        target.yTop = target.yBottom + (source.yTop - source.yBottom);
    }
    // Bounds the differences Stretch computes: no side can exceed three times MaxSurfaceSide.
    target.xLeft = std::clamp<LONG>(target.xLeft, -MaxSurfaceSide, MaxSurfaceSide);
    target.xRight = std::clamp<LONG>(target.xRight, -MaxSurfaceSide, 2 * MaxSurfaceSide);
    target.yBottom = std::clamp<LONG>(target.yBottom, -MaxSurfaceSide, MaxSurfaceSide);
    target.yTop = std::clamp<LONG>(target.yTop, -MaxSurfaceSide, 2 * MaxSurfaceSide);
    if (WindowRecord* window = SurfaceOf(*ps)) Stretch(*window, *bitmap, source, target, (fl & DBM_INVERT) != 0);
    return TRUE;
}
