/*
 * Spawns a program with its standard output and error sent to files in the test's scratch folder,
 * waits for it to end and returns its exit code with both files' contents. SetUp makes that folder
 * afresh before Run needs it. A second Run in one test overwrites the first one's files, so
 * results travel as strings.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void ToolTest::SetUp()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test processes running side by side out of each other's folders.
    dir = fs::temp_directory_path() /
          (std::string("pelkor_") + info->test_suite_name() + "_" + info->name() + "." + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
}

void ToolTest::TearDown()
{
    fs::remove_all(dir);
}

ProgramResult ToolTest::Run(const std::vector<std::string>& args)
{
    // argv holds pointers into these copies, so they must stay unchanged until the spawn.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << args[0];
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    // A program ended by a signal has no exit code and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}
