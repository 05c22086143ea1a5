// Text in the built-in font.
#include <algorithm>
#include <cstring>

#include "pm_core.h"

using namespace os2core;

LONG GpiCharStringPosAt(HPS hps, PPOINTL pptlStart, PRECTL prclRect, ULONG flOptions, LONG lCount, PCSZ pchString,
                        PLONG alAdx)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    if (ps == nullptr || lCount < 0 || (lCount > 0 && pchString == nullptr)) return GPI_ERROR;
    uint32_t foreground = 0;
    uint32_t background = 0;
    if (!ResolveColor(*ps, ps->Color, foreground) || !ResolveColor(*ps, ps->BackColor, background)) return GPI_ERROR;
    POINTL start = pptlStart != nullptr ? *pptlStart : ps->Position;
    const RECTL* clip = ((flOptions & CHS_CLIP) != 0 && prclRect != nullptr) ? prclRect : nullptr;
    WindowRecord* window = SurfaceOf(*ps);

    // The cell of each character spans the descender below the baseline and the ascender above.
    constexpr LONG Reach = 4 * MaxSurfaceSide;
    LONG x = std::clamp<LONG>(start.x, -Reach, Reach);
    LONG baseline = std::clamp<LONG>(start.y, -Reach, Reach);
    LONG cellBottom = baseline - FontDescender;
    LONG cellTop = baseline + FontAscender;
    // As PM does, an opaque string with a rectangle fills the whole rectangle first, so a shorter
    // string leaves nothing of a longer one drawn there before.
    if (window != nullptr && (flOptions & CHS_OPAQUE) != 0 && prclRect != nullptr) {
        FillSurfaceRect(*window, prclRect->xLeft, prclRect->yBottom, prclRect->xRight, prclRect->yTop, background,
                        clip);
    }
    for (LONG i = 0; i < lCount; ++i) {
        LONG advance = alAdx != nullptr ? alAdx[i] : FontCellWidth;
        if (window != nullptr && x > -FontCellWidth && x < window->SurfaceWidth) {
            if ((flOptions & CHS_OPAQUE) != 0) {
                FillSurfaceRect(*window, x, cellBottom, x + advance, cellTop, background, clip);
            }
            unsigned char ch = static_cast<unsigned char>(pchString[i]);
            for (LONG row = 0; row < FontCellHeight; ++row) {
                for (LONG column = 0; column < FontCellWidth; ++column) {
                    if (FontPixel(ch, column, row))
                        PutSurfacePixel(*window, x + column, cellTop - 1 - row, foreground, clip);
                }
            }
        }
        x = std::clamp<LONG>(x + advance, -Reach, Reach);
    }
    if ((flOptions & CHS_LEAVEPOS) == 0) ps->Position = POINTL{x, start.y};
    return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlStart, LONG lCount, PCSZ pchString)
{
    return GpiCharStringPosAt(hps, pptlStart, nullptr, 0, lCount, pchString, nullptr);
}
