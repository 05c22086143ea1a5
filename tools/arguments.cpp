/*
 * Turns a command line into option values and operands according to a table of rules.
 * ParseArguments looks up each argument, writes option values straight through the Target
 * pointers, and collects the rest in the ParsedArguments result. It stops at the first error with
 * a message, and targets already written keep their new values.
 */
#include "arguments.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

const ArgumentOption* Find(std::span<const ArgumentOption> options, const std::string& name)
{
    for (const ArgumentOption& option : options) {
        if (name == option.Name) return &option;
    }
    return nullptr;
}

// Leaves value untouched on failure. The first character is checked here because strtoll would
// also accept leading spaces and a plus sign. A minus passes only if the range reaches below zero.
bool ParseNumber(const char* text, int64_t least, int64_t most, int64_t& value)
{
    if (*text < '0' || *text > '9') {
        if (*text != '-' || least >= 0) return false;
    }
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < least || parsed > most) return false;
    value = parsed;
    return true;
}

std::string Needs(const ArgumentOption& option)
{
    return option.Needs != nullptr ? option.Needs : std::string(option.Name) + " needs a value";
}

}  // namespace

std::string AbsolutePath(const std::string& path)
{
    // An empty path stays empty instead of being resolved against the current directory.
    if (path.empty()) return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

bool ParseArguments(int argc, char** argv, const ArgumentRules& rules, ParsedArguments& parsed, std::string& error)
{
    parsed = ParsedArguments{};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help ends parsing at once, so missing operands are not reported.
        if (rules.AcceptHelp && (arg == "--help" || arg == "-h")) {
            parsed.HelpAsked = true;
            return true;
        }
        // A lone "-" counts as an operand, not an option.
        const ArgumentOption* option = arg.size() > 1 && arg[0] == '-' ? Find(rules.Options, arg) : nullptr;
        if (option == nullptr) {
            // In this mode plain operands go to Passed as well, leaving Operands empty.
            if (rules.PassUnknown) {
                parsed.Passed.push_back(arg);
            } else if (arg.size() > 1 && arg[0] == '-') {
                error = "unknown option " + arg + "; " + rules.Usage;
                return false;
            } else if (parsed.Operands.size() == rules.MostOperands) {
                error = std::string("one ") + rules.OperandName + " only; " + rules.Usage;
                return false;
            } else {
                parsed.Operands.push_back(arg);
            }
            continue;
        }
        if (option->Kind == ArgumentKind::Switch) {
            *static_cast<bool*>(option->Target) = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = Needs(*option);
            return false;
        }
        // The next argument is taken as the value even if it starts with a dash.
        const char* value = argv[++i];
        switch (option->Kind) {
        case ArgumentKind::Text: *static_cast<std::string*>(option->Target) = value; break;
        case ArgumentKind::Path: *static_cast<std::string*>(option->Target) = AbsolutePath(value); break;
        case ArgumentKind::Number:
            if (!ParseNumber(value, option->Least, option->Most, *static_cast<int64_t*>(option->Target))) {
                error = Needs(*option);
                return false;
            }
            break;
        case ArgumentKind::Switch: break;
        }
    }
    if (parsed.Operands.size() < rules.LeastOperands) {
        error = rules.Usage;
        return false;
    }
    return true;
}
