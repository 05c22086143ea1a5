// One host window with its renderer and its own Dear ImGui context: the building block of the
// main window, dialogs, the file chooser and the help viewer.
#pragma once

#include <SDL.h>

#include <string>

struct ImGuiContext;

struct HostWindow {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    ImGuiContext* Gui = nullptr;
};

// x, y: SDL_WINDOWPOS_CENTERED or a place on the desktop. False with SDL's reason.
bool OpenHostWindow(HostWindow& host, const char* title, int x, int y, int width, int height, Uint32 flags,
                    std::string& error);
void CloseHostWindow(HostWindow& host);
bool IsOpen(const HostWindow& host);

// The SDL window id an event is meant for, 0 for events of no window (joysticks, quit, drops
// without a window).
Uint32 EventWindowId(const SDL_Event& event);
bool OwnsEvent(const HostWindow& host, const SDL_Event& event);
// Hands an event to the window's ImGui context.
void FeedGui(HostWindow& host, const SDL_Event& event);

// Starts a frame of the window's ImGui context (and makes it current).
void BeginGui(HostWindow& host);
// Finishes the ImGui frame and draws it over what the renderer holds, then presents.
void EndGuiAndPresent(HostWindow& host);
