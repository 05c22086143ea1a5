// The trace and the chips' tabs: the video chip's registers and tables, the sprites, the sound
// chips' channels and registers.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "disassembler.h"
#include "view_parts.h"

namespace {

// Slot numbers handed to the host's Texture callback, one for each picture. ImGui only records the
// drawing here and the frame is rendered later, so two pictures of one frame must not share a
// slot. FirstSpriteSlot has to stay last because a sprite's index is added to it: sprite 0 takes
// slot 5, sprite 31 would take slot 36.
enum TextureSlot : int { PatternSlot = 1, NameSlot, ColourSlot, SpritePatternSlot, FirstSpriteSlot };

// Turns an image into a texture through the host's callback and draws it at scale. When there is
// no image, no callback or no texture, a line of text takes the picture's place, so callers need
// no check of their own.
void ShowImage(const DebugTextures& textures, int slot, const ViewImage& image, float scale)
{
    if (image.Width == 0 || image.Height == 0 || textures.Texture == nullptr) {
        ImGui::TextUnformatted("(nothing to show)");
        return;
    }
    void* texture = textures.Texture(textures.Context, slot, image);
    if (texture == nullptr) {
        ImGui::TextUnformatted("(no texture)");
        return;
    }
    ImGui::Image(reinterpret_cast<ImTextureID>(texture),
                 ImVec2(static_cast<float>(image.Width) * scale, static_cast<float>(image.Height) * scale));
}

// Decoded registers wrapped at the pane's edge, the lines after a line's first indented under its
// text so that the register names stay a column of their own.
void WrappedLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        // Only the first colon and space split the line: "R1: a: b" gives the head "R1: " and the
        // text "a: b". A line without them is wrapped whole.
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            ImGui::TextWrapped("%s", line.c_str());
            continue;
        }
        const std::string head = line.substr(0, colon + 2);
        ImGui::TextUnformatted(head.c_str());
        ImGui::SameLine(0, 0);
        // TextUnformatted does not wrap unless a wrap position is set; 0 stands for the right edge
        // of the window's content. The wrapped lines start at the x where the text began, just
        // after the head, and that makes the indent.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(line.c_str() + colon + 2);
        ImGui::PopTextWrapPos();
    }
}

}  // namespace

void DrawTrace(DebuggerView& view, Console& console)
{
    const size_t count = DebugTraceCount(console);
    // With the trace switched off the pane says so even when the console still holds entries.
    if (!view.TraceOn || count == 0) {
        ImGui::TextUnformatted(view.TraceOn ? "The trace is empty." : "The trace is off (the Trace box above).");
        return;
    }
    ImGui::Text("The last %zu instructions, the newest at the bottom; registers before each.", count);
    ImGui::BeginChild("##trace", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGuiListClipper clipper;
    // The clipper takes all rows to be equally tall, so a row must stay a single line of text; a
    // wrapped row would upset the scroll positions. Only the rows in sight are disassembled, which
    // keeps a long trace cheap to draw.
    clipper.Begin(static_cast<int>(count));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const TraceEntry& entry = DebugTraceAt(console, static_cast<size_t>(row));
            // Disassembled from the bytes held in the entry rather than from a fresh read of
            // memory, so the line does not change when that code is overwritten later.
            const Disassembly text = Disassemble(entry.Bytes, entry.PC, &view.Symbols);
            ImGui::Text("%04X  %-22s AF=%04X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X", entry.PC, text.Text,
                        entry.AF, entry.BC, entry.DE, entry.HL, entry.IX, entry.IY, entry.SP);
        }
    }
    // At the bottom it stays there as instructions come; scrolled up, it stays where it is put.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

void DrawVideoTab(DebuggerView& view, Console& console, const DebugTextures& textures)
{
    // One image buffer in State serves the name table first and the colour table afterwards, so
    // each must be shown before the next is drawn into it. The pattern table needs SecondImage
    // because both widths must be known before either picture is shown.
    ViewImage& image = view.State->Image;
    WrappedLines(DescribeVideoRegisters(console));
    ImGui::Separator();
    // Side by side, as large as the pane lets them be, up to twice their size.
    constexpr float Gap = 8.0f;
    const float room = ImGui::GetContentRegionAvail().x - Gap;
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Name table");
    DrawNameTable(console, image);
    const float nameWidth = static_cast<float>(image.Width);
    DrawPatternTable(console, view.State->SecondImage);
    const float total = nameWidth + static_cast<float>(view.State->SecondImage.Width);
    // With 600 pixels of room and images 512 wide together the scale is 600 / 512, about 1.17. A
    // narrow pane stops at 0.5 and a wide one at 2. When both images are empty the total is 0, and
    // 1 avoids the division.
    const float scale = total > 0 ? std::clamp(room / total, 0.5f, 2.0f) : 1.0f;
    ShowImage(textures, NameSlot, image, scale);
    ImGui::EndGroup();
    ImGui::SameLine(0, Gap);
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Pattern table");
    ShowImage(textures, PatternSlot, view.State->SecondImage, scale);
    ImGui::EndGroup();
    ImGui::TextUnformatted("Colour table (set bits' colour left, clear bits' right)");
    DrawColourTable(console, image);
    // Asked before ShowImage so that an absent table gets words of its own instead of the general
    // ones.
    if (image.Width == 0) {
        ImGui::TextUnformatted("(none in this mode)");
    } else {
        ShowImage(textures, ColourSlot, image, scale);
    }
}

void DrawSpritesTab(DebuggerView& view, Console& console, const DebugTextures& textures)
{
    ViewImage& image = view.State->Image;
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Sprite patterns");
    DrawSpritePatterns(console, image);
    ShowImage(textures, SpritePatternSlot, image, 2.0f);
    ImGui::EndGroup();
    ImGui::SameLine();
    // A child window of its own lets the list scroll while the patterns beside it stay put.
    ImGui::BeginChild("##sprites");
    const std::vector<SpriteRow> sprites = ListSprites(console);
    if (sprites.empty()) ImGui::TextUnformatted("No sprites (the list ends at its first entry, or text mode).");
    // EndTable may be called only when BeginTable returned true, whereas EndChild below must be
    // called in any case.
    if (ImGui::BeginTable("##spritelist", 8, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        for (const char* heading : {"#", "Y", "X", "Name", "Colour", "EC", "Screen", "Sprite"})
            ImGui::TableSetupColumn(heading);
        ImGui::TableHeadersRow();
        for (const SpriteRow& row : sprites) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::Text("%d", row.Index);
            ImGui::TableNextColumn();
            ImGui::Text("%02X", row.Y);
            ImGui::TableNextColumn();
            ImGui::Text("%02X", row.X);
            ImGui::TableNextColumn();
            ImGui::Text("%02X", row.Pattern);
            ImGui::TableNextColumn();
            ImGui::Text("%X", row.Colour);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(row.EarlyClock ? "yes" : "");
            ImGui::TableNextColumn();
            ImGui::Text("%d,%d", row.ScreenX, row.ScreenY);
            ImGui::TableNextColumn();
            // Draws over the image used for the patterns and for the row before; that is possible
            // because ShowImage has already handed those to the host under other slots.
            DrawSprite(console, row.Index, image);
            ShowImage(textures, FirstSpriteSlot + row.Index, image, 2.0f);
        }
        ImGui::EndTable();
    }
    ImGui::EndChild();
}

void DrawSoundTab(DebuggerView&, Console& console)
{
    if (ImGui::BeginTable("##channels", 6, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        for (const char* heading : {"Chip", "Channel", "Period", "Hertz", "Plays", "Level"})
            ImGui::TableSetupColumn(heading);
        ImGui::TableHeadersRow();
        for (const SoundChannelRow& row : ListSoundChannels(console)) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(row.Chip.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(row.Channel.c_str());
            ImGui::TableNextColumn();
            ImGui::Text("%d", row.Period);
            ImGui::TableNextColumn();
            ImGui::Text("%.1f", row.Hertz);
            ImGui::TableNextColumn();
            // Pieces are joined in a fixed order, so a channel with tone and white noise reads
            // "tone white noise ". The noise's colour is looked at only when noise is on.
            ImGui::Text("%s%s%s%s", row.Tone ? "tone " : "",
                        row.Noise ? (row.WhiteNoise ? "white noise " : "noise ") : "", row.Envelope ? "envelope" : "",
                        !row.Tone && !row.Noise ? "-" : "");
            ImGui::TableNextColumn();
            char level[16];
            std::snprintf(level, sizeof level, "%d", row.Level);
            // Level 15 fills the bar and level 5 a third of it. The text passed in replaces the
            // percentage that ImGui would write on the bar.
            ImGui::ProgressBar(static_cast<float>(row.Level) / 15.0f, ImVec2(140, 0), level);
        }
        ImGui::EndTable();
    }
    ImGui::Separator();
    WrappedLines(DescribeSoundRegisters(console));
}
