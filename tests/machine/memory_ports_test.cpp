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
        FillMemory(UnmappedByte);
        const uint8_t value = static_cast<uint8_t>(address ^ 0x5A);

        BusWrite(c, address, value);

        for (uint32_t at = 0; at < CpuMemorySize; ++at) {
            const bool inRam = at >= RamBase && at <= RamEnd;
            const bool mirror = inRam && (at & (RamSize - 1)) == (address & (RamSize - 1));
            ASSERT_EQ(BusRead(c, static_cast<uint16_t>(at)), mirror ? value : UnmappedByte) << "at " << at;
        }
    }
}

TEST_F(MemoryMap, RomAndUnmappedSpaceIgnoreWrites)
{
    for (uint32_t at = 0; at < CpuMemorySize; ++at) {
        c.Memory[at] = static_cast<uint8_t>(at * 13 + 1);
    }
    c.Memory[0x4000] = UnmappedByte;
    const std::vector<uint8_t> before = MemoryBytes();

    for (uint16_t address : {0x0000, 0x1FFF, 0x2000, 0x4000, 0x5FFF, 0x8000, 0xC000, 0xFFFF}) {
        BusWrite(c, address, static_cast<uint8_t>(~c.Memory[address]));
    }

    EXPECT_EQ(MemoryBytes(), before);
    EXPECT_EQ(BusRead(c, 0x4000), UnmappedByte);
}

// A page marked as plain RAM (as a memory expansion marks its pages) keeps each byte at its own
// address, with no mirror; the console's own map comes back with ResetPageWrites.
TEST_F(MemoryMap, PlainRamPageKeepsEachByteAtItsAddress)
{
    c.PageWrites[0x2000 >> PageShift] = PageWrite::Ram;
    const std::vector<uint8_t> before = MemoryBytes();

    BusWrite(c, 0x2345, 0x12);
    BusWrite(c, 0x3FFF, 0x34);
    BusWrite(c, 0x1FFF, 0x56);  // the next page down is still ROM
    BusWrite(c, 0x4000, 0x78);  // and so is the next page up
    ResetPageWrites(c);
    BusWrite(c, 0x2346, 0x9A);

    std::vector<uint8_t> expected = before;
    expected[0x2345] = 0x12;
    expected[0x3FFF] = 0x34;
    EXPECT_EQ(MemoryBytes(), expected);
}

// ---------------------------------------------------------------------------------------------
// The Super Game Module's RAM

// A recognisable BIOS: the console's own image, which the module gives back when its lower part
// is switched off.
std::vector<uint8_t> PatternBios()
{
    std::vector<uint8_t> bios(BiosSize);
    for (uint32_t at = 0; at < BiosSize; ++at) {
        bios[at] = static_cast<uint8_t>(at * 7 + 3);
    }
    return bios;
}

class ModuleMemory : public ConsoleTest {
protected:
    ModuleMemory() : ConsoleTest(PatternBios()) {}

    void SetUp() override
    {
        ConsoleTest::SetUp();
        // Loaded before power-on, as start-up does.
        bios_ = PatternBios();
        std::copy(bios_.begin(), bios_.end(), std::begin(c.Memory));
        PowerOnConsole(c);
    }

    std::vector<uint8_t> bios_;
};

TEST_F(ModuleMemory, UpperRamHidesTheConsoleRamWhichKeepsItsContents)
{
    BusWrite(c, 0x7123, 0xC7);  // console RAM, all eight mirrors
    PortOut(c, 0x53, 0x01);

    // One plain 24 KB: every address its own byte, no mirrors.
    for (uint32_t at = 0x2000; at < 0x8000; at += 0x155) {
        BusWrite(c, static_cast<uint16_t>(at), static_cast<uint8_t>(at >> 3));
    }
    for (uint32_t at = 0x2000; at < 0x8000; at += 0x155) {
        ASSERT_EQ(BusRead(c, static_cast<uint16_t>(at)), static_cast<uint8_t>(at >> 3)) << "at " << at;
        EXPECT_EQ(c.Module.Ram[at], static_cast<uint8_t>(at >> 3)) << "the record follows at " << at;
    }
    EXPECT_EQ(BusRead(c, 0x6123), 0x00) << "a console RAM mirror shows through";

    PortOut(c, 0x53, 0x00);
    for (uint16_t mirror = 0x6123; mirror < 0x8000; mirror += RamSize) {
        EXPECT_EQ(BusRead(c, mirror), 0xC7) << "console RAM at " << mirror;
    }
    for (uint16_t at : {0x2000, 0x2155, 0x4000, 0x5FFF}) {
        EXPECT_EQ(BusRead(c, at), UnmappedByte) << "at " << at;
        BusWrite(c, at, 0x12);
        EXPECT_EQ(BusRead(c, at), UnmappedByte) << "written while off, at " << at;
    }
    EXPECT_EQ(c.Module.Ram[0x4000], 0x00) << "a write while off reached the module";

    // On again: what the module held is back.
    PortOut(c, 0x53, 0xFF);
    EXPECT_EQ(BusRead(c, 0x2155), static_cast<uint8_t>(0x2155 >> 3));
    constexpr uint16_t InConsolePage = 0x2000 + 71 * 0x155;
    EXPECT_EQ(BusRead(c, InConsolePage), static_cast<uint8_t>(InConsolePage >> 3));
}

TEST_F(ModuleMemory, LowerRamTakesTheBiosPlaceOnlyWhileBitOneIsClear)
{
    struct Case {
        uint8_t Value;
        bool Ram;
    };
    for (const Case row : {Case{0xFD, true}, Case{0x02, false}, Case{0x00, true}, Case{0xFF, false}}) {
        SCOPED_TRACE(int{row.Value});
        PortOut(c, 0x7F, row.Value);
        BusWrite(c, 0x0066, 0xC3);
        BusWrite(c, 0x1FFF, 0x99);
        if (row.Ram) {
            EXPECT_EQ(BusRead(c, 0x0066), 0xC3);
            EXPECT_EQ(BusRead(c, 0x1FFF), 0x99);
            EXPECT_EQ(BusRead(c, 0x1000), 0x00);
        } else {
            EXPECT_TRUE(std::equal(bios_.begin(), bios_.end(), std::begin(c.Memory))) << "the BIOS is back whole";
        }
        EXPECT_EQ(BusRead(c, 0x2000), UnmappedByte) << "the upper part stays off";
    }
    EXPECT_EQ(c.Module.Ram[0x0066], 0xC3);
}

TEST_F(ModuleMemory, PowerOnSwitchesBothPartsOffAndClearsTheRam)
{
    PortOut(c, 0x53, 0x01);
    PortOut(c, 0x7F, 0x00);
    BusWrite(c, 0x3000, 0x44);

    // Start-up loads fresh memories before power-on.
    FillMemory(UnmappedByte);
    std::copy(bios_.begin(), bios_.end(), std::begin(c.Memory));
    PowerOnConsole(c);

    EXPECT_FALSE(c.Module.UpperOn);
    EXPECT_FALSE(c.Module.LowerOn);
    EXPECT_EQ(c.Module.Ram[0x3000], 0x00);
    BusWrite(c, 0x3000, 0x55);
    BusWrite(c, 0x0100, 0x55);
    EXPECT_EQ(BusRead(c, 0x3000), UnmappedByte);
    EXPECT_EQ(BusRead(c, 0x0100), bios_[0x0100]);
    PortOut(c, 0x53, 0x01);
    EXPECT_EQ(BusRead(c, 0x3000), 0x00);
}

// A record put back (as a restored console does) shows in the address space as it was.
TEST_F(ModuleMemory, RestoredRecordMapsAsItWas)
{
    BusWrite(c, 0x6010, 0x21);  // console RAM
    PortOut(c, 0x53, 0x01);
    PortOut(c, 0x7F, 0x00);
    BusWrite(c, 0x0010, 0x31);
    BusWrite(c, 0x6010, 0x41);
    const ModuleState saved = c.Module;
    const std::vector<uint8_t> seen = MemoryBytes();

    // Everything changes afterwards...
    BusWrite(c, 0x0010, 0x32);
    BusWrite(c, 0x6010, 0x42);
    PortOut(c, 0x53, 0x00);
    BusWrite(c, 0x6010, 0x22);
    PortOut(c, 0x7F, 0x02);

    // ...and the record brings it all back, the hidden console RAM included.
    ModuleRestore(c, saved);
    EXPECT_EQ(MemoryBytes(), seen);
    PortOut(c, 0x53, 0x00);
    PortOut(c, 0x7F, 0x02);
    EXPECT_EQ(BusRead(c, 0x6010), 0x21);
    EXPECT_TRUE(std::equal(bios_.begin(), bios_.end(), std::begin(c.Memory)));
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
    c.Video.Ram[ReadAt] = 0x5A;
    c.Controllers.Words[0] = 0xFFF1;  // key 1: code 13
    c.Controllers.Words[1] = 0xFFF2;  // key 2: code 7
    c.Module.Ay.Selected = 7;
    c.Module.Ay.Latched[7] = 0x3A;

    for (int port = 0; port < 256; ++port) {
        SCOPED_TRACE(port);
        c.Video.Vdp.ReadAddress = ReadAt;
        c.Video.Vdp.Status = 0x85;
        c.Video.Vdp.LatchEmpty = false;
        const uint8_t got = PortIn(c, static_cast<uint8_t>(port));
        switch (Decode(port)) {
        case Block::VideoData:
            EXPECT_EQ(got, 0x5A);
            EXPECT_EQ(c.Video.Vdp.ReadAddress, ReadAt + 1);
            break;
        case Block::VideoControl:
            EXPECT_EQ(got, 0x85);
            EXPECT_EQ(c.Video.Vdp.Status, 0x05);  // the read clears the frame flag
            EXPECT_TRUE(c.Video.Vdp.LatchEmpty);
            break;
        case Block::Controller: EXPECT_EQ(got, (port & 2) ? 0x77 : 0x7D); break;
        case Block::Module:
        case Block::None:
        case Block::KeypadMode:
        case Block::JoystickMode:
            // Of the module's ports only its sound chip's data port reads anything.
            EXPECT_EQ(got, port == 0x52 ? 0x3A : UnmappedByte);
            EXPECT_EQ(c.Video.Vdp.ReadAddress, ReadAt);
            EXPECT_EQ(c.Video.Vdp.Status, 0x85);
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
            std::fill(std::begin(c.Video.Ram), std::end(c.Video.Ram), uint8_t{0});
            c.Video.Vdp.WriteAddress = WriteAt;
            c.Video.Vdp.LatchEmpty = true;
            PsgReset(c.Psg, nullptr);
            const bool modeBefore = (port & 0x40) == 0;  // the opposite of what the block selects
            c.Controllers.JoystickMode = modeBefore;
            ModuleSetUpper(c, false);
            ModuleSetLower(c, false);
            AyReset(c.Module.Ay);

            PortOut(c, static_cast<uint8_t>(port), value);

            // Only the module's own ports switch its RAM or reach its sound chip.
            EXPECT_EQ(c.Module.UpperOn, port == 0x53 && (value & 1) != 0);
            EXPECT_EQ(c.Module.LowerOn, port == 0x7F && (value & 2) == 0);
            EXPECT_EQ(c.Module.Ay.Selected, port == 0x50 ? (value & 0x0F) : 0);
            EXPECT_EQ(c.Module.Ay.Latched[0], port == 0x51 ? value : 0);

            const bool videoData = Decode(port) == Block::VideoData;
            EXPECT_EQ(c.Video.Ram[WriteAt], videoData ? value : 0);
            switch (Decode(port)) {
            case Block::KeypadMode: EXPECT_FALSE(c.Controllers.JoystickMode); break;
            case Block::JoystickMode: EXPECT_TRUE(c.Controllers.JoystickMode); break;
            case Block::VideoData: EXPECT_EQ(c.Video.Vdp.WriteAddress, WriteAt + 1); break;
            case Block::VideoControl:
                EXPECT_FALSE(c.Video.Vdp.LatchEmpty);
                EXPECT_EQ(c.Video.Vdp.LatchByte, value);
                break;
            case Block::Controller:
                EXPECT_EQ(c.Psg.Volume[0], value == LoudChannel0 ? PsgMaxVolume : 0);
                EXPECT_EQ(c.Psg.Latch, value == LatchChannel0 ? LatchChannel0 : 0);
                break;
            case Block::Module:
            case Block::None:
                EXPECT_EQ(c.Controllers.JoystickMode, modeBefore);
                EXPECT_TRUE(c.Video.Vdp.LatchEmpty);
                EXPECT_EQ(c.Video.Vdp.WriteAddress, WriteAt);
                EXPECT_EQ(c.Psg.Volume[0], 0);
                EXPECT_EQ(c.Psg.Latch, 0);
                break;
            }
            if (Decode(port) != Block::Controller) {
                EXPECT_EQ(c.Psg.Volume[0], 0);
            }
        }
    }
}

}  // namespace
