// The recent-cartridges list: its rules, its place in the profile, and its menu.
#include "recent_cartridges.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "frontend.h"
#include "platform.h"

RecentCartridges Recent;

namespace {

constexpr char RecentMenuText[] = "Recent";
constexpr char EmptyMenuText[] = "(no cartridge yet)";
constexpr char GoneReason[] = "the file is gone; taken off the recent list";

void ProfileKey(char (&key)[4], size_t index)
{
    std::snprintf(key, sizeof key, "%u", static_cast<unsigned>(index + 1));
}

// Written at once: the list is worth keeping however the program ends.
void SaveRecentCartridges()
{
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    if (profile == NULLHANDLE) {
        return;
    }
    RecentSave(profile, Recent);
    PrfCloseProfile(profile);
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void RecentAdd(RecentCartridges& list, const std::string& path)
{
    if (path.empty()) {
        return;
    }
    RecentRemove(list, path);
    list.Paths.insert(list.Paths.begin(), path);
    if (list.Paths.size() > RecentCartridgesMax) {
        list.Paths.resize(RecentCartridgesMax);
    }
}

void RecentRemove(RecentCartridges& list, const std::string& path)
{
    list.Paths.erase(std::remove(list.Paths.begin(), list.Paths.end(), path), list.Paths.end());
}

void RecentLoad(HINI profile, RecentCartridges& list)
{
    list.Paths.clear();
    for (size_t i = 0; i < RecentCartridgesMax; ++i) {
        char key[4];
        ProfileKey(key, i);
        ULONG size = 0;
        if (!PrfQueryProfileSize(profile, RecentProfileApp, key, &size) || size == 0 || size >= CCHMAXPATH) {
            break;
        }
        char path[CCHMAXPATH] = {};
        ULONG length = size;
        if (!PrfQueryProfileData(profile, RecentProfileApp, key, path, &length) || length != size ||
            std::memchr(path, '\0', size) != nullptr) {
            break;
        }
        const std::string entry(path, size);
        if (std::find(list.Paths.begin(), list.Paths.end(), entry) != list.Paths.end()) {
            break;
        }
        list.Paths.push_back(entry);
    }
}

void RecentSave(HINI profile, const RecentCartridges& list)
{
    for (size_t i = 0; i < RecentCartridgesMax; ++i) {
        char key[4];
        ProfileKey(key, i);
        if (i < list.Paths.size()) {
            PrfWriteProfileData(profile, RecentProfileApp, key, list.Paths[i].data(),
                                static_cast<ULONG>(list.Paths[i].size()));
        } else {
            PrfWriteProfileData(profile, RecentProfileApp, key, nullptr, 0);
        }
    }
}

void NoteCartridgeStarted()
{
    if (RunningCartridge[0] == '\0') {
        return;
    }
    // Relative names resolve against ROMS, which is the current folder now but need not be the
    // next time: the list keeps full paths.
    char full[CCHMAXPATH];
    const bool resolved = DosQueryPathInfo(RunningCartridge, FIL_QUERYFULLNAME, full, sizeof full) == NO_ERROR;
    RecentAdd(Recent, resolved ? full : RunningCartridge);
    SaveRecentCartridges();
    RegisterMenuBar();
}

void LoadRecentCartridges()
{
    HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
    if (profile != NULLHANDLE) {
        RecentLoad(profile, Recent);
        PrfCloseProfile(profile);
    }
    RegisterMenuBar();
}

bool RegisterMenuBar()
{
    // Left to right; the empty text item keeps the two help items apart from the others; the
    // recent list and the debugger's item come after the buttons, so that those keep their places.
    constexpr size_t MenuItems = 7;
    MenuItemResource menu[MenuItems];
    menu[0].Kind = MenuItemKind::Bitmap;
    menu[0].BitmapId = MenuBitmapCartridges;
    menu[0].Command = CommandIdNewCartridge;
    menu[1].Kind = MenuItemKind::Bitmap;
    menu[1].BitmapId = MenuBitmapSettings;
    menu[1].Command = CommandIdSettings;
    menu[2].Kind = MenuItemKind::Text;
    menu[2].Text = "";
    menu[2].Command = CommandIdHelp;
    menu[3].Kind = MenuItemKind::Bitmap;
    menu[3].BitmapId = MenuBitmapDocumentation;
    menu[3].Command = CommandIdDocumentation;
    menu[4].Kind = MenuItemKind::Bitmap;
    menu[4].BitmapId = MenuBitmapHelp;
    menu[4].Command = CommandIdHelp;
    menu[5].Kind = MenuItemKind::Text;
    menu[5].Text = RecentMenuText;
    for (size_t i = 0; i < Recent.Paths.size(); ++i) {
        MenuItemResource entry;
        // The file's name first: the folders of a list often start alike, and a narrow window
        // cuts the entry's end.
        const std::string& path = Recent.Paths[i];
        const std::string name = FileName(path);
        entry.Text = name.size() < path.size() ? name + "  " + path.substr(0, path.size() - name.size()) : path;
        entry.Command = static_cast<USHORT>(CommandIdRecentFirst + i);
        menu[5].Items.push_back(entry);
    }
    if (Recent.Paths.empty()) {
        MenuItemResource none;
        none.Text = EmptyMenuText;  // no command: shown greyed
        menu[5].Items.push_back(none);
    }
    menu[6].Kind = MenuItemKind::Text;
    menu[6].Text = "Debug";
    menu[6].Command = CommandIdDebugger;
    return PlatformRegisterMenu(MainWindowResources, menu, MenuItems);
}

void CommandRecentCartridge(size_t index)
{
    if (index >= Recent.Paths.size()) {
        return;
    }
    const std::string path = Recent.Paths[index];
    const std::string name = FileName(path);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        RecentRemove(Recent, path);
        SaveRecentCartridges();
        RegisterMenuBar();
        SetCartridgeNote(name.c_str(), GoneReason);
        return;
    }
    OfferCartridge(path.c_str(), name.c_str());
}
