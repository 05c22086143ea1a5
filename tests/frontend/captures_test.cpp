// Screenshot and recording files: their folder beside the profile, their names, the first free
// number that never writes over a file, and the console's picture through its palette.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend_fixture.h"

namespace {

// Gives each fixture test an empty folder of its own, where it plants files and checks which
// numbered name NextCaptureName offers next. The folder and base name helpers are checked on plain
// strings without it.
class CapturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep runs side by side out of each other's folder.
        Folder = std::filesystem::temp_directory_path() /
                 ("pelkor-captures-" + std::to_string(static_cast<long>(getpid())) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that ended before TearDown can have left files under a reused process id; they
        // would shift the expected numbers.
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }
    // The temporary stream closes at the end of the statement, so the file exists when the next
    // check runs.
    void Touch(const std::string& leaf) { std::ofstream(Folder / leaf) << "x"; }
    std::filesystem::path Folder;
};

TEST(CaptureNames, FolderBesideTheProfileAndTheCartridgesName)
{
    EXPECT_EQ(CaptureFolder("/home/me/pelkor.ini", "screenshots"), "/home/me/screenshots");
    EXPECT_EQ(CaptureFolder("pelkor.ini", "recordings"), "./recordings");
    EXPECT_EQ(CaptureBaseName("/roms/Some Game.rom"), "Some Game");
    EXPECT_EQ(CaptureBaseName("game.col"), "game");
    EXPECT_EQ(CaptureBaseName(""), "pelkor");
}

TEST_F(CapturesTest, TheFirstNumberThatNamesNothing)
{
    EXPECT_EQ(NextCaptureName(Folder.string(), "demo", "png"), (Folder / "demo-0001.png").string());
    Touch("demo-0001.png");
    Touch("demo-0003.png");
    Touch("demo-0002.wav");
    // 1 and 3 are taken; 2 is still free because the .wav has another extension, so the gap is
    // filled before 4.
    EXPECT_EQ(NextCaptureName(Folder.string(), "demo", "png"), (Folder / "demo-0002.png").string());
    Touch("demo-0002.png");
    EXPECT_EQ(NextCaptureName(Folder.string(), "demo", "png"), (Folder / "demo-0004.png").string());
    EXPECT_EQ(NextCaptureName(Folder.string(), "other", "png"), (Folder / "other-0001.png").string());
    // A link to nothing takes its name all the same.
    std::filesystem::create_symlink(Folder / "missing", Folder / "other-0001.png");
    EXPECT_EQ(NextCaptureName(Folder.string(), "other", "png"), (Folder / "other-0002.png").string());
}

TEST_F(CapturesTest, NoNumberLeft)
{
    for (int number = 1; number <= 9999; ++number) {
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "full-%04d.png", number);
        Touch(leaf);
    }
    // With 1 to 9999 taken the answer is an empty string, not a name with a fifth digit.
    EXPECT_EQ(NextCaptureName(Folder.string(), "full", "png"), "");
}

}  // namespace
