// Shared by the front-end tests: the headless platform started for each test, the front end's
// state as the program starts it, a private folder for the profile and scripts, and the clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frontend.h"
#include "platform.h"

// The front end's globals as a fresh program has them, with the settings at their defaults and
// the audio off.
void ResetFrontEndState();

// Milliseconds and microseconds of the platform clock (virtual when headless).
ULONG NowMilliseconds();
uint64_t NowMicroseconds();

// A console for the front end to show: its BIOS is the given program at address 0 (the rest of
// the 8 KB unmapped bytes), its cartridge the smallest one the console takes. The bytes live
// beside the console, which keeps views of them; Console is null when it could not be built.
struct TestConsole {
    std::vector<uint8_t> Bios;
    std::vector<uint8_t> Cartridge;
    ConsoleFailure Failure;
    ConsolePtr Console;
};
std::unique_ptr<TestConsole> MakeTestConsole(std::initializer_list<uint8_t> program = {},
                                             ConsoleOptions options = CurrentConsoleOptions());

// Headless options for a test: the run never ends by itself.
PlatformOptions TestOptions();

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Restarts the platform with these options (the run does not end by itself unless Frames is
    // set); a script text, when given, is written to a file and named in the options.
    void StartPlatform(PlatformOptions options, const std::string& script = "");
    void StopPlatform();

    std::filesystem::path folder;

private:
    bool started = false;
};
