// Save-state files and slots, and rewinding while Backspace is held.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include <filesystem>
#include <system_error>

#include "file_io.h"
#include "frontend.h"
#include "sound.h"

int32_t SaveSlot = 0;
const char* SlotNote = "";
ULONG SlotNoteTime = 0;

namespace {

constexpr char StatesFolder[] = "states";
constexpr char StateExtension[] = ".state";
constexpr char SaveTitle[] = "Save state";
constexpr char LoadTitle[] = "Load state";

// One file's bytes; a save state is never larger. Made once, before the first save or load.
std::vector<uint8_t>& FileBytes()
{
    static std::vector<uint8_t> bytes(SaveStateMaxSize());
    return bytes;
}

// The folder part of a path, up to and including its last separator ("" for a bare name).
size_t FolderLength(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    return last != nullptr ? static_cast<size_t>(last - path) + 1 : 0;
}

void ShowFailure(const char* title, const char* text)
{
    WinMessageBox(HWND_DESKTOP, FrameWindow, text, title, 0, MB_OK | MB_ERROR);
}

// The slot's file, or why there is none to use.
const char* SlotFile(char* path, size_t size)
{
    if (RunningConsole == nullptr || RunningCartridge[0] == '\0') {
        return "no cartridge is running";
    }
    return SlotFilePath(path, size, SaveSlot) ? nullptr : "the file name is too long";
}

}  // namespace

const char* SaveStateFile(const char* path)
{
    if (RunningConsole == nullptr) {
        return "no cartridge is running";
    }
    // Refused before the file is touched, so that the slot keeps the state it had.
    if (const char* held = ConsoleHeldMidFrame(*RunningConsole)) {
        return held;
    }
    const size_t size = EncodeSaveState(*RunningConsole, FileBytes().data());
    // A fresh temporary file of its own, synced and renamed over the old one: a second save to
    // the same file, a crash or a power cut leaves one whole state there, never a part.
    return WriteFileWhole(path, FileBytes().data(), size);
}

const char* LoadStateFile(const char* path)
{
    if (RunningConsole == nullptr) {
        return "no cartridge is running";
    }
    if (const char* held = ConsoleHeldMidFrame(*RunningConsole)) {
        return held;
    }
    size_t size = 0;
    if (const char* error = ReadRegularFile(path, FileBytes().data(), FileBytes().size(), size)) {
        return errno == ENOENT ? "no state has been saved there" : error;
    }
    return DecodeSaveState(*RunningConsole, FileBytes().data(), size);
}

bool SlotFilePath(char* path, size_t size, int32_t slot)
{
    if (RunningConsole == nullptr) {
        return false;
    }
    return SlotFileName(path, size, ProfilePath, RunningCartridge, ConsoleCartridgeHash(*RunningConsole), slot);
}

bool SlotFileName(char* path, size_t size, const char* profilePath, const char* cartridgePath, uint64_t hash,
                  int32_t slot)
{
    const size_t folder = FolderLength(profilePath);
    const char* name = cartridgePath + FolderLength(cartridgePath);
    const char* dot = std::strrchr(name, '.');
    const int nameLength = static_cast<int>(dot != nullptr && dot != name ? dot - name : std::strlen(name));
    const int written = std::snprintf(path, size, "%.*s%s/%.*s-%016llx.%d%s", static_cast<int>(folder), profilePath,
                                      StatesFolder, nameLength, name, static_cast<unsigned long long>(hash),
                                      static_cast<int>(slot), StateExtension);
    return written > 0 && static_cast<size_t>(written) < size;
}

bool OldSlotFileName(char* path, size_t size, const char* profilePath, const char* cartridgePath, int32_t slot)
{
    const size_t folder = FolderLength(profilePath);
    const char* name = cartridgePath + FolderLength(cartridgePath);
    const char* dot = std::strrchr(name, '.');
    const int nameLength = static_cast<int>(dot != nullptr && dot != name ? dot - name : std::strlen(name));
    const int written = std::snprintf(path, size, "%.*s%s/%.*s.%d%s", static_cast<int>(folder), profilePath,
                                      StatesFolder, nameLength, name, static_cast<int>(slot), StateExtension);
    return written > 0 && static_cast<size_t>(written) < size;
}

void SaveToSlot()
{
    char path[CCHMAXPATH];
    char text[CCHMAXPATH + 96];
    const char* error = SlotFile(path, sizeof path);
    if (error == nullptr) {
        // A folder that cannot be made shows as the file that cannot be created in it.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        error = SaveStateFile(path);
    }
    if (error != nullptr) {
        std::snprintf(text, sizeof text, "Slot %d: %s.", static_cast<int>(SaveSlot), error);
        ShowFailure(SaveTitle, text);
        return;
    }
    SlotNote = "saved";
    SlotNoteTime = StatusNoteTime();
    ShowStatusText();
}

void LoadFromSlot()
{
    char path[CCHMAXPATH];
    char text[CCHMAXPATH + 96];
    const char* error = SlotFile(path, sizeof path);
    if (error == nullptr) {
        // A slot saved before slots were told apart by the cartridge: its name is the file's
        // alone, but the state inside names its cartridge, so another one's is refused.
        char old[CCHMAXPATH];
        FILESTATUS3 status;
        const bool saved = DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) == NO_ERROR;
        const bool older = !saved && OldSlotFileName(old, sizeof old, ProfilePath, RunningCartridge, SaveSlot) &&
                           DosQueryPathInfo(old, FIL_STANDARD, &status, sizeof status) == NO_ERROR;
        error = LoadStateFile(older ? old : path);
    }
    if (error != nullptr) {
        std::snprintf(text, sizeof text, "Slot %d: %s.", static_cast<int>(SaveSlot), error);
        ShowFailure(LoadTitle, text);
        return;
    }
    SlotNote = "loaded";
    if (PauseState != 0) {
        // Paused, no frame follows to show it: the loaded picture is shown now.
        ShowConsolePicture();
    }
    SlotNoteTime = StatusNoteTime();
    ShowStatusText();
}

void NextSaveSlot()
{
    SaveSlot = (SaveSlot + 1) % SaveSlotCount;
    SlotNote = "";
    ShowStatusText();
}

void PreviousSaveSlot()
{
    SaveSlot = (SaveSlot + SaveSlotCount - 1) % SaveSlotCount;
    SlotNote = "";
    ShowStatusText();
}

void RewindStep()
{
    // Two frames back, since the console then runs one on before the next poll: one frame back
    // per frame shown. Where the history ends, the game stands on its oldest frame.
    if (RewindHeld && RunningConsole != nullptr) {
        const int64_t available = RewindAvailable(*RunningConsole);
        const int64_t back = available < 2 ? available : 2;
        if (back > 0) {
            RewindFrames(*RunningConsole, back);
        }
    }
}
