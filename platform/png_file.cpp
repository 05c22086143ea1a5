/*
 * Writes and reads 8-bit RGB pictures through libpng, turning its errors and those of the file
 * layer into false and a message. Writing checks the picture, points libpng at the rows inside its
 * pixel vector and commits the file only after the last libpng call succeeded. Reading goes in two
 * steps, because the header must give the size before the pixels can be allocated. The caller's
 * error string doubles as libpng's error pointer, so it holds the bare reason until the path is
 * put in front.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "file_io.h"

namespace {

// Far past any picture of the console; a larger file is not one of ours.
constexpr uint64_t PngMaxFileSize = 64 << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp; the handlers below keep its message for the caller.
void OnError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    // libpng does not allow an error handler to return. The jump lands in the setjmp of the helper
    // that is running, which then returns false.
    png_longjmp(png, 1);
}

// Warnings are dropped, so a file that only causes warnings still counts as good.
void OnWarning(png_structp, png_const_charp) {}

// The libpng calls run in functions of their own: libpng's errors longjmp back to their setjmp, and
// nothing local to those functions changes in between.
bool WriteAll(png_structp png, png_infop info, std::FILE* file, const RgbPicture* picture, png_bytepp rows)
{
    // Each helper needs its own setjmp, since a jump into a function that has already returned is
    // undefined. The row vector lives in the caller, where no jump can skip its destructor.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, picture->Width, picture->Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Whatever the file holds is delivered as 8-bit RGB.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, RgbPicture* picture)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Makes the row size asked for below describe the converted rows instead of the stored ones.
    png_read_update_info(png, info);
    picture->Width = static_cast<int>(png_get_image_width(png, info));
    picture->Height = static_cast<int>(png_get_image_height(png, info));
    // A picture 100 wide must give 300 bytes a row; longer rows would run past the buffer that
    // ReadPng allocates. The png_error call jumps back to the setjmp above.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(picture->Width) * 3) {
        png_error(png, "unexpected pixel format");
    }
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

std::vector<png_bytep> RowPointers(RgbPicture& picture)
{
    std::vector<png_bytep> rows(picture.Height);
    // With a width of 4, row 2 starts at byte 2 x 4 x 3 = 24. The pointers hold only while Pixels
    // is not resized.
    for (int y = 0; y < picture.Height; ++y) rows[y] = &picture.Pixels[static_cast<size_t>(y) * picture.Width * 3];
    return rows;
}

}  // namespace

bool WritePng(const std::string& path, const RgbPicture& picture, std::string& error)
{
    if (picture.Width <= 0 || picture.Height <= 0 ||
        picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height * 3) {
        error = "picture size does not match its pixels";
        return false;
    }
    FileWriter file;
    if (const char* reason = file.Begin(path.c_str())) {
        error = reason;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Also reached when png itself is null, which libpng's destroy functions accept.
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory";
        return false;
    }
    RgbPicture& pixels = const_cast<RgbPicture&>(picture);  // libpng's row type is not const
    std::vector<png_bytep> rows = RowPointers(pixels);
    bool ok = WriteAll(png, info, file.File(), &picture, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    if (const char* reason = file.Commit()) {
        error = reason;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, RgbPicture& picture, std::string& error)
{
    std::FILE* opened = nullptr;
    uint64_t size = 0;
    if (const char* reason = OpenRegularFile(path.c_str(), PngMaxFileSize, opened, size)) {
        error = reason;
        return false;
    }
    File file(opened);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return false;
    }
    bool ok = ReadHeader(png, info, file.get(), &picture);
    if (ok) {
        // Width and Height are already overwritten here, so a failure in the rows leaves the
        // caller's picture changed.
        picture.Pixels.assign(static_cast<size_t>(picture.Width) * picture.Height * 3, 0);
        std::vector<png_bytep> rows = RowPointers(picture);
        ok = ReadRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) error = "cannot read " + path + ": " + error;
    return ok;
}
