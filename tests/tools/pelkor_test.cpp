// pelkor as a program, without a display: what it answers before it opens any window.
#include <cstdlib>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

class Pelkor : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        // Nothing to open a window on: whatever needs one fails at once instead of showing it.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    ProgramResult Run(const std::vector<std::string>& args)
    {
        std::vector<std::string> full = {PELKOR_PATH, "--profile", (dir / "pelkor.ini").string()};
        full.insert(full.end(), args.begin(), args.end());
        return ToolTest::Run(full);
    }
};

constexpr char NoDisplay[] = "pelkor-run runs a cartridge without a display";

TEST_F(Pelkor, HelpPrintsTheUsageWithoutAWindow)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"-help"}, {"-autoa", "--help", "-bogus"}, {"game.rom", "-h"}}) {
        const ProgramResult r = Run(args);
        EXPECT_EQ(r.Status, 0) << args.front() << ": " << r.Err;
        EXPECT_EQ(r.Out.rfind("Pelkor OS/2 1.0", 0), 0u) << r.Out;
        EXPECT_NE(r.Out.find("-help, --help, -h"), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("usage: pelkor [--bios FILE]"), std::string::npos) << r.Out;
        EXPECT_EQ(r.Err, "");
    }
}

// The first option the program does not take ends it with status 2 and the usage on standard
// error; a value that looks like an option is still the value of the option before it.
TEST_F(Pelkor, WrongOptionIsRefusedWithTheUsage)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Named;
    };
    for (const Case& c : std::vector<Case>{{{"--bogus"}, "--bogus"},
                                           {{"-trap"}, "-trap"},
                                           {{"-autoa", "-Verbose", "-help"}, "-Verbose"},
                                           {{"-verbose", "3", "-x", "game.rom"}, "-x"},
                                           {{"-sound", "2", "-"}, "-"}}) {
        const ProgramResult r = Run(c.Args);
        EXPECT_EQ(r.Status, 2) << c.Named << ": " << r.Err;
        EXPECT_EQ(r.Err.rfind("pelkor: unknown option '" + c.Named + "'\nusage: pelkor ", 0), 0u) << r.Err;
        EXPECT_EQ(r.Out, "");
    }
    // Good options go on to the window, which this run cannot open.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-verbose", "-bogus"}, {"-autoa", "-simplevideo", "game.rom"}}) {
        const ProgramResult r = Run(args);
        EXPECT_EQ(r.Status, 1) << args.front();
        EXPECT_NE(r.Err.find(NoDisplay), std::string::npos) << r.Err;
    }
}

// The help buttons start the viewer with a topic after the file: the viewer takes it and goes on
// to read the file (which here does not exist), where it used to refuse the command.
TEST_F(Pelkor, ViewerTakesATopic)
{
    const std::string missing = (dir / "missing.txt").string();
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--view", missing},
                                               {"--view", "--", missing},
                                               {"--view", "--", missing, "settings dialog"},
                                               {"--view", missing, "settings", "dialog"}}) {
        const ProgramResult r = ToolTest::Run([&] {
            std::vector<std::string> full = {PELKOR_PATH};
            full.insert(full.end(), args.begin(), args.end());
            return full;
        }());
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err.find("usage"), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find("missing.txt"), std::string::npos) << r.Err;
    }
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{PELKOR_PATH, "--view"}, {PELKOR_PATH, "--view", "--"}}) {
        const ProgramResult r = ToolTest::Run(args);
        EXPECT_EQ(r.Status, 1);
        EXPECT_EQ(r.Err, "usage: pelkor --view FILE [TOPIC...]\n") << args.back();
    }
}

}  // namespace
