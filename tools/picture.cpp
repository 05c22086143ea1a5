/*
 * Turns a frame image of colour numbers and its palette into packed RGB, then writes that as a PNG
 * or compares it with a baseline PNG. Writing and comparing both go through CapturePicture, so a
 * saved picture and a later comparison are cropped and coloured alike. A mismatch is told in the
 * error text and, when the caller gives a stem, shown in two more PNG files.
 */
#include "picture.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "video/video.h"

PictureSource PictureOf(const Console& console)
{
    // The palette is passed on by address, not copied, so the result must not outlive the
    // console's palette.
    return {ConsolePicture(console), &ConsolePalette(console)};
}

RgbPicture CapturePicture(const PictureSource& source)
{
    const uint8_t* const image = source.Image;
    const std::array<RgbColour, PaletteSize>& palette = *source.Palette;
    RgbPicture picture;
    picture.Width = PictureWidth;
    picture.Height = PictureHeight;
    picture.Pixels.reserve(static_cast<size_t>(PictureWidth) * PictureHeight * 3);
    for (int y = 0; y < PictureHeight; ++y) {
        // Rows lie ScreenImageWidth apart in the frame image, not PictureWidth, and the picture
        // starts PictureTop rows down and PictureLeft pixels in.
        const uint8_t* row = &image[(PictureTop + y) * ScreenImageWidth + PictureLeft];
        for (int x = 0; x < PictureWidth; ++x) {
            // The remainder keeps the index inside the palette whatever byte the image holds.
            const RgbColour& c = palette[row[x] % PaletteSize];
            picture.Pixels.insert(picture.Pixels.end(), {c.Red, c.Green, c.Blue});
        }
    }
    return picture;
}

bool WritePicturePng(const PictureSource& source, const std::string& path, std::string& error)
{
    return WritePng(path, CapturePicture(source), error);
}

namespace {

constexpr uint8_t MarkRed = 255, MarkGreen = 0, MarkBlue = 255;

std::string Hex(const uint8_t* rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

// Matching pixels as a quarter-bright grey of the baseline, so that the marks stand out and the
// picture still shows where they are.
RgbPicture DifferencePicture(const RgbPicture& expected, const RgbPicture& actual)
{
    // The loop indexes both pictures by the baseline's size, so they must have equal dimensions;
    // MatchesPicturePng has checked that before it comes here.
    RgbPicture diff = expected;
    for (size_t p = 0; p < diff.Pixels.size(); p += 3) {
        if (std::equal(&actual.Pixels[p], &actual.Pixels[p] + 3, &expected.Pixels[p])) {
            // Dividing the sum by 12 is the average of three channels, then a quarter of it: white
            // gives 765 / 12 = 63.
            const int grey = (expected.Pixels[p] + expected.Pixels[p + 1] + expected.Pixels[p + 2]) / 12;
            diff.Pixels[p] = diff.Pixels[p + 1] = diff.Pixels[p + 2] = static_cast<uint8_t>(grey);
        } else {
            diff.Pixels[p] = MarkRed;
            diff.Pixels[p + 1] = MarkGreen;
            diff.Pixels[p + 2] = MarkBlue;
        }
    }
    return diff;
}

void WriteMismatch(const std::string& stem, const RgbPicture& expected, const RgbPicture& actual, std::string& message)
{
    for (const auto& [suffix, picture] : {std::pair<const char*, RgbPicture>{".actual.png", actual},
                                          {".diff.png", DifferencePicture(expected, actual)}}) {
        std::string writeError;
        const std::string path = stem + suffix;
        // The message already holds the pixel count, so the file names, or the reason one was not
        // written, are added to it.
        message += WritePng(path, picture, writeError) ? "; wrote " + path : "; " + writeError;
    }
}

}  // namespace

std::string StemBeside(const std::string& baselinePath)
{
    const std::string suffix = ".png";
    // The test is case-sensitive and needs something before the suffix: "a.png" gives "a", while
    // "a.PNG" and ".png" come back whole.
    if (baselinePath.size() > suffix.size() &&
        baselinePath.compare(baselinePath.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return baselinePath.substr(0, baselinePath.size() - suffix.size());
    }
    return baselinePath;
}

bool MatchesPicturePng(const PictureSource& source, const std::string& path, std::string& error, const std::string& mismatchStem)
{
    RgbPicture expected;
    if (!ReadPng(path, expected, error)) return false;
    RgbPicture picture = CapturePicture(source);
    if (expected.Width != picture.Width || expected.Height != picture.Height) {
        error = "baseline " + path + " is not 256 x 192";
        return false;
    }
    long differing = 0;
    size_t first = 0;
    for (size_t p = 0; p < picture.Pixels.size(); p += 3) {
        if (!std::equal(&picture.Pixels[p], &picture.Pixels[p] + 3, &expected.Pixels[p])) {
            if (differing == 0) first = p;
            ++differing;
        }
    }
    if (differing != 0) {
        // Offsets count bytes, three to a pixel: 1545 is pixel 515, which at a width of 256 is x
        // 3, y 2.
        const size_t pixel = first / 3;
        error = std::to_string(differing) + " pixels differ from " + path + "; the first at x " +
                std::to_string(pixel % static_cast<size_t>(picture.Width)) + ", y " +
                std::to_string(pixel / static_cast<size_t>(picture.Width)) + ": expected " +
                Hex(&expected.Pixels[first]) + ", got " + Hex(&picture.Pixels[first]);
        if (!mismatchStem.empty()) WriteMismatch(mismatchStem, expected, picture, error);
        return false;
    }
    return true;
}
