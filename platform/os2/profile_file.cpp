// Parsing and formatting the profile's text form.
#include "profile_file.h"

#include <string>
#include <unordered_map>

namespace {

// Turns profile text into a ProfileData tree and back. ParseProfileText walks the text line by
// line and stores what it can use, while the result remembers just the first problem;
// FormatProfileText writes the tree out again. Both sides share IsProfileText, so a value written
// in quotes is one the parser takes back. The name checks decide what may stand before the ']' or
// the '=', and the two Find functions search a tree already loaded. Nothing is kept between calls:
// the state lives in the caller's ProfileData.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool HasForbiddenCharacter(std::string_view name)
{
    for (char c : name) {
        if (c == '\n' || c == '\r' || c == '\0') return true;
    }
    return false;
}

}  // namespace

// A ']' inside the name is refused because the parser strips just the outer brackets: "[a]b]"
// gives the name "a]b", which fails here.
bool IsValidProfileApplication(std::string_view name)
{
    return !name.empty() && !HasForbiddenCharacter(name) && name.find(']') == std::string_view::npos;
}

bool IsValidProfileKey(std::string_view key)
{
    // The empty test must come first, since the later tests read key[0]. A leading '[', ';' or '#'
    // would make the written line read back as an application or a comment.
    return !key.empty() && !HasForbiddenCharacter(key) && key.find('=') == std::string_view::npos && key[0] != '[' &&
           key[0] != ';' && key[0] != '#';
}

bool IsProfileText(const std::vector<uint8_t>& data)
{
    // The closing NUL is required, so an empty vector is not text, but a single 0 byte is: it
    // stands for the empty string "".
    if (data.empty() || data.back() != 0) return false;
    for (size_t i = 0; i + 1 < data.size(); ++i) {
        // A quote character (0x22) passes. It needs no escape because the parser cuts at the first
        // and last quote of the value, so a"b survives as "a"b".
        if (data[i] < 0x20 || data[i] > 0x7E) return false;
    }
    return true;
}

// Returns a pointer into the vector, which adding or removing applications can leave dangling. The
// match is exact, including case.
ProfileApplication* FindProfileApplication(ProfileData& data, std::string_view name)
{
    for (ProfileApplication& application : data.Applications) {
        if (application.Name == name) return &application;
    }
    return nullptr;
}

ProfileEntry* FindProfileEntry(ProfileApplication& application, std::string_view key)
{
    for (ProfileEntry& entry : application.Entries) {
        if (entry.Key == key) return &entry;
    }
    return nullptr;
}

ProfileParseResult ParseProfileText(std::string_view text, ProfileData& data)
{
    // Old contents go before anything can fail, so text refused for its size leaves the caller
    // with an empty profile.
    data = ProfileData{};
    ProfileParseResult result;
    // Later problems are dropped, so FirstBadLine and Problem describe the same line. Parsing goes
    // on after a call unless the caller returns.
    auto bad = [&result](int line, const char* problem) {
        if (result.Damaged) return;
        result.Damaged = true;
        result.FirstBadLine = line;
        result.Problem = problem;
    };
    if (text.size() > ProfileMaxFileSize) {
        bad(1, "the file is too large to be a profile");
        return result;
    }
    // Editors that save UTF-8 may put a byte-order mark in front of the first line.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());
    // Where each application and each key already is, so that a large file loads in linear time.
    std::unordered_map<std::string_view, size_t> applicationIndex;
    // Runs parallel to data.Applications: element n maps the keys of application n to their places
    // in Entries. The map keys are views into the caller's text, not into the stored strings, so
    // they stay valid when the vectors grow.
    std::vector<std::unordered_map<std::string_view, size_t>> entryIndex;
    size_t currentIndex = 0;
    ProfileApplication* current = nullptr;
    int number = 0;
    while (!text.empty()) {
        ++number;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed; find then gives npos and the whole rest is consumed,
        // which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Drops one carriage return, so files with CR LF endings parse alike. A second one stays
        // in the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.find('\0') != std::string_view::npos) {
            bad(number, "the line holds a NUL byte");
            continue;
        }
        if (line[0] == '[') {
            // The shortest good line is three characters, such as "[a]"; "[]" has no name and is
            // refused.
            if (line.back() != ']' || line.size() < 3) {
                bad(number, "an application line must be [name]");
                // Without this, keys below a bad heading would land in the application before it.
                // They are skipped until the next good heading.
                current = nullptr;
                continue;
            }
            std::string_view name = line.substr(1, line.size() - 2);
            if (!IsValidProfileApplication(name)) {
                bad(number, "the application name is not valid");
                current = nullptr;
                continue;
            }
            auto found = applicationIndex.find(name);
            if (found == applicationIndex.end()) {
                found = applicationIndex.emplace(name, data.Applications.size()).first;
                data.Applications.push_back(ProfileApplication{std::string(name), {}});
                entryIndex.emplace_back();
            }
            currentIndex = found->second;
            // Taken after the push_back above, which may move the whole vector. A repeated heading
            // finds its old index, so its keys join the earlier section.
            current = &data.Applications[currentIndex];
            continue;
        }
        // The first '=' separates key and value, so a key cannot contain one, while a quoted value
        // can.
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            bad(number, "expected key=hex bytes");
            continue;
        }
        if (current == nullptr) {
            bad(number, "a key outside any application");
            continue;
        }
        std::string_view key = line.substr(0, equals);
        std::string_view hex = line.substr(equals + 1);
        if (!IsValidProfileKey(key)) {
            bad(number, "the key name is not valid");
            continue;
        }
        std::vector<uint8_t> bytes;
        bool isText = false;
        if (!hex.empty() && hex[0] == '"') {
            // The length test catches a value that is one lone quote, which would otherwise count
            // as both the opening and the closing one.
            if (hex.size() < 2 || hex.back() != '"') {
                bad(number, "a text value must end with a quote");
                continue;
            }
            std::string_view inside = hex.substr(1, hex.size() - 2);
            bytes.assign(inside.begin(), inside.end());
            bytes.push_back(0);
            if (!IsProfileText(bytes)) {
                bad(number, "a text value holds a control character");
                continue;
            }
            isText = true;
            // Emptying the view lets the quoted value fall through the hex steps below without
            // adding bytes. For "Hi" the bytes are 48 69 00 in hex.
            hex = {};
        }
        // An even length also guarantees that hex[i + 1] exists in the loop below. No digits at
        // all is allowed and gives an entry with no data.
        if (hex.size() % 2 != 0) {
            bad(number, "the value has an odd number of hex digits");
            continue;
        }
        bytes.reserve(bytes.size() + hex.size() / 2);
        bool good = true;
        for (size_t i = 0; i < hex.size(); i += 2) {
            int high = HexDigit(hex[i]);
            int low = HexDigit(hex[i + 1]);
            if (high < 0 || low < 0) {
                good = false;
                break;
            }
            // For the digits "4f", high is 4 and low is 15, giving 4 * 16 + 15 = 79.
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
        if (!good) {
            bad(number, "the value is not hex digits");
            continue;
        }
        std::unordered_map<std::string_view, size_t>& keys = entryIndex[currentIndex];
        auto found = keys.find(key);
        if (found != keys.end()) {
            // A repeated key takes the later value but keeps its first position, so the order of a
            // rewrite does not change.
            current->Entries[found->second].Data = std::move(bytes);
            current->Entries[found->second].Text = isText;
        } else {
            keys.emplace(key, current->Entries.size());
            current->Entries.push_back(ProfileEntry{std::string(key), std::move(bytes), isText});
        }
    }
    return result;
}

// Names are written unchecked, so they must already satisfy IsValidProfileApplication and
// IsValidProfileKey for the text to parse back.
std::string FormatProfileText(const ProfileData& data)
{
    static const char Digits[] = "0123456789abcdef";
    std::string text;
    for (const ProfileApplication& application : data.Applications) {
        // An application without entries leaves no heading, so it is gone after a write and a
        // reload.
        if (application.Entries.empty()) continue;
        text += '[';
        text += application.Name;
        text += "]\n";
        for (const ProfileEntry& entry : application.Entries) {
            text += entry.Key;
            text += '=';
            // The quotes and the NUL they stand for: never longer than the hex would be.
            if (entry.Text && IsProfileText(entry.Data)) {
                text += '"';
                // Leaves out the closing NUL, which the parser adds again. IsProfileText has just
                // proved that the data is not empty, so end() - 1 is valid.
                text.append(entry.Data.begin(), entry.Data.end() - 1);
                text += "\"\n";
                continue;
            }
            // Also reached when Text is set but the data is no longer printable text with one
            // closing NUL; hex then keeps the bytes exactly.
            for (uint8_t byte : entry.Data) {
                text += Digits[byte >> 4];
                text += Digits[byte & 0x0F];
            }
            text += '\n';
        }
    }
    return text;
}
