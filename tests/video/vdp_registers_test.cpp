// Register writes: mode selection, table positions per mode, stored values and colours.
#include <string>
#include <utility>

#include "video_fixture.h"

namespace {

using Writes = std::vector<std::pair<int, uint8_t>>;

// The writes are applied in order, and the order counts: a combination that selects no mode keeps
// whichever mode the earlier writes had chosen.
struct ModeCase {
    std::string name;
    Writes writes;  // after power-on (text mode)
    uint8_t mode;
    LineRefresher refresher;  // the mode's own line renderer
};

class ModeSelection : public VideoTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSelection, PicksModeFromRegistersZeroAndOne)
{
    for (const auto& [reg, value] : GetParam().writes) {
        WriteRegister(reg, value);
    }
    EXPECT_EQ(video.Vdp.ScrMode, GetParam().mode);
    // The scanline loop draws through this entry: it must be the chosen mode's renderer.
    EXPECT_EQ(ScreenModeTable[video.Vdp.ScrMode].Refresh, GetParam().refresher);
}

// The mode bits are 0x10 (M1) and 0x08 (M2) in register 1 and 0x02 (M3) in register 0. None set
// means graphics I, and one alone selects its mode. Two together, or bit 2 or 3 of register 0,
// leave the mode as it was: in M1WithM2KeepsMode the chip is in graphics II when 0x18 arrives and
// stays there. M3WithM1KeepsText needs a single write because register 1 already holds 0x10 after
// the reset. M1IsText first leaves text mode, so that coming back is a real selection.
INSTANTIATE_TEST_SUITE_P(
    Bits, ModeSelection,
    ::testing::Values(
        ModeCase{"PowerOnIsText", {}, ModeText, RefreshTextLine},
        ModeCase{"NoModeBitIsGraphics1", {{1, 0x00}, {0, 0x00}}, ModeGraphics1, RefreshGraphics1Line},
        ModeCase{"M3IsGraphics2", {{1, 0x00}, {0, 0x02}}, ModeGraphics2, RefreshGraphics2Line},
        ModeCase{"M2IsMulticolour", {{0, 0x00}, {1, 0x08}}, ModeMulticolour, RefreshMulticolourLine},
        ModeCase{"M1IsText", {{1, 0x00}, {1, 0x10}}, ModeText, RefreshTextLine},
        ModeCase{"OtherRegister1BitsIgnored", {{1, 0xE7}}, ModeGraphics1, RefreshGraphics1Line},
        ModeCase{"OtherRegister0BitsIgnored", {{1, 0x00}, {0, 0xF3}}, ModeGraphics2, RefreshGraphics2Line},
        ModeCase{"M1WithM2KeepsMode", {{1, 0x00}, {0, 0x02}, {1, 0x18}}, ModeGraphics2, RefreshGraphics2Line},
        ModeCase{"Register0Bit2KeepsMode", {{1, 0x00}, {0, 0x04}}, ModeGraphics1, RefreshGraphics1Line},
        ModeCase{"Register0Bit3KeepsMode", {{1, 0x08}, {0, 0x08}}, ModeMulticolour, RefreshMulticolourLine},
        ModeCase{"M3WithM2KeepsMode", {{1, 0x00}, {0, 0x02}, {1, 0x08}}, ModeGraphics2, RefreshGraphics2Line},
        ModeCase{"M3WithM1KeepsText", {{0, 0x02}}, ModeText, RefreshTextLine}),
    [](const ::testing::TestParamInfo<ModeCase>& p) { return p.param.name; });

struct PositionCase {
    std::string name;
    Writes writes;  // after power-on (text mode)
    // A pointer to member, so that one test body can check whichever of the table positions the
    // case names.
    uint32_t VdpState::*position;
    uint32_t expected;
};

class TablePositions : public VideoTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(TablePositions, AreMaskedPerMode)
{
    for (const auto& [reg, value] : GetParam().writes) {
        WriteRegister(reg, value);
    }
    EXPECT_EQ(video.Vdp.*GetParam().position, GetParam().expected);
}

// Each prefix writes both mode registers, so the mode it reaches does not depend on their power-on
// values.
const Writes Graphics1 = {{1, 0x00}, {0, 0x00}};
const Writes Graphics2 = {{1, 0x00}, {0, 0x02}};
const Writes Multicolour = {{0, 0x00}, {1, 0x08}};

// Takes the list by value, so the shared prefixes stay unchanged. The extra write goes last, when
// the mode and therefore its mask are already in force.
Writes Then(Writes mode, int reg, uint8_t value)
{
    mode.emplace_back(reg, value);
    return mode;
}

// A position is the masked register value times the table's step. In graphics I, 0x36 for the
// sprite attributes gives 0x36 * 0x80 = 0x1B00, and 0xFF for the patterns gives 0x3F * 0x800 =
// 0x1F800. Results past 16 KB are expected unwrapped, so code that uses a position has to allow
// for that. Graphics II keeps one bit each for colours (0x80) and patterns (0x04), choosing
// between 0x0000 and 0x2000. A table the mode does not use sits at 0.
INSTANTIATE_TEST_SUITE_P(
    Masks, TablePositions,
    ::testing::Values(
        PositionCase{"Graphics2ColourTableTopBitOnly", Then(Graphics2, 3, 0xFF), &VdpState::ColTab, 0x2000},
        PositionCase{"Graphics2ColourTableLowBitsIgnored", Then(Graphics2, 3, 0x7F), &VdpState::ColTab, 0x0000},
        PositionCase{"Graphics2PatternsLowBitsIgnored", Then(Graphics2, 4, 0x03), &VdpState::ChrGen, 0x0000},
        PositionCase{"Graphics2PatternsUpperHalf", Then(Graphics2, 4, 0x07), &VdpState::ChrGen, 0x2000},
        PositionCase{"Graphics1ColourTable", Then(Graphics1, 3, 0xFF), &VdpState::ColTab, 0x3FC0},
        PositionCase{"Graphics1Patterns", Then(Graphics1, 4, 0x03), &VdpState::ChrGen, 0x1800},
        PositionCase{"Graphics1PatternsPastVideoRam", Then(Graphics1, 4, 0xFF), &VdpState::ChrGen, 0x1F800},
        PositionCase{"Graphics1SpriteAttributes", Then(Graphics1, 5, 0x36), &VdpState::SprTab, 0x1B00},
        PositionCase{"Graphics1SpriteAttributesPastVideoRam", Then(Graphics1, 5, 0xFF), &VdpState::SprTab, 0x7F80},
        PositionCase{"NameTableMask", Then(Graphics1, 2, 0xFF), &VdpState::ChrTab, 0x1FC00},
        PositionCase{"NameTable", Then(Graphics2, 2, 0x0E), &VdpState::ChrTab, 0x3800},
        PositionCase{"TextHasNoColourTable", {{3, 0xFF}}, &VdpState::ColTab, 0},
        PositionCase{"TextHasNoSpriteTable", {{5, 0xFF}}, &VdpState::SprTab, 0},
        PositionCase{"TextPatterns", {{4, 0x01}}, &VdpState::ChrGen, 0x0800},
        PositionCase{"TextNameTable", {{2, 0x0F}}, &VdpState::ChrTab, 0x3C00},
        PositionCase{"MulticolourHasNoColourTable", Then(Multicolour, 3, 0xFF), &VdpState::ColTab, 0},
        PositionCase{"MulticolourSpriteAttributes", Then(Multicolour, 5, 0x7F), &VdpState::SprTab, 0x3F80},
        PositionCase{"SpritePatterns", {{6, 0x07}}, &VdpState::SprGen, 0x3800},
        PositionCase{"SpritePatternsHighBitsIgnored", {{6, 0xC7}}, &VdpState::SprGen, 0x3800},
        PositionCase{"SpritePatternsPastVideoRam", Then(Graphics2, 6, 0x3F), &VdpState::SprGen, 0x1F800}),
    [](const ::testing::TestParamInfo<PositionCase>& p) { return p.param.name; });

// Leaving text mode applies the new masks to registers written while text mode hid them.
TEST_F(VideoTest, ModeChangeRecomputesAllFivePositions)
{
    WriteRegister(2, 0x06);
    WriteRegister(3, 0xFF);
    WriteRegister(4, 0x03);
    WriteRegister(5, 0x36);
    WriteRegister(6, 0x07);
    // Text mode reports 0 for these two although registers 3 and 5 hold 0xFF and 0x36.
    ASSERT_EQ(video.Vdp.ColTab, 0u);
    ASSERT_EQ(video.Vdp.SprTab, 0u);

    // No table register is written again from here on, so the new positions can only come from the
    // stored register values.
    WriteRegister(1, 0x00);
    ASSERT_EQ(video.Vdp.ScrMode, ModeGraphics1);
    EXPECT_EQ(video.Vdp.ChrTab, 0x1800u);
    EXPECT_EQ(video.Vdp.ColTab, 0x3FC0u);
    EXPECT_EQ(video.Vdp.ChrGen, 0x1800u);
    EXPECT_EQ(video.Vdp.SprTab, 0x1B00u);
    EXPECT_EQ(video.Vdp.SprGen, 0x3800u);

    // The same stored values under graphics II masks: 0xFF still has bit 0x80, giving 0x2000,
    // while 0x03 lacks bit 0x04, so the patterns drop from 0x1800 to 0.
    WriteRegister(0, 0x02);
    ASSERT_EQ(video.Vdp.ScrMode, ModeGraphics2);
    EXPECT_EQ(video.Vdp.ColTab, 0x2000u);
    EXPECT_EQ(video.Vdp.ChrGen, 0x0000u);

    WriteRegister(1, 0x10);  // M1 with M3: no mode, nothing recomputed
    EXPECT_EQ(video.Vdp.ScrMode, ModeGraphics2);
    // Recomputing for text mode would have put the colour table at 0.
    EXPECT_EQ(video.Vdp.ColTab, 0x2000u);
}

struct StoredCase {
    uint8_t second;  // second control byte: 0x80 | register number, 8-15 folding to 0-7
    uint8_t value;
    int reg;
    uint8_t stored;
};

class RegisterStore : public VideoTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(RegisterStore, KeepsWrittenValue)
{
    // The value goes first and the register command second. Swapped, the pair would be read as a
    // different command.
    VdpWriteControl(video, GetParam().value);
    VdpWriteControl(video, GetParam().second);
    EXPECT_EQ(video.Vdp.Regs[GetParam().reg], GetParam().stored);
}

// The register number is the low three bits of the second byte, so 0x8E reaches register 6 and
// 0xBF register 7. Register 6 keeps six bits, turning 0xC7 into 0x07 and 0xFF into 0x3F. The other
// registers tried here store the byte whole, including bits that the table positions ignore.
INSTANTIATE_TEST_SUITE_P(Values, RegisterStore,
                         ::testing::Values(StoredCase{0x80, 0xFF, 0, 0xFF}, StoredCase{0x81, 0xE2, 1, 0xE2},
                                           StoredCase{0x82, 0xFF, 2, 0xFF}, StoredCase{0x85, 0x36, 5, 0x36},
                                           StoredCase{0x86, 0xC7, 6, 0x07}, StoredCase{0x8E, 0xFF, 6, 0x3F},
                                           StoredCase{0x8B, 0x12, 3, 0x12}, StoredCase{0xBF, 0x34, 7, 0x34}));

// The two control bytes in port order, then the colours expected: the high four bits of the first
// byte are the text colour and the low four the backdrop.
struct ColourCase {
    uint8_t first;
    uint8_t second;
    uint8_t fg;
    uint8_t bg;
};

class ColourRegister : public VideoTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourRegister, SplitsIntoTextAndBackdrop)
{
    VdpWriteControl(video, GetParam().first);
    VdpWriteControl(video, GetParam().second);
    EXPECT_EQ(video.Vdp.FgColour, GetParam().fg);
    EXPECT_EQ(video.Vdp.BgColour, GetParam().bg);
}

// 0xF4 to register 7 gives text colour 15 and backdrop 4. 0x8F also reaches register 7, while 0x86
// addresses register 6, so both colours stay at their reset value of 0.
INSTANTIATE_TEST_SUITE_P(Values, ColourRegister,
                         ::testing::Values(ColourCase{0x07, 0x87, 0, 7}, ColourCase{0x07, 0x8F, 0, 7},
                                           ColourCase{0xF4, 0x87, 15, 4}, ColourCase{0xF4, 0x86, 0, 0}));

}  // namespace
