// A driver for testing the kernel: device PROBE$, which records what reaches it and answers as
// the test sets it up.
#pragma once

#include <atomic>
#include <functional>

#include "kernel.h"

struct ProbeDriver {
    // Set by the test before boot.
    uint16_t InitStatus = StatusDone;
    bool RegisterTimer = true;
    bool RegisterIdc = true;
    // Set by the test at any time.
    uint16_t Status = StatusDone;
    std::function<void(RequestPacket&)> OnRequest;  // runs inside the strategy call
    std::function<void()> OnTick;                   // runs inside the timer handler
    uint32_t IdcResult = 1;

    // What happened.
    DevHlpEntry Entry = 0;
    RequestPacket LastPacket = {};
    int Requests = 0;
    bool SecondRegistrationRefused = false;
    int IdcCalls = 0;
    uint32_t IdcArguments[3] = {};
};

extern ProbeDriver Probe;
extern std::atomic<int> ProbeTicks;  // timer handler calls
extern const DeviceDriverImage ProbeImage;
constexpr uint16_t ProbeCodeEnd = 0x1234;
constexpr char ProbeName[] = "PROBE$";

// PlatformStart (headless), then a boot with the probe driver alone, on the platform's device table.
void BootProbe(KernelTimerSource timer, uint32_t tickMicroseconds = SystemTickMicroseconds);
void StopProbe();
