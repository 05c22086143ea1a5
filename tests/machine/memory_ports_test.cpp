// The memory map and the I/O port map: RAM mirroring, ROM protection, port decoding.
#include <gtest/gtest.h>

#include <algorithm>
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
// The Super Game Module's RAM

class ModuleMemory : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        // A recognisable BIOS, loaded before power-on as start-up does.
        for (uint32_t at = 0; at < BiosSize; ++at) {
            memory_[at] = static_cast<uint8_t>(at * 7 + 3);
        }
        PowerOnConsole();
        bios_.assign(memory_.begin(), memory_.begin() + BiosSize);
    }

    std::vector<uint8_t> bios_;
};

TEST_F(ModuleMemory, UpperRamHidesTheConsoleRamWhichKeepsItsContents)
{
    BusWrite(0x7123, 0xC7);  // console RAM, all eight mirrors
    PortOut(0x53, 0x01);

    // One plain 24 KB: every address its own byte, no mirrors.
    for (uint32_t at = 0x2000; at < 0x8000; at += 0x155) {
        BusWrite(static_cast<uint16_t>(at), static_cast<uint8_t>(at >> 3));
    }
    for (uint32_t at = 0x2000; at < 0x8000; at += 0x155) {
        ASSERT_EQ(BusRead(static_cast<uint16_t>(at)), static_cast<uint8_t>(at >> 3)) << "at " << at;
        EXPECT_EQ(Module.Ram[at], static_cast<uint8_t>(at >> 3)) << "the record follows at " << at;
    }
    EXPECT_EQ(BusRead(0x6123), 0x00) << "a console RAM mirror shows through";

    PortOut(0x53, 0x00);
    for (uint16_t mirror = 0x6123; mirror < 0x8000; mirror += RamSize) {
        EXPECT_EQ(BusRead(mirror), 0xC7) << "console RAM at " << mirror;
    }
    for (uint16_t at : {0x2000, 0x2155, 0x4000, 0x5FFF}) {
        EXPECT_EQ(BusRead(at), UnmappedByte) << "at " << at;
        BusWrite(at, 0x12);
        EXPECT_EQ(BusRead(at), UnmappedByte) << "written while off, at " << at;
    }
    EXPECT_EQ(Module.Ram[0x4000], 0x00) << "a write while off reached the module";

    // On again: what the module held is back.
    PortOut(0x53, 0xFF);
    EXPECT_EQ(BusRead(0x2155), static_cast<uint8_t>(0x2155 >> 3));
    constexpr uint16_t InConsolePage = 0x2000 + 71 * 0x155;
    EXPECT_EQ(BusRead(InConsolePage), static_cast<uint8_t>(InConsolePage >> 3));
}

TEST_F(ModuleMemory, LowerRamTakesTheBiosPlaceOnlyWhileBitOneIsClear)
{
    struct Case {
        uint8_t Value;
        bool Ram;
    };
    for (const Case c : {Case{0xFD, true}, Case{0x02, false}, Case{0x00, true}, Case{0xFF, false}}) {
        SCOPED_TRACE(int{c.Value});
        PortOut(0x7F, c.Value);
        BusWrite(0x0066, 0xC3);
        BusWrite(0x1FFF, 0x99);
        if (c.Ram) {
            EXPECT_EQ(BusRead(0x0066), 0xC3);
            EXPECT_EQ(BusRead(0x1FFF), 0x99);
            EXPECT_EQ(BusRead(0x1000), 0x00);
        } else {
            EXPECT_TRUE(std::equal(bios_.begin(), bios_.end(), memory_.begin())) << "the BIOS is back whole";
        }
        EXPECT_EQ(BusRead(0x2000), UnmappedByte) << "the upper part stays off";
    }
    EXPECT_EQ(Module.Ram[0x0066], 0xC3);
}

TEST_F(ModuleMemory, PowerOnSwitchesBothPartsOffAndClearsTheRam)
{
    PortOut(0x53, 0x01);
    PortOut(0x7F, 0x00);
    BusWrite(0x3000, 0x44);

    // Start-up loads fresh memories before power-on.
    memory_.assign(CpuMemorySize, UnmappedByte);
    std::copy(bios_.begin(), bios_.end(), memory_.begin());
    PowerOnConsole();

    EXPECT_FALSE(Module.UpperOn);
    EXPECT_FALSE(Module.LowerOn);
    EXPECT_EQ(Module.Ram[0x3000], 0x00);
    BusWrite(0x3000, 0x55);
    BusWrite(0x0100, 0x55);
    EXPECT_EQ(BusRead(0x3000), UnmappedByte);
    EXPECT_EQ(BusRead(0x0100), bios_[0x0100]);
    PortOut(0x53, 0x01);
    EXPECT_EQ(BusRead(0x3000), 0x00);
}

// A record put back (as a restored console does) shows in the address space as it was.
TEST_F(ModuleMemory, RestoredRecordMapsAsItWas)
{
    BusWrite(0x6010, 0x21);  // console RAM
    PortOut(0x53, 0x01);
    PortOut(0x7F, 0x00);
    BusWrite(0x0010, 0x31);
    BusWrite(0x6010, 0x41);
    const ModuleState saved = Module;
    const std::vector<uint8_t> seen = memory_;

    // Everything changes afterwards...
    BusWrite(0x0010, 0x32);
    BusWrite(0x6010, 0x42);
    PortOut(0x53, 0x00);
    BusWrite(0x6010, 0x22);
    PortOut(0x7F, 0x02);

    // ...and the record brings it all back, the hidden console RAM included.
    ModuleRestore(saved);
    EXPECT_EQ(memory_, seen);
    PortOut(0x53, 0x00);
    PortOut(0x7F, 0x02);
    EXPECT_EQ(BusRead(0x6010), 0x21);
    EXPECT_TRUE(std::equal(bios_.begin(), bios_.end(), memory_.begin()));
}

// ---------------------------------------------------------------------------------------------
// Ports

enum class Block { None, KeypadMode, VideoData, VideoControl, JoystickMode, Controller, Module };

// What a port number decodes to: only bits 5-7, and bit 0 for the video chip; the Super Game
// Module's five ports on every bit.
Block Decode(int port)
{
    if ((port >= 0x50 && port <= 0x53) || port == 0x7F) {
        return Block::Module;
    }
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
    Module.Ay.Selected = 7;
    Module.Ay.Latched[7] = 0x3A;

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
        case Block::Controller: EXPECT_EQ(got, (port & 2) ? 0x77 : 0x7D); break;
        case Block::Module:
        case Block::None:
        case Block::KeypadMode:
        case Block::JoystickMode:
            // Of the module's ports only its sound chip's data port reads anything.
            EXPECT_EQ(got, port == 0x52 ? 0x3A : UnmappedByte);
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
            ModuleSetUpper(false);
            ModuleSetLower(false);
            AyReset(Module.Ay);

            PortOut(static_cast<uint8_t>(port), value);

            // Only the module's own ports switch its RAM or reach its sound chip.
            EXPECT_EQ(Module.UpperOn, port == 0x53 && (value & 1) != 0);
            EXPECT_EQ(Module.LowerOn, port == 0x7F && (value & 2) == 0);
            EXPECT_EQ(Module.Ay.Selected, port == 0x50 ? (value & 0x0F) : 0);
            EXPECT_EQ(Module.Ay.Latched[0], port == 0x51 ? value : 0);

            const bool videoData = Decode(port) == Block::VideoData;
            EXPECT_EQ(videoRam_[WriteAt], videoData ? value : 0);
            switch (Decode(port)) {
            case Block::KeypadMode: EXPECT_FALSE(JoystickMode); break;
            case Block::JoystickMode: EXPECT_TRUE(JoystickMode); break;
            case Block::VideoData: EXPECT_EQ(VdpWriteAddress, WriteAt + 1); break;
            case Block::VideoControl:
                EXPECT_FALSE(VdpLatchEmpty);
                EXPECT_EQ(VdpLatchByte, value);
                break;
            case Block::Controller:
                EXPECT_EQ(Psg.Volume[0], value == LoudChannel0 ? PsgMaxVolume : 0);
                EXPECT_EQ(Psg.Latch, value == LatchChannel0 ? LatchChannel0 : 0);
                break;
            case Block::Module:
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
