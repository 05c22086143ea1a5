// cpm-run as a program: BDOS output, the closing figures line, and every way a run is refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out, err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CpmRun : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("cpm_run_test." + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path WriteProgram(const std::string& name, const std::vector<uint8_t>& bytes) {
        fs::path path = dir / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    Result Run(std::vector<std::string> args) {
        static char program[] = CPM_RUN_PATH;
        std::vector<char*> argv = {program};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        fs::path out = dir / "stdout", err = dir / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid;
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
    }
};

TEST_F(CpmRun, PrintsThroughTheBdosAndEndsWithTheFigures) {
    // LD DE,msg; LD C,9; CALL 5; LD E,'!'; LD C,2; CALL 5; JP 0; msg: "Hi" CR LF '$'
    fs::path program = WriteProgram("hello.com", {0x11, 0x12, 0x01, 0x0E, 0x09, 0xCD, 0x05, 0x00, 0x1E, 0x21, 0x0E,
                                                  0x02, 0xCD, 0x05, 0x00, 0xC3, 0x00, 0x00, 'H', 'i', '\r', '\n', '$'});
    Result r = Run({program});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Each call: CALL 17, JP 10, OUT 11, RET 10; plus the loads, JP 0 and the OUT at 0.
    const int cycles = (10 + 7 + 48) + (7 + 7 + 48) + 10 + 11;
    std::string want = "Hi\n!\ncycles=" + std::to_string(cycles) + " seconds=";
    EXPECT_EQ(r.out.substr(0, want.size()), want) << r.out;
    EXPECT_NE(r.out.find(" mhz="), std::string::npos);
    EXPECT_EQ(r.out.back(), '\n');
}

TEST_F(CpmRun, RefusesWithOneLineAndAFailingStatus) {
    fs::path tooLarge = WriteProgram("large.com", std::vector<uint8_t>(0xFE00 - 0x100 + 1, 0x00));
    fs::path empty = WriteProgram("empty.com", {});
    fs::path badCall = WriteProgram("call10.com", {0x0E, 0x0A, 0xCD, 0x05, 0x00});  // LD C,10; CALL 5
    fs::path loop = WriteProgram("loop.com", {0x18, 0xFE});                         // JR $
    fs::path fits = WriteProgram("fits.com", std::vector<uint8_t>(0xFE00 - 0x100, 0x00));
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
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
        Result r = Run(t.args);
        EXPECT_NE(r.status, 0) << t.error;
        EXPECT_EQ(r.err.substr(0, t.error.size()), t.error) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out.find("cycles="), std::string::npos) << r.out;
    }
}

}  // namespace
