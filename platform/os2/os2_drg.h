// Drag-and-drop: what a window sees of files dropped on it.
//
// Models: a host drop of files arrives in the queue as DM_DROP for the window under it (the
// client of the active frame); WinDispatchMsg first sends DM_DRAGOVER with the same DRAGINFO and
// hands DM_DROP on only when the answer's low half is DOR_DROP. Each dropped file is one DRAGITEM
// whose container name is its directory (ending in '/') and whose source name is the file name,
// so the two joined give the path. The platform frees the DRAGINFO after the dispatch.
//
// Deliberately not: dragging out of the program, rendering mechanisms, drag images, the
// conversation messages that follow a drop.
//
// How the program calls it: in its DM_DRAGOVER and DM_DROP handlers, DrgAccessDraginfo on
// parameter 1, DrgQueryDragitemPtr and DrgQueryStrName.
#pragma once

#include "os2_types.h"

constexpr ULONG DM_DRAGOVER = 0x032E;
constexpr ULONG DM_DROP = 0x032F;

constexpr USHORT DOR_NODROP = 0;
constexpr USHORT DOR_DROP = 1;
constexpr USHORT DOR_NODROPOP = 2;
constexpr USHORT DOR_NEVERDROP = 3;

constexpr USHORT DO_COPY = 0x0010;
constexpr USHORT DO_MOVE = 0x0020;
constexpr USHORT DO_DEFAULT = 0xBFFE;
constexpr USHORT DO_UNKNOWN = 0xBFFF;

struct DRAGITEM {
    HWND hwndItem;
    ULONG ulItemID;
    HSTR hstrType;
    HSTR hstrRMF;
    HSTR hstrContainerName;
    HSTR hstrSourceName;
    HSTR hstrTargetName;
    SHORT cxOffset;
    SHORT cyOffset;
    USHORT fsControl;
    USHORT fsSupportedOps;
};
typedef DRAGITEM* PDRAGITEM;

struct DRAGINFO {
    ULONG cbDraginfo;
    USHORT cbDragitem;
    USHORT usOperation;
    HWND hwndSource;
    SHORT xDrop;
    SHORT yDrop;
    USHORT cditem;  // how many items the drag carries
    USHORT usReserved;
};
typedef DRAGINFO* PDRAGINFO;

BOOL DrgAccessDraginfo(PDRAGINFO pdinfo);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);
ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo);
// Null for an index past the last item.
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG ulIndex);
// Copies at most cbBuffer - 1 characters and a terminator; returns the characters copied.
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer);
ULONG DrgQueryStrNameLen(HSTR hstr);
HSTR DrgAddStrHandle(PCSZ psz);
BOOL DrgDeleteStrHandle(HSTR hstr);
