// What the desktop asks of other programs and of its own windows: message boxes (ours), the file
// dialog (zenity where installed, else our chooser) and viewer sessions (the user's viewer, with
// ours when that one is missing or fails). Viewers are collected as they end. Programs are always
// started with an argument vector; no shell ever sees a file name.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop_internal.h"
#include "resources.h"

extern char** environ;

namespace {

// A viewer process, and the file our own viewer shows instead when the user's viewer fails.
struct Viewer {
    pid_t Pid;
    std::string Fallback;
};
std::vector<Viewer> Viewers;
std::string LastDirectory;  // where the last choice was made, so the next one starts there
std::string LastPattern;    // the filter the program asked for last

struct BoxButton {
    ULONG Id;
    const char* Text;
};

std::vector<BoxButton> ButtonsFor(ULONG style)
{
    switch (style & 0x000F) {
    case MB_OKCANCEL: return {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "Retry"}, {MBID_CANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{MBID_ABORT, "Abort"}, {MBID_RETRY, "Retry"}, {MBID_IGNORE, "Ignore"}};
    case MB_YESNO: return {{MBID_YES, "Yes"}, {MBID_NO, "No"}};
    case MB_YESNOCANCEL: return {{MBID_YES, "Yes"}, {MBID_NO, "No"}, {MBID_CANCEL, "Cancel"}};
    case MB_CANCEL: return {{MBID_CANCEL, "Cancel"}};
    case MB_ENTER: return {{MBID_ENTER, "Enter"}};
    case MB_ENTERCANCEL: return {{MBID_ENTER, "Enter"}, {MBID_CANCEL, "Cancel"}};
    default: return {{MBID_OK, "OK"}};
    }
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameNameIgnoringCase(const std::string& a, const char* b)
{
    return std::equal(a.begin(), a.end(), b, b + std::strlen(b), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

// The program's own path, so the help viewer is this program in its viewer role.
std::string OwnExecutable()
{
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return std::string();
    buffer[length] = '\0';
    return buffer;
}

bool FindInPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string paths = path;
    size_t start = 0;
    while (start <= paths.size()) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos) end = paths.size();
        std::string candidate = paths.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Starts argv[0] found on PATH (or by its path); the child's id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, int stdoutFd = -1)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    pid_t pid = -1;
    int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

// zenity's answer: 1 chosen, 0 cancelled, -1 it could not run. The windows keep being drawn
// while it is open; input to them waits, as PM holds it back from a dialog's owner.
int AskZenity(const std::string& title, const std::string& directory, const std::string& selected,
              const std::string& pattern, std::string& path)
{
    if (!FindInPath("zenity")) return -1;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> arguments = {
        "zenity",
        "--file-selection",
        "--title=" + title,
        "--filename=" + (directory.empty() ? std::string(".") : directory) + "/" + selected,
        "--file-filter=" + ZenityFileFilter(pattern),
        "--file-filter=All files | *"};
    pid_t pid = Spawn(arguments, pipeFds[1]);
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return -1;
    }
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    std::string output;
    int status = 0;
    for (;;) {
        char chunk[512];
        ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
        if (got > 0) output.append(chunk, static_cast<size_t>(got));
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) {
            // Asked to end: zenity goes as if cancelled; the quit stays queued for the main loop.
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            close(pipeFds[0]);
            return 0;
        }
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
        PresentMainWindow();
        SDL_Delay(30);
    }
    for (;;) {
        char chunk[512];
        ssize_t got = read(pipeFds[0], chunk, sizeof chunk);
        if (got <= 0) break;
        output.append(chunk, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    if (!WIFEXITED(status)) return -1;
    if (WEXITSTATUS(status) == 1) return 0;
    if (WEXITSTATUS(status) != 0) return -1;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty()) return 0;
    path = output;
    return 1;
}

}  // namespace

std::string ZenityFileFilter(const std::string& patterns)
{
    // zenity's globs are blank-separated and heed case: each pattern in both cases.
    std::string filter = patterns + " |";
    for (const std::string& one : SplitPatterns(patterns)) {
        std::string lower = one, upper = one;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        filter += " " + lower;
        if (upper != lower) filter += " " + upper;
    }
    return filter;
}

ULONG DesktopMessageBox(const char* title, const char* text, ULONG style)
{
    std::vector<BoxButton> buttons = ButtonsFor(style);
    std::vector<MessageBoxButton> shown;
    for (const BoxButton& button : buttons) {
        shown.push_back(MessageBoxButton{button.Text, button.Id == MBID_CANCEL || buttons.size() == 1});
    }
    const int chosen = RunMessageBox(title, text, shown);
    if (chosen < 0) {
        // No box could be shown: the message still reaches the user, and the first button stands.
        std::fprintf(stderr, "pelkor: %s: %s\n", title, text);
        return buttons.front().Id;
    }
    return buttons[static_cast<size_t>(chosen)].Id;
}

bool DesktopFileDialog(const char* title, const char* initialName, std::string& path)
{
    // The initial name is a filter ("*.ROM") or, after a choice, a file: the dialog then opens in
    // its folder with it selected, still offering what the last filter offered.
    std::string initial = initialName;
    size_t slash = initial.find_last_of('/');
    std::string directory = slash == std::string::npos ? std::string() : initial.substr(0, slash);
    std::string last = slash == std::string::npos ? initial : initial.substr(slash + 1);
    std::string pattern = last, selected;
    if (last.find_first_of("*?") == std::string::npos) {
        selected = last;
        // Before any filter was asked for, the program's registered one is offered, else files
        // like the one selected.
        const size_t dot = last.find_last_of('.');
        pattern = !LastPattern.empty()               ? LastPattern
                  : !FindFileFilterResource().empty() ? FindFileFilterResource()
                  : dot == std::string::npos         ? std::string("*")
                                                     : "*" + last.substr(dot);
    }
    if (pattern.empty()) pattern = "*";
    LastPattern = pattern;
    if (directory.empty()) directory = LastDirectory;
    if (directory.empty()) {
        char current[4096];
        if (getcwd(current, sizeof current) != nullptr) directory = current;
    }
    std::string chosen;
    int answer = AskZenity(title, directory, selected, pattern, chosen);
    if (answer < 0) answer = RunFileChooser(title, directory, pattern, selected, chosen) ? 1 : 0;
    if (answer != 1) return false;
    size_t end = chosen.find_last_of('/');
    if (end != std::string::npos) LastDirectory = end == 0 ? std::string("/") : chosen.substr(0, end);
    path = chosen;
    return true;
}

namespace {

// Our own viewer: this program in its viewer role.
pid_t StartOwnViewer(const std::string& file)
{
    std::string self = OwnExecutable();
    if (self.empty()) return -1;
    // A file name starting with '-' is still a file name to our viewer.
    return Spawn({self, "--view", "--", file});
}

}  // namespace

APIRET DesktopStartSession(const char* program, const std::vector<std::string>& arguments)
{
    const std::string name = BaseName(program);
    std::vector<std::string> command;
    std::string fallback;
    if (SameNameIgnoringCase(name, "VIEW.EXE")) {
        std::string self = OwnExecutable();
        if (self.empty()) return ERROR_FILE_NOT_FOUND;
        command = {self, "--view", "--"};
    } else if (SameNameIgnoringCase(name, "E.EXE")) {
        // The user's own viewer: $VISUAL (its words split on blanks, as a command line is), else
        // the desktop's opener; where neither can show the file, our own viewer does.
        const char* visual = std::getenv("VISUAL");
        if (visual != nullptr && *visual != '\0') {
            std::string word;
            for (const char* c = visual;; ++c) {
                if (*c == '\0' || *c == ' ' || *c == '\t') {
                    if (!word.empty()) command.push_back(word);
                    word.clear();
                    if (*c == '\0') break;
                } else {
                    word += *c;
                }
            }
        }
        if (command.empty()) command = {"xdg-open"};
        if (arguments.size() == 1) fallback = arguments.front();
    } else {
        command = {program};
    }
    for (const std::string& argument : arguments) command.push_back(argument);
    pid_t pid = (command.front().find('/') != std::string::npos || FindInPath(command.front())) ? Spawn(command) : -1;
    if (pid < 0 && !fallback.empty()) {
        pid = StartOwnViewer(fallback);
        fallback.clear();
    }
    if (pid < 0) return ERROR_FILE_NOT_FOUND;
    Viewers.push_back(Viewer{pid, fallback});
    return NO_ERROR;
}

void ReapViewers()
{
    std::vector<std::string> failed;
    Viewers.erase(std::remove_if(Viewers.begin(), Viewers.end(),
                                 [&failed](const Viewer& viewer) {
                                     int status = 0;
                                     if (waitpid(viewer.Pid, &status, WNOHANG) == 0) return false;
                                     // The opener found nothing to show the file with.
                                     const bool failedToShow = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
                                     if (failedToShow && !viewer.Fallback.empty()) failed.push_back(viewer.Fallback);
                                     return true;
                                 }),
                  Viewers.end());
    for (const std::string& file : failed) {
        pid_t pid = StartOwnViewer(file);
        if (pid >= 0) Viewers.push_back(Viewer{pid, std::string()});
    }
}
