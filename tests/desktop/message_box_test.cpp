// Message boxes' text: long lines broken between words, and a box wide enough for every line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "desktop_internal.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

struct WrapCase {
    const char* Name;
    const char* Text;
    size_t Columns;
    const char* Wrapped;
};

const WrapCase WrapCases[] = {
    {"ShortStaysWhole", "Slot 1: no cartridge is running.", 40, "Slot 1: no cartridge is running."},
    {"BrokenAtTheLastBlank", "one two three four", 9, "one two\nthree\nfour"},
    {"RunOfBlanksDropped", "one    two", 5, "one\ntwo"},
    {"OwnLinesKept", "a b\n\nc d e f", 3, "a b\n\nc d\ne f"},
    {"WordLongerThanALine", "abcdefghij x", 4, "abcd\nefgh\nij x"},
    {"ExactFit", "abc def", 7, "abc def"},
};

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksLongLines)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(WrapBoxText(c.Text, c.Columns), c.Wrapped);
}

INSTANTIATE_TEST_SUITE_P(Cases, Wrap, ::testing::ValuesIn(WrapCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The recalibration box's message, one line of 190 characters, shows whole: every line of it,
// as the box lays it out, fits inside the box, and no word is lost.
TEST(MessageBoxLayout, LongMessageFitsTheBox)
{
    const std::string message =
        "The Joystick calibration information has been reset.  Once back in Pelkor you will need to move "
        "your joystick to all four corners to recalibrate!";
    const std::string shown = WrapBoxText(message, BoxTextColumns);
    const BoxSize size = MessageBoxSize("Joysticks Reset", shown, 2);
    for (const std::string& line : Lines(shown)) {
        EXPECT_LE(static_cast<int>(line.size()) * BoxCharacterWidth + 2 * BoxPadding, size.Width) << line;
    }
    EXPECT_EQ(Words(shown), Words(message));
    EXPECT_GT(Lines(shown).size(), 1u);
}

}  // namespace
