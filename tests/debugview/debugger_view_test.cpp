// The debugger window's parts that need no window: its keys and the commands they leave for the
// owner, addresses read and written with symbols, and breakpoints set and cleared from a line.
#include <gtest/gtest.h>

#include <string>

#include "../machine/console_fixture.h"
#include "debugger.h"
#include "debugger_view.h"
#include "view_parts.h"

namespace {

struct KeyCase {
    const char* Name;
    bool Shift, Ctrl;
    bool Taken;
    DebugCommand Command;
};

const KeyCase KeyCases[] = {
    {"F5", false, false, true, DebugCommand::Run},
    {"F5", true, false, true, DebugCommand::Stop},
    {"F11", false, false, true, DebugCommand::Step},
    {"F10", false, false, true, DebugCommand::StepOver},
    {"F11", true, false, true, DebugCommand::StepOut},
    {"F8", false, false, true, DebugCommand::RunFrame},
    {"F8", true, false, true, DebugCommand::BackFrame},
    // F9 toggles a breakpoint (none without a line clicked); tabs and go-to command nothing.
    {"F9", false, false, true, DebugCommand::None},
    {"G", false, true, true, DebugCommand::None},
    {"3", false, true, true, DebugCommand::None},
    // Not the window's: left for the text fields.
    {"F10", true, false, false, DebugCommand::None},
    {"F12", false, false, false, DebugCommand::None},
    {"X", false, false, false, DebugCommand::None},
    {"7", false, true, false, DebugCommand::None},
    {"F5", false, true, false, DebugCommand::None},
};

TEST(DebuggerViewKeys, EachKeyLeavesItsCommandOnItsPressOnly)
{
    for (const KeyCase& test : KeyCases) {
        DebuggerView view;
        EXPECT_EQ(DebuggerViewKey(view, test.Name, false, test.Shift, test.Ctrl), test.Taken) << test.Name;
        EXPECT_EQ(view.Command, DebugCommand::None) << test.Name << " released";
        EXPECT_EQ(DebuggerViewKey(view, test.Name, true, test.Shift, test.Ctrl), test.Taken) << test.Name;
        EXPECT_EQ(view.Command, test.Command) << test.Name << (test.Shift ? " with Shift" : "");
    }
}

TEST(DebuggerViewAddresses, HexOrSymbolsWithinTheMemory)
{
    SymbolTable symbols;
    ASSERT_EQ(ParseSymbols("Loop: EQU $8060\nTable = 0x3900\n", symbols), 2u);
    struct Case {
        const char* Text;
        uint32_t Limit;
        bool Valid;
        uint32_t Address;
    };
    const Case cases[] = {
        {"8060", 0xFFFF, true, 0x8060},   {"$8060", 0xFFFF, true, 0x8060}, {"0x8060", 0xFFFF, true, 0x8060},
        {" Loop ", 0xFFFF, true, 0x8060}, {"3fff", 0x3FFF, true, 0x3FFF},  {"4000", 0x3FFF, false, 0},
        {"Loop", 0x3FFF, false, 0},       {"Table", 0x3FFF, true, 0x3900}, {"loop", 0xFFFF, false, 0},
        {"", 0xFFFF, false, 0},           {"12 34", 0xFFFF, false, 0},
    };
    for (const Case& test : cases) {
        uint32_t address = 0;
        EXPECT_EQ(ParseAddress(symbols, test.Text, test.Limit, address), test.Valid) << '"' << test.Text << '"';
        if (test.Valid) {
            EXPECT_EQ(address, test.Address) << test.Text;
        }
    }
    EXPECT_EQ(DescribeAddress(symbols, 0x8060), "8060 Loop");
    EXPECT_EQ(DescribeAddress(symbols, 0x8067), "8067 Loop+7");
    // As far as pelkor-run's reports reach after a symbol, and no further.
    EXPECT_EQ(DescribeAddress(symbols, 0x8160), "8160 Loop+100");
    EXPECT_EQ(DescribeAddress(symbols, 0x8161), "8161");
    EXPECT_EQ(DescribeAddress(symbols, 0x0066), "0066");
}

TEST(DebuggerViewBreakpoints, ALineClickedTwiceSetsAndClearsItsBreakpoint)
{
    // A BIOS that loops at 0x0000: JR $.
    std::vector<uint8_t> bios = BlankBios();
    bios[0] = 0x18;
    bios[1] = 0xFE;
    auto built = BuildConsoleOf(bios, BlankCartridge(), QuietOptions());
    ASSERT_NE(built->Console, nullptr);
    Console& console = *built->Console;
    DebuggerView view;
    AttachDebuggerView(view, &console);

    ToggleBreakpoint(view, console, 0x0000);
    EXPECT_TRUE(DebugArmed(console));
    RunFrame(console, FrameInput{});
    ASSERT_TRUE(DebugStopped(console));
    EXPECT_EQ(DebugLastStop(console).Reason, StopReason::Breakpoint);
    EXPECT_EQ(ConsoleCpu(console).PC, 0x0000);

    ToggleBreakpoint(view, console, 0x0000);
    EXPECT_FALSE(DebugArmed(console));
    RunFrame(console, FrameInput{});
    EXPECT_FALSE(DebugStopped(console));
    EXPECT_FALSE(DebugFrameUnfinished(console));

    // Another console: the view forgets the first one's breakpoints.
    ToggleBreakpoint(view, console, 0x0000);
    auto other = BuildConsoleOf(bios, BlankCartridge(), QuietOptions());
    AttachDebuggerView(view, other->Console.get());
    EXPECT_TRUE(view.State->Watches.Entries.empty());
}

}  // namespace
