// Presentation Manager windows: anchor block and queue, window classes, standard frame windows,
// messages and their parameters, painting hand-over, system values, dialogs, message boxes and
// the standard file dialog.
//
// Models: one thread's PM session. A standard window is a frame (title bar, menu bar and
// borders, drawn by the backend) around a client window whose procedure the program supplies and
// whose pixels are an RGB surface that GPI and DIVE draw into. Messages are posted into one FIFO
// queue or sent straight to the procedure; WM_PAINT is made when the queue holds nothing else and
// a window is invalid. Host input (keys, focus, menu clicks, close, drops) arrives through the
// backend and is posted the way PM would deliver it.
//
// Deliberately not: several threads or queues, owner/z-order subtleties, window words, hooks,
// accelerators, pointer (mouse) messages, nested child windows below a client, real menus inside
// the client. A message for a frame window that a frame does not handle itself goes on to its
// client. Modal dialogs run their own message loop like PM's WinProcessDlg.
//
// How the program calls it: as it would call PM (WinInitialize, WinCreateMsgQueue,
// WinRegisterClass, WinCreateStdWindow, WinPeekMsg / WinGetMsg / WinDispatchMsg, ...).
#pragma once

#include "os2_types.h"

// ---------------------------------------------------------------------------------------------
// Messages

constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_SHOW = 0x0005;
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_SIZE = 0x0007;
constexpr ULONG WM_ACTIVATE = 0x000D;
constexpr ULONG WM_SETFOCUS = 0x000F;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_INITDLG = 0x003B;
constexpr ULONG WM_REALIZEPALETTE = 0x005E;
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_CHAR = 0x007A;
constexpr ULONG WM_VRNDISABLED = 0x007E;
constexpr ULONG WM_VRNENABLED = 0x007F;
constexpr ULONG WM_USER = 0x1000;

// Command sources (low half of WM_COMMAND's parameter 2).
constexpr USHORT CMDSRC_OTHER = 0;
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;

// WM_CHAR: parameter 1 = flags (bits 0-15), repeat count (16-23), hardware scan code (24-31);
// parameter 2 = character code (bits 0-15), virtual-key code (16-31).
constexpr USHORT KC_NONE = 0x0000;
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;

// Virtual-key codes.
constexpr USHORT VK_BREAK = 0x04;
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_BACKTAB = 0x07;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0A;
constexpr USHORT VK_ALT = 0x0B;
constexpr USHORT VK_ALTGRAF = 0x0C;
constexpr USHORT VK_PAUSE = 0x0D;
constexpr USHORT VK_CAPSLOCK = 0x0E;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_PRINTSCRN = 0x19;
constexpr USHORT VK_INSERT = 0x1A;
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_SCRLLOCK = 0x1C;
constexpr USHORT VK_NUMLOCK = 0x1D;
constexpr USHORT VK_ENTER = 0x1E;
constexpr USHORT VK_SYSRQ = 0x1F;
constexpr USHORT VK_F1 = 0x20;  // VK_F1 + n - 1 is function key n, up to 24
constexpr USHORT VK_F12 = 0x2B;
// Ours, after the function keys: the keypad's centre key, which has no navigation role.
constexpr USHORT VK_CLEAR = 0x38;

// ---------------------------------------------------------------------------------------------
// Windows

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// Window styles.
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;

// Class styles.
constexpr ULONG CS_MOVENOTIFY = 0x00000001;
constexpr ULONG CS_SIZEREDRAW = 0x00000004;

// Frame creation flags.
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MENU = 0x00000004;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_MINMAX = 0x00000030;
constexpr ULONG FCF_DLGBORDER = 0x00000100;
constexpr ULONG FCF_BORDER = 0x00000200;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_ICON = 0x00004000;

// Frame control ids.
constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_TITLEBAR = 0x8003;
constexpr ULONG FID_MINMAX = 0x8004;
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_CLIENT = 0x8008;

// WinSetWindowPos flags.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_NOADJUST = 0x0040;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

// WinQueryWindow relations.
constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;

// WinPeekMsg options.
constexpr ULONG PM_NOREMOVE = 0x0000;
constexpr ULONG PM_REMOVE = 0x0001;

// System values (WinQuerySysValue).
constexpr LONG SV_CXBORDER = 2;
constexpr LONG SV_CYBORDER = 3;
constexpr LONG SV_CXSIZEBORDER = 4;
constexpr LONG SV_CYSIZEBORDER = 5;
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CYMENU = 31;

HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
// Creates a frame and, when pszClientClass names a registered class, its client (id FID_CLIENT),
// which receives WM_CREATE during the call. With FCF_MENU the frame takes menu idResources from
// the resource registry. Returns the frame, or NULLHANDLE.
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flClientStyle, HMODULE hmod, ULONG idResources, PHWND phwndClient);
// Sends WM_DESTROY to the window (a frame's client first) and frees it and its children.
BOOL WinDestroyWindow(HWND hwnd);

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
// A disabled window (WS_DISABLED) is drawn greyed; a click or a slide on it does nothing.
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, LONG cwpt);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndFocus);
HWND WinQueryFocus(HWND hwndDesktop);
// The pointer's motion goes to hwnd alone (NULLHANDLE: released), as WM_MOUSEMOVE with the
// pointer's position relative to that window in parameter 1 (x low, y high, PM's y upwards).
// The host's pointer is held inside the window and hidden meanwhile, so the position moves on
// without bound and wraps in its 16 bits: a program reads the motion as the difference of two
// positions. Without a capture Pelkor's windows get no pointer messages.
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);
// The pointer's position on the desktop, as the last motion left it.
BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
HWND WinQueryActiveWindow(HWND hwndDesktop);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);

// Makes hwnd receive WM_VRNDISABLED / WM_VRNENABLED around every change of its visible region;
// the window so marked is also where DIVE blits land.
BOOL WinSetVisibleRegionNotify(HWND hwnd, BOOL fEnable);
// The visible region of a window is its whole rectangle (window coordinates). Returns RGN_RECT,
// RGN_NULL for a hidden or empty window, RGN_ERROR for a bad handle.
LONG WinQueryVisibleRegion(HWND hwnd, HRGN hrgn);

// ---------------------------------------------------------------------------------------------
// Messages and the queue

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Waits (through the backend) until a message passes the filter; FALSE when it is WM_QUIT.
// A filter of 0, 0 takes every message.
BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
// TRUE when a message passes the filter; PM_REMOVE takes it out of the queue.
BOOL WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// WM_TIMER (parameter 1 the timer's id) for hwnd every dtTimeout milliseconds of the platform's
// clock, made when the queue has nothing older, as WM_PAINT is, and never more than one due at
// a time; starting a running timer again restarts it. Returns the id, 0 when no timer is free.
// A timer ends with WinStopTimer or with its window.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// ---------------------------------------------------------------------------------------------
// Painting hand-over (drawing itself is in os2_gpi.h)

HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
// Validates the window; with hps NULLHANDLE it hands out a presentation space of its own,
// released by WinEndPaint. prclPaint (may be null) receives the rectangle to paint.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
HDC WinOpenWindowDC(HWND hwnd);
LONG WinRealizePalette(HWND hwnd, HPS hps, PULONG pcclr = nullptr);

// WinDrawBitmap options.
constexpr ULONG DBM_NORMAL = 0x0000;
constexpr ULONG DBM_INVERT = 0x0001;
constexpr ULONG DBM_HALFTONE = 0x0002;
constexpr ULONG DBM_STRETCH = 0x0004;
constexpr ULONG DBM_IMAGEATTRS = 0x0008;

// prclSrc null: the whole bitmap. Without DBM_STRETCH the picture's lower left corner goes to
// the point; with it, the picture fills the rectangle, which may be passed in either form (as on
// OS/2, a PRECTL cast to PPOINTL).
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL prclSrc, PPOINTL pptlDst, LONG clrFore, LONG clrBack, ULONG fl);
BOOL WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL prclSrc, PRECTL prclDst, LONG clrFore, LONG clrBack, ULONG fl);

// ---------------------------------------------------------------------------------------------
// Message boxes

constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
constexpr ULONG MB_ENTERCANCEL = 0x0008;
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_QUERY = 0x0010;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_MOVEABLE = 0x4000;

constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_ABORT = 3;
constexpr ULONG MBID_RETRY = 4;
constexpr ULONG MBID_IGNORE = 5;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_HELP = 8;
constexpr ULONG MBID_ENTER = 9;
constexpr ULONG MBID_ERROR = 0xFFFF;

// Modal: returns the MBID_ of the button that closed the box (MBID_ERROR on failure).
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow, ULONG flStyle);

// ---------------------------------------------------------------------------------------------
// Standard file dialog

constexpr ULONG FDS_CENTER = 0x00000001;
constexpr ULONG FDS_CUSTOM = 0x00000002;
constexpr ULONG FDS_FILTERUNION = 0x00000004;
constexpr ULONG FDS_HELPBUTTON = 0x00000008;
constexpr ULONG FDS_APPLYBUTTON = 0x00000010;
constexpr ULONG FDS_PRELOAD_VOLINFO = 0x00000020;
constexpr ULONG FDS_MODELESS = 0x00000040;
constexpr ULONG FDS_INCLUDE_EAS = 0x00000080;
constexpr ULONG FDS_OPEN_DIALOG = 0x00000100;
constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000200;
constexpr ULONG FDS_MULTIPLESEL = 0x00000400;

constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;

// The file dialog's record. Only what the program uses is modelled; cbSize must be
// sizeof(FILEDLG) or FILEDLG_SIZE_OS2, the size of the 32-bit system's record.
struct FILEDLG {
    ULONG cbSize;
    ULONG fl;
    ULONG ulUser;
    LONG lReturn;  // DID_OK or DID_CANCEL once the dialog has closed
    LONG lSRC;     // 0, or an FDS_ERR_ code when the dialog could not run
    PSZ pszTitle;
    PSZ pszOKButton;
    CHAR szFullFile[CCHMAXPATH];  // in: initial name or filter ("*.ROM"); out: the chosen path
};
typedef FILEDLG* PFILEDLG;

constexpr ULONG FILEDLG_SIZE_OS2 = 328;
constexpr LONG FDS_SUCCESSFUL = 0;
constexpr LONG FDS_ERR_INVALID_SIZE = 1;  // ours: cbSize not one of the two accepted sizes

// Modal. Returns a non-null window handle when the dialog ran (lReturn then says how it
// closed), NULLHANDLE when it could not run (lSRC says why).
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);

// ---------------------------------------------------------------------------------------------
// Dialogs (templates come from the resource registry, platform/resources.h)

// Buttons.
constexpr ULONG BM_CLICK = 0x0120;
constexpr ULONG BM_QUERYCHECKINDEX = 0x0121;
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;
constexpr USHORT BN_CLICKED = 1;

// Sliders.
constexpr ULONG SLM_QUERYSLIDERINFO = 0x036C;
constexpr ULONG SLM_SETSLIDERINFO = 0x0371;
constexpr USHORT SMA_SHAFTDIMENSIONS = 0x0000;
constexpr USHORT SMA_SHAFTPOSITION = 0x0001;
constexpr USHORT SMA_SLIDERARMDIMENSIONS = 0x0002;
constexpr USHORT SMA_SLIDERARMPOSITION = 0x0003;
constexpr USHORT SMA_RANGEVALUE = 0x0000;      // arm position in pixels from the home end
constexpr USHORT SMA_INCREMENTVALUE = 0x0001;  // arm position as an increment number
constexpr USHORT SLN_CHANGE = 1;
constexpr USHORT SLN_SLIDERTRACK = 2;
constexpr ULONG SLS_HORIZONTAL = 0x0000;
constexpr ULONG SLS_HOMELEFT = 0x0000;
constexpr ULONG SLS_SNAPTOINCREMENT = 0x0008;
constexpr ULONG SLS_BUTTONSLEFT = 0x0010;

// Text alignment of static text controls.
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;

// Creates dialog idDlg from the registry, sends WM_INITDLG (parameter 2 = pCreateParams) and runs
// a modal loop until WinDismissDlg; returns the value given to WinDismissDlg, DID_ERROR when the
// dialog could not be made. A WM_QUIT met in the loop ends the dialog with DID_CANCEL and is put
// back into the queue for the caller's loop.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams);
constexpr ULONG DID_ERROR = 0xFFFF;
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
