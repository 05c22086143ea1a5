// The tools' shared command-line reading: what each kind of option takes and every refusal.
#include "arguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Count starts at -7, outside the accepted -2 to 10, so a setting that was never written can be
// told from any number the option takes.
struct Values {
    bool Fast = false;
    std::string Name;
    std::string File;
    int64_t Count = -7;
};

struct Outcome {
    bool Accepted;
    std::string Error;
    std::vector<std::string> Operands;
    std::vector<std::string> Passed;
    Values Got;
    bool HelpAsked = false;
};

// Runs ParseArguments over one fixed table with an option of each kind and gathers all it reports.
// The arguments come by value because the program name is added to them and argv points into their
// characters.
Outcome Parse(std::vector<std::string> args, bool passUnknown = false, bool acceptHelp = false)
{
    // Declared before the table, which holds the addresses of Got's members: the options write
    // straight into the result that is returned.
    Outcome outcome{};
    const ArgumentOption table[] = {
        {"--fast", ArgumentKind::Switch, &outcome.Got.Fast},
        {"--name", ArgumentKind::Text, &outcome.Got.Name},
        {"--file", ArgumentKind::Path, &outcome.Got.File},
        {"--count", ArgumentKind::Number, &outcome.Got.Count, -2, 10, "--count needs a number from -2 to 10"},
    };
    ArgumentRules rules{table, "usage: tool [options] FILE", "file"};
    if (passUnknown) {
        // Plain operands then land in Passed too, so Operands stays empty and the least count has
        // to drop to 0 for the call to be accepted.
        rules.PassUnknown = true;
        rules.LeastOperands = 0;
    }
    rules.AcceptHelp = acceptHelp;
    // Has to come before the pointers are taken: inserting moves the strings, and a short string's
    // characters may move with it.
    args.insert(args.begin(), "tool");
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    ParsedArguments parsed;
    outcome.Accepted = ParseArguments(static_cast<int>(argv.size()), argv.data(), rules, parsed, outcome.Error);
    outcome.Operands = parsed.Operands;
    outcome.Passed = parsed.Passed;
    outcome.HelpAsked = parsed.HelpAsked;
    return outcome;
}

TEST(Arguments, EachKindTakesItsValue)
{
    // -2 is the lowest number allowed and starts with a dash, yet it is read as the value of
    // --count and not as an option.
    const Outcome o = Parse({"--count", "-2", "--fast", "--name", "x/y", "--file", "rel/f.bin", "game.rom"});
    ASSERT_TRUE(o.Accepted) << o.Error;
    EXPECT_TRUE(o.Got.Fast);
    EXPECT_EQ(o.Got.Name, "x/y") << "text is kept as given";
    EXPECT_EQ(o.Got.File, (std::filesystem::current_path() / "rel/f.bin").string()) << "paths are made absolute";
    EXPECT_EQ(o.Got.Count, -2);
    EXPECT_EQ(o.Operands, std::vector<std::string>{"game.rom"});
}

TEST(Arguments, RefusalsNameWhatWasWrong)
{
    // 11 and -3 lie one past either end of the range, 3x has a valid start but a trailing letter,
    // and the twenty nines overflow 64 bits; each gets the message from the option's table row.
    const struct {
        std::vector<std::string> Args;
        std::string Error;
    } cases[] = {
        {{}, "usage: tool [options] FILE"},
        {{"--fast"}, "usage: tool [options] FILE"},
        {{"--slow", "a"}, "unknown option --slow; usage: tool [options] FILE"},
        {{"a", "b"}, "one file only; usage: tool [options] FILE"},
        {{"a", "--name"}, "--name needs a value"},
        {{"--count", "11", "a"}, "--count needs a number from -2 to 10"},
        {{"--count", "-3", "a"}, "--count needs a number from -2 to 10"},
        {{"--count", "3x", "a"}, "--count needs a number from -2 to 10"},
        {{"--count", "", "a"}, "--count needs a number from -2 to 10"},
        {{"--count", "99999999999999999999", "a"}, "--count needs a number from -2 to 10"},
    };
    for (const auto& c : cases) {
        const Outcome o = Parse(c.Args);
        EXPECT_FALSE(o.Accepted) << c.Error;
        EXPECT_EQ(o.Error, c.Error);
        EXPECT_EQ(o.Got.Count, -7) << "a refused number leaves the setting alone: " << c.Error;
    }
}

TEST(Arguments, UnknownArgumentsPassThroughInOrderWhenAsked)
{
    // --name is known, so it and its value n are consumed, while 300 after the unknown -hperiod is
    // passed on as an argument of its own.
    const Outcome o = Parse({"-hperiod", "300", "--name", "n", "game.rom", "--other"}, true);
    ASSERT_TRUE(o.Accepted) << o.Error;
    EXPECT_EQ(o.Got.Name, "n");
    EXPECT_EQ(o.Passed, (std::vector<std::string>{"-hperiod", "300", "game.rom", "--other"}));
    EXPECT_TRUE(o.Operands.empty());
}

// Help ends the reading where it stands, before a missing operand or a later fault is judged; a
// tool that does not take it refuses it as any unknown option.
TEST(Arguments, HelpIsTakenOnlyWhenAccepted)
{
    for (const char* help : {"--help", "-h"}) {
        // Without the early end this would be refused twice over: 99 is above 10 and no operand is
        // given.
        Outcome o = Parse({"--fast", help, "--count", "99"}, false, true);
        EXPECT_TRUE(o.Accepted) << help << ": " << o.Error;
        EXPECT_TRUE(o.HelpAsked) << help;
        EXPECT_TRUE(o.Got.Fast) << "what came before is read";
        EXPECT_EQ(o.Got.Count, -7) << "what comes after is not";

        o = Parse({help, "game.rom"});
        EXPECT_FALSE(o.Accepted) << help;
        EXPECT_FALSE(o.HelpAsked) << help;
        EXPECT_EQ(o.Error, std::string("unknown option ") + help + "; usage: tool [options] FILE");
    }
    const Outcome o = Parse({"--count", "11", "--help"}, false, true);
    EXPECT_FALSE(o.Accepted) << "a fault before the help is still one";
    EXPECT_FALSE(o.HelpAsked);
    // Accepting help does not by itself set the flag; only meeting the option does.
    const Outcome plain = Parse({"game.rom"}, false, true);
    EXPECT_TRUE(plain.Accepted);
    EXPECT_FALSE(plain.HelpAsked);
}

}  // namespace
