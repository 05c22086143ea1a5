// The window's breakpoints and watches: each entry as the user gave it, the console's breakpoint
// numbers it holds (two for a read and write watch) and how often it stopped the console.
//
// Models: an entry is armed whole or not at all; removing one removes its numbers from the
// console. The list belongs to one console (AttachDebuggerView starts a new one).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "break_text.h"

struct Console;

struct WatchListEntry {
    WatchEntry Entry;
    int Numbers[2] = {-1, -1};
    int Count = 0;
    uint32_t Hits = 0;
};

struct WatchList {
    std::vector<WatchListEntry> Entries;
};

// False with the reason, nothing armed, when the console has no room for it.
bool AddWatch(WatchList& list, Console& console, const WatchEntry& entry, std::string& error);
void RemoveWatch(WatchList& list, Console& console, size_t index);
void ClearWatches(WatchList& list, Console& console);
// The entry that is an execution breakpoint at exactly this address, or -1.
int FindExecuteAt(const WatchList& list, uint16_t address);
// Whether an execution breakpoint covers the address.
bool ExecuteCovers(const WatchList& list, uint16_t address);
// A breakpoint's stop counted to the entry that holds its number.
void CountWatchStop(WatchList& list, const DebugStop& stop);
