// Breakpoints, watches and their conditions read from text and written back as text.
#include "break_text.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <utility>

namespace {

// Returns an owning copy, so the result stays valid after the viewed text is gone. The casts
// matter because std::isspace is undefined for negative char values, which bytes above 7F become
// where char is signed. Text made only of whitespace comes back empty, and callers test for that.
std::string Trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

// Upper-case hex with at least the given number of digits, zero-padded: Hex(5, 2) is "05". The
// width is a minimum, so a larger value is written in full and Hex(0x1234, 2) is "1234".
std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Display name of a watch kind and the highest address, port or register number it accepts,
// inclusive.
struct KindText {
    const char* Name;
    uint32_t Limit;
};
// Indexed by the numeric value of WatchKind, so the rows must stand in the enum's order.
const KindText Kinds[] = {
    {"execute", 0xFFFF},       {"memory read", 0xFFFF}, {"memory write", 0xFFFF},
    {"memory read/write", 0xFFFF}, {"video memory read", 0x3FFF}, {"video memory write", 0x3FFF},
    {"port in", 0xFF},         {"port out", 0xFF},      {"video register write", 7},
};
// Catches a kind added without its row, or the reverse. It compares counts only, so two swapped
// rows would still compile.
static_assert(std::size(Kinds) == static_cast<size_t>(WatchKind::Count));

// Serves both directions: parsing looks up the name, describing looks up the operand. Names are
// upper case because the parser raises its input before comparing, and DescribeCondition takes a
// two-letter name to mean a 16-bit register.
const std::pair<const char*, DebugOperand> Registers[] = {
    {"A", DebugOperand::A},   {"F", DebugOperand::F},   {"B", DebugOperand::B},   {"C", DebugOperand::C},
    {"D", DebugOperand::D},   {"E", DebugOperand::E},   {"H", DebugOperand::H},   {"L", DebugOperand::L},
    {"I", DebugOperand::I},   {"R", DebugOperand::R},   {"AF", DebugOperand::AF}, {"BC", DebugOperand::BC},
    {"DE", DebugOperand::DE}, {"HL", DebugOperand::HL}, {"IX", DebugOperand::IX}, {"IY", DebugOperand::IY},
    {"SP", DebugOperand::SP}, {"PC", DebugOperand::PC}};

// Longest first, so that "<=" is not read as "<".
const std::pair<const char*, DebugCompare> Operators[] = {
    {"==", DebugCompare::Equal},          {"!=", DebugCompare::NotEqual}, {"<=", DebugCompare::LessOrEqual},
    {">=", DebugCompare::GreaterOrEqual}, {"<", DebugCompare::Less},      {">", DebugCompare::Greater},
    {"=", DebugCompare::Equal}};

}  // namespace

// Reads a symbol or a hex number no greater than limit. On failure error is set and value keeps
// its old content. The result is narrowed to 16 bits, so limit must not exceed 0xFFFF.
bool ParseDebugValue(const SymbolTable& symbols, std::string_view text, uint32_t limit, uint16_t& value,
                     std::string& error)
{
    const std::string word = Trimmed(text);
    uint16_t address = 0;
    uint32_t number = 0;
    // Symbols come first, so a name that also reads as a hex number, such as "ADD", means the
    // symbol's address when the table has it.
    if (symbols.Find(word, address)) {
        number = address;
    } else if (word.empty() || !ParseSymbolNumber(word, true, number)) {
        error = "'" + word + "' is neither a hex number nor a known symbol";
        return false;
    }
    if (number > limit) {
        error = "'" + word + "' is past " + Hex(limit, 1);
        return false;
    }
    value = static_cast<uint16_t>(number);
    return true;
}

// Splits the text at its comparison operator, reads the right side as a value and the left as a
// register or a bracketed memory address. The result is built in a local and copied out only on
// success, so a failed parse leaves condition unchanged.
bool ParseDebugCondition(const SymbolTable& symbols, std::string_view text, DebugCondition& condition,
                         std::string& error)
{
    std::string compact;
    for (char ch : text) {
        if (!std::isspace(static_cast<unsigned char>(ch))) compact += ch;
    }
    DebugCondition read;
    // Blank text is valid and yields a default-constructed condition, not an error.
    if (compact.empty()) {
        condition = read;
        return true;
    }
    size_t at = std::string::npos;
    size_t length = 0;
    // The table's order decides which operator wins, not the position in the text. For "A<=10",
    // "==" and "!=" are not found, then "<=" matches at 1 with length 2, leaving "A" and "10".
    for (const auto& [symbol, compare] : Operators) {
        const size_t found = compact.find(symbol);
        if (found != std::string::npos) {
            at = found;
            length = std::char_traits<char>::length(symbol);
            read.Compare = compare;
            break;
        }
    }
    if (at == std::string::npos) {
        error = "the condition '" + Trimmed(text) + "' has no == != < <= > >=";
        return false;
    }
    std::string left = compact.substr(0, at);
    const std::string right = compact.substr(at + length);
    if (!ParseDebugValue(symbols, right, 0xFFFF, read.Value, error)) return false;
    // More than two characters are required, so "[]" falls through to the register lookup and is
    // refused there. This branch also runs before the upper-casing below, so a symbol in the
    // brackets keeps its spelling.
    if (left.size() > 2 && left.front() == '[' && left.back() == ']') {
        read.Operand = DebugOperand::Memory;
        if (!ParseDebugValue(symbols, left.substr(1, left.size() - 2), 0xFFFF, read.Address, error)) return false;
        // A memory operand is a single byte, so a comparison value above FF is refused here.
        if (read.Value > 0xFF) {
            error = "a memory byte is never " + Hex(read.Value, 1);
            return false;
        }
        condition = read;
        return true;
    }
    for (char& ch : left) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (const auto& [name, operand] : Registers) {
        if (left == name) {
            read.Operand = operand;
            condition = read;
            return true;
        }
    }
    error = "'" + left + "' is not a register or [ADDRESS]";
    return false;
}

std::string DescribeCondition(const SymbolTable& symbols, const DebugCondition& condition)
{
    // A condition without an operand is written as empty text.
    if (condition.Operand == DebugOperand::None) return "";
    std::string left;
    bool pair = false;
    if (condition.Operand == DebugOperand::Memory) {
        left = "[" + AddressWithSymbol(symbols, condition.Address) + "]";
    } else {
        for (const auto& [name, operand] : Registers) {
            if (operand == condition.Operand) left = name;
        }
        // Sets the width of the value: register pairs get four digits, as in "HL == 00FF", single
        // registers and memory bytes two, as in "A == 05".
        pair = left.size() == 2;
    }
    const char* compare = "==";
    // Equal appears twice in the table; stopping at the first match writes it as "==" rather than
    // "=".
    for (const auto& [symbol, which] : Operators) {
        if (which == condition.Compare) {
            compare = symbol;
            break;
        }
    }
    return left + " " + compare + " " + Hex(condition.Value, pair ? 4 : 2);
}

const char* WatchKindName(WatchKind kind)
{
    // The bound keeps Count, which has no row, from indexing past the table.
    return kind < WatchKind::Count ? Kinds[static_cast<size_t>(kind)].Name : "";
}

uint32_t WatchKindLimit(WatchKind kind)
{
    return kind < WatchKind::Count ? Kinds[static_cast<size_t>(kind)].Limit : 0;
}

// Reads one address or an inclusive FIRST-LAST range, each end held to the kind's limit, then the
// condition. entry is assigned only once everything has parsed.
bool ParseWatchEntry(const SymbolTable& symbols, WatchKind kind, std::string_view where, std::string_view condition,
                     WatchEntry& entry, std::string& error)
{
    WatchEntry read;
    read.Kind = kind;
    const uint32_t limit = WatchKindLimit(kind);
    const std::string text = Trimmed(where);
    if (text.empty()) {
        error = "an address, a symbol or FIRST-LAST is wanted";
        return false;
    }
    // A name is looked up whole first: a symbol may hold a '-'.
    uint16_t named = 0;
    const size_t dash = symbols.Find(text, named) ? std::string::npos : text.find('-');
    if (dash == std::string::npos) {
        if (!ParseDebugValue(symbols, text, limit, read.Address, error)) return false;
        // A single address is stored as a range of one, so later code needs no separate case.
        read.Last = read.Address;
    } else {
        if (!ParseDebugValue(symbols, text.substr(0, dash), limit, read.Address, error)) return false;
        if (!ParseDebugValue(symbols, text.substr(dash + 1), limit, read.Last, error)) return false;
        // Equal ends are allowed: "7000-7000" is the same as "7000".
        if (read.Last < read.Address) {
            error = "the range '" + text + "' ends before it begins";
            return false;
        }
    }
    if (!ParseDebugCondition(symbols, condition, read.Condition, error)) return false;
    entry = read;
    return true;
}

// Fills points from the front and returns how many were set; elements beyond that count are left
// untouched. Combined read/write needs two points, because each one carries a single BreakKind.
int WatchBreakpoints(const WatchEntry& entry, Breakpoint (&points)[2])
{
    Breakpoint point;
    point.Address = entry.Address;
    point.Last = entry.Last;
    point.Condition = entry.Condition;
    int count = 1;
    switch (entry.Kind) {
    case WatchKind::Execute: point.Kind = BreakKind::Execute; break;
    case WatchKind::MemoryRead: point.Kind = BreakKind::MemoryRead; break;
    case WatchKind::MemoryWrite: point.Kind = BreakKind::MemoryWrite; break;
    case WatchKind::MemoryReadWrite:
        point.Kind = BreakKind::MemoryRead;
        // The shared range and condition were filled in before the switch, so this copy already
        // has them and only its kind changes. The read half reaches points[0] after the switch.
        points[1] = point;
        points[1].Kind = BreakKind::MemoryWrite;
        count = 2;
        break;
    case WatchKind::VideoRead: point.Kind = BreakKind::VideoRead; break;
    case WatchKind::VideoWrite: point.Kind = BreakKind::VideoWrite; break;
    case WatchKind::PortIn: point.Kind = BreakKind::PortIn; break;
    case WatchKind::PortOut: point.Kind = BreakKind::PortOut; break;
    case WatchKind::VideoRegister: point.Kind = BreakKind::VideoRegister; break;
    case WatchKind::Count: return 0;
    }
    points[0] = point;
    return count;
}

std::string AddressWithSymbol(const SymbolTable& symbols, uint16_t address)
{
    // With a symbol Sprites at 7000, address 7005 becomes "7005 Sprites+5" and 7000 itself "7000
    // Sprites". The subtraction below relies on the symbol found not lying above the address.
    const Symbol* near = symbols.Nearest(address, 0x100);
    std::string text = Hex(address, 4);
    if (near == nullptr) return text;
    text += " " + near->Name;
    if (near->Address != address) text += "+" + Hex(address - near->Address, 1);
    return text;
}

std::string DescribeWhere(const SymbolTable& symbols, WatchKind kind, uint16_t address, uint16_t last)
{
    // Register numbers are decimal, as in "R1-R7"; ports and addresses are hex.
    if (kind == WatchKind::VideoRegister) {
        return address == last ? "R" + std::to_string(address)
                               : "R" + std::to_string(address) + "-R" + std::to_string(last);
    }
    if (kind == WatchKind::PortIn || kind == WatchKind::PortOut) {
        return "port " + Hex(address, 2) + (address == last ? "" : "-" + Hex(last, 2));
    }
    // Video memory has no symbols: the table's names are the processor's addresses.
    const bool video = kind == WatchKind::VideoRead || kind == WatchKind::VideoWrite;
    if (address == last) return video ? Hex(address, 4) : AddressWithSymbol(symbols, address);
    const std::string first = video ? Hex(address, 4) : AddressWithSymbol(symbols, address);
    // The address digits contain no space, so the first space, if there is one, separates them
    // from the symbol name.
    const size_t space = first.find(' ');
    // "7000-700F Sprites": the range's numbers together, then the first one's name.
    if (space == std::string::npos) return first + "-" + Hex(last, 4);
    return first.substr(0, space) + "-" + Hex(last, 4) + first.substr(space);
}

std::string DescribeWatchStop(const SymbolTable& symbols, const DebugStop& stop)
{
    // Other stops have no access to describe and give empty text; this also means the Execute case
    // in the switch is never reached.
    if (stop.Reason != StopReason::Breakpoint || stop.Kind == BreakKind::Execute) return "";
    std::string what;
    switch (stop.Kind) {
    case BreakKind::MemoryRead: what = "read " + AddressWithSymbol(symbols, stop.AccessAddress); break;
    case BreakKind::MemoryWrite: what = "write " + AddressWithSymbol(symbols, stop.AccessAddress); break;
    case BreakKind::VideoRead: what = "video read " + Hex(stop.AccessAddress, 4); break;
    case BreakKind::VideoWrite: what = "video write " + Hex(stop.AccessAddress, 4); break;
    case BreakKind::PortIn: what = "in port " + Hex(stop.AccessAddress, 2); break;
    case BreakKind::PortOut: what = "out port " + Hex(stop.AccessAddress, 2); break;
    case BreakKind::VideoRegister: what = "video register R" + std::to_string(stop.AccessAddress); break;
    case BreakKind::Execute: break;
    }
    // Gives, for instance, "out port 98 = 3F by 4012" when no symbol is near 4012: the access, the
    // byte, then the instruction responsible.
    return what + " = " + Hex(stop.Value, 2) + " by " + AddressWithSymbol(symbols, stop.InstructionAddress);
}
