// Colours of the pixel values in the frame image, 8 bits per component: one table per picture.
//
// The accurate picture's colours are the TMS9928A's own. Its data sheet gives each colour as a
// luminance Y and two colour-difference voltages R-Y and B-Y (Texas Instruments, "TMS9918A/
// TMS9928A/TMS9929A Video Display Processors" data manual, 1982, table "Color Assignments" for the
// TMS9928A's Y, R-Y and B-Y outputs, as transcribed in https://atariage.com/forums/topic/138149 ;
// the colour-difference outputs rest at 0.47 for no colour).
// We take them as fractions of full scale and turn them into RGB with the NTSC luminance weights:
//   R = Y + (R-Y - 0.47),  B = Y + (B-Y - 0.47),  G = (Y - 0.299 R - 0.114 B) / 0.587,
// each times 255, rounded and kept within 0-255. The reference emulator (MAME 0.251) derives its
// colours from the same levels; ours agree with its to within one step.
//        Y     R-Y   B-Y                        Y     R-Y   B-Y
//   1  0.00  0.47  0.47  black           9  0.67  0.93  0.27  light red
//   2  0.53  0.07  0.20  medium green   10  0.73  0.57  0.07  dark yellow
//   3  0.67  0.17  0.27  light green    11  0.80  0.57  0.17  light yellow
//   4  0.40  0.40  1.00  dark blue      12  0.47  0.13  0.23  dark green
//   5  0.53  0.43  0.93  light blue     13  0.53  0.73  0.67  magenta
//   6  0.47  0.83  0.30  dark red       14  0.80  0.47  0.47  grey
//   7  0.73  0.00  0.70  cyan           15  1.00  0.47  0.47  white
//   8  0.53  0.93  0.27  medium red
// The simplified picture keeps the table it was drawn with from the start.
#include "video.h"

const std::array<RgbColour, PaletteSize> AccuratePalette = {{
    //  red green blue
    {0, 0, 0},        // 0x00 transparent (shown black)
    {0, 0, 0},        // 0x01 black
    {33, 200, 66},    // 0x02 medium green
    {94, 220, 120},   // 0x03 light green
    {84, 85, 237},    // 0x04 dark blue
    {125, 118, 252},  // 0x05 light blue
    {212, 82, 76},    // 0x06 dark red
    {66, 236, 245},   // 0x07 cyan
    {252, 85, 84},    // 0x08 medium red
    {255, 121, 120},  // 0x09 light red
    {212, 193, 84},   // 0x0A dark yellow
    {230, 206, 128},  // 0x0B light yellow
    {33, 176, 59},    // 0x0C dark green
    {201, 91, 186},   // 0x0D magenta
    {204, 204, 204},  // 0x0E grey
    {255, 255, 255},  // 0x0F white
    {0, 255, 0},      // 0x10 sound-scope green, drawn by the front end only
}};

const std::array<RgbColour, PaletteSize> SimplifiedPalette = {{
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
}};

const std::array<RgbColour, PaletteSize>& VideoPalette(const VideoChip& video)
{
    return video.Accurate ? AccuratePalette : SimplifiedPalette;
}
