// The main window: the active frame shown as one SDL window, its menu bar drawn with ImGui above
// the client's pixels, and DIVE's picture scaled over them by the renderer (the graphics card)
// from a texture of the picture's own size, through the filter chosen. Filling the screen, the
// window shows the picture alone, as large as its shape fits, and the menu bar and the client's
// strip under the picture (the status bar) only while the mouse is at the top of the screen.
// PM places windows from the lower left of the screen, y up; SDL from the top left, y down: the
// conversion is done here and nowhere else.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "crt_mask.h"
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

// DIVE's picture at its own size, and where in the client it goes (PM's units).
SDL_Texture* Scaled = nullptr;
int ScaledWidth = 0;
int ScaledHeight = 0;
bool PictureShown = false;
LONG PictureX = 0;
LONG PictureY = 0;
LONG PictureCx = 0;
LONG PictureCy = 0;
std::vector<uint32_t> Converted;
PictureFilter Filter = PictureFilter::Sharp;
// The CRT overlay for the picture's size on the screen.
SDL_Texture* Crt = nullptr;
int CrtWidth = 0;
int CrtHeight = 0;
int CrtLines = 0;
bool Fullscreen = false;
bool MouseAtTop = false;
bool PointerHeld = false;  // WinSetCapture holds the pointer: its motion is the capture's
// Rows at the very top of the screen that bring the hidden menu bar back.
constexpr int TopEdgeRows = 2;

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

void DropTextures()
{
    for (auto& entry : MenuTextures) {
        if (entry.second != nullptr) SDL_DestroyTexture(entry.second);
    }
    MenuTextures.clear();
    if (Picture != nullptr) SDL_DestroyTexture(Picture);
    Picture = nullptr;
    PictureWidth = PictureHeight = 0;
    if (Scaled != nullptr) SDL_DestroyTexture(Scaled);
    Scaled = nullptr;
    ScaledWidth = ScaledHeight = 0;
    if (Crt != nullptr) SDL_DestroyTexture(Crt);
    Crt = nullptr;
    CrtWidth = CrtHeight = CrtLines = 0;
    PictureShown = false;
}

void ApplyScaleMode()
{
    if (Scaled != nullptr) {
        SDL_SetTextureScaleMode(Scaled, Filter == PictureFilter::Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
}

// The picture's texture, then the CRT overlay when that filter is chosen, over place.
void DrawPicture(const SDL_Rect& place)
{
    if (Scaled == nullptr || place.w <= 0 || place.h <= 0) return;
    SDL_RenderCopy(Main.Renderer, Scaled, nullptr, &place);
    if (Filter != PictureFilter::Crt) return;
    if (Crt == nullptr || CrtWidth != place.w || CrtHeight != place.h || CrtLines != ScaledHeight) {
        if (Crt != nullptr) SDL_DestroyTexture(Crt);
        Crt = SDL_CreateTexture(Main.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, place.w, place.h);
        CrtWidth = place.w;
        CrtHeight = place.h;
        CrtLines = ScaledHeight;
        if (Crt != nullptr) {
            const std::vector<uint32_t> mask = BuildCrtMask(place.w, place.h, ScaledHeight);
            SDL_UpdateTexture(Crt, nullptr, mask.data(), place.w * 4);
            SDL_SetTextureBlendMode(Crt, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(Crt, SDL_ScaleModeNearest);
        }
    }
    if (Crt != nullptr) SDL_RenderCopy(Main.Renderer, Crt, nullptr, &place);
}

// The client's parts around the hole the picture makes in it: above, below, left and right.
std::array<SDL_Rect, 4> SurfaceParts(const SDL_Rect& hole)
{
    const int width = PictureWidth;
    const int height = PictureHeight;
    return {{
        {0, 0, width, hole.y},
        {0, hole.y + hole.h, width, height - hole.y - hole.h},
        {0, hole.y, hole.x, hole.h},
        {hole.x + hole.w, hole.y, width - hole.x - hole.w, hole.h},
    }};
}

// The client's pixels go up to the card, but for the place the picture covers: mostly only the
// status bar's rows, rather than the whole client each frame.
void UploadSurface(const ClientSurface& surface, const SDL_Rect& covered)
{
    const int width = static_cast<int>(surface.Width);
    const int height = static_cast<int>(surface.Height);
    SDL_Rect inside = {0, 0, width, height};
    SDL_Rect hole;
    if (!PictureShown || !SDL_IntersectRect(&covered, &inside, &hole)) {
        SDL_UpdateTexture(Picture, nullptr, surface.Pixels, width * 4);
        return;
    }
    for (const SDL_Rect& part : SurfaceParts(hole)) {
        if (part.w <= 0 || part.h <= 0) continue;
        const uint32_t* first = surface.Pixels + static_cast<size_t>(part.y) * width + part.x;
        SDL_UpdateTexture(Picture, &part, first, width * 4);
    }
}

// The client's pixels under the menu bar, but for the place the picture covers: a renderer
// without a graphics card (a virtual display) then copies only the status bar's rows.
void DrawSurface(const SDL_Rect& covered, int menuHeight)
{
    SDL_Rect inside = {0, 0, PictureWidth, PictureHeight};
    SDL_Rect hole;
    if (!PictureShown || !SDL_IntersectRect(&covered, &inside, &hole)) {
        SDL_Rect place = {0, menuHeight, PictureWidth, PictureHeight};
        SDL_RenderCopy(Main.Renderer, Picture, nullptr, &place);
        return;
    }
    for (const SDL_Rect& part : SurfaceParts(hole)) {
        if (part.w <= 0 || part.h <= 0) continue;
        SDL_Rect place = {part.x, menuHeight + part.y, part.w, part.h};
        SDL_RenderCopy(Main.Renderer, Picture, &part, &place);
    }
}

// The largest rectangle of the picture's shape in the area, centred.
SDL_Rect FitShape(int x, int y, int width, int height)
{
    SDL_Rect place = {x, y, width, height};
    if (PictureCx <= 0 || PictureCy <= 0 || width <= 0 || height <= 0) return place;
    const int64_t wide = static_cast<int64_t>(width) * PictureCy;
    const int64_t tall = static_cast<int64_t>(height) * PictureCx;
    if (wide > tall) {
        place.w = static_cast<int>(tall / PictureCy);
        place.x = x + (width - place.w) / 2;
    } else {
        place.h = static_cast<int>(wide / PictureCx);
        place.y = y + (height - place.h) / 2;
    }
    return place;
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
        ImGui::PushID(static_cast<int>(i));
        bool chosen = false;
        SDL_Texture* texture = item.Kind == MenuItemKind::Bitmap ? MenuTexture(item.BitmapId) : nullptr;
        if (texture != nullptr) {
            chosen = ImGui::ImageButton(reinterpret_cast<ImTextureID>(texture), ImVec2(itemSide, itemSide),
                                        ImVec2(0, 0), ImVec2(1, 1), 1);
        } else {
            // A text item; an empty one is a blank place on the bar that still sends its command.
            // Narrow side padding, so that every item fits on the bar of a zoom-1 window.
            std::string label = item.Text.empty() ? std::string("   ") : item.Text;
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, ImGui::GetStyle().FramePadding.y));
            chosen = ImGui::Button(label.c_str(), ImVec2(0, height - 2.0f));
            ImGui::PopStyleVar();
        }
        if (!item.Items.empty()) {
            // A drop-down: opened under its button, closed by a choice or a click elsewhere.
            const ImVec2 below(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
            if (chosen) ImGui::OpenPopup("##dropdown");
            ImGui::SetNextWindowPos(below);
            if (ImGui::BeginPopup("##dropdown")) {
                for (size_t k = 0; k < item.Items.size(); ++k) {
                    const MenuItemResource& entry = item.Items[k];
                    ImGui::PushID(static_cast<int>(k));
                    if (ImGui::MenuItem(entry.Text.c_str(), nullptr, false, entry.Command != 0)) {
                        HostMenuCommand(entry.Command);
                    }
                    ImGui::PopID();
                }
                ImGui::EndPopup();
            }
            chosen = false;
        }
        if (chosen && item.Command != 0) HostMenuCommand(item.Command);
        ImGui::PopID();
        ImGui::SameLine();
    }
    ImGui::End();
    ImGui::PopStyleVar(4);
}

void HandleResize(int width, int height)
{
    // The screen's size is not the frame's: the frame keeps its window size for the way back.
    if (Fullscreen) return;
    if (width == AppliedWidth && height == AppliedHeight) return;
    HostWindowInfo frame;
    if (!QueryHostWindow(Frame, frame)) return;
    const PlatformOptions& options = DesktopOptions();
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

void MirrorFrame(HWND hwnd)
{
    HostWindowInfo frame;
    if (!QueryHostWindow(hwnd, frame)) {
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
    const int height = (hasClient ? static_cast<int>(client.cy) : 0) + MenuHeight(frame);
    if (!frame.Visible || width <= 0 || height <= 0) {
        if (IsOpen(Main)) SDL_HideWindow(Main.Window);
        Frame = hwnd;
        Client = frame.Client;
        return;
    }
    int x = 0, y = 0;
    DesktopPlace(frame, x, y);
    if (!IsOpen(Main)) {
        std::string error;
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
    if ((SDL_GetWindowFlags(Main.Window) & SDL_WINDOW_SHOWN) == 0) {
        SDL_ShowWindow(Main.Window);
        SDL_RaiseWindow(Main.Window);
        if (Fullscreen) SDL_SetWindowFullscreen(Main.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

bool ShowMainPicture(HWND client, const HostPicture* picture)
{
    if (picture == nullptr) {
        PictureShown = false;
        return true;
    }
    if (!IsOpen(Main) || client != Client || picture->SourceWidth == 0 || picture->SourceHeight == 0) {
        PictureShown = false;
        return false;
    }
    const int width = static_cast<int>(picture->SourceWidth);
    const int height = static_cast<int>(picture->SourceHeight);
    if (Scaled == nullptr || width != ScaledWidth || height != ScaledHeight) {
        if (Scaled != nullptr) SDL_DestroyTexture(Scaled);
        Scaled = SDL_CreateTexture(Main.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        ScaledWidth = width;
        ScaledHeight = height;
        ApplyScaleMode();
        if (Scaled == nullptr) {
            ScaledWidth = ScaledHeight = 0;
            return false;
        }
    }
    // The colour numbers go through the palette on their way into the texture.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(Scaled, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* source =
            picture->Data + static_cast<size_t>(picture->SourceY + y) * picture->LineBytes + picture->SourceX;
        uint32_t* target = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < width; ++x) target[x] = 0xFF000000u | picture->Palette[source[x]];
    }
    SDL_UnlockTexture(Scaled);
    PictureX = picture->TargetX;
    PictureY = picture->TargetY;
    PictureCx = picture->TargetWidth;
    PictureCy = picture->TargetHeight;
    PictureShown = true;
    return true;
}

void SetMainPictureFilter(PictureFilter filter)
{
    Filter = filter;
    ApplyScaleMode();
}

void SetMainFullscreen(bool fullscreen)
{
    Fullscreen = fullscreen;
    MouseAtTop = false;
    if (IsOpen(Main) && (SDL_GetWindowFlags(Main.Window) & SDL_WINDOW_SHOWN) != 0) {
        SDL_SetWindowFullscreen(Main.Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
}

void SetMainPointerCaptured(bool captured)
{
    PointerHeld = captured;
    // Relative mode keeps the pointer in the window and reports motion past its edges.
    if (SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) != 0 && captured) {
        std::fprintf(stderr, "pelkor: the pointer cannot be held: %s\n", SDL_GetError());
    }
}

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
    // The picture's place in the client, from the top.
    const SDL_Rect covered = {static_cast<int>(PictureX), PictureHeight - static_cast<int>(PictureY + PictureCy),
                              static_cast<int>(PictureCx), static_cast<int>(PictureCy)};
    if (hasSurface && Picture != nullptr) UploadSurface(surface, covered);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(Main.Renderer, &width, &height);

    BeginGui(Main);
    const bool chrome = !Fullscreen || MouseAtTop;
    if (frame.HasMenu && chrome) DrawMenuBar(frame, width);
    SDL_SetRenderDrawColor(Main.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Main.Renderer);
    if (!Fullscreen) {
        if (hasSurface && Picture != nullptr) DrawSurface(covered, menuHeight);
        if (PictureShown) DrawPicture({covered.x, menuHeight + covered.y, covered.w, covered.h});
    } else {
        // The client's rows under the picture are the status bar; shown with the menu bar only.
        const int strip = chrome && hasSurface && Picture != nullptr
                              ? std::clamp(static_cast<int>(PictureY), 0, std::min(PictureHeight, height))
                              : 0;
        const int top = chrome ? menuHeight : 0;
        if (strip > 0) {
            const uint32_t fill = surface.Pixels[static_cast<size_t>(PictureHeight - strip / 2) * PictureWidth - 2];
            SDL_SetRenderDrawColor(Main.Renderer, (fill >> 16) & 0xFF, (fill >> 8) & 0xFF, fill & 0xFF, 255);
            SDL_Rect bar = {0, height - strip, width, strip};
            SDL_RenderFillRect(Main.Renderer, &bar);
            SDL_Rect from = {0, PictureHeight - strip, std::min(PictureWidth, width), strip};
            SDL_Rect to = {0, height - strip, from.w, strip};
            SDL_RenderCopy(Main.Renderer, Picture, &from, &to);
        }
        if (PictureShown) DrawPicture(FitShape(0, top, width, height - top - strip));
    }
    EndGuiAndPresent(Main);
}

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
    case SDL_MOUSEMOTION:
        if (PointerHeld) {
            // SDL's y runs downwards, PM's upwards.
            HostPointerMoved(event.motion.xrel, -event.motion.yrel);
            return true;
        }
        if (Fullscreen) {
            HostWindowInfo frame;
            const int shownRows = QueryHostWindow(Frame, frame) ? MenuHeight(frame) : 0;
            MouseAtTop = event.motion.y < (MouseAtTop ? std::max(shownRows, TopEdgeRows) : TopEdgeRows);
        }
        return true;
    case SDL_DROPBEGIN: Dropped.clear(); return true;
    case SDL_DROPFILE:
        if (event.drop.file != nullptr) Dropped.emplace_back(event.drop.file);
        return true;
    case SDL_DROPCOMPLETE:
        if (!Dropped.empty()) HostDropFiles(Dropped);
        Dropped.clear();
        return true;
    default: return true;
    }
}

void CloseMainWindow()
{
    if (IsOpen(Main)) {
        DropTextures();
        CloseHostWindow(Main);
    }
    Frame = NULLHANDLE;
    Client = NULLHANDLE;
    if (PointerHeld) SetMainPointerCaptured(false);
    AppliedWidth = AppliedHeight = 0;
    AppliedX = AppliedY = -1;
    AppliedTitle.clear();
    Dropped.clear();
}
