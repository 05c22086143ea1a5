// Test fixture for the video chip: its own 16 KB of video memory on the heap (so the address
// sanitizer guards both ends), the chip at its power-on state in the simplified picture (the
// accurate picture's tests switch it on), and helpers that go through the ports the way a console
// program does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "video/video.h"

// Never a colour number: marks image bytes that nothing has written.
constexpr uint8_t Untouched = 0xEE;

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vram_ = std::make_unique<uint8_t[]>(VideoRamSize);
        std::fill_n(vram_.get(), VideoRamSize, uint8_t{0});
        VideoRam = vram_.get();
        VdpSetAccurate(false);
        VdpAllSprites = false;
        VdpReset();
        VdpLatchByte = 0;
        VdpReadAddress = 0;
        VdpWriteAddress = 0;
        std::fill(std::begin(ScreenImage), std::end(ScreenImage), Untouched);
    }

    void TearDown() override
    {
        VideoRam = nullptr;
        VdpSetAccurate(true);
    }

    static void WriteRegister(int reg, uint8_t value)
    {
        VdpWriteControl(value);
        VdpWriteControl(static_cast<uint8_t>(0x80 | reg));
    }

    static void Poke(uint32_t address, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) {
            VideoRam[address++ & VideoRamMask] = b;
        }
    }

    static uint8_t ImageAt(int column, int row) { return ScreenImage[row * ScreenImageWidth + column]; }

    // Pixel x of scanline y.
    static uint8_t Pixel(int x, int y) { return ImageAt(PictureLeft + x, PictureTop + y); }

    static std::vector<uint8_t> ImageRow(int row)
    {
        const uint8_t* start = ScreenImage + row * ScreenImageWidth;
        return {start, start + ScreenImageWidth};
    }

    static std::vector<uint8_t> Line(int y)
    {
        const uint8_t* start = ScreenImage + (PictureTop + y) * ScreenImageWidth + PictureLeft;
        return {start, start + PictureWidth};
    }

private:
    std::unique_ptr<uint8_t[]> vram_;
};
