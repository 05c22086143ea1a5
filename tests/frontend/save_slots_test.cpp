// Save-state slots: their files named by the cartridge's identity as well as its name, the older
// files still found, F7 while paused showing the loaded picture at once, and Shift+F6 stepping
// back through the slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend_fixture.h"
#include "headless.h"
#include "keyboard.h"

namespace {

void Key(const std::string& step)
{
    const std::string keyText = step.substr(1);
    HostKey key;
    ASSERT_TRUE(ParseKeyName(keyText, key)) << step;
    key.Down = step[0] != '-';
    CharMessage message;
    ASSERT_TRUE(TranslateHostKey(key, message)) << step;
    KeyboardChar(message.Param1, message.Param2);
}

void Tap(const std::string& name)
{
    Key("+" + name);
    Key("-" + name);
}

struct NameCase {
    const char* Profile;
    const char* Cartridge;
    uint64_t Hash;
    int32_t Slot;
    const char* Expected;
    const char* ExpectedOld;
};

TEST(SlotFileName, NamesTheCartridgeByItsFileAndItsHash)
{
    const NameCase cases[] = {
        {"/p/pelkor.ini", "/games/a/game.rom", 0x0123456789ABCDEFull, 0, "/p/states/game-0123456789abcdef.0.state",
         "/p/states/game.0.state"},
        {"/p/pelkor.ini", "/games/b/game.rom", 0xFEDCBA9876543210ull, 0, "/p/states/game-fedcba9876543210.0.state",
         "/p/states/game.0.state"},
        {"/p/pelkor.ini", "game.col", 1, 9, "/p/states/game-0000000000000001.9.state", "/p/states/game.9.state"},
        {"pelkor.ini", "/g/my.game.zip", 2, 3, "states/my.game-0000000000000002.3.state", "states/my.game.3.state"},
        {"/p/pelkor.ini", "/g/.rom", 3, 1, "/p/states/.rom-0000000000000003.1.state", "/p/states/.rom.1.state"},
        {"C:\\p\\pelkor.ini", "C:\\g\\x.rom", 4, 2, "C:\\p\\states/x-0000000000000004.2.state",
         "C:\\p\\states/x.2.state"},
    };
    for (const NameCase& c : cases) {
        char path[CCHMAXPATH];
        ASSERT_TRUE(SlotFileName(path, sizeof path, c.Profile, c.Cartridge, c.Hash, c.Slot)) << c.Cartridge;
        EXPECT_STREQ(path, c.Expected);
        ASSERT_TRUE(OldSlotFileName(path, sizeof path, c.Profile, c.Cartridge, c.Slot)) << c.Cartridge;
        EXPECT_STREQ(path, c.ExpectedOld);
    }
    char small[20];
    EXPECT_FALSE(SlotFileName(small, sizeof small, "/p/pelkor.ini", "/g/game.rom", 0, 0)) << "does not fit";
}

class SaveSlotTest : public HeadlessTest {
protected:
    void TearDown() override
    {
        RunningConsole = nullptr;
        RunningCartridge[0] = '\0';
        HeadlessTest::TearDown();
    }

    // A running console of its own cartridge (its last byte making it another cartridge).
    std::unique_ptr<TestConsole> Run(const char* path, uint8_t mark)
    {
        auto built = MakeTestConsole();
        built->Cartridge.back() = mark;
        ConsoleDescription description;
        description.Bios = {"coleco.rom", true, built->Bios, built->Bios.size()};
        description.Cartridge = {path, true, built->Cartridge, built->Cartridge.size()};
        description.Options = CurrentConsoleOptions();
        description.Options.Verbose = 0;
        built->Console.reset(CreateConsole(description, built->Failure));
        EXPECT_NE(built->Console, nullptr);
        // A state is taken between frames, as the keys are read.
        RunFrame(*built->Console, FrameInput{});
        RunningConsole = built->Console.get();
        std::snprintf(RunningCartridge, sizeof RunningCartridge, "%s", path);
        return built;
    }

    std::vector<std::string> States()
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "states", error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Two cartridges called game.rom in two folders: each F5 goes to a slot file of its own, and each
// F7 brings back its own game.
TEST_F(SaveSlotTest, SameNameInTwoFoldersKeepsTwoSlots)
{
    auto first = Run("/one/game.rom", 1);
    ConsoleRam(*RunningConsole)[0] = 0x11;
    Tap("F5");
    auto second = Run("/two/game.rom", 2);
    ConsoleRam(*RunningConsole)[0] = 0x22;
    Tap("F5");
    ASSERT_TRUE(HeadlessMessageBoxes().empty()) << HeadlessMessageBoxes()[0].Text;
    EXPECT_EQ(States().size(), 2u);

    ConsoleRam(*RunningConsole)[0] = 0;
    Tap("F7");
    EXPECT_EQ(ConsoleRam(*RunningConsole)[0], 0x22);
    Run("/one/game.rom", 1).swap(first);
    ConsoleRam(*RunningConsole)[0] = 0;
    Tap("F7");
    EXPECT_EQ(ConsoleRam(*RunningConsole)[0], 0x11);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    EXPECT_STREQ(SlotNote, "loaded");
}

// A slot file of the older name is still loaded, for its own cartridge only; a save then writes
// the new name and leaves the old file alone.
TEST_F(SaveSlotTest, OlderSlotFileIsStillFoundForItsOwnCartridge)
{
    auto console = Run("/one/game.rom", 1);
    ConsoleRam(*RunningConsole)[0] = 0x33;
    Tap("F5");
    char path[CCHMAXPATH];
    ASSERT_TRUE(SlotFilePath(path, sizeof path, 0));
    char old[CCHMAXPATH];
    ASSERT_TRUE(OldSlotFileName(old, sizeof old, ProfilePath, RunningCartridge, 0));
    std::filesystem::rename(path, old);

    ConsoleRam(*RunningConsole)[0] = 0;
    Tap("F7");
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
    EXPECT_EQ(ConsoleRam(*RunningConsole)[0], 0x33);

    auto other = Run("/two/game.rom", 2);
    Tap("F7");
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_NE(HeadlessMessageBoxes()[0].Text.find("Slot 0: "), std::string::npos);
    EXPECT_EQ(HeadlessMessageBoxes()[0].Text.find("no state has been saved there"), std::string::npos)
        << "the old file was read and refused as another cartridge's";

    Tap("F5");
    EXPECT_TRUE(std::filesystem::exists(old));
    EXPECT_EQ(States().size(), 2u);
}

TEST_F(SaveSlotTest, ShiftF6StepsBackRoundTheTen)
{
    Tap("Shift+F6");
    EXPECT_EQ(SaveSlot, SaveSlotCount - 1);
    Tap("Shift+F6");
    EXPECT_EQ(SaveSlot, SaveSlotCount - 2);
    Tap("F6");
    Tap("F6");
    EXPECT_EQ(SaveSlot, 0);
}

class PausedLoadTest : public SaveSlotTest {
protected:
    void TearDown() override
    {
        DesktopClose();
        SaveSlotTest::TearDown();
    }
};

// Paused, no frame follows a load: F7 shows the loaded picture at once.
TEST_F(PausedLoadTest, F7WhilePausedShowsTheLoadedPicture)
{
    ASSERT_TRUE(DesktopOpen());
    CartridgeLoaded = true;
    FramePoll();
    auto console = Run("/one/game.rom", 1);
    uint8_t* picture = ConsolePicture(*RunningConsole);
    const size_t size = static_cast<size_t>(ScreenImageWidth) * ScreenImageHeight;
    for (size_t i = 0; i < size; ++i) picture[i] = static_cast<uint8_t>(i % 7);
    const std::vector<uint8_t> saved(picture, picture + size);
    Tap("F5");
    std::memset(picture, 3, size);
    std::memset(DisplayImage, 3, size);

    PauseState = PausedByUser;
    const uint64_t blits = PlatformReport().Blits;
    Tap("F7");
    ASSERT_TRUE(HeadlessMessageBoxes().empty()) << HeadlessMessageBoxes()[0].Text;
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), DisplayImage)) << "the loaded picture is in DIVE's buffer";
    EXPECT_EQ(PlatformReport().Blits, blits + 1) << "and drawn";

    // Running, the next frame shows it: no blit of its own.
    PauseState = 0;
    Tap("F7");
    EXPECT_EQ(PlatformReport().Blits, blits + 1);
}

}  // namespace
