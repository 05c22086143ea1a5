// A test cartridge run on the free BIOS until it marks its results done: the fixture of the
// cartridge tests that read what a cartridge saw from the console's RAM.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_hooks.h"
#include "machine.h"
#include "rom_files.h"

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> ReadImage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The console runs quietly on the free BIOS with the test hooks, and stops at the frame end where
// the byte at DoneAt reads DoneMark, or after Deadline frames. Settings are put back afterwards.
class CartridgeRun : public ::testing::Test {
protected:
    static constexpr uint8_t DoneMark = 0xD0;
    static constexpr int Deadline = 600;  // frames; the test cartridges need a handful after the BIOS

    explicit CartridgeRun(uint16_t doneAt) { DoneAt = doneAt; }

    void SetUp() override
    {
        savedVerbose_ = VerboseLevel;
        std::memcpy(savedBios_, BiosPath, sizeof BiosPath);
        ASSERT_LT(std::strlen(PELKOR_BIOS_IMAGE), sizeof BiosPath);
        std::strcpy(BiosPath, PELKOR_BIOS_IMAGE);
        VerboseLevel = 0;
        ResetHooks();
        Hooks.OnPoll = QuitWhenDone;
        Hooks.QuitAtPoll = Deadline;
    }

    void TearDown() override
    {
        StopMachine();
        VerboseLevel = savedVerbose_;
        std::memcpy(BiosPath, savedBios_, sizeof BiosPath);
    }

    static std::string Cartridge(const char* name) { return std::string(PELKOR_CARTS_DIR) + "/" + name; }

    // Runs the cartridge and checks that it got to the end of its checks.
    void RunToDone(const std::string& cartridge)
    {
        ASSERT_TRUE(StartMachine(cartridge.c_str()));
        ASSERT_EQ(CpuMemory[DoneAt], DoneMark) << "the cartridge did not finish within " << Deadline << " frames";
    }

private:
    static inline uint16_t DoneAt = 0;

    static void QuitWhenDone(int)
    {
        if (CpuMemory[DoneAt] == DoneMark) QuitRequested = true;
    }

    uint8_t savedVerbose_ = 0;
    char savedBios_[PathBufferSize] = {};
};
