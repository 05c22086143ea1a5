// Consoles for the machine tests, built from bytes: the free BIOS and our cartridges read from
// their files, or images a test makes. The bytes live beside the console, which keeps views of
// them.
//
// ConsoleTest is a console with the chips in their power-on state and no processor run: the bus,
// ports and scanline loop are called directly. It starts with the simplified picture and its
// timing, with its whole address space reading UnmappedByte and video memory at 0; the accurate
// picture's tests switch to it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "frame_hooks.h"
#include "machine.h"
#include "machine_loop.h"
#include "video/video.h"

// The whole file; empty when it cannot be read.
inline std::vector<uint8_t> ReadImage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A console and the bytes it was built from; Console is null when CreateConsole refused them,
// with Failure saying why. Held by pointer so that the bytes never move while the console lives.
struct BuiltConsole {
    std::vector<uint8_t> Bios;
    std::vector<uint8_t> Cartridge;
    ConsoleFailure Failure;
    ConsolePtr Console;
};

// Quiet unless the options say otherwise; the log goes where `log` sends it.
inline std::unique_ptr<BuiltConsole> BuildConsoleOf(std::vector<uint8_t> bios, std::vector<uint8_t> cartridge,
                                                    const ConsoleOptions& options = {}, const ConsoleLog& log = {})
{
    auto built = std::make_unique<BuiltConsole>();
    built->Bios = std::move(bios);
    built->Cartridge = std::move(cartridge);
    ConsoleDescription description;
    description.Bios = {"coleco.rom", true, built->Bios, built->Bios.size()};
    description.Cartridge = {"cartridge.rom", true, built->Cartridge, built->Cartridge.size()};
    description.Options = options;
    description.Log = log;
    built->Console.reset(CreateConsole(description, built->Failure));
    return built;
}

inline ConsoleOptions QuietOptions()
{
    ConsoleOptions options;
    options.Verbose = 0;
    return options;
}

// The smallest cartridge the console takes: the header and nothing else.
inline std::vector<uint8_t> BlankCartridge()
{
    std::vector<uint8_t> image(CartridgeMinSize, UnmappedByte);
    image[0] = 0x55;
    image[1] = 0xAA;
    return image;
}

inline std::vector<uint8_t> BlankBios()
{
    return std::vector<uint8_t>(BiosSize, UnmappedByte);
}

class ConsoleTest : public ::testing::Test {
protected:
    // The BIOS bytes are the console's own: the Super Game Module gives them back when its lower
    // part is switched off.
    explicit ConsoleTest(std::vector<uint8_t> bios = BlankBios()) : built_(Build(std::move(bios))), c(*built_->Console)
    {
    }

    void SetUp() override
    {
        FillMemory(UnmappedByte);
        std::fill(std::begin(c.Video.Ram), std::end(c.Video.Ram), uint8_t{0});
        PowerOnConsole(c);
        ResetHooks();
        QuitRequested = false;
        JoyState[0] = JoyState[1] = JoyIdle;
        cpu_ = {};
    }

    // New options for the console, as the settings dialog gives them between frames.
    void ChangeOptions(void (*change)(ConsoleOptions&))
    {
        ConsoleOptions options = GetConsoleOptions(c);
        change(options);
        SetConsoleOptions(c, options);
    }

    void FillMemory(uint8_t value) { std::fill(std::begin(c.Memory), std::end(c.Memory), value); }
    std::vector<uint8_t> MemoryBytes() const { return {std::begin(c.Memory), std::end(c.Memory)}; }

    // Writes a VDP register the way the console program does, through the control port.
    void WriteRegister(int reg, uint8_t value)
    {
        PortOut(c, 0xBF, value);
        PortOut(c, 0xBF, static_cast<uint8_t>(0x80 | reg));
    }

    // Runs LineTick until the frame ends at the blank, gives the program loop its turn (the poll
    // and display hooks), then does the blank's frame work with the words the poll left, as the
    // next RunFrame does; returns the interrupt that work answered.
    uint16_t RunToFrameEnd()
    {
        while (LineTick(c, cpu_) != IntQuit) {}
        CallFrameHooks();
        const uint16_t words[ControllerCount] = {JoyState[0], JoyState[1]};
        return FinishBlank(c, words);
    }

private:
    static std::unique_ptr<BuiltConsole> Build(std::vector<uint8_t> bios)
    {
        ConsoleOptions options = QuietOptions();
        options.AccurateVideo = false;
        auto built = BuildConsoleOf(std::move(bios), BlankCartridge(), options);
        if (built->Console == nullptr) {
            // Nothing of the fixture can run without it, and a constructor cannot fail a test.
            std::fprintf(stderr, "the test console was refused: %s\n", built->Failure.Reason);
            std::abort();
        }
        return built;
    }

    std::unique_ptr<BuiltConsole> built_;

protected:
    Console& c;
    CpuState cpu_ = {};
};
