// The debugger's window: the run's buttons, the processor's views on the left, the tabs on the
// right, the keys, and the title.
#include "debugger_view.h"

#include <imgui.h>

#include <cstdio>

#include "break_text.h"
#include "disassembler.h"
#include "view_parts.h"

namespace {

// Key is only the tooltip's text. The keys themselves are matched in DebuggerViewKey, so a change
// to one has to be made in both places.
struct Button {
    const char* Label;
    const char* Key;
    DebugCommand Command;
    bool WhileRunning;  // useful while the console runs
};

// Drawn from left to right in this order. While the console runs, only Run and Frame back are
// greyed out.
const Button Buttons[] = {
    {"Run", "F5", DebugCommand::Run, false},
    {"Stop", "Shift+F5", DebugCommand::Stop, true},
    {"Step", "F11", DebugCommand::Step, true},
    {"Step over", "F10", DebugCommand::StepOver, true},
    {"Step out", "Shift+F11", DebugCommand::StepOut, true},
    {"Frame", "F8", DebugCommand::RunFrame, true},
    {"Frame back", "Shift+F8", DebugCommand::BackFrame, false},
};

// Indexed by the value of DebugTab, and by the digit of Ctrl+1 onwards less one, so the order has
// to follow the enum. The assertion below catches a missing name but not two names exchanged.
const char* const TabNames[] = {"Memory", "Trace", "Video", "Sprites", "Sound", "Breakpoints"};
static_assert(std::size(TabNames) == static_cast<size_t>(DebugTab::Count));

const char* PlaceText(DebugPlace place)
{
    switch (place) {
    case DebugPlace::Running: return "running";
    case DebugPlace::Held: return "held between frames";
    case DebugPlace::StoppedInFrame: return "stopped";
    }
    return "";
}

// A click carries nothing out; it leaves the command in the view for the owner to take, and a
// later click or key replaces one not yet taken.
void DrawToolbar(DebuggerView& view)
{
    for (const Button& button : Buttons) {
        const bool usable = view.Place != DebugPlace::Running || button.WhileRunning;
        if (!usable) ImGui::BeginDisabled();
        if (ImGui::Button(button.Label)) view.Command = button.Command;
        // Hovering a disabled item normally does not count; the flag makes the key show on greyed
        // buttons too.
        if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", button.Key);
        if (!usable) ImGui::EndDisabled();
        ImGui::SameLine();
    }
    ImGui::Checkbox("Trace", &view.TraceOn);
}

}  // namespace

DebuggerView::DebuggerView() : State(std::make_unique<DebuggerViewState>()) {}
// Defined here, where DebuggerViewState is complete. The header only declares that type, and
// unique_ptr cannot delete an incomplete one.
DebuggerView::~DebuggerView() = default;

void AttachDebuggerView(DebuggerView& view, Console* console)
{
    // The same console again changes nothing, so repeated calls keep the breakpoints and the
    // cursor places.
    if (view.State->Attached == console) return;
    *view.State = DebuggerViewState{};
    // Has to follow the reset, which overwrites Attached with the rest of the state. Symbols,
    // Place and TraceOn lie outside that state and are kept.
    view.State->Attached = console;
    view.Note.clear();
    view.Command = DebugCommand::None;
}

std::string DescribeAddress(const SymbolTable& symbols, uint16_t address)
{
    return AddressWithSymbol(symbols, address);
}

void NoteDebuggerStop(DebuggerView& view, const DebugStop& stop)
{
    CountWatchStop(view.State->Watches, stop);
}

// Spaces at both ends are dropped, then the symbols are tried before the number, so a symbol
// called BEEF wins over the address BEEF. The limit itself is still accepted. A symbol above the
// limit fails without a second try as a number. Callers may use address only after a true return.
bool ParseAddress(const SymbolTable& symbols, std::string_view text, uint32_t limit, uint32_t& address)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return false;
    uint16_t named = 0;
    if (symbols.Find(text, named)) {
        address = named;
        return address <= limit;
    }
    uint32_t value = 0;
    if (!ParseSymbolNumber(text, true, value) || value > limit) return false;
    address = value;
    return true;
}

Disassembly DisassembleAt(const Console& console, uint16_t address, const SymbolTable* symbols)
{
    uint8_t bytes[MaxInstructionLength];
    // Reads the longest possible instruction whatever the real length turns out to be. Addresses
    // wrap, so an instruction at FFFF continues at 0000.
    for (int i = 0; i < MaxInstructionLength; ++i) bytes[i] = DebugPeek(console, static_cast<uint16_t>(address + i));
    return Disassemble(bytes, address, symbols);
}

std::string DebuggerViewTitle(const DebuggerView& view, const Console* console)
{
    std::string title = "Pelkor debugger - ";
    if (console == nullptr) return title + "no cartridge";
    title += PlaceText(view.Place);
    if (view.Place != DebugPlace::Running) {
        title += " at " + DescribeAddress(view.Symbols, ConsoleCpu(*console).PC);
        // The last stop is read only while the console reports being stopped. A stop for which
        // DescribeWatchStop gives no text adds nothing to the title.
        if (DebugStopped(*console)) {
            const DebugStop& stop = DebugLastStop(*console);
            const std::string watch = DescribeWatchStop(view.Symbols, stop);
            if (!watch.empty()) title += " - watch #" + std::to_string(stop.Number) + ": " + watch;
        }
    }
    if (!view.Note.empty()) title += " - " + view.Note;
    return title;
}

void DrawDebuggerView(DebuggerView& view, Console& console, const DebugTextures& textures)
{
    DebuggerViewState& state = *view.State;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    constexpr ImGuiWindowFlags Flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##debugger", nullptr, Flags);
    DrawToolbar(view);
    // The status line is the title without the program's name; the note stands out in it.
    const std::string note = view.Note;
    // DebuggerViewTitle appends Note itself, so the note is taken out while the line is built and
    // put back afterwards; otherwise it would appear twice, once plain and once in red.
    view.Note.clear();
    // Cuts as many characters as this literal has, so it must stay equal to the one that
    // DebuggerViewTitle starts with.
    const std::string where = DebuggerViewTitle(view, &console).substr(std::string("Pelkor debugger - ").size());
    view.Note = note;
    ImGui::TextUnformatted(where.c_str());
    if (!view.Note.empty()) {
        ImGui::SameLine();
        ImGui::TextColored(ImVec4(0.6f, 0.1f, 0.1f, 1), "- %s", view.Note.c_str());
    }

    const float leftWidth = 400.0f;
    ImGui::BeginChild("##processor", ImVec2(leftWidth, 0), true);
    DrawRegisters(view, console);
    ImGui::Separator();
    DrawDisassembly(view, console);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("##tabs", ImVec2(0, 0), true);
    if (ImGui::BeginTabBar("##tabbar")) {
        for (int tab = 0; tab < static_cast<int>(DebugTab::Count); ++tab) {
            const ImGuiTabItemFlags flags = state.AskedTab == tab ? ImGuiTabItemFlags_SetSelected : 0;
            // True only for the tab being shown, so the other tabs cost no drawing; EndTabItem
            // belongs only to a true return.
            if (!ImGui::BeginTabItem(TabNames[tab], nullptr, flags)) continue;
            switch (static_cast<DebugTab>(tab)) {
            case DebugTab::Memory: DrawMemoryEditor(view, console); break;
            case DebugTab::Trace: DrawTrace(view, console); break;
            case DebugTab::Video: DrawVideoTab(view, console, textures); break;
            case DebugTab::Sprites: DrawSpritesTab(view, console, textures); break;
            case DebugTab::Sound: DrawSoundTab(view, console); break;
            case DebugTab::Breakpoints: DrawBreakpointsTab(view, console); break;
            case DebugTab::Count: break;
            }
            ImGui::EndTabItem();
        }
        // -1 matches no tab. If the request stayed, it would select the same tab in every frame
        // and clicks on the others would not last.
        state.AskedTab = -1;
        ImGui::EndTabBar();
    }
    ImGui::EndChild();
    ImGui::End();
}

// A release returns true like the press but does nothing, so the caller can tell that the key
// belongs to the debugger in both cases. Shift+F10, and function keys held with Ctrl, are not
// taken and return false.
bool DebuggerViewKey(DebuggerView& view, std::string_view name, bool down, bool shift, bool ctrl)
{
    DebuggerViewState& state = *view.State;
    DebugCommand command = DebugCommand::None;
    if (!ctrl) {
        if (name == "F5")
            command = shift ? DebugCommand::Stop : DebugCommand::Run;
        else if (name == "F10" && !shift)
            command = DebugCommand::StepOver;
        else if (name == "F11")
            command = shift ? DebugCommand::StepOut : DebugCommand::Step;
        else if (name == "F8")
            command = shift ? DebugCommand::BackFrame : DebugCommand::RunFrame;
        else if (name != "F9")
            return false;
        if (!down) return true;
        // F9 comes this far with command still None and returns before the assignment below, so it
        // does not wipe out a command still waiting for the owner.
        if (name == "F9") {
            if (state.SelectedValid && state.Attached != nullptr)
                ToggleBreakpoint(view, *state.Attached, state.Selected);
            return true;
        }
        view.Command = command;
        return true;
    }
    if (name == "G" || name == "g") {
        if (down) state.FocusGoto = true;
        return true;
    }
    // With six tabs this takes "1" to "6". "3" asks for index 2, the tab labelled Video;
    // DrawDebuggerView selects it at the next drawing.
    if (name.size() == 1 && name[0] >= '1' && name[0] < '1' + static_cast<int>(DebugTab::Count)) {
        if (down) state.AskedTab = name[0] - '1';
        return true;
    }
    return false;
}
