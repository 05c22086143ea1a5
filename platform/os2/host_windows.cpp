// What the backends may read of the window table to show it.
#include <algorithm>

#include "backend.h"
#include "pm_core.h"

using namespace os2core;

namespace {

// Gives backends a copied view of the window table, so they need not touch WindowRecord
// themselves. A backend can list a parent's children with HostChildWindows, then pass each handle
// to QueryHostWindow for its details. KindOf translates the internal window kind into the one
// backends know.
HostWindowKind KindOf(WindowKind kind)
{
    switch (kind) {
    case WindowKind::Frame: return HostWindowKind::Frame;
    case WindowKind::Client: return HostWindowKind::Client;
    case WindowKind::Dialog: return HostWindowKind::Dialog;
    case WindowKind::Control: return HostWindowKind::Control;
    }
    return HostWindowKind::Client;
}

}  // namespace

bool QueryHostWindow(HWND hwnd, HostWindowInfo& info)
{
    const WindowRecord* window = FindWindow(hwnd);
    // An unknown handle leaves the caller's info as it was; on success it is cleared first, so no
    // old values remain.
    if (window == nullptr) return false;
    info = HostWindowInfo{};
    info.Handle = hwnd;
    info.Kind = KindOf(window->Kind);
    info.Parent = window->Parent;
    info.Client = window->Client;
    info.Id = window->Id;
    info.Style = window->Style;
    info.Text = window->Text;
    info.x = window->x;
    info.y = window->y;
    info.cx = window->cx;
    info.cy = window->cy;
    info.Visible = window->Visible;
    // Compared with the shared ActiveFrame rather than stored per window, so at most one handle is
    // reported active.
    info.Active = hwnd == ActiveFrame;
    info.HasMenu = window->HasMenu;
    info.MenuId = window->MenuId;
    info.IconId = window->IconId;
    info.ControlKind = window->ControlKind;
    info.CheckState = window->CheckState;
    info.ArmPosition = window->ArmPosition;
    info.ArmLimit = window->ArmLimit;
    info.IncrementSpacing = window->IncrementSpacing;
    return true;
}

std::vector<HWND> HostChildWindows(HWND parent)
{
    std::vector<const WindowRecord*> found;
    for (const WindowRecord& window : Windows) {
        if (window.InUse && window.Parent == parent) found.push_back(&window);
    }
    // Table position says nothing about age, so the children are sorted to come out oldest first.
    std::sort(found.begin(), found.end(),
              [](const WindowRecord* a, const WindowRecord* b) { return a->CreationOrder < b->CreationOrder; });
    std::vector<HWND> handles;
    for (const WindowRecord* window : found) handles.push_back(window->Handle);
    return handles;
}
