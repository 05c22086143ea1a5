// The processor's views: registers and flags, and the disassembly with its breakpoints.
#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "cpu.h"
#include "disassembler.h"
#include "view_parts.h"

namespace {

// Ties a label to a member of CpuState through a pointer to member, so that one loop in
// DrawRegisters both reads and writes every pair.
struct RegisterField {
    const char* Name;
    uint16_t CpuState::*Pair;
};

// The order is the layout: twelve pairs fill three rows of the four-column table, and I, R, the
// interrupt mode and the flip-flops make up the fourth.
const RegisterField Pairs[] = {
    {"AF", &CpuState::AF},     {"BC", &CpuState::BC},     {"DE", &CpuState::DE},     {"HL", &CpuState::HL},
    {"IX", &CpuState::IX},     {"IY", &CpuState::IY},     {"SP", &CpuState::SP},     {"PC", &CpuState::PC},
    {"AF'", &CpuState::AltAF}, {"BC'", &CpuState::AltBC}, {"DE'", &CpuState::AltDE}, {"HL'", &CpuState::AltHL},
};

// Bit is a mask within the low byte of AF, not a bit number.
struct FlagField {
    const char* Name;
    uint8_t Bit;
};
const FlagField Flags[] = {{"S", FlagS}, {"Z", FlagZ},    {"Y", Flag5}, {"H", FlagH},
                           {"X", Flag3}, {"P/V", FlagPV}, {"N", FlagN}, {"C", FlagC}};

// Rows drawn in the listing. The test for PC being in view derives its own, smaller count from
// this.
constexpr int DisassemblyLines = 28;

// A hex field of `digits` digits; true with the value when the user finished typing one.
bool HexField(const char* id, uint32_t& value, int digits, bool readOnly)
{
    // Filled afresh from value on each drawing. While the field is being edited ImGui keeps the
    // typed text itself, so this does not undo the typing.
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    ImGui::SetNextItemWidth(ImGui::CalcTextSize("0000").x * digits / 4 + 10);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_EnterReturnsTrue |
                                ImGuiInputTextFlags_CharsUppercase | ImGuiInputTextFlags_AutoSelectAll;
    if (readOnly) flags |= ImGuiInputTextFlags_ReadOnly;
    // The buffer size is what limits the typing: 5 for a pair leaves four digits and the
    // terminator, 3 for a byte leaves two. The parsed value therefore fits the register it is cast
    // to.
    const bool entered = ImGui::InputText(id, text, static_cast<size_t>(digits) + 1, flags);
    // Enter and leaving the field after an edit both count as finished. On every false return
    // value is left as it was.
    if (!(entered || ImGui::IsItemDeactivatedAfterEdit()) || readOnly) return false;
    unsigned parsed = 0;
    // An emptied field has nothing to scan, so the old value stands. Fewer digits than the field
    // holds are fine: "12" in a pair becomes 0012.
    if (std::sscanf(text, "%x", &parsed) != 1) return false;
    value = parsed;
    return true;
}

}  // namespace

// All fields and check boxes work on a local copy of the processor's state, which goes back to the
// console in one piece at the end and only if something changed. DrawDebuggerView calls this
// before DrawDisassembly, so the listing already sees an edited PC in the same frame.
void DrawRegisters(DebuggerView& view, Console& console)
{
    // The registers change only where the processor does not run: at a stop or between frames.
    const bool readOnly = view.Place == DebugPlace::Running;
    CpuState cpu = ConsoleCpu(console);
    bool changed = false;
    if (ImGui::BeginTable("##registers", 4, ImGuiTableFlags_SizingFixedFit)) {
        for (const RegisterField& field : Pairs) {
            ImGui::TableNextColumn();
            uint16_t CpuState::*pair = field.Pair;
            uint32_t value = cpu.*pair;
            ImGui::TextUnformatted(field.Name);
            ImGui::SameLine(32);
            // Each pair's field is called "##v", so the register's name is pushed to give it an ID
            // of its own; without it the fields would be one and the same to ImGui.
            ImGui::PushID(field.Name);
            if (HexField("##v", value, 4, readOnly)) {
                cpu.*pair = static_cast<uint16_t>(value);
                changed = true;
            }
            ImGui::PopID();
        }
        uint32_t i = cpu.I, r = cpu.R;
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("I");
        ImGui::SameLine(32);
        if (HexField("##i", i, 2, readOnly)) {
            cpu.I = static_cast<uint8_t>(i);
            changed = true;
        }
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("R");
        ImGui::SameLine(32);
        if (HexField("##r", r, 2, readOnly)) {
            cpu.R = static_cast<uint8_t>(r);
            changed = true;
        }
        ImGui::TableNextColumn();
        // Mode 2 is tested first, then mode 1; with neither flag set the mode is 0.
        ImGui::Text("IM %d", (cpu.IntFlags & Im2) ? 2 : (cpu.IntFlags & Im1) ? 1 : 0);
        ImGui::TableNextColumn();
        ImGui::Text("IFF %d%d%s", cpu.IntFlags & Iff1 ? 1 : 0, cpu.IntFlags & Iff2 ? 1 : 0,
                    cpu.IntFlags & Halted ? " HALT" : "");
        ImGui::EndTable();
    }
    for (const FlagField& flag : Flags) {
        // Taken from the copy after the fields above have been handled, so an AF typed in this
        // frame shows in the flags at once.
        bool set = (cpu.AF & flag.Bit) != 0;
        if (readOnly) ImGui::BeginDisabled();
        if (ImGui::Checkbox(flag.Name, &set)) {
            // The mask is widened to int before it is inverted, so clearing a flag leaves A alone:
            // with AF 1234 and the mask 04, clearing gives 1230 and setting gives 1234 again.
            cpu.AF = static_cast<uint16_t>(set ? cpu.AF | flag.Bit : cpu.AF & ~flag.Bit);
            changed = true;
        }
        if (readOnly) ImGui::EndDisabled();
        ImGui::SameLine();
    }
    ImGui::NewLine();
    if (changed) {
        SetConsoleCpu(console, cpu);
        // A PC typed in is where the disassembly goes.
        view.State->FollowPc = true;
    }
}

// Reached from a click in the listing and from F9 in DebuggerViewKey. An execution entry found for
// the address is removed; otherwise one is added that covers this single address, Last being equal
// to Address. If the list refuses it, the reason becomes the view's Note.
void ToggleBreakpoint(DebuggerView& view, Console& console, uint16_t address)
{
    WatchList& list = view.State->Watches;
    const int found = FindExecuteAt(list, address);
    if (found >= 0) {
        RemoveWatch(list, console, static_cast<size_t>(found));
        return;
    }
    WatchEntry entry;
    entry.Address = entry.Last = address;
    std::string error;
    if (!AddWatch(list, console, entry, error)) view.Note = error;
}

void DrawDisassembly(DebuggerView& view, Console& console)
{
    DebuggerViewState& state = *view.State;
    const uint16_t pc = ConsoleCpu(console).PC;
    ImGui::TextUnformatted("Go to");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(150);
    // Set by Ctrl+G and cleared here after one use; left set, it would pull the keyboard back to
    // this field on every frame.
    if (state.FocusGoto) {
        ImGui::SetKeyboardFocusHere();
        state.FocusGoto = false;
    }
    if (ImGui::InputText("##goto", state.DisassemblyGoto, sizeof state.DisassemblyGoto,
                         ImGuiInputTextFlags_EnterReturnsTrue)) {
        uint32_t address = 0;
        if (ParseAddress(view.Symbols, state.DisassemblyGoto, 0xFFFF, address)) {
            state.DisassemblyTop = static_cast<uint16_t>(address);
            // Following is switched off, or the next change of PC could carry the listing away
            // from the address asked for.
            state.FollowPc = false;
            state.Selected = static_cast<uint16_t>(address);
            state.SelectedValid = true;
            state.GotoError.clear();
        } else {
            state.GotoError = "not an address or a symbol";
        }
    }
    ImGui::SameLine();
    ImGui::Checkbox("Follow PC", &state.FollowPc);
    if (!state.GotoError.empty()) ImGui::TextColored(ImVec4(0.6f, 0.1f, 0.1f, 1), "%s", state.GotoError.c_str());

    // Following PC, the listing moves only when PC leaves what it shows.
    if (state.FollowPc && pc != state.LastPc) {
        uint16_t address = state.DisassemblyTop;
        bool shown = false;
        // Only the first 24 of the 28 rows count as in view. When PC enters the last four, or
        // falls inside an instruction instead of on its start, the listing is moved to begin at
        // PC, so some of the code ahead stays visible.
        for (int line = 0; line < DisassemblyLines - 4; ++line) {
            if (address == pc) shown = true;
            address = static_cast<uint16_t>(address + DisassembleAt(console, address, &view.Symbols).Length);
        }
        if (!shown) state.DisassemblyTop = pc;
    }
    // Kept up to date whether or not PC is followed, so the test above compares with the last
    // drawing.
    state.LastPc = pc;

    uint16_t address = state.DisassemblyTop;
    ImGui::BeginChild("##listing", ImVec2(0, 0), false, ImGuiWindowFlags_NoScrollbar);
    for (int line = 0; line < DisassemblyLines; ++line) {
        const Disassembly text = DisassembleAt(console, address, &view.Symbols);
        const bool isPc = address == pc;
        const bool isBreak = ExecuteCovers(state.Watches, address);
        char row[160];
        const char* name = view.Symbols.NameAt(address);
        char bytes[16] = {};
        for (int i = 0; i < text.Length && i < MaxInstructionLength; ++i) {
            // Three characters a byte, so byte i starts at i * 3 and overwrites the terminator
            // left by the one before: "3E " and then "3E 12 ".
            std::snprintf(bytes + i * 3, sizeof bytes - i * 3, "%02X ",
                          DebugPeek(console, static_cast<uint16_t>(address + i)));
        }
        std::snprintf(row, sizeof row, "%s%s %04X  %-12s %s%s%s", isBreak ? "*" : " ", isPc ? ">" : " ", address, bytes,
                      text.Text, name != nullptr ? "   ; " : "", name != nullptr ? name : "");
        ImGui::PushID(line);
        if (isBreak) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.75f, 0.05f, 0.05f, 1));
        const bool selected = isPc || (state.SelectedValid && state.Selected == address);
        if (ImGui::Selectable(row, selected)) {
            state.Selected = address;
            state.SelectedValid = true;
            ToggleBreakpoint(view, console, address);
        }
        // Uses the answer taken before the click was handled. ToggleBreakpoint may just have
        // changed the list, and asking again would leave push and pop unpaired.
        if (isBreak) ImGui::PopStyleColor();
        ImGui::PopID();
        // The cast wraps at the end of the address space: a two-byte instruction at FFFF is
        // followed by 0001.
        address = static_cast<uint16_t>(address + text.Length);
    }
    // The wheel moves the listing an instruction at a time (down) or a byte back (up: an
    // instruction's start before another is not known).
    if (ImGui::IsWindowHovered()) {
        const float wheel = ImGui::GetIO().MouseWheel;
        if (wheel < 0) {
            state.DisassemblyTop = static_cast<uint16_t>(
                state.DisassemblyTop + DisassembleAt(console, state.DisassemblyTop, &view.Symbols).Length);
            state.FollowPc = false;
        } else if (wheel > 0) {
            // From 0000 a step back goes to FFFF. The rows of this frame are already drawn, so the
            // new top shows in the next one.
            state.DisassemblyTop = static_cast<uint16_t>(state.DisassemblyTop - 1);
            state.FollowPc = false;
        }
    }
    ImGui::EndChild();
}
