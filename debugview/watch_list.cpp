// The window's list of breakpoints and watches kept in step with the console's.
#include "watch_list.h"

#include "debugger.h"

bool AddWatch(WatchList& list, Console& console, const WatchEntry& entry, std::string& error)
{
    Breakpoint points[2];
    WatchListEntry added;
    added.Entry = entry;
    const int count = WatchBreakpoints(entry, points);
    for (int i = 0; i < count; ++i) {
        added.Numbers[i] = AddBreakpoint(console, points[i]);
        if (added.Numbers[i] < 0) {
            for (int j = 0; j < i; ++j) RemoveBreakpoint(console, added.Numbers[j]);
            error = "no room for another breakpoint";
            return false;
        }
    }
    added.Count = count;
    list.Entries.push_back(added);
    return true;
}

void RemoveWatch(WatchList& list, Console& console, size_t index)
{
    if (index >= list.Entries.size()) return;
    const WatchListEntry& entry = list.Entries[index];
    for (int i = 0; i < entry.Count; ++i) RemoveBreakpoint(console, entry.Numbers[i]);
    list.Entries.erase(list.Entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void ClearWatches(WatchList& list, Console& console)
{
    while (!list.Entries.empty()) RemoveWatch(list, console, list.Entries.size() - 1);
}

int FindExecuteAt(const WatchList& list, uint16_t address)
{
    for (size_t i = 0; i < list.Entries.size(); ++i) {
        const WatchEntry& entry = list.Entries[i].Entry;
        if (entry.Kind == WatchKind::Execute && entry.Address == address && entry.Last == address)
            return static_cast<int>(i);
    }
    return -1;
}

bool ExecuteCovers(const WatchList& list, uint16_t address)
{
    for (const WatchListEntry& item : list.Entries) {
        if (item.Entry.Kind == WatchKind::Execute && item.Entry.Address <= address && address <= item.Entry.Last)
            return true;
    }
    return false;
}

void CountWatchStop(WatchList& list, const DebugStop& stop)
{
    if (stop.Reason != StopReason::Breakpoint) return;
    for (WatchListEntry& item : list.Entries) {
        for (int i = 0; i < item.Count; ++i) {
            if (item.Numbers[i] == stop.Number) {
                ++item.Hits;
                return;
            }
        }
    }
}
