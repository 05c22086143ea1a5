// Presentation spaces and device contexts, colours and logical palettes, and the surface
// helpers every drawing call ends in.
#include <algorithm>
#include <cstring>

#include "pm_core.h"

namespace os2core {

// Hands out presentation spaces and palettes from two fixed tables and turns colour indexes into
// the RGB pixels that drawing writes. A handle carries a tag, a slot and a generation; the Find
// functions accept it only while that slot is in use under the same generation, so the generation
// must survive release and reset. A presentation space stores only handles and colour indexes, so
// the window and palette are looked up again at each use and may have gone in the meantime. How a
// space was obtained decides which call may free it: WinReleasePS, WinEndPaint or GpiDestroyPS.
PresentationSpace PresentationSpaces[MaxPresentationSpaces];
PaletteRecord Palettes[MaxPalettes];

namespace {

// The default colour table: 0x00RRGGBB for each colour index CLR_BACKGROUND (0) .. CLR_PALEGRAY (15).
//           x0        x1        x2        x3        x4        x5        x6        x7        x8        x9        xA        xB        xC        xD        xE        xF
const uint32_t DefaultColors[16] = {
    /* 0x */ 0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080,          0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Black = 0x000000;

}  // namespace

// Resolves a handle to its slot, or nullptr when the tag, slot range, use flag or generation does
// not match. A handle kept after its space was freed fails here even when the slot has been given
// out again, because the new owner has another generation.
PresentationSpace* FindPresentationSpace(HPS hps)
{
    ULONG generation = 0;
    ULONG slot = 0;
    if (!SplitHandle(hps, TagPresentationSpace, generation, slot) || slot >= MaxPresentationSpaces) return nullptr;
    PresentationSpace& ps = PresentationSpaces[slot];
    if (!ps.InUse || ps.Generation != generation) return nullptr;
    return &ps;
}

// Takes the first free slot and returns NULLHANDLE when none is left. The window is not checked
// here; WinGetPS, WinBeginPaint and GpiCreatePS do that before they call.
HPS AllocatePresentationSpace(HWND window)
{
    for (int slot = 0; slot < MaxPresentationSpaces; ++slot) {
        PresentationSpace& ps = PresentationSpaces[slot];
        if (ps.InUse) continue;
        // The next generation must be read before the record is reset below, since the reset
        // clears it. When the count wraps to 0 it moves on to 1, so no handle is issued with
        // generation 0.
        ULONG generation = (ps.Generation + 1) & HandleGenerationMask;
        if (generation == 0) generation = 1;
        ps = PresentationSpace{};
        ps.InUse = true;
        ps.Generation = generation;
        ps.Window = window;
        return MakeHandle(TagPresentationSpace, generation, static_cast<ULONG>(slot));
    }
    return NULLHANDLE;
}

// Only client windows are drawn on through a presentation space. A space can exist for another
// kind of window, or outlive its window, and then this returns nullptr, which callers must expect.
WindowRecord* SurfaceOf(const PresentationSpace& ps)
{
    WindowRecord* window = FindWindow(ps.Window);
    if (window == nullptr || window->Kind != WindowKind::Client) return nullptr;
    return window;
}

PaletteRecord* FindPalette(HPAL hpal)
{
    ULONG generation = 0;
    ULONG slot = 0;
    if (!SplitHandle(hpal, TagPalette, generation, slot) || slot >= MaxPalettes) return nullptr;
    PaletteRecord& palette = Palettes[slot];
    if (!palette.InUse || palette.Generation != generation) return nullptr;
    return &palette;
}

// Turns a colour index into 0x00RRGGBB and leaves rgb untouched when it fails. The named values in
// the switch come first, so a selected palette cannot change them; other indexes go to the palette
// if there is one, else to the default table.
bool ResolveColor(const PresentationSpace& ps, LONG index, uint32_t& rgb)
{
    switch (index) {
    case CLR_FALSE: rgb = Black; return true;
    case CLR_TRUE:
    case CLR_WHITE: rgb = White; return true;
    case CLR_BLACK:
    case CLR_DEFAULT: rgb = Black; return true;
    default: break;
    }
    // Negative values not named above are no colours, and past this point the index can be used as
    // an array position.
    if (index < 0) return false;
    // A live palette replaces the default table entirely: with 4 entries, index 3 resolves and
    // index 4 fails, although the default table has an entry 4. If the selected palette has been
    // deleted the lookup fails and the default table applies again.
    if (const PaletteRecord* palette = FindPalette(ps.Palette)) {
        if (static_cast<size_t>(index) >= palette->Entries.size()) return false;
        rgb = palette->Entries[static_cast<size_t>(index)];
        return true;
    }
    if (index >= 16) return false;
    rgb = DefaultColors[index];
    return true;
}

// Writes one pixel, silently dropping those outside the surface or the clip. The clip's left and
// bottom edges are inside it, its right and top edges are not.
void PutSurfacePixel(WindowRecord& window, LONG x, LONG y, uint32_t rgb, const RECTL* clip)
{
    if (x < 0 || y < 0 || x >= window.SurfaceWidth || y >= window.SurfaceHeight) return;
    if (clip != nullptr && (x < clip->xLeft || x >= clip->xRight || y < clip->yBottom || y >= clip->yTop)) return;
    // The origin of y is the bottom left, but row 0 of Pixels is the top line: with a height of
    // 100, y = 0 lands in row 99 and y = 99 in row 0.
    size_t row = static_cast<size_t>(window.SurfaceHeight - 1 - y);
    window.Pixels[row * static_cast<size_t>(window.SurfaceWidth) + static_cast<size_t>(x)] = rgb;
}

// Fills the half-open rectangle [left, right) by [bottom, top) after cutting it to the surface and
// then to the clip, so callers may pass coordinates that lie partly or wholly outside.
void FillSurfaceRect(WindowRecord& window, LONG left, LONG bottom, LONG right, LONG top, uint32_t rgb,
                     const RECTL* clip)
{
    left = std::max<LONG>(left, 0);
    bottom = std::max<LONG>(bottom, 0);
    right = std::min(right, window.SurfaceWidth);
    top = std::min(top, window.SurfaceHeight);
    if (clip != nullptr) {
        left = std::max(left, clip->xLeft);
        bottom = std::max(bottom, clip->yBottom);
        right = std::min(right, clip->xRight);
        top = std::min(top, clip->yTop);
    }
    // The cuts can leave left beyond right, and std::fill needs an ordered range. An empty height
    // needs no such test, as the loop then does not run.
    if (left >= right) return;
    for (LONG y = bottom; y < top; ++y) {
        size_t row = static_cast<size_t>(window.SurfaceHeight - 1 - y);
        uint32_t* line = &window.Pixels[row * static_cast<size_t>(window.SurfaceWidth)];
        std::fill(line + left, line + right, rgb);
    }
}

// Empties both tables but puts each generation back, so that handles issued before the reset do
// not match objects created after it.
void ResetGpiObjects()
{
    for (PresentationSpace& ps : PresentationSpaces) {
        ULONG generation = ps.Generation;
        ps = PresentationSpace{};
        ps.Generation = generation;
    }
    for (PaletteRecord& palette : Palettes) {
        ULONG generation = palette.Generation;
        palette = PaletteRecord{};
        palette.Generation = generation;
    }
}

}  // namespace os2core

using namespace os2core;

// Marks the new space as one that WinReleasePS may free. When the table is full the handle is
// NULLHANDLE, the lookup finds nothing to mark, and NULLHANDLE is returned.
HPS WinGetPS(HWND hwnd)
{
    if (FindWindow(hwnd) == nullptr) return NULLHANDLE;
    HPS hps = AllocatePresentationSpace(hwnd);
    if (PresentationSpace* ps = FindPresentationSpace(hps)) ps->FromWinGetPS = true;
    return hps;
}

BOOL WinReleasePS(HPS hps)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    if (ps == nullptr || !ps->FromWinGetPS) return FALSE;
    // Clearing the flag is enough to free the slot: the other fields are reset at the next
    // allocation, and the generation has to stay for it to count on.
    ps->InUse = false;
    return TRUE;
}

// Clears the window's invalid mark and reports the whole window as the area to paint. A space
// supplied by the caller is handed back unmarked if it is valid; otherwise a new one is allocated
// and marked for WinEndPaint to free.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return NULLHANDLE;
    window->Invalid = false;
    if (prclPaint != nullptr) *prclPaint = RECTL{0, 0, window->cx, window->cy};
    if (hps != NULLHANDLE) return FindPresentationSpace(hps) != nullptr ? hps : NULLHANDLE;
    HPS own = AllocatePresentationSpace(hwnd);
    if (PresentationSpace* ps = FindPresentationSpace(own)) ps->FromBeginPaint = true;
    return own;
}

BOOL WinEndPaint(HPS hps)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    if (ps == nullptr) return FALSE;
    // A space the caller brought to WinBeginPaint stays allocated, and the call still succeeds.
    if (ps->FromBeginPaint) ps->InUse = false;
    return TRUE;
}

// Allocates nothing: the device context handle is the window handle's generation and slot under
// another tag. Opening it twice for one window gives the same value, and there is no record to
// free.
HDC WinOpenWindowDC(HWND hwnd)
{
    WindowRecord* window = FindWindow(hwnd);
    if (window == nullptr) return NULLHANDLE;
    // One device context per window: it names the window's slot.
    ULONG generation = 0;
    ULONG slot = 0;
    SplitHandle(hwnd, TagWindow, generation, slot);
    return MakeHandle(TagDeviceContext, generation, slot);
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG)
{
    ULONG generation = 0;
    ULONG slot = 0;
    if (!SplitHandle(hdc, TagDeviceContext, generation, slot)) return NULLHANDLE;
    // Reverses WinOpenWindowDC by putting the window tag back, so FindWindow can tell whether the
    // window behind the device context still exists.
    HWND hwnd = MakeHandle(TagWindow, generation, slot);
    if (FindWindow(hwnd) == nullptr) return NULLHANDLE;
    return AllocatePresentationSpace(hwnd);
}

BOOL GpiDestroyPS(HPS hps)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    // Spaces from WinGetPS or WinBeginPaint are refused, because each of those has its own call to
    // release it.
    if (ps == nullptr || ps->FromWinGetPS || ps->FromBeginPaint) return FALSE;
    ps->InUse = false;
    return TRUE;
}

// Describes the one built-in fixed-cell font; the presentation space is only checked for validity.
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics)
{
    if (FindPresentationSpace(hps) == nullptr || pfmMetrics == nullptr || lMetricsLength <= 0) return FALSE;
    FONTMETRICS metrics{};
    std::strcpy(metrics.szFamilyname, "Pelkor");
    std::strcpy(metrics.szFacename, "Pelkor 8x16");
    metrics.lEmHeight = FontCellHeight;
    metrics.lXHeight = 10;
    metrics.lMaxAscender = FontAscender;
    metrics.lMaxDescender = FontDescender;
    metrics.lLowerCaseAscent = FontAscender;
    metrics.lLowerCaseDescent = FontDescender;
    metrics.lInternalLeading = 0;
    metrics.lExternalLeading = 0;
    metrics.lAveCharWidth = FontCellWidth;
    metrics.lMaxCharInc = FontCellWidth;
    metrics.lEmInc = FontCellWidth;
    metrics.lMaxBaselineExt = FontAscender + FontDescender;
    // The metrics are built whole in a local and only as many bytes as the caller announced are
    // copied, so a shorter buffer receives a leading part of the structure and is not overrun.
    size_t length = std::min(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS));
    std::memcpy(pfmMetrics, &metrics, length);
    return TRUE;
}

// Accepts only an index that resolves under the palette selected now, but stores the index and not
// the RGB value. After another palette is selected the same index can mean another colour, or none
// if that palette is smaller.
BOOL GpiSetColor(HPS hps, LONG lColor)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    uint32_t rgb = 0;
    if (ps == nullptr || !ResolveColor(*ps, lColor, rgb)) return FALSE;
    ps->Color = lColor;
    return TRUE;
}

LONG GpiQueryColor(HPS hps)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    return ps != nullptr ? ps->Color : CLR_DEFAULT;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    uint32_t rgb = 0;
    if (ps == nullptr || !ResolveColor(*ps, lColor, rgb)) return FALSE;
    ps->BackColor = lColor;
    return TRUE;
}

LONG GpiQueryBackColor(HPS hps)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    return ps != nullptr ? ps->BackColor : CLR_DEFAULT;
}

// Accepts one format only, consecutive RGB entries, with 1 to 256 of them. The table is copied, so
// the caller may discard it afterwards.
HPAL GpiCreatePalette(HAB, ULONG, ULONG ulFormat, ULONG ulCount, const ULONG* aulTable)
{
    constexpr ULONG MaxPaletteEntries = 256;
    if (ulFormat != LCOLF_CONSECRGB || aulTable == nullptr || ulCount == 0 || ulCount > MaxPaletteEntries)
        return NULLHANDLE;
    for (int slot = 0; slot < MaxPalettes; ++slot) {
        PaletteRecord& palette = Palettes[slot];
        if (palette.InUse) continue;
        ULONG generation = (palette.Generation + 1) & HandleGenerationMask;
        if (generation == 0) generation = 1;
        palette.InUse = true;
        palette.Generation = generation;
        palette.Entries.assign(aulTable, aulTable + ulCount);
        for (uint32_t& entry : palette.Entries) entry &= 0x00FFFFFF;  // the flag byte is not a colour
        return MakeHandle(TagPalette, generation, static_cast<ULONG>(slot));
    }
    return NULLHANDLE;
}

// Selects a palette, or with NULLHANDLE goes back to the default colours. The current colour
// indexes are not checked again against the new palette.
HPAL GpiSelectPalette(HPS hps, HPAL hpal)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    if (ps == nullptr) return HPAL_ERROR;
    if (hpal != NULLHANDLE && FindPalette(hpal) == nullptr) return HPAL_ERROR;
    // A previous palette that has since been deleted is reported as NULLHANDLE, so the caller does
    // not get a dead handle to select again later.
    HPAL previous = FindPalette(ps->Palette) != nullptr ? ps->Palette : NULLHANDLE;
    ps->Palette = hpal;
    return previous;
}

// Spaces that still have this palette selected are not visited. Their handle simply stops
// resolving, and a later palette in the same slot has a new generation, so they do not pick it up
// by accident.
BOOL GpiDeletePalette(HPAL hpal)
{
    PaletteRecord* palette = FindPalette(hpal);
    if (palette == nullptr) return FALSE;
    palette->InUse = false;
    palette->Entries.clear();
    return TRUE;
}

// Returns the number of changed colours, here 0, or -1 for a bad window or space. The optional
// count is the palette's size, or 16 for the default table.
LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr)
{
    // The surface is true colour: every entry is realised as it is, none changes.
    PresentationSpace* ps = FindPresentationSpace(hps);
    if (FindWindow(hwnd) == nullptr || ps == nullptr) return -1;
    if (pcclr != nullptr) {
        const PaletteRecord* palette = FindPalette(ps->Palette);
        *pcclr = palette != nullptr ? static_cast<ULONG>(palette->Entries.size()) : 16;
    }
    return 0;
}
