// GPI: presentation spaces and the drawing the program does on its client window.
//
// Models: drawing in pels on a window's RGB surface with PM's lower-left origin: current
// position, foreground and background colours (the 16-entry default colour table, or a selected
// logical palette), lines, polylines, boxes, erasing, text in one built-in 8 x 16 bitmap font
// (FONTMETRICS describe it), palettes, rectangular regions and bitmaps from the resource registry.
//
// Deliberately not: transforms, paths, patterns, mix modes other than overpaint, fonts other
// than the built-in one, rounded corners, device contexts other than a window's, memory
// presentation spaces. A region is a list of rectangles, not a general shape.
//
// How the program calls it: with a presentation space from WinGetPS, WinBeginPaint or
// GpiCreatePS (on the device context of WinOpenWindowDC), as it would on PM.
#pragma once

#include "os2_types.h"

// Colour indices of the default colour table, and the special values.
constexpr LONG CLR_FALSE = -5;
constexpr LONG CLR_TRUE = -4;
constexpr LONG CLR_DEFAULT = -3;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;

// GpiCreatePS options.
constexpr ULONG PU_ARBITRARY = 0x0004;
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_NORMAL = 0x0000;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_NOASSOC = 0x0000;
constexpr ULONG GPIA_ASSOC = 0x4000;

// Results of the drawing calls that answer a LONG.
constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;

// GpiBox control.
constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;

// GpiCharStringPosAt options.
constexpr ULONG CHS_OPAQUE = 0x0001;
constexpr ULONG CHS_VECTOR = 0x0002;
constexpr ULONG CHS_LEAVEPOS = 0x0008;
constexpr ULONG CHS_CLIP = 0x0010;

// Palettes.
constexpr ULONG LCOL_PURECOLOR = 0x0004;
constexpr ULONG LCOLF_CONSECRGB = 0x0002;
constexpr HPAL HPAL_ERROR = 0xFFFFFFFF;

// Regions.
constexpr LONG RGN_ERROR = 0;
constexpr LONG RGN_NULL = 1;
constexpr LONG RGN_RECT = 2;
constexpr LONG RGN_COMPLEX = 3;
constexpr ULONG RECTDIR_LFRT_TOPBOT = 1;
constexpr ULONG RECTDIR_RTLF_TOPBOT = 2;
constexpr ULONG RECTDIR_LFRT_BOTTOP = 3;
constexpr ULONG RECTDIR_RTLF_BOTTOP = 4;

struct RGNRECT {
    ULONG ircStart;     // first rectangle wanted, counted from 1
    ULONG crc;          // how many the caller's array holds
    ULONG crcReturned;  // how many were written
    ULONG ulDirection;  // RECTDIR_
};
typedef RGNRECT* PRGNRECT;

constexpr LONG FACESIZE = 32;

// Metrics of the current font; the built-in font is 8 pels wide and 16 high.
struct FONTMETRICS {
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
};
typedef FONTMETRICS* PFONTMETRICS;

HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);

BOOL GpiSetColor(HPS hps, LONG lColor);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG lColor);
LONG GpiQueryBackColor(HPS hps);

BOOL GpiMove(HPS hps, PPOINTL pptlPoint);
BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
// Lines include both end points; the current position moves to the last point.
LONG GpiLine(HPS hps, PPOINTL pptlEndPoint);
LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints);
// A box from the current position to the opposite corner, both corners included.
LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound);
// Fills the whole window with the background (CLR_BACKGROUND, or palette entry 0).
BOOL GpiErase(HPS hps);
// Text whose baseline starts at the point; CHS_OPAQUE fills the character boxes with the
// background colour, CHS_CLIP clips to the rectangle. adx (per-character increments) may be null.
LONG GpiCharStringPosAt(HPS hps, PPOINTL pptlStart, PRECTL prclRect, ULONG flOptions, LONG lCount, PCSZ pchString,
                        PLONG alAdx);
LONG GpiCharStringAt(HPS hps, PPOINTL pptlStart, LONG lCount, PCSZ pchString);

// aulTable holds 0x00RRGGBB or 0x01RRGGBB entries (the flag byte is kept but does not matter here).
HPAL GpiCreatePalette(HAB hab, ULONG flOptions, ULONG ulFormat, ULONG ulCount, const ULONG* aulTable);
// Returns the palette selected before (NULLHANDLE for the default table), HPAL_ERROR on failure.
HPAL GpiSelectPalette(HPS hps, HPAL hpal);
BOOL GpiDeletePalette(HPAL hpal);

HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles);
BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
// prclBound null: the whole region; arcl receives up to prgnrcControl->crc rectangles.
BOOL GpiQueryRegionRects(HPS hps, HRGN hrgn, PRECTL prclBound, PRGNRECT prgnrcControl, PRECTL arclRect);

// cx, cy 0: the bitmap's own size; otherwise it is stretched to that size when loaded.
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG cx, LONG cy);
BOOL GpiDeleteBitmap(HBITMAP hbm);
