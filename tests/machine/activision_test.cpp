// The Activision-board test cartridge on the free BIOS: the board recognised from the file, the
// banks its writes select, the EEPROM written and read back over its two lines, the contents a
// front end puts in before the first frame, and both kept across a save state. The cartridge
// keeps what it saw in RAM.
#include <cstring>
#include <string>
#include <vector>

#include "board.h"
#include "cartridge_run.h"

namespace {

// Most tests run one cartridge until it leaves DoneMark at Done, then compare the results it wrote
// from 0x7000 up with the image, the mapper and the EEPROM. Where contents or options must be set
// before the first frame, the test builds the console itself and steps the frames by hand. The
// state tests start from a finished run, alter the console or a snapshot of it, and check what is
// restored or refused.
constexpr uint16_t Results = 0x7000;
constexpr uint16_t Markers = Results + 0x00;
// The byte at EEPROM address 0 before the cartridge's own write; the cartridge then stores that
// value plus one.
constexpr uint16_t CountFound = Results + 0x04;
constexpr uint16_t ReadBack = Results + 0x08;
constexpr uint16_t Acks = Results + 0x0C;
constexpr uint16_t AbsentAnswer = Results + 0x0D;
constexpr uint16_t Done = Results + 0x0F;
// Bank n, from 1 up, starts with 0xB0 + n, so bank 3 shows 0xB3 at SwitchedBankBase. Bank 0 starts
// with the cartridge header instead and is compared with image[0].
constexpr uint8_t BankMarkerBase = 0xB0;

class ActivisionRun : public CartridgeRun {
protected:
    ActivisionRun() : CartridgeRun(Done) {}

    const std::string cart_ = Cartridge("eeprom.rom");
};

TEST_F(ActivisionRun, SelectsBanksByWritesAndKeepsItsFirstBankFixed)
{
    const std::vector<uint8_t> image = ReadImage(cart_);
    ASSERT_EQ(image.size(), 4 * BankSize);
    // A fatal assertion inside a helper only leaves the helper; this wrapper ends the test too, so
    // Run() is not used after a failed run.
    ASSERT_NO_FATAL_FAILURE(RunToDone(cart_));
    Console& c = Run();
    EXPECT_STREQ(c.ActiveBoard->Name, "Activision");
    EXPECT_EQ(c.EepromKind, EepromChip::C24C256);
    EXPECT_EQ(c.Memory[Markers], image[0]) << "bank 0 at power-on";
    for (int bank = 1; bank < 4; ++bank) {
        EXPECT_EQ(c.Memory[Markers + bank], BankMarkerBase + bank) << bank;
    }
    EXPECT_EQ(c.Mapper.SelectedBank, 3u);
    EXPECT_EQ(std::memcmp(c.Memory + CartridgeBase, image.data(), BankSize), 0);
    // Bank 3 is selected here and its 16 KB window from 0xC000 would cover this address, yet a bus
    // read must not answer with its bytes.
    EXPECT_EQ(BusRead(c, 0xFFB0), UnmappedByte) << "the lines' area holds no ROM";
}

TEST_F(ActivisionRun, WritesAPageAndReadsItBack)
{
    ASSERT_NO_FATAL_FAILURE(RunToDone(cart_));
    const Console& c = Run();
    EXPECT_EQ(c.Memory[CountFound], 0xFF) << "a blank part";
    // The first byte is the count: 0xFF found in the blank part, plus one, wraps to 0x00. The
    // other three are the cartridge's fixed data.
    const uint8_t expected[4] = {0x00, 0x5A, 0xC3, 0x3C};
    EXPECT_EQ(std::memcmp(c.Memory + ReadBack, expected, 4), 0);
    EXPECT_EQ(std::memcmp(c.Eeprom.Bytes, expected, 4), 0);
    EXPECT_EQ(c.Memory[Acks], 0) << "every byte acknowledged";
    EXPECT_EQ(c.Memory[AbsentAnswer], 1) << "another device byte went unanswered";
    EXPECT_EQ(ConsoleEepromWrites(c), 1u);
}

TEST_F(ActivisionRun, ContentsPutInBeforeTheFirstFrameAreWhatTheCartridgeFinds)
{
    std::unique_ptr<BuiltConsole> built = Build(cart_);
    ASSERT_NE(built->Console, nullptr);
    Console& c = *built->Console;
    ASSERT_EQ(ConsoleEeprom(c).size(), EepromMaxSize);
    std::vector<uint8_t> contents(EepromMaxSize, 0x00);
    contents[0] = 0x41;
    // The size must suit the fitted part: 256 bytes are refused here, and the full-size contents
    // are accepted next.
    EXPECT_FALSE(SetConsoleEeprom(c, std::span<const uint8_t>(contents).first(256))) << "a 24C02's size";
    ASSERT_TRUE(SetConsoleEeprom(c, contents));
    const FrameInput idle;
    // The frame limit turns a cartridge that never finishes into a failed assertion below instead
    // of an endless loop.
    for (int frame = 0; frame < Deadline && c.Memory[Done] != DoneMark; ++frame) {
        RunFrame(c, idle);
    }
    ASSERT_EQ(c.Memory[Done], DoneMark);
    EXPECT_EQ(c.Memory[CountFound], 0x41);
    EXPECT_EQ(ConsoleEeprom(c)[0], 0x42);
}

TEST_F(ActivisionRun, ASaveStateBringsBackTheBankAndTheContents)
{
    ASSERT_NO_FATAL_FAILURE(RunToDone(cart_));
    Console& c = Run();
    std::vector<uint8_t> state(SaveStateMaxSize());
    // The buffer starts at the largest possible size and is cut to the encoded length, which the
    // decoder is given later.
    state.resize(EncodeSaveState(c, state.data()));
    const std::vector<uint8_t> saved(ConsoleEeprom(c).begin(), ConsoleEeprom(c).end());

    std::vector<uint8_t> changed = saved;
    changed[0] = 0x99;
    ASSERT_TRUE(SetConsoleEeprom(c, changed));
    // Bank and contents must both differ from the saved ones, or the checks after decoding would
    // pass without any restoring. The assertion below proves that the window really shows bank 1.
    c.Mapper.SelectedBank = 0;
    c.ActiveBoard->MapBanks(c, MapperState{1});
    ASSERT_EQ(c.Memory[SwitchedBankBase], BankMarkerBase + 1);

    ASSERT_EQ(DecodeSaveState(c, state.data(), state.size()), nullptr);
    EXPECT_EQ(c.Mapper.SelectedBank, 3u);
    // The bank number alone is not enough: the window's bytes must be mapped again as well.
    EXPECT_EQ(c.Memory[SwitchedBankBase], BankMarkerBase + 3);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), ConsoleEeprom(c).begin()));
}

TEST_F(ActivisionRun, AStateWhoseEepromIsDamagedIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(RunToDone(cart_));
    Console& c = Run();
    ConsoleSnapshot snapshot;
    CaptureConsole(c, snapshot);
    // Count is one past the last real phase, so no running chip can hold it.
    snapshot.Eeprom.Phase = EepromPhase::Count;
    const char* problem = ConsoleSnapshotProblem(c, snapshot);
    ASSERT_NE(problem, nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(problem).rfind("Eeprom.", 0), 0u) << problem;
}

// The smaller part, chosen by the options, takes one address byte: the cartridge's second
// address byte becomes data, so its page lands one byte further on.
TEST_F(ActivisionRun, TheOptionsPutTheCartridgeOnTheSmallerPart)
{
    ConsoleOptions options = QuietOptions();
    options.Board = BoardChoice::Activision24C02;
    auto built = BuildConsoleOf(ReadImage(PELKOR_BIOS_IMAGE), ReadImage(cart_), options);
    ASSERT_NE(built->Console, nullptr);
    Console& c = *built->Console;
    EXPECT_EQ(c.EepromKind, EepromChip::C24C02);
    EXPECT_EQ(ConsoleEeprom(c).size(), 256u);
    const FrameInput idle;
    for (int frame = 0; frame < Deadline && c.Memory[Done] != DoneMark; ++frame) {
        RunFrame(c, idle);
    }
    ASSERT_EQ(c.Memory[Done], DoneMark);
    // Byte 0 is the second address byte, 0x00, taken as data. Bytes 1 to 4 are the page 00 5A C3
    // 3C that the larger part holds at 0 to 3.
    const uint8_t expected[5] = {0x00, 0x00, 0x5A, 0xC3, 0x3C};
    EXPECT_EQ(std::memcmp(ConsoleEeprom(c).data(), expected, 5), 0);
}

// A small plain cartridge put on the board by the options: its bytes in the fixed bank, nothing
// past them.
TEST_F(ActivisionRun, APlainCartridgeStaysPlainUnlessTheOptionsSayOtherwise)
{
    auto plain = Build(Cartridge("demo.rom"));
    ASSERT_NE(plain->Console, nullptr);
    EXPECT_STRNE(plain->Console->ActiveBoard->Name, "Activision");
    EXPECT_TRUE(ConsoleEeprom(*plain->Console).empty());

    ConsoleOptions options = QuietOptions();
    options.Board = BoardChoice::Activision24C256;
    const std::vector<uint8_t> image = ReadImage(Cartridge("demo.rom"));
    auto forced = BuildConsoleOf(ReadImage(PELKOR_BIOS_IMAGE), image, options);
    ASSERT_NE(forced->Console, nullptr);
    EXPECT_STREQ(forced->Console->ActiveBoard->Name, "Activision");
    // A shorter image keeps the address just past its end inside the fixed bank, which the
    // unmapped check below relies on.
    ASSERT_LT(image.size(), BankSize);
    const Console& c = *forced->Console;
    EXPECT_EQ(std::memcmp(c.Memory + CartridgeBase, image.data(), image.size()), 0);
    EXPECT_EQ(c.Memory[CartridgeBase + image.size()], UnmappedByte);
    EXPECT_EQ(c.Memory[SwitchedBankBase], image[0]) << "bank 0 also at 0xC000";
}

}  // namespace
