// The help viewer: a text file in a scrolling window of its own, run as a separate process so
// that the emulator goes on while the user reads.
#include <imgui.h>

#include <fstream>
#include <sstream>

#include "file_io.h"
#include "desktop.h"
#include "host_window.h"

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
    bool done = false;
    while (!done) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 250)) {
            do {
                FeedGui(host, event);
                if (event.type == SDL_QUIT) done = true;
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
                if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) done = true;
            } while (SDL_PollEvent(&event));
        }
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(host.Renderer, &width, &height);
        BeginGui(host);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
        ImGui::Begin("##help", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        ImGui::BeginChild("##text", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
        ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
        ImGui::EndChild();
        ImGui::End();
        SDL_SetRenderDrawColor(host.Renderer, 255, 255, 255, 255);
        SDL_RenderClear(host.Renderer);
        EndGuiAndPresent(host);
    }
    CloseHostWindow(host);
    SDL_Quit();
    return 0;
}
