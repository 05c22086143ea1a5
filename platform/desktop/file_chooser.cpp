// Our own file chooser, for hosts without zenity: a window listing the folders and the files
// that match the pattern (without regard to case), in which the user walks the folders and picks
// a file with Open or a double click, or from the keyboard: the arrows, Home, End and the page
// keys move the selection, Enter opens it, Backspace goes to the parent folder, typing a name's
// first letters selects it, and the path field below the list takes a folder or a file typed
// or pasted in (relative to the folder shown). Esc or the close box cancels.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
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

std::vector<std::string> SplitPatterns(const std::string& patterns)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = patterns.find(';', start);
        std::string part = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

bool MatchesPattern(const std::string& name, const std::string& patterns)
{
    if (patterns.find(';') != std::string::npos) {
        for (const std::string& pattern : SplitPatterns(patterns)) {
            if (MatchesPattern(name, pattern)) return true;
        }
        return false;
    }
    const std::string& pattern = patterns;
    // Iterative wildcard match: remember the last '*' and retry from one character further.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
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

RowColour ChooserRowColour(bool selected, ChooserRowState state)
{
    // The selection is a full blue bar, the same under the mouse; any other row under the mouse
    // only a faint grey, so that hovering never looks like choosing.
    constexpr RowColour Selection = {0.26f, 0.59f, 0.98f, 0.85f};
    constexpr RowColour Hover = {0.0f, 0.0f, 0.0f, 0.10f};
    constexpr RowColour Press = {0.0f, 0.0f, 0.0f, 0.20f};
    if (selected) return Selection;
    switch (state) {
    case ChooserRowState::Plain: return Selection;  // drawn only for the selected row
    case ChooserRowState::Hovered: return Hover;
    case ChooserRowState::Pressed: return Press;
    }
    return Selection;
}

namespace {

constexpr size_t PathFieldSize = 4096;

// Letters typed within this time of each other make one name to find.
constexpr Uint32 FindPauseMilliseconds = 1000;

struct Chooser {
    HostWindow Host;
    std::string Pattern;
    std::filesystem::path Folder;
    std::vector<Entry> Entries;
    int Selected = -1;
    bool Done = false;
    bool Chosen = false;
    std::string Path;
    std::array<char, PathFieldSize> Field = {};
    bool FieldActive = false;   // the path field has the keyboard
    bool FieldEntered = false;  // Enter was pressed in the path field
    bool ScrollToSelected = false;
    std::string Finding;  // the letters typed so far
    Uint32 LastTyped = 0;
};

void ShowFolder(Chooser& chooser, const std::filesystem::path& folder, const std::string& select = std::string())
{
    chooser.Folder = folder;
    chooser.Entries = ListFolder(chooser.Folder, chooser.Pattern);
    chooser.Selected = chooser.Entries.empty() ? -1 : 0;
    for (size_t i = 0; i < chooser.Entries.size(); ++i) {
        if (!select.empty() && chooser.Entries[i].Name == select) chooser.Selected = static_cast<int>(i);
    }
    chooser.ScrollToSelected = true;
    chooser.Finding.clear();
}

void ShowParent(Chooser& chooser)
{
    if (chooser.Folder == chooser.Folder.root_path() || !chooser.Folder.has_parent_path()) return;
    // Back in the parent, the folder just left is selected.
    ShowFolder(chooser, chooser.Folder.parent_path(), chooser.Folder.filename().string());
}

// Opens a folder entry, or takes a file entry as the choice.
void Take(Chooser& chooser, const Entry& entry)
{
    if (entry.Folder) {
        if (entry.Name == "..") {
            ShowParent(chooser);
        } else {
            ShowFolder(chooser, chooser.Folder / entry.Name);
        }
        return;
    }
    chooser.Path = (chooser.Folder / entry.Name).string();
    chooser.Chosen = chooser.Done = true;
}

// What was typed into the path field: a folder is shown, a file is taken; anything else stays in
// the field for the user to mend.
void TakeField(Chooser& chooser)
{
    std::string typed(chooser.Field.data());
    if (typed.empty()) return;
    if (typed[0] == '~') {
        const char* home = std::getenv("HOME");
        if (home != nullptr) typed.replace(0, 1, home);
    }
    std::filesystem::path target = typed;
    if (target.is_relative()) target = chooser.Folder / target;
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
    if (error) resolved = target;
    if (std::filesystem::is_directory(resolved, error)) {
        ShowFolder(chooser, resolved);
        chooser.Field[0] = '\0';
    } else if (std::filesystem::is_regular_file(resolved, error)) {
        chooser.Path = resolved.string();
        chooser.Chosen = chooser.Done = true;
    }
}

// Selects the first entry whose name starts with the letters typed, without regard to case.
void Find(Chooser& chooser, const char* text)
{
    const Uint32 now = SDL_GetTicks();
    if (now - chooser.LastTyped > FindPauseMilliseconds) chooser.Finding.clear();
    chooser.LastTyped = now;
    chooser.Finding += text;
    const auto lower = [](std::string value) {
        for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return value;
    };
    const std::string wanted = lower(chooser.Finding);
    for (size_t i = 0; i < chooser.Entries.size(); ++i) {
        if (lower(chooser.Entries[i].Name).rfind(wanted, 0) == 0) {
            chooser.Selected = static_cast<int>(i);
            chooser.ScrollToSelected = true;
            return;
        }
    }
}

// The list's keys; false for a key the list does not use.
bool ListKey(Chooser& chooser, SDL_Keycode key)
{
    const int count = static_cast<int>(chooser.Entries.size());
    constexpr int PageRows = 10;
    int selected = chooser.Selected;
    switch (key) {
    case SDLK_UP: selected = std::max(0, selected - 1); break;
    case SDLK_DOWN: selected = std::min(count - 1, selected + 1); break;
    case SDLK_PAGEUP: selected = std::max(0, selected - PageRows); break;
    case SDLK_PAGEDOWN: selected = std::min(count - 1, selected + PageRows); break;
    case SDLK_HOME: selected = 0; break;
    case SDLK_END: selected = count - 1; break;
    case SDLK_BACKSPACE: ShowParent(chooser); return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        if (selected >= 0 && selected < count) Take(chooser, chooser.Entries[static_cast<size_t>(selected)]);
        return true;
    default: return false;
    }
    if (count == 0) return true;
    chooser.Selected = selected;
    chooser.ScrollToSelected = true;
    chooser.Finding.clear();
    return true;
}

void DrawFrame(Chooser& chooser)
{
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(chooser.Host.Renderer, &width, &height);
    BeginGui(chooser.Host);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
    ImGui::Begin("##chooser", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted(chooser.Folder.string().c_str());
    ImGui::TextDisabled("Files: %s", chooser.Pattern.c_str());
    const float bottomHeight = 2 * ImGui::GetFrameHeightWithSpacing() + 4;
    ImGui::BeginChild("##files", ImVec2(0, -bottomHeight), true);
    int taken = -1;
    for (int i = 0; i < static_cast<int>(chooser.Entries.size()); ++i) {
        const Entry& entry = chooser.Entries[static_cast<size_t>(i)];
        std::string label = entry.Folder ? "[" + entry.Name + "]" : entry.Name;
        ImGui::PushID(i);
        const bool selected = chooser.Selected == i;
        const auto colour = [selected](ChooserRowState state) {
            const RowColour c = ChooserRowColour(selected, state);
            return ImVec4(c.Red, c.Green, c.Blue, c.Alpha);
        };
        ImGui::PushStyleColor(ImGuiCol_Header, colour(ChooserRowState::Plain));
        ImGui::PushStyleColor(ImGuiCol_HeaderHovered, colour(ChooserRowState::Hovered));
        ImGui::PushStyleColor(ImGuiCol_HeaderActive, colour(ChooserRowState::Pressed));
        if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick)) {
            chooser.Selected = i;
            if (ImGui::IsMouseDoubleClicked(0)) taken = i;
        }
        ImGui::PopStyleColor(3);
        if (chooser.ScrollToSelected && chooser.Selected == i) ImGui::SetScrollHereY(0.5f);
        ImGui::PopID();
    }
    chooser.ScrollToSelected = false;
    ImGui::EndChild();
    ImGui::TextUnformatted("Path:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputText("##path", chooser.Field.data(), chooser.Field.size(), ImGuiInputTextFlags_EnterReturnsTrue)) {
        chooser.FieldEntered = true;
    }
    chooser.FieldActive = ImGui::IsItemActive();
    const bool canOpen = chooser.Selected >= 0 && chooser.Selected < static_cast<int>(chooser.Entries.size());
    bool openField = false;
    if (ImGui::Button("Open", ImVec2(90, 0))) {
        if (chooser.Field[0] != '\0')
            openField = true;
        else if (canOpen)
            taken = chooser.Selected;
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(90, 0))) chooser.Done = true;
    ImGui::End();
    SDL_SetRenderDrawColor(chooser.Host.Renderer, 240, 240, 240, 255);
    SDL_RenderClear(chooser.Host.Renderer);
    EndGuiAndPresent(chooser.Host);
    // Entries change only after the frame that listed them is finished.
    if (taken >= 0) Take(chooser, chooser.Entries[static_cast<size_t>(taken)]);
    if (openField || chooser.FieldEntered) {
        chooser.FieldEntered = false;
        TakeField(chooser);
    }
}

void Handle(Chooser& chooser, const SDL_Event& event)
{
    if (event.type == SDL_QUIT) {
        // Asked to end: the chooser goes as if cancelled, and the main loop gets the request.
        ForwardQuit();
        chooser.Done = true;
        return;
    }
    if (OwnsEvent(chooser.Host, event)) {
        // While the path field has the keyboard, keys and text are the field's.
        const bool listKey =
            !chooser.FieldActive && event.type == SDL_KEYDOWN && ListKey(chooser, event.key.keysym.sym);
        const bool found = !chooser.FieldActive && event.type == SDL_TEXTINPUT && event.text.text[0] != '\0';
        if (found) Find(chooser, event.text.text);
        if (!listKey && !found) FeedGui(chooser.Host, event);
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
    ShowFolder(chooser, std::filesystem::absolute(directory.empty() ? "." : directory, fsError), selectedName);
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
