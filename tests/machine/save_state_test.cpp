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

// Drives save and load from inside the running machine: StartMachine runs the console's loop, and
// a poll hook works on RunningConsole between frames. CheckAtPoll saves at poll 5; at poll 9 it
// offers altered copies of those bytes to the console, then the unaltered ones. SwitchBankBetween
// does the same kind of trip for a cartridge's selected bank. The hooks make no assertions but
// leave their findings in the globals here, which the tests read once StartMachine has returned.
constexpr int SavedAtPoll = 5;
constexpr int CheckedAtPoll = 9;

// Both tests' hooks write this, each before its own load reads it.
std::vector<uint8_t> Saved;
std::vector<uint8_t> SavedAgain;  // the same console after its own state was loaded back
std::vector<uint8_t> Before;      // at the check, before any load
// Entry i of this and of Unchanged belongs to Forgeries[i], so CheckAtPoll must append exactly one
// to each per forgery.
std::vector<std::string> Refusals;
std::vector<bool> Unchanged;
// DecodeSaveState returns null on success, so the text here makes a hook that never ran fail the
// test instead of passing as a good load.
const char* RoundTrip = "not run";

// The console the program's loop is running, between two of its frames.
Console& Running()
{
    return *RunningConsole;
}

std::vector<uint8_t> Encode()
{
    // The buffer starts at the largest size a state can take and is cut to the length written, so
    // comparing two results with == compares their lengths as well as their bytes.
    std::vector<uint8_t> bytes(SaveStateMaxSize());
    bytes.resize(EncodeSaveState(Running(), bytes.data()));
    return bytes;
}

// Rewrites the checksum over the header before it and the payload, as a careful forger would.
void Reseal(std::vector<uint8_t>& bytes)
{
    // The hash of the first 24 header bytes seeds the hash of the payload, and the result goes
    // into bytes 24 to 31, lowest byte first. Those 24 bytes include the payload length at 12, so
    // this has to run after every other change; otherwise the checksum would be wrong and the
    // value checks would not be what refuses the state.
    constexpr size_t ChecksumAt = 24;
    const uint64_t sum = HashBytes(bytes.data() + SaveStateHeaderSize, bytes.size() - SaveStateHeaderSize,
                                   HashBytes(bytes.data(), ChecksumAt));
    for (int i = 0; i < 8; ++i) bytes[ChecksumAt + i] = static_cast<uint8_t>(sum >> (8 * i));
}

// One change to the snapshot's bytes: width bytes at offset, little-endian.
struct Edit {
    size_t Offset;  // into the snapshot
    int Width;      // 0: no edit
    uint64_t Value;
};

// A value no console can hold in one field (a few edits where the field only means something
// with others), and the words the refusal must name it with.
struct Forgery {
    const char* Name;
    // Must match the start of the refusal text after the common phrase, so a shortened message is
    // enough, as in "Synth.Queue disagrees".
    const char* Field;
    // Entries left out of an initialiser are zeroed, which gives them Width 0, and Put then writes
    // nothing for them.
    Edit Edits[3];
};

constexpr size_t CpuAt = offsetof(ConsoleSnapshot, Cpu);
constexpr size_t VdpAt = offsetof(ConsoleSnapshot, Vdp);
constexpr size_t PsgAt = offsetof(ConsoleSnapshot, Psg);
constexpr size_t SynthAt = offsetof(ConsoleSnapshot, Synth);
constexpr size_t ChipAt = SynthAt + offsetof(SynthSnapshot, Chip);
constexpr size_t AyAt = offsetof(ConsoleSnapshot, Module) + offsetof(ModuleState, Ay);
// 2^45 is still positive as a signed 64-bit number, so it tries the upper limit of a counter,
// while MinusOne64 tries the lower one.
constexpr uint64_t Huge = uint64_t{1} << 45;
constexpr uint64_t MinusOne64 = ~uint64_t{0};

// AT(Cpu, CpuState, IntFlags) becomes CpuAt + offsetof(CpuState, IntFlags). The sum has no
// parentheses, so use it only where more is added, as in the + 6 that reaches Regs[6].
#define AT(record, type, field) record##At + offsetof(type, field)

// Each row starts from a good state, so its edits must leave the named field as the first thing
// refused. AyLevelNeverHeard therefore sets Active and puts 5 in both copies of register 8,
// leaving Heard as the odd one out. Added offsets pick array elements: Psg.Volume + 4 with width 4
// is the second channel. Negative numbers are written as their bit patterns: 0xFFFF0000 in
// CycleCount is -65536 when read as signed 32 bits.
const Forgery Forgeries[] = {
    {"UnusedInterruptBit", "Cpu.IntFlags", {{AT(Cpu, CpuState, IntFlags), 1, 0x08}}},
    {"TwoInterruptModes", "Cpu.IntFlags", {{AT(Cpu, CpuState, IntFlags), 1, Im1 | Im2}}},
    {"DelayWithoutRequest", "Cpu.IntFlags", {{AT(Cpu, CpuState, IntFlags), 1, EiDelay}}},
    {"DelayAtTheBlank",
     "Cpu.IntFlags",
     {{AT(Cpu, CpuState, IntFlags), 1, EiDelay}, {AT(Cpu, CpuState, PendingVector), 2, 0x38}}},
    {"BudgetOfTwoToThe31", "Cpu.CyclePeriod", {{AT(Cpu, CpuState, CyclePeriod), 4, 0x7FFFFFFF}}},
    {"NegativeBudget", "Cpu.CyclePeriod", {{AT(Cpu, CpuState, CyclePeriod), 4, 0x80000000}}},
    {"CountLeftInTheBudget", "Cpu.CycleCount", {{AT(Cpu, CpuState, CycleCount), 4, 1}}},
    {"CountFarOverspent", "Cpu.CycleCount", {{AT(Cpu, CpuState, CycleCount), 4, 0xFFFF0000}}},
    {"SavedCountOverflowing", "Cpu.SavedCount", {{AT(Cpu, CpuState, SavedCount), 4, 0x7FFFFFFF}}},
    {"RequestTheConsoleNeverMakes", "Cpu.PendingVector", {{AT(Cpu, CpuState, PendingVector), 2, 0x38}}},
    {"SpritePatternRegisterBits", "Vdp.Regs[6]", {{AT(Vdp, VdpState, Regs) + 6, 1, 0x40}}},
    {"LatchFlagNeitherTrueNorFalse", "Vdp.LatchEmpty", {{AT(Vdp, VdpState, LatchEmpty), 1, 2}}},
    {"ReadAddressPast16K", "Vdp.ReadAddress", {{AT(Vdp, VdpState, ReadAddress), 2, 0x4000}}},
    {"WriteAddressPast16K", "Vdp.ReadAddress or WriteAddress", {{AT(Vdp, VdpState, WriteAddress), 2, 0xFFFF}}},
    {"ScreenModePastTheFour", "Vdp.ScrMode", {{AT(Vdp, VdpState, ScrMode), 1, 4}}},
    {"ScreenModeTheRegistersRuleOut", "Vdp.ScrMode", {{AT(Vdp, VdpState, ScrMode), 1, ModeMulticolour}}},
    {"NameTableElsewhere", "Vdp.ChrTab", {{AT(Vdp, VdpState, ChrTab), 4, 0x4000}}},
    {"ColourTableElsewhere", "Vdp.ColTab", {{AT(Vdp, VdpState, ColTab), 4, 1}}},
    {"PatternTableElsewhere", "Vdp.ChrGen", {{AT(Vdp, VdpState, ChrGen), 4, 1}}},
    {"SpriteTableElsewhere", "Vdp.SprTab", {{AT(Vdp, VdpState, SprTab), 4, 1}}},
    {"SpritePatternsElsewhere", "Vdp.SprGen", {{AT(Vdp, VdpState, SprGen), 4, 1}}},
    {"TextColourNotRegister7s", "Vdp.FgColour", {{AT(Vdp, VdpState, FgColour), 1, 9}}},
    {"BackdropPastTheColours", "Vdp.FgColour or BgColour", {{AT(Vdp, VdpState, BgColour), 1, 16}}},
    {"JoystickModeNeitherTrueNorFalse",
     "Controllers.JoystickMode",
     {{offsetof(ConsoleSnapshot, Controllers) + offsetof(ControllerState, JoystickMode), 1, 2}}},
    {"BankOfAPlainCartridge",
     "Mapper.SelectedBank",
     {{offsetof(ConsoleSnapshot, Mapper) + offsetof(MapperState, SelectedBank), 4, 1}}},
    {"ScanLineInsideTheFrame",
     "Counters.ScanLine",
     {{offsetof(ConsoleSnapshot, Counters) + offsetof(FrameCounters, ScanLine), 1, 100}}},
    {"AutofirePhasePastEight",
     "Counters.AutofirePhase",
     {{offsetof(ConsoleSnapshot, Counters) + offsetof(FrameCounters, AutofirePhase), 1, 8}}},
    {"ToneNoDividerGives", "Psg.Freq", {{AT(Psg, PsgState, Freq), 4, 50}}},
    {"NoiseRateTheChipLacks", "Psg.Freq", {{AT(Psg, PsgState, Freq) + 12, 4, 5}}},
    {"VolumeBetweenSteps", "Psg.Volume", {{AT(Psg, PsgState, Volume) + 4, 4, 17}}},
    {"VolumePastLoudest", "Psg.Volume", {{AT(Psg, PsgState, Volume) + 8, 4, 256}}},
    {"SynchronousNeitherMode", "Psg.Synchronous", {{AT(Psg, PsgState, Synchronous), 4, 2}}},
    {"NoiseModePastFour", "Psg.NoiseMode", {{AT(Psg, PsgState, NoiseMode), 1, 4}}},
    {"LatchNotALatchByte", "Psg.Latch", {{AT(Psg, PsgState, Latch), 1, 0x12}}},
    {"ChangedPastFourChannels", "Psg.Changed", {{AT(Psg, PsgState, Changed), 1, 0x10}}},
    {"DividerPastTenBits", "Synth.Chip.Divider", {{AT(Chip, SynthChip, Divider) + 2, 2, 1024}}},
    {"AttenuationPastFifteen", "Synth.Chip.Attenuation", {{AT(Chip, SynthChip, Attenuation), 1, 16}}},
    {"NoiseControlPastItsBits", "Synth.Chip.NoiseControl", {{AT(Chip, SynthChip, NoiseControl), 1, 8}}},
    {"LatchedPastEightRegisters", "Synth.Chip.Latched", {{AT(Chip, SynthChip, Latched), 1, 8}}},
    {"NoiseRegisterEmpty", "Synth.NoiseRegister", {{AT(Synth, SynthSnapshot, NoiseRegister), 4, 0}}},
    {"NoiseRegisterPast15Bits", "Synth.NoiseRegister", {{AT(Synth, SynthSnapshot, NoiseRegister), 4, 0x8000}}},
    {"ToneCountNegative", "Synth.ToneCount", {{AT(Synth, SynthSnapshot, ToneCount), 8, MinusOne64}}},
    {"ToneCountPastLongestPeriod", "Synth.ToneCount", {{AT(Synth, SynthSnapshot, ToneCount) + 16, 8, Huge}}},
    {"ToneHighNeitherTrueNorFalse", "Synth.ToneHigh", {{AT(Synth, SynthSnapshot, ToneHigh) + 1, 1, 7}}},
    {"NoiseCountPastLongestPeriod", "Synth.NoiseCount", {{AT(Synth, SynthSnapshot, NoiseCount), 8, Huge}}},
    {"CouplingMeanOverflowing", "Synth.DcSum", {{AT(Synth, SynthSnapshot, DcSum), 8, uint64_t{1} << 62}}},
    {"CouplingMeanFarBelow", "Synth.DcSum", {{AT(Synth, SynthSnapshot, DcSum), 8, uint64_t{1} << 63}}},
    {"RoundingErrorOverflowing", "Synth.Error", {{AT(Synth, SynthSnapshot, Error), 8, uint64_t{1} << 62}}},
    {"RoundingErrorOfASample", "Synth.Error", {{AT(Synth, SynthSnapshot, Error), 8, 0x10000}}},
    {"ModuleSwitchNeitherTrueNorFalse",
     "Module.UpperOn",
     {{offsetof(ConsoleSnapshot, Module) + offsetof(ModuleState, UpperOn), 1, 3}}},
    {"AySelectedPast16", "Module.Ay.Selected", {{AT(Ay, AyState, Selected), 1, 16}}},
    {"AyLatchedBitsNotKept", "Module.Ay.Latched", {{AT(Ay, AyState, Latched) + 1, 1, 0xF0}}},
    {"AyRegisterBitsNotKept", "Module.Ay.Registers", {{AT(Ay, AyState, Registers) + 13, 1, 0x10}}},
    {"AyToneElapsedHuge", "Module.Ay.ToneElapsed", {{AT(Ay, AyState, ToneElapsed), 8, Huge}}},
    {"AyToneElapsedNegative", "Module.Ay.ToneElapsed", {{AT(Ay, AyState, ToneElapsed) + 8, 8, MinusOne64}}},
    {"AyToneHighNeitherTrueNorFalse", "Module.Ay.ToneHigh", {{AT(Ay, AyState, ToneHigh) + 2, 1, 2}}},
    // The crafted state of a hang: 2^45 ticks of noise, counted shift by shift.
    {"AyNoiseElapsedHuge", "Module.Ay.NoiseElapsed", {{AT(Ay, AyState, NoiseElapsed), 8, Huge}}},
    {"AyNoiseRegisterEmpty", "Module.Ay.Noise", {{AT(Ay, AyState, Noise), 4, 0}}},
    {"AyNoiseRegisterPast17Bits", "Module.Ay.Noise", {{AT(Ay, AyState, Noise), 4, 1u << 17}}},
    {"AyEnvelopeElapsedHuge", "Module.Ay.EnvelopeElapsed", {{AT(Ay, AyState, EnvelopeElapsed), 8, Huge}}},
    {"AyEnvelopeStepPast16", "Module.Ay.EnvelopeStep", {{AT(Ay, AyState, EnvelopeStep), 1, 16}}},
    {"AyEnvelopeRisingNeitherTrueNorFalse", "Module.Ay.EnvelopeRising", {{AT(Ay, AyState, EnvelopeRising), 1, 2}}},
    {"AyActiveNeitherTrueNorFalse",
     "Module.Ay.EnvelopeRising, EnvelopeHeld, Active or Heard",
     {{AT(Ay, AyState, Active), 1, 2}}},
    {"AyHeldEnvelopeCounting",
     "Module.Ay.EnvelopeElapsed",
     {{AT(Ay, AyState, Active), 1, 1},
      {AT(Ay, AyState, EnvelopeHeld), 1, 1},
      {AT(Ay, AyState, EnvelopeElapsed), 8, 1}}},
    {"AyGeneratorsMovedBeforeAnyWrite", "Module.Ay.Active", {{AT(Ay, AyState, NoiseElapsed), 8, 1}}},
    {"AyLevelNeverHeard",
     "Module.Ay.Heard",
     {{AT(Ay, AyState, Active), 1, 1}, {AT(Ay, AyState, Registers) + 8, 1, 5}, {AT(Ay, AyState, Latched) + 8, 1, 5}}},
    {"AyLatchedWithoutAWrite", "Synth.Queue disagrees", {{AT(Ay, AyState, Latched) + 7, 1, 0x38}}},
};

#undef AT

// Writes made into a saved state: they are queued writes of the sound chips, which sit between the
// fixed records and the picture.
struct QueuedForgery {
    const char* Name;
    const char* Field;
    SynthWriteEvent Event;
};

// These add an entry to the queue instead of changing a fixed field, so they go through
// WithQueued, which also moves the picture along, and not through Put.
const QueuedForgery QueuedForgeries[] = {
    {"WriteForAChipTheConsoleLacks", "Synth.Queue holds a write for a chip", {100, 0x12, 0x20}},
    {"WriteStampedPastTheLongestFrame",
     "Synth.Queue holds a write stamped",
     {0xFFFFFFFF, 0x9F, SynthTargetConsoleChip}},
    // A console write retargeted to the module's level register, which it never latched.
    {"WriteRetargetedToTheModule", "Synth.Queue disagrees", {100, 0x0F, AyLevelRegister}},
};

// The file leaves the unused part of the write queue out: what follows it sits that much earlier.
void Put(std::vector<uint8_t>& bytes, const Edit& edit)
{
    // Edit offsets are those of the struct in memory. In the file the queue's used entries come
    // after all the fixed records, so a field behind the array moves down by the array's whole
    // size: QueueEnd + 10 in memory is found 10 bytes past where the array would have begun. An
    // offset inside the array itself has no translation here.
    constexpr size_t QueueEnd = SynthAt + offsetof(SynthSnapshot, Queue) + sizeof(SynthSnapshot::Queue);
    const size_t at = edit.Offset >= QueueEnd ? edit.Offset - sizeof(SynthSnapshot::Queue) : edit.Offset;
    for (int i = 0; i < edit.Width; ++i) {
        bytes[SaveStateHeaderSize + at + i] = static_cast<uint8_t>(edit.Value >> (8 * i));
    }
}

// The state with one more write queued, its length and Queued put right.
std::vector<uint8_t> WithQueued(const std::vector<uint8_t>& state, const SynthWriteEvent& event)
{
    // Used without the shift that Put applies, so it is right only while Queued lies ahead of
    // Queue in SynthSnapshot.
    constexpr size_t QueuedAt = offsetof(ConsoleSnapshot, Synth) + offsetof(SynthSnapshot, Queued);
    constexpr size_t FixedSize = sizeof(ConsoleSnapshot) - sizeof(SynthSnapshot::Queue);
    constexpr size_t LengthAt = 12;
    std::vector<uint8_t> bytes = state;
    uint32_t queued;
    std::memcpy(&queued, &bytes[SaveStateHeaderSize + QueuedAt], 4);
    // With three writes queued, the new one goes three entries past the fixed records, just after
    // the last and in front of the picture.
    const size_t at = SaveStateHeaderSize + FixedSize + queued * sizeof(SynthWriteEvent);
    uint8_t raw[sizeof(SynthWriteEvent)];
    std::memcpy(raw, &event, sizeof raw);
    // The insertion can move the vector's storage, so the later writes take their addresses from
    // bytes afresh.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), raw, raw + sizeof raw);
    ++queued;
    std::memcpy(&bytes[SaveStateHeaderSize + QueuedAt], &queued, 4);
    // Counted after the insertion and without the header, since the stored length covers the
    // payload alone. The caller still has to reseal the result.
    const uint32_t length = static_cast<uint32_t>(bytes.size() - SaveStateHeaderSize);
    std::memcpy(&bytes[LengthAt], &length, 4);
    return bytes;
}

std::vector<std::string> QueuedRefusals;
std::vector<bool> QueuedUnchanged;

// Runs on each poll but acts on two of them. The frames between let the console move away from the
// saved state, so a later load has something to undo.
void CheckAtPoll(int poll)
{
    if (poll == SavedAtPoll) {
        Saved = Encode();
    }
    if (poll != CheckedAtPoll) {
        return;
    }
    // Taken before the first attempt, as the reference that every refused load must leave the
    // console equal to.
    Before = Encode();
    for (const Forgery& forgery : Forgeries) {
        // A fresh copy each time, so one forgery's edits cannot cause the refusal of the next.
        std::vector<uint8_t> bytes = Saved;
        for (const Edit& edit : forgery.Edits) Put(bytes, edit);
        Reseal(bytes);
        const char* error = DecodeSaveState(Running(), bytes.data(), bytes.size());
        // A forgery that gets through still adds an entry, which keeps the indexes in step and
        // fails the comparison with the expected message.
        Refusals.push_back(error != nullptr ? error : "loaded");
        Unchanged.push_back(Encode() == Before);
    }
    for (const QueuedForgery& forgery : QueuedForgeries) {
        std::vector<uint8_t> bytes = WithQueued(Saved, forgery.Event);
        Reseal(bytes);
        const char* error = DecodeSaveState(Running(), bytes.data(), bytes.size());
        QueuedRefusals.push_back(error != nullptr ? error : "loaded");
        QueuedUnchanged.push_back(Encode() == Before);
    }
    // Has to come after both loops: a successful load takes the console back to poll 5, and it
    // would no longer match Before.
    RoundTrip = DecodeSaveState(Running(), Saved.data(), Saved.size());
    SavedAgain = Encode();
}

// The machine takes its BIOS path and verbosity from globals that outlive a test, so the fixture
// lends them values and puts the old ones back.
class SaveState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both globals are copied before the first assertion, because TearDown runs even when
        // SetUp fails and would otherwise restore the zeroed members.
        savedVerbose_ = VerboseLevel;
        std::memcpy(savedBios_, BiosPath, sizeof BiosPath);
        const std::string bios = WriteTempFile("busy.bios", BusyBios());
        // Strictly less than the buffer size, which leaves room for the terminating zero that
        // strcpy writes.
        ASSERT_LT(bios.size(), sizeof BiosPath);
        std::strcpy(BiosPath, bios.c_str());
        cartridge_ = WriteTempFile("plain.rom", PatternImage(4096, 0x55, 0xAA));
        ResetHooks();
        VerboseLevel = 0;
    }

    void TearDown() override
    {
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
    // The machine must not stop before the check poll, or no refusals would be recorded; the size
    // assertions below catch that before anything is indexed.
    Hooks.QuitAtPoll = CheckedAtPoll;
    ASSERT_TRUE(StartMachine(cartridge_.c_str()));
    ASSERT_EQ(Refusals.size(), std::size(Forgeries));
    const std::string refusal = "the save state holds a value this console cannot have: ";
    for (size_t i = 0; i < Refusals.size(); ++i) {
        SCOPED_TRACE(Forgeries[i].Name);
        // rfind with position 0 looks only at the start of the text, so the result is 0 exactly
        // when the message begins with the expected words.
        EXPECT_EQ(Refusals[i].rfind(refusal + Forgeries[i].Field, 0), 0u) << Refusals[i];
        EXPECT_TRUE(Unchanged[i]) << "a refused state changed the console";
    }
    ASSERT_EQ(QueuedRefusals.size(), std::size(QueuedForgeries));
    for (size_t i = 0; i < QueuedRefusals.size(); ++i) {
        SCOPED_TRACE(QueuedForgeries[i].Name);
        EXPECT_EQ(QueuedRefusals[i].rfind(refusal + QueuedForgeries[i].Field, 0), 0u) << QueuedRefusals[i];
        EXPECT_TRUE(QueuedUnchanged[i]) << "a refused state changed the console";
    }
    EXPECT_EQ(RoundTrip, nullptr);
    // If the console had stood still, a load that did nothing would also satisfy the last
    // comparison.
    EXPECT_FALSE(Before == Saved) << "the console moved on between the save and the check";
    EXPECT_TRUE(SavedAgain == Saved) << "the loaded console saves as the one that was saved";
}

// A MegaCart's bank is part of the state: loading puts the saved bank back at 0xC000.
uint8_t BankByteSaved = 0;
// Read from the switched window in memory, so the test sees the bank's contents arrive and not
// just the bank number change.
uint8_t BankByteSwitched = 0;
uint8_t BankByteLoaded = 0;
uint32_t BankLoaded = 0;
const char* BankLoad = "not run";

// Poll 2 selects bank 2 and saves; poll 3 selects bank 1 and loads. The window's marker should go
// 0xB2, 0xB1, 0xB2.
void SwitchBankBetween(int poll)
{
    if (poll == 2) {
        BankSelectRead(Running(), BankSelectBase + 2);
        BankByteSaved = Running().Memory[SwitchedBankBase + 5];
        Saved = Encode();
    }
    if (poll == 3) {
        // Without this switch bank 2 would still be showing, and the load would have nothing to
        // bring back.
        BankSelectRead(Running(), BankSelectBase + 1);
        BankByteSwitched = Running().Memory[SwitchedBankBase + 5];
        BankLoad = DecodeSaveState(Running(), Saved.data(), Saved.size());
        BankByteLoaded = Running().Memory[SwitchedBankBase + 5];
        BankLoaded = Running().Mapper.SelectedBank;
    }
}

TEST_F(SaveState, MegaCartBankComesBack)
{
    std::vector<uint8_t> image = PatternImage(4 * BankSize, 0x12, 0x34);
    for (uint32_t bank = 0; bank < 4; ++bank) {
        // Written over the pattern so that byte 5 tells the banks apart: 0xB0 for bank 0 up to
        // 0xB3 for bank 3.
        image[bank * BankSize + 5] = static_cast<uint8_t>(0xB0 + bank);
    }
    // The header bytes go at the start of the last of the four banks, the one that stays fixed in
    // the address space.
    image[3 * BankSize] = 0xAA;
    image[3 * BankSize + 1] = 0x55;
    const std::string path = WriteTempFile("megacart.rom", image);
    Hooks.OnPoll = SwitchBankBetween;
    // The load happens on this same poll, so stopping any earlier would leave BankLoad at its
    // starting text.
    Hooks.QuitAtPoll = 3;
    ASSERT_TRUE(StartMachine(path.c_str()));
    EXPECT_EQ(BankLoad, nullptr);
    EXPECT_EQ(BankByteSaved, 0xB2);
    EXPECT_EQ(BankByteSwitched, 0xB1);
    EXPECT_EQ(BankByteLoaded, 0xB2);
    EXPECT_EQ(BankLoaded, 2u);
}

}  // namespace
