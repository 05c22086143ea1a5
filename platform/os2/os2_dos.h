// OS/2 kernel services the program uses: time, current directory, file information, devices
// and sessions.
//
// Models: DosSleep and the millisecond count on the backend's clock (the virtual clock when
// headless), DosSetCurrentDir and DosQueryPathInfo on the host's file system, DosOpen /
// DosClose / DosDevIOCtl on the device table that drivers register into (platform/devices.h),
// and DosStartSession, which the backend carries out (headless: logged, nothing started;
// desktop: a process started with an argument vector, never through a shell).
//
// Deliberately not: opening, reading or writing ordinary files (the program uses the C
// library for those), semaphores, threads, memory calls. Path names are passed to the host as
// given: no drive letters, no translation of backslashes.
//
// How the program calls it: as on OS/2; results are NO_ERROR or an ERROR_ code below.
#pragma once

#include "os2_types.h"

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_INVALID_FUNCTION = 1;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_SHARING_VIOLATION = 32;
constexpr APIRET ERROR_NOT_SUPPORTED = 50;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_OPEN_FAILED = 110;
constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr APIRET ERROR_INVALID_NAME = 123;
constexpr APIRET ERROR_INVALID_LEVEL = 124;
constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;
constexpr APIRET ERROR_SMG_START_IN_BACKGROUND = 457;

// ---------------------------------------------------------------------------------------------
// Time

APIRET DosSleep(ULONG msec);

constexpr ULONG QSV_MS_COUNT = 14;  // milliseconds of a monotonic clock (headless: virtual)

// Fills ULONGs for the indices iStart..iLast; only QSV_MS_COUNT is served.
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);

// ---------------------------------------------------------------------------------------------
// Directories and file information

APIRET DosSetCurrentDir(PCSZ pszDir);

constexpr ULONG FIL_STANDARD = 1;
constexpr ULONG FIL_QUERYFULLNAME = 5;

constexpr ULONG FILE_NORMAL = 0x0000;
constexpr ULONG FILE_READONLY = 0x0001;
constexpr ULONG FILE_HIDDEN = 0x0002;
constexpr ULONG FILE_SYSTEM = 0x0004;
constexpr ULONG FILE_DIRECTORY = 0x0010;
constexpr ULONG FILE_ARCHIVED = 0x0020;

// Packed dates and times: date = day (bits 0-4), month (5-8), years since 1980 (9-15);
// time = seconds / 2 (bits 0-4), minutes (5-10), hours (11-15). Local time.
typedef USHORT FDATE;
typedef USHORT FTIME;

struct FILESTATUS3 {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
};
typedef FILESTATUS3* PFILESTATUS3;

// Level FIL_STANDARD into a FILESTATUS3 (cbInfoBuf at least its 24 bytes); level
// FIL_QUERYFULLNAME the full name of an existing file, links resolved, into a buffer of cbInfoBuf.
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);

// ---------------------------------------------------------------------------------------------
// Devices

// DosOpen open flags and modes.
constexpr ULONG OPEN_ACTION_FAIL_IF_NEW = 0x0000;
constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x0010;
constexpr ULONG OPEN_ACCESS_READONLY = 0x0000;
constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x0001;
constexpr ULONG OPEN_ACCESS_READWRITE = 0x0002;
constexpr ULONG OPEN_SHARE_DENYREADWRITE = 0x0010;
constexpr ULONG OPEN_SHARE_DENYWRITE = 0x0020;
constexpr ULONG OPEN_SHARE_DENYREAD = 0x0030;
constexpr ULONG OPEN_SHARE_DENYNONE = 0x0040;

// DosOpen's action result.
constexpr ULONG FILE_EXISTED = 0x0001;

typedef void* PEAOP2;

// Opens a registered device by name (case-insensitive, "GAME$"); any other name fails with
// ERROR_OPEN_FAILED. The device may refuse with a code of its own.
APIRET DosOpen(PCSZ pszFileName, PHFILE pHf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute, ULONG fsOpenFlags,
               ULONG fsOpenMode, PEAOP2 peaop2);
APIRET DosClose(HFILE hFile);
// pcbParmLen and pcbDataLen go in as the lengths offered and come back as the lengths used.
APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax, PULONG pcbParmLen,
                   PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen);

// ---------------------------------------------------------------------------------------------
// Sessions

constexpr USHORT SSF_RELATED_INDEPENDENT = 0;
constexpr USHORT SSF_RELATED_CHILD = 1;
constexpr USHORT SSF_FGBG_FORE = 0;
constexpr USHORT SSF_FGBG_BACK = 1;
constexpr USHORT SSF_TRACEOPT_NONE = 0;
constexpr USHORT SSF_INHERTOPT_SHELL = 0;
constexpr USHORT SSF_INHERTOPT_PARENT = 1;
constexpr USHORT SSF_TYPE_DEFAULT = 0;
constexpr USHORT SSF_TYPE_WINDOWABLEVIO = 2;
constexpr USHORT SSF_TYPE_PM = 3;
constexpr USHORT SSF_CONTROL_VISIBLE = 0x0000;
constexpr USHORT SSF_CONTROL_INVISIBLE = 0x0001;
constexpr USHORT SSF_CONTROL_MAXIMIZE = 0x0002;
constexpr USHORT SSF_CONTROL_MINIMIZE = 0x0004;
constexpr USHORT SSF_CONTROL_NOAUTOCLOSE = 0x0008;
constexpr USHORT SSF_CONTROL_SETPOS = 0x8000;

// Length must be sizeof(STARTDATA) or STARTDATA_SIZE_OS2 (the 32-bit record).
struct STARTDATA {
    USHORT Length;
    USHORT Related;
    USHORT FgBg;
    USHORT TraceOpt;
    PSZ PgmTitle;
    PSZ PgmName;    // "E.EXE" (the user's editor) or "VIEW.EXE" (the help viewer), or a program path
    PSZ PgmInputs;  // arguments; double quotes group words, nothing else is special
    PBYTE TermQ;
    PBYTE Environment;
    USHORT InheritOpt;
    USHORT SessionType;
    PSZ IconFile;
    ULONG PgmHandle;
    USHORT PgmControl;
    USHORT InitXPos;
    USHORT InitYPos;
    USHORT InitXSize;
    USHORT InitYSize;
    USHORT Reserved;
    PSZ ObjectBuffer;
    ULONG ObjectBuffLen;
};
typedef STARTDATA* PSTARTDATA;
constexpr USHORT STARTDATA_SIZE_OS2 = 60;

// The session and process ids returned may be null pointers.
APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid);
