// Host windows: an SDL window, its renderer and an ImGui context bound to both.
#include "host_window.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

// Whatever the host held before is closed first, so the same HostWindow can be opened again. On
// failure the fields are null, as after CloseHostWindow.
bool OpenHostWindow(HostWindow& host, const char* title, int x, int y, int width, int height, Uint32 flags,
                    std::string& error)
{
    CloseHostWindow(host);
    host.Window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (host.Window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    host.Renderer = SDL_CreateRenderer(host.Window, -1, 0);
    // With flags 0 SDL picks a driver itself; the software renderer is the second try where that
    // fails.
    if (host.Renderer == nullptr) host.Renderer = SDL_CreateRenderer(host.Window, -1, SDL_RENDERER_SOFTWARE);
    if (host.Renderer == nullptr) {
        error = SDL_GetError();
        SDL_DestroyWindow(host.Window);
        host.Window = nullptr;
        return false;
    }
    // Read after CloseHostWindow, so it cannot be the context just destroyed there. It is put back
    // at the end, so opening a dialog leaves the caller's context current.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    host.Gui = ImGui::CreateContext();
    ImGui::SetCurrentContext(host.Gui);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the layout is worth keeping
    io.LogFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGui_ImplSDL2_InitForSDLRenderer(host.Window);
    ImGui_ImplSDLRenderer_Init(host.Renderer);
    ImGui::SetCurrentContext(previous != nullptr ? previous : host.Gui);
    return true;
}

// The order matters: the ImGui backends keep their state in the current context and free textures
// of the renderer, so they go before both. The final reset makes a second close harmless.
void CloseHostWindow(HostWindow& host)
{
    if (host.Gui != nullptr) {
        ImGui::SetCurrentContext(host.Gui);
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(host.Gui);
    }
    if (host.Renderer != nullptr) SDL_DestroyRenderer(host.Renderer);
    if (host.Window != nullptr) SDL_DestroyWindow(host.Window);
    host = HostWindow{};
}

bool IsOpen(const HostWindow& host)
{
    return host.Window != nullptr;
}

Uint32 EventWindowId(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: return event.drop.windowID;
    default: return 0;
    }
}

// The null test is needed: SDL gives id 0 for no window, which would match events that belong to
// no window.
bool OwnsEvent(const HostWindow& host, const SDL_Event& event)
{
    return host.Window != nullptr && EventWindowId(event) == SDL_GetWindowID(host.Window);
}

void FeedGui(HostWindow& host, const SDL_Event& event)
{
    if (host.Gui == nullptr) return;
    ImGui::SetCurrentContext(host.Gui);
    ImGui_ImplSDL2_ProcessEvent(&event);
}

// The host must be open. The backends go first because ImGui::NewFrame reads the display size and
// time they fill in.
void BeginGui(HostWindow& host)
{
    ImGui::SetCurrentContext(host.Gui);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

// ImGui's drawing reaches the renderer only here, so the caller clears and draws its own picture
// beforehand.
void EndGuiAndPresent(HostWindow& host)
{
    ImGui::SetCurrentContext(host.Gui);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    SDL_RenderPresent(host.Renderer);
}
