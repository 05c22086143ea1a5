// Runs the bios_calls cartridge on the free BIOS: start-up builds its screen only through the
// BIOS's system routines and keeps what they answered in RAM, and every frame it polls and
// decodes the controllers through them. The checks read the console's video memory, registers,
// sound chip and RAM after the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "machine.h"
#include "temp_files.h"
#include "video/video.h"

namespace {

constexpr int Frames = 40;  // start-up clears all video memory in about a dozen

// RAM of the cartridge (Results) and of the BIOS
constexpr uint16_t StatusFirst = 0x7000;
constexpr uint16_t StatusSecond = 0x7001;
constexpr uint16_t Randoms = 0x7002;
constexpr uint16_t RandomA = 0x7008;
constexpr uint16_t FrameCount = 0x7009;
constexpr uint16_t CopyBack = 0x7010;
constexpr uint16_t TitleBack = 0x7020;
constexpr uint16_t ControllerMap = 0x7038;
constexpr uint16_t Decoded = 0x7048;
constexpr uint16_t VdpModeWord = 0x73C3;
constexpr uint16_t VdpStatusByte = 0x73C5;
constexpr uint16_t RandNum = 0x73C8;
constexpr uint16_t ScanResults = 0x73EE;
constexpr uint16_t VramAddrTable = 0x73F2;

constexpr uint8_t Untouched = 0xEE;  // the cartridge's mark in map bytes before the first poll
const char Title[] = "BIOS SYSTEM CALLS";

std::vector<uint8_t> LoadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BiosCalls : public ::testing::Test {
protected:
    // Runs the cartridge file for Frames frames (or `frames`), with both controllers held as
    // given from the first frame's input on, as the program's loop hands them over.
    void RunFile(const std::string& cart, uint16_t pad1, uint16_t pad2, int frames = Frames)
    {
        built_ = BuildConsoleOf(LoadFile(PELKOR_BIOS_IMAGE), LoadFile(cart.c_str()), QuietOptions());
        ASSERT_NE(built_->Console, nullptr) << cart << ": " << built_->Failure.Reason;
        FrameInput input;
        for (int frame = 0; frame < frames; ++frame) {
            RunFrame(*built_->Console, input);
            input.Words[0] = pad1;
            input.Words[1] = pad2;
        }
    }

    void Run(uint16_t pad1, uint16_t pad2)
    {
        const std::string cart = std::string(PELKOR_CARTS_DIR) + "/bios_calls.rom";
        ASSERT_NO_FATAL_FAILURE(RunFile(cart, pad1, pad2));
        ASSERT_GE(C().Memory[FrameCount], 2) << "the frame interrupt handler hardly ran";
    }

    Console& C() const { return *built_->Console; }
    std::vector<uint8_t> Ram(uint16_t address, int count) const
    {
        return {C().Memory + address, C().Memory + address + count};
    }
    uint16_t RamWord(uint16_t address) const { return C().Memory[address] | C().Memory[address + 1] << 8; }
    std::vector<uint8_t> Vram(uint16_t address, int count) const
    {
        return {C().Video.Ram + address, C().Video.Ram + address + count};
    }

private:
    std::unique_ptr<BuiltConsole> built_;
};

// MODE_1, WRITE_REGISTER, FILL_VRAM, LOAD_ASCII, PUT_VRAM (three tables), GET_VRAM, WRITE_VRAM
// and READ_VRAM as the screen and the RAM copies show them.
TEST_F(BiosCalls, VideoRoutinesBuildTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Run(JoyIdle, JoyIdle));

    // MODE_1's tables, the backdrop from WRITE_REGISTER and the display the handler runs with
    const uint8_t regs[VdpRegisterCount] = {0x00, 0xE0, 0x06, 0x80, 0x00, 0x36, 0x07, 0x04};
    EXPECT_EQ(std::vector<uint8_t>(C().Video.Vdp.Regs, C().Video.Vdp.Regs + VdpRegisterCount),
              std::vector<uint8_t>(regs, regs + VdpRegisterCount));
    EXPECT_EQ(Ram(VdpModeWord, 2), (std::vector<uint8_t>{0x00, 0xE0}));
    const uint16_t tables[] = {0x1B00, 0x3800, 0x1800, 0x0000, 0x2000};
    for (int table = 0; table < 5; ++table) {
        EXPECT_EQ(RamWord(VramAddrTable + 2 * table), tables[table]) << "table " << table;
    }

    // The font under the character codes, as the BIOS image holds it
    const std::vector<uint8_t> bios = LoadFile(PELKOR_BIOS_IMAGE);
    ASSERT_EQ(bios.size(), BiosSize);
    const size_t glyphSpace = (bios[0x006C] | bios[0x006D] << 8) - ('0' - ' ') * 8;
    EXPECT_EQ(Vram(0x0100, 96 * 8),
              std::vector<uint8_t>(bios.begin() + glyphSpace, bios.begin() + glyphSpace + 96 * 8));
    EXPECT_EQ(Vram(0x0000, 0x100), std::vector<uint8_t>(0x100, 0x00)) << "cleared below the font";

    EXPECT_EQ(Vram(0x2000, 32), std::vector<uint8_t>(32, 0xF4));
    EXPECT_EQ(Vram(0x1B00, 1), std::vector<uint8_t>{0xD0});
    EXPECT_EQ(Vram(0x1B04, 4), std::vector<uint8_t>(4, 0x00)) << "one sprite entry, no more";

    // PUT_VRAM's title on row 1 and GET_VRAM's copy of it; blanks around it from FILL_VRAM
    const std::vector<uint8_t> title(Title, Title + std::strlen(Title));
    EXPECT_EQ(Vram(0x1800 + 32 + 1, static_cast<int>(title.size())), title);
    EXPECT_EQ(Vram(0x1800 + 32, 1), std::vector<uint8_t>{' '});
    EXPECT_EQ(Vram(0x1800 + 32 + 1 + static_cast<int>(title.size()), 1), std::vector<uint8_t>{' '});
    EXPECT_EQ(Ram(TitleBack, static_cast<int>(title.size())), title);

    const std::vector<uint8_t> copied = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(Vram(0x3000, 16), copied);
    EXPECT_EQ(Vram(0x3010, 1), std::vector<uint8_t>{0x00}) << "WRITE_VRAM wrote past its count";
    EXPECT_EQ(Ram(CopyBack, 16), copied);
}

// READ_REGISTER, RAND_GEN and TURN_OFF_SOUND.
TEST_F(BiosCalls, StatusRandomAndSound)
{
    ASSERT_NO_FATAL_FAILURE(Run(JoyIdle, JoyIdle));

    EXPECT_NE(C().Memory[StatusFirst] & VdpStatusFrame, 0) << "the cartridge waits for the flag";
    EXPECT_EQ(C().Memory[StatusSecond] & VdpStatusFrame, 0) << "the first read clears it";
    // The handler's READ_REGISTER of the last frame, with the flag it acknowledged
    EXPECT_NE(C().Memory[VdpStatusByte] & VdpStatusFrame, 0);

    const uint16_t numbers[] = {RamWord(Randoms), RamWord(Randoms + 2), RamWord(Randoms + 4)};
    EXPECT_NE(numbers[0], 0);
    EXPECT_NE(numbers[0], numbers[1]);
    EXPECT_NE(numbers[1], numbers[2]);
    EXPECT_NE(numbers[0], numbers[2]);
    EXPECT_EQ(RamWord(RandNum), numbers[2]);
    EXPECT_EQ(C().Memory[RandomA], numbers[2] & 0xFF);

    // The cartridge turned tone 0 and the noise loud just before the call.
    for (int channel = 0; channel < PsgChannels; ++channel) {
        EXPECT_EQ(C().Psg.Volume[channel], 0) << "channel " << channel;
    }
}

// POLLER, DECODER and CONTROLLER_SCAN on held controllers. Map bytes per controller: fire,
// stick, spinner, arm, key; controller 2's spinner is not enabled. DECODER: H, L, E for the stick
// segment, H, L for the keypad's.
struct PadCase {
    const char* Name;
    uint16_t Pad1, Pad2;
    std::vector<uint8_t> Map;      // 10 bytes after the two enables
    std::vector<uint8_t> Decoded;  // controller 1 stick, keypad; controller 2 stick, keypad
    std::vector<uint8_t> Scan;     // S0_C0, S0_C1, S1_C0, S1_C1
};

const PadCase PadCases[] = {
    {"Idle",
     JoyIdle,
     JoyIdle,
     {0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, Untouched, 0x00, 0x0F},
     {0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x0F},
     {0x80, 0x80, 0x80, 0x80}},
    // 1: key 5, both fires, up and right; 2: key '*', down and left
    {"Pressed",
     static_cast<uint16_t>((JoyIdle & ~(JoyFireA | JoyFireB | JoyUp | JoyRight | JoyKeyMask)) | 5),
     static_cast<uint16_t>((JoyIdle & ~(JoyDown | JoyLeft | JoyKeyMask)) | KeyStar),
     {0x40, 0x03, 0x00, 0x40, 0x05, 0x00, 0x0C, Untouched, 0x00, 0x0A},
     {0x40, 0x03, 0x00, 0x40, 0x05, 0x00, 0x0C, 0x00, 0x00, 0x0A},
     {0xC3, 0x8C, 0xCC, 0x86}},
    // Each fire button alone, on the other controller
    {"FiresAlone",
     static_cast<uint16_t>(JoyIdle & ~JoyFireB),
     static_cast<uint16_t>(JoyIdle & ~JoyFireA),
     {0x40, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, Untouched, 0x40, 0x0F},
     {0x40, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x40, 0x0F},
     {0xC0, 0x80, 0x80, 0xC0}},
};

class BiosCallsPads : public BiosCalls, public ::testing::WithParamInterface<PadCase> {};

TEST_P(BiosCallsPads, PollerDecoderAndScan)
{
    const PadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Run(c.Pad1, c.Pad2));

    EXPECT_EQ(Ram(ControllerMap, 2), (std::vector<uint8_t>{0x9F, 0x9B})) << "the enables stay";
    EXPECT_EQ(Ram(ControllerMap + 2, 10), c.Map);
    const std::vector<uint8_t> decoded = Ram(Decoded, 12);
    // H, L, E of the stick segment and H, L of the keypad's (E there is not part of the answer)
    const std::vector<uint8_t> answers = {decoded[0], decoded[1], decoded[2], decoded[3], decoded[4],
                                          decoded[6], decoded[7], decoded[8], decoded[9], decoded[10]};
    EXPECT_EQ(answers, c.Decoded);
    EXPECT_EQ(Ram(ScanResults, 4), c.Scan);
}

INSTANTIATE_TEST_SUITE_P(Pads, BiosCallsPads, ::testing::ValuesIn(PadCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// Every key of the keypad (and the Super Action controller's two extra buttons) as POLLER and
// DECODER report it: 0-9, 10 '*', 11 '#', 12 purple, 13 blue, 15 none.
TEST_F(BiosCalls, KeypadKeysDecode)
{
    const struct {
        uint8_t Key;  // JoyState key number
        uint8_t Value;
    } keys[] = {{0, 0}, {1, 1}, {2, 2},        {3, 3},        {4, 4},   {5, 5},   {6, 6},       {7, 7},
                {8, 8}, {9, 9}, {KeyStar, 10}, {KeyHash, 11}, {12, 12}, {13, 13}, {KeyNone, 15}};
    for (const auto& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << int(k.Key));
        ASSERT_NO_FATAL_FAILURE(Run(static_cast<uint16_t>((JoyIdle & ~JoyKeyMask) | k.Key), JoyIdle));
        EXPECT_EQ(C().Memory[ControllerMap + 2 + 4], k.Value) << "POLLER";
        EXPECT_EQ(C().Memory[Decoded + 4], k.Value) << "DECODER";
    }
}

// Graphics II, which the cartridge does not use: a few calls assembled here. INIT_TABLE sets the
// pattern and colour registers with the bits that make their tables 8 KB, ignores a table number
// past 4, and PUT_VRAM copies 8-byte colour items.
TEST_F(BiosCalls, GraphicsTwoTablesAndItems)
{
    const std::vector<uint8_t> code = {
        0x01, 0x02, 0x00, 0xCD, 0xD9, 0x1F,                    // WRITE_REGISTER 0 = 02: graphics II
        0x3E, 0x03, 0x21, 0x00, 0x20, 0xCD, 0xB8, 0x1F,        // INIT_TABLE patterns at 2000
        0x3E, 0x04, 0x21, 0x00, 0x00, 0xCD, 0xB8, 0x1F,        // INIT_TABLE colours at 0000
        0x3E, 0x05, 0x21, 0x34, 0x12, 0xCD, 0xB8, 0x1F,        // INIT_TABLE of no table
        0x3E, 0x04, 0x11, 0x01, 0x00, 0xFD, 0x21, 0x01, 0x00,  // PUT_VRAM colour item 1, one item,
        0x21, 0x00, 0x00, 0xCD, 0xBE, 0x1F,                    // from the BIOS's first bytes
        0x76,                                                  // HALT
    };
    constexpr uint16_t Start = 0x8024;
    std::vector<uint8_t> image(8192, UnmappedByte);
    image[0] = 0x55;
    image[1] = 0xAA;
    image[0x0A] = Start & 0xFF;
    image[0x0B] = Start >> 8;
    std::copy(code.begin(), code.end(), image.begin() + (Start - CartridgeBase));
    const std::string path = WriteTempFile("graphics2.rom", image);
    ASSERT_NO_FATAL_FAILURE(RunFile(path, JoyIdle, JoyIdle, 2));
    ASSERT_EQ(C().Cpu.PC, Start + code.size() - 1) << "not halted at the end";

    EXPECT_EQ(C().Video.Vdp.Regs[0], 0x02);
    EXPECT_EQ(C().Memory[VdpModeWord], 0x02);
    EXPECT_EQ(C().Video.Vdp.Regs[4], 0x07) << "patterns at 2000, all three thirds";
    EXPECT_EQ(C().Video.Vdp.Regs[3], 0x7F) << "colours at 0000, all three thirds";
    EXPECT_EQ(RamWord(VramAddrTable + 2 * 3), 0x2000);
    EXPECT_EQ(RamWord(VramAddrTable + 2 * 4), 0x0000);
    EXPECT_NE(RamWord(VramAddrTable + 2 * 5), 0x1234) << "table 5 written past the address table";

    const std::vector<uint8_t> bios = LoadFile(PELKOR_BIOS_IMAGE);
    ASSERT_EQ(bios.size(), BiosSize);
    EXPECT_EQ(Vram(0x0008, 8), std::vector<uint8_t>(bios.begin(), bios.begin() + 8));
    EXPECT_NE(Vram(0x0010, 1), std::vector<uint8_t>{bios[8]}) << "PUT_VRAM copied past its item";
}

}  // namespace
