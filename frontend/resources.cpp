// Registers the program's resources with the platform: title picture, menu bitmaps, window icon,
// the menu bar, the settings dialog and the controls dialog.
#include <cstddef>

#include "artwork.h"
#include "frontend.h"
#include "platform.h"

namespace {

bool RegisterPicture(ULONG id, const Picture& picture)
{
    return PlatformRegisterBitmap(id, picture.Width, picture.Height, picture.Rgb.data());
}

}  // namespace

bool RegisterResources()
{
    bool ok = RegisterPicture(TitlePictureId, DrawTitlePicture());
    ok = RegisterPicture(MenuBitmapCartridges, DrawCartridgeList()) && ok;
    ok = RegisterPicture(MenuBitmapSettings, DrawSettingsBitmap()) && ok;
    ok = RegisterPicture(MenuBitmapDocumentation, DrawDocumentationBitmap()) && ok;
    ok = RegisterPicture(MenuBitmapHelp, DrawHelpBitmap()) && ok;
    const Picture icon = DrawWindowIcon();
    ok = PlatformRegisterPointer(MainWindowResources, icon.Width, icon.Height, icon.Rgb.data()) && ok;

    // Left to right; the empty text item keeps the two help items apart from the others; the
    // debugger's item comes last, so that the others stay where they have always been.
    constexpr size_t MenuItems = 6;
    MenuItemResource menu[MenuItems];
    menu[0].Kind = MenuItemKind::Bitmap;
    menu[0].BitmapId = MenuBitmapCartridges;
    menu[0].Command = CommandIdNewCartridge;
    menu[1].Kind = MenuItemKind::Bitmap;
    menu[1].BitmapId = MenuBitmapSettings;
    menu[1].Command = CommandIdSettings;
    menu[2].Kind = MenuItemKind::Text;
    menu[2].Text = "";
    menu[2].Command = CommandIdHelp;
    menu[3].Kind = MenuItemKind::Bitmap;
    menu[3].BitmapId = MenuBitmapDocumentation;
    menu[3].Command = CommandIdDocumentation;
    menu[4].Kind = MenuItemKind::Bitmap;
    menu[4].BitmapId = MenuBitmapHelp;
    menu[4].Command = CommandIdHelp;
    menu[5].Kind = MenuItemKind::Text;
    menu[5].Text = "Debug";
    menu[5].Command = CommandIdDebugger;
    ok = PlatformRegisterMenu(MainWindowResources, menu, MenuItems) && ok;
    ok = RegisterSettingsDialog() && ok;
    ok = RegisterControlsDialog() && ok;
    return ok;
}
