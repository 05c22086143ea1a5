// Boots the free BIOS on the console with small cartridges assembled here: the start-up port
// writes, the jump to the cartridge with either header order, the restart and NMI vectors, and
// the message screen when no cartridge answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console_bus.h"
#include "console_fixture.h"
#include "cpu_run.h"
#include "machine.h"
#include "video/video.h"

namespace {

// Runs a BIOS image on the emulated console and checks the result from outside: port accesses, VDP
// registers, memory, and the PC and SP where the CPU stops. A bus wrapper adds port accesses to a
// global trace and counts NMI requests on their way to the real bus. Tests with a cartridge
// assemble an image, write it to a temporary file, load it and run until a chosen poll. Tests
// without one fill the memories themselves and then enter the same recorded run. Trace and count
// are cleared in SetUp, so each test makes a single run.
struct PortAccess {
    bool Out;
    uint8_t Port;
    uint8_t Value;
    bool operator==(const PortAccess&) const = default;
};

// GoogleTest finds this by its argument type and uses it when traces differ, printing for example
// "OUT FF 9F".
void PrintTo(const PortAccess& a, std::ostream* os)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %02X %02X", a.Out ? "OUT" : "IN", a.Port, a.Value);
    *os << text;
}

std::vector<PortAccess> Trace;
int NmiRequests = 0;

// The console's bus with recorders in front of its port and scanline calls.
struct RecordingBus : PlainCartBus {
    uint8_t PortIn(uint8_t port) const
    {
        const uint8_t value = PlainCartBus::PortIn(port);
        Trace.push_back({false, port, value});
        return value;
    }
    void PortOut(uint8_t port, uint8_t value) const
    {
        Trace.push_back({true, port, value});
        PlainCartBus::PortOut(port, value);
    }
};

// Runs `frames` frames as RunFrame does (idle controllers), on the recording bus, counting the
// frame interrupts the frame ends answer; answers the PC where the last frame ended.
uint16_t RunRecorded(Console& c, int frames)
{
    RecordingBus bus{{c}};
    const uint16_t idle[ControllerCount] = {JoyIdle, JoyIdle};
    uint16_t pc = c.Cpu.PC;
    for (int frame = 0; frame < frames; ++frame) {
        if (AtFrameEnd(c)) {
            const uint16_t code = FinishBlank(c, idle);
            NmiRequests += code == NmiVector;
            c.Cpu.CycleCount = c.Cpu.CyclePeriod + (c.Cpu.ExactTiming ? c.Cpu.CycleCount : 0);
            if (code != IntNone) {
                CpuInterrupt(c.Cpu, bus, code);
            }
        }
        pc = CpuRun(c.Cpu, bus);
        // Between frames the console holds what the last budget left, as RunFrame leaves it.
        c.Cpu.CycleCount = c.SpentCount;
    }
    return pc;
}

constexpr uint8_t OpHalt = 0x76;
constexpr uint8_t OpJp = 0xC3;
constexpr uint16_t StartVectorAt = 0x800A;
constexpr uint16_t NmiEntry = 0x8021;
constexpr uint16_t BiosStack = 0x73B9;
constexpr int CartridgeBytes = 8192;

std::vector<uint8_t> LoadBiosImage()
{
    // One byte more than a BIOS holds, so a file that is too long reads as BiosSize + 1 and fails
    // the size check in SetUp instead of being cut to fit. A missing file gives an empty image and
    // fails there too.
    std::vector<uint8_t> image(BiosSize + 1);
    std::FILE* file = std::fopen(PELKOR_BIOS_IMAGE, "rb");
    if (file == nullptr) {
        return {};
    }
    image.resize(std::fread(image.data(), 1, image.size(), file));
    std::fclose(file);
    return image;
}

// A cartridge image: header, start vector, and code placed at CPU addresses.
class Cartridge {
public:
    Cartridge(uint8_t first, uint8_t second, uint16_t start) : image_(CartridgeBytes, UnmappedByte)
    {
        image_[0] = first;
        image_[1] = second;
        Word(StartVectorAt, start);
    }
    // Takes CPU addresses and subtracts CartridgeBase to get the image offset. The caller keeps
    // the whole range inside the 8192 bytes of the image.
    void Bytes(uint16_t address, std::initializer_list<uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), image_.begin() + (address - CartridgeBase));
    }
    void Word(uint16_t address, uint16_t value)
    {
        // Low byte first, as the Z80 reads words: a start of 0x8123 puts 23 at 0x800A and 81 at
        // 0x800B.
        Bytes(address, {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)});
    }
    const std::vector<uint8_t>& Image() const { return image_; }

private:
    std::vector<uint8_t> image_;
};

class BiosBoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        bios_ = LoadBiosImage();
        ASSERT_EQ(bios_.size(), BiosSize) << PELKOR_BIOS_IMAGE;
        Trace.clear();
        NmiRequests = 0;
    }

    // A quiet console of the free BIOS and the cartridge, with the options' defaults.
    void Build(const std::vector<uint8_t>& cartridge)
    {
        built_ = BuildConsoleOf(bios_, cartridge, QuietOptions());
        ASSERT_NE(built_->Console, nullptr) << built_->Failure.Reason;
    }

    // Runs the cartridge for the given number of frames; answers the PC where it stopped.
    uint16_t Boot(const Cartridge& cartridge, int frames)
    {
        Build(cartridge.Image());
        if (built_->Console == nullptr) {
            return 0;
        }
        return RunRecorded(C(), frames);
    }

    Console& C() const { return *built_->Console; }

    std::vector<uint8_t> bios_;
    std::unique_ptr<BuiltConsole> built_;
};

// ---------------------------------------------------------------------------------------------
// Start-up with a cartridge

struct HeaderCase {
    const char* Name;
    uint8_t First;
    uint8_t Second;
    uint16_t Start;
};

// The start addresses differ as well as the header order, so a jump to one fixed address cannot
// pass both cases.
const HeaderCase HeaderCases[] = {
    {"AA55", 0xAA, 0x55, 0x8123},
    {"55AA", 0x55, 0xAA, 0x9000},
};

class CartridgeStart : public BiosBoot, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(CartridgeStart, SilencesBlanksAndJumpsToTheStartAddress)
{
    const HeaderCase& c = GetParam();
    Cartridge cartridge(c.First, c.Second, c.Start);
    cartridge.Bytes(c.Start, {OpHalt});

    const uint16_t pc = Boot(cartridge, 1);
    ASSERT_NE(built_->Console, nullptr);

    EXPECT_EQ(pc, c.Start);
    EXPECT_EQ(C().Cpu.SP, BiosStack);
    EXPECT_EQ(C().Cpu.IntFlags, Im1 | Halted) << "interrupts off, mode 1";
    const std::vector<PortAccess> expected = {
        {true, 0xFF, 0x9F}, {true, 0xFF, 0xBF},  {true, 0xFF, 0xDF},
        {true, 0xFF, 0xFF}, {false, 0xBF, 0x00},  // the accurate chip's power-on status: clear
        {true, 0xBF, 0x80}, {true, 0xBF, 0x81},
    };
    EXPECT_EQ(Trace, expected);
    EXPECT_EQ(C().Video.Vdp.Regs[1], 0x80) << "display off";
    EXPECT_EQ(NmiRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(Headers, CartridgeStart, ::testing::ValuesIn(HeaderCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// Vectors into the cartridge

struct RestartCase {
    uint8_t Opcode;
    uint16_t Entry;
};

// The entries lie three bytes apart, room for one JP each. Opcode FF is restart 7, so its entry is
// 0x800C + 6 * 3 = 0x801E. RST 00h has no row because it goes to address 0, where a reset starts.
const RestartCase RestartCases[] = {
    {0xCF, 0x800C}, {0xD7, 0x800F}, {0xDF, 0x8012}, {0xE7, 0x8015}, {0xEF, 0x8018}, {0xF7, 0x801B}, {0xFF, 0x801E},
};

// RST 08h ... RST 38h: the restart address sits in bits 3-5 of the opcode.
std::string RestartName(uint8_t opcode)
{
    char name[8];
    std::snprintf(name, sizeof name, "Rst%02X", opcode & 0x38);
    return name;
}

class RestartVector : public BiosBoot, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartVector, LandsOnItsCartridgeEntry)
{
    const RestartCase& c = GetParam();
    constexpr uint16_t Start = 0x8123;
    Cartridge cartridge(0xAA, 0x55, Start);
    cartridge.Bytes(Start, {c.Opcode});
    for (uint16_t entry = 0x800C; entry <= NmiEntry; entry += 3) {
        cartridge.Bytes(entry, {OpHalt});
    }

    EXPECT_EQ(Boot(cartridge, 1), c.Entry);
    ASSERT_NE(built_->Console, nullptr);
    EXPECT_EQ(C().Cpu.SP, BiosStack - 2);
    EXPECT_EQ(C().Memory[BiosStack - 2] | C().Memory[BiosStack - 1] << 8, Start + 1) << "return address";
}

INSTANTIATE_TEST_SUITE_P(Restarts, RestartVector, ::testing::ValuesIn(RestartCases),
                         [](const auto& row) { return RestartName(row.param.Opcode); });

TEST_F(BiosBoot, CartridgeNmiHandlerRunsEveryFrameOnceEnabled)
{
    constexpr uint16_t Start = 0x8123;
    constexpr uint16_t Handler = 0x8200;
    constexpr uint16_t Counter = 0x7000;
    constexpr int Frames = 10;
    Cartridge cartridge(0x55, 0xAA, Start);
    cartridge.Bytes(Start, {
                               0xAF,              // XOR A
                               0x32, 0x00, 0x70,  // LD (Counter),A
                               0x3E, 0xE0,        // LD A,0xE0     16 KB, display on, frame interrupt on
                               0xD3, 0xBF,        // OUT (0xBF),A
                               0x3E, 0x81,        // LD A,0x81
                               0xD3, 0xBF,        // OUT (0xBF),A
                               0x76,              // HALT
                               0x18, 0xFD,        // JR back to the HALT
                           });
    cartridge.Bytes(NmiEntry, {OpJp, Handler & 0xFF, Handler >> 8});
    cartridge.Bytes(Handler, {
                                 0x21, 0x00, 0x70,  // LD HL,Counter
                                 0x34,              // INC (HL)
                                 0xDB, 0xBF,        // IN A,(0xBF)
                                 0xED, 0x45,        // RETN
                             });

    Boot(cartridge, Frames);
    ASSERT_NE(built_->Console, nullptr);

    // The quit frame ends without an interrupt.
    EXPECT_EQ(NmiRequests, Frames - 1);
    EXPECT_EQ(C().Memory[Counter], Frames - 1);
    EXPECT_EQ(C().Cpu.SP, BiosStack);
}

// ---------------------------------------------------------------------------------------------
// No cartridge: CreateConsole refuses such images, so the BIOS runs on a console of a blank
// cartridge whose header is then changed in its memory.

struct NoCartridgeCase {
    const char* Name;
    uint8_t First;
    uint8_t Second;
};

// AAAA and 5555 each hold one correct header byte, so a BIOS that looked at a single byte could
// take them for a cartridge.
const NoCartridgeCase NoCartridgeCases[] = {
    {"FFFF", 0xFF, 0xFF},
    {"AAAA", 0xAA, 0xAA},
    {"5555", 0x55, 0x55},
};

class NoCartridge : public BiosBoot, public ::testing::WithParamInterface<NoCartridgeCase> {};

// Name table of the message screen: spaces, and three lines of text.
std::vector<uint8_t> MessageNames()
{
    std::vector<uint8_t> names(32 * 24, ' ');
    const struct {
        int Row, Column;
        const char* Text;
    } lines[] = {{9, 8, "PELKOR FREE BIOS"}, {12, 10, "NO CARTRIDGE"}, {15, 4, "Please load a cartridge."}};
    for (const auto& line : lines) {
        // Row 9, column 8 is cell 9 * 32 + 8 = 296. The terminating zero is not copied, so the
        // cell after the text stays a space.
        std::memcpy(&names[line.Row * 32 + line.Column], line.Text, std::strlen(line.Text));
    }
    return names;
}

TEST_P(NoCartridge, ShowsTheMessageScreenAndHalts)
{
    const NoCartridgeCase& c = GetParam();
    constexpr int Frames = 30;  // clearing all video memory takes about a dozen
    constexpr uint16_t IdleHalt = 0x0183;
    constexpr uint16_t GlyphsInBios = 0x0186;
    constexpr int GlyphBytes = 96 * 8;
    ASSERT_NO_FATAL_FAILURE(Build(BlankCartridge()));
    Console& console = C();
    console.Memory[CartridgeBase] = c.First;
    console.Memory[CartridgeBase + 1] = c.Second;
    const uint8_t* const vram = console.Video.Ram;
    ASSERT_EQ(vram[0x3FFF], UnmappedByte);

    const uint16_t pc = RunRecorded(console, Frames);

    EXPECT_EQ(pc, IdleHalt);
    EXPECT_NE(console.Cpu.IntFlags & Halted, 0);
    EXPECT_EQ(NmiRequests, 0);
    const uint8_t regs[VdpRegisterCount] = {0x00, 0xC0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04};
    EXPECT_EQ(std::vector<uint8_t>(console.Video.Vdp.Regs, console.Video.Vdp.Regs + VdpRegisterCount),
              std::vector<uint8_t>(regs, regs + VdpRegisterCount));
    EXPECT_EQ(vram[0x1B00], 0xD0);
    EXPECT_EQ(std::vector<uint8_t>(&vram[0x2000], &vram[0x2020]), std::vector<uint8_t>(32, 0xF4));
    EXPECT_EQ(std::vector<uint8_t>(&vram[0x0100], &vram[0x0100 + GlyphBytes]),
              std::vector<uint8_t>(&bios_[GlyphsInBios], &bios_[GlyphsInBios + GlyphBytes]));
    EXPECT_EQ(std::vector<uint8_t>(&vram[0x1800], &vram[0x1B00]), MessageNames());
    EXPECT_EQ(vram[0x3FFF], 0x00) << "power-on noise is cleared";
}

INSTANTIATE_TEST_SUITE_P(Headers, NoCartridge, ::testing::ValuesIn(NoCartridgeCases),
                         [](const auto& row) { return std::string(row.param.Name); });

}  // namespace
