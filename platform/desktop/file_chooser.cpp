// Our own file chooser, for hosts without zenity: a window listing the folders and the files
// that match the pattern (without regard to case), in which the user walks the folders and picks
// a file with Open or a double click.
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "desktop_internal.h"
#include "host_window.h"

namespace {

struct Entry {
    std::string Name;
    bool Folder = false;
};

std::vector<Entry> ListFolder(const std::filesystem::path& folder, const std::string& pattern)
{
    std::vector<Entry> entries;
    std::error_code error;
    if (folder.has_parent_path() && folder != folder.root_path()) entries.push_back(Entry{"..", true});
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        bool isFolder = it->is_directory(kindError);
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') continue;
        if (isFolder || MatchesPattern(name, pattern)) entries.push_back(Entry{name, isFolder});
    }
    std::sort(entries.begin() + (entries.empty() || entries[0].Name != ".." ? 0 : 1), entries.end(),
              [](const Entry& a, const Entry& b) {
                  if (a.Folder != b.Folder) return a.Folder;
                  return a.Name < b.Name;
              });
    return entries;
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    // Iterative wildcard match: remember the last '*' and retry from one character further.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool RunFileChooser(const std::string& title, const std::string& directory, const std::string& pattern,
                    std::string& path)
{
    HostWindow host;
    std::string error;
    if (!OpenHostWindow(host, title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 560, 420,
                        SDL_WINDOW_RESIZABLE, error)) {
        std::fprintf(stderr, "pelkor: cannot open the file chooser: %s\n", error.c_str());
        return false;
    }
    if (SDL_Window* owner = MainSdlWindow()) SDL_SetWindowModalFor(host.Window, owner);
    std::error_code fsError;
    std::filesystem::path folder = std::filesystem::absolute(directory.empty() ? "." : directory, fsError);
    std::vector<Entry> entries = ListFolder(folder, pattern);
    int selected = -1;
    bool done = false, chosen = false;
    while (!done) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            do {
                if (OwnsEvent(host, event)) {
                    FeedGui(host, event);
                    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
                    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) done = true;
                }
                // Input for the windows behind waits until the choice is made, as with any modal dialog.
                if ((event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) && event.drop.file != nullptr) {
                    SDL_free(event.drop.file);
                }
            } while (SDL_PollEvent(&event));
        }
        PresentMainWindow();
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(host.Renderer, &width, &height);
        BeginGui(host);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
        ImGui::Begin("##chooser", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        ImGui::TextUnformatted(folder.string().c_str());
        ImGui::TextDisabled("Files: %s", pattern.c_str());
        const float buttonsHeight = ImGui::GetFrameHeightWithSpacing() + 4;
        ImGui::BeginChild("##files", ImVec2(0, -buttonsHeight), true);
        std::filesystem::path enter;
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const Entry& entry = entries[static_cast<size_t>(i)];
            std::string label = entry.Folder ? "[" + entry.Name + "]" : entry.Name;
            ImGui::PushID(i);
            if (ImGui::Selectable(label.c_str(), selected == i, ImGuiSelectableFlags_AllowDoubleClick)) {
                selected = i;
                if (ImGui::IsMouseDoubleClicked(0)) {
                    if (entry.Folder) {
                        enter = entry.Name == ".." ? folder.parent_path() : folder / entry.Name;
                    } else {
                        path = (folder / entry.Name).string();
                        chosen = done = true;
                    }
                }
            }
            ImGui::PopID();
        }
        ImGui::EndChild();
        const bool canOpen = selected >= 0 && selected < static_cast<int>(entries.size());
        if (ImGui::Button("Open", ImVec2(90, 0)) && canOpen) {
            const Entry& entry = entries[static_cast<size_t>(selected)];
            if (entry.Folder) {
                enter = entry.Name == ".." ? folder.parent_path() : folder / entry.Name;
            } else {
                path = (folder / entry.Name).string();
                chosen = done = true;
            }
        }
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(90, 0))) done = true;
        ImGui::End();
        SDL_SetRenderDrawColor(host.Renderer, 240, 240, 240, 255);
        SDL_RenderClear(host.Renderer);
        EndGuiAndPresent(host);
        if (!enter.empty()) {
            folder = enter;
            entries = ListFolder(folder, pattern);
            selected = -1;
        }
    }
    CloseHostWindow(host);
    return chosen;
}
