// The two ports: control pairs, separate read and write addresses, data access and the status.
#include <string>

#include "video_fixture.h"

namespace {

enum class Port { Control, Data, Status, Read };

struct Access {
    Port port;
    // Matters for the two write ports; the read helpers fill in 0 and the test ignores it.
    uint8_t value;
};

struct ControlCase {
    std::string name;
    std::vector<Access> accesses;
    uint16_t readAddress;
    uint16_t writeAddress;
    // False when a first control byte is still waiting for its second.
    bool latchEmpty;
};

// Both start values are non-zero and differ, so an address that was cleared or swapped shows up.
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
    // Set directly, not through the control port, so that the latch is untouched before the
    // accesses run.
    VdpReadAddress = ReadBefore;
    VdpWriteAddress = WriteBefore;
    for (const Access& a : c.accesses) {
        switch (a.port) {
        case Port::Control: VdpWriteControl(a.value); break;
        case Port::Data: VdpWriteData(a.value); break;
        case Port::Status: VdpReadStatus(); break;
        case Port::Read: VdpReadData(); break;
        }
    }
    EXPECT_EQ(VdpReadAddress, c.readAddress);
    EXPECT_EQ(VdpWriteAddress, c.writeAddress);
    EXPECT_EQ(VdpLatchEmpty, c.latchEmpty);
}

// The top two bits of the second control byte choose the command: 00 sets the read address, 01 the
// write address, 10 a register, 11 nothing. For an address the other six bits are the high part,
// so 0x34, 0x12 gives 0x1234 and 0xFF, 0x7F gives 0x3FFF. A status read drops a waiting first
// byte: after it, 0x12, 0x40 is a fresh pair that sets the write address to 0x0012.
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
    Poke(0x2000, {0x11});
    VdpWriteControl(0x00);
    VdpWriteControl(0x60);  // write address 0x2000
    VdpWriteControl(0x34);
    VdpWriteData(0x99);
    EXPECT_EQ(VideoRam[0x2000], 0x11);
    // The lost write must not advance the address either, or 0x77 below would land at 0x2001.
    EXPECT_EQ(VdpWriteAddress, 0x2000);
    VdpWriteControl(0x12);  // completes the pair begun with 0x34
    EXPECT_EQ(VdpReadAddress, 0x1234);
    VdpWriteData(0x77);
    EXPECT_EQ(VideoRam[0x2000], 0x77);
}

TEST_F(VideoTest, WritesAndReadsWrapAtSixteenKilobytes)
{
    // 0x7F is the write command 01 with 0x3F as high part, so the address is 0x3FFE. Three writes
    // fill the last two bytes and then go on at 0.
    VdpWriteControl(0xFE);
    VdpWriteControl(0x7F);
    for (uint8_t v : {0xA1, 0xA2, 0xA3}) {
        VdpWriteData(v);
    }
    EXPECT_EQ(VideoRam[0x3FFE], 0xA1);
    EXPECT_EQ(VideoRam[0x3FFF], 0xA2);
    EXPECT_EQ(VideoRam[0x0000], 0xA3);
    EXPECT_EQ(VdpWriteAddress, 0x0001);

    VdpWriteControl(0xFF);
    VdpWriteControl(0x3F);
    EXPECT_EQ(VdpReadData(), 0xA2);
    EXPECT_EQ(VdpReadData(), 0xA3);
    EXPECT_EQ(VdpReadAddress, 0x0001);
}

// The byte at the read address comes back at once: no stale read-ahead byte first.
TEST_F(VideoTest, ReadReturnsByteAtReadAddressWithoutReadAhead)
{
    Poke(0x0100, {0x5A, 0x6B});
    Poke(0x0200, {0x7C});
    VdpWriteControl(0x00);
    VdpWriteControl(0x01);
    EXPECT_EQ(VdpReadData(), 0x5A);
    EXPECT_EQ(VdpReadData(), 0x6B);
    // The two reads left the address at 0x0102. The new pair must take effect for the very next
    // read, with no byte from the old place in between.
    VdpWriteControl(0x00);
    VdpWriteControl(0x02);
    EXPECT_EQ(VdpReadData(), 0x7C);
}

TEST_F(VideoTest, ReadAndWriteAddressesAdvanceApart)
{
    Poke(0x0300, {0x01, 0x02, 0x03});
    VdpWriteControl(0x00);
    VdpWriteControl(0x03);  // read from 0x0300
    // This second pair must leave the read address at 0x0300, as each direction has its own.
    VdpWriteControl(0x00);
    VdpWriteControl(0x45);  // write to 0x0500
    EXPECT_EQ(VdpReadData(), 0x01);
    VdpWriteData(0xC1);
    VdpWriteData(0xC2);
    EXPECT_EQ(VdpReadData(), 0x02);
    EXPECT_EQ(VideoRam[0x0500], 0xC1);
    EXPECT_EQ(VideoRam[0x0501], 0xC2);
    EXPECT_EQ(VdpReadAddress, 0x0302);
    EXPECT_EQ(VdpWriteAddress, 0x0502);
}

struct StatusCase {
    uint8_t before;
    uint8_t afterRead;
};

class StatusRead : public VideoTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusRead, ReturnsOldValueThenClearsFrameAndCollision)
{
    VdpStatus = GetParam().before;
    EXPECT_EQ(VdpReadStatus(), GetParam().before);
    EXPECT_EQ(VdpStatus, GetParam().afterRead);
    // The second read proves that the first one cleared the bits and that reading again changes
    // nothing more.
    EXPECT_EQ(VdpReadStatus(), GetParam().afterRead);
    EXPECT_EQ(VdpStatus, GetParam().afterRead);
}

// Bits 7 and 5 are cleared and the five number bits stay. Bit 6 is 0 in these rows, so they say
// nothing about it.
INSTANTIATE_TEST_SUITE_P(Bits, StatusRead,
                         ::testing::Values(StatusCase{0x9F, 0x1F}, StatusCase{0xBF, 0x1F}, StatusCase{0x3F, 0x1F},
                                           StatusCase{0x1F, 0x1F}));

TEST_F(VideoTest, ResetSetsPowerOnStateAndKeepsAddressesAndLatchByte)
{
    // Registers, status, mode and latch are first moved away from their reset state, so that a
    // reset that skipped one of them would fail below.
    WriteRegister(1, 0xE2);
    WriteRegister(0, 0x02);  // graphics II
    for (int reg = 2; reg < VdpRegisterCount; ++reg) {
        WriteRegister(reg, 0xFF);
    }
    VdpStatus = 0x3F;
    VdpReadAddress = 0x1234;
    VdpWriteAddress = 0x2345;
    VdpWriteControl(0x56);  // half a pair
    // Without this, a mode that was text all along would pass the mode check after the reset.
    ASSERT_NE(ScrMODE, ModeText);
    VdpReset();

    // Register 1 comes back as 0x10, the text mode bit, which agrees with ModeText below.
    const uint8_t expected[VdpRegisterCount] = {0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (int reg = 0; reg < VdpRegisterCount; ++reg) {
        EXPECT_EQ(VdpRegs[reg], expected[reg]) << "register " << reg;
    }
    EXPECT_EQ(VdpStatus, 0x9F);
    EXPECT_TRUE(VdpLatchEmpty);
    EXPECT_EQ(ScrMODE, ModeText);
    EXPECT_EQ(ChrTab, 0u);
    EXPECT_EQ(ChrGen, 0u);
    EXPECT_EQ(ColTab, 0u);
    EXPECT_EQ(SprTab, 0u);
    EXPECT_EQ(SprGen, 0u);
    EXPECT_EQ(FgColour, 0);
    EXPECT_EQ(BgColour, 0);
    // The old byte stays but the latch counts as empty, so the next control byte begins a new
    // pair.
    EXPECT_EQ(VdpLatchByte, 0x56);
    EXPECT_EQ(VdpReadAddress, 0x1234);
    EXPECT_EQ(VdpWriteAddress, 0x2345);
}

}  // namespace
