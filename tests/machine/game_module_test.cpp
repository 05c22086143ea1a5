// The Super Game Module's test cartridge on the free BIOS: it finds the module as games do, uses
// its RAM over 0x2000-0x7FFF and over the BIOS (code and the frame interrupt run from there) and
// reads back the sound chip's registers. The cartridge keeps what it saw in the console's RAM.
#include <cstring>
#include <string>
#include <vector>

#include "cartridge_run.h"

namespace {

constexpr uint16_t Results = 0x7010;

class GameModuleRun : public CartridgeRun {
protected:
    GameModuleRun() : CartridgeRun(Results + 0x0F) {}

    const std::string cart_ = Cartridge("game_module.rom");
};

TEST_F(GameModuleRun, CartridgeFindsAndUsesTheModule)
{
    const std::vector<uint8_t> bios = ReadImage(PELKOR_BIOS_IMAGE);
    ASSERT_EQ(bios.size(), BiosSize);

    ASSERT_NO_FATAL_FAILURE(RunToDone(cart_));
    const Console& c = Run();

    struct Seen {
        int Offset;
        uint8_t Expected;
        const char* What;
    };
    for (const Seen s :
         {Seen{0x01, 0xFF, "0x2000 before the module is on"},
          Seen{0x02, 0x00, "module RAM bytes that did not read back"},
          Seen{0x03, 0x00, "the module's own byte where the console's mark is"},
          Seen{0x04, 0xC5, "the console's mark once the module is off"}, Seen{0x05, 0xFF, "module RAM while it is off"},
          Seen{0x06, 0x00, "0x0000 once the module replaced the BIOS"},
          Seen{0x07, 0x42, "the routine run from the module's RAM at 0x1000"},
          Seen{0x09, bios[0], "0x0000 once the BIOS is back"}, Seen{0x0A, 0x77, "module RAM kept while it was off"},
          Seen{0x0B, 0xAB, "sound chip register 0 read back"},
          Seen{0x0C, 0x0F, "sound chip register 1 read back, masked"}}) {
        EXPECT_EQ(c.Memory[Results + s.Offset], s.Expected) << s.What;
    }
    EXPECT_GE(c.Memory[Results + 0x08], 2) << "frame interrupts taken through the module's 0x0066";

    // Both parts off at the end, the BIOS whole in its place.
    EXPECT_FALSE(c.Module.UpperOn);
    EXPECT_FALSE(c.Module.LowerOn);
    EXPECT_EQ(std::memcmp(c.Memory + BiosBase, bios.data(), BiosSize), 0);
    EXPECT_EQ(c.Module.Ram[0x3001], 0x77);
}

// A cartridge that never touches the module's ports never sees it: the sound script leaves
// every part of it as power-on left it.
TEST_F(GameModuleRun, PlainCartridgeLeavesTheModuleAlone)
{
    const std::string plain = Cartridge("tone_script.rom");
    ASSERT_NO_FATAL_FAILURE(RunFrames(plain, 120));
    const Console& c = Run();
    EXPECT_FALSE(c.Module.UpperOn);
    EXPECT_FALSE(c.Module.LowerOn);
    EXPECT_FALSE(c.Module.Ay.Active);
    EXPECT_EQ(c.Memory[0x2000], UnmappedByte);
}

}  // namespace
