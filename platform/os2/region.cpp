// Regions (lists of rectangles) and the visible region of a window.
#include <algorithm>

#include "pm_core.h"

namespace os2core {

namespace {

// Keeps regions as lists of rectangles in a fixed table and lets callers fill, clip and read them.
// A region gets its rectangles from GpiCreateRegion or, replacing the old ones, from
// WinQueryVisibleRegion, and GpiQueryRegionRects returns them cut and sorted. Both sources store
// only rectangles with a positive width and height. Handles are checked by slot and generation, so
// a destroyed region's handle does not reach the slot's next owner.
struct RegionRecord {
    bool InUse = false;
    ULONG Generation = 0;
    std::vector<RECTL> Rects;
};

constexpr int MaxRegions = 16;
constexpr LONG MaxRegionRects = 256;
RegionRecord Regions[MaxRegions];

}  // namespace

RegionRecord* FindRegion(HRGN hrgn)
{
    ULONG generation = 0;
    ULONG slot = 0;
    if (!SplitHandle(hrgn, TagRegion, generation, slot) || slot >= MaxRegions) return nullptr;
    RegionRecord& region = Regions[slot];
    if (!region.InUse || region.Generation != generation) return nullptr;
    return &region;
}

// Generations outlive the reset so that handles from before it stay invalid.
void ResetRegions()
{
    for (RegionRecord& region : Regions) {
        ULONG generation = region.Generation;
        region = RegionRecord{};
        region.Generation = generation;
    }
}

}  // namespace os2core

using namespace os2core;

// Copies the rectangles as they are, without merging overlaps. A count of 0 gives a valid empty
// region and needs no array.
HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles)
{
    if (FindPresentationSpace(hps) == nullptr || lCount < 0 || lCount > MaxRegionRects) return NULLHANDLE;
    if (lCount > 0 && arclRectangles == nullptr) return NULLHANDLE;
    for (int slot = 0; slot < MaxRegions; ++slot) {
        RegionRecord& region = Regions[slot];
        if (region.InUse) continue;
        ULONG generation = (region.Generation + 1) & HandleGenerationMask;
        if (generation == 0) generation = 1;
        region.InUse = true;
        region.Generation = generation;
        region.Rects.clear();
        for (LONG i = 0; i < lCount; ++i) {
            const RECTL& r = arclRectangles[i];
            // Empty or reversed rectangles are dropped, so the region may hold fewer than lCount.
            if (r.xRight > r.xLeft && r.yTop > r.yBottom) region.Rects.push_back(r);
        }
        return MakeHandle(TagRegion, generation, static_cast<ULONG>(slot));
    }
    return NULLHANDLE;
}

BOOL GpiDestroyRegion(HPS hps, HRGN hrgn)
{
    RegionRecord* region = FindRegion(hrgn);
    if (FindPresentationSpace(hps) == nullptr || region == nullptr) return FALSE;
    region->InUse = false;
    region->Rects.clear();
    return TRUE;
}

// Overwrites the region with the window's full rectangle in its own coordinates, starting at 0,0.
// A hidden or zero-sized window leaves it empty and gives RGN_NULL.
LONG WinQueryVisibleRegion(HWND hwnd, HRGN hrgn)
{
    WindowRecord* window = FindWindow(hwnd);
    RegionRecord* region = FindRegion(hrgn);
    if (window == nullptr || region == nullptr) return RGN_ERROR;
    region->Rects.clear();
    if (!IsShowing(*window) || window->cx <= 0 || window->cy <= 0) return RGN_NULL;
    region->Rects.push_back(RECTL{0, 0, window->cx, window->cy});
    return RGN_RECT;
}

// Cuts each rectangle to the optional bound, sorts what remains and returns one page of it.
// Positions count after cutting and sorting, so a caller reading page by page must keep the same
// bound and direction.
BOOL GpiQueryRegionRects(HPS hps, HRGN hrgn, PRECTL prclBound, PRGNRECT prgnrcControl, PRECTL arclRect)
{
    RegionRecord* region = FindRegion(hrgn);
    if (FindPresentationSpace(hps) == nullptr || region == nullptr || prgnrcControl == nullptr) return FALSE;
    // ircStart counts from 1, so 0 is an error. A crc of 0 asks for no rectangles and needs no
    // array.
    if (prgnrcControl->ircStart == 0 || (prgnrcControl->crc > 0 && arclRect == nullptr)) return FALSE;
    std::vector<RECTL> rects;
    for (const RECTL& r : region->Rects) {
        RECTL piece = r;
        if (prclBound != nullptr) {
            piece.xLeft = std::max(piece.xLeft, prclBound->xLeft);
            piece.yBottom = std::max(piece.yBottom, prclBound->yBottom);
            piece.xRight = std::min(piece.xRight, prclBound->xRight);
            piece.yTop = std::min(piece.yTop, prclBound->yTop);
        }
        if (piece.xRight > piece.xLeft && piece.yTop > piece.yBottom) rects.push_back(piece);
    }
    bool topFirst =
        prgnrcControl->ulDirection == RECTDIR_LFRT_TOPBOT || prgnrcControl->ulDirection == RECTDIR_RTLF_TOPBOT;
    // Defined by exclusion, so a direction that matches none of the constants sorts left to right
    // and bottom to top.
    bool leftFirst =
        prgnrcControl->ulDirection != RECTDIR_RTLF_TOPBOT && prgnrcControl->ulDirection != RECTDIR_RTLF_BOTTOP;
    // Top edges decide first, and left edges only between rectangles whose tops are equal.
    std::stable_sort(rects.begin(), rects.end(), [&](const RECTL& a, const RECTL& b) {
        if (a.yTop != b.yTop) return topFirst ? a.yTop > b.yTop : a.yTop < b.yTop;
        return leftFirst ? a.xLeft < b.xLeft : a.xLeft > b.xLeft;
    });
    // With five rectangles, ircStart 2 and crc 2, start is 1, elements 1 and 2 are copied and
    // crcReturned is 2. A start past the end succeeds with 0.
    ULONG start = prgnrcControl->ircStart - 1;
    ULONG returned = 0;
    for (ULONG i = start; i < rects.size() && returned < prgnrcControl->crc; ++i) arclRect[returned++] = rects[i];
    prgnrcControl->crcReturned = returned;
    return TRUE;
}
