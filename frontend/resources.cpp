// Registers the program's resources with the platform: title picture, menu bitmaps, window icon,
// the menu bar, the settings dialog and the controls dialog.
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

    ok = RegisterMenuBar() && ok;
    ok = RegisterSettingsDialog() && ok;
    ok = RegisterControlsDialog() && ok;
    return ok;
}
