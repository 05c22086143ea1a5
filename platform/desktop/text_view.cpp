// The help viewer's place in its text and its find.
#include "text_view.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void Place(TextView& view, long top)
{
    const long last = static_cast<long>(LastTop(view));
    view.Top = static_cast<size_t>(std::clamp(top, 0L, last));
}

}  // namespace

TextView MakeTextView(const std::string& text)
{
    TextView view;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size()) view.Lines.push_back(text.substr(start));
            break;
        }
        view.Lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return view;
}

size_t LastTop(const TextView& view)
{
    const size_t page = std::max<size_t>(view.PageLines, 1);
    return view.Lines.size() > page ? view.Lines.size() - page : 0;
}

void ScrollLines(TextView& view, long lines)
{
    Place(view, static_cast<long>(view.Top) + lines);
}

void ScrollPages(TextView& view, long pages)
{
    // One line of the page left stays in view, so the reader keeps their place.
    const long step = std::max<long>(static_cast<long>(view.PageLines) - 1, 1);
    Place(view, static_cast<long>(view.Top) + pages * step);
}

void ScrollHome(TextView& view)
{
    view.Top = 0;
}

void ScrollEnd(TextView& view)
{
    view.Top = LastTop(view);
}

bool FindNext(TextView& view)
{
    if (view.Query.empty() || view.Lines.empty()) return false;
    const std::string wanted = Lower(view.Query);
    const size_t count = view.Lines.size();
    const size_t from = view.Found >= 0 ? static_cast<size_t>(view.Found) + 1 : view.Top;
    for (size_t i = 0; i < count; ++i) {
        const size_t line = (from + i) % count;
        if (Lower(view.Lines[line]).find(wanted) == std::string::npos) continue;
        view.Found = static_cast<long>(line);
        // Out of view: the found line goes to a third of the way down, with its context above.
        if (line < view.Top || line >= view.Top + view.PageLines) {
            Place(view, static_cast<long>(line) - static_cast<long>(view.PageLines / 3));
        }
        return true;
    }
    return false;
}
