// The artwork, drawn with a few rectangles and two small pixel fonts of our own.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "artwork.h"
#include "frontend.h"

namespace {

// Builds each picture in memory as plain RGB bytes, with no files and no state kept between calls,
// so every call gives the same pixels. A drawing function gets a canvas of one colour from
// NewPicture, paints shapes and text over it and returns it by value. Rectangles, frames and
// letters all come down to Plot, the one place where drawing is clipped to the canvas. Nothing is
// blended: a later shape replaces what lies under it, so the order of the calls decides what stays
// visible.
struct Colour {
    uint8_t Red, Green, Blue;
};

constexpr Colour Black = {0, 0, 0};
constexpr Colour White = {255, 255, 255};
constexpr Colour Paper = {240, 236, 220};
constexpr Colour Ink = {40, 40, 64};
constexpr Colour Night = {16, 24, 72};
constexpr Colour Gold = {248, 200, 64};
constexpr Colour Red = {220, 48, 48};
constexpr Colour Green = {48, 176, 72};
constexpr Colour Blue = {56, 96, 224};
constexpr Colour Purple = {160, 64, 192};
constexpr Colour Orange = {240, 128, 32};
constexpr Colour Grey = {128, 128, 136};
constexpr Colour Steel = {72, 72, 88};

// Title-bar stripes of the title picture, in the console's own colours.
constexpr Colour Stripes[] = {Red, Orange, Gold, Green, Blue, Purple};

Picture NewPicture(LONG width, LONG height, Colour background)
{
    Picture picture;
    picture.Width = width;
    picture.Height = height;
    // The factors are widened before multiplying, so the product is not limited to the range of
    // LONG. Neither size may be negative, as the cast would turn it into a huge count. Rows follow
    // each other without padding.
    picture.Rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < picture.Rgb.size(); i += 3) {
        picture.Rgb[i] = background.Red;
        picture.Rgb[i + 1] = background.Green;
        picture.Rgb[i + 2] = background.Blue;
    }
    return picture;
}

void Plot(Picture& picture, LONG x, LONG y, Colour colour)
{
    // This must come before the casts below: a negative coordinate turned into size_t would become
    // a huge index. Shapes may therefore hang over an edge and simply lose the pixels outside.
    if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) {
        return;
    }
    // In a picture 32 pixels wide, the point x 5, y 2 is pixel 2 * 32 + 5 = 69 and starts at byte
    // 207.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.Width) + static_cast<size_t>(x)) * 3;
    picture.Rgb[at] = colour.Red;
    picture.Rgb[at + 1] = colour.Green;
    picture.Rgb[at + 2] = colour.Blue;
}

void FillRect(Picture& picture, LONG x, LONG y, LONG width, LONG height, Colour colour)
{
    // The far edges are exclusive: x 4 with width 24 fills columns 4 to 27. A width or height of
    // zero or less draws nothing.
    for (LONG row = y; row < y + height; ++row) {
        for (LONG column = x; column < x + width; ++column) {
            Plot(picture, column, row, colour);
        }
    }
}

void Frame(Picture& picture, LONG x, LONG y, LONG width, LONG height, Colour colour)
{
    FillRect(picture, x, y, width, 1, colour);
    // The last row inside the rectangle is y + height - 1, so the frame lies within the given size
    // and not around it. Width and height must be at least 1.
    FillRect(picture, x, y + height - 1, width, 1, colour);
    FillRect(picture, x, y, 1, height, colour);
    FillRect(picture, x + width - 1, y, 1, height, colour);
}

// A glyph: rows of '#' (ink) and '.' (nothing), top row first.
struct Glyph {
    char Character;
    // DrawText reads a fixed number of characters from each row, so each string must hold at least
    // LargeWidth of them; a shorter one would be read past its end.
    const char* Rows[7];
};

// 5 x 7 letters for the title picture and the question marks.
constexpr Glyph LargeFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
};
constexpr LONG LargeWidth = 5;
constexpr LONG LargeHeight = 7;

// 3 x 5 letters for the slider labels of the settings bitmap.
struct SmallGlyph {
    char Character;
    const char* Rows[5];
};

constexpr SmallGlyph SmallFont[] = {
    {'F', {"###", "#..", "##.", "#..", "#.."}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'P', {"###", "#.#", "###", "#..", "#.."}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
};
constexpr LONG SmallWidth = 3;
constexpr LONG SmallHeight = 5;

// Searches from the front and returns a pointer into the font table itself, or null for a
// character without a glyph. The match is exact, so lower-case letters are not found.
template <typename G, size_t N>
const G* FindGlyph(const G (&font)[N], char c)
{
    for (const G& glyph : font) {
        if (glyph.Character == c) {
            return &glyph;
        }
    }
    return nullptr;
}

// Draws text with each font pixel as a scale x scale block; characters the font lacks are blanks.
template <typename G, size_t N>
void DrawText(Picture& picture, const G (&font)[N], LONG glyphWidth, LONG glyphHeight, LONG x, LONG y, const char* text,
              LONG scale, Colour colour)
{
    // One empty font column separates the characters: at scale 2 the large font moves on by (5 +
    // 1) * 2 = 12 pixels.
    const LONG advance = (glyphWidth + 1) * scale;
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const G* glyph = FindGlyph(font, text[i]);
        if (glyph == nullptr) {
            continue;
        }
        // The position comes from the index and not from a running sum, so a skipped character
        // still takes up its full advance. That is how the spaces in the title picture's note
        // appear.
        const LONG left = x + static_cast<LONG>(i) * advance;
        for (LONG row = 0; row < glyphHeight; ++row) {
            for (LONG column = 0; column < glyphWidth; ++column) {
                if (glyph->Rows[row][column] == '#') {
                    FillRect(picture, left + column * scale, y + row * scale, scale, scale, colour);
                }
            }
        }
    }
}

LONG LargeTextWidth(const char* text, LONG scale)
{
    // The gap after the last character is not counted: six letters at scale 6 give (6 * 6 - 1) * 6
    // = 210 pixels. An empty text would give a negative width.
    return (static_cast<LONG>(std::strlen(text)) * (LargeWidth + 1) - 1) * scale;
}

void DrawLarge(Picture& picture, LONG x, LONG y, const char* text, LONG scale, Colour colour)
{
    DrawText(picture, LargeFont, LargeWidth, LargeHeight, x, y, text, scale, colour);
}

void DrawSmall(Picture& picture, LONG x, LONG y, const char* text, Colour colour)
{
    DrawText(picture, SmallFont, SmallWidth, SmallHeight, x, y, text, 1, colour);
}

// Rows of a cartridge list: a coloured bullet and a title bar of its own length.
void DrawListRows(Picture& picture)
{
    constexpr Colour RowColours[] = {Red, Blue, Green, Orange, Purple};
    constexpr LONG TitleLengths[] = {22, 17, 20, 14, 19};
    constexpr LONG FirstRow = 4;
    constexpr LONG RowPitch = 5;
    // The count comes from TitleLengths, so RowColours needs at least as many entries. The rows
    // start at y 4, 9, 14, 19 and 24, each 3 pixels high with 2 blank lines between.
    for (size_t i = 0; i < sizeof TitleLengths / sizeof TitleLengths[0]; ++i) {
        const LONG y = FirstRow + static_cast<LONG>(i) * RowPitch;
        FillRect(picture, 3, y, 3, 3, Ink);
        FillRect(picture, 8, y, TitleLengths[i], 3, RowColours[i]);
    }
}

}  // namespace

Picture DrawTitlePicture()
{
    constexpr LONG Width = TitlePictureWidth;
    constexpr LONG Height = TitlePictureHeight;
    Picture picture = NewPicture(Width, Height, Night);
    // A starry night, the stars placed by a fixed pattern.
    uint32_t seed = 0x2545F491u;
    for (int i = 0; i < 90; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which this generator depends on. Its low bits
        // repeat after short cycles, so the coordinates are taken from higher ones.
        seed = seed * 1103515245u + 12345u;
        const LONG x = static_cast<LONG>((seed >> 8) % Width);
        // Keeps the stars out of the lowest 40 lines. Height must be greater than 40, or the
        // remainder would have a zero or wrapped divisor.
        const LONG y = static_cast<LONG>((seed >> 20) % (Height - 40));
        Plot(picture, x, y, (i % 3 == 0) ? Gold : White);
    }
    constexpr LONG StripeHeight = 4;
    for (size_t i = 0; i < sizeof Stripes / sizeof Stripes[0]; ++i) {
        FillRect(picture, 0, 118 + static_cast<LONG>(i) * StripeHeight, Width, StripeHeight, Stripes[i]);
    }
    constexpr LONG TitleScale = 6;
    const char* title = "PELKOR";
    const LONG titleX = (Width - LargeTextWidth(title, TitleScale)) / 2;
    // The shadow, 3 pixels right and down, has to be drawn first; afterwards it would cover parts
    // of the gold letters.
    DrawLarge(picture, titleX + 3, 43, title, TitleScale, Black);
    DrawLarge(picture, titleX, 40, title, TitleScale, Gold);
    constexpr LONG NoteScale = 2;
    const char* note = "PICK A CARTRIDGE";
    DrawLarge(picture, (Width - LargeTextWidth(note, NoteScale)) / 2, 160, note, NoteScale, White);
    return picture;
}

Picture DrawCartridgeList()
{
    Picture picture = NewPicture(MenuBitmapSize, MenuBitmapSize, Paper);
    Frame(picture, 0, 0, MenuBitmapSize, MenuBitmapSize, Grey);
    DrawListRows(picture);
    return picture;
}

Picture DrawSettingsBitmap()
{
    Picture picture = NewPicture(MenuBitmapSize, MenuBitmapSize, Paper);
    Frame(picture, 0, 0, MenuBitmapSize, MenuBitmapSize, Grey);
    // Joystick: base, stick and knob.
    FillRect(picture, 2, 11, 11, 3, Steel);
    FillRect(picture, 7, 4, 1, 7, Ink);
    FillRect(picture, 5, 2, 5, 3, Red);
    // Musical note: head and stem with a flag.
    FillRect(picture, 19, 9, 4, 3, Ink);
    FillRect(picture, 22, 2, 1, 8, Ink);
    FillRect(picture, 23, 3, 2, 1, Ink);
    FillRect(picture, 25, 4, 1, 2, Ink);
    // Two sliders, each a label, a groove and an arm.
    DrawSmall(picture, 2, 17, "FPS", Blue);
    FillRect(picture, 15, 19, 15, 1, Ink);
    // The arm covers the groove, so it comes after it. Its place is fixed and does not follow the
    // actual setting.
    FillRect(picture, 24, 17, 2, 5, Red);
    DrawSmall(picture, 2, 24, "VOL", Blue);
    FillRect(picture, 15, 26, 15, 1, Ink);
    FillRect(picture, 19, 24, 2, 5, Red);
    return picture;
}

Picture DrawDocumentationBitmap()
{
    Picture picture = DrawCartridgeList();
    // A card over the right half of the list carries the question mark.
    FillRect(picture, 15, 6, 15, 20, White);
    Frame(picture, 15, 6, 15, 20, Ink);
    DrawLarge(picture, 18, 9, "?", 2, Red);
    return picture;
}

Picture DrawHelpBitmap()
{
    Picture picture = NewPicture(MenuBitmapSize, MenuBitmapSize, Paper);
    Frame(picture, 0, 0, MenuBitmapSize, MenuBitmapSize, Grey);
    DrawLarge(picture, 9, 6, "?", 3, Blue);
    return picture;
}

Picture DrawWindowIcon()
{
    // A cartridge with the program's initial on its label.
    Picture picture = NewPicture(IconSize, IconSize, Night);
    FillRect(picture, 4, 6, 24, 22, Steel);
    FillRect(picture, 8, 2, 16, 5, Steel);
    FillRect(picture, 7, 9, 18, 16, Gold);
    // The 10 by 14 letter sits centred on the 18 by 16 label, with 4 pixels left at each side and
    // 1 above and below.
    DrawLarge(picture, 11, 10, "P", 2, Night);
    return picture;
}
