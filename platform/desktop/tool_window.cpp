// The program's tool window: an SDL window with its own ImGui context whose contents the program
// draws itself, for views the PM model has no controls for (the debugger's). The window is the
// main frame's companion: while either has the focus the program counts as active, so that a
// click in the tool window does not pause the game the tool looks at.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "desktop.h"
#include "desktop_internal.h"
#include "host_window.h"
#include "keyboard.h"

namespace {

constexpr int WindowGap = 8;

struct Texture {
    SDL_Texture* Handle = nullptr;
    int Width = 0;
    int Height = 0;
};

struct ToolWindow {
    HostWindow Host;
    ToolWindowHooks Hooks;
    std::map<int, Texture> Textures;
};

ToolWindow Tool;

void DropTextures()
{
    for (auto& [slot, texture] : Tool.Textures) {
        if (texture.Handle != nullptr) SDL_DestroyTexture(texture.Handle);
    }
    Tool.Textures.clear();
}

}  // namespace

bool OpenToolWindow(const char* title, int width, int height, const ToolWindowHooks& hooks, std::string& error)
{
    if (IsOpen(Tool.Host)) {
        Tool.Hooks = hooks;
        SDL_RaiseWindow(Tool.Host.Window);
        return true;
    }
    // Beside the main window where the screen has room, so that the game stays in sight.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect screen;
    if (SDL_Window* main = MainSdlWindow(); main != nullptr && SDL_GetDisplayUsableBounds(0, &screen) == 0) {
        int mainX = 0, mainY = 0, mainWidth = 0, mainHeight = 0, top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowPosition(main, &mainX, &mainY);
        SDL_GetWindowSize(main, &mainWidth, &mainHeight);
        SDL_GetWindowBordersSize(main, &top, &left, &bottom, &right);
        const int besideX = mainX + mainWidth + right + left + WindowGap;
        if (besideX + width <= screen.x + screen.w) {
            x = besideX;
            y = std::max(screen.y + top, mainY);
        }
    }
    if (!OpenHostWindow(Tool.Host, title, x, y, width, height, SDL_WINDOW_RESIZABLE, error)) {
        return false;
    }
    Tool.Hooks = hooks;
    SDL_RaiseWindow(Tool.Host.Window);
    return true;
}

void CloseToolWindow()
{
    if (!IsOpen(Tool.Host)) return;
    DropTextures();
    CloseHostWindow(Tool.Host);
    const ToolWindowHooks hooks = Tool.Hooks;
    Tool.Hooks = {};
    if (hooks.Closed != nullptr) hooks.Closed(hooks.Context);
}

bool ToolWindowOpen()
{
    return IsOpen(Tool.Host);
}

void SetToolWindowTitle(const char* title)
{
    if (IsOpen(Tool.Host)) SDL_SetWindowTitle(Tool.Host.Window, title);
}

uint32_t ToolWindowId()
{
    return IsOpen(Tool.Host) ? SDL_GetWindowID(Tool.Host.Window) : 0;
}

void* ToolWindowTexture(int slot, int width, int height, const uint8_t* rgba)
{
    if (!IsOpen(Tool.Host) || width <= 0 || height <= 0) return nullptr;
    Texture& texture = Tool.Textures[slot];
    if (texture.Handle == nullptr || texture.Width != width || texture.Height != height) {
        if (texture.Handle != nullptr) SDL_DestroyTexture(texture.Handle);
        texture.Handle =
            SDL_CreateTexture(Tool.Host.Renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        texture.Width = width;
        texture.Height = height;
        if (texture.Handle == nullptr) return nullptr;
    }
    // ABGR8888 as a 32-bit word is R, G, B, A in memory on a little-endian host.
    SDL_UpdateTexture(texture.Handle, nullptr, rgba, width * 4);
    return texture.Handle;
}

void PresentToolWindow()
{
    if (!IsOpen(Tool.Host) || Tool.Hooks.Draw == nullptr) return;
    BeginGui(Tool.Host);
    Tool.Hooks.Draw(Tool.Hooks.Context);
    SDL_SetRenderDrawColor(Tool.Host.Renderer, 240, 240, 240, 255);
    SDL_RenderClear(Tool.Host.Renderer);
    EndGuiAndPresent(Tool.Host);
}

bool HandleToolWindowEvent(const SDL_Event& event)
{
    if (!OwnsEvent(Tool.Host, event)) return false;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: CloseToolWindow(); return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: HostFocusEvent(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: HostFocusEvent(false); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (Tool.Hooks.Key != nullptr) {
            HostKey key;
            KeyFromSdl(event.key, key);
            // A key the tool takes is not also typed into the field that has ImGui's focus.
            if (Tool.Hooks.Key(Tool.Hooks.Context, key)) return true;
        }
        break;
    default: break;
    }
    FeedGui(Tool.Host, event);
    // ImGui of this version reads keys as held or not once a frame: a press and its release
    // handled before the next frame would never be seen. Each gets a frame of its own.
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) PresentToolWindow();
    return true;
}
