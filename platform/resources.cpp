// The resource registry.
#include "resources.h"

#include <map>

#include "test_hooks.h"

namespace {

std::map<ULONG, BitmapResource> Bitmaps;
std::map<ULONG, BitmapResource> Pointers;
std::map<ULONG, std::vector<MenuItemResource>> Menus;
std::string FileFilter;
std::map<ULONG, DialogResource> Dialogs;

// Bounds one picture to 4096 x 4096 x 3 = 50331648 bytes.
constexpr LONG MaxResourceSide = 4096;

bool Register(std::map<ULONG, BitmapResource>& table, ULONG id, LONG width, LONG height, const uint8_t* rgb)
{
    // Tested before table[id] can create an entry, so a refused call leaves the table and any
    // earlier picture under that id as they were.
    if (rgb == nullptr || width <= 0 || height <= 0 || width > MaxResourceSide || height > MaxResourceSide)
        return false;
    BitmapResource& resource = table[id];
    resource.Id = id;
    resource.Width = width;
    resource.Height = height;
    resource.Rgb.assign(rgb, rgb + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    return true;
}

// Looks up without inserting, unlike operator[]. Map entries do not move, so the pointer outlasts
// later registrations, though registering the same id changes what it points to.
template <typename Table>
const typename Table::mapped_type* Find(const Table& table, ULONG id)
{
    auto found = table.find(id);
    return found != table.end() ? &found->second : nullptr;
}

}  // namespace

bool PlatformRegisterBitmap(ULONG id, LONG width, LONG height, const uint8_t* rgb)
{
    return Register(Bitmaps, id, width, height, rgb);
}

bool PlatformRegisterPointer(ULONG id, LONG width, LONG height, const uint8_t* rgb)
{
    return Register(Pointers, id, width, height, rgb);
}

bool PlatformRegisterMenu(ULONG id, const MenuItemResource* items, size_t count)
{
    // Null with a count of 0 is accepted and registers an empty menu, which FindMenuResource
    // answers with an empty list, not null.
    if (items == nullptr && count > 0) return false;
    Menus[id].assign(items, items + count);
    return true;
}

void PlatformRegisterFileFilter(const char* patterns)
{
    FileFilter = patterns != nullptr ? patterns : "";
}

const std::string& FindFileFilterResource()
{
    return FileFilter;
}

bool PlatformRegisterDialog(const DialogResource& dialog)
{
    Dialogs[dialog.Id] = dialog;
    return true;
}

const BitmapResource* FindBitmapResource(ULONG id)
{
    return Find(Bitmaps, id);
}

const BitmapResource* FindPointerResource(ULONG id)
{
    return Find(Pointers, id);
}

const std::vector<MenuItemResource>* FindMenuResource(ULONG id)
{
    return Find(Menus, id);
}

const DialogResource* FindDialogResource(ULONG id)
{
    return Find(Dialogs, id);
}

// Ends the life of every entry in these tables, so pointers from the look-ups above must not be
// used afterwards.
void PlatformClearResources()
{
    Bitmaps.clear();
    Pointers.clear();
    Menus.clear();
    Dialogs.clear();
}
