// Message boxes as windows of our own: sized to their title, text and buttons, so that nothing is
// cut, and left at once when the program is asked to end (a signal, the session closing), which
// SDL's own boxes do not allow.
//
// Models: an application-modal box over the main window with one row of buttons; Return takes
// the first button, Esc the Cancel button (else the last one); a line longer than BoxTextColumns
// is broken between words, so a long message is never cut at the box's widest. Deliberately not:
// icons.
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "desktop_internal.h"
#include "host_window.h"

namespace {

constexpr int Padding = BoxPadding;
constexpr int ButtonWidth = 90;
constexpr int ButtonGap = 8;
// The window manager's title font is wider than ours: room for its characters, its buttons and
// the frame, so the title is shown whole.
constexpr int TitleCharacterWidth = 9;
constexpr int TitleDecorations = 96;
constexpr int SmallestWidth = 240;
constexpr int LargestWidth = 1000;


constexpr int CharacterWidth = BoxCharacterWidth;
constexpr int LineHeight = 13;
constexpr int ButtonHeight = 19;

}  // namespace

std::string WrapBoxText(const std::string& text, size_t columns)
{
    std::string wrapped;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        std::string line = text.substr(lineStart, lineEnd - lineStart);
        while (line.size() > columns) {
            // The last blank that leaves the line within its columns; a word longer than a line
            // is broken where the line is full.
            size_t cut = line.rfind(' ', columns);
            size_t next = cut;
            if (cut == std::string::npos || cut == 0) {
                cut = next = columns;
            } else {
                while (cut > 0 && line[cut - 1] == ' ') --cut;
                while (next < line.size() && line[next] == ' ') ++next;
            }
            wrapped += line.substr(0, cut);
            wrapped += '\n';
            line.erase(0, next);
        }
        wrapped += line;
        if (lineEnd == text.size()) break;
        wrapped += '\n';
        lineStart = lineEnd + 1;
    }
    return wrapped;
}

BoxSize MessageBoxSize(const std::string& title, const std::string& text, size_t buttons)
{
    size_t longest = 0, lines = 1, current = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    const int textWidth = static_cast<int>(longest) * CharacterWidth;
    const int buttonsWidth = static_cast<int>(buttons) * (ButtonWidth + ButtonGap) - ButtonGap;
    const int titleWidth = static_cast<int>(title.size()) * TitleCharacterWidth + TitleDecorations;
    int width = std::max({textWidth + 2 * Padding, buttonsWidth + 2 * Padding, titleWidth, SmallestWidth});
    width = std::min(width, LargestWidth);
    const int height = 2 * Padding + static_cast<int>(lines) * LineHeight + Padding + ButtonHeight;
    return BoxSize{width, height};
}

int RunMessageBox(const std::string& title, const std::string& message, const std::vector<MessageBoxButton>& buttons)
{
    const std::string text = WrapBoxText(message, BoxTextColumns);
    const BoxSize size = MessageBoxSize(title, text, buttons.size());
    HostWindow host;
    std::string error;
    if (!OpenHostWindow(host, title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.Width, size.Height, 0,
                        error)) {
        return -1;
    }
    if (SDL_Window* owner = MainSdlWindow()) SDL_SetWindowModalFor(host.Window, owner);
    int escapeButton = static_cast<int>(buttons.size()) - 1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].Cancel) escapeButton = static_cast<int>(i);
    }
    int chosen = -1;
    bool ended = false;
    while (chosen < 0 && !ended) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            do {
                if (event.type == SDL_QUIT) {
                    // Asked to end: the box goes as if cancelled, and the program then ends as the
                    // close box would end it.
                    ForwardQuit();
                    ended = true;
                    break;
                }
                if (!OwnsEvent(host, event)) continue;
                FeedGui(host, event);
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) chosen = escapeButton;
                if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
                    const SDL_Keycode key = event.key.keysym.sym;
                    if (key == SDLK_ESCAPE) chosen = escapeButton;
                    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) chosen = 0;
                }
            } while (chosen < 0 && SDL_PollEvent(&event));
        }
        ReapViewers();
        PresentMainWindow();
        if (chosen >= 0 || ended) break;
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(host.Renderer, &width, &height);
        BeginGui(host);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
        ImGui::Begin("##box", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        ImGui::SetCursorPos(ImVec2(Padding, Padding));
        ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
        ImGui::SetCursorPos(ImVec2(Padding, static_cast<float>(height - Padding - ButtonHeight)));
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (i > 0) ImGui::SameLine(0, ButtonGap);
            if (ImGui::Button(buttons[i].Text, ImVec2(ButtonWidth, 0))) chosen = static_cast<int>(i);
        }
        ImGui::End();
        SDL_SetRenderDrawColor(host.Renderer, 240, 240, 240, 255);
        SDL_RenderClear(host.Renderer);
        EndGuiAndPresent(host);
    }
    CloseHostWindow(host);
    return ended ? escapeButton : chosen;
}

void ForwardQuit()
{
    // The event stays for the main loop, which closes the window as the close box does.
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}
