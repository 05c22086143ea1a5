// The main window: the active frame shown as one SDL window, its menu bar drawn with ImGui above
// the client's pixels. PM places windows from the lower left of the screen, y up; SDL from the
// top left, y down: the conversion is done here and nowhere else.
#include <imgui.h>

#include <map>

#include "desktop_internal.h"
#include "host_window.h"
#include "keyboard.h"

namespace {

// State of the one window shown. MirrorFrame carries changes from the core to SDL,
// HandleMainWindowEvent carries the user's input back, and PresentMainWindow draws the client's
// pixels and the menu. Frame and Client are PM handles, queried afresh on each use, since the
// window behind them may be gone.
HostWindow Main;
HWND Frame = NULLHANDLE;
HWND Client = NULLHANDLE;
// The client's pixels as a texture of Main's renderer, remade when the surface changes size.
SDL_Texture* Picture = nullptr;
int PictureWidth = 0;
int PictureHeight = 0;
// Menu pictures by bitmap id, made on first use. A null entry records a bitmap that could not be
// had.
std::map<ULONG, SDL_Texture*> MenuTextures;
// What the window was last set to from the core, so that the echo of our own change is not
// taken for the user's.
int AppliedWidth = 0;
int AppliedHeight = 0;
LONG AppliedX = -1;
LONG AppliedY = -1;
std::string AppliedTitle;
// Files of the drop in progress, gathered until SDL reports it complete.
std::vector<std::string> Dropped;

// Window managers show an untitled window as "Unnamed": before the first cartridge names the
// frame, the program's name stands in.
std::string TitleOf(const HostWindowInfo& frame)
{
    return frame.Text.empty() ? std::string("Pelkor") : frame.Text;
}

// Added to the client's height for the window and used as the client's top edge when drawing, so
// both places must take it from here.
int MenuHeight(const HostWindowInfo& frame)
{
    return frame.HasMenu ? DesktopOptions().MenuHeight : 0;
}

SDL_Texture* MenuTexture(ULONG bitmapId)
{
    auto found = MenuTextures.find(bitmapId);
    if (found != MenuTextures.end()) return found->second;
    SDL_Texture* texture = nullptr;
    if (const BitmapResource* bitmap = FindBitmapResource(bitmapId)) {
        texture = SDL_CreateTexture(Main.Renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC, bitmap->Width,
                                    bitmap->Height);
        if (texture != nullptr) SDL_UpdateTexture(texture, nullptr, bitmap->Rgb.data(), bitmap->Width * 3);
    }
    // A failure is stored too, so a missing bitmap is not looked up again on every frame;
    // DrawMenuBar then shows the item's text.
    MenuTextures[bitmapId] = texture;
    return texture;
}

void SetIcon(ULONG iconId)
{
    const BitmapResource* icon = FindPointerResource(iconId);
    if (icon == nullptr) return;
    // The surface borrows the resource's pixels, three bytes each, and freeing it leaves them
    // alone. SDL only reads them, which is why the const can be cast away, and it keeps its own
    // copy for the icon.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon->Rgb.data()), icon->Width,
                                                              icon->Height, 24, icon->Width * 3, SDL_PIXELFORMAT_RGB24);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(Main.Window, surface);
    SDL_FreeSurface(surface);
}

// Must run while the renderer still lives: destroying a renderer frees its textures, and the
// pointers held here would then dangle.
void DropTextures()
{
    for (auto& entry : MenuTextures) {
        if (entry.second != nullptr) SDL_DestroyTexture(entry.second);
    }
    MenuTextures.clear();
    if (Picture != nullptr) SDL_DestroyTexture(Picture);
    Picture = nullptr;
    PictureWidth = PictureHeight = 0;
}

// Where SDL puts the window's inside for a PM frame at x, y (lower left of its border).
void DesktopPlace(const HostWindowInfo& frame, int& x, int& y)
{
    const PlatformOptions& options = DesktopOptions();
    x = static_cast<int>(frame.x + options.SizeBorder);
    // With a screen 1080 high, a frame at y 100 with cy 400, a border of 4 and a title bar of 20,
    // the frame's top is 1080 - 500 = 580 from the screen's top, and the inside starts at 604.
    y = static_cast<int>(options.ScreenHeight - (frame.y + frame.cy) + options.SizeBorder + options.TitleBarHeight);
}

void DrawMenuBar(const HostWindowInfo& frame, int width)
{
    const std::vector<MenuItemResource>* items = FindMenuResource(frame.MenuId);
    // Without a menu resource the bar's space stays reserved and shows the black background.
    if (items == nullptr) return;
    constexpr ImGuiWindowFlags BarFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                          ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollbar;
    const float height = static_cast<float>(MenuHeight(frame));
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(1, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(1, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##menubar", nullptr, BarFlags);
    const float itemSide = height - 5.0f;  // room for the button frame
    for (size_t i = 0; i < items->size(); ++i) {
        const MenuItemResource& item = (*items)[i];
        // Items may share a label or a picture, so the index keeps their ImGui ids apart.
        ImGui::PushID(static_cast<int>(i));
        bool chosen = false;
        SDL_Texture* texture = item.Kind == MenuItemKind::Bitmap ? MenuTexture(item.BitmapId) : nullptr;
        if (texture != nullptr) {
            chosen = ImGui::ImageButton(reinterpret_cast<ImTextureID>(texture), ImVec2(itemSide, itemSide),
                                        ImVec2(0, 0), ImVec2(1, 1), 1);
        } else {
            // A text item; an empty one is a blank place on the bar that still sends its command.
            std::string label = item.Text.empty() ? std::string("   ") : item.Text;
            chosen = ImGui::Button(label.c_str(), ImVec2(0, height - 2.0f));
        }
        // An item with command 0 can be pressed but sends nothing.
        if (chosen && item.Command != 0) HostMenuCommand(item.Command);
        ImGui::PopID();
        ImGui::SameLine();
    }
    ImGui::End();
    // Matches the four pushes above; a style added there must be counted here.
    ImGui::PopStyleVar(4);
}

void HandleResize(int width, int height)
{
    // SDL reports this event for SDL_SetWindowSize as well. MirrorFrame records the size before
    // setting it, so its own change ends here.
    if (width == AppliedWidth && height == AppliedHeight) return;
    HostWindowInfo frame;
    if (!QueryHostWindow(Frame, frame)) return;
    const PlatformOptions& options = DesktopOptions();
    // Recorded before the core is told, so that a MirrorFrame call for the new size finds nothing
    // to change.
    AppliedWidth = width;
    AppliedHeight = height;
    // The frame is the inside plus PM's borders and title bar; the client follows it.
    WinSetWindowPos(Frame, NULLHANDLE, 0, 0, width + 2 * options.SizeBorder,
                    height + options.TitleBarHeight + 2 * options.SizeBorder, SWP_SIZE);
}

void HandleKey(const SDL_KeyboardEvent& event)
{
    HostKey key;
    KeyFromSdl(event, key);
    HostKeyEvent(key);  // keys PM has no translation for are dropped
}

}  // namespace

// Null until MirrorFrame opens the window and again after CloseMainWindow; RunMessageBox then sets
// no owner.
SDL_Window* MainSdlWindow()
{
    return Main.Window;
}

// Brings the SDL window in line with a PM frame: opens, hides, retitles, resizes, moves or closes
// it. Only differences from the applied values reach SDL, so repeated calls for an unchanged frame
// are cheap.
void MirrorFrame(HWND hwnd)
{
    HostWindowInfo frame;
    if (!QueryHostWindow(hwnd, frame)) {
        // A frame that no longer exists closes the window only if it was the one shown.
        if (hwnd == Frame) CloseMainWindow();
        return;
    }
    if (Frame != NULLHANDLE && hwnd != Frame && IsOpen(Main)) {
        // A second frame: only the active one is shown.
        if (!frame.Active) return;
        CloseMainWindow();
    }
    HostWindowInfo client;
    bool hasClient = QueryHostWindow(frame.Client, client);
    const int width = hasClient ? static_cast<int>(client.cx) : static_cast<int>(frame.cx);
    // A client of 640 x 480 under a menu 40 high gives a window of 640 x 520. Without a client,
    // only the menu's height counts.
    const int height = (hasClient ? static_cast<int>(client.cy) : 0) + MenuHeight(frame);
    if (!frame.Visible || width <= 0 || height <= 0) {
        // Hidden rather than closed, so renderer and textures survive until the frame is visible
        // again.
        if (IsOpen(Main)) SDL_HideWindow(Main.Window);
        Frame = hwnd;
        Client = frame.Client;
        return;
    }
    int x = 0, y = 0;
    DesktopPlace(frame, x, y);
    if (!IsOpen(Main)) {
        std::string error;
        // Opened hidden, so that it first appears with its icon in place; the end of this function
        // shows it.
        if (!OpenHostWindow(Main, TitleOf(frame).c_str(), x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN,
                            error)) {
            std::fprintf(stderr, "pelkor: cannot open the window: %s\n", error.c_str());
            return;
        }
        AppliedTitle = TitleOf(frame);
        AppliedWidth = width;
        AppliedHeight = height;
        AppliedX = frame.x;
        AppliedY = frame.y;
        SetIcon(frame.IconId);
    }
    Frame = hwnd;
    Client = frame.Client;
    if (TitleOf(frame) != AppliedTitle) {
        AppliedTitle = TitleOf(frame);
        SDL_SetWindowTitle(Main.Window, AppliedTitle.c_str());
    }
    if (width != AppliedWidth || height != AppliedHeight) {
        AppliedWidth = width;
        AppliedHeight = height;
        SDL_SetWindowSize(Main.Window, width, height);
    }
    if (frame.x != AppliedX || frame.y != AppliedY) {
        AppliedX = frame.x;
        AppliedY = frame.y;
        SDL_SetWindowPosition(Main.Window, x, y);
    }
    // Raised only on the change from hidden to shown, so ordinary updates do not pull the window
    // to the front.
    if ((SDL_GetWindowFlags(Main.Window) & SDL_WINDOW_SHOWN) == 0) {
        SDL_ShowWindow(Main.Window);
        SDL_RaiseWindow(Main.Window);
    }
}

// Also called from the loops of the message box and of zenity, which keeps the window drawn while
// they wait. A hidden window returns before a GUI frame is begun, so each BeginGui here has its
// EndGuiAndPresent.
void PresentMainWindow()
{
    if (!IsOpen(Main) || (SDL_GetWindowFlags(Main.Window) & SDL_WINDOW_SHOWN) == 0) return;
    HostWindowInfo frame;
    if (!QueryHostWindow(Frame, frame)) return;
    const int menuHeight = MenuHeight(frame);
    ClientSurface surface;
    bool hasSurface =
        PlatformQuerySurface(Client, surface) && surface.Pixels != nullptr && surface.Width > 0 && surface.Height > 0;
    if (hasSurface && (surface.Width != PictureWidth || surface.Height != PictureHeight || Picture == nullptr)) {
        if (Picture != nullptr) SDL_DestroyTexture(Picture);
        Picture = SDL_CreateTexture(Main.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    static_cast<int>(surface.Width), static_cast<int>(surface.Height));
        PictureWidth = static_cast<int>(surface.Width);
        PictureHeight = static_cast<int>(surface.Height);
    }
    if (hasSurface && Picture != nullptr) {
        // Four bytes a pixel, rows without gaps. The upload is repeated on every call, as the
        // pixels may have changed at the same size.
        SDL_UpdateTexture(Picture, nullptr, surface.Pixels, PictureWidth * 4);
    }
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(Main.Renderer, &width, &height);

    BeginGui(Main);
    // This only records the bar. It is drawn in EndGuiAndPresent, after the clear and the client's
    // picture, and so lies on top of them.
    if (frame.HasMenu) DrawMenuBar(frame, width);
    SDL_SetRenderDrawColor(Main.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Main.Renderer);
    if (hasSurface && Picture != nullptr) {
        SDL_Rect place = {0, menuHeight, PictureWidth, PictureHeight};
        SDL_RenderCopy(Main.Renderer, Picture, nullptr, &place);
    }
    EndGuiAndPresent(Main);
}

// True means the event was for this window, even where nothing was done with it. ImGui sees each
// one first; mouse events go no further than that.
bool HandleMainWindowEvent(const SDL_Event& event)
{
    if (!OwnsEvent(Main, event)) return false;
    FeedGui(Main, event);
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: HostFocusEvent(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: HostFocusEvent(false); break;
        case SDL_WINDOWEVENT_CLOSE: HostCloseEvent(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: HandleResize(event.window.data1, event.window.data2); break;
        default: break;
        }
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: HandleKey(event.key); return true;
    case SDL_DROPBEGIN: Dropped.clear(); return true;
    case SDL_DROPFILE:
        if (event.drop.file != nullptr) Dropped.emplace_back(event.drop.file);
        return true;
    case SDL_DROPCOMPLETE:
        // The whole drop is handed over as one list, not file by file.
        if (!Dropped.empty()) HostDropFiles(Dropped);
        Dropped.clear();
        return true;
    default: return true;
    }
}

// The textures go before the renderer that owns them. The applied values are reset even when no
// window is open, so nothing of the old frame is compared with the next one.
void CloseMainWindow()
{
    if (IsOpen(Main)) {
        DropTextures();
        CloseHostWindow(Main);
    }
    Frame = NULLHANDLE;
    Client = NULLHANDLE;
    AppliedWidth = AppliedHeight = 0;
    AppliedX = AppliedY = -1;
    AppliedTitle.clear();
    Dropped.clear();
}
