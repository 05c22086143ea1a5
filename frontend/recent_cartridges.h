// Desktop front end: the recent-cartridges menu, the last ten cartridges that started.
// Part of the front end described in frontend.h; the program includes frontend.h for all of it.
//
// Models: a list of full paths, newest first, each at most once, at most ten; a cartridge that
// starts goes to the top (from wherever it was). The list is kept in the profile under
// "recent" (keys "1" to "10", each the path's bytes), written as soon as it changes so that it
// survives however the program ends, and it is shown as the menu bar's "Recent" menu, whose
// entries ("NAME  FOLDER/") send commands CommandIdRecentFirst and on. Choosing an entry checks the file before
// the running game stops: one that is gone leaves the list, one that cannot be loaded stays,
// and either way the status line says why and the game goes on.
//
// Deliberately not: pinned entries, or a list per folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os2.h"

constexpr size_t RecentCartridgesMax = 10;
constexpr char RecentProfileApp[] = "recent";

struct RecentCartridges {
    std::vector<std::string> Paths;  // newest first
};
extern RecentCartridges Recent;

// The list's rules, on any list: path to the top, once; the oldest beyond ten dropped.
void RecentAdd(RecentCartridges& list, const std::string& path);
void RecentRemove(RecentCartridges& list, const std::string& path);
// The profile's "recent" section into the list (entries that are empty, repeated or not in
// order 1, 2, ... end it), and the list into it (keys past its end removed).
void RecentLoad(HINI profile, RecentCartridges& list);
void RecentSave(HINI profile, const RecentCartridges& list);

// The running cartridge (RunningCartridge, made absolute) goes to the top of Recent, which is
// written to the profile and shown in the menu bar.
void NoteCartridgeStarted();
// Reads Recent from the profile and shows it (WindowCreate).
void LoadRecentCartridges();
// Menu bar: the program's items with the "Recent" menu of the list as it stands.
bool RegisterMenuBar();
// The "Recent" menu's entry index was chosen.
void CommandRecentCartridge(size_t index);
