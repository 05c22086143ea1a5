// The help viewer's place in its text: the reader's keys and the find.
#include <gtest/gtest.h>

#include <string>

#include "text_view.h"

namespace {

// Lines "line 0" to "line 99", ten to a page.
TextView Hundred()
{
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\n";
    TextView view = MakeTextView(text);
    view.PageLines = 10;
    return view;
}

TEST(TextView, LinesOfTheText)
{
    EXPECT_EQ(MakeTextView("a\nb\n").Lines, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(MakeTextView("a\n\nb").Lines, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(MakeTextView("").Lines.empty());
}

struct KeyCase {
    const char* Name;
    size_t From;
    void (*Act)(TextView&);
    size_t To;
};

// A page moves by PageLines - 1 = 9 lines, so 50 goes up to 41. Moves past either end are held: 85
// + 9 = 94 becomes 90, and 4 - 9 becomes 0 although Top is unsigned.
const KeyCase KeyCases[] = {
    {"DownOneLine", 0, [](TextView& v) { ScrollLines(v, 1); }, 1},
    {"UpAtTheTopStays", 0, [](TextView& v) { ScrollLines(v, -1); }, 0},
    {"DownAtTheEndStays", 90, [](TextView& v) { ScrollLines(v, 1); }, 90},
    {"PageDownKeepsALine", 0, [](TextView& v) { ScrollPages(v, 1); }, 9},
    {"PageUpKeepsALine", 50, [](TextView& v) { ScrollPages(v, -1); }, 41},
    {"PageDownStopsAtTheLastPage", 85, [](TextView& v) { ScrollPages(v, 1); }, 90},
    {"PageUpStopsAtTheTop", 4, [](TextView& v) { ScrollPages(v, -1); }, 0},
    {"Home", 57, ScrollHome, 0},
    {"End", 3, ScrollEnd, 90},
};

class ReaderKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ReaderKey, MovesTheTopLine)
{
    const KeyCase& c = GetParam();
    TextView view = Hundred();
    view.Top = c.From;
    c.Act(view);
    EXPECT_EQ(view.Top, c.To);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderKey, ::testing::ValuesIn(KeyCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(TextView, ShortTextNeverScrolls)
{
    // With two lines on a page of ten, lines minus page would be below zero; the last top must
    // come out as 0, not as a wrapped unsigned number.
    TextView view = MakeTextView("one\ntwo\n");
    view.PageLines = 10;
    ScrollEnd(view);
    EXPECT_EQ(view.Top, 0u);
    ScrollPages(view, 3);
    EXPECT_EQ(view.Top, 0u);
}

// Find: without regard to case, from the line after the last one found, round past the end; a
// line out of view comes into it, one in view leaves the text where it is.
TEST(TextView, FindGoesOnFromTheLastLineFoundAndWraps)
{
    TextView view = Hundred();
    view.Query = "LINE 5";
    ASSERT_TRUE(FindNext(view));
    EXPECT_EQ(view.Found, 5);
    EXPECT_EQ(view.Top, 0u) << "in view already";
    ASSERT_TRUE(FindNext(view));
    EXPECT_EQ(view.Found, 50);
    // 50 - 10 / 3 = 47 in whole numbers.
    EXPECT_EQ(view.Top, 47u) << "a third of the page above it";
    for (int expected = 51; expected <= 59; ++expected) {
        ASSERT_TRUE(FindNext(view));
        EXPECT_EQ(view.Found, expected);
    }
    ASSERT_TRUE(FindNext(view));
    EXPECT_EQ(view.Found, 5) << "round past the end";
    EXPECT_EQ(view.Top, 2u);
    // A failed find must leave both Found and Top as they were.
    view.Query = "no such words";
    const size_t top = view.Top;
    EXPECT_FALSE(FindNext(view));
    EXPECT_EQ(view.Found, 5);
    EXPECT_EQ(view.Top, top);
    // An empty query finds nothing, though an empty string is contained in every line.
    view.Query.clear();
    EXPECT_FALSE(FindNext(view));
}

TEST(TextView, FirstFindStartsAtTheTopShown)
{
    TextView view = Hundred();
    view.Top = 30;
    view.Query = "line 2";
    ASSERT_TRUE(FindNext(view));
    EXPECT_EQ(view.Found, 2) << "nothing from 30 on holds it before the wrap";
    view = Hundred();
    view.Top = 30;
    view.Query = "line 3";
    ASSERT_TRUE(FindNext(view));
    // The top line itself is searched too, not just those after it.
    EXPECT_EQ(view.Found, 30);
}

}  // namespace
