// A console's picture as an RGB image: the 256 x 192 pixels of its frame image through its palette.
#pragma once

#include <string>

#include "console.h"
#include "png_file.h"

// A frame image (ScreenImageWidth x ScreenImageHeight colour numbers) and the colours it is shown in.
struct PictureSource {
    const uint8_t* Image;
    const std::array<RgbColour, PaletteSize>* Palette;
};
PictureSource PictureOf(const Console& console);

RgbPicture CapturePicture(const PictureSource& source);
// Writes the picture as it stands; false with a message in error.
bool WritePicturePng(const PictureSource& source, const std::string& path, std::string& error);
// Compares the picture as it stands with a 256 x 192 PNG, pixel for pixel; false with a message
// (unreadable baseline, other size, or how many pixels differ and the first that does, in reading
// order, with both colours). With a mismatchStem, a mismatch also writes STEM.actual.png (this
// picture) and STEM.diff.png (the baseline dimmed to grey, each differing pixel in magenta) and
// names them in the message; a file that cannot be written is named as such, the answer stays.
bool MatchesPicturePng(const PictureSource& source, const std::string& path, std::string& error, const std::string& mismatchStem = "");
// The stem beside a baseline: its path without the ".png".
std::string StemBeside(const std::string& baselinePath);
