// PM dialogs as windows of their own, drawn with ImGui from their controls as the core holds
// them: every frame reads the controls afresh, so a text or a check the program changes shows
// at once. A click or a slider move becomes the message PM's control would send.
#include <imgui.h>

#include <algorithm>
#include <memory>

#include "desktop_internal.h"
#include "host_window.h"
#include "keyboard.h"

namespace {

// Dialog units are a quarter of the font's average width across and an eighth of its height
// down; with an 8 x 16 cell both come to two pixels.
constexpr float UnitPixels = 2.0f;

// One PM dialog and the SDL window that shows it. The drag fields carry a slider's state from one
// frame to the next; everything else about the controls is queried again for each frame.
struct DialogWindow {
    HWND Dialog = NULLHANDLE;
    HostWindow Host;
    LONG Height = 0;  // dialog units, to turn PM's bottom-up places into top-down ones
    // Where the user has dragged a slider's arm. The program hears of a move only when its
    // message is dispatched, after this frame; until then the control still shows the old place.
    HWND DraggedSlider = NULLHANDLE;
    // Counted in slider increments, not in arm units, and read only while DraggedSlider names the
    // control being drawn.
    int DraggedIncrement = 0;
};

// An entry is added only once its host window has opened. The unique_ptr keeps a DialogWindow at
// the same address when the vector grows or an earlier entry is erased.
std::vector<std::unique_ptr<DialogWindow>> Dialogs;

// Null means that no window shows this dialog yet, which MirrorDialog takes as its cue to open
// one.
DialogWindow* FindDialogWindow(HWND dialog)
{
    for (auto& window : Dialogs) {
        if (window->Dialog == dialog) return window.get();
    }
    return nullptr;
}

// "~" marks a mnemonic in PM texts; ImGui shows the text without it.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        if (c != '~') shown += c;
    }
    return shown;
}

// PM's y is the distance from the dialog's bottom to the control's lower edge, so the control's
// height comes off as well. In a dialog 100 units high, a control at y 10 with height 14 starts
// 100 - 10 - 14 = 76 units down, at pixel 152.
ImVec2 TopLeft(const DialogWindow& window, const HostWindowInfo& control)
{
    return ImVec2(static_cast<float>(control.x) * UnitPixels,
                  static_cast<float>(window.Height - control.y - control.cy) * UnitPixels);
}

ImVec2 Size(const HostWindowInfo& control)
{
    return ImVec2(static_cast<float>(control.cx) * UnitPixels, static_cast<float>(control.cy) * UnitPixels);
}

void DrawGroupBox(const DialogWindow& window, const HostWindowInfo& control)
{
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // The draw list takes screen coordinates, unlike SetCursorPos, which the other controls use,
    // so the window's position has to be added.
    const ImVec2 origin = ImGui::GetWindowPos();
    const ImVec2 topLeft = TopLeft(window, control);
    const ImVec2 size = Size(control);
    const float lineHeight = ImGui::GetTextLineHeight();
    // The frame's top edge lies half a text line down, so that it runs through the middle of the
    // label.
    const ImVec2 from(origin.x + topLeft.x + 1, origin.y + topLeft.y + lineHeight / 2);
    const ImVec2 to(origin.x + topLeft.x + size.x - 1, origin.y + topLeft.y + size.y - 1);
    draw->AddRect(from, to, ImGui::GetColorU32(ImGuiCol_Border));
    const std::string label = Shown(control.Text);
    if (label.empty()) return;
    const ImVec2 textAt(from.x + 6, origin.y + topLeft.y);
    const ImVec2 textSize = ImGui::CalcTextSize(label.c_str());
    // The filled patch breaks the frame's line behind the label; it must come after the frame and
    // before the text.
    draw->AddRectFilled(ImVec2(textAt.x - 2, textAt.y), ImVec2(textAt.x + textSize.x + 2, textAt.y + textSize.y),
                        ImGui::GetColorU32(ImGuiCol_WindowBg));
    draw->AddText(textAt, ImGui::GetColorU32(ImGuiCol_Text), label.c_str());
}

void DrawSlider(DialogWindow& window, const HostWindowInfo& control)
{
    // A spacing of zero or less counts as 1, since it divides below. With a limit of 100 and a
    // spacing of 10 the slider runs from 0 to 10, and increment 3 is reported as 30.
    const LONG spacing = control.IncrementSpacing > 0 ? control.IncrementSpacing : 1;
    const int last = static_cast<int>(control.ArmLimit / spacing);
    int increment = window.DraggedSlider == control.Handle ? window.DraggedIncrement
                                                           : static_cast<int>(control.ArmPosition / spacing);
    ImGui::SetCursorPos(TopLeft(window, control));
    ImGui::SetNextItemWidth(Size(control).x);
    // Every slider has the label "##slider", so the control's id is what keeps two of them in one
    // dialog apart for ImGui.
    ImGui::PushID(static_cast<int>(control.Id));
    const bool moved = ImGui::SliderInt("##slider", &increment, 0, last, "");
    // This and the next query refer to the item drawn last, so nothing may be drawn between them
    // and the slider.
    const bool tracking = ImGui::IsItemActive();
    const bool released = ImGui::IsItemDeactivatedAfterEdit();
    ImGui::PopID();
    if (moved) {
        window.DraggedSlider = control.Handle;
        window.DraggedIncrement = increment;
    }
    // While the arm is dragged the program hears every move as tracking; letting go is the change.
    if (moved && tracking) HostDialogSlide(control.Id, increment * spacing, true);
    // A change made without holding the arm is final at once. Letting go without having changed
    // anything sends nothing. Clearing DraggedSlider makes the next frame read the control's own
    // position again.
    if (released || (moved && !tracking)) {
        HostDialogSlide(control.Id, increment * spacing, false);
        window.DraggedSlider = NULLHANDLE;
    }
}

void DrawOneControl(DialogWindow& window, const HostWindowInfo& control);

// BeginDisabled and EndDisabled must pair up, and DrawOneControl returns from many places, so the
// pair is kept out here.
void DrawControl(DialogWindow& window, const HostWindowInfo& control)
{
    if (!control.Visible) return;
    const bool disabled = (control.Style & WS_DISABLED) != 0;
    if (disabled) ImGui::BeginDisabled();
    DrawOneControl(window, control);
    if (disabled) ImGui::EndDisabled();
}

void DrawOneControl(DialogWindow& window, const HostWindowInfo& control)
{
    // ImGui hides what follows "##" but counts it in the item's identity, so controls with equal
    // or empty texts stay distinct.
    const std::string label = Shown(control.Text) + "##" + std::to_string(control.Handle);
    switch (control.ControlKind) {
    case DialogControlKind::GroupBox: DrawGroupBox(window, control); return;
    case DialogControlKind::PushButton:
        ImGui::SetCursorPos(TopLeft(window, control));
        if (ImGui::Button(label.c_str(), Size(control))) HostDialogClick(control.Id);
        return;
    case DialogControlKind::AutoRadioButton:
        ImGui::SetCursorPos(TopLeft(window, control));
        if (ImGui::RadioButton(label.c_str(), control.CheckState != 0)) HostDialogClick(control.Id);
        return;
    case DialogControlKind::AutoCheckBox: {
        ImGui::SetCursorPos(TopLeft(window, control));
        // ImGui toggles only this local copy, which is then dropped. The mark shown next frame is
        // again the control's CheckState.
        bool checked = control.CheckState != 0;
        if (ImGui::Checkbox(label.c_str(), &checked)) HostDialogClick(control.Id);
        return;
    }
    case DialogControlKind::Slider: DrawSlider(window, control); return;
    case DialogControlKind::Text: {
        const std::string text = Shown(control.Text);
        ImVec2 at = TopLeft(window, control);
        // Right alignment shifts the text by the room left over: 80 pixels of control and 56 of
        // text give 24. Text wider than its control starts at the left edge.
        if ((control.Style & DT_RIGHT) != 0)
            at.x += std::max(0.0f, Size(control).x - ImGui::CalcTextSize(text.c_str()).x);
        ImGui::SetCursorPos(at);
        ImGui::TextUnformatted(text.c_str());
        return;
    }
    }
}

void Present(DialogWindow& window)
{
    HostWindowInfo dialog;
    // Leaving here, before BeginGui, means no ImGui frame is left half begun.
    if (!QueryHostWindow(window.Dialog, dialog)) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(window.Host.Renderer, &width, &height);
    BeginGui(window.Host);
    constexpr ImGuiWindowFlags Flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##dialog", nullptr, Flags);
    for (HWND handle : HostChildWindows(window.Dialog)) {
        HostWindowInfo control;
        // A handle that can no longer be queried is skipped, as is a child that is not a control.
        if (QueryHostWindow(handle, control) && control.Kind == HostWindowKind::Control) DrawControl(window, control);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    SDL_SetRenderDrawColor(window.Host.Renderer, 240, 240, 240, 255);
    SDL_RenderClear(window.Host.Renderer);
    EndGuiAndPresent(window.Host);
}

// WindowChanged passes on any window that has gone, so a handle with no entry here is normal and
// does nothing. The loop ends right after the erase, which invalidates the iterator.
void Close(HWND dialog)
{
    for (auto it = Dialogs.begin(); it != Dialogs.end(); ++it) {
        if ((*it)->Dialog == dialog) {
            CloseHostWindow((*it)->Host);
            Dialogs.erase(it);
            return;
        }
    }
}

}  // namespace

// Opens, retitles or closes the host window to match the dialog's present state. A hidden dialog
// loses its window and gets a new one, centred again, when it is next mirrored as visible.
void MirrorDialog(HWND hwnd)
{
    HostWindowInfo dialog;
    if (!QueryHostWindow(hwnd, dialog) || !dialog.Visible) {
        Close(hwnd);
        return;
    }
    DialogWindow* window = FindDialogWindow(hwnd);
    if (window != nullptr) {
        SDL_SetWindowTitle(window->Host.Window, dialog.Text.c_str());
        return;
    }
    auto created = std::make_unique<DialogWindow>();
    created->Dialog = hwnd;
    created->Height = dialog.cy;
    const int width = static_cast<int>(static_cast<float>(dialog.cx) * UnitPixels);
    const int height = static_cast<int>(static_cast<float>(dialog.cy) * UnitPixels);
    std::string error;
    // On failure the record is dropped without entering Dialogs, so a later call for the same
    // dialog tries again.
    if (!OpenHostWindow(created->Host, dialog.Text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                        height, 0, error)) {
        std::fprintf(stderr, "pelkor: cannot open the dialog window: %s\n", error.c_str());
        return;
    }
    // With no main window open the dialog simply has no owner.
    if (SDL_Window* owner = MainSdlWindow()) SDL_SetWindowModalFor(created->Host.Window, owner);
    SDL_RaiseWindow(created->Host.Window);
    Dialogs.push_back(std::move(created));
}

void PresentDialogs()
{
    for (auto& window : Dialogs) Present(*window);
}

// The first window that owns the event uses it up: true keeps DispatchEvent from offering it to
// the tool window and the main window, even when nothing here acted on it.
bool HandleDialogEvent(const SDL_Event& event)
{
    for (auto& window : Dialogs) {
        if (!OwnsEvent(window->Host, event)) continue;
        FeedGui(window->Host, event);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            // The title bar's close, as the system menu's Close: the dialog decides.
            WinPostMsg(window->Dialog, WM_CLOSE, nullptr, nullptr);
        } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            // A key goes both to ImGui, through FeedGui above, and to PM's keyboard translation.
            HostKey key;
            KeyFromSdl(event.key, key);
            HostKeyEvent(key);
        }
        return true;
    }
    return false;
}

// Closes only the host side; the PM dialogs themselves are not told.
void CloseDialogs()
{
    for (auto& window : Dialogs) CloseHostWindow(window->Host);
    Dialogs.clear();
}
