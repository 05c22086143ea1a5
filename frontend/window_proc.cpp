// The client window's procedure: every message goes to the part of the front end that handles it.
#include "frontend.h"

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE: DisplayCreate(hwnd); return nullptr;
    case WM_DESTROY:
        QuitRequested = true;
        DisplayDestroy();
        return nullptr;
    case WM_SIZE: DisplaySize(); return nullptr;
    case WM_ACTIVATE:
        // Losing the focus pauses; regaining it resumes unless the user paused with the P key.
        if (LONGFROMMP(mp1) != 0) {
            PauseState &= PausedByUser | PausedByDebugger;
        } else {
            PauseState |= PausedInactive;
            // The release of a key held now goes to another window.
            RewindHeld = false;
            FastForwardHeld = false;
            // Another window's pointer is not the spinners'.
            ReleaseMouseCapture();
        }
        return nullptr;
    case WM_COMMAND:
        if (const USHORT command = SHORT1FROMMP(mp1);
            command >= CommandIdRecentFirst && command < CommandIdRecentFirst + RecentCartridgesMax) {
            CommandRecentCartridge(command - CommandIdRecentFirst);
            return nullptr;
        }
        switch (SHORT1FROMMP(mp1)) {
        case CommandIdNewCartridge: CommandNewCartridge(); break;
        case CommandIdSettings: CommandSettings(); break;
        case CommandIdDocumentation: CommandDocumentation(); break;
        case CommandIdHelp: CommandHelp(); break;
        case CommandIdDebugger: CommandDebugger(); break;
        default: break;
        }
        return nullptr;
    case WM_PAINT: DisplayPaint(hwnd); return nullptr;
    case WM_CLOSE:
        // The window stays; the machine stops at the end of the frame and the program ends.
        QuitRequested = true;
        return nullptr;
    case WM_REALIZEPALETTE: DisplayRealizePalette(); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR: return KeyboardChar(mp1, mp2);
    case WM_MOUSEMOVE: MouseMoved(mp1); return nullptr;
    case WM_VRNDISABLED: DisplayVisibleRegionDisabled(); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_VRNENABLED: DisplayVisibleRegionEnabled(); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case DM_DRAGOVER: return DragOver(mp1);
    case DM_DROP: Drop(mp1); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
