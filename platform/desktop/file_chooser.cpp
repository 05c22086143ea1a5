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

namespace {

struct Chooser {
    HostWindow Host;
    std::string Pattern;
    std::filesystem::path Folder;
    std::vector<Entry> Entries;
    int Selected = -1;
    bool Done = false;
    bool Chosen = false;
    std::string Path;
};

// Opens a folder entry, or takes a file entry as the choice.
void Take(Chooser& chooser, const Entry& entry)
{
    if (entry.Folder) {
        chooser.Folder = entry.Name == ".." ? chooser.Folder.parent_path() : chooser.Folder / entry.Name;
        chooser.Entries = ListFolder(chooser.Folder, chooser.Pattern);
        chooser.Selected = -1;
        return;
    }
    chooser.Path = (chooser.Folder / entry.Name).string();
    chooser.Chosen = chooser.Done = true;
}

void DrawFrame(Chooser& chooser)
{
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(chooser.Host.Renderer, &width, &height);
    BeginGui(chooser.Host);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    ImGui::Begin("##chooser", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted(chooser.Folder.string().c_str());
    ImGui::TextDisabled("Files: %s", chooser.Pattern.c_str());
    const float buttonsHeight = ImGui::GetFrameHeightWithSpacing() + 4;
    ImGui::BeginChild("##files", ImVec2(0, -buttonsHeight), true);
    int taken = -1;
    for (int i = 0; i < static_cast<int>(chooser.Entries.size()); ++i) {
        const Entry& entry = chooser.Entries[static_cast<size_t>(i)];
        std::string label = entry.Folder ? "[" + entry.Name + "]" : entry.Name;
        ImGui::PushID(i);
        if (ImGui::Selectable(label.c_str(), chooser.Selected == i, ImGuiSelectableFlags_AllowDoubleClick)) {
            chooser.Selected = i;
            if (ImGui::IsMouseDoubleClicked(0)) taken = i;
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
    const bool canOpen = chooser.Selected >= 0 && chooser.Selected < static_cast<int>(chooser.Entries.size());
    if (ImGui::Button("Open", ImVec2(90, 0)) && canOpen) taken = chooser.Selected;
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0))) chooser.Done = true;
    ImGui::End();
    SDL_SetRenderDrawColor(chooser.Host.Renderer, 240, 240, 240, 255);
    SDL_RenderClear(chooser.Host.Renderer);
    EndGuiAndPresent(chooser.Host);
    // Entries change only after the frame that listed them is finished.
    if (taken >= 0) Take(chooser, chooser.Entries[static_cast<size_t>(taken)]);
}

void Handle(Chooser& chooser, const SDL_Event& event)
{
    if (OwnsEvent(chooser.Host, event)) {
        FeedGui(chooser.Host, event);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) chooser.Done = true;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) chooser.Done = true;
        // ImGui reads the buttons once a frame: each press and release gets a frame of its own.
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) DrawFrame(chooser);
    }
    // Input for the windows behind waits until the choice is made, as with any modal dialog.
    if ((event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) && event.drop.file != nullptr) {
        SDL_free(event.drop.file);
    }
}

}  // namespace

bool RunFileChooser(const std::string& title, const std::string& directory, const std::string& pattern,
                    const std::string& selectedName, std::string& path)
{
    Chooser chooser;
    std::string error;
    if (!OpenHostWindow(chooser.Host, title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 560, 420,
                        SDL_WINDOW_RESIZABLE, error)) {
        std::fprintf(stderr, "pelkor: cannot open the file chooser: %s\n", error.c_str());
        return false;
    }
    if (SDL_Window* owner = MainSdlWindow()) SDL_SetWindowModalFor(chooser.Host.Window, owner);
    std::error_code fsError;
    chooser.Pattern = pattern;
    chooser.Folder = std::filesystem::absolute(directory.empty() ? "." : directory, fsError);
    chooser.Entries = ListFolder(chooser.Folder, pattern);
    for (size_t i = 0; i < chooser.Entries.size(); ++i) {
        if (!chooser.Entries[i].Folder && chooser.Entries[i].Name == selectedName) chooser.Selected = static_cast<int>(i);
    }
    while (!chooser.Done) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            do {
                Handle(chooser, event);
            } while (!chooser.Done && SDL_PollEvent(&event));
        }
        PresentMainWindow();
        if (!chooser.Done) DrawFrame(chooser);
    }
    CloseHostWindow(chooser.Host);
    if (chooser.Chosen) path = chooser.Path;
    return chooser.Chosen;
}
