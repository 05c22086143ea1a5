// The EEPROM's file between runs: its format checked field by field, and the Activision-board
// test cartridge run by the program's loop three times over: a first run writes the file, a
// second finds the first's count in it, a file of another cartridge is refused, kept as it was and
// never written, and a run cut off between writing its file and renaming it into place (the
// power cut) loses only the change it was writing.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "eeprom_file.h"
#include "frame_hooks.h"
#include "machine_loop.h"
#include "rom_files.h"
#include "temp_files.h"

#include <sys/wait.h>
#include <unistd.h>

// The rename that puts a written file in place (this test is linked with --wrap=rename): a run
// can be made to die at it as at a power cut, with its temporary file written and the old file
// not yet replaced.
namespace {
bool DieAtRename = false;
}
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_rename(const char* from, const char* to)
{
    if (DieAtRename) {
        std::raise(SIGKILL);
    }
    return __real_rename(from, to);
}

namespace {

constexpr uint16_t CountFound = 0x7004;
constexpr int Frames = 120;  // the BIOS's wait and the cartridge's checks, with room to spare

TEST(EepromFileFormat, AcceptsItsOwnAndNamesEachDamage)
{
    std::vector<uint8_t> contents(256);
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<uint8_t>(i ^ 0x5A);
    constexpr uint64_t Hash = 0x0123456789ABCDEFull;
    std::vector<uint8_t> file(EepromFileHeaderSize + contents.size());
    EncodeEepromFile(contents, Hash, file.data());
    EXPECT_EQ(EepromFileProblem(file.data(), file.size(), contents.size(), Hash), nullptr);
    EXPECT_EQ(std::memcmp(file.data() + EepromFileHeaderSize, contents.data(), contents.size()), 0);

    EXPECT_STREQ(EepromFileProblem(file.data(), file.size(), contents.size(), Hash + 1), "another cartridge's EEPROM");
    EXPECT_STREQ(EepromFileProblem(file.data(), file.size(), 32768, Hash), "the contents of another size of EEPROM");
    EXPECT_STREQ(EepromFileProblem(file.data(), file.size() - 1, contents.size(), Hash), "cut short or too long");
    EXPECT_STREQ(EepromFileProblem(file.data(), 10, contents.size(), Hash), "not an EEPROM file");
    std::vector<uint8_t> damaged = file;
    damaged[EepromFileHeaderSize + 7] ^= 1;
    EXPECT_STREQ(EepromFileProblem(damaged.data(), damaged.size(), contents.size(), Hash),
                 "damaged (its checksum does not match)");
    damaged = file;
    damaged[0] = 'Q';
    EXPECT_STREQ(EepromFileProblem(damaged.data(), damaged.size(), contents.size(), Hash), "not an EEPROM file");
    damaged = file;
    damaged[8] = 9;
    EXPECT_STREQ(EepromFileProblem(damaged.data(), damaged.size(), contents.size(), Hash),
                 "another version of the EEPROM file");
}

TEST(EepromFileFormat, TheFileSitsInSavesBesideTheProfile)
{
    char path[300];
    ASSERT_TRUE(EepromFilePath(path, sizeof path, "/home/x/pelkor.ini", "/roms/Some Game.rom"));
    EXPECT_STREQ(path, "/home/x/saves/Some Game.eeprom");
    ASSERT_TRUE(EepromFilePath(path, sizeof path, "pelkor.ini", "game"));
    EXPECT_STREQ(path, "saves/game.eeprom");
    EXPECT_FALSE(EepromFilePath(path, 8, "/home/x/pelkor.ini", "game.rom"));
}

uint8_t CountSeen = 0;

class EepromFileRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(savedBios_, BiosPath, sizeof BiosPath);
        std::memcpy(savedProfile_, ProfilePath, sizeof ProfilePath);
        savedVerbose_ = VerboseLevel;
        VerboseLevel = 0;
        std::strcpy(BiosPath, PELKOR_BIOS_IMAGE);
        cartridge_ = WriteTempFile("eeprom.rom", ReadImage(std::string(PELKOR_CARTS_DIR) + "/eeprom.rom"));
        const std::filesystem::path folder = std::filesystem::path(cartridge_).parent_path();
        const std::string profile = (folder / "pelkor.ini").string();
        ASSERT_LT(profile.size(), sizeof ProfilePath);
        std::strcpy(ProfilePath, profile.c_str());
        file_ = (folder / "saves" / "eeprom.eeprom").string();
        std::filesystem::remove(file_);
    }
    void TearDown() override
    {
        std::memcpy(BiosPath, savedBios_, sizeof BiosPath);
        std::memcpy(ProfilePath, savedProfile_, sizeof ProfilePath);
        VerboseLevel = savedVerbose_;
    }

    // One run of the cartridge by the program's loop; the count the cartridge found.
    uint8_t RunOnce()
    {
        ResetHooks();
        CountSeen = 0;
        Hooks.QuitAtPoll = Frames;
        Hooks.OnPoll = [](int poll) {
            if (poll == Frames) CountSeen = ConsoleRam(*RunningConsole)[(CountFound - 0x6000) & (ConsoleRamSize - 1)];
        };
        EXPECT_TRUE(StartMachine(cartridge_.c_str()));
        return CountSeen;
    }

    std::string cartridge_;
    std::string file_;

private:
    char savedBios_[PathBufferSize] = {};
    char savedProfile_[PathBufferSize] = {};
    uint8_t savedVerbose_ = 0;
};

TEST_F(EepromFileRuns, ARunFindsWhatTheRunBeforeWrote)
{
    EXPECT_EQ(RunOnce(), 0xFF) << "no file: a blank part";
    ASSERT_TRUE(std::filesystem::exists(file_));
    EXPECT_EQ(std::filesystem::file_size(file_), EepromFileHeaderSize + 32768);
    EXPECT_EQ(RunOnce(), 0x00) << "the first run's count";
    EXPECT_EQ(RunOnce(), 0x01) << "the second run's count";
    EXPECT_STREQ(EepromNote, "");
    EXPECT_STREQ(EepromStatus, "");
}

TEST_F(EepromFileRuns, AnotherCartridgesFileIsRefusedAndKept)
{
    std::vector<uint8_t> contents(32768, 0x33);
    std::vector<uint8_t> foreign(EepromFileHeaderSize + contents.size());
    EncodeEepromFile(contents, 0x1234, foreign.data());
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path());
    {
        FILE* out = std::fopen(file_.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(foreign.data(), 1, foreign.size(), out), foreign.size());
        std::fclose(out);
    }
    EXPECT_EQ(RunOnce(), 0xFF) << "the run starts blank";
    EXPECT_NE(std::strstr(EepromNote, "another cartridge's EEPROM"), nullptr) << EepromNote;
    // The status line's shorter form: the file's own name and the reason.
    const std::string name = std::filesystem::path(file_).filename().string();
    EXPECT_EQ(std::string(EepromStatus), name + " refused: another cartridge's EEPROM");
    const std::vector<uint8_t> after = ReadImage(file_);
    EXPECT_TRUE(after == foreign) << "the refused file was overwritten";
}

TEST_F(EepromFileRuns, APowerCutBeforeTheRenameLosesOnlyTheChangeBeingWritten)
{
    EXPECT_EQ(RunOnce(), 0xFF) << "no file: a blank part";
    EXPECT_EQ(RunOnce(), 0x00) << "the first run's count";
    const std::vector<uint8_t> before = ReadImage(file_);

    // The third run writes count 2 and dies as its file would be renamed into place.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DieAtRename = true;
        RunOnce();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run never came to a rename";

    EXPECT_TRUE(ReadImage(file_) == before) << "the file changed without its rename";
    EXPECT_EQ(RunOnce(), 0x01) << "the run after the cut finds the count from before it";
    EXPECT_STREQ(EepromNote, "");
    EXPECT_EQ(RunOnce(), 0x02) << "and writes its own again";
}

}  // namespace
