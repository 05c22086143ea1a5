// GPI lines, boxes and erasing on a window surface.
#include <algorithm>
#include <cstdlib>

#include "pm_core.h"

namespace {

using namespace os2core;

// Both end points are drawn.
void DrawLine(WindowRecord& window, POINTL from, POINTL to, uint32_t rgb)
{
    // Bresenham's method with one error term for both axes: dx is kept positive and dy negative,
    // so the same loop serves steep, flat and reversed lines.
    LONG dx = std::abs(to.x - from.x);
    LONG dy = -std::abs(to.y - from.y);
    LONG stepX = from.x < to.x ? 1 : -1;
    LONG stepY = from.y < to.y ? 1 : -1;
    LONG error = dx + dy;
    LONG x = from.x;
    LONG y = from.y;
    // A line far off the surface is clipped by length, never walked pixel by pixel for ever.
    const LONG limit = 2 * MaxSurfaceSide + dx - dy + 1;
    for (LONG steps = 0; steps <= limit; ++steps) {
        PutSurfacePixel(window, x, y, rgb);
        if (x == to.x && y == to.y) break;
        // Both tests use the value from before this step, so x and y can move together on a
        // diagonal. From (0,0) to (3,1) the error starts at 2 and the pixels are (0,0), (1,0),
        // (2,1) and (3,1).
        LONG doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

// Fails for an unknown hps or a colour that cannot be resolved. A space without a surface still
// succeeds with window null, so callers must test window before drawing.
bool Drawable(HPS hps, PresentationSpace*& ps, WindowRecord*& window, uint32_t& rgb)
{
    ps = FindPresentationSpace(hps);
    if (ps == nullptr) return false;
    window = SurfaceOf(*ps);
    return ResolveColor(*ps, ps->Color, rgb);
}

// Coordinates far outside any surface are pulled in so that arithmetic cannot overflow.
LONG Tame(LONG value)
{
    constexpr LONG Reach = 4 * MaxSurfaceSide;
    return std::clamp<LONG>(value, -Reach, Reach);
}

}  // namespace

BOOL GpiMove(HPS hps, PPOINTL pptlPoint)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    if (ps == nullptr || pptlPoint == nullptr) return FALSE;
    // The point is stored as given; Tame is applied only when drawing, so GpiQueryCurrentPosition
    // returns exactly what was set.
    ps->Position = *pptlPoint;
    return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    if (ps == nullptr || pptlPoint == nullptr) return FALSE;
    *pptlPoint = ps->Position;
    return TRUE;
}

LONG GpiLine(HPS hps, PPOINTL pptlEndPoint)
{
    // A single line is a polyline of one point, so a null end point is refused there and the
    // current position moves the same way.
    return GpiPolyLine(hps, 1, pptlEndPoint);
}

LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints)
{
    PresentationSpace* ps = nullptr;
    WindowRecord* window = nullptr;
    uint32_t rgb = 0;
    if (!Drawable(hps, ps, window, rgb) || lCount < 0 || (lCount > 0 && aptlPoints == nullptr)) return GPI_ERROR;
    for (LONG i = 0; i < lCount; ++i) {
        POINTL from = {Tame(ps->Position.x), Tame(ps->Position.y)};
        POINTL to = {Tame(aptlPoints[i].x), Tame(aptlPoints[i].y)};
        if (window != nullptr) DrawLine(*window, from, to, rgb);
        // Each end point becomes the start of the next segment. This happens without a surface
        // too, so the position stays right when nothing is drawn.
        ps->Position = aptlPoints[i];
    }
    return GPI_OK;
}

LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG, LONG)
{
    PresentationSpace* ps = nullptr;
    WindowRecord* window = nullptr;
    uint32_t rgb = 0;
    if (!Drawable(hps, ps, window, rgb) || pptlPoint == nullptr) return GPI_ERROR;
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) return GPI_ERROR;
    // The corners are sorted so that a box may be given from any corner. From (5,2) to (2,6), the
    // sides are left 2, right 5, bottom 2 and top 6.
    LONG left = Tame(std::min(ps->Position.x, pptlPoint->x));
    LONG right = Tame(std::max(ps->Position.x, pptlPoint->x));
    LONG bottom = Tame(std::min(ps->Position.y, pptlPoint->y));
    LONG top = Tame(std::max(ps->Position.y, pptlPoint->y));
    if (window != nullptr) {
        if (lControl == DRO_FILL || lControl == DRO_OUTLINEFILL) {
            // The rectangle's right and top edges are exclusive, hence the added 1: sides 2 to 5
            // and 2 to 6 fill 4 by 5 pixels. One colour serves outline and interior, so
            // DRO_OUTLINEFILL needs no separate outline.
            FillSurfaceRect(*window, left, bottom, right + 1, top + 1, rgb);
        } else {
            DrawLine(*window, {left, bottom}, {right, bottom}, rgb);
            DrawLine(*window, {right, bottom}, {right, top}, rgb);
            DrawLine(*window, {right, top}, {left, top}, rgb);
            DrawLine(*window, {left, top}, {left, bottom}, rgb);
        }
    }
    // The current position stays where the box started, as PM leaves it.
    return GPI_OK;
}

BOOL GpiErase(HPS hps)
{
    PresentationSpace* ps = FindPresentationSpace(hps);
    if (ps == nullptr) return FALSE;
    uint32_t rgb = 0;
    ResolveColor(*ps, CLR_BACKGROUND, rgb);
    // A space without a surface has nothing to erase, and the call still succeeds.
    if (WindowRecord* window = SurfaceOf(*ps))
        FillSurfaceRect(*window, 0, 0, window->SurfaceWidth, window->SurfaceHeight, rgb);
    return TRUE;
}
