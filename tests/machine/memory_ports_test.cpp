// The memory map and the I/O port map: RAM mirroring, ROM protection, port decoding.
#include <gtest/gtest.h>

#include <vector>

#include "console_fixture.h"

namespace {

using MemoryMap = ConsoleTest;

TEST_F(MemoryMap, RamWriteReachesAllEightMirrorsAndNothingElse)
{
    for (uint16_t address : {0x6123, 0x7D23, 0x6000, 0x7FFF, 0x63FF, 0x7400}) {
        SCOPED_TRACE(address);
        memory_.assign(CpuMemorySize, UnmappedByte);
        const uint8_t value = static_cast<uint8_t>(address ^ 0x5A);

        BusWrite(address, value);

        for (uint32_t at = 0; at < CpuMemorySize; ++at) {
            const bool inRam = at >= RamBase && at <= RamEnd;
            const bool mirror = inRam && (at & (RamSize - 1)) == (address & (RamSize - 1));
            ASSERT_EQ(BusRead(static_cast<uint16_t>(at)), mirror ? value : UnmappedByte) << "at " << at;
        }
    }
}

TEST_F(MemoryMap, RomAndUnmappedSpaceIgnoreWrites)
{
    for (uint32_t at = 0; at < CpuMemorySize; ++at) {
        memory_[at] = static_cast<uint8_t>(at * 13 + 1);
    }
    memory_[0x4000] = UnmappedByte;
    const std::vector<uint8_t> before = memory_;

    for (uint16_t address : {0x0000, 0x1FFF, 0x2000, 0x4000, 0x5FFF, 0x8000, 0xC000, 0xFFFF}) {
        BusWrite(address, static_cast<uint8_t>(~memory_[address]));
    }

    EXPECT_EQ(memory_, before);
    EXPECT_EQ(BusRead(0x4000), UnmappedByte);
}

// A page marked as plain RAM (as a memory expansion marks its pages) keeps each byte at its own
// address, with no mirror; the console's own map comes back with ResetPageWrites.
TEST_F(MemoryMap, PlainRamPageKeepsEachByteAtItsAddress)
{
    PageWrites[0x2000 >> PageShift] = PageWrite::Ram;
    const std::vector<uint8_t> before = memory_;

    BusWrite(0x2345, 0x12);
    BusWrite(0x3FFF, 0x34);
    BusWrite(0x1FFF, 0x56);  // the next page down is still ROM
    BusWrite(0x4000, 0x78);  // and so is the next page up
    ResetPageWrites();
    BusWrite(0x2346, 0x9A);

    std::vector<uint8_t> expected = before;
    expected[0x2345] = 0x12;
    expected[0x3FFF] = 0x34;
    EXPECT_EQ(memory_, expected);
}

// ---------------------------------------------------------------------------------------------
// Ports

enum class Block { None, KeypadMode, VideoData, VideoControl, JoystickMode, Controller };

// What a port number decodes to: only bits 5-7, and bit 0 for the video chip.
Block Decode(int port)
{
    if (port >= 0xA0 && port <= 0xBF) {
        return (port & 1) ? Block::VideoControl : Block::VideoData;
    }
    if (port >= 0xE0) {
        return Block::Controller;
    }
    if (port >= 0x80 && port <= 0x9F) {
        return Block::KeypadMode;
    }
    if (port >= 0xC0 && port <= 0xDF) {
        return Block::JoystickMode;
    }
    return Block::None;
}

using PortMap = ConsoleTest;

TEST_F(PortMap, EveryPortReadsFromItsBlock)
{
    constexpr uint16_t ReadAt = 0x1234;
    videoRam_[ReadAt] = 0x5A;
    JoyState[0] = 0xFFF1;  // key 1: code 13
    JoyState[1] = 0xFFF2;  // key 2: code 7

    for (int port = 0; port < 256; ++port) {
        SCOPED_TRACE(port);
        VdpReadAddress = ReadAt;
        VdpStatus = 0x85;
        VdpLatchEmpty = false;
        const uint8_t got = PortIn(static_cast<uint8_t>(port));
        switch (Decode(port)) {
        case Block::VideoData:
            EXPECT_EQ(got, 0x5A);
            EXPECT_EQ(VdpReadAddress, ReadAt + 1);
            break;
        case Block::VideoControl:
            EXPECT_EQ(got, 0x85);
            EXPECT_EQ(VdpStatus, 0x05);  // the read clears the frame flag
            EXPECT_TRUE(VdpLatchEmpty);
            break;
        case Block::Controller:
            EXPECT_EQ(got, (port & 2) ? 0x77 : 0x7D);
            break;
        case Block::None:
        case Block::KeypadMode:
        case Block::JoystickMode:
            EXPECT_EQ(got, UnmappedByte);
            EXPECT_EQ(VdpReadAddress, ReadAt);
            EXPECT_EQ(VdpStatus, 0x85);
            break;
        }
    }
}

TEST_F(PortMap, EveryPortWritesToItsBlock)
{
    constexpr uint16_t WriteAt = 0x0321;
    // Sound-chip bytes: tone channel 0's volume with no attenuation, and its frequency latch.
    constexpr uint8_t LoudChannel0 = 0x90;
    constexpr uint8_t LatchChannel0 = 0x85;

    for (int port = 0; port < 256; ++port) {
        for (uint8_t value : {uint8_t{0x00}, LatchChannel0, LoudChannel0, uint8_t{0xFF}}) {
            SCOPED_TRACE(testing::Message() << "port " << port << " value " << int{value});
            videoRam_.assign(VideoRamSize, 0);
            VdpWriteAddress = WriteAt;
            VdpLatchEmpty = true;
            PsgReset(Psg, nullptr);
            const bool modeBefore = (port & 0x40) == 0;  // the opposite of what the block selects
            JoystickMode = modeBefore;

            PortOut(static_cast<uint8_t>(port), value);

            const bool videoData = Decode(port) == Block::VideoData;
            EXPECT_EQ(videoRam_[WriteAt], videoData ? value : 0);
            switch (Decode(port)) {
            case Block::KeypadMode:
                EXPECT_FALSE(JoystickMode);
                break;
            case Block::JoystickMode:
                EXPECT_TRUE(JoystickMode);
                break;
            case Block::VideoData:
                EXPECT_EQ(VdpWriteAddress, WriteAt + 1);
                break;
            case Block::VideoControl:
                EXPECT_FALSE(VdpLatchEmpty);
                EXPECT_EQ(VdpLatchByte, value);
                break;
            case Block::Controller:
                EXPECT_EQ(Psg.Volume[0], value == LoudChannel0 ? PsgMaxVolume : 0);
                EXPECT_EQ(Psg.Latch, value == LatchChannel0 ? LatchChannel0 : 0);
                break;
            case Block::None:
                EXPECT_EQ(JoystickMode, modeBefore);
                EXPECT_TRUE(VdpLatchEmpty);
                EXPECT_EQ(VdpWriteAddress, WriteAt);
                EXPECT_EQ(Psg.Volume[0], 0);
                EXPECT_EQ(Psg.Latch, 0);
                break;
            }
            if (Decode(port) != Block::Controller) {
                EXPECT_EQ(Psg.Volume[0], 0);
            }
        }
    }
}

}  // namespace
