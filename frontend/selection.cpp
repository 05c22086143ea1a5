// Cartridge selection (command line, dropped file or file dialog), the documentation path and
// window title, the menu commands for cartridges, documentation and help, and viewer sessions.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontend.h"
#include "joystick.h"
#include "audio_stream.h"
#include "resources.h"
#include "rom_files.h"

char DocsDirectory[CCHMAXPATH];
char DocsFileName[CCHMAXPATH];
char DocsPath[CCHMAXPATH];
char PendingCartridge[CCHMAXPATH] = "nada";
char DisplayName[CCHMAXPATH];
FILEDLG CartridgeFileDialog;
char RunningCartridge[CCHMAXPATH] = "";
char CartridgeNote[CartridgeNoteSize] = "";
ULONG CartridgeNoteTime = 0;

namespace {

bool FileDialogReady = false;

constexpr ULONG CartridgeDialogFlags = FDS_OPEN_DIALOG | FDS_PRELOAD_VOLINFO | FDS_CENTER;  // 0x121
char CartridgeDialogTitle[] = "Select Cartridge for Pelkor/2";
constexpr char CartridgeFilter[] = "*.ROM;*.COL;*.BIN;*.ZIP";
// The names a drop may have: each extension in lower or in upper case, as the drop test has
// always taken them.
constexpr const char* CartridgeSuffixes[] = {".rom", ".ROM", ".col", ".COL", ".bin", ".BIN", ".zip", ".ZIP"};

// On the host the documentation sits in a docs folder beside the cartridge's folder.
constexpr char DocsSubdirectory[] = "/../docs/";
constexpr char DocsExtension[] = ".doc";
// The extension's place in the title: four blanks keep the title's length.
constexpr char BlankedExtension[] = "    ";
constexpr char TitleFormat[] = "Pelkor/2- %s";

constexpr ULONG InfoBoxStyle = MB_OK | MB_INFORMATION;  // 0x30
constexpr ULONG NoWindowId = 0;
constexpr char NoDocsTitle[] = "No helpfile found for this game!";
constexpr char NoDocsWhere[] = "%s\nLooked for: %s";
constexpr char NoHelpTitle[] = "File is missing!";
constexpr char PathTooLongTitle[] = "Cartridge path is too long!";
constexpr char ChosenPathTooLongText[] = "The chosen path has more than 259 characters.";
constexpr char NotLoadedTitle[] = "Cartridge not loaded";
constexpr ULONG ErrorBoxStyle = MB_OK | MB_ERROR;
// The file's name, a colon and the reason; room for a full path and the longest reason.
constexpr size_t NotLoadedTextSize = CCHMAXPATH + 64;

constexpr char EditorProgram[] = "E.EXE";
constexpr char HelpViewerProgram[] = "VIEW.EXE";
// A path in double quotes, and room for a second quoted word (the settings dialog adds one).
constexpr size_t ViewerArgumentSize = CCHMAXPATH + 32;

constexpr USHORT ViewerX = 10;
constexpr USHORT ViewerY = 10;
constexpr USHORT ViewerWidth = 400;
constexpr USHORT ViewerHeight = 600;
// The viewer gets this long to start before the joystick device is taken back.
constexpr ULONG ViewerStartMilliseconds = 5000;

constexpr USHORT DropOperation = DO_UNKNOWN;  // 0xBFFF

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Copies text into a path slot; false, leaving the slot empty, when it does not fit.
bool SetSlot(char* slot, const char* text)
{
    const size_t length = std::strlen(text);
    if (length >= CCHMAXPATH) {
        slot[0] = '\0';
        return false;
    }
    std::memcpy(slot, text, length + 1);
    return true;
}

// Appends text to a path slot; false, leaving the slot empty, when the result does not fit.
bool AppendSlot(char* slot, const char* text)
{
    const size_t used = std::strlen(slot);
    const size_t length = std::strlen(text);
    if (used + length >= CCHMAXPATH) {
        slot[0] = '\0';
        return false;
    }
    std::memcpy(slot + used, text, length + 1);
    return true;
}

void FillFileDialog()
{
    std::memset(&CartridgeFileDialog, 0, sizeof CartridgeFileDialog);
    CartridgeFileDialog.cbSize = FILEDLG_SIZE_OS2;
    CartridgeFileDialog.fl = CartridgeDialogFlags;
    CartridgeFileDialog.pszTitle = CartridgeDialogTitle;
    SetSlot(CartridgeFileDialog.szFullFile, CartridgeFilter);
    // Opened on the running cartridge, the dialog still offers every kind of cartridge file.
    PlatformRegisterFileFilter(CartridgeFilter);
    FileDialogReady = true;
}

// The file dialog until the user picks a file that fits path or cancels.
bool AskForCartridge(char* path)
{
    if (CartridgeLoaded && path[0] != '\0') {
        // The chooser opens in the running cartridge's folder, with that cartridge selected.
        char full[CCHMAXPATH];
        const bool resolved = DosQueryPathInfo(path, FIL_QUERYFULLNAME, full, sizeof full) == NO_ERROR;
        if (!SetSlot(CartridgeFileDialog.szFullFile, resolved ? full : path)) {
            SetSlot(CartridgeFileDialog.szFullFile, CartridgeFilter);
        }
    }
    for (;;) {
        const HWND dialog = WinFileDlg(HWND_DESKTOP, ClientWindow, &CartridgeFileDialog);
        if (dialog == NULLHANDLE || CartridgeFileDialog.lReturn != static_cast<LONG>(DID_OK)) {
            return false;
        }
        const char* chosen = CartridgeFileDialog.szFullFile;
        if (std::memchr(chosen, '\0', CCHMAXPATH) != nullptr) {
            return SetSlot(path, chosen);
        }
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, ChosenPathTooLongText, PathTooLongTitle, NoWindowId, InfoBoxStyle);
        CartridgeFileDialog.szFullFile[0] = '\0';
        SetSlot(CartridgeFileDialog.szFullFile, CartridgeFilter);
    }
}

// Documentation slots and display name from the cartridge path.
void DescribeCartridge(const char* path)
{
    const char* separator = nullptr;
    for (const char* p = path; *p != '\0'; ++p) {
        if (IsSeparator(*p)) {
            separator = p;
        }
    }
    const char* fileName = path;
    DocsDirectory[0] = '\0';
    if (separator != nullptr) {
        const size_t directoryLength = static_cast<size_t>(separator - path);
        std::memcpy(DocsDirectory, path, directoryLength);
        DocsDirectory[directoryLength] = '\0';
        fileName = separator + 1;
    } else {
        // A bare name was found in the current folder (ROMS).
        SetSlot(DocsDirectory, ".");
    }
    // The docs folder is beside the folder the cartridge really is in, whatever the name it was
    // opened by; a folder that cannot be resolved is taken as it was named.
    char realFolder[CCHMAXPATH];
    if (DocsDirectory[0] != '\0' &&
        DosQueryPathInfo(DocsDirectory, FIL_QUERYFULLNAME, realFolder, sizeof realFolder) == NO_ERROR) {
        SetSlot(DocsDirectory, realFolder);
    }
    if (separator != nullptr || DocsDirectory[0] != '.') {
        AppendSlot(DocsDirectory, DocsSubdirectory);
    } else {
        DocsDirectory[0] = '\0';
    }
    SetSlot(DocsFileName, fileName);
    SetSlot(DisplayName, fileName);

    if (char* dot = std::strrchr(DocsFileName, '.')) {
        *dot = '\0';
        AppendSlot(DocsFileName, DocsExtension);
    }
    // A documentation path that does not fit stays empty, and asking for it reports it missing.
    DocsPath[0] = '\0';
    if (DocsFileName[0] != '\0' && (separator == nullptr || DocsDirectory[0] != '\0')) {
        if (SetSlot(DocsPath, DocsDirectory)) {
            AppendSlot(DocsPath, DocsFileName);
        }
    }

    if (char* dot = std::strrchr(DisplayName, '.')) {
        *dot = '\0';
        // Blanks past the slot's end are left out; the title is cut far sooner anyway.
        const size_t used = static_cast<size_t>(dot - DisplayName);
        const size_t room = CCHMAXPATH - 1 - used;
        const size_t blanks = room < sizeof BlankedExtension - 1 ? room : sizeof BlankedExtension - 1;
        std::memcpy(dot, BlankedExtension, blanks);
        dot[blanks] = '\0';
    }
}

// Length of container and source name joined, the path a drop names.
size_t DroppedPathLength(const DRAGITEM& item)
{
    return static_cast<size_t>(DrgQueryStrNameLen(item.hstrContainerName)) +
           static_cast<size_t>(DrgQueryStrNameLen(item.hstrSourceName));
}

// The first item of a drag, or null when the drag information cannot be read.
PDRAGITEM FirstDragItem(MPARAM mp1, PDRAGINFO& info)
{
    info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
    if (info == nullptr || !DrgAccessDraginfo(info)) {
        return nullptr;
    }
    return DrgQueryDragitemPtr(info, 0);
}

}  // namespace

bool NameEndsWith(const char* suffix, const char* name)
{
    constexpr size_t SuffixLength = 4;
    const size_t length = std::strlen(name);
    if (length < SuffixLength) {
        return false;
    }
    return std::memcmp(name + length - SuffixLength, suffix, SuffixLength) == 0;
}

bool IsCartridgeName(const char* name)
{
    for (const char* suffix : CartridgeSuffixes) {
        if (NameEndsWith(suffix, name)) {
            return true;
        }
    }
    return false;
}

void SetCartridgeNote(const char* name, const char* reason)
{
    std::snprintf(CartridgeNote, sizeof CartridgeNote, "%s: %s", name, reason);
    DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &CartridgeNoteTime, sizeof CartridgeNoteTime);
    // On standard output too, where a line cut short by a small window can be read whole.
    std::printf("pelkor: %s\n", CartridgeNote);
    std::fflush(stdout);
    ShowStatusText();
}

bool OfferCartridge(const char* path, const char* shownName)
{
    // Read as the loader will read it, so that a file that cannot start never stops the game.
    ConsoleFailure failure;
    if (!CartridgeFileLoads(path, failure)) {
        // The BIOS is named when it is what failed; the cartridge by the name it was offered by.
        const bool other = failure.File != nullptr && failure.File[0] != '\0' && std::strcmp(failure.File, path) != 0;
        SetCartridgeNote(other ? failure.File : shownName, failure.Reason != nullptr ? failure.Reason : "FAILED");
        return false;
    }
    SetSlot(PendingCartridge, path);
    ChangeCartridge = true;
    QuitRequested = true;
    return true;
}

bool SelectCartridge(char* path)
{
    if (!FileDialogReady) {
        FillFileDialog();
    }
    if (CommandLineCartridge != 0) {
        // The name is already in path. It goes straight on rather than through PendingCartridge,
        // so that a cartridge file called "nada" is not taken for the empty marker.
        CommandLineCartridge = 0;
    } else if (std::strcmp(PendingCartridge, NoPendingCartridge) == 0) {
        if (!AskForCartridge(path)) {
            return false;
        }
    } else {
        SetSlot(path, PendingCartridge);
        SetSlot(PendingCartridge, NoPendingCartridge);
    }

    DescribeCartridge(path);
    // A long name is cut at the status line's size, as the title has always been.
    if (std::snprintf(StatusText, StatusTextSize, TitleFormat, DisplayName) >= StatusTextSize) {
        StatusText[StatusTextSize - 1] = '\0';
    }
    WinSetWindowText(FrameWindow, StatusText);
    CartridgeLoaded = true;
    SetSlot(RunningCartridge, path);
    CartridgeNote[0] = '\0';
    // A newly chosen cartridge runs: neither a pause from the last game nor one from a focus that
    // went elsewhere (a drop onto an inactive window) carries over.
    PauseState = 0;
    return true;
}

void ReportCartridgeFailure(const char* file, const char* reason)
{
    char text[NotLoadedTextSize];
    std::snprintf(text, sizeof text, "%s: %s", file, reason);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, NotLoadedTitle, NoWindowId, ErrorBoxStyle);
}

// Asked while the game runs, so that a cancel leaves it running; only a choice stops it.
void CommandNewCartridge()
{
    SoundSilence();
    if (!FileDialogReady) {
        FillFileDialog();
    }
    char chosen[CCHMAXPATH];
    SetSlot(chosen, RunningCartridge);
    if (!AskForCartridge(chosen)) {
        return;
    }
    // Read as the loader will read it first: a choice that cannot start is told in its box and
    // the game that runs goes on, as after a cancel.
    ConsoleFailure failure;
    if (!CartridgeFileLoads(chosen, failure)) {
        const bool other = failure.File != nullptr && failure.File[0] != '\0' && std::strcmp(failure.File, chosen) != 0;
        ReportCartridgeFailure(other ? failure.File : chosen, failure.Reason != nullptr ? failure.Reason : "FAILED");
        return;
    }
    SetSlot(PendingCartridge, chosen);
    QuitRequested = true;
    ChangeCartridge = true;
}

void CommandDocumentation()
{
    SoundSilence();
    FILESTATUS3 status;
    if (DosQueryPathInfo(DocsPath, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
        // The whole path: a player who has the file can see which folder it belongs in.
        char text[CCHMAXPATH + sizeof NoDocsWhere];
        const std::string where = std::filesystem::path(DocsPath).lexically_normal().string();
        std::snprintf(text, sizeof text, NoDocsWhere, DocsFileName, where.c_str());
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, NoDocsTitle, NoWindowId, InfoBoxStyle);
        return;
    }
    char argument[ViewerArgumentSize];
    std::snprintf(argument, sizeof argument, "\"%s\"", DocsPath);
    StartViewerSession(EditorProgram, argument);
}

void CommandHelp()
{
    SoundSilence();
    FILESTATUS3 status;
    if (DosQueryPathInfo(HelpFilePath, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, HelpFilePath, NoHelpTitle, NoWindowId, InfoBoxStyle);
        return;
    }
    char argument[ViewerArgumentSize];
    std::snprintf(argument, sizeof argument, "\"%s\"", HelpFilePath);
    StartViewerSession(HelpViewerProgram, argument);
}

void StartViewerSession(const char* program, const char* argument)
{
    // The driver takes one open handle at a time, and the viewer's program may want it.
    JoyClose();

    char programName[CCHMAXPATH];
    char inputs[ViewerArgumentSize];
    std::snprintf(programName, sizeof programName, "%s", program);
    std::snprintf(inputs, sizeof inputs, "%s", argument);

    STARTDATA start;
    std::memset(&start, 0, sizeof start);
    start.Length = STARTDATA_SIZE_OS2;
    start.Related = SSF_RELATED_INDEPENDENT;
    start.FgBg = SSF_FGBG_FORE;
    start.TraceOpt = SSF_TRACEOPT_NONE;
    start.PgmName = programName;
    start.PgmInputs = inputs;
    start.InheritOpt = SSF_INHERTOPT_PARENT;
    start.SessionType = SSF_TYPE_PM;
    start.PgmControl = SSF_CONTROL_MAXIMIZE;
    start.InitXPos = ViewerX;
    start.InitYPos = ViewerY;
    start.InitXSize = ViewerWidth;
    start.InitYSize = ViewerHeight;
    ULONG session = 0;
    PID process = 0;
    // A viewer that does not start is not reported.
    DosStartSession(&start, &session, &process);

    DosSleep(ViewerStartMilliseconds);
    JoyOpen();
}

MRESULT DragOver(MPARAM mp1)
{
    const MRESULT never = MRFROM2SHORT(DOR_NEVERDROP, DropOperation);
    PDRAGINFO info = nullptr;
    PDRAGITEM item = FirstDragItem(mp1, info);
    if (item == nullptr) {
        return never;
    }
    // A path that would not fit the cartridge slots cannot be loaded under its own name. Any
    // other drop is taken: the drop itself says why files that are no cartridge, or more than
    // one, are refused.
    if (info->cditem == 1 && DroppedPathLength(*item) >= CCHMAXPATH) {
        return never;
    }
    return MRFROM2SHORT(DOR_DROP, DropOperation);
}

void Drop(MPARAM mp1)
{
    PDRAGINFO info = nullptr;
    PDRAGITEM item = FirstDragItem(mp1, info);
    if (item != nullptr && info->cditem > 1) {
        char count[16];
        std::snprintf(count, sizeof count, "%u files", static_cast<unsigned>(info->cditem));
        SetCartridgeNote(count, "drop one cartridge at a time");
    } else if (item != nullptr) {
        if (DroppedPathLength(*item) >= CCHMAXPATH) {
            char source[CCHMAXPATH];
            DrgQueryStrName(item->hstrSourceName, sizeof source, source);
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, source, PathTooLongTitle, NoWindowId, InfoBoxStyle);
        } else {
            char path[CCHMAXPATH];
            const ULONG used = DrgQueryStrName(item->hstrContainerName, sizeof path, path);
            DrgQueryStrName(item->hstrSourceName, static_cast<ULONG>(sizeof path - used), path + used);
            const char* source = path + used;
            if (!IsCartridgeName(source)) {
                SetCartridgeNote(source, "not a cartridge (.rom, .col, .bin or .zip)");
            } else {
                OfferCartridge(path, source);
            }
        }
    }
    WinSetFocus(HWND_DESKTOP, ClientWindow);
}
