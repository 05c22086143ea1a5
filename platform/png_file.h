// PNG files of 8-bit RGB pictures: written for screenshots, read back to compare with baselines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;  // Width x Height x 3 bytes, rows top to bottom
};

// Both answer false with a message in error; they never throw.
bool WritePng(const std::string& path, const RgbPicture& picture, std::string& error);
bool ReadPng(const std::string& path, RgbPicture& picture, std::string& error);
