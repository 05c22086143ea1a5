// The console's picture as an RGB image: the 256 x 192 pixels of ScreenImage through ScreenPalette.
#pragma once

#include <string>

#include "png_file.h"

RgbPicture CapturePicture();
// Writes the picture as it stands; false with a message in error.
bool WritePicturePng(const std::string& path, std::string& error);
// Compares the picture as it stands with a 256 x 192 PNG, pixel for pixel; false with a message
// (unreadable baseline, other size, or how many pixels differ).
bool MatchesPicturePng(const std::string& path, std::string& error);
