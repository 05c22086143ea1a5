#include "picture.h"

#include <algorithm>

#include "video/video.h"

RgbPicture CapturePicture() {
    RgbPicture picture;
    picture.Width = PictureWidth;
    picture.Height = PictureHeight;
    picture.Pixels.reserve(static_cast<size_t>(PictureWidth) * PictureHeight * 3);
    for (int y = 0; y < PictureHeight; ++y) {
        const uint8_t* row = &ScreenImage[(PictureTop + y) * ScreenImageWidth + PictureLeft];
        for (int x = 0; x < PictureWidth; ++x) {
            const RgbColour& c = ScreenPalette[row[x] % PaletteSize];
            picture.Pixels.insert(picture.Pixels.end(), {c.Red, c.Green, c.Blue});
        }
    }
    return picture;
}

bool WritePicturePng(const std::string& path, std::string& error) { return WritePng(path, CapturePicture(), error); }

bool MatchesPicturePng(const std::string& path, std::string& error) {
    RgbPicture expected;
    if (!ReadPng(path, expected, error)) return false;
    RgbPicture picture = CapturePicture();
    if (expected.Width != picture.Width || expected.Height != picture.Height) {
        error = "baseline " + path + " is not 256 x 192";
        return false;
    }
    long differing = 0;
    for (size_t p = 0; p < picture.Pixels.size(); p += 3) {
        differing += !std::equal(&picture.Pixels[p], &picture.Pixels[p] + 3, &expected.Pixels[p]);
    }
    if (differing != 0) {
        error = std::to_string(differing) + " pixels differ from " + path;
        return false;
    }
    return true;
}
