// The MegaCart test cartridge on the free BIOS: the power-on bank, every bank selected in turn
// (with the byte the selecting read returns), a select past the bank count, a write to a select
// address, and the fixed bank staying put. The cartridge keeps what it saw in RAM.
#include <cstring>
#include <string>
#include <vector>

#include "cartridge_run.h"
#include "debugger.h"

namespace {

constexpr int Banks = 8;
constexpr int LastBank = Banks - 1;
constexpr uint8_t BankMarkerBase = 0x40;    // first byte of banks 0-6
constexpr uint8_t BankCodeBase = 0x60;      // stored by each bank's own routine
constexpr uint8_t BankSelectedBase = 0xB0;  // each bank's top 64 bytes
constexpr uint8_t HeaderFirst = 0xAA;       // the last bank's first byte
constexpr uint8_t FixedMark = 0x5A;

constexpr uint16_t Results = 0x7000;
constexpr uint16_t PowerOnMarker = Results + 0x00;
constexpr uint16_t SelectBytes = Results + 0x10;
constexpr uint16_t Stored = Results + 0x20;
constexpr uint16_t WrapByte = Results + 0x30;
constexpr uint16_t WrapMarker = Results + 0x31;
constexpr uint16_t AfterWriteMarker = Results + 0x32;
constexpr uint16_t FixedByte = Results + 0x33;
constexpr uint16_t Done = Results + 0x3F;

class MegaCartRun : public CartridgeRun {
protected:
    MegaCartRun() : CartridgeRun(Done) {}

    const std::string cart_ = Cartridge("megacart.rom");
};

TEST_F(MegaCartRun, SwitchesThroughEveryBankFromTheFixedOne)
{
    const std::vector<uint8_t> image = ReadImage(cart_);
    ASSERT_EQ(image.size(), Banks * BankSize);

    ASSERT_NO_FATAL_FAILURE(RunToDone(cart_));
    const Console& c = Run();
    EXPECT_EQ(c.MegaCartBanks, static_cast<uint32_t>(Banks));

    EXPECT_EQ(c.Memory[PowerOnMarker], BankMarkerBase + 0) << "bank 0 at power-on";
    for (int bank = 0; bank < Banks; ++bank) {
        SCOPED_TRACE(bank);
        EXPECT_EQ(c.Memory[SelectBytes + bank], BankSelectedBase + bank) << "the selecting read's byte";
        const uint8_t marker = bank == LastBank ? HeaderFirst : BankMarkerBase + bank;
        EXPECT_EQ(c.Memory[Stored + 2 * bank], marker) << "the marker its routine read";
        EXPECT_EQ(c.Memory[Stored + 2 * bank + 1], BankCodeBase + bank) << "whose routine ran";
    }
    // 0xFFCB selects 11 & 7 = bank 3.
    EXPECT_EQ(c.Memory[WrapByte], BankSelectedBase + 3);
    EXPECT_EQ(c.Memory[WrapMarker], BankMarkerBase + 3);
    EXPECT_EQ(c.Memory[AfterWriteMarker], BankMarkerBase + 3) << "a write selected a bank";
    EXPECT_EQ(c.Memory[FixedByte], FixedMark);

    // What the processor sees: the last bank fixed, bank 3 (the last selected) above it.
    EXPECT_EQ(c.Mapper.SelectedBank, 3u);
    EXPECT_EQ(ConsoleShownBank(c), 3) << "the debugger's bank for the symbols";
    EXPECT_EQ(std::memcmp(c.Memory + FixedBankBase, image.data() + LastBank * BankSize, BankSize), 0);
    EXPECT_EQ(std::memcmp(c.Memory + SwitchedBankBase, image.data() + 3 * BankSize, BankSize), 0);
}

// Consoles share no cartridge: one of a plain cartridge, built while the MegaCart's runs with a
// bank selected, has no banks and bank 0, and the MegaCart's keeps its own.
TEST_F(MegaCartRun, AnotherConsoleKnowsNoBanks)
{
    ASSERT_NO_FATAL_FAILURE(RunToDone(cart_));
    const std::unique_ptr<BuiltConsole> plain = Build(Cartridge("demo.rom"));
    ASSERT_NE(plain->Console, nullptr);
    EXPECT_EQ(plain->Console->MegaCartBanks, 0u);
    EXPECT_EQ(plain->Console->Mapper.SelectedBank, 0u);
    EXPECT_EQ(ConsoleShownBank(*plain->Console), -1);
    EXPECT_EQ(Run().MegaCartBanks, static_cast<uint32_t>(Banks));
    EXPECT_EQ(Run().Mapper.SelectedBank, 3u);
}

}  // namespace
