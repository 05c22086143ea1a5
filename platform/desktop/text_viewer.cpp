// The help viewer: a text file in a scrolling window of its own, run as a separate process so
// that the emulator goes on while the user reads. The wheel, the arrows, PgUp/PgDn and Home/End
// scroll; Ctrl+F opens a find field under the text, where Enter (and F3 anywhere) finds the next
// line holding what was typed, marked in the text; Esc closes the field, then the viewer.
#include <imgui.h>

#include <array>
#include <cmath>
#include <cstring>

#include "file_io.h"
#include "desktop.h"
#include "host_window.h"
#include "text_view.h"

namespace {

constexpr uint64_t LargestText = 4 * 1024 * 1024;

bool ReadText(const std::string& path, std::string& text, std::string& error)
{
    if (const char* reason = ReadRegularFile(path.c_str(), LargestText, text)) {
        error = reason;
        return false;
    }
    // Tabs and carriage returns would show as boxes.
    std::string shown;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\t')
            shown += "    ";
        else
            shown += c;
    }
    text = std::move(shown);
    return true;
}

}  // namespace

int RunTextViewer(const std::string& path)
{
    std::string text, error;
    if (!ReadText(path, text, error)) {
        std::fprintf(stderr, "pelkor: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "pelkor: no display to show %s on (%s)\n", path.c_str(), SDL_GetError());
        return 1;
    }
    size_t slash = path.find_last_of('/');
    std::string title = "Pelkor Help - " + (slash == std::string::npos ? path : path.substr(slash + 1));
    HostWindow host;
    if (!OpenHostWindow(host, title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 680, 520,
                        SDL_WINDOW_RESIZABLE, error)) {
        std::fprintf(stderr, "pelkor: cannot open the help window: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    TextView view = MakeTextView(text);
    std::array<char, 256> query = {};
    bool finding = false;       // the find field shows
    bool focusField = false;    // it takes the keyboard at the next frame
    bool moved = false;         // a key moved view.Top: the scroll follows it
    bool notFound = false;
    bool done = false;
    const auto find = [&] {
        view.Query = query.data();
        notFound = !FindNext(view);
        moved = true;
    };
    while (!done) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250)) {
            do {
                if (event.type == SDL_QUIT) done = true;
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
                bool used = false;
                if (event.type == SDL_KEYDOWN) {
                    const SDL_Keycode key = event.key.keysym.sym;
                    const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
                    used = true;
                    if (key == SDLK_ESCAPE) {
                        if (finding) {
                            finding = false;
                        } else {
                            done = true;
                        }
                    } else if (ctrl && key == SDLK_f) {
                        finding = focusField = true;
                    } else if (key == SDLK_F3 || (finding && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                        if (!finding) finding = focusField = true;
                        find();
                    } else if (key == SDLK_UP) {
                        ScrollLines(view, -1);
                    } else if (key == SDLK_DOWN) {
                        ScrollLines(view, 1);
                    } else if (key == SDLK_PAGEUP) {
                        ScrollPages(view, -1);
                    } else if (key == SDLK_PAGEDOWN) {
                        ScrollPages(view, 1);
                    } else if (key == SDLK_HOME && !finding) {
                        ScrollHome(view);
                    } else if (key == SDLK_END && !finding) {
                        ScrollEnd(view);
                    } else {
                        used = false;
                    }
                    moved = moved || used;
                }
                // The find field still hears its own editing keys.
                if (!used || event.type != SDL_KEYDOWN) FeedGui(host, event);
            } while (SDL_PollEvent(&event));
        }
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(host.Renderer, &width, &height);
        BeginGui(host);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
        ImGui::Begin("##help", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        const float fieldHeight = finding ? ImGui::GetFrameHeightWithSpacing() : 0.0f;
        ImGui::BeginChild("##text", ImVec2(0, -fieldHeight), false, ImGuiWindowFlags_HorizontalScrollbar);
        const float lineHeight = ImGui::GetTextLineHeight();
        view.PageLines = static_cast<size_t>(std::max(1.0f, std::floor(ImGui::GetWindowHeight() / lineHeight)));
        if (moved) {
            ImGui::SetScrollY(static_cast<float>(view.Top) * lineHeight);
            moved = false;
        } else {
            // The wheel or the scroll bar moved the text: keys go on from there.
            view.Top = static_cast<size_t>(ImGui::GetScrollY() / lineHeight + 0.5f);
        }
        if (view.Found >= 0) {
            const ImVec2 origin = ImGui::GetCursorScreenPos();
            const float y = origin.y + static_cast<float>(view.Found) * lineHeight;
            ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(origin.x - 2, y),
                                                      ImVec2(origin.x + ImGui::GetWindowWidth(), y + lineHeight),
                                                      IM_COL32(255, 230, 120, 255));
        }
        ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
        ImGui::EndChild();
        if (finding) {
            ImGui::TextUnformatted("Find:");
            ImGui::SameLine();
            ImGui::SetNextItemWidth(-90);
            if (focusField) {
                ImGui::SetKeyboardFocusHere();
                focusField = false;
            }
            if (ImGui::InputText("##find", query.data(), query.size(), ImGuiInputTextFlags_EnterReturnsTrue)) {
                find();
                focusField = true;  // Enter leaves the field; the next Enter finds again
            }
            ImGui::SameLine();
            ImGui::TextUnformatted(notFound ? "not found" : "");
        }
        ImGui::End();
        SDL_SetRenderDrawColor(host.Renderer, 255, 255, 255, 255);
        SDL_RenderClear(host.Renderer);
        EndGuiAndPresent(host);
    }
    CloseHostWindow(host);
    SDL_Quit();
    return 0;
}
