// The kernel's driver model on one thread: packets, selectors and access checks, the DevHlp
// entry, loading a driver and reaching its device, status results, the virtual clock,
// inter-driver entries, ports and the console.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gameport.h"
#include "os2.h"
#include "probe_driver.h"

namespace {

// Boots the kernel with a small probe driver and checks both sides of it: what the driver sees of
// a Dos call, and what the caller gets back. The global Probe is the meeting point: tests set its
// status, results and request hook, and read the last packet and the DevHlp entry it recorded. The
// fixture uses the manual clock; tests that need another clock or a failing init boot the probe
// themselves. In both cases Probe is reset before BootProbe and StopProbe ends the run.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the boot, which fills in the DevHlp entry and the registration result
        // that the tests read.
        Probe = ProbeDriver{};
        BootProbe(KernelTimerSource::Manual);
    }
    void TearDown() override
    {
        // The current process is kernel state that the access test switches, so it is put back
        // before the next test can inherit it.
        KernelSetCurrentProcess(ProgramProcess);
        StopProbe();
    }
};

TEST(RequestPacketTest, FieldsAreLittleEndianAndStayInsideThePacket)
{
    RequestPacket packet = {};
    SetPacketByte(packet, PacketCommand, 16);
    SetPacketWord(packet, PacketStatus, 0x8103);
    // A far pointer holds the selector in its high word and the offset in its low word. Stored low
    // byte first from byte 19, offset 0x0012 takes bytes 19 and 20, and selector 0x0048 takes 21
    // and 22.
    SetPacketDword(packet, IoctlData, 0x00480012);
    SetPacketWord(packet, IoctlDataLength, 18);
    EXPECT_EQ(packet.Bytes[2], 16);
    EXPECT_EQ(packet.Bytes[3], 0x03);
    EXPECT_EQ(packet.Bytes[4], 0x81);
    EXPECT_EQ(packet.Bytes[19], 0x12);
    EXPECT_EQ(packet.Bytes[21], 0x48);
    EXPECT_EQ(PacketWord(packet, IoctlData + 2), 0x0048);
    EXPECT_EQ(FarSelector(PacketDword(packet, IoctlData)), 0x0048);
    EXPECT_EQ(FarOffset(PacketDword(packet, IoctlData)), 0x0012);
    EXPECT_EQ(PacketWord(packet, IoctlDataLength), 18);

    const RequestPacket before = packet;
    // Two of the four bytes would still fit, but the write is dropped whole, not cut short.
    SetPacketDword(packet, RequestPacketSize - 2, 0xFFFFFFFF);
    SetPacketWord(packet, -1, 0xFFFF);
    EXPECT_EQ(std::memcmp(&before, &packet, sizeof packet), 0) << "writes past the ends change nothing";
    EXPECT_EQ(PacketDword(packet, RequestPacketSize - 2), 0u);
}

// One question to the access check. The caller has to own the segment, and a segment that is not
// writable passes for reading but not for read and write.
struct AccessCase {
    const char* Name;
    ProcessId Owner;
    bool Writable;
    ProcessId Caller;
    // Offset plus length may reach the 18 bytes of the buffer and no more: 10 and 8 pass, 11 and 8
    // make 19 and fail.
    uint16_t Offset;
    uint16_t Length;
    uint8_t Type;
    bool Allowed;
};

// An 18-byte buffer, mapped for its owner.
TEST_F(KernelTest, VerifyAccessAllowsOnlyTheCallersOwnBuffersWithinTheirLimit)
{
    const AccessCase cases[] = {
        {"WholeBufferReadWrite", ProgramProcess, true, ProgramProcess, 0, 18, VerifyReadWrite, true},
        {"InsideFromAnOffset", ProgramProcess, true, ProgramProcess, 10, 8, VerifyReadWrite, true},
        {"OneBytePastTheLimit", ProgramProcess, true, ProgramProcess, 0, 19, VerifyReadWrite, false},
        {"OffsetPastTheLimit", ProgramProcess, true, ProgramProcess, 11, 8, VerifyRead, false},
        {"AnotherProcesssBuffer", 2, true, ProgramProcess, 0, 18, VerifyRead, false},
        {"TheDriversSegment", SystemProcess, true, ProgramProcess, 0, 4, VerifyRead, false},
        {"ReadOnlyForWriting", ProgramProcess, false, ProgramProcess, 0, 18, VerifyReadWrite, false},
        {"ReadOnlyForReading", ProgramProcess, false, ProgramProcess, 0, 18, VerifyRead, true},
        {"UnknownAccessType", ProgramProcess, true, ProgramProcess, 0, 18, 2, false},
        {"OtherProcessAsCaller", 2, true, 2, 0, 18, VerifyReadWrite, true},
    };
    uint8_t buffer[18] = {};
    for (const AccessCase& c : cases) {
        const Selector selector = KernelMapSegment(c.Owner, buffer, sizeof buffer, c.Writable);
        ASSERT_NE(selector, 0) << c.Name;
        // DevHlpVerify takes no process argument and judges by the current one, so the caller has
        // to be made current first.
        KernelSetCurrentProcess(c.Caller);
        EXPECT_EQ(DevHlpVerify(Probe.Entry, selector, c.Offset, c.Length, c.Type), c.Allowed) << c.Name;
        // Switching back before the unmapped check matters for the program's own buffers: the
        // owner asks for one readable byte, so a refusal can only come from the unmapping.
        KernelSetCurrentProcess(ProgramProcess);
        KernelUnmapSegment(selector);
        EXPECT_FALSE(DevHlpVerify(Probe.Entry, selector, 0, 1, VerifyRead)) << c.Name << ": unmapped";
    }
    EXPECT_FALSE(DevHlpVerify(Probe.Entry, 0, 0, 1, VerifyRead)) << "the null selector";
    EXPECT_FALSE(DevHlpVerify(Probe.Entry, 0x0013, 0, 1, VerifyRead)) << "not a selector of the table";
}

TEST_F(KernelTest, FarPointersAndLinearAddressesReachTheSegmentAndNoFurther)
{
    uint8_t buffer[100] = {};
    const Selector selector = KernelMapSegment(ProgramProcess, buffer, sizeof buffer, true);
    ASSERT_NE(selector, 0);
    // Offset 10 and 90 bytes end exactly at the 100-byte limit; 91 bytes go one past it and give a
    // null pointer.
    EXPECT_EQ(KernelFarToHost(MakeFarPointer(selector, 10), 90), buffer + 10);
    EXPECT_EQ(KernelFarToHost(MakeFarPointer(selector, 10), 91), nullptr);

    uint32_t linear = 0;
    ASSERT_TRUE(DevHlpLinear(Probe.Entry, selector, 10, linear));
    EXPECT_NE(linear, 0u);
    EXPECT_EQ(KernelLinearToHost(linear, 90), buffer + 10);
    EXPECT_EQ(KernelLinearToHost(linear, 91), nullptr);
    // The offset itself has to lie inside the segment, whose last byte is at 99.
    EXPECT_FALSE(DevHlpLinear(Probe.Entry, selector, 100, linear)) << "offset at the limit";
    EXPECT_EQ(KernelLinearToHost(0x12345678, 1), nullptr);

    KernelUnmapSegment(selector);
    EXPECT_EQ(KernelFarToHost(MakeFarPointer(selector, 10), 1), nullptr);
    // A selector of 0 means that nothing was mapped. The size argument alone decides this; the
    // buffer here is still 100 bytes long.
    EXPECT_EQ(KernelMapSegment(ProgramProcess, buffer, SegmentSizeMax + 1, true), 0) << "larger than a segment";
}

TEST_F(KernelTest, DevHlpAnswersOnlyThroughItsEntryAndKnownServices)
{
    DevHlpCall call;
    call.Service = DevHlpProcRun;
    EXPECT_TRUE(DevHlp(Probe.Entry, call));
    // The same service has just succeeded, so the refusal comes from the address alone.
    EXPECT_FALSE(DevHlp(Probe.Entry + 1, call)) << "a call to anywhere else";
    call.Service = 0x7F;
    EXPECT_FALSE(DevHlp(Probe.Entry, call));
    EXPECT_FALSE(DevHlpSetTimerHandler(Probe.Entry, nullptr));
}

TEST_F(KernelTest, InitGetsTheDevHlpEntryAndReportsWhatStaysResident)
{
    EXPECT_NE(Probe.Entry, 0u);
    // Index 0 is the one driver that BootProbe loads. An index without a driver gives 0 and does
    // not fail.
    EXPECT_EQ(KernelInitStatus(0), StatusDone);
    EXPECT_EQ(KernelInitCodeEnd(0), ProbeCodeEnd);
    EXPECT_EQ(KernelInitDataEnd(0), 64);
    EXPECT_EQ(KernelInitStatus(1), 0) << "no second driver";
}

TEST_F(KernelTest, DosCallsBecomeRequestPackets)
{
    HFILE handle = 0;
    ULONG action = 0;
    ASSERT_EQ(DosOpen("probe$", &handle, &action, 0, FILE_READONLY, OPEN_ACTION_OPEN_IF_EXISTS, 0x40, nullptr),
              NO_ERROR);
    EXPECT_EQ(PacketByte(Probe.LastPacket, PacketCommand), CommandOpen);
    EXPECT_EQ(PacketByte(Probe.LastPacket, PacketLength), OpenClosePacketSize);
    // Copied, because later requests overwrite LastPacket; the IOCtl and the close have to carry
    // this same number.
    const uint16_t fileNumber = PacketWord(Probe.LastPacket, OpenCloseFileNumber);
    EXPECT_NE(fileNumber, 0);

    // The driver reaches the caller's buffers through the far pointers, for the lengths offered,
    // and leaves a shorter data length.
    FarPointer seenParams = 0;
    FarPointer seenData = 0;
    bool verified = false;
    // Runs inside DosDevIOCtl, while the caller's buffers are mapped. The pointers and the check
    // result are kept in locals so that they can be tested after the call.
    Probe.OnRequest = [&](RequestPacket& packet) {
        seenParams = PacketDword(packet, IoctlParameters);
        seenData = PacketDword(packet, IoctlData);
        // 18 bytes pass and 19 do not, so the segment's limit is the length the caller offered.
        verified = DevHlpVerify(Probe.Entry, FarSelector(seenData), FarOffset(seenData), 18, VerifyReadWrite) &&
                   !DevHlpVerify(Probe.Entry, FarSelector(seenData), FarOffset(seenData), 19, VerifyRead);
        auto* data = static_cast<uint8_t*>(KernelFarToHost(seenData, 18));
        const auto* params = static_cast<const uint8_t*>(KernelFarToHost(seenParams, 4));
        // The last parameter byte, 41, comes back as 42 in the last data byte, which shows that
        // both buffers are reached to their ends.
        if (data != nullptr && params != nullptr) data[17] = static_cast<uint8_t>(params[3] + 1);
        SetPacketWord(packet, IoctlDataLength, 10);
    };
    uint8_t params[4] = {1, 2, 3, 41};
    uint8_t data[18] = {};
    ULONG paramLength = sizeof params;
    ULONG dataLength = sizeof data;
    EXPECT_EQ(DosDevIOCtl(handle, 0x80, 0x10, params, sizeof params, &paramLength, data, sizeof data, &dataLength),
              NO_ERROR);
    // This is a reference, so its checks have to come before DosClose, which puts its own packet
    // there.
    const RequestPacket& packet = Probe.LastPacket;
    EXPECT_EQ(PacketByte(packet, PacketCommand), CommandGenericIoctl);
    EXPECT_EQ(PacketByte(packet, IoctlCategory), 0x80);
    EXPECT_EQ(PacketByte(packet, IoctlFunction), 0x10);
    EXPECT_EQ(PacketWord(packet, IoctlParameterLength), 4);
    EXPECT_EQ(PacketWord(packet, IoctlFileNumber), fileNumber);
    EXPECT_TRUE(verified);
    EXPECT_EQ(data[17], 42);
    EXPECT_EQ(paramLength, 4u);
    // The driver's length of 10 reaches the caller, yet byte 17 holds 42: the length is a report
    // and does not cut off what the driver wrote.
    EXPECT_EQ(dataLength, 10u);
    EXPECT_EQ(KernelFarToHost(seenData, 1), nullptr) << "the caller's buffer is reachable only during the call";

    ASSERT_EQ(DosClose(handle), NO_ERROR);
    EXPECT_EQ(PacketByte(Probe.LastPacket, PacketCommand), CommandClose);
    EXPECT_EQ(PacketWord(Probe.LastPacket, OpenCloseFileNumber), fileNumber);
}

TEST_F(KernelTest, DriverStatusBecomesTheCallersResult)
{
    // With the top bit set, the result is 19 plus the low byte: 0x8103 gives 22 and 0x810C gives
    // 19 + 12 = 31. Without that bit the result is NO_ERROR, even for 0x0000.
    struct {
        uint16_t Status;
        APIRET Result;
    } const cases[] = {
        {0x0100, NO_ERROR}, {0x0000, NO_ERROR}, {0x8100, 19}, {0x8103, 22}, {0x810C, 31},
    };
    HFILE handle = 0;
    ULONG action = 0;
    // Opened while the probe still reports success, since an error status would refuse the open
    // itself, as the last check shows.
    ASSERT_EQ(DosOpen("PROBE$", &handle, &action, 0, 0, 1, 0x40, nullptr), NO_ERROR);
    for (const auto& c : cases) {
        Probe.Status = c.Status;
        ULONG length = 0;
        EXPECT_EQ(DosDevIOCtl(handle, 0x80, 1, nullptr, 0, nullptr, nullptr, 0, &length), c.Result) << c.Status;
        EXPECT_EQ(KernelStatusResult(c.Status), c.Result);
    }
    HFILE second = 0;
    Probe.Status = StatusGeneralError;
    EXPECT_EQ(DosOpen("PROBE$", &second, &action, 0, 0, 1, 0x40, nullptr), 19u) << "a refused open";
    EXPECT_EQ(second, 0u);
}

TEST(KernelBootTest, DriverWhoseInitFailsGetsNoDevice)
{
    Probe = ProbeDriver{};
    // Set between the reset and the boot, because the boot runs the init. The fixture would have
    // booted already, so this test does without it.
    Probe.InitStatus = StatusGeneralError;
    BootProbe(KernelTimerSource::Manual);
    EXPECT_EQ(KernelInitStatus(0), StatusGeneralError);
    HFILE handle = 0;
    ULONG action = 0;
    // No device stands behind the name, so the open gives ERROR_OPEN_FAILED and not the 19 of a
    // driver that refuses.
    EXPECT_EQ(DosOpen("PROBE$", &handle, &action, 0, 0, 1, 0x40, nullptr), ERROR_OPEN_FAILED);
    RequestPacket packet = {};
    EXPECT_EQ(KernelSendRequest("PROBE$", packet), StatusUnknownCommand);
    StopProbe();
}

TEST(KernelBootTest, ShutdownTakesTheDeviceAway)
{
    Probe = ProbeDriver{};
    BootProbe(KernelTimerSource::Manual);
    KernelShutdown();
    HFILE handle = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen("PROBE$", &handle, &action, 0, 0, 1, 0x40, nullptr), ERROR_OPEN_FAILED);
    // StopProbe still has to run here, so it must cope with a kernel that is already shut down.
    StopProbe();
}

// The headless clock moves one 60 Hz frame at a time; the system ticks 32 times a second.
TEST(KernelClockTest, VirtualTicksFallWhereTheFramesCrossThem)
{
    // A tick is due every 31250 microseconds. One frame of 16667 falls short, two make 33334 and
    // cross one tick, three make 50001 and add none, four make 66668 and pass 62500. Sixty make
    // 1000020, just over 32 ticks; with frames of 16666 the sum would be 999960 and the last tick
    // would be missing.
    const struct {
        int Frames;
        int Ticks;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {15, 8}, {60, 32}, {600, 320}};
    for (const auto& c : cases) {
        // A fresh boot for each case, as the expected ticks count from a clock and a counter at
        // zero.
        Probe = ProbeDriver{};
        BootProbe(KernelTimerSource::Virtual);
        for (int frame = 0; frame < c.Frames; ++frame) KernelAdvanceTime(16667);
        EXPECT_EQ(ProbeTicks.load(), c.Ticks) << c.Frames << " frames";
        StopProbe();
    }
    Probe = ProbeDriver{};
    BootProbe(KernelTimerSource::Manual);
    // A full second, which would bring 32 ticks on the virtual clock.
    KernelAdvanceTime(1000000);
    EXPECT_EQ(ProbeTicks.load(), 0) << "the manual clock only ticks when told";
    KernelTick();
    EXPECT_EQ(ProbeTicks.load(), 1);
    StopProbe();
}

TEST_F(KernelTest, RegisteredEntryIsFoundByNameAndCalledWithTheCallersEntry)
{
    EXPECT_TRUE(Probe.SecondRegistrationRefused) << "one entry per name";
    EXPECT_EQ(KernelOpenPdd("NOSUCH$", 0x50, 0), nullptr);
    EXPECT_EQ(Probe.IdcCalls, 0);

    // The name is found despite its trailing blanks. Opening calls the driver's entry once, with
    // request 0 and the two values, and hands the entry out if the answer is not 0.
    IdcEntry entry = KernelOpenPdd("PROBE$  ", 0x0808, 0x12345);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Probe.IdcCalls, 1);
    EXPECT_EQ(Probe.IdcArguments[0], 0u);
    EXPECT_EQ(Probe.IdcArguments[1], 0x0808u);
    EXPECT_EQ(Probe.IdcArguments[2], 0x12345u);
    Probe.IdcResult = 77;
    // Later calls pass the driver's result back unchanged; here 0 would be a result like others,
    // while during the open it means refusal.
    EXPECT_EQ(KernelCallPdd(entry, 6, 1, 2), 77u);

    Probe.IdcResult = 0;
    EXPECT_EQ(KernelOpenPdd("probe$", 1, 2), nullptr) << "the driver refused";
}

uint32_t Doubler(uint32_t request, uint32_t value1, uint32_t value2)
{
    // Depends on all three arguments: 1, 2 and 3 give 12, and a lost one would give less.
    return 2 * (request + value1 + value2);
}

TEST_F(KernelTest, FarEntriesAreCalledBySelectorAndOffset)
{
    Selector selector = 0;
    uint32_t offset = 99;
    ASSERT_TRUE(KernelRegisterFarEntry(Doubler, selector, offset));
    uint32_t result = 0;
    EXPECT_TRUE(KernelCallFar(selector, offset, 1, 2, 3, result));
    EXPECT_EQ(result, 12u);
    // A value no call here would produce, so the last check can tell that the refused calls left
    // it alone.
    result = 5;
    EXPECT_FALSE(KernelCallFar(selector, offset + 1, 1, 2, 3, result));
    // Adding 8 gives the next selector, since the low three bits of an x86 selector are not part
    // of its index.
    EXPECT_FALSE(KernelCallFar(static_cast<Selector>(selector + 8), offset, 1, 2, 3, result));
    EXPECT_FALSE(KernelCallFar(0, 0, 1, 2, 3, result));
    EXPECT_EQ(result, 5u) << "nothing was called";
}

TEST_F(KernelTest, GamePortIsAtPort201AndTheRestIsOpenBus)
{
    GamePortSetStick(0, HostStick{true, 0.0, 0.0, 1});
    GamePortSetStick(1, HostStick{});
    // The write starts the axis timers, whose bits read 1 while they run, so it has to come right
    // before the read.
    KernelOutByte(0x201, 0);
    // 0xEF is 1110 1111. Bit 4 is A's button 1, with 0 for pressed; the low four bits are the
    // axes, and those of the unconnected stick B read 1 as well.
    EXPECT_EQ(KernelInByte(0x201), 0xEF) << "axes running, A button 1 down";
    KernelOutByte(0x200, 0);
    EXPECT_EQ(KernelInByte(0x200), OpenBusByte);
    EXPECT_EQ(KernelInByte(0x60), OpenBusByte);
    // Takes back the stick positions and the pressed button, which would otherwise reach later
    // tests.
    GamePortReset();
}

TEST(KernelConsoleTest, HandleOneReachesStandardOutputByteForByte)
{
    ::testing::internal::CaptureStdout();
    const char text[] = "\nbanner\n\rline";
    // sizeof counts the closing zero byte, which is not part of the output.
    EXPECT_TRUE(KernelConsoleWrite(ConsoleHandle, text, sizeof text - 1));
    EXPECT_FALSE(KernelConsoleWrite(2, "error", 5));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(text));
}

}  // namespace
