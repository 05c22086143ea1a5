// What the desktop backend's files share: the main window, dialog windows, host programs and the
// audio device, each in a file of its own.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "backend.h"

struct WaveDevice;

// main_window.cpp: the active frame as an SDL window.
void MirrorFrame(HWND frame);
void PresentMainWindow();
// True when the event belonged to the main window (and was handled).
bool HandleMainWindowEvent(const SDL_Event& event);
void CloseMainWindow();
SDL_Window* MainSdlWindow();
// The backend's ShowPicture, PictureFilterChanged and FullscreenChanged, carried out by the main
// window (the filter and the screen filled are kept for a window not open yet).
bool ShowMainPicture(HWND client, const HostPicture* picture);
void SetMainPictureFilter(PictureFilter filter);
void SetMainFullscreen(bool fullscreen);
// WinSetCapture's host side: SDL's relative mode holds and hides the pointer, and its motion
// goes to the capture as WM_MOUSEMOVE.
void SetMainPointerCaptured(bool captured);

// dialog_window.cpp: PM dialogs as windows of their own.
void MirrorDialog(HWND dialog);
void PresentDialogs();
bool HandleDialogEvent(const SDL_Event& event);
void CloseDialogs();

// tool_window.cpp: the program's tool window, drawn with the others and handed its own events.
void PresentToolWindow();
bool HandleToolWindowEvent(const SDL_Event& event);

// A key event as PM's keyboard translation wants it (the name points into SDL's own storage).
struct HostKey;
void KeyFromSdl(const SDL_KeyboardEvent& event, HostKey& key);

// desktop_backend.cpp: one SDL event to whichever window it belongs to; drops are collected here.
void DispatchEvent(const SDL_Event& event);
// x_errors.cpp: Xlib's errors reported instead of ending the program; a lost display connection
// says the program's last words before the end. Installed once SDL's X11 driver is up.
void InstallXErrorHandlers();

// host_programs.cpp: message boxes, the file dialog, viewer sessions.
ULONG DesktopMessageBox(const char* title, const char* text, ULONG style);
bool DesktopFileDialog(const char* title, const char* initialName, std::string& path);
APIRET DesktopStartSession(const char* program, const std::vector<std::string>& arguments);
// Collects viewers that have ended, so that none stays a zombie.
void ReapViewers();

// message_box.cpp: a box of our own sized to its title and text; the index of the button chosen
// (Esc and the close box choose the Cancel button, else the last one), or -1 when no window could
// be opened. A quit request ends it as Esc would and is passed on to the main loop.
struct MessageBoxButton {
    const char* Text;
    bool Cancel;
};
// A box's text with its long lines broken between words into lines of at most `columns`
// characters, and the window that holds a text (already broken) with its title and buttons.
// ImGui's built-in font is 7 x 13 pixels a character; the box is laid out before any frame.
constexpr size_t BoxTextColumns = 72;
constexpr int BoxCharacterWidth = 7;
constexpr int BoxPadding = 16;
std::string WrapBoxText(const std::string& text, size_t columns);
struct BoxSize {
    int Width;
    int Height;
};
BoxSize MessageBoxSize(const std::string& title, const std::string& text, size_t buttons);
int RunMessageBox(const std::string& title, const std::string& text, const std::vector<MessageBoxButton>& buttons);
// Puts a quit request back for the main loop, after a modal loop of ours has ended because of it.
void ForwardQuit();

// file_chooser.cpp: our own chooser, for hosts without zenity: opens in directory listing its
// folders and the files that match pattern, with the file called selected (if any) selected;
// true with the chosen path.
bool RunFileChooser(const std::string& title, const std::string& directory, const std::string& pattern,
                    const std::string& selected, std::string& path);
// Case-blind match of a file name with a '*' and '?' pattern, or with any of several patterns
// separated by ';' ("*.ROM;*.COL").
bool MatchesPattern(const std::string& name, const std::string& patterns);
// The patterns of such a list, empty ones left out.
std::vector<std::string> SplitPatterns(const std::string& patterns);
// zenity's --file-filter value for such a list: its name, then each pattern in lower and upper case.
std::string ZenityFileFilter(const std::string& patterns);
// The chooser's row backgrounds, drawn over its light grey: a selected row, and an unselected
// one under the mouse or pressed (ImGui draws Plain only for a selected row).
struct RowColour {
    float Red, Green, Blue, Alpha;
};
enum class ChooserRowState { Plain, Hovered, Pressed };
RowColour ChooserRowColour(bool selected, ChooserRowState state);

// desktop_audio.cpp: the waveaudio device on SDL audio.
ULONG DesktopAudioOpen(WaveDevice& device);
void DesktopAudioStart(WaveDevice& device);
void DesktopAudioStop(WaveDevice& device);
void DesktopAudioClose(WaveDevice& device);
uint64_t DesktopAudioPlayed(WaveDevice& device);
// Ends SDL's audio side once every device is closed.
void DesktopAudioShutdown();

// desktop_sticks.cpp: host joysticks as the game port's sticks A and B, hot-plugged.
void StartHostSticks();
// True when the event was a joystick's.
bool HandleStickEvent(const SDL_Event& event);
void StopHostSticks();

// The options the backend was started with (menu height, border sizes, screen size).
const PlatformOptions& DesktopOptions();
