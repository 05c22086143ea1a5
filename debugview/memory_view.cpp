// The memory editor: sixteen bytes a row with their characters, a byte written by a click and
// two hex digits, go-to by address or symbol, and a search for a run of hex bytes.
#include <imgui.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "view_parts.h"

namespace {

constexpr int RowBytes = 16;

const char* const MemoryNames[] = {"Processor space", "Console RAM", "Module RAM", "Cartridge (read-only)",
                                   "Video memory"};
static_assert(std::size(MemoryNames) == static_cast<size_t>(EditorMemory::Count));
// As the window's status line names them (the processor's space goes without).
const char* const ShortNames[] = {"", "console RAM ", "module RAM ", "cartridge ", "video memory "};
static_assert(std::size(ShortNames) == static_cast<size_t>(EditorMemory::Count));

DebugMemory CoreMemory(EditorMemory memory)
{
    switch (memory) {
    case EditorMemory::Cpu: return DebugMemory::Cpu;
    case EditorMemory::ConsoleRam: return DebugMemory::ConsoleRam;
    case EditorMemory::ModuleRam: return DebugMemory::ModuleRam;
    case EditorMemory::Video: return DebugMemory::Video;
    case EditorMemory::Cartridge:
    case EditorMemory::Count: break;
    }
    return DebugMemory::Cpu;
}

uint32_t SizeOf(const Console& console, EditorMemory memory)
{
    if (memory == EditorMemory::Cartridge) return static_cast<uint32_t>(ConsoleCartridge(console).size());
    return DebugMemorySize(CoreMemory(memory));
}

uint8_t ByteOf(const Console& console, EditorMemory memory, uint32_t address)
{
    if (memory == EditorMemory::Cartridge) {
        const auto bytes = ConsoleCartridge(console);
        return address < bytes.size() ? bytes[address] : 0;
    }
    return DebugRead(console, CoreMemory(memory), address);
}

// "3E 12", "3e12": the bytes; false when the text is no whole bytes.
bool ParseHexBytes(const char* text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    int digits = 0, value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ' || *p == ',') continue;
        if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::tolower(*p) - 'a' + 10);
        if (++digits == 2) {
            bytes.push_back(static_cast<uint8_t>(value));
            digits = value = 0;
        }
    }
    return digits == 0 && !bytes.empty();
}

void Search(DebuggerView& view, const Console& console, uint32_t size)
{
    DebuggerViewState& state = *view.State;
    std::vector<uint8_t> wanted;
    if (!ParseHexBytes(state.Search, wanted)) {
        state.MemoryNote = "search: hex bytes, as 3E 12";
        return;
    }
    // From the byte after the cursor, round past the end to the start.
    for (uint32_t step = 1; step <= size; ++step) {
        const uint32_t start = (state.MemoryCursor + step) % size;
        bool match = start + wanted.size() <= size;
        for (size_t i = 0; match && i < wanted.size(); ++i)
            match = ByteOf(console, state.Memory, start + static_cast<uint32_t>(i)) == wanted[i];
        if (match) {
            state.MemoryCursor = start;
            state.ScrollToCursor = true;
            char note[48];
            std::snprintf(note, sizeof note, "found at %04X", start);
            state.MemoryNote = note;
            view.Note = std::string("found ") + state.Search + " at " + ShortNames[static_cast<int>(state.Memory)] +
                        (note + 9);
            return;
        }
    }
    state.MemoryNote = "not found";
    view.Note = std::string(state.Search) + " not found";
}

}  // namespace

void DrawMemoryEditor(DebuggerView& view, Console& console)
{
    DebuggerViewState& state = *view.State;
    int memory = static_cast<int>(state.Memory);
    ImGui::SetNextItemWidth(200);
    if (ImGui::Combo("##memory", &memory, MemoryNames, static_cast<int>(EditorMemory::Count))) {
        state.Memory = static_cast<EditorMemory>(memory);
        state.MemoryCursor = 0;
        state.EditingByte = -1;
        state.ScrollToCursor = true;
    }
    const uint32_t size = SizeOf(console, state.Memory);
    ImGui::SameLine();
    ImGui::TextUnformatted("Go to");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputText("##memgoto", state.MemoryGoto, sizeof state.MemoryGoto,
                         ImGuiInputTextFlags_EnterReturnsTrue)) {
        uint32_t address = 0;
        if (size != 0 && ParseAddress(view.Symbols, state.MemoryGoto, size - 1, address)) {
            state.MemoryCursor = address;
            state.ScrollToCursor = true;
            state.MemoryNote.clear();
        } else {
            state.MemoryNote = "not an address of this memory";
        }
    }
    ImGui::SameLine();
    ImGui::TextUnformatted("Find");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(140);
    if (ImGui::InputText("##search", state.Search, sizeof state.Search, ImGuiInputTextFlags_EnterReturnsTrue) &&
        size != 0) {
        Search(view, console, size);
    }
    if (!state.MemoryNote.empty()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(state.MemoryNote.c_str());
    }
    if (size == 0) return;

    const bool readOnly = state.Memory == EditorMemory::Cartridge;
    ImGui::BeginChild("##hex", ImVec2(0, 0), false);
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    if (state.ScrollToCursor) {
        ImGui::SetScrollY(static_cast<float>(state.MemoryCursor / RowBytes) * rowHeight);
        state.ScrollToCursor = false;
    }
    const float byteWidth = ImGui::CalcTextSize("00 ").x;
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>((size + RowBytes - 1) / RowBytes), rowHeight);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const uint32_t base = static_cast<uint32_t>(row) * RowBytes;
            ImGui::Text("%05X", base);
            char characters[RowBytes + 1] = {};
            for (int column = 0; column < RowBytes && base + column < size; ++column) {
                const uint32_t address = base + static_cast<uint32_t>(column);
                const uint8_t value = ByteOf(console, state.Memory, address);
                characters[column] = value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.';
                ImGui::SameLine(60 + column * byteWidth + (column >= 8 ? 6 : 0));
                ImGui::PushID(static_cast<int>(address));
                if (state.EditingByte == static_cast<int32_t>(address)) {
                    ImGui::SetNextItemWidth(byteWidth);
                    // Once: a field given the focus again every frame would select its text
                    // again, and the second digit typed would replace the first.
                    if (state.FocusByte) {
                        ImGui::SetKeyboardFocusHere();
                        state.FocusByte = false;
                    }
                    if (ImGui::InputText("##byte", state.ByteText, sizeof state.ByteText,
                                         ImGuiInputTextFlags_CharsHexadecimal | ImGuiInputTextFlags_EnterReturnsTrue |
                                             ImGuiInputTextFlags_AutoSelectAll)) {
                        unsigned typed = 0;
                        if (std::sscanf(state.ByteText, "%x", &typed) == 1) {
                            if (DebugPoke(console, CoreMemory(state.Memory), address, static_cast<uint8_t>(typed))) {
                                // Read back: what the console holds now, not what was typed.
                                char note[48];
                                std::snprintf(note, sizeof note, "%s%04X now %02X",
                                              ShortNames[static_cast<int>(state.Memory)], address,
                                              ByteOf(console, state.Memory, address));
                                view.Note = note;
                            } else {
                                state.MemoryNote = "the console keeps that byte read-only";
                            }
                        }
                        state.EditingByte = -1;
                    } else if (ImGui::IsItemDeactivated() && !state.FocusByte) {
                        state.EditingByte = -1;
                    }
                } else {
                    char text[4];
                    std::snprintf(text, sizeof text, "%02X", value);
                    const bool cursor = address == state.MemoryCursor;
                    if (ImGui::Selectable(text, cursor, 0, ImVec2(byteWidth - 4, 0))) {
                        state.MemoryCursor = address;
                        if (readOnly) {
                            state.MemoryNote = "the cartridge's bytes are shown, not written";
                        } else {
                            state.EditingByte = static_cast<int32_t>(address);
                            state.FocusByte = true;
                            std::snprintf(state.ByteText, sizeof state.ByteText, "%02X", value);
                        }
                    }
                }
                ImGui::PopID();
            }
            ImGui::SameLine(60 + RowBytes * byteWidth + 16);
            ImGui::TextUnformatted(characters);
        }
    }
    ImGui::EndChild();
}
