// Reading and writing files: anything but a regular file is refused at once with the reason, a
// file is replaced whole or not at all, and two writers of one file never leave a mixture.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_io.h"

namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("pelkor-file-io-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Names in the folder other than those given: what a writer left behind.
    std::vector<std::string> Others(const std::vector<std::string>& expected) const
    {
        std::vector<std::string> others;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) others.push_back(name);
        }
        return others;
    }

    fs::path dir_;
};

struct NotAFile {
    const char* Name;
    const char* Reason;
};

// Each is refused at once: a FIFO without a writer would block an ordinary open for good.
TEST_F(FileIo, ReadingRefusesAnythingButARegularFile)
{
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_directories(PathOf("folder"));
    fs::create_symlink(PathOf("fifo"), PathOf("link-to-fifo"));
    const NotAFile cases[] = {
        {"fifo", "a FIFO, not a regular file"},
        {"folder", "a folder, not a file"},
        {"link-to-fifo", "a FIFO, not a regular file"},
    };
    for (const NotAFile& item : cases) {
        SCOPED_TRACE(item.Name);
        const std::string path = PathOf(item.Name);
        uint8_t buffer[16];
        size_t size = 99;
        const char* error = ReadRegularFile(path.c_str(), buffer, sizeof buffer, size);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::string(error), "cannot open " + path + ": " + item.Reason);
        EXPECT_EQ(size, 0u);
    }
    uint8_t buffer[16];
    size_t size = 0;
    const char* device = ReadRegularFile("/dev/zero", buffer, sizeof buffer, size);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(std::string(device), "cannot open /dev/zero: a device, not a regular file");
    EXPECT_NE(ReadRegularFile(PathOf("absent").c_str(), buffer, sizeof buffer, size), nullptr);
    EXPECT_EQ(errno, ENOENT) << "a missing file can be told apart";
}

TEST_F(FileIo, ReadingChecksTheSizeFirst)
{
    Write(PathOf("eight"), "12345678");
    uint8_t buffer[8];
    size_t size = 0;
    EXPECT_EQ(ReadRegularFile(PathOf("eight").c_str(), buffer, 8, size), nullptr);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), "12345678");
    const char* error = ReadRegularFile(PathOf("eight").c_str(), buffer, 7, size);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), "cannot read " + PathOf("eight") + ": the file is too large");
    std::string text;
    EXPECT_NE(ReadRegularFile(PathOf("eight").c_str(), 7, text), nullptr);
    EXPECT_EQ(ReadRegularFile(PathOf("eight").c_str(), 8, text), nullptr);
    EXPECT_EQ(text, "12345678");
}

// The target name taken by a FIFO, a folder or a symbolic link: refused, and left as it was (the
// file a link names is not written through it). The same things at the names a temporary file
// once had are never opened: each writer creates a name of its own, exclusively.
TEST_F(FileIo, WritingRefusesATargetThatIsNotARegularFile)
{
    ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_directories(PathOf("folder"));
    Write(PathOf("victim"), "keep");
    fs::create_symlink(PathOf("victim"), PathOf("link"));
    const NotAFile cases[] = {
        {"fifo", "a FIFO, not a regular file"},
        {"folder", "a folder, not a file"},
        {"link", "a symbolic link, not a regular file"},
    };
    for (const NotAFile& item : cases) {
        SCOPED_TRACE(item.Name);
        const std::string path = PathOf(item.Name);
        const char* error = WriteFileWhole(path.c_str(), "new", 3);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::string(error), "cannot replace " + path + ": " + item.Reason);
    }
    EXPECT_TRUE(fs::is_fifo(PathOf("fifo")));
    EXPECT_TRUE(fs::is_directory(PathOf("folder")));
    EXPECT_TRUE(fs::is_symlink(PathOf("link")));
    EXPECT_EQ(Read(PathOf("victim")), "keep");

    // Traps at the temporary names of the old way of saving, and at the name of a plain ".tmp".
    Write(PathOf("slot"), "old");
    ASSERT_EQ(mkfifo(PathOf("slot.tmp").c_str(), 0600), 0);
    fs::create_symlink(PathOf("victim"), PathOf("slot.new"));
    EXPECT_EQ(WriteFileWhole(PathOf("slot").c_str(), "new", 3), nullptr);
    EXPECT_EQ(Read(PathOf("slot")), "new");
    EXPECT_EQ(Read(PathOf("victim")), "keep");
    EXPECT_TRUE(Others({"fifo", "folder", "victim", "link", "slot", "slot.tmp", "slot.new"}).empty());
}

TEST_F(FileIo, ReplacingKeepsThePermissions)
{
    Write(PathOf("private"), "old");
    fs::permissions(PathOf("private"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(WriteFileWhole(PathOf("private").c_str(), "new", 3), nullptr);
    EXPECT_EQ(fs::status(PathOf("private")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A write that fails halfway (here the file-size limit, as a full disk would) leaves the old
// file whole and no temporary file behind.
TEST_F(FileIo, AFailedWriteLeavesTheOldFile)
{
    const std::string path = PathOf("state");
    Write(path, "the old state");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(100000, 'x');
        const char* error = WriteFileWhole(path.c_str(), big.data(), big.size());
        _exit(error != nullptr && std::string(error).rfind("cannot write " + path + ": ", 0) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was refused with the reason";
    EXPECT_EQ(Read(path), "the old state");
    EXPECT_TRUE(Others({"state"}).empty());
}

// Two processes write one file over and over while a third reads it: every read finds one
// writer's whole content, never a mixture, a cut or nothing.
TEST_F(FileIo, TwoWritersNeverLeaveAMixture)
{
    constexpr int Writes = 2000;
    const std::string path = PathOf("slot.state");
    std::string contents[2] = {std::string(60000, 'a'), std::string(90000, 'b')};
    contents[0].append("end a");
    contents[1].append("end b");
    ASSERT_EQ(WriteFileWhole(path.c_str(), contents[0].data(), contents[0].size()), nullptr);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            int failures = 0;
            for (int i = 0; i < Writes; ++i) {
                failures += WriteFileWhole(path.c_str(), contents[w].data(), contents[w].size()) != nullptr;
            }
            _exit(failures == 0 ? 0 : 1);
        }
    }
    int reads = 0;
    int bad = 0;
    int running = 2;
    while (running > 0) {
        std::string text;
        const char* error = ReadRegularFile(path.c_str(), 1 << 20, text);
        ++reads;
        if (error != nullptr || (text != contents[0] && text != contents[1])) ++bad;
        for (pid_t& writer : writers) {
            int status = 0;
            if (writer > 0 && waitpid(writer, &status, WNOHANG) == writer) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write succeeded";
                writer = 0;
                --running;
            }
        }
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 1);
    EXPECT_TRUE(Others({"slot.state"}).empty()) << "no temporary file is left behind";
}

}  // namespace
