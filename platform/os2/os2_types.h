// OS/2 base types, handles, message parameters and the small records every area shares.
//
// Models: the 32-bit OS/2 vocabulary the program is written in: ULONG, LONG, SHORT, BOOL, the
// handle types (all plain 32-bit numbers, as on OS/2), PM's message parameters and the
// MPFROM... / ...FROMMP packing helpers, POINTL, RECTL, SIZEL, SWP and QMSG.
//
// Deliberately not: pointer-sized handles or a 16-bit API. On this 64-bit host a message
// parameter is pointer-sized (it may carry a pointer such as a PDRAGINFO); the helpers keep the
// packed 16/32-bit values in the low 32 bits, as OS/2 did.
//
// How it is used: include "os2.h", which pulls in every area of the stand-in.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef uint32_t BOOL;
typedef void VOID;
typedef uint32_t APIRET;  // Dos* result: NO_ERROR or an ERROR_* code
typedef uint32_t ERRORID;

typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef USHORT* PUSHORT;
typedef SHORT* PSHORT;
typedef BYTE* PBYTE;
typedef BOOL* PBOOL;
typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;

// A pointer-sized unsigned value; used where a 32-bit OS/2 field held an address.
typedef uintptr_t ULONG_PTR;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// ---------------------------------------------------------------------------------------------
// Handles: 32-bit numbers, 0 (NULLHANDLE) means none.

typedef ULONG LHANDLE;
typedef LHANDLE HWND;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HPAL;
typedef LHANDLE HBITMAP;
typedef LHANDLE HRGN;
typedef LHANDLE HINI;
typedef LHANDLE HMODULE;
typedef LHANDLE HPOINTER;
typedef LHANDLE HSTR;
typedef ULONG HDIVE;
typedef ULONG HFILE;
typedef ULONG PID;
typedef ULONG FOURCC;

typedef HWND* PHWND;
typedef HFILE* PHFILE;
typedef PID* PPID;
typedef HDIVE* PHDIVE;

constexpr LHANDLE NULLHANDLE = 0;

// ---------------------------------------------------------------------------------------------
// Message parameters and results

typedef void* MPARAM;
typedef void* MRESULT;

// A window or dialog procedure.
typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

inline MPARAM MPFROMP(const void* p)
{
    return const_cast<void*>(p);
}
inline MPARAM MPFROMHWND(HWND hwnd)
{
    return reinterpret_cast<MPARAM>(static_cast<uintptr_t>(hwnd));
}
inline MPARAM MPFROMCHAR(UCHAR ch)
{
    return reinterpret_cast<MPARAM>(static_cast<uintptr_t>(ch));
}
inline MPARAM MPFROMSHORT(USHORT s)
{
    return reinterpret_cast<MPARAM>(static_cast<uintptr_t>(s));
}
inline MPARAM MPFROM2SHORT(USHORT low, USHORT high)
{
    return reinterpret_cast<MPARAM>(static_cast<uintptr_t>(static_cast<ULONG>(low) | (static_cast<ULONG>(high) << 16)));
}
inline MPARAM MPFROMSH2CH(USHORT low, UCHAR byte2, UCHAR byte3)
{
    return reinterpret_cast<MPARAM>(static_cast<uintptr_t>(static_cast<ULONG>(low) | (static_cast<ULONG>(byte2) << 16) |
                                                           (static_cast<ULONG>(byte3) << 24)));
}
inline MPARAM MPFROMLONG(ULONG value)
{
    return reinterpret_cast<MPARAM>(static_cast<uintptr_t>(value));
}

inline PVOID PVOIDFROMMP(MPARAM mp)
{
    return mp;
}
inline HWND HWNDFROMMP(MPARAM mp)
{
    return static_cast<HWND>(reinterpret_cast<uintptr_t>(mp));
}
inline ULONG LONGFROMMP(MPARAM mp)
{
    return static_cast<ULONG>(reinterpret_cast<uintptr_t>(mp));
}
inline USHORT SHORT1FROMMP(MPARAM mp)
{
    return static_cast<USHORT>(LONGFROMMP(mp));
}
inline USHORT SHORT2FROMMP(MPARAM mp)
{
    return static_cast<USHORT>(LONGFROMMP(mp) >> 16);
}
inline UCHAR CHAR1FROMMP(MPARAM mp)
{
    return static_cast<UCHAR>(LONGFROMMP(mp));
}
inline UCHAR CHAR2FROMMP(MPARAM mp)
{
    return static_cast<UCHAR>(LONGFROMMP(mp) >> 8);
}
inline UCHAR CHAR3FROMMP(MPARAM mp)
{
    return static_cast<UCHAR>(LONGFROMMP(mp) >> 16);
}
inline UCHAR CHAR4FROMMP(MPARAM mp)
{
    return static_cast<UCHAR>(LONGFROMMP(mp) >> 24);
}

inline MRESULT MRFROMP(const void* p)
{
    return const_cast<void*>(p);
}
inline MRESULT MRFROMSHORT(USHORT s)
{
    return MPFROMSHORT(s);
}
inline MRESULT MRFROM2SHORT(USHORT low, USHORT high)
{
    return MPFROM2SHORT(low, high);
}
inline MRESULT MRFROMLONG(ULONG value)
{
    return MPFROMLONG(value);
}
inline PVOID PVOIDFROMMR(MRESULT mr)
{
    return mr;
}
inline ULONG LONGFROMMR(MRESULT mr)
{
    return LONGFROMMP(mr);
}
inline USHORT SHORT1FROMMR(MRESULT mr)
{
    return SHORT1FROMMP(mr);
}
inline USHORT SHORT2FROMMR(MRESULT mr)
{
    return SHORT2FROMMP(mr);
}

// ---------------------------------------------------------------------------------------------
// Shared records. Coordinates are PM's: origin at the lower left, y grows upwards; a RECTL's
// right and top edges lie just outside it.

struct POINTL {
    LONG x;
    LONG y;
};
typedef POINTL* PPOINTL;

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};
typedef RECTL* PRECTL;

struct SIZEL {
    LONG cx;
    LONG cy;
};
typedef SIZEL* PSIZEL;

// Window position as WinQueryWindowPos reports it (x, y relative to the parent).
struct SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
};
typedef SWP* PSWP;

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;  // milliseconds of the platform clock when it was posted
    POINTL ptl;
    ULONG reserved;
};
typedef QMSG* PQMSG;

// A palette or DIVE colour entry; a ULONG 0x01RRGGBB seen as bytes in memory.
struct RGB2 {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
    BYTE fcOptions;
};
typedef RGB2* PRGB2;

constexpr BYTE PC_RESERVED = 0x01;

// Length of a path buffer, terminator included.
constexpr ULONG CCHMAXPATH = 260;
