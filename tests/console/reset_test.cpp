// The console's reset button: the processor starts again at address 0 while the memories, the
// video chip and the picture hold, unlike a power-on; the program then starts over from the top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "file_io.h"

namespace {

constexpr int SettleFrames = 90;
constexpr size_t PictureBytes = ScreenImageWidth * ScreenImageHeight;
// The benchmark cartridge keeps its four sprites (y, x, dy, dx each) at the start of the RAM,
// copied there by its start-up code and moved by every frame interrupt from then on. Sprite 0 is
// left out of the comparison: its bytes are copied first, and a start-up after a reset runs at
// another point of the frame than after a power-on (the video chip keeps its timing), so a frame
// interrupt may move it before the others are copied.
constexpr size_t FirstComparedByte = 4;
constexpr size_t SpriteBytes = 16;

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes(2 * 1024 * 1024);
    size_t size = 0;
    const char* error = ReadRegularFile(path.c_str(), bytes.data(), bytes.size(), size);
    EXPECT_EQ(error, nullptr) << path;
    bytes.resize(error == nullptr ? size : 0);
    return bytes;
}

struct Machine {
    std::vector<uint8_t> Bios = ReadFile(PELKOR_BIOS_IMAGE);
    std::vector<uint8_t> Cartridge;
    ConsolePtr Console;

    explicit Machine(const char* cartridge = "bench.rom")
        : Cartridge(ReadFile(std::string(PELKOR_CARTS_DIR) + "/" + cartridge))
    {
        ConsoleDescription description;
        description.Bios = {"coleco.rom", true, Bios, Bios.size()};
        description.Cartridge = {cartridge, true, Cartridge, Cartridge.size()};
        description.Options.Verbose = 0;
        ConsoleFailure failure;
        Console.reset(CreateConsole(description, failure));
    }

    void Run(int frames)
    {
        const FrameInput input;
        for (int i = 0; i < frames; ++i) RunFrame(*Console, input);
    }

    std::vector<uint8_t> Ram() const
    {
        const uint8_t* ram = ConsoleRam(*Console);
        return {ram, ram + ConsoleRamSize};
    }

    std::vector<uint8_t> Picture() const
    {
        const uint8_t* picture = ConsolePicture(*Console);
        return {picture, picture + PictureBytes};
    }
};

TEST(ConsoleReset, ProcessorStartsAtZeroWithMemoryAndPictureHeld)
{
    Machine machine;
    ASSERT_NE(machine.Console, nullptr);
    machine.Run(SettleFrames);
    ASSERT_NE(ConsoleProgramCounter(*machine.Console), 0);
    const std::vector<uint8_t> ram = machine.Ram();
    const std::vector<uint8_t> picture = machine.Picture();

    ResetConsole(*machine.Console);
    EXPECT_EQ(ConsoleProgramCounter(*machine.Console), 0);
    EXPECT_EQ(machine.Ram(), ram);
    EXPECT_EQ(machine.Picture(), picture);

    // A power-on would have given the RAM a fresh console's contents instead.
    Machine fresh;
    ASSERT_NE(fresh.Console, nullptr);
    EXPECT_NE(fresh.Ram(), ram);
}

// After the reset the cartridge starts again: its sprites come back to where its start-up code
// puts them and move from there, frame for frame as in a console just switched on.
TEST(ConsoleReset, ProgramStartsOverLikeAFreshConsole)
{
    Machine machine;
    Machine fresh;
    ASSERT_NE(machine.Console, nullptr);
    ASSERT_NE(fresh.Console, nullptr);
    machine.Run(SettleFrames);
    fresh.Run(SettleFrames);
    const std::vector<uint8_t> before = machine.Ram();
    ResetConsole(*machine.Console);

    Machine started;
    ASSERT_NE(started.Console, nullptr);
    machine.Run(SettleFrames);
    started.Run(SettleFrames);
    const std::vector<uint8_t> afterReset = machine.Ram();
    const std::vector<uint8_t> afterPowerOn = started.Ram();
    EXPECT_TRUE(std::equal(afterReset.begin() + FirstComparedByte, afterReset.begin() + SpriteBytes,
                           afterPowerOn.begin() + FirstComparedByte));
    // Without the reset the sprites would have gone on from where they were.
    fresh.Run(SettleFrames);
    const std::vector<uint8_t> goneOn = fresh.Ram();
    EXPECT_FALSE(std::equal(afterReset.begin() + FirstComparedByte, afterReset.begin() + SpriteBytes,
                            goneOn.begin() + FirstComparedByte));
    EXPECT_NE(before, afterReset);
}

// The backdrop cartridge shows four screen modes a second each and stays in the last: after a
// reset its picture leaves the last mode's and comes back to it, as from the power-on.
TEST(ConsoleReset, CartridgeGoesThroughItsModesAgain)
{
    constexpr int ModesFrames = 6 * 60;
    Machine machine("backdrop.rom");
    ASSERT_NE(machine.Console, nullptr);
    machine.Run(ModesFrames);
    const std::vector<uint8_t> last = machine.Picture();
    machine.Run(1);
    ASSERT_EQ(machine.Picture(), last);
    ResetConsole(*machine.Console);
    bool left = false;
    for (int frame = 0; frame < ModesFrames; ++frame) {
        machine.Run(1);
        left = left || machine.Picture() != last;
    }
    EXPECT_TRUE(left);
    EXPECT_EQ(machine.Picture(), last);
}

}  // namespace
