// Dravik booted alone on the kernel with a manual timer, GAME$ on the platform's device table,
// and the ways tests reach it: Dos calls, raw packets, the inter-driver entry, ticks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravik.h"
#include "gameport.h"
#include "os2.h"

struct Sticks {
    HostStick A;
    HostStick B;
};

constexpr HostStick Centred = {true, 0.0, 0.0, 0};
constexpr HostStick Absent = {};

class DravikTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Boots again with these sticks and drivers (Dravik alone unless said); the console output of
    // INIT goes to Console.
    void Boot(const Sticks& sticks, KernelTimerSource timer = KernelTimerSource::Manual, uint32_t tick = 0,
              std::vector<const DeviceDriverImage*> drivers = {&DravikImage});

    APIRET Open(HFILE& handle);
    // Generic IOCtl on the handle, lengths as offered.
    APIRET Ioctl(uint8_t category, uint8_t function, void* params, ULONG paramLength, void* data, ULONG dataLength);
    APIRET Ioctl(uint8_t function, void* params, ULONG paramLength, void* data, ULONG dataLength)
    {
        return Ioctl(GameCategory, function, params, paramLength, data, dataLength);
    }
    GameReading Read();
    void SetConfig(uint16_t flagsA, uint16_t flagsB, uint16_t sampleTicks);
    // GameState where the virtual driver reads it: at the linear address of request 5.
    const GameState& State();
    uint32_t Idc(uint32_t request, uint32_t value1 = 0, uint32_t value2 = 0);
    void Ticks(int count);

    HFILE handle = 0;
    std::string Console;
};
