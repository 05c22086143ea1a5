// DIVE: the Direct Interface Video Extensions the program shows its picture with.
//
// Models: instances, image buffers that stay in the caller's memory (registered, never copied),
// a blitter set up with a source rectangle, a destination rectangle and visible rectangles, and a
// blit that maps 8-bit palette indices through the source palette and scales the source
// rectangle into the destination rectangle by nearest neighbour, onto the client surface of the
// window that asked for visible-region notification (WinSetVisibleRegionNotify).
//
// Deliberately not: colour formats other than LUT8 sources, dithering, off-screen destination
// buffers, direct frame-buffer access (DiveOpen never hands one out). The destination palette
// calls are accepted and change nothing: the surface holds true colour.
//
// How the program calls it: DiveQueryCaps, DiveOpen, DiveAllocImageBuffer, DiveSetSourcePalette,
// DiveSetupBlitter (again at every WM_VRNENABLED), DiveBlitImage per shown frame, then
// DiveFreeImageBuffer and DiveClose.
#pragma once

#include "os2_types.h"

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

constexpr FOURCC FOURCC_SCRN = 0;  // the screen's own format
constexpr FOURCC FOURCC_LUT8 = mmioFOURCC('L', 'U', 'T', '8');
constexpr FOURCC FOURCC_R565 = mmioFOURCC('R', '5', '6', '5');
constexpr FOURCC FOURCC_RGB3 = mmioFOURCC('R', 'G', 'B', '3');
constexpr FOURCC FOURCC_BGR4 = mmioFOURCC('B', 'G', 'R', '4');

constexpr ULONG DIVE_BUFFER_SCREEN = 0;

// Results. Numbers are ours.
constexpr ULONG DIVE_SUCCESS = 0x0000;
constexpr ULONG DIVE_ERR_INVALID_INSTANCE = 0x1001;
constexpr ULONG DIVE_ERR_SOURCE_FORMAT = 0x1002;
constexpr ULONG DIVE_ERR_DESTINATION_FORMAT = 0x1003;
constexpr ULONG DIVE_ERR_BLITTER_NOT_SETUP = 0x1004;
constexpr ULONG DIVE_ERR_INSUFFICIENT_LENGTH = 0x1005;
constexpr ULONG DIVE_ERR_TOO_MANY_INSTANCES = 0x1006;
constexpr ULONG DIVE_ERR_NO_FRAME_BUFFER = 0x1007;
constexpr ULONG DIVE_ERR_INVALID_LINESIZE = 0x1008;
constexpr ULONG DIVE_ERR_INVALID_BUFFER_NUMBER = 0x1009;
constexpr ULONG DIVE_ERR_INVALID_PALETTE = 0x100A;
constexpr ULONG DIVE_ERR_INVALID_CONVERSION = 0x100B;
constexpr ULONG DIVE_ERR_ALLOCATION_ERROR = 0x100C;

// Capabilities. ulStructLen must be sizeof(DIVE_CAPS) or DIVE_CAPS_SIZE_OS2 (the 32-bit record);
// pFormatData receives ulFormatLength bytes at most: the FOURCCs DIVE accepts.
struct DIVE_CAPS {
    ULONG ulStructLen;
    ULONG ulPlaneCount;
    BOOL fScreenDirect;
    BOOL fBankSwitched;
    ULONG ulDepth;  // bits per pel of the screen
    ULONG ulHorizontalResolution;
    ULONG ulVerticalResolution;
    ULONG ulScanLineBytes;
    FOURCC fccColorEncoding;
    ULONG ulApertureSize;
    ULONG ulInputFormats;
    ULONG ulOutputFormats;
    ULONG ulFormatLength;
    PVOID pFormatData;
};
typedef DIVE_CAPS* PDIVE_CAPS;
constexpr ULONG DIVE_CAPS_SIZE_OS2 = 56;

// Blitter set-up. Source position and size are in image pels, lines counted from the top of
// the image; destination position and visible rectangles are in the window's PM coordinates;
// the screen position is where the window's origin lies on the desktop. ulStructLen must be
// sizeof(SETUP_BLITTER) or SETUP_BLITTER_SIZE_OS2.
struct SETUP_BLITTER {
    ULONG ulStructLen;
    ULONG fInvert;
    FOURCC fccSrcColorFormat;
    ULONG ulSrcWidth;
    ULONG ulSrcHeight;
    ULONG ulSrcPosX;
    ULONG ulSrcPosY;
    ULONG ulDitherType;
    FOURCC fccDstColorFormat;
    ULONG ulDstWidth;
    ULONG ulDstHeight;
    LONG lDstPosX;
    LONG lDstPosY;
    LONG lScreenPosX;
    LONG lScreenPosY;
    ULONG ulNumDstRects;
    PRECTL pVisDstRects;
};
typedef SETUP_BLITTER* PSETUP_BLITTER;
constexpr ULONG SETUP_BLITTER_SIZE_OS2 = 68;
constexpr ULONG DIVE_MAX_VISIBLE_RECTS = 50;

// ulPlaneBufNum 0: the screen.
ULONG DiveQueryCaps(PDIVE_CAPS pDiveCaps, ULONG ulPlaneBufNum);
// fNonScreenInstance FALSE: an instance that draws to the screen. ppFrameBuffer may be null.
ULONG DiveOpen(PHDIVE phDiveInst, BOOL fNonScreenInstance, PVOID ppFrameBuffer);
ULONG DiveClose(HDIVE hDiveInst);
// Registers pbImageBuffer (ulLineSizeBytes x ulHeight bytes, kept in place) as a LUT8 image.
ULONG DiveAllocImageBuffer(HDIVE hDiveInst, PULONG pulBufferNumber, FOURCC fccColorSpace, ULONG ulWidth, ULONG ulHeight,
                           ULONG ulLineSizeBytes, PBYTE pbImageBuffer);
ULONG DiveFreeImageBuffer(HDIVE hDiveInst, ULONG ulBufferNumber);
// pbRGB2Entries: ulNumEntries RGB2 records (ULONGs 0x01RRGGBB).
ULONG DiveSetSourcePalette(HDIVE hDiveInst, ULONG ulStartIndex, ULONG ulNumEntries, PBYTE pbRGB2Entries);
// Null entries: the current physical palette. Accepted; the true-colour surface needs none.
ULONG DiveSetDestinationPalette(HDIVE hDiveInst, ULONG ulStartIndex, ULONG ulNumEntries, PBYTE pbRGB2Entries);
// Null: the blitter stops drawing until the next set-up.
ULONG DiveSetupBlitter(HDIVE hDiveInst, PSETUP_BLITTER pSetupBlitter);
ULONG DiveBlitImage(HDIVE hDiveInst, ULONG ulSrcBufNumber, ULONG ulDstBufNumber);
