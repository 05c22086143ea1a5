// Test fixture for the video chip: a chip of its own on the heap (the record is too large for
// the stack; the address sanitizer guards the ends of the record, not the memory and image
// inside it, which the bounds tests check by their contents), at its power-on state in the
// simplified picture (the accurate picture's tests switch it on), with zeroed video memory, an
// image of Untouched bytes, and helpers that go through the ports the way a console program does.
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
        std::fill(std::begin(video.Ram), std::end(video.Ram), uint8_t{0});
        VdpSetAccurate(video, false);
        video.AllSprites = false;
        VdpReset(video);
        video.Vdp.LatchByte = 0;
        video.Vdp.ReadAddress = 0;
        video.Vdp.WriteAddress = 0;
        std::fill(std::begin(video.Image), std::end(video.Image), Untouched);
    }

    void WriteRegister(int reg, uint8_t value)
    {
        VdpWriteControl(video, value);
        VdpWriteControl(video, static_cast<uint8_t>(0x80 | reg));
    }

    void Poke(uint32_t address, std::initializer_list<uint8_t> bytes)
    {
        for (uint8_t b : bytes) {
            video.Ram[address++ & VideoRamMask] = b;
        }
    }

    uint8_t ImageAt(int column, int row) const { return video.Image[row * ScreenImageWidth + column]; }

    // Pixel x of scanline y.
    uint8_t Pixel(int x, int y) const { return ImageAt(PictureLeft + x, PictureTop + y); }

    std::vector<uint8_t> ImageRow(int row) const
    {
        const uint8_t* start = video.Image + row * ScreenImageWidth;
        return {start, start + ScreenImageWidth};
    }

    std::vector<uint8_t> Line(int y) const
    {
        const uint8_t* start = video.Image + (PictureTop + y) * ScreenImageWidth + PictureLeft;
        return {start, start + PictureWidth};
    }

private:
    std::unique_ptr<VideoChip> chip_ = std::make_unique<VideoChip>();

protected:
    VideoChip& video = *chip_;
};
