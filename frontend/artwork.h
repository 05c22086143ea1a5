// Our own artwork, drawn by code at start-up: the title picture, the four menu bitmaps and the
// window icon, as RGB pixels (rows top to bottom) ready for the platform's resource registry.
#pragma once

#include <cstdint>
#include <vector>

#include "os2.h"

struct Picture {
    LONG Width = 0;
    LONG Height = 0;
    std::vector<uint8_t> Rgb;  // Width x Height x 3 bytes
};

Picture DrawTitlePicture();
// A list of coloured cartridge titles (201).
Picture DrawCartridgeList();
// A joystick, a musical note and two sliders marked FPS and VOL (202).
Picture DrawSettingsBitmap();
// The cartridge list with a question mark (203).
Picture DrawDocumentationBitmap();
// A question mark (204).
Picture DrawHelpBitmap();
Picture DrawWindowIcon();
