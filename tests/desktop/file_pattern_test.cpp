// File-name filters of the file chooser match without regard to case.
#include <gtest/gtest.h>

#include "desktop_internal.h"

namespace {

// Runs name and pattern pairs through MatchesPattern and compares each answer with the one in its
// row.
struct PatternCase {
    const char* Name;
    const char* Pattern;
    bool Matches;
};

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
};

TEST(FilePattern, MatchesWithoutRegardToCase)
{
    for (const PatternCase& c : Cases) {
        EXPECT_EQ(MatchesPattern(c.Name, c.Pattern), c.Matches) << c.Name << " against " << c.Pattern;
    }
}

}  // namespace
