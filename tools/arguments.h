// The tools' command lines: options named by their long form, each with the kind of value it takes,
// and the operands that remain.
//
// Models: "--name" switches, "--name VALUE" options whose value is text, a path (made absolute at
// once, since the program changes its current folder before it opens anything) or a whole number
// within limits; operands up to a stated count. Every refusal comes back as one line that names
// what was wrong, followed by the tool's usage where the user needs it.
//
// Deliberately not: "--name=value", short options, option clusters.
//
// How it is called: a tool lists its options in a table pointing at its own variables and calls
// ParseArguments once; on false it prints the error and ends.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class ArgumentKind : uint8_t {
    Switch,  // bool, set when given
    Text,    // std::string, as given
    Path,    // std::string, made absolute
    Number,  // int64_t within [Least, Most]
};

struct ArgumentOption {
    const char* Name;  // "--frames"
    ArgumentKind Kind;
    void* Target;  // bool*, std::string* or int64_t*, by Kind
    int64_t Least = 0;
    int64_t Most = 0;
    // Why a Number was refused, e.g. "--frames needs a count from 1"; also used when the value is missing.
    const char* Needs = nullptr;
};

struct ArgumentRules {
    std::span<const ArgumentOption> Options;
    const char* Usage;        // "usage: tool [...] FILE"
    const char* OperandName;  // "program", for "one program only"
    size_t MostOperands = 1;
    size_t LeastOperands = 1;
    // Arguments that are not ours go to Passed in order, for the program behind the tool.
    bool PassUnknown = false;
    // "--help" or "-h" ends the reading with HelpAsked set: the tool prints its usage and ends.
    bool AcceptHelp = false;
};

struct ParsedArguments {
    std::vector<std::string> Operands;
    std::vector<std::string> Passed;
    bool HelpAsked = false;
};

// True with HelpAsked set, and the rest unread, at a "--help" or "-h" the rules accept. Otherwise
// false with a one-line error when an option is unknown, lacks its value or has a bad one, or the
// operands are too many or too few.
bool ParseArguments(int argc, char** argv, const ArgumentRules& rules, ParsedArguments& parsed, std::string& error);

// The path made absolute against the current folder; a path that cannot be is kept as given.
std::string AbsolutePath(const std::string& path);
