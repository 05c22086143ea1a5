// A console with both memories allocated by the test and the chips in their power-on state,
// without a processor run: the bus, ports and scanline loop are called directly. The console
// starts with the simplified picture and its timing; the accurate picture's tests switch to it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "frame_hooks.h"
#include "machine.h"
#include "machine_loop.h"
#include "video/video.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memory_.assign(CpuMemorySize, UnmappedByte);
        videoRam_.assign(VideoRamSize, 0);
        CpuMemory = memory_.data();
        VideoRam = videoRam_.data();
        savedAccurate_ = VideoAccurate;
        VideoAccurate = 0;
        VdpSetAccurate(false);
        PowerOnConsole();
        ResetHooks();
        savedH_ = HPeriod;
        savedV_ = VPeriod;
        savedA_ = AutofireA;
        savedB_ = AutofireB;
        HPeriod = DefaultHPeriod;
        VPeriod = DefaultVPeriod;
        AutofireA = false;
        AutofireB = false;
        AutofirePhase = 0;
        QuitRequested = false;
        cpu_ = {};
    }

    void TearDown() override
    {
        CpuMemory = nullptr;
        VideoRam = nullptr;
        HPeriod = savedH_;
        VPeriod = savedV_;
        AutofireA = savedA_;
        AutofireB = savedB_;
        VideoAccurate = savedAccurate_;
        VdpSetAccurate(VideoAccurate != 0);
    }

    // Writes a VDP register the way the console program does, through the control port.
    static void WriteRegister(int reg, uint8_t value)
    {
        PortOut(0xBF, value);
        PortOut(0xBF, static_cast<uint8_t>(0x80 | reg));
    }

    // Runs LineTick until the frame ends at the blank, gives the program loop its turn (the poll
    // and display hooks), then does the blank's frame work with the words the poll left, as the
    // next RunFrame does; returns the interrupt that work answered.
    uint16_t RunToFrameEnd()
    {
        while (LineTick(cpu_) != IntQuit) {}
        CallFrameHooks();
        const uint16_t words[ControllerCount] = {JoyState[0], JoyState[1]};
        return FinishBlank(words);
    }

    std::vector<uint8_t> memory_;
    std::vector<uint8_t> videoRam_;
    CpuState cpu_ = {};

private:
    int32_t savedH_ = 0;
    int32_t savedV_ = 0;
    bool savedA_ = false;
    bool savedB_ = false;
    int32_t savedAccurate_ = DefaultVideoAccurate;
};
