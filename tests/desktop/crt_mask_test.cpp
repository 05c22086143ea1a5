// The CRT overlay: a scanline on the last row of each picture line given two rows or more, the
// aperture mask on every third column of the other rows, nothing else darkened.
#include <gtest/gtest.h>

#include "crt_mask.h"

namespace {

uint8_t AlphaAt(const std::vector<uint32_t>& mask, int width, int x, int y)
{
    return static_cast<uint8_t>(mask[static_cast<size_t>(y) * width + x] >> 24);
}

TEST(CrtMask, ScanlinesAndMaskAtZoomThree)
{
    const int width = 12, lines = 4, height = 12;
    const std::vector<uint32_t> mask = BuildCrtMask(width, height, lines);
    ASSERT_EQ(mask.size(), static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t expected = y % 3 == 2 ? CrtScanlineAlpha : x % 3 == 2 ? CrtMaskAlpha : 0;
            EXPECT_EQ(AlphaAt(mask, width, x, y), expected) << x << "," << y;
            EXPECT_EQ(mask[static_cast<size_t>(y) * width + x] & 0xFFFFFFu, 0u);
        }
    }
}

TEST(CrtMask, OneRowALineHasNoScanline)
{
    const std::vector<uint32_t> mask = BuildCrtMask(6, 4, 4);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(AlphaAt(mask, 6, 0, y), 0) << y;
        EXPECT_EQ(AlphaAt(mask, 6, 2, y), CrtMaskAlpha) << y;
    }
}

TEST(CrtMask, UnevenRowsStillOneScanlineALine)
{
    // 5 rows over 2 lines, sampled at the rows' middles: rows 0-1 show line 0, rows 2-4 line 1.
    const std::vector<uint32_t> mask = BuildCrtMask(3, 5, 2);
    const uint8_t expected[5] = {0, CrtScanlineAlpha, 0, 0, CrtScanlineAlpha};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(AlphaAt(mask, 3, 0, y), expected[y]) << y;
    EXPECT_TRUE(BuildCrtMask(0, 5, 2).empty());
}

}  // namespace
