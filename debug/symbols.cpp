// Reading symbol files and looking names up.
#include "symbols.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Reads symbol lines into a table sorted by address and looks names and addresses up in it.
// ParseSymbols cuts the text into lines, ParseLine tries the DEF form and then the = and EQU
// forms, and their numbers pass through ParseSymbolNumber to Digits. The parsing works on views
// into the given text and copies only the names it keeps. The lookups by address depend on the
// order Add maintains, and they pass over symbols of a bank other than the one set with SetBank.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Takes the first word off the text and leaves the rest trimmed, so an empty rest means that
// nothing follows. Blank text gives an empty word.
std::string_view NextWord(std::string_view& text)
{
    text = Trim(text);
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string_view word = text.substr(0, end);
    text = Trim(text.substr(end));
    return word;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char, which a byte above 7F can
        // be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool IsName(std::string_view name)
{
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.' || ch == '@' || ch == '?';
    });
}

bool Digits(std::string_view text, int base, uint32_t& value)
{
    // The limit on length, leading zeros included, keeps the sum far below 64 bits. Ten decimal
    // digits can still pass 32 bits, so 4294967296 is refused by the check after the loop.
    if (text.empty() || text.size() > (base == 16 ? 8u : 10u)) return false;
    uint64_t total = 0;
    for (char ch : text) {
        int digit;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(ch))) {
            digit = std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10;
        } else {
            return false;
        }
        total = total * base + digit;
    }
    if (total > UINT32_MAX) return false;
    value = static_cast<uint32_t>(total);
    return true;
}

// ADDR or BANK:ADDR, both written alike.
bool ParseValue(std::string_view text, bool plainIsHex, uint32_t& value, int32_t& bank)
{
    bank = AnyBank;
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return ParseSymbolNumber(text, plainIsHex, value);
    uint32_t banked = 0;
    // Above INT32_MAX the cast would turn negative and could become AnyBank (-1). For "3:$C010"
    // the bank is 3 and the value $C010.
    if (!ParseSymbolNumber(text.substr(0, colon), plainIsHex, banked) || banked > INT32_MAX) return false;
    bank = static_cast<int32_t>(banked);
    return ParseSymbolNumber(text.substr(colon + 1), plainIsHex, value);
}

// One line's symbol, if it is one.
bool ParseLine(std::string_view line, std::string& name, uint16_t& address, int32_t& bank)
{
    // The remark is cut off first, so an = or a word inside it cannot make the line look like a
    // symbol.
    const size_t comment = line.find(';');
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    std::string_view rest = line;
    std::string_view first = NextWord(rest);
    uint32_t value = 0;
    // A line starting with DEF is settled here, whether it parses or not. Its plain digits are
    // hex, while the forms below read them as decimal.
    if (SameLetters(first, "DEF")) {
        std::string_view symbol = NextWord(rest);
        std::string_view number = NextWord(rest);
        if (!IsName(symbol) || !rest.empty() || !ParseValue(number, true, value, bank)) return false;
        name = std::string(symbol);
        address = static_cast<uint16_t>(value);
        return true;
    }
    // NAME[:] EQU VALUE, NAME[:] = VALUE, also NAME:EQU and NAME=VALUE without blanks.
    const size_t equals = line.find('=');
    std::string_view symbol;
    std::string_view number;
    if (equals != std::string_view::npos) {
        symbol = Trim(line.substr(0, equals));
        number = Trim(line.substr(equals + 1));
    } else {
        std::string_view words = line;
        symbol = NextWord(words);
        std::string_view equ = NextWord(words);
        // For "Far:EQU $C010" the first word is "Far:EQU" and the second is already the number.
        // Removing three letters leaves "Far:", whose colon goes below with that of the other
        // forms.
        if (symbol.size() > 4 && SameLetters(symbol.substr(symbol.size() - 4), ":EQU")) {
            number = equ;
            equ = "EQU";
            symbol.remove_suffix(3);
            if (!words.empty()) return false;
        } else {
            number = NextWord(words);
            if (!words.empty()) return false;
        }
        if (!SameLetters(equ, "EQU")) return false;
    }
    if (!symbol.empty() && symbol.back() == ':') symbol.remove_suffix(1);
    if (!IsName(symbol) || !ParseValue(number, false, value, bank)) return false;
    name = std::string(symbol);
    address = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

bool ParseSymbolNumber(std::string_view text, bool plainIsHex, uint32_t& value)
{
    if (text.empty()) return false;
    if (text[0] == '$' || text[0] == '#') return Digits(text.substr(1), 16, value);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return Digits(text.substr(2), 16, value);
    // The H form needs a digit in front, as assemblers write it: 0BEEFH is a number, BEEFH is not.
    // The shape of the number is checked before plainIsHex, which decides only for digits without
    // a mark.
    if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H') && std::isdigit(static_cast<unsigned char>(text[0]))) {
        return Digits(text.substr(0, text.size() - 1), 16, value);
    }
    return Digits(text, plainIsHex ? 16 : 10, value);
}

void SymbolTable::Add(std::string name, uint16_t address, int32_t bank)
{
    // upper_bound places the symbol behind those of the same address, so the earliest added stays
    // first, as NameAt expects. The insertion may move the others, so pointers from NameAt and
    // Nearest do not outlast an Add.
    auto at = std::upper_bound(byAddress_.begin(), byAddress_.end(), address,
                               [](uint16_t wanted, const Symbol& symbol) { return wanted < symbol.Address; });
    byAddress_.insert(at, Symbol{address, std::move(name), bank});
}

const char* SymbolTable::NameAt(uint16_t address) const
{
    auto at = std::lower_bound(byAddress_.begin(), byAddress_.end(), address,
                               [](const Symbol& symbol, uint16_t wanted) { return symbol.Address < wanted; });
    for (; at != byAddress_.end() && at->Address == address; ++at) {
        if (Shown(*at)) return at->Name.c_str();
    }
    return nullptr;
}

const Symbol* SymbolTable::Nearest(uint16_t address, uint16_t maxDistance) const
{
    auto above = std::upper_bound(byAddress_.begin(), byAddress_.end(), address,
                                  [](uint16_t wanted, const Symbol& symbol) { return wanted < symbol.Address; });
    // Down from the address to the closest symbol of the bank shown, then to the first name of
    // that address, as NameAt gives it.
    const Symbol* found = nullptr;
    for (auto below = above; below != byAddress_.begin();) {
        --below;
        // The symbols only get farther away from here on, so the search can stop. The difference
        // is taken in int and is not negative, as these symbols lie at or below the address.
        if (address - below->Address > maxDistance) break;
        if (found != nullptr && below->Address != found->Address) break;
        // Overwrites the find while the address stays the same: with Start and then Main at $8000,
        // a search from $8003 meets Main first and ends with Start.
        if (Shown(*below)) found = &*below;
    }
    return found;
}

bool SymbolTable::Find(std::string_view name, uint16_t& address) const
{
    // Goes through the symbols in address order and ignores the bank, so a name given twice yields
    // its lowest address, even in a bank not shown.
    for (const Symbol& symbol : byAddress_) {
        if (symbol.Name == name) {
            address = symbol.Address;
            return true;
        }
    }
    return false;
}

size_t ParseSymbols(std::string_view text, SymbolTable& table)
{
    size_t count = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline empties the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string name;
        uint16_t address = 0;
        int32_t bank = AnyBank;
        if (ParseLine(line, name, address, bank)) {
            table.Add(std::move(name), address, bank);
            ++count;
        }
    }
    return count;
}

bool LoadSymbols(const std::string& path, SymbolTable& table, std::string& error)
{
    // Binary mode leaves a carriage return at the end of Windows lines; it counts as a blank and
    // is trimmed with the others.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot read the symbols";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The count is not looked at, so a readable file without any symbols is still a success.
    ParseSymbols(text.str(), table);
    return true;
}
