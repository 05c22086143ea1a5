// The program's resources: bitmaps, the window icon, the menu bar and dialog templates.
//
// Models: what an OS/2 program keeps in its executable's resources, registered at start-up by
// the program itself: bitmaps by id as RGB pixels, pointer (icon) resources the same way, menus
// as a row of items (a bitmap or a text, and the command each sends, or a drop-down of texts), dialogs as a title, a size
// and a list of controls in dialog units.
//
// Deliberately not: resource files or compilers, nested submenus, menu item attributes, accelerators.
//
// How the program calls it: register before WinCreateStdWindow (menu, icon), GpiLoadBitmap
// (bitmaps) and WinDlgBox (dialogs). Registering an id again replaces the earlier entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os2_types.h"

// rgb: width x height x 3 bytes, rows top to bottom; copied. False for a size of 0 or a null pointer.
bool PlatformRegisterBitmap(ULONG id, LONG width, LONG height, const uint8_t* rgb);
bool PlatformRegisterPointer(ULONG id, LONG width, LONG height, const uint8_t* rgb);

enum class MenuItemKind {
    Bitmap,
    Text,
};

struct MenuItemResource {
    MenuItemKind Kind = MenuItemKind::Text;
    ULONG BitmapId = 0;  // a registered bitmap, for MenuItemKind::Bitmap
    std::string Text;    // for MenuItemKind::Text
    USHORT Command = 0;  // sent as WM_COMMAND when the item is chosen; 0 for none (shown greyed)
    // A text item with items of its own opens them as a drop-down menu of texts instead of
    // sending a command; the list may be registered again while the window lives.
    std::vector<MenuItemResource> Items;
};

bool PlatformRegisterMenu(ULONG id, const MenuItemResource* items, size_t count);

// The files the file dialog offers when the program opens it on a file rather than on a filter
// (the running cartridge's, to be selected): patterns such as "*.ROM;*.COL", ';' between them.
// Before one is registered, files with the selected one's extension are offered.
void PlatformRegisterFileFilter(const char* patterns);
const std::string& FindFileFilterResource();

enum class DialogControlKind {
    GroupBox,
    PushButton,
    AutoRadioButton,
    AutoCheckBox,
    Slider,
    Text,
};

struct DialogControlResource {
    ULONG Id = 0;
    DialogControlKind Kind = DialogControlKind::Text;
    std::string Text;
    LONG x = 0;  // dialog units from the lower left of the dialog
    LONG y = 0;
    LONG cx = 0;
    LONG cy = 0;
    ULONG Style = 0;  // WS_GROUP, WS_TABSTOP, DT_RIGHT for text, SLS_ for sliders
    // Sliders: how many increments and how many pixels apart; arm positions run from 0 to
    // (Increments - 1) x IncrementSpacing.
    LONG Increments = 0;
    LONG IncrementSpacing = 0;
};

struct DialogResource {
    ULONG Id = 0;
    std::string Title;
    LONG cx = 0;
    LONG cy = 0;
    std::vector<DialogControlResource> Controls;  // in creation order
};

bool PlatformRegisterDialog(const DialogResource& dialog);

// Look-ups for the core and the backends; null when the id is not registered.
struct BitmapResource {
    ULONG Id = 0;
    LONG Width = 0;
    LONG Height = 0;
    std::vector<uint8_t> Rgb;
};
const BitmapResource* FindBitmapResource(ULONG id);
const BitmapResource* FindPointerResource(ULONG id);
const std::vector<MenuItemResource>* FindMenuResource(ULONG id);
const DialogResource* FindDialogResource(ULONG id);
