// The CRT overlay, computed once for each size the picture takes on the screen.
#include "crt_mask.h"

#include <cstddef>

namespace {

uint32_t Dark(uint8_t alpha)
{
    return static_cast<uint32_t>(alpha) << 24;
}

// The picture line a screen row shows: nearest scaling samples each row at its middle.
int LineOf(int row, int height, int lines)
{
    return static_cast<int>((2 * static_cast<int64_t>(row) + 1) * lines / (2 * static_cast<int64_t>(height)));
}

}  // namespace

std::vector<uint32_t> BuildCrtMask(int width, int height, int lines)
{
    if (width <= 0 || height <= 0 || lines <= 0) return {};
    std::vector<uint32_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const int line = LineOf(y, height, lines);
        const bool lastOfLine = y + 1 >= height || LineOf(y + 1, height, lines) != line;
        const bool tallLine = y > 0 && LineOf(y - 1, height, lines) == line;
        uint32_t* row = &mask[static_cast<size_t>(y) * static_cast<size_t>(width)];
        if (lastOfLine && tallLine) {
            for (int x = 0; x < width; ++x) row[x] = Dark(CrtScanlineAlpha);
            continue;
        }
        for (int x = 2; x < width; x += 3) row[x] = Dark(CrtMaskAlpha);
    }
    return mask;
}
