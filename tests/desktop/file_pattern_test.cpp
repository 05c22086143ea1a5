// File-name filters of the file chooser match without regard to case.
#include <gtest/gtest.h>

#include "desktop_internal.h"

namespace {

struct PatternCase {
    const char* Name;
    const char* Pattern;
    bool Matches;
};

// A list matches as soon as one of its parts does. Empty parts count for nothing, so ";" leaves no
// pattern and matches no name, while "*" matches even the empty name.
const PatternCase Cases[] = {
    {"game.rom", "*.ROM", true},
    {"GAME.ROM", "*.ROM", true},
    {"Game.Rom", "*.rom", true},
    {"game.rom.bak", "*.ROM", false},
    {"game.ro", "*.ROM", false},
    {".rom", "*.ROM", true},
    {"a.b.rom", "*.ROM", true},
    {"game.rom", "*", true},
    {"", "*", true},
    {"", "*.ROM", false},
    {"game1.rom", "game?.rom", true},
    {"game10.rom", "game?.rom", false},
    {"aXbXc", "a*b*c", true},
    {"aXbXd", "a*b*c", false},
    {"romrom.rom", "*rom*.rom", true},
    // Lists of patterns: a name matching any of them.
    {"game.col", "*.ROM;*.COL;*.BIN;*.ZIP", true},
    {"GAME.ZIP", "*.ROM;*.COL;*.BIN;*.ZIP", true},
    {"game.Bin", "*.ROM;*.COL;*.BIN;*.ZIP", true},
    {"game.rom", "*.ROM;*.COL;*.BIN;*.ZIP", true},
    {"game.txt", "*.ROM;*.COL;*.BIN;*.ZIP", false},
    {"game.col.txt", "*.ROM;*.COL", false},
    {"game.rom", ";;*.ROM;", true},
    {"game.rom", ";", false},
};

TEST(FilePattern, MatchesWithoutRegardToCase)
{
    for (const PatternCase& c : Cases) {
        // EXPECT lets the loop go on after a mismatch, so the name and pattern are streamed to
        // tell which row failed.
        EXPECT_EQ(MatchesPattern(c.Name, c.Pattern), c.Matches) << c.Name << " against " << c.Pattern;
    }
}

TEST(FilePattern, ListsSplitAtSemicolonsWithoutEmptyParts)
{
    EXPECT_EQ(SplitPatterns("*.ROM;*.COL"), (std::vector<std::string>{"*.ROM", "*.COL"}));
    EXPECT_EQ(SplitPatterns(";*.ROM;;"), (std::vector<std::string>{"*.ROM"}));
    EXPECT_EQ(SplitPatterns("*"), (std::vector<std::string>{"*"}));
    // An empty list gives no parts at all, not one empty string.
    EXPECT_TRUE(SplitPatterns("").empty());
}

TEST(FilePattern, ZenityGetsEveryPatternInBothCases)
{
    // The list as given stands before the bar as the label; after it each pattern comes in lower
    // case, then upper, parted by blanks.
    EXPECT_EQ(ZenityFileFilter("*.ROM;*.ZIP"), "*.ROM;*.ZIP | *.rom *.ROM *.zip *.ZIP");
    EXPECT_EQ(ZenityFileFilter("*.ROM"), "*.ROM | *.rom *.ROM");
    // "*" has no letters, so both cases are the same pattern and it must appear only once.
    EXPECT_EQ(ZenityFileFilter("*"), "* | *");
}

}  // namespace
