// The two ports: control pairs, separate read and write addresses, data access and the status.
#include <string>

#include "video_fixture.h"

namespace {

// Control and Data carry a byte to write. Status and Read are reads, whose results the test loop
// discards because only the side effects on addresses and latch matter there.
enum class Port { Control, Data, Status, Read };

struct Access {
    Port port;
    uint8_t value;
};

// One sequence of port accesses and the state it must leave. An address the sequence should not
// touch is given as ReadBefore or WriteBefore, and latchEmpty is false when the sequence ends with
// a first control byte still waiting for its partner.
struct ControlCase {
    std::string name;
    std::vector<Access> accesses;
    uint16_t readAddress;
    uint16_t writeAddress;
    bool latchEmpty;
};

// These two differ from each other and from the addresses the cases set, so an address that stayed
// put cannot be mistaken for one that was loaded.
constexpr uint16_t ReadBefore = 0x0ABC;
constexpr uint16_t WriteBefore = 0x2DEF;

Access C(uint8_t v)
{
    return {Port::Control, v};
}
Access D(uint8_t v)
{
    return {Port::Data, v};
}
Access S()
{
    return {Port::Status, 0};
}
Access R()
{
    return {Port::Read, 0};
}

class ControlProtocol : public VideoTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlProtocol, LeavesAddressesAndLatch)
{
    const ControlCase& c = GetParam();
    // The fixture leaves both addresses at 0, which would hide a pair that sets address 0x0000, so
    // known nonzero values go in first.
    video.Vdp.ReadAddress = ReadBefore;
    video.Vdp.WriteAddress = WriteBefore;
    for (const Access& a : c.accesses) {
        switch (a.port) {
        case Port::Control: VdpWriteControl(video, a.value); break;
        case Port::Data: VdpWriteData(video, a.value); break;
        case Port::Status: VdpReadStatus(video); break;
        case Port::Read: VdpReadData(video); break;
        }
    }
    EXPECT_EQ(video.Vdp.ReadAddress, c.readAddress);
    EXPECT_EQ(video.Vdp.WriteAddress, c.writeAddress);
    EXPECT_EQ(video.Vdp.LatchEmpty, c.latchEmpty);
}

// The first byte is the low half of the address and the low six bits of the second are the high
// half: 0xFF then 0x7F gives 0x3FFF. The top two bits of the second byte choose the action: 00
// sets the read address, 01 the write address, 10 writes a register and 11 does nothing but still
// empties the latch. After a status read the next byte counts as a first byte again, so 0x34,
// status, 0x12, 0x40 yields write address 0x0012.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ControlProtocol,
    ::testing::Values(
        ControlCase{"ReadAddressKeepsWriteAddress", {C(0x34), C(0x12)}, 0x1234, WriteBefore, true},
        ControlCase{"WriteAddressKeepsReadAddress", {C(0x00), C(0x40)}, ReadBefore, 0x0000, true},
        ControlCase{"WriteAddressTopBits", {C(0xFF), C(0x7F)}, ReadBefore, 0x3FFF, true},
        ControlCase{"ReadAddressTop", {C(0xFF), C(0x3F)}, 0x3FFF, WriteBefore, true},
        ControlCase{"FirstByteOnlyWaits", {C(0x34)}, ReadBefore, WriteBefore, false},
        ControlCase{"CommandC0DoesNothing", {C(0x34), C(0xD2)}, ReadBefore, WriteBefore, true},
        ControlCase{"RegisterWriteMovesNoAddress", {C(0x07), C(0x87)}, ReadBefore, WriteBefore, true},
        ControlCase{"DataWriteBetweenBytesDropped", {C(0x34), D(0x99), C(0x12)}, 0x1234, WriteBefore, true},
        ControlCase{"DataReadBetweenBytesKeepsLatch", {C(0x34), R(), C(0x12)}, 0x1234, WriteBefore, true},
        ControlCase{"StatusReadDiscardsFirstByte", {C(0x34), S(), C(0x12), C(0x40)}, ReadBefore, 0x0012, true},
        ControlCase{"StatusReadThenLoneByte", {C(0x34), S(), C(0x12)}, ReadBefore, WriteBefore, false},
        ControlCase{"SecondPairReplacesFirst", {C(0x01), C(0x40), C(0x02), C(0x41)}, ReadBefore, 0x0102, true}),
    [](const ::testing::TestParamInfo<ControlCase>& p) { return p.param.name; });

TEST_F(VideoTest, DataWriteWhileFirstBytePendingIsLost)
{
    // A value other than the zero fill and other than 0x99, so both a stray write and a cleared
    // byte would show.
    Poke(0x2000, {0x11});
    VdpWriteControl(video, 0x00);
    VdpWriteControl(video, 0x60);  // write address 0x2000
    VdpWriteControl(video, 0x34);
    VdpWriteData(video, 0x99);
    EXPECT_EQ(video.Ram[0x2000], 0x11);
    // The lost write must not step the address either, otherwise the 0x77 below would land at
    // 0x2001.
    EXPECT_EQ(video.Vdp.WriteAddress, 0x2000);
    VdpWriteControl(video, 0x12);  // completes the pair begun with 0x34
    EXPECT_EQ(video.Vdp.ReadAddress, 0x1234);
    // The finished pair had top bits 00 and moved only the read address, so this byte still goes
    // to 0x2000.
    VdpWriteData(video, 0x77);
    EXPECT_EQ(video.Ram[0x2000], 0x77);
}

TEST_F(VideoTest, WritesAndReadsWrapAtSixteenKilobytes)
{
    // 0xFE and 0x7F set write address 0x3FFE. Three writes then fill 0x3FFE, 0x3FFF and, after the
    // wrap, 0x0000, leaving the address at 0x0001.
    VdpWriteControl(video, 0xFE);
    VdpWriteControl(video, 0x7F);
    for (uint8_t v : {0xA1, 0xA2, 0xA3}) {
        VdpWriteData(video, v);
    }
    EXPECT_EQ(video.Ram[0x3FFE], 0xA1);
    EXPECT_EQ(video.Ram[0x3FFF], 0xA2);
    EXPECT_EQ(video.Ram[0x0000], 0xA3);
    EXPECT_EQ(video.Vdp.WriteAddress, 0x0001);

    // Starts reading at the last byte, so the second read has to wrap to 0x0000 to find 0xA3.
    VdpWriteControl(video, 0xFF);
    VdpWriteControl(video, 0x3F);
    EXPECT_EQ(VdpReadData(video), 0xA2);
    EXPECT_EQ(VdpReadData(video), 0xA3);
    EXPECT_EQ(video.Vdp.ReadAddress, 0x0001);
}

// The byte at the read address comes back at once: no stale read-ahead byte first.
TEST_F(VideoTest, ReadReturnsByteAtReadAddressWithoutReadAhead)
{
    Poke(0x0100, {0x5A, 0x6B});
    Poke(0x0200, {0x7C});
    VdpWriteControl(video, 0x00);
    VdpWriteControl(video, 0x01);
    EXPECT_EQ(VdpReadData(video), 0x5A);
    EXPECT_EQ(VdpReadData(video), 0x6B);
    // The two reads left the address at 0x0102, where memory is zero. A buffered byte from there
    // would come back as 0 instead of 0x7C.
    VdpWriteControl(video, 0x00);
    VdpWriteControl(video, 0x02);
    EXPECT_EQ(VdpReadData(video), 0x7C);
}

// Reads and writes are interleaved on purpose: with one shared address, the second read would
// follow the written bytes instead of returning 0x02 from 0x0301.
TEST_F(VideoTest, ReadAndWriteAddressesAdvanceApart)
{
    Poke(0x0300, {0x01, 0x02, 0x03});
    VdpWriteControl(video, 0x00);
    VdpWriteControl(video, 0x03);  // read from 0x0300
    VdpWriteControl(video, 0x00);
    VdpWriteControl(video, 0x45);  // write to 0x0500
    EXPECT_EQ(VdpReadData(video), 0x01);
    VdpWriteData(video, 0xC1);
    VdpWriteData(video, 0xC2);
    EXPECT_EQ(VdpReadData(video), 0x02);
    EXPECT_EQ(video.Ram[0x0500], 0xC1);
    EXPECT_EQ(video.Ram[0x0501], 0xC2);
    EXPECT_EQ(video.Vdp.ReadAddress, 0x0302);
    EXPECT_EQ(video.Vdp.WriteAddress, 0x0502);
}

// A status value and what one read leaves of it: the top three bits go and the low five stay, so
// 0xBF becomes 0x1F.
struct StatusCase {
    uint8_t before;
    uint8_t afterRead;
};

class StatusRead : public VideoTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusRead, ReturnsOldValueThenClearsFrameAndCollision)
{
    video.Vdp.Status = GetParam().before;
    EXPECT_EQ(VdpReadStatus(video), GetParam().before);
    EXPECT_EQ(video.Vdp.Status, GetParam().afterRead);
    // The second read proves that the first one changed the stored status, and that reading again
    // changes nothing more.
    EXPECT_EQ(VdpReadStatus(video), GetParam().afterRead);
    EXPECT_EQ(video.Vdp.Status, GetParam().afterRead);
}

INSTANTIATE_TEST_SUITE_P(Bits, StatusRead,
                         ::testing::Values(StatusCase{0x9F, 0x1F}, StatusCase{0xBF, 0x1F}, StatusCase{0x3F, 0x1F},
                                           StatusCase{0x1F, 0x1F}));

TEST_F(VideoTest, ResetSetsPowerOnStateAndKeepsAddressesAndLatchByte)
{
    WriteRegister(1, 0xE2);
    WriteRegister(0, 0x02);  // graphics II
    // Gives the remaining registers nonzero contents, so the zeros expected after the reset must
    // come from the reset itself.
    for (int reg = 2; reg < VdpRegisterCount; ++reg) {
        WriteRegister(reg, 0xFF);
    }
    video.Vdp.Status = 0x3F;
    video.Vdp.ReadAddress = 0x1234;
    video.Vdp.WriteAddress = 0x2345;
    // Leaves the latch occupied. The reset has to mark it empty, yet the byte 0x56 itself stays in
    // LatchByte.
    VdpWriteControl(video, 0x56);  // half a pair
    // Without this guard the later check for text mode could pass although the reset had not
    // touched the mode.
    ASSERT_NE(video.Vdp.ScrMode, ModeText);
    VdpReset(video);

    // Only register 1 is nonzero: its bit 0x10 selects text mode, which agrees with the ScrMode
    // expected below.
    const uint8_t expected[VdpRegisterCount] = {0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (int reg = 0; reg < VdpRegisterCount; ++reg) {
        EXPECT_EQ(video.Vdp.Regs[reg], expected[reg]) << "register " << reg;
    }
    EXPECT_EQ(video.Vdp.Status, 0x9F);
    EXPECT_TRUE(video.Vdp.LatchEmpty);
    EXPECT_EQ(video.Vdp.ScrMode, ModeText);
    EXPECT_EQ(video.Vdp.ChrTab, 0u);
    EXPECT_EQ(video.Vdp.ChrGen, 0u);
    EXPECT_EQ(video.Vdp.ColTab, 0u);
    EXPECT_EQ(video.Vdp.SprTab, 0u);
    EXPECT_EQ(video.Vdp.SprGen, 0u);
    EXPECT_EQ(video.Vdp.FgColour, 0);
    EXPECT_EQ(video.Vdp.BgColour, 0);
    EXPECT_EQ(video.Vdp.LatchByte, 0x56);
    EXPECT_EQ(video.Vdp.ReadAddress, 0x1234);
    EXPECT_EQ(video.Vdp.WriteAddress, 0x2345);
}

// Nothing is shared between chips: a second record keeps its power-on state, its memory and its
// image while the first is driven through its ports and draws a line.
TEST_F(VideoTest, SecondChipKeepsItsOwnState)
{
    const auto other = std::make_unique<VideoChip>();
    // Memory and image are filled before the reset, so the counts at the end also require that
    // VdpReset leaves both alone.
    std::fill(std::begin(other->Ram), std::end(other->Ram), uint8_t{0x5A});
    std::fill(std::begin(other->Image), std::end(other->Image), Untouched);
    VdpReset(*other);

    WriteRegister(7, 0xF4);
    // Clears the text bit while register 0 is still 0, which selects graphics I, the mode whose
    // renderer is called below.
    WriteRegister(1, 0x40);
    VdpWriteControl(video, 0x00);
    VdpWriteControl(video, 0x40);
    // Moves the first chip's write address on to 1, so the 0 expected in the other chip tells the
    // two apart.
    VdpWriteData(video, 0x99);
    video.Vdp.Status = 0;
    VdpSetAccurate(video, true);
    RefreshGraphics1Line(video, 0);

    EXPECT_EQ(other->Vdp.Regs[1], 0x10);
    EXPECT_EQ(other->Vdp.Regs[7], 0x00);
    EXPECT_EQ(other->Vdp.Status, VdpStatusAtReset);
    EXPECT_EQ(other->Vdp.WriteAddress, 0);
    EXPECT_EQ(other->Vdp.ScrMode, ModeText);
    EXPECT_EQ(VdpStateProblem(other->Vdp), nullptr);
    EXPECT_EQ(other->ShownColours[0x04], 0x04) << "the first chip's backdrop does not reach it";
    EXPECT_EQ(std::count(std::begin(other->Ram), std::end(other->Ram), uint8_t{0x5A}), VideoRamSize);
    EXPECT_EQ(std::count(std::begin(other->Image), std::end(other->Image), Untouched),
              ScreenImageWidth * ScreenImageHeight);
}

}  // namespace
