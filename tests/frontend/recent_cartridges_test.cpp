// The recent-cartridges list: its order and its bounds, its place in the profile, the menu it
// makes, and a chosen entry whose file is gone.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend_fixture.h"
#include "resources.h"

namespace {

using Paths = std::vector<std::string>;

struct AddCase {
    const char* Name;
    Paths Added;     // in this order
    Paths Expected;  // newest first
};

// GoogleTest finds this operator beside the type and uses it to print a parameter, so a failing
// case shows its name in place of a dump of the object's bytes.
std::ostream& operator<<(std::ostream& os, const AddCase& c)
{
    return os << c.Name;
}

// Counts down, because the expected lists run newest first: Numbered(11, 2) gives 11.rom to 2.rom,
// ten paths. A first below last gives an empty list.
Paths Numbered(int first, int last)
{
    Paths paths;
    for (int i = first; i >= last; --i) paths.push_back("/g/" + std::to_string(i) + ".rom");
    return paths;
}

// Counts up, giving the paths in the order they are added, so the last one made becomes the newest
// entry.
Paths Ascending(int first, int last)
{
    Paths paths;
    for (int i = first; i <= last; ++i) paths.push_back("/g/" + std::to_string(i) + ".rom");
    return paths;
}

class RecentAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(RecentAddTest, NewestFirstOnceAndAtMostTen)
{
    RecentCartridges list;
    for (const std::string& path : GetParam().Added) RecentAdd(list, path);
    // Comparing the whole vector checks order, repeats and length at once.
    EXPECT_EQ(list.Paths, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RecentAddTest,
    ::testing::Values(AddCase{"OneEntry", {"/g/a.rom"}, {"/g/a.rom"}},
                      AddCase{"NewestFirst", {"/g/a.rom", "/g/b.col"}, {"/g/b.col", "/g/a.rom"}},
                      AddCase{"AgainGoesToTheTopOnce", {"/g/a.rom", "/g/b.col", "/g/c.zip", "/g/a.rom"},
                              {"/g/a.rom", "/g/c.zip", "/g/b.col"}},
                      AddCase{"SameNameOtherFolderIsAnotherEntry", {"/x/game.rom", "/y/game.rom"},
                              {"/y/game.rom", "/x/game.rom"}},
                      AddCase{"TenKept", Ascending(1, 10), Numbered(10, 1)},
                      AddCase{"EleventhDropsTheOldest", Ascending(1, 11), Numbered(11, 2)},
                      AddCase{"AnOldOneAgainAtTheCap", [] {
                                  // The path added again is itself the oldest of the ten, so
                                  // nothing else has to fall out: 1.rom moves from the end to the
                                  // front and 10.rom to 2.rom follow, still ten entries.
                                  Paths p = Ascending(1, 10);
                                  p.push_back("/g/1.rom");
                                  return p;
                              }(),
                              [] {
                                  Paths p = {"/g/1.rom"};
                                  Paths rest = Numbered(10, 2);
                                  p.insert(p.end(), rest.begin(), rest.end());
                                  return p;
                              }()},
                      AddCase{"EmptyIgnored", {"/g/a.rom", ""}, {"/g/a.rom"}}),
    [](const auto& tested) { return std::string(tested.param.Name); });

class RecentProfileTest : public HeadlessTest {
protected:
    // The menu bar's Recent drop-down, wherever the bar puts it.
    static const MenuItemResource* RecentMenu()
    {
        // The pointer returned leads into the menu resource's own vector, so a test looks the menu
        // up after the step that changes the list and does not keep it from before.
        const std::vector<MenuItemResource>* menu = FindMenuResource(MainWindowResources);
        if (menu == nullptr) return nullptr;
        for (const MenuItemResource& item : *menu) {
            if (item.Text == "Recent") return &item;
        }
        return nullptr;
    }

    std::string ProfileText()
    {
        // Binary mode gives the bytes as they stand in the file. A profile that cannot be opened
        // gives an empty string.
        std::ifstream in(ProfilePath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    RecentCartridges Reload()
    {
        // The list starts empty, so whatever comes back was read from the profile and not left
        // over in memory.
        RecentCartridges list;
        HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
        // EXPECT and not ASSERT, since an ASSERT returns without a value and would not compile in
        // a function that returns a list.
        EXPECT_NE(profile, NULLHANDLE);
        RecentLoad(profile, list);
        PrfCloseProfile(profile);
        return list;
    }

    void Save(const RecentCartridges& list)
    {
        HINI profile = PrfOpenProfile(AnchorBlock, ProfilePath);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on to its
        // own checks.
        ASSERT_NE(profile, NULLHANDLE);
        RecentSave(profile, list);
        ASSERT_TRUE(PrfCloseProfile(profile));
    }
};

TEST_F(RecentProfileTest, RoundTripKeepsOrderAndShrinks)
{
    RecentCartridges list;
    for (const std::string& path : Ascending(1, 10)) RecentAdd(list, path);
    // This is the eleventh add, so 1.rom has dropped out and a full list of ten makes the round
    // trip, its newest path holding blanks and letters outside ASCII.
    RecentAdd(list, "/games with blanks/ä ö.col");
    Save(list);
    EXPECT_EQ(Reload().Paths, list.Paths);

    // A shorter list leaves no stale entries behind it.
    RecentCartridges shorter;
    RecentAdd(shorter, "/g/only.zip");
    Save(shorter);
    EXPECT_EQ(Reload().Paths, Paths{"/g/only.zip"});
    // The search runs over the whole file, so it would also find a leftover entry 2 that a reader
    // of the list might pass over.
    EXPECT_EQ(ProfileText().find("2="), std::string::npos) << ProfileText();
}

TEST_F(RecentProfileTest, ListEndsAtAGapOrARepeatAndOtherSettingsSurvive)
{
    // "2f612e726f6d" is "/a.rom"; "2f622e726f6d" is "/b.rom".
    std::ofstream(ProfilePath, std::ios::binary) << "[pelkor]\nwindowsize=02000000\n[recent]\n1=2f612e726f6d\n"
                                                    "2=2f622e726f6d\n3=2f612e726f6d\n4=2f632e726f6d\n";
    // Entry 3 repeats entry 1, so reading stops there and entry 4 is not taken, although its path
    // is a new one.
    EXPECT_EQ(Reload().Paths, (Paths{"/a.rom", "/b.rom"}));
    // Opening the file for writing empties it, so this profile replaces the first one. It has no
    // entry 2, which ends the list after entry 1 even though an entry 3 follows.
    std::ofstream(ProfilePath, std::ios::binary) << "[pelkor]\nwindowsize=02000000\n[recent]\n1=2f612e726f6d\n"
                                                    "3=2f622e726f6d\n";
    EXPECT_EQ(Reload().Paths, Paths{"/a.rom"});
    // Writing the list back must leave the other section's setting in the file as it was.
    Save(Reload());
    EXPECT_NE(ProfileText().find("windowsize=02000000"), std::string::npos) << ProfileText();
}

TEST_F(RecentProfileTest, StartedCartridgeIsKeptAsAFullPathAndMenuShowsTheList)
{
    // A bare name, as the command line gives one, found in the current folder (ROMS).
    std::ofstream(folder / "game.rom") << "x";
    ASSERT_EQ(DosSetCurrentDir(folder.c_str()), NO_ERROR);
    // No console is started here. The test fills in the running cartridge's name itself, and
    // NoteCartridgeStarted works from that.
    std::snprintf(RunningCartridge, sizeof RunningCartridge, "%s", "game.rom");
    NoteCartridgeStarted();
    const std::string full = (folder / "game.rom").string();
    EXPECT_EQ(Recent.Paths, Paths{full});
    EXPECT_EQ(Reload().Paths, Paths{full}) << "written at once";

    const MenuItemResource* found = RecentMenu();
    ASSERT_NE(found, nullptr);
    const MenuItemResource& recent = *found;
    ASSERT_EQ(recent.Items.size(), 1u);
    // The item's text is the file name, two blanks, then the folder with a closing slash.
    EXPECT_EQ(recent.Items[0].Text, "game.rom  " + folder.string() + "/");
    EXPECT_EQ(recent.Items[0].Command, CommandIdRecentFirst);
}

TEST_F(RecentProfileTest, EmptyListShowsOneGreyedEntry)
{
    LoadRecentCartridges();
    const MenuItemResource* recent = RecentMenu();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->Items.size(), 1u);
    EXPECT_EQ(recent->Items[0].Command, 0);
}

TEST_F(RecentProfileTest, GoneFileLeavesTheListAndTheGameGoesOn)
{
    RecentAdd(Recent, "/nowhere/kept.rom");
    // Added last, so this entry is at index 0, the one chosen below. The other path does not exist
    // either but stays on the list, because it was not chosen.
    RecentAdd(Recent, (folder / "gone.rom").string());
    Save(Recent);
    CommandRecentCartridge(0);
    EXPECT_FALSE(QuitRequested);
    EXPECT_STREQ(PendingCartridge, NoPendingCartridge);
    EXPECT_EQ(std::string(CartridgeNote), "gone.rom: the file is gone; taken off the recent list");
    EXPECT_EQ(Recent.Paths, Paths{"/nowhere/kept.rom"});
    // The shortened list must have reached the profile too, not just the copy in memory.
    EXPECT_EQ(Reload().Paths, Paths{"/nowhere/kept.rom"});

    CommandRecentCartridge(5);  // past the end: nothing
    EXPECT_EQ(Recent.Paths.size(), 1u);
    EXPECT_FALSE(QuitRequested);
}

}  // namespace
