// The probe driver and its boot.
#include "probe_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "system_boot.h"
#include "platform.h"

// Gives the kernel a device whose strategy routine, timer handler and inter-driver entry record
// their calls in shared globals and answer with values read from them. The init request saves the
// DevHlp entry and registers the two handlers, so tests can call DevHlp functions once the boot is
// done. Booting zeroes the tick count but leaves the rest of the record as the test set it.
ProbeDriver Probe;
std::atomic<int> ProbeTicks{0};

namespace {

struct ProbeData {
    DeviceHeader Header;
    uint8_t Rest[38];
};

const ProbeData ProbeFile = {
    {{0xFFFF, 0xFFFF}, DeviceCharacter, 0, 0, {'P', 'R', 'O', 'B', 'E', '$', ' ', ' '}, {}},
    {},
};
ProbeData ProbeSegment;
Selector ProbeSelector = 0;

void ProbeTimer()
{
    ++ProbeTicks;
    if (Probe.OnTick) Probe.OnTick();
}

uint32_t ProbeIdc(uint32_t request, uint32_t value1, uint32_t value2)
{
    ++Probe.IdcCalls;
    Probe.IdcArguments[0] = request;
    Probe.IdcArguments[1] = value1;
    Probe.IdcArguments[2] = value2;
    return Probe.IdcResult;
}

void ProbeStrategy(RequestPacket& packet)
{
    ++Probe.Requests;
    if (PacketByte(packet, PacketCommand) == CommandInit) {
        Probe.Entry = PacketDword(packet, InitDevHlp);
        SetPacketWord(packet, InitCodeEnd, ProbeCodeEnd);
        SetPacketWord(packet, InitDataEnd, sizeof(ProbeData));
        if (Probe.RegisterTimer) DevHlpSetTimerHandler(Probe.Entry, ProbeTimer);
        if (Probe.RegisterIdc) {
            DevHlpRegisterPddEntry(Probe.Entry, "PROBE$  ", ProbeIdc);
            // Registers the same name again without its padding; the flag turns true when the
            // kernel refuses the duplicate.
            Probe.SecondRegistrationRefused = !DevHlpRegisterPddEntry(Probe.Entry, "PROBE$", ProbeIdc);
        }
        SetPacketWord(packet, PacketStatus, Probe.InitStatus);
        Probe.LastPacket = packet;
        return;
    }
    // The hook runs before the status is written, so a hook that blocks holds back the reply, and
    // a status it sets itself is overwritten.
    if (Probe.OnRequest) Probe.OnRequest(packet);
    SetPacketWord(packet, PacketStatus, Probe.Status);
    Probe.LastPacket = packet;
}

const DeviceDriverImage* const ProbeList[] = {&ProbeImage};

}  // namespace

const DeviceDriverImage ProbeImage = {
    "PROBE.SYS", &ProbeFile, &ProbeSegment, sizeof(ProbeData), ProbeStrategy, &ProbeSelector,
};

void BootProbe(KernelTimerSource timer, uint32_t tickMicroseconds)
{
    ProbeTicks = 0;
    std::string error;
    ASSERT_TRUE(PlatformStart(PlatformOptions{}, error)) << error;
    SystemBoot boot;
    boot.Timer = timer;
    boot.TickMicroseconds = tickMicroseconds;
    boot.Drivers = ProbeList;
    boot.DriverCount = 1;
    BootSystem(boot);
}

void StopProbe()
{
    // Stops the ticks before the platform goes down. For a test that shut the kernel down itself,
    // this is a second call.
    KernelShutdown();
    std::string error;
    EXPECT_TRUE(PlatformStop(error)) << error;
}
