// The disassembler against an independent one (z80dasm, run here on the same bytes when it is
// installed): every opcode of every table, text compared once both notations are brought to one
// (lower case, numbers as decimal values, jumps as their targets), and lengths compared by where
// z80dasm's next line starts. What z80dasm does not decode (the ED mirrors, DD before an opcode
// it leaves alone) is checked by what the processor is documented to do with those bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "disassembler.h"
#include "symbols.h"

namespace {

constexpr uint16_t Origin = 0x1000;
constexpr int Stride = 16;  // room for the instruction and the one-byte opcodes its operands read as

std::string Lower(std::string text)
{
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

std::string Collapse(const std::string& text)
{
    std::string out;
    bool blank = false;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += ch;
    }
    return out;
}

// Our notation: $hex numbers become decimal.
std::string NormaliseOurs(const std::string& text)
{
    std::string lower = Collapse(Lower(text));
    std::regex hex("\\$([0-9a-f]+)");
    std::string out;
    std::sregex_iterator it(lower.begin(), lower.end(), hex), end;
    size_t last = 0;
    for (; it != end; ++it) {
        out += lower.substr(last, it->position() - last);
        out += std::to_string(std::stoul((*it)[1].str(), nullptr, 16));
        last = it->position() + it->length();
    }
    return out + lower.substr(last);
}

// z80dasm's: 0abch numbers decimal, $+n relative to the instruction, "sli" for SLL, and "x (ix+d)
// & ld r,(ix+d)" for a result copied into a register.
std::string NormaliseTheirs(const std::string& text, uint16_t address)
{
    std::string lower = Collapse(Lower(text));
    std::smatch copy;
    if (std::regex_match(lower, copy, std::regex("(.*) & ld ([a-z]+),\\(i[xy][+-][0-9a-f]+h\\)"))) {
        // BIT writes no result, so it copies none: the processor's BIT (IX+d) is the same whatever
        // the low bits, which z80dasm reads as a copy all the same.
        lower = copy[1].str().rfind("bit ", 0) == 0 ? copy[1].str() : copy[1].str() + "," + copy[2].str();
    }
    lower = std::regex_replace(lower, std::regex("^sli "), "sll ");
    std::regex number("\\$([+-])([0-9]+)|\\b([0-9][0-9a-f]*)h\\b");
    std::string out;
    std::sregex_iterator it(lower.begin(), lower.end(), number), end;
    size_t last = 0;
    for (; it != end; ++it) {
        out += lower.substr(last, it->position() - last);
        if ((*it)[1].matched) {
            const long offset = std::stol((*it)[2].str());
            out += std::to_string(static_cast<uint16_t>(address + ((*it)[1].str() == "+" ? offset : -offset)));
        } else {
            out += std::to_string(std::stoul((*it)[3].str(), nullptr, 16));
        }
        last = it->position() + it->length();
    }
    return out + lower.substr(last);
}

bool HaveZ80dasm()
{
    return std::system("command -v z80dasm >/dev/null 2>&1") == 0;
}

struct TheirLine {
    std::string Text;
    bool Illegal = false;
};

// z80dasm's lines by address, for the bytes placed at Origin.
std::map<uint16_t, TheirLine> RunZ80dasm(const std::vector<uint8_t>& image)
{
    const std::string dir = ::testing::TempDir();
    // The process's own names: another build's run may be at the same test at the same time.
    const std::string stem = dir + "/disassembler_test." + std::to_string(static_cast<long>(getpid()));
    const std::string input = stem + ".bin";
    const std::string output = stem + ".asm";
    {
        std::ofstream file(input, std::ios::binary);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    const std::string command = "z80dasm -u -a -g " + std::to_string(Origin) + " -o " + output + " " + input + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::map<uint16_t, TheirLine> lines;
    std::ifstream file(output);
    std::string line;
    std::regex shape("^\\t(.*?)\\t+;([0-9a-f]{4})\\s*$");
    while (std::getline(file, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, shape)) continue;
        std::string text = match[1].str();
        TheirLine entry;
        const size_t comment = text.find(';');
        entry.Illegal = text.rfind("defb", 0) == 0;
        if (comment != std::string::npos) text = text.substr(0, comment);
        entry.Text = text;
        lines[static_cast<uint16_t>(std::stoul(match[2].str(), nullptr, 16))] = entry;
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    return lines;
}

// Every opcode of every table, with the operand bytes given.
std::vector<std::vector<uint8_t>> AllInstructions(uint8_t first, uint8_t second)
{
    std::vector<std::vector<uint8_t>> cases;
    for (int op = 0; op < 256; ++op) {
        if (op == 0xCB || op == 0xED || op == 0xDD || op == 0xFD) continue;  // tables of their own
        cases.push_back({static_cast<uint8_t>(op), first, second});
    }
    for (int prefix : {0xCB, 0xED}) {
        for (int op = 0; op < 256; ++op) cases.push_back({static_cast<uint8_t>(prefix), static_cast<uint8_t>(op), first, second});
    }
    for (int prefix : {0xDD, 0xFD}) {
        for (int op = 0; op < 256; ++op) {
            if (op == 0xCB) continue;
            cases.push_back({static_cast<uint8_t>(prefix), static_cast<uint8_t>(op), first, second});
        }
        for (int op = 0; op < 256; ++op) cases.push_back({static_cast<uint8_t>(prefix), 0xCB, first, static_cast<uint8_t>(op)});
    }
    return cases;
}

void CompareWithZ80dasm(uint8_t first, uint8_t second)
{
    const auto cases = AllInstructions(first, second);
    std::vector<uint8_t> image(cases.size() * Stride, 0x00);
    for (size_t i = 0; i < cases.size(); ++i) {
        std::copy(cases[i].begin(), cases[i].end(), image.begin() + static_cast<std::ptrdiff_t>(i * Stride));
    }
    const auto theirs = RunZ80dasm(image);
    ASSERT_FALSE(theirs.empty()) << "z80dasm wrote no lines";
    int compared = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto address = static_cast<uint16_t>(Origin + i * Stride);
        uint8_t bytes[MaxInstructionLength] = {};
        for (size_t b = 0; b < MaxInstructionLength && b < cases[i].size(); ++b) bytes[b] = cases[i][b];
        const Disassembly ours = Disassemble(bytes, address);
        std::ostringstream name;
        for (uint8_t b : cases[i]) name << std::hex << static_cast<int>(b) << ' ';
        auto line = theirs.find(address);
        ASSERT_NE(line, theirs.end()) << "z80dasm has no line at the instruction " << name.str();
        if (line->second.Illegal) continue;  // checked below by what the processor does
        EXPECT_EQ(NormaliseOurs(ours.Text), NormaliseTheirs(line->second.Text, address))
            << name.str() << ": ours \"" << ours.Text << "\", z80dasm \"" << line->second.Text << "\"";
        auto next = theirs.upper_bound(address);
        ASSERT_NE(next, theirs.end());
        EXPECT_EQ(ours.Length, next->first - address) << name.str() << ours.Text;
        ++compared;
    }
    // Every documented instruction at least: z80dasm refuses only prefixes that change nothing
    // and the ED opcodes outside the documented set.
    EXPECT_GT(compared, 1200);
}

TEST(Disassembler, EveryOpcodeReadsAsZ80dasmReadsIt)
{
    if (!HaveZ80dasm()) GTEST_SKIP() << "z80dasm is not installed (scripts/deps.sh installs it)";
    CompareWithZ80dasm(0x34, 0x12);
}

TEST(Disassembler, NegativeDisplacementsAndBackwardJumpsReadAsZ80dasmReadsThem)
{
    if (!HaveZ80dasm()) GTEST_SKIP() << "z80dasm is not installed (scripts/deps.sh installs it)";
    CompareWithZ80dasm(0xF0, 0x80);
}

std::string TextOf(std::initializer_list<uint8_t> list, uint16_t address = 0x8000, const SymbolTable* symbols = nullptr)
{
    uint8_t bytes[MaxInstructionLength] = {};
    size_t i = 0;
    for (uint8_t b : list) bytes[i++] = b;
    return Disassemble(bytes, address, symbols).Text;
}

int LengthOf(std::initializer_list<uint8_t> list)
{
    uint8_t bytes[MaxInstructionLength] = {};
    size_t i = 0;
    for (uint8_t b : list) bytes[i++] = b;
    return Disassemble(bytes, 0).Length;
}

// The undocumented ED opcodes act as their documented neighbours in each group of eight.
TEST(Disassembler, EdMirrorsReadAsTheInstructionTheyRun)
{
    for (uint8_t op = 0x44; op < 0x80; op = static_cast<uint8_t>(op + 8)) {
        EXPECT_EQ(TextOf({0xED, op}), "NEG") << std::hex << int(op);
        EXPECT_EQ(TextOf({0xED, static_cast<uint8_t>(op + 1)}), op == 0x4C ? "RETI" : "RETN") << std::hex << int(op);
    }
    EXPECT_EQ(TextOf({0xED, 0x4E}), "IM 0");
    EXPECT_EQ(TextOf({0xED, 0x66}), "IM 0");
    EXPECT_EQ(TextOf({0xED, 0x76}), "IM 1");
    EXPECT_EQ(TextOf({0xED, 0x7E}), "IM 2");
    EXPECT_EQ(TextOf({0xED, 0x63, 0x34, 0x12}), "LD ($1234),HL");
    EXPECT_EQ(LengthOf({0xED, 0x6B, 0x34, 0x12}), 4);
    EXPECT_EQ(TextOf({0xED, 0x77}), "DEFB $ED,$77");
    EXPECT_EQ(LengthOf({0xED, 0x00}), 2);
}

TEST(Disassembler, APrefixThatChangesNothingStandsAlone)
{
    EXPECT_EQ(TextOf({0xDD, 0x00}), "DEFB $DD");
    EXPECT_EQ(LengthOf({0xDD, 0x00}), 1);
    EXPECT_EQ(TextOf({0xFD, 0xDD, 0x21, 0x00}), "DEFB $FD");
    EXPECT_EQ(TextOf({0xDD, 0xEB}), "DEFB $DD");  // EX DE,HL keeps HL
    EXPECT_EQ(TextOf({0xDD, 0x66, 0x05}), "LD H,(IX+$05)");
    EXPECT_EQ(TextOf({0xFD, 0x65}), "LD IYH,IYL");
}

TEST(Disassembler, AddressesTakeTheirNames)
{
    SymbolTable symbols;
    symbols.Add("Start", 0x8025);
    symbols.Add("Counter", 0x7010);
    EXPECT_EQ(TextOf({0xCD, 0x25, 0x80}, 0x9000, &symbols), "CALL Start");
    EXPECT_EQ(TextOf({0x3A, 0x10, 0x70}, 0x9000, &symbols), "LD A,(Counter)");
    EXPECT_EQ(TextOf({0x18, 0xFE}, 0x8025, &symbols), "JR Start");
    EXPECT_EQ(TextOf({0x21, 0x11, 0x70}, 0x9000, &symbols), "LD HL,$7011");
}

TEST(Symbols, EveryFormatGivesItsAddress)
{
    SymbolTable table;
    const size_t count = ParseSymbols("; a listing\n"
                                      "Start: EQU $8025\n"
                                      "Counter EQU 0x7010\n"
                                      "Ball\t\tEQU 08230H\n"
                                      "Speed = $0003\n"
                                      "Total=12\n"
                                      "DEF nmi_handler 806C\n"
                                      "def vram_base 0x1800\n"
                                      "FILE game.c\n"
                                      "not a symbol at all\n",
                                      table);
    EXPECT_EQ(count, 7u);
    const std::pair<const char*, uint16_t> wanted[] = {{"Start", 0x8025},      {"Counter", 0x7010}, {"Ball", 0x8230},
                                                       {"Speed", 3},           {"Total", 12},       {"nmi_handler", 0x806C},
                                                       {"vram_base", 0x1800}};
    for (const auto& [name, address] : wanted) {
        uint16_t found = 0;
        EXPECT_TRUE(table.Find(name, found)) << name;
        EXPECT_EQ(found, address) << name;
    }
}

TEST(Symbols, NearestNamesTheRoutineAnAddressIsIn)
{
    SymbolTable table;
    table.Add("Stir", 0x8040);
    table.Add("Other", 0x8100);
    ASSERT_NE(table.Nearest(0x8045, 0x100), nullptr);
    EXPECT_EQ(table.Nearest(0x8045, 0x100)->Name, "Stir");
    EXPECT_EQ(table.Nearest(0x8100, 0x100)->Name, "Other");
    EXPECT_EQ(table.Nearest(0x803F, 0x100), nullptr);
    EXPECT_EQ(table.Nearest(0x8045, 4), nullptr);
}

TEST(Symbols, ABankedNameIsFoundOnlyWhileItsBankIsShown)
{
    SymbolTable table;
    const size_t count = ParseSymbols("Far1: EQU 1:$C010\n"
                                      "Far3 = 3:0xC010\n"
                                      "DEF Near2 2:C000\n"
                                      "Fixed: EQU $8000\n"
                                      "NoAddress = 1:\n"
                                      "NoBank = :$C000\n",
                                      table);
    EXPECT_EQ(count, 4u);
    struct Case {
        int32_t Bank;
        uint16_t Address;
        const char* Name;     // NameAt's, or null
        const char* Nearest;  // within 0x100 below, or null
    };
    const Case cases[] = {
        {AnyBank, 0xC010, nullptr, nullptr}, {1, 0xC010, "Far1", "Far1"}, {3, 0xC010, "Far3", "Far3"},
        {2, 0xC010, nullptr, "Near2"},       {2, 0xC000, "Near2", "Near2"}, {0, 0xC012, nullptr, nullptr},
        {3, 0x8000, "Fixed", "Fixed"},       {AnyBank, 0x8004, nullptr, "Fixed"},
    };
    for (const Case& test : cases) {
        table.SetBank(test.Bank);
        const char* name = table.NameAt(test.Address);
        EXPECT_STREQ(name != nullptr ? name : "(none)", test.Name != nullptr ? test.Name : "(none)")
            << "bank " << test.Bank << " at " << std::hex << test.Address;
        const Symbol* near = table.Nearest(test.Address, 0x100);
        EXPECT_STREQ(near != nullptr ? near->Name.c_str() : "(none)", test.Nearest != nullptr ? test.Nearest : "(none)")
            << "bank " << test.Bank << " near " << std::hex << test.Address;
    }
    // A name is found by name in every bank; the disassembler names the bank's own.
    uint16_t address = 0;
    ASSERT_TRUE(table.Find("Far3", address));
    EXPECT_EQ(address, 0xC010);
    table.SetBank(3);
    EXPECT_EQ(TextOf({0xCD, 0x10, 0xC0}, 0x8000, &table), "CALL Far3");
    table.SetBank(1);
    EXPECT_EQ(TextOf({0xCD, 0x10, 0xC0}, 0x8000, &table), "CALL Far1");
}

}  // namespace
