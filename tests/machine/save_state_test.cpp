// Save states as bytes: a round trip gives back the same console, and a file whose checksum is
// right but whose values no console can have is refused without a change.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "busy_program.h"
#include "frame_hooks.h"
#include "machine.h"
#include "rom_files.h"
#include "temp_files.h"

namespace {

// The state is taken at poll 5 and loaded at poll 9. The gap lets the console run on, and the test
// needs that for Before to differ from Saved.
constexpr int SavedAtPoll = 5;
constexpr int CheckedAtPoll = 9;

// CheckAtPoll runs inside StartMachine, so it leaves its results in these globals and the test
// body judges them once the run has ended.
std::vector<uint8_t> Saved;
std::vector<uint8_t> SavedAgain;  // the same console after its own state was loaded back
std::vector<uint8_t> Before;      // at the check, before any load
std::vector<std::string> Refusals;
std::vector<bool> Unchanged;
// Starts as text because null is the success answer of DecodeSaveState: a check that was never
// reached then fails the test.
const char* RoundTrip = "not run";

std::vector<uint8_t> Encode()
{
    // The buffer starts at the largest size and is cut to the count EncodeSaveState returns, so
    // comparing two vectors compares length and content.
    std::vector<uint8_t> bytes(SaveStateMaxSize);
    bytes.resize(EncodeSaveState(bytes.data()));
    return bytes;
}

// Rewrites the checksum over the header before it and the payload, as a careful forger would.
void Reseal(std::vector<uint8_t>& bytes)
{
    // The checksum takes header bytes 24 to 31. The hash of bytes 0 to 23 is fed into the hash of
    // the payload, so the checksum never covers itself.
    constexpr size_t ChecksumAt = 24;
    const uint64_t sum = HashBytes(bytes.data() + SaveStateHeaderSize, bytes.size() - SaveStateHeaderSize,
                                   HashBytes(bytes.data(), ChecksumAt));
    // Lowest byte first: a sum ending in 0x1234 puts 0x34 at byte 24 and 0x12 at byte 25.
    for (int i = 0; i < 8; ++i) bytes[ChecksumAt + i] = static_cast<uint8_t>(sum >> (8 * i));
}

// One changed byte in an otherwise good state. Offset counts from the start of ConsoleSnapshot, so
// CheckAtPoll adds SaveStateHeaderSize to find the byte in the encoded form.
struct Forgery {
    const char* Name;
    size_t Offset;  // into the snapshot
    uint8_t Value;
};

constexpr size_t VdpAt = offsetof(ConsoleSnapshot, Vdp);
constexpr size_t SynthAt = offsetof(ConsoleSnapshot, Synth);

const Forgery Forgeries[] = {
    {"ScreenModePastTheFour", VdpAt + offsetof(VdpState, ScrMode), 4},
    {"LatchFlagNeitherTrueNorFalse", VdpAt + offsetof(VdpState, LatchEmpty), 2},
    {"BackdropPastTheColours", VdpAt + offsetof(VdpState, BgColour), 16},
    {"ScanLineInsideTheFrame", offsetof(ConsoleSnapshot, Counters) + offsetof(FrameCounters, ScanLine), 100},
    {"BankOfAPlainCartridge", offsetof(ConsoleSnapshot, Mapper) + offsetof(MapperState, SelectedBank), 1},
    {"AttenuationPastFifteen", SynthAt + offsetof(SynthSnapshot, Chip) + offsetof(SynthChip, Attenuation), 16},
    {"NoiseControlPastItsBits", SynthAt + offsetof(SynthSnapshot, Chip) + offsetof(SynthChip, NoiseControl), 8},
};

void CheckAtPoll(int poll)
{
    if (poll == SavedAtPoll) {
        Saved = Encode();
    }
    if (poll != CheckedAtPoll) {
        return;
    }
    Before = Encode();
    for (const Forgery& forgery : Forgeries) {
        // A fresh copy each time keeps the forged byte the only thing wrong; edits from earlier
        // rows would otherwise pile up.
        std::vector<uint8_t> bytes = Saved;
        bytes[SaveStateHeaderSize + forgery.Offset] = forgery.Value;
        // With the old checksum, the state could be refused for that and the forged value would
        // never be judged.
        Reseal(bytes);
        const char* error = DecodeSaveState(bytes.data(), bytes.size());
        Refusals.push_back(error != nullptr ? error : "loaded");
        Unchanged.push_back(Encode() == Before);
    }
    // The good state is loaded last because it changes the console, and every comparison with
    // Before needs the console as it was.
    RoundTrip = DecodeSaveState(Saved.data(), Saved.size());
    SavedAgain = Encode();
}

class SaveState : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedVerbose_ = VerboseLevel;
        std::memcpy(savedBios_, BiosPath, sizeof BiosPath);
        const std::string bios = WriteTempFile("busy.bios", BusyBios());
        // Strictly less, so that the terminating zero written by strcpy fits too.
        ASSERT_LT(bios.size(), sizeof BiosPath);
        std::strcpy(BiosPath, bios.c_str());
        cartridge_ = WriteTempFile("plain.rom", PatternImage(4096, 0x55, 0xAA));
        ResetHooks();
        VerboseLevel = 0;
    }

    void TearDown() override
    {
        StopMachine();
        VerboseLevel = savedVerbose_;
        std::memcpy(BiosPath, savedBios_, sizeof BiosPath);
    }

    std::string cartridge_;

private:
    uint8_t savedVerbose_ = 0;
    char savedBios_[PathBufferSize] = {};
};

TEST_F(SaveState, RoundTripAndForgedValues)
{
    Hooks.OnPoll = CheckAtPoll;
    Hooks.QuitAtPoll = CheckedAtPoll;
    ASSERT_TRUE(StartMachine(cartridge_.c_str()));
    // Guards the indexing below, and also fails when the run ended before the check at poll 9.
    ASSERT_EQ(Refusals.size(), std::size(Forgeries));
    for (size_t i = 0; i < Refusals.size(); ++i) {
        SCOPED_TRACE(Forgeries[i].Name);
        EXPECT_EQ(Refusals[i], "the save state holds values this console cannot have");
        EXPECT_TRUE(Unchanged[i]) << "a refused state changed the console";
    }
    EXPECT_EQ(RoundTrip, nullptr);
    EXPECT_FALSE(Before == Saved) << "the console moved on between the save and the check";
    EXPECT_TRUE(SavedAgain == Saved) << "the loaded console saves as the one that was saved";
}

// A MegaCart's bank is part of the state: loading puts the saved bank back at 0xC000.
uint8_t BankByteSaved = 0;
uint8_t BankByteSwitched = 0;
uint8_t BankByteLoaded = 0;
uint32_t BankLoaded = 0;
const char* BankLoad = "not run";

// Saves with bank 2 selected, then selects bank 1 before loading, so a 0xB2 read afterwards can
// only have been put back by the load.
void SwitchBankBetween(int poll)
{
    if (poll == 2) {
        BankSelectRead(BankSelectBase + 2);
        BankByteSaved = CpuMemory[SwitchedBankBase + 5];
        Saved = Encode();
    }
    if (poll == 3) {
        BankSelectRead(BankSelectBase + 1);
        BankByteSwitched = CpuMemory[SwitchedBankBase + 5];
        BankLoad = DecodeSaveState(Saved.data(), Saved.size());
        BankByteLoaded = CpuMemory[SwitchedBankBase + 5];
        BankLoaded = SelectedBank;
    }
}

TEST_F(SaveState, MegaCartBankComesBack)
{
    std::vector<uint8_t> image = PatternImage(4 * BankSize, 0x12, 0x34);
    for (uint32_t bank = 0; bank < 4; ++bank) {
        // Marks offset 5 of each bank with 0xB0 to 0xB3, so one byte of memory tells which bank is
        // mapped.
        image[bank * BankSize + 5] = static_cast<uint8_t>(0xB0 + bank);
    }
    // The header opens the last bank while the file itself starts with 0x12 0x34, which makes this
    // 64 KB image a MegaCart.
    image[3 * BankSize] = 0xAA;
    image[3 * BankSize + 1] = 0x55;
    const std::string path = WriteTempFile("megacart.rom", image);
    Hooks.OnPoll = SwitchBankBetween;
    Hooks.QuitAtPoll = 3;
    ASSERT_TRUE(StartMachine(path.c_str()));
    EXPECT_EQ(BankLoad, nullptr);
    EXPECT_EQ(BankByteSaved, 0xB2);
    EXPECT_EQ(BankByteSwitched, 0xB1);
    EXPECT_EQ(BankByteLoaded, 0xB2);
    EXPECT_EQ(BankLoaded, 2u);
}

}  // namespace
