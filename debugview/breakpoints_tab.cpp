// The Breakpoints tab: a line to add a breakpoint or a watch of any kind with its condition, and
// the list of those set, each with its hits and a button that removes it.
#include <imgui.h>

#include <cstdio>

#include "view_parts.h"

namespace {

// Draws the tab anew in each frame and acts on what was clicked or entered in it. What must last
// between frames, such as the chosen kind, the typed text, the error and the list, lives in the
// DebuggerViewState. A new entry goes through AddFromLine, which parses it and then adds it.
// Removing and clearing change the same list after the table has been drawn.
bool KindLabel(void*, int index, const char** text)
{
    *text = WatchKindName(static_cast<WatchKind>(index));
    return true;
}

void AddFromLine(DebuggerView& view, Console& console)
{
    DebuggerViewState& state = *view.State;
    WatchEntry entry;
    std::string error;
    // AddWatch runs only if the parsing succeeded. When either fails, the typed text stays in
    // place to be corrected.
    if (!ParseWatchEntry(view.Symbols, static_cast<WatchKind>(state.WatchKindChosen), state.WatchWhere,
                         state.WatchCondition, entry, error) ||
        !AddWatch(state.Watches, console, entry, error)) {
        state.WatchError = error;
        return;
    }
    state.WatchError.clear();
    state.WatchWhere[0] = '\0';
    state.WatchCondition[0] = '\0';
}

}  // namespace

void DrawBreakpointsTab(DebuggerView& view, Console& console)
{
    DebuggerViewState& state = *view.State;
    ImGui::SetNextItemWidth(190);
    // The state holds the kind as a plain index, which is cast to WatchKind. The last argument
    // makes the popup tall enough for the whole list.
    ImGui::Combo("##kind", &state.WatchKindChosen, KindLabel, nullptr, static_cast<int>(WatchKind::Count),
                 static_cast<int>(WatchKind::Count));
    ImGui::SameLine();
    ImGui::TextUnformatted("at");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    bool add = ImGui::InputText("##where", state.WatchWhere, sizeof state.WatchWhere,
                                ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    ImGui::TextUnformatted("if");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    // With |= the field is drawn even when add is already true; || would skip it for that frame.
    add |= ImGui::InputText("##condition", state.WatchCondition, sizeof state.WatchCondition,
                            ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    add |= ImGui::Button("Add");
    if (add) AddFromLine(view, console);
    ImGui::PushTextWrapPos(0.0f);
    if (!state.WatchError.empty()) {
        // Passing the error through "%s" keeps a percent sign in it from being read as a format.
        ImGui::TextColored(ImVec4(0.6f, 0.1f, 0.1f, 1), "%s", state.WatchError.c_str());
    } else {
        ImGui::TextDisabled("At: hex or a symbol, or FIRST-LAST. If (may be empty): A == 3F, HL >= 8000, "
                            "[7010] != 0 (a register or [address], == != < <= > >=, hex).");
    }
    ImGui::PopTextWrapPos();
    ImGui::Separator();

    if (state.Watches.Entries.empty()) {
        ImGui::TextUnformatted("No breakpoints: add one above, or click a line of the disassembly.");
        return;
    }
    int removed = -1;
    constexpr ImGuiTableFlags Flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_ScrollX;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 2));
    const bool table = ImGui::BeginTable("##watches", 5, Flags, ImVec2(0, ImGui::GetContentRegionAvail().y - 32));
    // Popped outside the if, so that it matches the push even when BeginTable returns false.
    ImGui::PopStyleVar();
    if (table) {
        for (const char* heading : {"", "Kind", "At", "If", "Hits"}) ImGui::TableSetupColumn(heading);
        ImGui::TableHeadersRow();
        for (size_t i = 0; i < state.Watches.Entries.size(); ++i) {
            const WatchListEntry& item = state.Watches.Entries[i];
            const WatchEntry& entry = item.Entry;
            ImGui::TableNextRow();
            // The Remove buttons share one label, so the row number is what tells them apart.
            ImGui::PushID(static_cast<int>(i));
            ImGui::TableNextColumn();
            // Only noted here: erasing now would leave item and entry dangling for the rest of the
            // row.
            if (ImGui::SmallButton("Remove")) removed = static_cast<int>(i);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(WatchKindName(entry.Kind));
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(DescribeWhere(view.Symbols, entry.Kind, entry.Address, entry.Last).c_str());
            ImGui::TableNextColumn();
            const std::string condition = DescribeCondition(view.Symbols, entry.Condition);
            ImGui::TextUnformatted(condition.empty() ? "always" : condition.c_str());
            ImGui::TableNextColumn();
            ImGui::Text("%u", item.Hits);
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (removed >= 0) RemoveWatch(state.Watches, console, static_cast<size_t>(removed));
    if (ImGui::Button("Clear all")) ClearWatches(state.Watches, console);
}
