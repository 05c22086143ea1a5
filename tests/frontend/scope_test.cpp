// The sound scope: which line each sample value lights, silence where there are no samples, and
// nothing drawn outside its eight lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frontend.h"

namespace {

constexpr int NoLine = -1;

uint8_t& ImagePixel(int row, int column)
{
    return DisplayImage[row * ScreenImageWidth + column];
}

// The scope line lit in a picture column, NoLine for none; fails the test when more than one is lit.
int LitLine(int column)
{
    int lit = NoLine;
    for (int line = 0; line < ScopeOnLines; ++line) {
        const uint8_t pixel = ImagePixel(ScopeTop + line, PictureLeft + column);
        if (pixel == ScopeColour) {
            EXPECT_EQ(lit, NoLine) << "column " << column << " lights two lines";
            lit = line;
        } else {
            EXPECT_EQ(pixel, 0) << "column " << column << " line " << line;
        }
    }
    return lit;
}

class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override { std::memset(DisplayImage, Poison, sizeof DisplayImage); }

    static constexpr uint8_t Poison = 0x0B;
};

struct SampleCase {
    uint8_t Sample;
    int Line;
};

// Each band of 32 values lights one line, the largest values the top line; a sample of 0 none.
const SampleCase SampleCases[] = {
    {255, 0}, {225, 0}, {224, 1}, {193, 1}, {192, 2}, {161, 2}, {160, 3}, {129, 3},    {128, 4},
    {97, 4},  {96, 5},  {65, 5},  {64, 6},  {33, 6},  {32, 7},  {1, 7},   {0, NoLine},
};

TEST_F(ScopeTest, EachSampleLightsTheLineOfItsBand)
{
    std::vector<uint8_t> samples(ScopeColumns);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = SampleCases[i % (sizeof SampleCases / sizeof SampleCases[0])].Sample;
    }
    DrawScope(samples.data(), static_cast<uint32_t>(samples.size()));
    for (int column = 0; column < ScopeColumns; ++column) {
        const SampleCase& c = SampleCases[static_cast<size_t>(column) % (sizeof SampleCases / sizeof SampleCases[0])];
        EXPECT_EQ(LitLine(column), c.Line) << "sample " << int(c.Sample);
    }
}

// A 16-bit sample lights the line of the byte whose 256 steps hold it: the lowest and the highest
// of those steps alike, silence (0) the line of 128.
TEST_F(ScopeTest, SixteenBitSamplesLightTheLineOfTheirByte)
{
    constexpr size_t Cases = sizeof SampleCases / sizeof SampleCases[0];
    for (const int within : {0, 255}) {
        SCOPED_TRACE(within);
        std::vector<int16_t> samples(ScopeColumns);
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<int16_t>((SampleCases[i % Cases].Sample - 128) * 256 + within);
        }
        DrawScope(samples.data(), static_cast<uint32_t>(samples.size()));
        for (int column = 0; column < ScopeColumns; ++column) {
            const SampleCase& c = SampleCases[static_cast<size_t>(column) % Cases];
            EXPECT_EQ(LitLine(column), c.Line) << "sample " << samples[static_cast<size_t>(column)];
        }
    }
    std::vector<int16_t> silence(10, 0);
    DrawScope(silence.data(), static_cast<uint32_t>(silence.size()));
    EXPECT_EQ(LitLine(0), 4);
    EXPECT_EQ(LitLine(ScopeColumns - 1), 4) << "past the buffer: silence as well";
    DrawScope(static_cast<const int16_t*>(nullptr), 256);
    EXPECT_EQ(LitLine(100), 4) << "no buffer";
}

TEST_F(ScopeTest, DrawsOnlyTheFirst256SamplesIntoItsOwnLines)
{
    std::vector<uint8_t> samples(768, 255);
    DrawScope(samples.data(), static_cast<uint32_t>(samples.size()));
    for (int row = 0; row < ScreenImageHeight; ++row) {
        for (int column = 0; column < ScreenImageWidth; ++column) {
            const bool inScope = row >= ScopeTop && row < ScopeTop + ScopeOnLines && column >= PictureLeft &&
                                 column < PictureLeft + ScopeColumns;
            if (!inScope) {
                ASSERT_EQ(ImagePixel(row, column), Poison) << "row " << row << " column " << column;
            }
        }
    }
    EXPECT_EQ(LitLine(0), 0);
    EXPECT_EQ(LitLine(ScopeColumns - 1), 0);
}

// Audio closed (no buffer), or a buffer shorter than the scope: the missing samples show
// silence, the flat centre line, and nothing past the buffer is read.
struct ShortCase {
    const char* Name;
    uint32_t Length;
};

class ScopeShortBuffer : public ScopeTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ScopeShortBuffer, MissingSamplesShowSilence)
{
    const ShortCase& c = GetParam();
    // Exactly Length bytes on the heap, so a read past them trips the address sanitizer.
    std::vector<uint8_t> samples(c.Length, 255);
    DrawScope(c.Length == 0 ? nullptr : samples.data(), c.Length);
    constexpr int SilenceLine = 4;  // 128 sits at the top of the fifth band
    for (int column = 0; column < ScopeColumns; ++column) {
        const int expected = static_cast<uint32_t>(column) < c.Length ? 0 : SilenceLine;
        EXPECT_EQ(LitLine(column), expected) << "column " << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ScopeShortBuffer,
                         ::testing::Values(ShortCase{"NoBuffer", 0}, ShortCase{"OneSample", 1},
                                           ShortCase{"HundredSamples", 100}, ShortCase{"OneShort", 255}),
                         [](const auto& row) { return std::string(row.param.Name); });

}  // namespace
