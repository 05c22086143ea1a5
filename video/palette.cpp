// Colours of the pixel values in ScreenImage, 8 bits per component.
#include "video.h"

const RgbColour ScreenPalette[PaletteSize] = {
    //  red green blue
    {0, 0, 0},        // 0x00 transparent (shown black)
    {0, 0, 0},        // 0x01 black
    {48, 208, 48},    // 0x02 medium green
    {112, 240, 112},  // 0x03 light green
    {48, 48, 240},    // 0x04 dark blue
    {80, 112, 240},   // 0x05 light blue
    {176, 48, 48},    // 0x06 dark red
    {80, 208, 240},   // 0x07 cyan
    {240, 48, 48},    // 0x08 medium red
    {240, 112, 112},  // 0x09 light red
    {208, 208, 48},   // 0x0A dark yellow
    {208, 208, 144},  // 0x0B light yellow
    {48, 144, 48},    // 0x0C dark green
    {208, 80, 176},   // 0x0D magenta
    {176, 176, 176},  // 0x0E grey
    {240, 240, 240},  // 0x0F white
    {0, 255, 0},      // 0x10 sound-scope green, drawn by the front end only
};
