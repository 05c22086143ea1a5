// Parsing headless input scripts.
#include "script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "file_io.h"
#include "keyboard.h"

namespace {

// Drops a carriage return at the end too, so scripts with CRLF line ends parse alike. The result
// points into the caller's text and copies nothing.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The first word and the rest.
std::string_view NextWord(std::string_view& text)
{
    text = Trim(text);
    size_t end = text.find_first_of(" \t");
    std::string_view word = text.substr(0, end);
    // The rest is trimmed at both ends but keeps its inner blanks. Callers can therefore test it
    // with empty() or compare it with a word such as "absent", and a path with blanks stays whole.
    text = end == std::string_view::npos ? std::string_view() : Trim(text.substr(end));
    return word;
}

// Accepts a word only if all of it is a decimal number within low and high. On failure value is
// left as it was.
bool ReadInteger(std::string_view word, int64_t low, int64_t high, int64_t& value)
{
    // Twenty characters hold any 64-bit value: a sign and 19 digits.
    if (word.empty() || word.size() > 20) return false;
    // A string_view need not end in a null character, which strtoll relies on, hence the copy.
    std::string text(word);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number fail.
    errno = 0;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    // For "12x" the end pointer stops at the x, short of the end of the text, and the word is
    // refused.
    if (errno != 0 || end != text.c_str() + text.size() || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool ReadReal(std::string_view word, double low, double high, double& value)
{
    if (word.empty() || word.size() > 32) return false;
    std::string text(word);
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    // The finite test is needed for "nan", which strtod accepts and which would pass both range
    // comparisons. A number too large for a double comes back infinite and is refused too.
    if (end != text.c_str() + text.size() || !std::isfinite(parsed) || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// Only a '#' at the start or after a blank counts: "shot a#1.png" is kept whole, while "shot a
// #1.png" becomes "shot a ".
std::string_view StripComment(std::string_view line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    }
    return line;
}

// The console buttons a press line names (the front end knows what each presses).
bool IsButtonName(const std::string& name)
{
    static constexpr const char* Names[] = {"0",    "1",    "2",      "3",      "4",      "5",      "6",
                                            "7",    "8",    "9",      "*",      "star",   "hash",   "yellow",
                                            "orange", "purple", "blue", "pedal"};
    // The match is exact, so case counts. The name is passed on as written: "*" and "star" reach
    // the handler as two different texts.
    for (const char* known : Names) {
        if (name == known) return true;
    }
    return false;
}

// Reads one line's verb and arguments; an empty problem means it is good.
std::string ParseVerb(std::string_view rest, ScriptEvent& event)
{
    // Each branch fills just the fields its verb needs. When a problem is returned the event may
    // be half filled; ParseScript then throws it away.
    std::string_view verb = NextWord(rest);
    if (verb == "key") {
        std::string_view direction = NextWord(rest);
        if (direction != "down" && direction != "up") return "expected key down NAME or key up NAME";
        if (rest.empty()) return "the key has no name";
        // This key only serves the check. The event carries the name, with any blanks in it, and
        // PressKey parses it again when the line acts.
        HostKey key;
        if (!ParseKeyName(rest, key)) return "unknown key '" + std::string(rest) + "'";
        event.Verb = direction == "down" ? ScriptVerb::KeyDown : ScriptVerb::KeyUp;
        event.Text = std::string(rest);
        return {};
    }
    if (verb == "stick") {
        std::string_view which = NextWord(rest);
        if (which != "A" && which != "B") return "expected stick A or stick B";
        event.Stick = which == "A" ? 0 : 1;
        // Must come before the positions are read, or "absent" would be refused as a bad X.
        if (rest == "absent") {
            event.Verb = ScriptVerb::StickAbsent;
            return {};
        }
        std::string_view x = NextWord(rest);
        std::string_view y = NextWord(rest);
        std::string_view buttons = NextWord(rest);
        int64_t mask = 0;
        if (!ReadReal(x, -1.0, 1.0, event.X) || !ReadReal(y, -1.0, 1.0, event.Y))
            return "stick positions run from -1.0 to 1.0";
        // A missing word reads as empty, which ReadInteger refuses, so the mask cannot be left
        // out.
        if (!ReadInteger(buttons, 0, 3, mask)) return "stick buttons are a mask from 0 to 3";
        if (!rest.empty()) return "unexpected text after the stick buttons";
        event.Buttons = static_cast<uint32_t>(mask);
        event.Verb = ScriptVerb::Stick;
        return {};
    }
    if (verb == "press" || verb == "release") {
        int64_t port = 0;
        if (!ReadInteger(NextWord(rest), 1, 2, port)) return "expected the port, 1 or 2";
        const std::string name(NextWord(rest));
        if (!IsButtonName(name))
            return "unknown button '" + name + "': 0-9, * (or star), hash, yellow, orange, purple, blue or pedal";
        if (!rest.empty()) return "unexpected text after the button";
        event.Text = name;
        event.Number = port;
        event.Verb = verb == "press" ? ScriptVerb::Press : ScriptVerb::Release;
        return {};
    }
    if (verb == "mouse") {
        // The range is the same on both sides of zero, so Act can negate the y without overflow.
        constexpr int64_t Farthest = 32767;
        int64_t dx = 0, dy = 0;
        if (!ReadInteger(NextWord(rest), -Farthest, Farthest, dx) || !ReadInteger(NextWord(rest), -Farthest, Farthest, dy))
            return "expected mouse DX DY, pixels from -32767 to 32767";
        if (!rest.empty()) return "unexpected text after the mouse's motion";
        event.X = static_cast<double>(dx);
        event.Y = static_cast<double>(dy);
        event.Verb = ScriptVerb::Mouse;
        return {};
    }
    if (verb == "controller" || verb == "spin") {
        int64_t port = 0;
        if (!ReadInteger(NextWord(rest), 1, 2, port)) return "expected the port, 1 or 2";
        event.Stick = static_cast<int>(port - 1);
        if (verb == "controller") {
            const std::string name(NextWord(rest));
            if (name != "hand" && name != "sac" && name != "roller" && name != "wheel")
                return "unknown controller '" + name + "': hand, sac, roller or wheel";
            if (!rest.empty()) return "unexpected text after the controller";
            event.Text = name;
            event.Number = port;
            event.Verb = ScriptVerb::Controller;
            return {};
        }
        constexpr int64_t SpinMin = -32, SpinMax = 31;
        int64_t dx = 0, dy = 0;
        if (!ReadInteger(NextWord(rest), SpinMin, SpinMax, dx)) return "spin steps run from -32 to 31 a frame";
        // Buttons serves here as a flag that a second step was given, so "spin 1 4 0" stays
        // distinct from "spin 1 4".
        event.Buttons = 0;
        if (!rest.empty()) {
            if (!ReadInteger(NextWord(rest), SpinMin, SpinMax, dy)) return "spin steps run from -32 to 31 a frame";
            event.Buttons = 1;
        }
        if (!rest.empty()) return "unexpected text after the spin steps";
        // Built from the parsed numbers and not from the script's text: "spin 1 +04" gives "1 4".
        event.Text = std::to_string(port) + " " + std::to_string(dx) + (event.Buttons != 0 ? " " + std::to_string(dy) : "");
        event.Number = port;
        event.Verb = ScriptVerb::Spin;
        return {};
    }
    if (verb == "focus") {
        if (rest == "lost") {
            event.Verb = ScriptVerb::FocusLost;
        } else if (rest == "gained") {
            event.Verb = ScriptVerb::FocusGained;
        } else {
            return "expected focus lost or focus gained";
        }
        return {};
    }
    if (verb == "menu" || verb == "messagebox" || verb == "click") {
        int64_t number = 0;
        std::string_view word = NextWord(rest);
        // The upper limit is the largest USHORT, so the cast Act makes for a menu command loses
        // nothing. Menu and click accept 0, messagebox does not.
        if (!ReadInteger(word, verb == "messagebox" ? 1 : 0, 0xFFFF, number) || !rest.empty()) {
            return "expected " + std::string(verb) + " and one number from " + (verb == "messagebox" ? "1" : "0") +
                   " to 65535";
        }
        event.Number = static_cast<LONG>(number);
        event.Verb = verb == "menu"    ? ScriptVerb::Menu
                     : verb == "click" ? ScriptVerb::Click
                                       : ScriptVerb::MessageBoxAnswer;
        return {};
    }
    if (verb == "slide") {
        int64_t id = 0;
        int64_t position = 0;
        std::string_view idWord = NextWord(rest);
        std::string_view positionWord = NextWord(rest);
        // The position stops at 32767, the id at 65535. The last test refuses a third word.
        if (!ReadInteger(idWord, 0, 0xFFFF, id) || !ReadInteger(positionWord, 0, 0x7FFF, position) || !rest.empty()) {
            return "expected slide ID POSITION";
        }
        event.Number = static_cast<LONG>(id);
        event.Position = static_cast<LONG>(position);
        event.Verb = ScriptVerb::Slide;
        return {};
    }
    if (verb == "rewind") {
        int64_t frames = 0;
        std::string_view word = NextWord(rest);
        // At least one frame, and at most what a signed 32-bit LONG can hold, as the count is cast
        // to LONG below.
        if (!ReadInteger(word, 1, 0x7FFFFFFF, frames) || !rest.empty()) {
            return "expected rewind and a number of frames from 1";
        }
        event.Number = static_cast<LONG>(frames);
        event.Verb = ScriptVerb::Rewind;
        return {};
    }
    if (verb == "save" || verb == "load") {
        if (rest.empty()) return std::string(verb) + " needs a file name";
        // The whole rest is the name, so file names may contain blanks without quotes; quotes
        // would become part of the name.
        event.Text = std::string(rest);
        event.Verb = verb == "save" ? ScriptVerb::SaveState : ScriptVerb::LoadState;
        return {};
    }
    if (verb == "drop" || verb == "shot" || verb == "filedialog") {
        if (rest.empty()) return std::string(verb) + " needs a " + (verb == "shot" ? "file name" : "path");
        event.Text = std::string(rest);
        if (verb == "drop") {
            event.Verb = ScriptVerb::Drop;
        } else if (verb == "shot") {
            event.Verb = ScriptVerb::Shot;
        } else {
            // The bare word cancel is taken, so a file of that name has to be written with a
            // directory, as in "./cancel".
            event.Verb = rest == "cancel" ? ScriptVerb::FileDialogCancel : ScriptVerb::FileDialog;
        }
        return {};
    }
    if (verb == "break" || verb == "watch" || verb == "vwatch" || verb == "until" || verb == "regs" ||
        verb == "dump" || verb == "trace" || verb == "expect") {
        // Words are taken from a copy of the view, so rest stays whole for the event's text.
        std::string_view args = rest;
        std::string_view first = NextWord(args);
        std::string_view second = NextWord(args);
        if (verb == "regs") {
            if (!rest.empty()) return "unexpected text after regs";
        } else if (first.empty()) {
            return std::string(verb) + " needs " + (verb == "dump" ? "ram, vram or module and a file name"
                                                    : verb == "trace" ? "a file name and a count"
                                                                      : "an address");
        } else if (verb == "dump") {
            // Only the presence of a file name is checked, so it may contain blanks. The trace
            // line below differs: its file must be one word, since the count follows it.
            if ((first != "ram" && first != "vram" && first != "module") || second.empty())
                return "expected dump ram|vram|module FILE";
        } else if (verb == "trace") {
            int64_t count = 0;
            // The count runs up to 16777216.
            if (!ReadInteger(second, 1, 1 << 24, count) || !args.empty()) return "expected trace FILE COUNT";
        } else if (verb == "expect") {
            if (second.empty() || !args.empty()) return "expected expect ADDRESS VALUE";
        } else if (verb == "until" || verb == "vwatch") {
            // Addresses are not checked in this chain, only the number and kind of words. A bad
            // symbol therefore shows up when the line is acted on, not when the script is loaded.
            if (verb == "until" && !second.empty()) return "expected until ADDRESS";
            if (verb == "vwatch" && !second.empty() && second != "r" && second != "w" && second != "rw")
                return "expected vwatch ADDRESS [r|w|rw]";
        } else if (verb == "watch" && !second.empty() && second != "r" && second != "w" && second != "rw" &&
                   second.find_first_of("=<>!") == std::string_view::npos && args.empty()) {
            // A second word that is no access mode passes as a condition if it holds a comparison
            // sign or more words follow. "watch 100 x=1" and "watch 100 x = 1" pass; "watch 100 x"
            // ends here.
            return "expected watch ADDRESS [r|w|rw] [CONDITION]";
        }
        // The verb goes back in front, since all these lines share ScriptVerb::Debug and the text
        // alone tells them apart.
        event.Text = std::string(verb) + (rest.empty() ? "" : " " + std::string(rest));
        event.Verb = ScriptVerb::Debug;
        return {};
    }
    if (verb == "close") {
        if (!rest.empty()) return "unexpected text after close";
        event.Verb = ScriptVerb::Close;
        return {};
    }
    if (verb.empty()) return "a frame number without a verb";
    return "unknown verb '" + std::string(verb) + "'";
}

}  // namespace

// All or nothing: at the first bad line the events gathered so far are dropped and error names
// that line.
bool ParseScript(std::string_view text, const std::string& name, std::vector<ScriptEvent>& events, std::string& error)
{
    events.clear();
    bool onlySticksSoFar = true;
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++number;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes all that is left, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The comment goes first, so that the blanks before the '#' are trimmed along with the
        // others.
        line = Trim(StripComment(line));
        if (line.empty()) continue;
        ScriptEvent event;
        event.Line = number;
        std::string_view frame = NextWord(line);
        std::string problem;
        if (!ReadInteger(frame, 0, ScriptMaxFrame, event.Frame)) {
            problem = "expected a frame number from 0, not '" + std::string(frame) + "'";
        } else {
            problem = ParseVerb(line, event);
        }
        if (!problem.empty()) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            events.clear();
            return false;
        }
        bool stick = event.Verb == ScriptVerb::Stick || event.Verb == ScriptVerb::StickAbsent;
        // Once false it stays false. With "0 stick A 0 0 0", "0 key down A" and "0 stick B 0 0 0"
        // in that order, only the first line is marked BeforeStart; the stick B line waits for the
        // first tick.
        onlySticksSoFar = onlySticksSoFar && stick;
        event.BeforeStart = onlySticksSoFar && event.Frame == 0;
        events.push_back(std::move(event));
    }
    // Lines may stand in any frame order in the script. The sort has to be stable, or a key's down
    // and up in the same frame could change places.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.Frame < b.Frame; });
    return true;
}

// Far past any script a person writes; a larger file is not one.
constexpr uint64_t ScriptMaxFileSize = 64 << 20;

bool LoadScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error)
{
    std::string text;
    // A null result means the file was read; otherwise it is the reason, which goes into the
    // error.
    if (const char* reason = ReadRegularFile(path.c_str(), ScriptMaxFileSize, text)) {
        error = path + ": cannot read the script: " + reason;
        return false;
    }
    // The path serves as the script's name, so a bad third line is reported as the path followed
    // by ":3: " and the problem.
    return ParseScript(text, path, events, error);
}
