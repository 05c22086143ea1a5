// Machine start-up: what it prints, what it loads, when it refuses, the timing check and the
// power-on state the console program meets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_hooks.h"
#include "machine.h"
#include "rom_files.h"
#include "temp_files.h"
#include "video/video.h"

namespace {

constexpr uint8_t OpHalt = 0x76;
constexpr uint8_t OpJp = 0xC3;
constexpr uint16_t HaltAddress = 0x1ABC;  // hex letters show the printed case

// A BIOS that jumps to a HALT: the machine then idles until the hooks quit.
std::vector<uint8_t> HaltingBios(size_t size = BiosSize)
{
    // The operand of JP is stored low byte first, so the BIOS starts C3 BC 1A. PatternImage places
    // the first two bytes and the third is set below.
    std::vector<uint8_t> bios = PatternImage(size, OpJp, HaltAddress & 0xFF);
    // The failure rows ask for a BIOS of 0 bytes, which has no third byte to set and no room for
    // the HALT at 0x1ABC (6844).
    if (size > 2) {
        bios[2] = HaltAddress >> 8;
    }
    if (size > HaltAddress) {
        bios[HaltAddress] = OpHalt;
    }
    return bios;
}

const std::string AllocationLines =
    "Allocating 64kB for CPU address space...OK\n"
    "Allocating 16kB for VDP address space...OK\n";
// Stops at the dots, where either OK or the word for a failure follows. The name in it is fixed
// text: it stays the same whatever path UseBios sets. It must be defined after AllocationLines,
// which it copies during start-up.
const std::string BiosLine = AllocationLines + "Loading ROMs:\n  Opening COLECO.ROM...";

// Reaching the cartridge line means the BIOS was accepted, hence the OK that completes the line
// before.
std::string CartridgeLine(const std::string& path)
{
    return BiosLine + "OK\n  Opening " + path + "...";
}

// The whole output of a good run. Pass the number of bytes the machine takes, not the file size:
// 32768 for a file of 40000. The last line expects the processor to stop at 1ABC, so this only
// fits a BIOS that jumps to the HALT there.
std::string SuccessTranscript(const std::string& path, int loaded, int vperiod, int hperiod)
{
    return CartridgeLine(path) + std::to_string(loaded) + " bytes loaded\n" +
           "Initializing CPU and System Hardware:\n" + "  VBlank = " + std::to_string(vperiod) + " cycles\n" +
           "  HBlank = " + std::to_string(hperiod) + " cycles\n" + "RUNNING ROM CODE...\n" + "EXITED at PC = 1ABCh.\n";
}

// What the running console held when the front end showed its last frame: the loop takes the
// console down before StartMachine returns.
struct SeenConsole {
    int Displays = 0;
    std::vector<uint8_t> Memory;
    uint32_t Banks = 0;
};

SeenConsole Seen;

void KeepWhatTheConsoleHolds()
{
    ++Seen.Displays;
    Seen.Memory.assign(std::begin(RunningConsole->Memory), std::end(RunningConsole->Memory));
    Seen.Banks = RunningConsole->MegaCartBanks;
}

struct StartResult {
    bool Started;
    std::string Output;
};

class StartMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedVerbose_ = VerboseLevel;
        savedH_ = HPeriod;
        savedV_ = VPeriod;
        savedUpdate_ = UpdatePeriod;
        savedAccurate_ = VideoAccurate;
        std::memcpy(savedBios_, BiosPath, sizeof BiosPath);
        VerboseLevel = DefaultVerboseLevel;
        // The simplified picture, with the periods each test sets standing for the command line's.
        VideoAccurate = 0;
        HPeriodGiven = true;
        VPeriodGiven = true;
        HPeriod = DefaultHPeriod;
        VPeriod = DefaultVPeriod;
        UpdatePeriod = DefaultUpdatePeriod;
        UseBios(WriteTempFile("coleco.rom", HaltingBios()));
        ResetHooks();
        Hooks.QuitAtPoll = 1;
        Hooks.OnDisplay = KeepWhatTheConsoleHolds;
        Seen = {};
    }

    void TearDown() override
    {
        VerboseLevel = savedVerbose_;
        HPeriod = savedH_;
        VPeriod = savedV_;
        UpdatePeriod = savedUpdate_;
        VideoAccurate = savedAccurate_;
        HPeriodGiven = false;
        VPeriodGiven = false;
        std::memcpy(BiosPath, savedBios_, sizeof BiosPath);
    }

    static void UseBios(const std::string& path)
    {
        ASSERT_LT(path.size(), sizeof BiosPath);
        std::strcpy(BiosPath, path.c_str());
    }

    // Runs the machine from start to quit and returns what it printed meanwhile. The capture ends
    // before the return, so the output of a later StopMachine is not included. The machine's
    // memory is still allocated for the test to look at.
    static StartResult Start(const char* cartridge)
    {
        ::testing::internal::CaptureStdout();
        const bool started = StartMachine(cartridge);
        return {started, ::testing::internal::GetCapturedStdout()};
    }

private:
    int32_t savedAccurate_ = DefaultVideoAccurate;
    uint8_t savedVerbose_ = 0;
    int32_t savedH_ = 0;
    int32_t savedV_ = 0;
    uint8_t savedUpdate_ = 0;
    char savedBios_[PathBufferSize] = {};
};

// ---------------------------------------------------------------------------------------------
// Refusals

constexpr long NoFile = -1;

// One file is wrong in each row and the other is good, so the expected word can have only one
// cause.
struct FailureCase {
    const char* Name;
    long BiosBytes;       // NoFile: the BIOS path names nothing
    long CartridgeBytes;  // NoFile: the cartridge path names nothing
    uint8_t First;        // cartridge header
    uint8_t Second;
    const char* Word;
    bool AtBios;  // the word completes the BIOS line, not the cartridge line
};

// The limits are probed from just below: 8191 bytes for a BIOS that needs 8192, and 4095 for a
// cartridge that needs 4096. A file of two bytes can hold a complete header, so
// CartridgeHeaderOnly passes the header check and fails on size, while the last row fails on the
// header first.
const FailureCase FailureCases[] = {
    {"BiosMissing", NoFile, 8192, 0xAA, 0x55, "NOT FOUND", true},
    {"BiosEmpty", 0, 8192, 0xAA, 0x55, "SHORT FILE", true},
    {"BiosOf8000Bytes", 8000, 8192, 0xAA, 0x55, "SHORT FILE", true},
    {"BiosOneByteShort", 8191, 8192, 0xAA, 0x55, "SHORT FILE", true},
    {"CartridgeMissing", 8192, NoFile, 0xAA, 0x55, "NOT FOUND", false},
    {"CartridgeEmpty", 8192, 0, 0xAA, 0x55, "SHORT FILE", false},
    {"CartridgeOfOneByte", 8192, 1, 0xAA, 0x55, "SHORT FILE", false},
    {"CartridgeHeaderOnly", 8192, 2, 0x55, 0xAA, "SHORT FILE", false},
    {"CartridgeOf4095Bytes", 8192, 4095, 0xAA, 0x55, "SHORT FILE", false},
    {"HeaderFFFF", 8192, 8192, 0xFF, 0xFF, "INVALID IMAGE", false},
    {"HeaderAAAA", 8192, 8192, 0xAA, 0xAA, "INVALID IMAGE", false},
    {"Header5555", 8192, 8192, 0x55, 0x55, "INVALID IMAGE", false},
    {"HeaderAA00", 8192, 8192, 0xAA, 0x00, "INVALID IMAGE", false},
    // The header is judged before the size.
    {"WrongHeaderOfTwoBytes", 8192, 2, 0xFF, 0xFF, "INVALID IMAGE", false},
};

class StartFailure : public StartMachineTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartFailure, PrintsItsWordOnlyWhenVerboseAndRefuses)
{
    const FailureCase& c = GetParam();
    const std::string name = c.Name;
    const std::string bios = c.BiosBytes == NoFile ? MissingTempFile(name + ".bios")
                                                   : WriteTempFile(name + ".bios", HaltingBios(c.BiosBytes));
    UseBios(bios);
    std::string cartridge = MissingTempFile(name + ".rom");
    if (c.CartridgeBytes != NoFile) {
        cartridge = WriteTempFile(name + ".rom", PatternImage(c.CartridgeBytes, c.First, c.Second));
    }
    const std::string expected = (c.AtBios ? BiosLine : CartridgeLine(cartridge)) + c.Word + "\n";

    for (uint8_t verbose : {DefaultVerboseLevel, uint8_t{0}}) {
        SCOPED_TRACE(verbose);
        VerboseLevel = verbose;
        const StartResult result = Start(cartridge.c_str());
        EXPECT_FALSE(result.Started);
        EXPECT_EQ(result.Output, verbose != 0 ? expected : "");
        EXPECT_EQ(Hooks.Polls, 0) << "the processor ran";
        // Nothing is left running, and the failure names its word and file for the front end.
        EXPECT_EQ(RunningConsole, nullptr);
        EXPECT_STREQ(::StartFailure.Reason, c.Word);
        EXPECT_STREQ(::StartFailure.File, c.AtBios ? bios.c_str() : cartridge.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StartFailure, ::testing::ValuesIn(FailureCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// A null path is refused like a missing file and printed as an empty name, so the dots follow the
// space after Opening directly.
TEST_F(StartMachineTest, NullCartridgePathIsNotFound)
{
    const StartResult result = Start(nullptr);
    EXPECT_FALSE(result.Started);
    EXPECT_EQ(result.Output, CartridgeLine("") + "NOT FOUND\n");
}

// The check takes no verbose level: a host that cannot run the console is always told.
TEST(ByteOrder, BigEndianHostLogsBothLinesEvenWhenSilent)
{
    std::string output;
    const ConsoleLog log = {&output,
                            [](void* context, const char* text) { static_cast<std::string*>(context)->append(text); }};
    const bool bigEndianAccepted = CheckHostByteOrder(log, false);
    const bool littleEndianAccepted = CheckHostByteOrder(log, true);

    EXPECT_FALSE(bigEndianAccepted);
    EXPECT_TRUE(littleEndianAccepted);
    EXPECT_EQ(output,
              "********** This machine is high-endian. **********\n"
              "Take #define LSB_FIRST out and compile Pelkor again.\n");
}

// ---------------------------------------------------------------------------------------------
// Loading

struct LoadCase {
    const char* Name;
    size_t FileBytes;
    uint8_t First;
    uint8_t Second;
    int Loaded;
};

// Both orders of the two header bytes are accepted. Sizes run from the smallest cartridge, 4096
// bytes, to one larger than the 32768 bytes of cartridge space, whose tail is dropped.
const LoadCase LoadCases[] = {
    {"Exactly4096HeaderAA55", 4096, 0xAA, 0x55, 4096},
    {"Exactly4096Header55AA", 4096, 0x55, 0xAA, 4096},
    {"Of16K", 16384, 0x55, 0xAA, 16384},
    {"Of32K", 32768, 0xAA, 0x55, 32768},
    {"Of40000BytesIsCut", 40000, 0xAA, 0x55, 32768},
};

class CartridgeLoad : public StartMachineTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(CartridgeLoad, LoadsAtCartridgeBaseAndReportsTheSize)
{
    const LoadCase& c = GetParam();
    const std::vector<uint8_t> image = PatternImage(c.FileBytes, c.First, c.Second);
    const std::string path = WriteTempFile(std::string(c.Name) + ".rom", image);

    const StartResult result = Start(path.c_str());

    ASSERT_TRUE(result.Started);
    EXPECT_EQ(result.Output, SuccessTranscript(path, c.Loaded, DefaultVPeriod, DefaultHPeriod));
    ASSERT_EQ(Seen.Memory.size(), CpuMemorySize);
    for (uint32_t offset = 0; offset < CartridgeMaxSize; ++offset) {
        const uint8_t expected = offset < static_cast<uint32_t>(c.Loaded) ? image[offset] : UnmappedByte;
        ASSERT_EQ(Seen.Memory[CartridgeBase + offset], expected) << "offset " << offset;
    }
    // Nothing between the BIOS and the cartridge was written by loading or by the BIOS.
    for (uint32_t address = BiosSize; address < CartridgeBase; ++address) {
        ASSERT_EQ(Seen.Memory[address], UnmappedByte) << "address " << address;
    }
    EXPECT_EQ(Hooks.Polls, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CartridgeLoad, ::testing::ValuesIn(LoadCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// MegaCart: which files bank-switch, and which keep the plain cartridge's rules

enum class HeaderAt : uint8_t { First, Last, Both, Neither };

// Header says where the image carries a header, and Banks and Word say what the machine must make
// of it together with the file size.
struct MegaCartCase {
    const char* Name;
    size_t FileBytes;
    HeaderAt Header;
    uint32_t Banks;    // 0: read as a plain cartridge
    const char* Word;  // null: loads
};

constexpr size_t K = 1024;

// Banks are 16 KB. Counts of 4, 8 and 64 switch when the last bank has the header. Files of 2, 3
// or 128 banks, or with a byte left over, do not; they are judged by their first two bytes as a
// plain cartridge. That is why the same 48 KB size loads with the header first and is refused with
// the header last.
const MegaCartCase MegaCartCases[] = {
    {"Of64KHeaderInLastBank", 64 * K, HeaderAt::Last, 4, nullptr},
    {"Of128KHeaderInBoth", 128 * K, HeaderAt::Both, 8, nullptr},
    {"Of1MHeaderInLastBank", 1024 * K, HeaderAt::Last, 64, nullptr},
    {"Of128KHeaderOnlyFirstIsPlain", 128 * K, HeaderAt::First, 0, nullptr},
    {"Of128KNoHeader", 128 * K, HeaderAt::Neither, 0, "INVALID IMAGE"},
    {"Of32KHeaderInSecondHalf", 32 * K, HeaderAt::Last, 0, "INVALID IMAGE"},
    {"Of48KHeaderInLastBank", 48 * K, HeaderAt::Last, 0, "INVALID IMAGE"},
    {"Of48KHeaderFirstIsPlain", 48 * K, HeaderAt::First, 0, nullptr},
    {"OneByteOver64K", 64 * K + 1, HeaderAt::Last, 0, "INVALID IMAGE"},
    {"Of2MHeaderInLastBank", 2048 * K, HeaderAt::Last, 0, "INVALID IMAGE"},
    {"Of2MHeaderFirstIsPlain", 2048 * K, HeaderAt::First, 0, nullptr},
};

class MegaCartLoading : public StartMachineTest, public ::testing::WithParamInterface<MegaCartCase> {};

TEST_P(MegaCartLoading, BankSwitchesOnlyWithAPowerOfTwoBanksAndTheHeaderLast)
{
    const MegaCartCase& c = GetParam();
    const bool first = c.Header == HeaderAt::First || c.Header == HeaderAt::Both;
    const bool last = c.Header == HeaderAt::Last || c.Header == HeaderAt::Both;
    // The pattern's header bytes are overwritten when the file must not start with one.
    std::vector<uint8_t> image = PatternImage(c.FileBytes, first ? 0xAA : 0x12, first ? 0x55 : 0x34);
    const size_t lastBank = c.FileBytes - BankSize;
    image[lastBank] = last ? 0x55 : 0x12;
    image[lastBank + 1] = last ? 0xAA : 0x34;
    const std::string path = WriteTempFile(std::string(c.Name) + ".rom", image);

    const StartResult result = Start(path.c_str());

    if (c.Word != nullptr) {
        EXPECT_FALSE(result.Started);
        EXPECT_EQ(result.Output, CartridgeLine(path) + c.Word + "\n");
        EXPECT_EQ(Seen.Displays, 0) << "a refused cartridge ran";
        return;
    }
    ASSERT_TRUE(result.Started) << result.Output;
    EXPECT_EQ(Seen.Banks, c.Banks);
    // The run's console is gone: the same files make the same console to read and switch.
    const RomFiles files(path.c_str());
    ConsoleFailure failure;
    const ConsolePtr console = BuildConsole(files, {}, failure);
    ASSERT_NE(console, nullptr) << failure.Reason;
    Console& machine = *console;
    EXPECT_EQ(machine.MegaCartBanks, c.Banks);
    if (c.Banks == 0) {
        EXPECT_EQ(result.Output, SuccessTranscript(path, CartridgeMaxSize, DefaultVPeriod, DefaultHPeriod));
        EXPECT_EQ(std::memcmp(Seen.Memory.data() + CartridgeBase, image.data(), CartridgeMaxSize), 0);
        EXPECT_EQ(std::memcmp(machine.Memory + CartridgeBase, image.data(), CartridgeMaxSize), 0);
        EXPECT_EQ(BusRead(machine, 0xFFC1), image[0x7FC1]) << "a plain cartridge's top reads as it is";
        EXPECT_EQ(std::memcmp(machine.Memory + CartridgeBase, image.data(), CartridgeMaxSize), 0);
        return;
    }
    EXPECT_EQ(result.Output, SuccessTranscript(path, static_cast<int>(c.FileBytes), DefaultVPeriod, DefaultHPeriod));
    EXPECT_EQ(std::memcmp(Seen.Memory.data() + FixedBankBase, image.data() + lastBank, BankSize), 0) << "fixed bank";
    EXPECT_EQ(std::memcmp(Seen.Memory.data() + SwitchedBankBase, image.data(), BankSize), 0) << "bank 0 at power-on";

    // Each select address picks its bank through the mask, and the read returns the new bank's byte.
    for (uint16_t address : {uint16_t{0xFFFF}, uint16_t{0xFFC0}, uint16_t{0xFFC5}, uint16_t{0xFFE6}}) {
        SCOPED_TRACE(address);
        const uint32_t bank = address & (c.Banks - 1);
        const size_t offset = bank * BankSize + (address - SwitchedBankBase);
        EXPECT_EQ(BusRead(machine, address), image[offset]);
        EXPECT_EQ(machine.Mapper.SelectedBank, bank);
        EXPECT_EQ(std::memcmp(machine.Memory + SwitchedBankBase, image.data() + bank * BankSize, BankSize), 0);
        EXPECT_EQ(std::memcmp(machine.Memory + FixedBankBase, image.data() + lastBank, BankSize), 0);
    }
    // Writes select nothing; reads below the select addresses neither.
    BusWrite(machine, 0xFFC1, 0);
    EXPECT_EQ(BusRead(machine, 0xFFBF), image[(0xFFE6 & (c.Banks - 1)) * BankSize + 0x3FBF]);
    EXPECT_EQ(machine.Mapper.SelectedBank, 0xFFE6 & (c.Banks - 1));
}

INSTANTIATE_TEST_SUITE_P(Files, MegaCartLoading, ::testing::ValuesIn(MegaCartCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// Images handed over as bytes: the words come from what the program read, with no file behind

struct ImageCase {
    const char* Name;
    bool Found;
    size_t Bytes;       // how many bytes of the pattern the program could read
    uint64_t FileSize;  // how large it measured the file
    const char* Word;   // null: starts as a MegaCart of FileSize / 16 KB banks
};

const ImageCase ImageCases[] = {
    {"NotFound", false, 0, 0, "NOT FOUND"},
    {"MegaCartWhole", true, 64 * K, 64 * K, nullptr},
    // The header was read, the rest of the file was not.
    {"MegaCartCutShort", true, 64 * K - 1, 64 * K, "SHORT FILE"},
    // Bytes up to the last bank only: the header there was never read, so a plain cartridge.
    {"MegaCartHeaderUnread", true, 48 * K, 64 * K, "INVALID IMAGE"},
};

class ImageBytes : public StartMachineTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageBytes, WordsComeFromWhatWasRead)
{
    const ImageCase& c = GetParam();
    const std::vector<uint8_t> bios = HaltingBios();
    std::vector<uint8_t> image = PatternImage(64 * K, 0x12, 0x34);
    image[48 * K] = 0x55;
    image[48 * K + 1] = 0xAA;
    const RomImage biosImage = {"bios", true, bios, bios.size()};
    const RomImage cartridge = {"cart", c.Found, std::span<const uint8_t>(image).first(c.Bytes), c.FileSize};

    ::testing::internal::CaptureStdout();
    const bool started = StartMachine(biosImage, cartridge);
    const std::string output = ::testing::internal::GetCapturedStdout();

    if (c.Word != nullptr) {
        EXPECT_FALSE(started);
        EXPECT_EQ(output, CartridgeLine("cart") + c.Word + "\n");
        EXPECT_STREQ(::StartFailure.File, "cart");
        return;
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(Seen.Banks, c.FileSize / BankSize);
    ASSERT_EQ(Seen.Memory.size(), CpuMemorySize);
    EXPECT_EQ(std::memcmp(Seen.Memory.data() + FixedBankBase, image.data() + 48 * K, BankSize), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ImageBytes, ::testing::ValuesIn(ImageCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(StartMachineTest, LongBiosLoadsItsFirst8K)
{
    const std::vector<uint8_t> bios = HaltingBios(9000);
    ASSERT_NE(bios[BiosSize], UnmappedByte);
    UseBios(WriteTempFile("long.bios", bios));
    const std::string cartridge = WriteTempFile("plain.rom", PatternImage(8192, 0xAA, 0x55));

    const StartResult result = Start(cartridge.c_str());

    ASSERT_TRUE(result.Started);
    EXPECT_EQ(result.Output, SuccessTranscript(cartridge, 8192, DefaultVPeriod, DefaultHPeriod));
    ASSERT_EQ(Seen.Memory.size(), CpuMemorySize);
    EXPECT_EQ(std::memcmp(Seen.Memory.data(), bios.data(), BiosSize), 0);
    EXPECT_EQ(Seen.Memory[BiosSize], UnmappedByte);
}

TEST_F(StartMachineTest, SilentStartPrintsNothingAtAll)
{
    const std::string cartridge = WriteTempFile("silent.rom", PatternImage(8192, 0x55, 0xAA));
    VerboseLevel = 0;
    const StartResult result = Start(cartridge.c_str());
    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.Output, "");
    // Without any output, the poll count is what shows that the program really ran.
    EXPECT_EQ(Hooks.Polls, 1);
}

// The machine prints nothing itself: its start-up lines and the processor's reports reach only the
// log hook, whole and in order.
TEST_F(StartMachineTest, MessagesGoOnlyToTheLogHook)
{
    std::vector<uint8_t> bios = HaltingBios();
    // ED 00 is no instruction, reported at the default verbose level; then the jump to the HALT.
    const uint8_t start[] = {0xED, 0x00, OpJp, HaltAddress & 0xFF, HaltAddress >> 8};
    std::copy(std::begin(start), std::end(start), bios.begin());
    UseBios(WriteTempFile("coleco.rom", bios));
    const std::string cartridge = WriteTempFile("logged.rom", PatternImage(8192, 0xAA, 0x55));
    std::string logged;
    const auto quit = [](void*) { QuitRequested = true; };
    const auto keep = [](void* context, const char* text) { static_cast<std::string*>(context)->append(text); };
    SetMachineHooks({&logged, quit, nullptr, keep, nullptr});

    const StartResult result = Start(cartridge.c_str());

    EXPECT_TRUE(result.Started);
    EXPECT_EQ(result.Output, "");
    std::string expected = SuccessTranscript(cartridge, 8192, DefaultVPeriod, DefaultHPeriod);
    const std::string running = "RUNNING ROM CODE...\n";
    expected.insert(expected.find(running) + running.size(), "[Z80 0] Unrecognized instruction: ED 00 at PC=0000\n");
    EXPECT_EQ(logged, expected);
}

// The loop owns the console it runs: the front end hears of it once and of its end once, and
// nothing is left running after the call; taking down no console at all does nothing.
std::vector<Console*> ConsoleChanges;

TEST_F(StartMachineTest, TheLoopTakesItsConsoleDownOnce)
{
    const std::string cartridge = WriteTempFile("twice.rom", PatternImage(4096, 0x55, 0xAA));
    ConsoleChanges.clear();
    const auto quit = [](void*) { QuitRequested = true; };
    const auto changed = [](void*, Console* console) { ConsoleChanges.push_back(console); };
    SetMachineHooks({nullptr, quit, nullptr, nullptr, changed});

    ASSERT_TRUE(Start(cartridge.c_str()).Started);

    ASSERT_EQ(ConsoleChanges.size(), 2u);
    EXPECT_NE(ConsoleChanges[0], nullptr);
    EXPECT_EQ(ConsoleChanges[1], nullptr);
    EXPECT_EQ(RunningConsole, nullptr);
    DestroyConsole(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Timing check

struct TimingCase {
    int32_t HPeriod;
    int32_t VPeriod;
    int32_t Expected;
};

// The floor is 256 times HPeriod: 215 gives 55040, 100 gives 25600 and 3000 gives 768000. A
// VPeriod at or above the floor is kept, as 60000 is with 215.
const TimingCase TimingCases[] = {
    {300, 60000, 76800},                       // 200 lines' worth is raised to 256
    {215, 60000, 60000}, {215, 55039, 55040},  // one cycle short of 256 lines
    {215, 55040, 55040}, {100, 1000, 25600},  {3000, 100000, 768000},
};

class TimingCheck : public StartMachineTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimingCheck, FrameHoldsAtLeast256LinesAndIsPrinted)
{
    const TimingCase& c = GetParam();
    HPeriod = c.HPeriod;
    VPeriod = c.VPeriod;
    const std::string cartridge = WriteTempFile("timing.rom", PatternImage(4096, 0xAA, 0x55));

    const StartResult result = Start(cartridge.c_str());

    ASSERT_TRUE(result.Started);
    // The global itself must be corrected, not only the printed figure.
    EXPECT_EQ(VPeriod, c.Expected);
    EXPECT_EQ(result.Output, SuccessTranscript(cartridge, 4096, c.Expected, c.HPeriod));
}

INSTANTIATE_TEST_SUITE_P(Periods, TimingCheck, ::testing::ValuesIn(TimingCases));

TEST_F(StartMachineTest, ZeroUpdatePeriodBecomesOne)
{
    const std::string cartridge = WriteTempFile("update.rom", PatternImage(4096, 0xAA, 0x55));
    VerboseLevel = 0;
    for (auto [given, expected] : {std::pair<uint8_t, uint8_t>{0, 1}, {1, 1}, {20, 20}}) {
        UpdatePeriod = given;
        ResetHooks();
        Hooks.QuitAtPoll = 1;
        ASSERT_TRUE(Start(cartridge.c_str()).Started);
        EXPECT_EQ(UpdatePeriod, expected) << "given " << int{given};
    }
}

// ---------------------------------------------------------------------------------------------
// Power-on state

struct PowerOnSnapshot {
    uint8_t Regs[VdpRegisterCount];
    uint8_t Status;
    bool LatchEmpty;
    uint8_t Mode;
    uint32_t Tables[5];
    uint16_t Joy[ControllerCount];
    bool JoystickMode;
    uint32_t PsgSynchronous;
    SoundSet PsgSink;
    SoundWrite PsgChip;
    uint8_t ReportIllegal;
    uint8_t AutoClearPending;
    uint16_t SP;
    uint16_t HL;
};

PowerOnSnapshot Snapshot;

void TakeSnapshot(int poll)
{
    if (poll != 1) {
        return;
    }
    const Console& c = *RunningConsole;
    const VdpState& vdp = c.Video.Vdp;
    std::memcpy(Snapshot.Regs, vdp.Regs, sizeof vdp.Regs);
    Snapshot.Status = vdp.Status;
    Snapshot.LatchEmpty = vdp.LatchEmpty;
    Snapshot.Mode = vdp.ScrMode;
    const uint32_t tables[5] = {vdp.ChrTab, vdp.ChrGen, vdp.ColTab, vdp.SprTab, vdp.SprGen};
    std::memcpy(Snapshot.Tables, tables, sizeof tables);
    Snapshot.Joy[0] = c.Controllers.Words[0];
    Snapshot.Joy[1] = c.Controllers.Words[1];
    Snapshot.JoystickMode = c.Controllers.JoystickMode;
    Snapshot.PsgSynchronous = c.Psg.Synchronous;
    Snapshot.PsgSink = c.Psg.Sink;
    Snapshot.PsgChip = c.Psg.Chip;
    Snapshot.ReportIllegal = c.Cpu.ReportIllegal;
    Snapshot.AutoClearPending = c.Cpu.AutoClearPending;
    Snapshot.SP = c.Cpu.SP;
    Snapshot.HL = c.Cpu.HL;
}

// Leaves every piece of another console's state, and the program's words and quit request, where
// a new console's power-on must not find them.
void Dirty(Console& other)
{
    VdpWriteRegister(other.Video, 0, 0x02);
    VdpWriteRegister(other.Video, 1, 0xE2);
    VdpWriteRegister(other.Video, 2, 0x0F);
    VdpWriteRegister(other.Video, 4, 0x07);
    VdpWriteRegister(other.Video, 7, 0xF4);
    other.Video.Vdp.Status = 0x20;
    other.Video.Vdp.LatchEmpty = false;
    other.Controllers.Words[0] = 0x0000;
    other.Controllers.Words[1] = 0x1234;
    other.Controllers.JoystickMode = true;
    other.Counters.ScanLine = 100;
    other.Psg.Synchronous = 0;
    other.Psg.Sink = RecordingSink;
    other.Cpu.AutoClearPending = 1;
    JoyState[0] = 0x0000;
    JoyState[1] = 0x1234;
    QuitRequested = true;
}

// LD HL,0 / loop: INC HL / JR loop: HL counts the loop passes before the first frame end.
const std::vector<uint8_t> CountingBios = {0x21, 0x00, 0x00, 0x23, 0x18, 0xFD};

TEST_F(StartMachineTest, ConsoleProgramMeetsThePowerOnState)
{
    std::vector<uint8_t> bios = CountingBios;
    bios.resize(BiosSize, UnmappedByte);
    UseBios(WriteTempFile("counting.bios", bios));
    const std::string cartridge = WriteTempFile("poweron.rom", PatternImage(4096, 0xAA, 0x55));

    for (auto [verbose, reportIllegal] : {std::pair<uint8_t, uint8_t>{0x0C, 4}, {0x03, 0}}) {
        SCOPED_TRACE(int{verbose});
        VerboseLevel = verbose;
        // A console of the same files that ran and was left dirty stays alive beside the new one.
        const RomFiles files(cartridge.c_str());
        ConsoleFailure failure;
        const ConsolePtr other = BuildConsole(files, {}, failure);
        ASSERT_NE(other, nullptr) << failure.Reason;
        RunFrame(*other, FrameInput{});
        Dirty(*other);
        ResetHooks();
        Hooks.OnPoll = TakeSnapshot;
        Hooks.QuitAtPoll = 2;  // a stale quit request would end the run at the first frame

        const StartResult result = Start(cartridge.c_str());

        ASSERT_TRUE(result.Started);
        EXPECT_EQ(Hooks.Polls, 2);
        const uint8_t regs[VdpRegisterCount] = {0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        EXPECT_EQ(std::memcmp(Snapshot.Regs, regs, sizeof regs), 0);
        EXPECT_EQ(Snapshot.Status, 0x9F);
        EXPECT_TRUE(Snapshot.LatchEmpty);
        EXPECT_EQ(Snapshot.Mode, ModeText);
        for (uint32_t table : Snapshot.Tables) {
            EXPECT_EQ(table, 0u);
        }
        EXPECT_EQ(Snapshot.Joy[0], JoyIdle);
        EXPECT_EQ(Snapshot.Joy[1], JoyIdle);
        EXPECT_FALSE(Snapshot.JoystickMode);
        EXPECT_EQ(Snapshot.PsgSynchronous, 1u);
        EXPECT_EQ(Snapshot.PsgSink, nullptr);
        // The port map hands the bytes to the console's synthesizer itself.
        EXPECT_EQ(Snapshot.PsgChip, nullptr);
        EXPECT_EQ(Snapshot.ReportIllegal, reportIllegal);
        EXPECT_EQ(Snapshot.AutoClearPending, 0);
        EXPECT_EQ(Snapshot.SP, 0xF000);
        // 191 line budgets of 215 cycles at 18 cycles a pass: the scanline counter started at 0.
        EXPECT_NEAR(Snapshot.HL, 191 * DefaultHPeriod / 18, 191);
    }
}

}  // namespace
