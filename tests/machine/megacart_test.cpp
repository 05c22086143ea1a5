// The MegaCart test cartridge on the free BIOS: the power-on bank, every bank selected in turn
// (with the byte the selecting read returns), a select past the bank count, a write to a select
// address, and the fixed bank staying put. The cartridge keeps what it saw in RAM.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame_hooks.h"
#include "machine.h"
#include "rom_files.h"

namespace {

constexpr int Banks = 8;
constexpr int LastBank = Banks - 1;
constexpr uint8_t BankMarkerBase = 0x40;    // first byte of banks 0-6
constexpr uint8_t BankCodeBase = 0x60;      // stored by each bank's own routine
constexpr uint8_t BankSelectedBase = 0xB0;  // each bank's top 64 bytes
constexpr uint8_t HeaderFirst = 0xAA;       // the last bank's first byte
constexpr uint8_t FixedMark = 0x5A;
constexpr uint8_t DoneMark = 0xD0;

constexpr uint16_t Results = 0x7000;
constexpr uint16_t PowerOnMarker = Results + 0x00;
constexpr uint16_t SelectBytes = Results + 0x10;
constexpr uint16_t Stored = Results + 0x20;
constexpr uint16_t WrapByte = Results + 0x30;
constexpr uint16_t WrapMarker = Results + 0x31;
constexpr uint16_t AfterWriteMarker = Results + 0x32;
constexpr uint16_t FixedByte = Results + 0x33;
constexpr uint16_t Done = Results + 0x3F;

constexpr int Deadline = 600;  // frames; the cartridge needs a handful after the BIOS

void QuitWhenDone(int)
{
    if (CpuMemory[Done] == DoneMark) {
        QuitRequested = true;
    }
}

std::vector<uint8_t> ReadImage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MegaCartRun : public ::testing::Test {
protected:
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

    const std::string cart_ = std::string(PELKOR_CARTS_DIR) + "/megacart.rom";

private:
    uint8_t savedVerbose_ = 0;
    char savedBios_[PathBufferSize] = {};
};

TEST_F(MegaCartRun, SwitchesThroughEveryBankFromTheFixedOne)
{
    const std::vector<uint8_t> image = ReadImage(cart_);
    ASSERT_EQ(image.size(), Banks * BankSize);

    ASSERT_TRUE(StartMachine(cart_.c_str()));
    ASSERT_EQ(CpuMemory[Done], DoneMark) << "the cartridge did not finish within " << Deadline << " frames";
    EXPECT_EQ(MegaCartBanks, static_cast<uint32_t>(Banks));

    EXPECT_EQ(CpuMemory[PowerOnMarker], BankMarkerBase + 0) << "bank 0 at power-on";
    for (int bank = 0; bank < Banks; ++bank) {
        SCOPED_TRACE(bank);
        EXPECT_EQ(CpuMemory[SelectBytes + bank], BankSelectedBase + bank) << "the selecting read's byte";
        const uint8_t marker = bank == LastBank ? HeaderFirst : BankMarkerBase + bank;
        EXPECT_EQ(CpuMemory[Stored + 2 * bank], marker) << "the marker its routine read";
        EXPECT_EQ(CpuMemory[Stored + 2 * bank + 1], BankCodeBase + bank) << "whose routine ran";
    }
    // 0xFFCB selects 11 & 7 = bank 3.
    EXPECT_EQ(CpuMemory[WrapByte], BankSelectedBase + 3);
    EXPECT_EQ(CpuMemory[WrapMarker], BankMarkerBase + 3);
    EXPECT_EQ(CpuMemory[AfterWriteMarker], BankMarkerBase + 3) << "a write selected a bank";
    EXPECT_EQ(CpuMemory[FixedByte], FixedMark);

    // What the processor sees: the last bank fixed, bank 3 (the last selected) above it.
    EXPECT_EQ(SelectedBank, 3u);
    EXPECT_EQ(std::memcmp(CpuMemory + FixedBankBase, image.data() + LastBank * BankSize, BankSize), 0);
    EXPECT_EQ(std::memcmp(CpuMemory + SwitchedBankBase, image.data() + 3 * BankSize, BankSize), 0);
}

TEST_F(MegaCartRun, StopForgetsTheCartridge)
{
    ASSERT_TRUE(StartMachine(cart_.c_str()));
    StopMachine();
    EXPECT_EQ(MegaCartBanks, 0u);
    EXPECT_EQ(SelectedBank, 0u);
}

}  // namespace
