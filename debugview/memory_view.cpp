// The memory editor: sixteen bytes a row with their characters, a byte written by a click and
// two hex digits typed, go-to by address or symbol, and a search for a run of hex bytes.
#include <imgui.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "view_parts.h"

namespace {

constexpr int RowBytes = 16;

// Indexed by EditorMemory and given to the combo box as it stands, so the order must follow the
// enum; the assertion checks only the count.
const char* const MemoryNames[] = {"Processor space", "Console RAM", "Module RAM", "Cartridge (read-only)",
                                   "Video memory"};
static_assert(std::size(MemoryNames) == static_cast<size_t>(EditorMemory::Count));
// As the window's status line names them (the processor's space goes without).
const char* const ShortNames[] = {"", "console RAM ", "module RAM ", "cartridge ", "video memory "};
static_assert(std::size(ShortNames) == static_cast<size_t>(EditorMemory::Count));

// The cartridge has no counterpart among the values used here. SizeOf and ByteOf deal with it
// before calling this, and the editor does not write while it is selected, so the Cpu at the end
// only gives the function a value to return.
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

// One read for all memories, used by the grid, the search and the read-back after a write. Past
// the cartridge's end it gives 0.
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
        // Separators are skipped wherever they stand, even between the two digits of a byte, so "3
        // E" is read as 3E.
        if (*p == ' ' || *p == ',') continue;
        // The character functions are undefined for negative values, which a plain char may hold
        // for text beyond ASCII; hence the cast.
        if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
        // For "3E" the value goes from 3 to 3 * 16 + 14 = 62. It starts again from 0 after each
        // pair.
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::tolower(*p) - 'a' + 10);
        if (++digits == 2) {
            bytes.push_back(static_cast<uint8_t>(value));
            digits = value = 0;
        }
    }
    // A digit left over fails the whole text, so "3E 1" is refused although 3E is already in the
    // vector. Text without digits is refused too.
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
        // With size 8 and the cursor at 5 the starts tried are 6, 7, 0 and so on up to 5. The
        // cursor's own place comes last, so repeating a search goes on to the next match and finds
        // the same one again only if there is no other.
        const uint32_t start = (state.MemoryCursor + step) % size;
        // The search wraps round but a match does not: with size 8, two bytes starting at 7 would
        // need address 8, so that start is passed over.
        bool match = start + wanted.size() <= size;
        for (size_t i = 0; match && i < wanted.size(); ++i)
            match = ByteOf(console, state.Memory, start + static_cast<uint32_t>(i)) == wanted[i];
        if (match) {
            state.MemoryCursor = start;
            state.ScrollToCursor = true;
            char note[48];
            std::snprintf(note, sizeof note, "found at %04X", start);
            state.MemoryNote = note;
            // The 9 skips "found at " and leaves the address, so the window's note reads like
            // "found 3E 12 at console RAM 0010".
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
        // The old cursor may lie past the end of a smaller memory, and a first digit typed for one
        // memory must not complete a byte in another.
        state.MemoryCursor = 0;
        state.PendingNibble = -1;
        state.ScrollToCursor = true;
    }
    // Taken after the combo box, so that everything below works with the size of the memory just
    // chosen.
    const uint32_t size = SizeOf(console, state.Memory);
    ImGui::SameLine();
    ImGui::TextUnformatted("Go to");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120);
    if (ImGui::InputText("##memgoto", state.MemoryGoto, sizeof state.MemoryGoto,
                         ImGuiInputTextFlags_EnterReturnsTrue)) {
        uint32_t address = 0;
        // The test for 0 must come first: size - 1 would wrap to the largest number and let any
        // address through.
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
    // The field stands before the size test so that it is drawn, and keeps its place, even when
    // the memory is empty.
    if (ImGui::InputText("##search", state.Search, sizeof state.Search, ImGuiInputTextFlags_EnterReturnsTrue) &&
        size != 0) {
        Search(view, console, size);
    }
    if (!state.MemoryNote.empty()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(state.MemoryNote.c_str());
    }
    // An empty memory has no grid, but the controls above are already drawn, so another memory can
    // still be chosen.
    if (size == 0) return;

    const bool readOnly = state.Memory == EditorMemory::Cartridge;
    ImGui::BeginChild("##hex", ImVec2(0, 0), false);
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    if (state.ScrollToCursor) {
        // The division drops the column: address 123 hex is 291, and 291 / 16 gives row 18. This
        // row height is also passed to the clipper, and the two must agree for the cursor's row to
        // land at the top.
        ImGui::SetScrollY(static_cast<float>(state.MemoryCursor / RowBytes) * rowHeight);
        state.ScrollToCursor = false;
    }
    const float byteWidth = ImGui::CalcTextSize("00 ").x;
    ImGuiListClipper clipper;
    // Rounded up so that a last, shorter row is still shown: 100 bytes make 7 rows.
    clipper.Begin(static_cast<int>((size + RowBytes - 1) / RowBytes), rowHeight);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const uint32_t base = static_cast<uint32_t>(row) * RowBytes;
            ImGui::Text("%05X", base);
            // All zero at first, so the text is terminated even when the last row has fewer than
            // sixteen bytes.
            char characters[RowBytes + 1] = {};
            for (int column = 0; column < RowBytes && base + column < size; ++column) {
                const uint32_t address = base + static_cast<uint32_t>(column);
                const uint8_t value = ByteOf(console, state.Memory, address);
                characters[column] = value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.';
                ImGui::SameLine(60 + column * byteWidth + (column >= 8 ? 6 : 0));
                // Many bytes show the same two digits, and a Selectable's ID comes from its text;
                // the address keeps them apart.
                ImGui::PushID(static_cast<int>(address));
                char text[4];
                const bool cursor = address == state.MemoryCursor;
                if (cursor && state.PendingNibble >= 0) {
                    // After a first digit of 3 the cursor's byte shows as "3_". Memory still holds
                    // the old value until the second digit is typed.
                    std::snprintf(text, sizeof text, "%X_", state.PendingNibble);
                } else {
                    std::snprintf(text, sizeof text, "%02X", value);
                }
                if (ImGui::Selectable(text, cursor, 0, ImVec2(byteWidth - 4, 0))) {
                    state.MemoryCursor = address;
                    state.PendingNibble = -1;
                    if (readOnly) state.MemoryNote = "the cartridge's bytes are shown, not written";
                }
                ImGui::PopID();
            }
            ImGui::SameLine(60 + RowBytes * byteWidth + 16);
            ImGui::TextUnformatted(characters);
        }
    }
    // Hex digits typed while the bytes have the focus write the cursor's byte, two to a byte, and
    // move the cursor on. Read here rather than by a text field, which would take the keyboard
    // only a frame after the click and lose a digit typed at once.
    if (ImGui::IsWindowFocused() && !ImGui::IsAnyItemActive() && !readOnly) {
        ImGuiIO& io = ImGui::GetIO();
        for (int i = 0; i < io.InputQueueCharacters.Size; ++i) {
            uint8_t typed = 0;
            const ImWchar ch = io.InputQueueCharacters[i];
            // Characters beyond ASCII are dropped before the cast to char could turn them into
            // something else. A false from TypeHexDigit means either a first digit now waiting or
            // a character that is no digit; neither writes.
            if (ch >= 0x80 || !TypeHexDigit(state.PendingNibble, static_cast<char>(ch), typed)) continue;
            const uint32_t address = state.MemoryCursor;
            // A refused write leaves the cursor on the byte, and the loop goes on with the other
            // characters of this frame.
            if (!DebugPoke(console, CoreMemory(state.Memory), address, typed)) {
                state.MemoryNote = "the console keeps that byte read-only";
                continue;
            }
            // Read back: what the console holds now, not what was typed.
            char note[48];
            std::snprintf(note, sizeof note, "%s%04X now %02X", ShortNames[static_cast<int>(state.Memory)], address,
                          ByteOf(console, state.Memory, address));
            view.Note = note;
            state.MemoryNote.clear();
            // At the last byte the cursor stays, so it never passes the end and further typing
            // writes that byte again.
            if (address + 1 < size) state.MemoryCursor = address + 1;
        }
        // The characters are used up here, so nothing drawn later in this frame takes them as
        // well.
        io.InputQueueCharacters.resize(0);
    }
    ImGui::EndChild();
}

// Collects two digits into a byte, with pending carrying the first between calls: -1 for none,
// otherwise 0 to 15. Typing 3 stores 3 and returns false; F then gives 3 * 16 + 15 = 63, which is
// 3F, returns true and sets pending back to -1. Any other character drops a waiting digit. The
// byte is written only on true.
bool TypeHexDigit(int& pending, char ch, uint8_t& byte)
{
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    if (digit < 0) {
        pending = -1;
        return false;
    }
    if (pending < 0) {
        pending = digit;
        return false;
    }
    byte = static_cast<uint8_t>(pending * 16 + digit);
    pending = -1;
    return true;
}
