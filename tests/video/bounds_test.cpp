// Whatever the registers, the tables and the sprite attributes hold, the chip reads only inside
// video memory and writes only inside its rows of the frame image (run under the address
// sanitizer to catch what these checks cannot see).
#include <array>
#include <random>
#include <string>

#include "video_fixture.h"

namespace {

// Colours are four bits wide. The whole-image check also proves that a byte was rewritten,
// provided Untouched lies above this limit.
constexpr uint8_t LargestColour = 15;

struct BoundsCase {
    std::string name;
    // With randomRegisters set, the seed also picks the screen mode through seed %
    // ScreenModeCount.
    uint32_t seed;         // video memory contents
    bool randomRegisters;  // otherwise `registers`
    std::array<uint8_t, VdpRegisterCount> registers;
};

class Bounds : public VideoTest, public ::testing::WithParamInterface<BoundsCase> {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        const BoundsCase& c = GetParam();
        // The standard fixes the output of mt19937, so a failing seed fails the same way on any
        // machine. Memory is drawn before the registers, so changing VideoRamSize would also
        // change the registers a seed produces.
        std::mt19937 random(c.seed);
        for (uint32_t i = 0; i < VideoRamSize; ++i) {
            video.Ram[i] = static_cast<uint8_t>(random());
        }
        std::array<uint8_t, VdpRegisterCount> regs = c.registers;
        if (c.randomRegisters) {
            for (uint8_t& r : regs) {
                r = static_cast<uint8_t>(random());
            }
            // Spread the cases over the four modes, display on.
            static constexpr uint8_t Reg0ForMode[] = {0x00, 0x00, 0x02, 0x00};
            static constexpr uint8_t Reg1ForMode[] = {0x10, 0x00, 0x00, 0x08};
            const int mode = static_cast<int>(c.seed % ScreenModeCount);
            // Only the mode bits are replaced: 0xF1 clears bits 1-3 of register 0, and 0xE7 clears
            // bits 3 and 4 of register 1. Seed 102 gives mode 2, so bit 1 of register 0 is set and
            // register 1 gets no mode bit. The other bits stay random.
            regs[0] = static_cast<uint8_t>((regs[0] & 0xF1) | Reg0ForMode[mode]);
            regs[1] = static_cast<uint8_t>((regs[1] & 0xE7) | Reg1ForMode[mode] | Reg1DisplayEnable);
        }
        // Register 0 last, so every mode (text included) is reached from the power-on state.
        for (int reg = VdpRegisterCount - 1; reg >= 0; --reg) {
            WriteRegister(reg, regs[reg]);
        }
    }
};

TEST_P(Bounds, FrameRewritesEveryPictureRowWithColoursOnly)
{
    for (int y = 0; y < PictureHeight; ++y) {
        ScreenModeTable[video.Vdp.ScrMode].Refresh(video, y);
    }
    for (int i = 0; i < ScreenImageWidth * ScreenImageHeight; ++i) {
        ASSERT_LE(video.Image[i], LargestColour) << "image byte " << i << " in mode " << int(video.Vdp.ScrMode);
    }
}

TEST_P(Bounds, SpritesWriteOnlyInsideThePicture)
{
    // Sprites are drawn without a background here, so whatever is no longer Untouched came from
    // DrawSpriteLine.
    for (int y = 0; y < PictureHeight; ++y) {
        DrawSpriteLine(video, y);
    }
    for (int row = 0; row < ScreenImageHeight; ++row) {
        const bool picture = row >= PictureTop && row < PictureTop + PictureHeight;
        for (int column = 0; column < ScreenImageWidth; ++column) {
            const uint8_t v = ImageAt(column, row);
            if (picture && column >= PictureLeft && column < PictureLeft + PictureWidth) {
                // Zero is excluded because colour 0 is transparent: such a sprite must leave the
                // byte alone rather than write a 0.
                ASSERT_TRUE(v == Untouched || (v >= 1 && v <= LargestColour)) << column << "," << row;
            } else {
                ASSERT_EQ(v, Untouched) << column << "," << row;
            }
        }
    }
}

TEST_P(Bounds, CollisionTestKeepsFixedStatusBits)
{
    video.Vdp.Status = 0x40;
    CheckSpriteCollisions(video);
    // The mask 0x5F leaves out bits 7 and 5, since the random memory decides whether sprites
    // collide. What remains must be 0x1F: the stale bit 6 is cleared and the five number bits are
    // all set.
    EXPECT_EQ(video.Vdp.Status & 0x5F, 0x1F);
}

constexpr std::array<uint8_t, VdpRegisterCount> NoRegisters = {};

std::vector<BoundsCase> BoundsCases()
{
    // Registers are listed from 0 to 7. The mode bits are kept valid while the rest is set: 0xD3
    // has bit 4 for text and bit 3 clear, 0xCB has bit 3 for multicolour, and bit 1 of 0xF3
    // selects Graphics II.
    std::vector<BoundsCase> cases = {
        // Every table at the highest position its mask allows, far past 16 KB.
        {"TextTablesAtTop", 1, false, {0xFD, 0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Graphics1TablesAtTop", 2, false, {0xF1, 0xC3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"Graphics2TablesAtTop", 3, false, {0xF3, 0xC3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"MulticolourTablesAtTop", 4, false, {0xF1, 0xCB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"SmallSpritesTablesAtTop", 5, false, {0x00, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"TablesAtZero", 6, false, {0x00, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    // Seeds 100 to 131 give each of the four modes eight cases. The register array is only a
    // filler, because SetUp overwrites its copy.
    for (uint32_t seed = 100; seed < 132; ++seed) {
        cases.push_back({"Random" + std::to_string(seed), seed, true, NoRegisters});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, Bounds, ::testing::ValuesIn(BoundsCases()),
                         [](const ::testing::TestParamInfo<BoundsCase>& p) { return p.param.name; });

struct SweepCase {
    std::string name;
    uint8_t reg1;
    uint8_t attributes;
    // An inclusive index: with X 255 and the early clock the sprite starts at 223, so a small one
    // ends at 230 and a large one at 238.
    int lastReached;  // rightmost pixel any position reaches
};

class SpriteSweep : public VideoTest, public ::testing::WithParamInterface<SweepCase> {};

// One sprite at every X and Y, near both vertical edges of the picture.
TEST_P(SpriteSweep, EveryPositionStaysInsideThePicture)
{
    WriteRegister(5, 0x36);
    WriteRegister(6, 0x07);
    WriteRegister(1, GetParam().reg1);
    // This fills all 256 patterns, up to the end of the 16 KB, so name 0 is solid at both sprite
    // sizes.
    std::fill_n(video.Ram + 0x3800, 0x800, uint8_t{0xFF});
    for (int y = 0; y < 256; ++y) {
        // A Y of 0xD0 ends the sprite list, so it is not a position to sweep.
        if (y == 0xD0) {
            continue;
        }
        for (int x = 0; x < 256; ++x) {
            // The fifth byte is the Y of the next entry and ends the list after this one sprite.
            Poke(0x1B00, {static_cast<uint8_t>(y), static_cast<uint8_t>(x), 0, GetParam().attributes, 0xD0});
            for (int line : {0, 1, 7, 8, 15, 16, 184, 190, 191}) {
                DrawSpriteLine(video, line);
            }
        }
    }
    for (int row = 0; row < ScreenImageHeight; ++row) {
        for (int i = 0; i < PictureLeft; ++i) {
            ASSERT_EQ(ImageAt(i, row), Untouched) << "row " << row;
            ASSERT_EQ(ImageAt(ScreenImageWidth - 1 - i, row), Untouched) << "row " << row;
        }
    }
    for (int row : {0, PictureTop - 1, PictureTop + PictureHeight, ScreenImageHeight - 1}) {
        ASSERT_EQ(ImageRow(row), std::vector<uint8_t>(ScreenImageWidth, Untouched)) << "row " << row;
    }
    // Every pixel of the swept lines up to the reach of the rightmost position was drawn.
    std::vector<uint8_t> expected(PictureWidth, Untouched);
    // The reach is an index, hence the + 1: 255 fills all 256 pixels. Masking with 0x0F drops the
    // early clock bit, so 0x87 is expected as colour 7.
    std::fill_n(expected.begin(), GetParam().lastReached + 1, GetParam().attributes & 0x0F);
    for (int line : {0, 1, 7, 8, 15, 16, 184, 190, 191}) {
        EXPECT_EQ(Line(line), expected) << "line " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpriteSweep,
                         ::testing::Values(SweepCase{"Small", 0x40, 0x07, 255}, SweepCase{"Large", 0x42, 0x07, 255},
                                           SweepCase{"SmallEarlyClock", 0x40, 0x87, 255 - 32 + 7},
                                           SweepCase{"LargeEarlyClock", 0x42, 0x87, 255 - 32 + 15}),
                         [](const ::testing::TestParamInfo<SweepCase>& p) { return p.param.name; });

// Random traffic on all four port operations keeps every derived value in range.
TEST_F(VideoTest, RandomPortTrafficKeepsStateInRange)
{
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const uint8_t value = static_cast<uint8_t>(random());
        switch (random() % 4) {
        case 0: VdpWriteControl(video, value); break;
        case 1: VdpWriteData(video, value); break;
        case 2: VdpReadData(video); break;
        default:
            // One step in four lands here and one in eight of those reads the status, about one
            // step in 32, so most of the traffic stays with addresses and data.
            if (random() % 8 == 0) {
                VdpReadStatus(video);
            }
            break;
        }
        ASSERT_LE(video.Vdp.ReadAddress, VideoRamMask);
        ASSERT_LE(video.Vdp.WriteAddress, VideoRamMask);
        ASSERT_LT(video.Vdp.ScrMode, ScreenModeCount);
    }
    // The derived fields must still agree with the registers after the whole run. A register 6 of
    // 0x07, for example, means 0x3800.
    EXPECT_EQ(video.Vdp.SprGen, video.Vdp.Regs[6] * 0x800u);
    EXPECT_EQ(video.Vdp.BgColour, video.Vdp.Regs[7] & 0x0F);
    // The mask belongs to the current mode, so this also fails if a mode change leaves the name
    // table address computed with the previous mode's mask.
    EXPECT_EQ(video.Vdp.ChrTab, (video.Vdp.Regs[2] & ScreenModeTable[video.Vdp.ScrMode].ChrTabMask) * 0x400u);
}

TEST_F(VideoTest, RegisterNumberOutOfRangeFoldsIntoEight)
{
    VdpWriteRegister(video, 15, 0x5A);
    // Both 15 and -1 keep 7 in their low three bits, so this write replaces 0x5A. A plain
    // remainder would not do, because -1 % 8 is -1 in C++. In the same way 1000 is 125 * 8 and
    // lands in register 0.
    VdpWriteRegister(video, -1, 0x3C);
    EXPECT_EQ(video.Vdp.Regs[7], 0x3C);
    VdpWriteRegister(video, 1000, 0x07);
    EXPECT_EQ(video.Vdp.Regs[0], 0x07);
}

}  // namespace
