// A test cartridge run on the free BIOS until it marks its results done: the fixture of the
// cartridge tests that read what a cartridge saw from the console's RAM.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console_fixture.h"

// A quiet console of the free BIOS and the cartridge, run a frame at a time with idle controllers
// until the byte at DoneAt reads DoneMark, or for Deadline frames; it stays for the checks.
class CartridgeRun : public ::testing::Test {
protected:
    static constexpr uint8_t DoneMark = 0xD0;
    static constexpr int Deadline = 600;  // frames; the test cartridges need a handful after the BIOS

    explicit CartridgeRun(uint16_t doneAt) : doneAt_(doneAt) {}

    static std::string Cartridge(const char* name) { return std::string(PELKOR_CARTS_DIR) + "/" + name; }

    // A console of the cartridge file on the free BIOS, or null (with a failure) when refused.
    static std::unique_ptr<BuiltConsole> Build(const std::string& cartridge)
    {
        auto built = BuildConsoleOf(ReadImage(PELKOR_BIOS_IMAGE), ReadImage(cartridge), QuietOptions());
        if (built->Console == nullptr) {
            ADD_FAILURE() << cartridge << " was refused: " << built->Failure.Reason;
        }
        return built;
    }

    // Runs the cartridge and checks that it got to the end of its checks.
    void RunToDone(const std::string& cartridge)
    {
        built_ = Build(cartridge);
        ASSERT_NE(built_->Console, nullptr);
        Console& console = *built_->Console;
        const FrameInput idle;
        for (int frame = 0; frame < Deadline && console.Memory[doneAt_] != DoneMark; ++frame) {
            RunFrame(console, idle);
        }
        ASSERT_EQ(console.Memory[doneAt_], DoneMark) << "the cartridge did not finish within " << Deadline << " frames";
    }

    // Runs the cartridge for a number of frames, whatever it marks.
    void RunFrames(const std::string& cartridge, int frames)
    {
        built_ = Build(cartridge);
        ASSERT_NE(built_->Console, nullptr);
        const FrameInput idle;
        for (int frame = 0; frame < frames; ++frame) {
            RunFrame(*built_->Console, idle);
        }
    }

    // The console of the last run.
    Console& Run() { return *built_->Console; }

private:
    uint16_t doneAt_;
    std::unique_ptr<BuiltConsole> built_;
};
