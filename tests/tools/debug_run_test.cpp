// The debugger through pelkor-run's script: a break at a label of our benchmark cartridge stops
// there with the registers its source gives, a watch names the instruction that wrote, the
// symbol file beside the cartridge names them, a run with breaks draws and sounds as the run
// without, expect ends a run with status 1 naming what it found, and bad lines are refused.
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "run_program.h"
#include "symbols.h"

namespace {

namespace fs = std::filesystem;

const std::string CartsDir = PELKOR_CARTS_DIR;

class DebugRun : public ToolTest {
protected:
    ProgramResult Play(const std::string& script, int frames, std::vector<std::string> extra = {},
                       const std::string& cartridge = "bench.rom")
    {
        const fs::path path = dir / "script.txt";
        WriteWholeFile(path, script);
        std::vector<std::string> args = {PELKOR_RUN_PATH, "--profile", (dir / "pelkor.ini").string(), "--frames",
                                         std::to_string(frames), "--script", path.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(CartsDir + "/" + cartridge);
        return Run(args);
    }
    uint16_t Label(const char* name)
    {
        if (symbols_.Empty()) {
            std::string error;
            EXPECT_TRUE(LoadSymbols(CartsDir + "/bench.sym", symbols_, error)) << error;
        }
        uint16_t address = 0;
        EXPECT_TRUE(symbols_.Find(name, address)) << name;
        return address;
    }
    static std::vector<std::smatch> Lines(const std::string& out, const std::regex& shape)
    {
        std::vector<std::smatch> lines;
        for (std::sregex_iterator it(out.begin(), out.end(), shape), end; it != end; ++it) lines.push_back(*it);
        return lines;
    }
    static unsigned HexOf(const std::ssub_match& match) { return static_cast<unsigned>(std::stoul(match.str(), nullptr, 16)); }

    SymbolTable symbols_;
};

const std::regex BreakLine(
    "break PC=([0-9A-F]{4}) AF=([0-9A-F]{4}) BC=([0-9A-F]{4}) DE=([0-9A-F]{4}) HL=([0-9A-F]{4}) IX=([0-9A-F]{4}) "
    "IY=([0-9A-F]{4}) SP=([0-9A-F]{4}) frame=([0-9]+)( [^\\n]*)?\\n");

TEST_F(DebugRun, ABreakAtALabelStopsThereWithItsRegistersAndName)
{
    ProgramResult r = Play("1 break StirNext L == 0x10\n", 60);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out, BreakLine);
    ASSERT_FALSE(lines.empty()) << r.Out;
    for (const auto& line : lines) {
        EXPECT_EQ(HexOf(line[1]), Label("StirNext"));
        EXPECT_EQ(HexOf(line[5]), Label("StirArea") + 0x10u);
        EXPECT_EQ(HexOf(line[3]) >> 8, (Label("StirBytes") - 0x10u) & 0xFF);
        EXPECT_EQ(line[10].str(), " StirNext");
        EXPECT_GE(std::stoi(line[9].str()), 2);
    }
}

TEST_F(DebugRun, AWatchNamesTheInstructionThatWrote)
{
    ProgramResult r = Play("1 watch $7010 w\n", 40);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto watches = Lines(r.Out, std::regex("watch write 7010=([0-9A-F]{2}) at ([0-9A-F]{4})( [^\\n]*)?\\n"));
    ASSERT_FALSE(watches.empty()) << r.Out;
    // The stir loop's store after DJNZ: ld (Checksum),a, seven bytes into the loop.
    bool fromLoop = false;
    for (const auto& watch : watches) fromLoop = fromLoop || watch[3].str() == " StirNext+7";
    EXPECT_TRUE(fromLoop) << r.Out;
}

TEST_F(DebugRun, BreaksChangeNeitherPictureNorSound)
{
    const std::string shots = "100 shot " + (dir / "shot.png").string() + "\n";
    ProgramResult plain = Play(shots, 101, {"--wav", (dir / "plain.wav").string()});
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    const std::string picture = ReadWholeFile(dir / "shot.png");
    ProgramResult broken = Play("1 break StirNext\n2 watch Sprites rw\n3 vwatch 1B00 rw\n" + shots, 101,
                                {"--wav", (dir / "broken.wav").string()});
    ASSERT_EQ(broken.Status, 0) << broken.Err;
    EXPECT_GT(Lines(broken.Out, BreakLine).size(), 100u);
    EXPECT_EQ(ReadWholeFile(dir / "shot.png"), picture);
    EXPECT_EQ(ReadWholeFile(dir / "broken.wav"), ReadWholeFile(dir / "plain.wav"));
}

TEST_F(DebugRun, ExpectEndsTheRunWithTheAddressAndBothValues)
{
    ProgramResult held = Play("30 expect CartStart 31\n", 40);  // ld sp,nn is the first byte
    EXPECT_EQ(held.Status, 0) << held.Err;
    ProgramResult failed = Play("30 expect 0x7010 $AB\n", 40);
    EXPECT_EQ(failed.Status, 1);
    EXPECT_NE(failed.Err.find("7010"), std::string::npos) << failed.Err;
    EXPECT_NE(failed.Err.find("wanted AB"), std::string::npos) << failed.Err;
    EXPECT_NE(failed.Err.find("found "), std::string::npos) << failed.Err;
}

TEST_F(DebugRun, UntilRegsTraceAndDumpWriteWhatTheyName)
{
    const fs::path trace = dir / "trace.txt";
    const fs::path ram = dir / "ram.bin";
    ProgramResult r = Play("1 trace " + trace.string() + " 5\n1 until Stir\n30 regs\n30 dump ram " + ram.string() +
                               "\n",
                           31);
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out, BreakLine);
    ASSERT_EQ(lines.size(), 1u) << r.Out;
    EXPECT_EQ(HexOf(lines[0][1]), Label("Stir"));
    EXPECT_NE(r.Out.find("regs PC="), std::string::npos);
    EXPECT_EQ(ReadWholeFile(ram).size(), 1024u);
    const std::string text = ReadWholeFile(trace);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
}

TEST_F(DebugRun, AGivenSymbolFileNamesAddresses)
{
    char line[32];
    std::snprintf(line, sizeof line, "DEF my_loop %04X\n", Label("StirNext"));
    WriteWholeFile(dir / "mine.noi", line);
    ProgramResult r = Play("1 break my_loop\n", 30, {"--symbols", (dir / "mine.noi").string()});
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out, BreakLine);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0][10].str(), " my_loop");
}

// The MegaCart test cartridge calls the routine at C100 of each bank in turn, banks 0 to 7, as
// soon as it starts (before the script's first frame: Ctrl+R starts it again): a name given to
// bank 0's and one to bank 5's name those stops only.
TEST_F(DebugRun, ABankedSymbolNamesItsBanksStopsOnly)
{
    WriteWholeFile(dir / "banks.noi", "DEF EntryOfBank0 0:C100\nDEF EntryOfBank5 5:C100\n");
    ProgramResult r = Play("0 break C100\n2 key down Ctrl+R\n3 key up Ctrl+R\n", 60, {"--symbols", (dir / "banks.noi").string()}, "megacart.rom");
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = Lines(r.Out, BreakLine);
    ASSERT_GE(lines.size(), 8u) << r.Out;
    const char* const names[] = {" EntryOfBank0", "", "", "", "", " EntryOfBank5", "", ""};
    for (size_t bank = 0; bank < std::size(names); ++bank) {
        EXPECT_EQ(HexOf(lines[bank][1]), 0xC100u) << bank;
        EXPECT_EQ(lines[bank][10].str(), names[bank]) << "the stop in bank " << bank;
    }
}

TEST_F(DebugRun, BadDebuggerLinesAreRefused)
{
    EXPECT_EQ(Play("1 watch 7010 sideways\n", 5).Status, 1);
    EXPECT_EQ(Play("1 dump disk x.bin\n", 5).Status, 1);
    ProgramResult unknown = Play("1 break NoSuchLabel\n", 5);
    EXPECT_EQ(unknown.Status, 1);
    EXPECT_NE(unknown.Err.find("NoSuchLabel"), std::string::npos) << unknown.Err;
}

}  // namespace
