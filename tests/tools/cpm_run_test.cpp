// cpm-run as a program: BDOS output, the closing figures line, and every way a run is refused.
#include <algorithm>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

// Runs the cpm-run executable on tiny Z80 programs written as raw bytes into the fixture's
// directory, then checks its status, output and error text. WriteProgram makes the file and Run
// puts the executable's path ahead of the test's arguments. One test follows a program to its
// normal end; the other goes through a table of runs that must fail.
class CpmRun : public ToolTest {
protected:
    fs::path WriteProgram(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        fs::path path = dir / name;
        WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }

    ProgramResult Run(const std::vector<std::string>& args)
    {
        // The base class's Run takes the whole command line, program first. This one hides it, so
        // the call below must be qualified or it would call itself.
        std::vector<std::string> full = {CPM_RUN_PATH};
        full.insert(full.end(), args.begin(), args.end());
        return ToolTest::Run(full);
    }
};

TEST_F(CpmRun, PrintsThroughTheBdosAndEndsWithTheFigures)
{
    // LD DE,msg; LD C,9; CALL 5; LD E,'!'; LD C,2; CALL 5; JP 0; msg: "Hi" CR LF '$'
    fs::path program =
        WriteProgram("hello.com", {0x11, 0x12, 0x01, 0x0E, 0x09, 0xCD, 0x05, 0x00, 0x1E, 0x21, 0x0E, 0x02,
                                   0xCD, 0x05, 0x00, 0xC3, 0x00, 0x00, 'H',  'i',  '\r', '\n', '$'});
    // The code is 18 bytes long and a .COM program loads at 0100, so the message starts at 0112,
    // the address the first instruction puts in DE.
    ProgramResult r = Run({program});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
    // Each call: CALL 17, JP 10, OUT 11, RET 10; plus the loads, JP 0 and the OUT at 0.
    const int cycles = (10 + 7 + 48) + (7 + 7 + 48) + 10 + 11;
    // The sum is 65 + 62 + 21 = 148 cycles. The CR the program sends is not expected in the
    // output, and the figures start on a fresh line although the program ends with '!'.
    std::string want = "Hi\n!\ncycles=" + std::to_string(cycles) + " seconds=";
    EXPECT_EQ(r.Out.substr(0, want.size()), want) << r.Out;
    EXPECT_NE(r.Out.find(" mhz="), std::string::npos);
    EXPECT_EQ(r.Out.back(), '\n');
}

TEST_F(CpmRun, RefusesWithOneLineAndAFailingStatus)
{
    // One byte more than the space from 0100 up to FE00; fits.com below fills that space exactly
    // and must load.
    fs::path tooLarge = WriteProgram("large.com", std::vector<uint8_t>(0xFE00 - 0x100 + 1, 0x00));
    fs::path empty = WriteProgram("empty.com", {});
    fs::path badCall = WriteProgram("call10.com", {0x0E, 0x0A, 0xCD, 0x05, 0x00});  // LD C,10; CALL 5
    fs::path loop = WriteProgram("loop.com", {0x18, 0xFE});                         // JR $
    fs::path fits = WriteProgram("fits.com", std::vector<uint8_t>(0xFE00 - 0x100, 0x00));
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // A cycle limit takes effect between instructions: JR takes 12 cycles, so a limit of 1000
    // stops after 84 jumps, at 1008, while 4-cycle NOPs reach 5000 exactly. The refused call is
    // reported at 0102 because LD C,10 fills 0100 and 0101.
    const std::vector<Case> cases = {
        {{(dir / "missing.com").string()}, "cpm-run: cannot open " + (dir / "missing.com").string()},
        {{tooLarge.string()}, "cpm-run: " + tooLarge.string() + " is too large"},
        {{empty.string()}, "cpm-run: " + empty.string() + " is empty"},
        {{badCall.string()}, "cpm-run: unsupported BDOS function 10 (called from 0102)"},
        {{"--max-cycles", "1000", loop.string()}, "cpm-run: stopped after 1008 cycles (--max-cycles 1000)"},
        {{"--max-cycles", "5000", fits.string()}, "cpm-run: stopped after 5000 cycles (--max-cycles 5000)"},
        {{}, "cpm-run: usage: cpm-run [--max-cycles N] FILE.COM"},
        {{"--max-cycles", "x", loop.string()}, "cpm-run: --max-cycles needs a positive whole number"},
        {{"--max-cycles", "0", loop.string()}, "cpm-run: --max-cycles needs a positive whole number"},
        {{"--fast", loop.string()}, "cpm-run: unknown option --fast"},
        {{loop.string(), loop.string()}, "cpm-run: one program only"},
    };
    for (const Case& t : cases) {
        ProgramResult r = Run(t.args);
        EXPECT_NE(r.Status, 0) << t.error;
        // Only the start is compared, so a message may say more, but the next check holds it to a
        // single line.
        EXPECT_EQ(r.Err.substr(0, t.error.size()), t.error) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        EXPECT_EQ(r.Out.find("cycles="), std::string::npos) << r.Out;
    }
}

}  // namespace
