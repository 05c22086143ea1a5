// The modal windows the host shows for the program: message boxes and the file dialog.
#include <cstring>
#include <string>

#include "backend.h"
#include "pm_core.h"

using namespace os2core;

ULONG WinMessageBox(HWND, HWND, PCSZ pszText, PCSZ pszCaption, ULONG, ULONG flStyle)
{
    ++RunReport.MessageBoxes;
    return ActiveBackend().MessageBox(pszCaption != nullptr ? pszCaption : "", pszText != nullptr ? pszText : "",
                                      flStyle);
}

HWND WinFileDlg(HWND, HWND hwndOwner, PFILEDLG pfild)
{
    if (pfild == nullptr) return NULLHANDLE;
    if (pfild->cbSize != sizeof(FILEDLG) && pfild->cbSize != FILEDLG_SIZE_OS2) {
        pfild->lSRC = FDS_ERR_INVALID_SIZE;
        return NULLHANDLE;
    }
    ++RunReport.FileDialogs;
    // The initial name is the caller's, and may lack its terminator.
    char initial[CCHMAXPATH];
    std::memcpy(initial, pfild->szFullFile, CCHMAXPATH);
    initial[CCHMAXPATH - 1] = '\0';
    std::string chosen;
    bool accepted = ActiveBackend().FileDialog(pfild->pszTitle != nullptr ? pfild->pszTitle : "", initial, chosen);
    pfild->lSRC = FDS_SUCCESSFUL;
    if (accepted && chosen.size() < CCHMAXPATH) {
        std::memcpy(pfild->szFullFile, chosen.c_str(), chosen.size() + 1);
        pfild->lReturn = static_cast<LONG>(DID_OK);
    } else if (accepted) {
        // A path that does not fit the record is still a choice: the record is filled to its end
        // without a terminator, so that the caller can tell it from any path that fits and say so.
        std::memcpy(pfild->szFullFile, chosen.data(), CCHMAXPATH);
        pfild->lReturn = static_cast<LONG>(DID_OK);
    } else {
        pfild->lReturn = static_cast<LONG>(DID_CANCEL);
    }
    // The dialog window is gone by now; any non-null handle tells the caller that it ran.
    HWND owner = FindWindow(hwndOwner) != nullptr ? hwndOwner : HWND_DESKTOP;
    return owner;
}
