// What the help viewer shows of its text and where it stands: the lines, the first line shown,
// how many fit, and the find's query and the line it found. The keys of a reader move it: the
// arrows a line, PgUp/PgDn a page (a line of the last page kept in view), Home/End the ends;
// Find takes the next line that holds the query, without regard to case, wrapping past the end,
// and brings it into view. Drawing is the viewer's; this holds no window and is tested alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TextView {
    std::vector<std::string> Lines;
    size_t Top = 0;        // the first line shown
    size_t PageLines = 1;  // lines that fit in the window, at least 1
    std::string Query;
    long Found = -1;       // the line the last find took, -1 for none
};

TextView MakeTextView(const std::string& text);
// The first line shown at most: the last page holds the text's end.
size_t LastTop(const TextView& view);
void ScrollLines(TextView& view, long lines);
void ScrollPages(TextView& view, long pages);
void ScrollHome(TextView& view);
void ScrollEnd(TextView& view);
// The next line after the one found last (or from the top shown) that holds the query; false
// (nothing moves) when none does or the query is empty.
bool FindNext(TextView& view);
