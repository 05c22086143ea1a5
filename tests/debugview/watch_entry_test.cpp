// Breakpoint and watch entries read from the Breakpoints tab's line and told back, and the
// window's list of them kept in step with the console's breakpoints.
#include <gtest/gtest.h>

#include <string>

#include "../machine/console_fixture.h"
#include "break_text.h"
#include "debugger.h"
#include "debugger_view.h"
#include "view_parts.h"
#include "watch_list.h"

namespace {

// The names the tests in this file look up. Sprites lies below Checksum, so "Sprites-Checksum" is
// a range that runs upward, and 8067 reads as StirNext+7. The count is checked with EXPECT_EQ
// because ASSERT_EQ returns without a value, which a function returning a table cannot do.
SymbolTable Names()
{
    SymbolTable symbols;
    EXPECT_EQ(ParseSymbols("Checksum: EQU $7010\nSprites = 0x7000\nStirNext EQU 8060H\n", symbols), 3u);
    // No listing this reads names one so, but a table may hold it: the name is taken whole.
    symbols.Add("lo-mem", 0x0100);
    return symbols;
}

// Reads each text into a condition, compares the fields, then writes the condition back as text.
// Empty or blank text is valid and means no condition. Case and spacing are free on the way in and
// settled on the way out: "a=3f" comes back as "A == 3F".
TEST(WatchConditions, RegistersAndMemoryBytesComparedWithHex)
{
    const SymbolTable symbols = Names();
    struct Case {
        const char* Text;
        bool Valid;
        DebugOperand Operand;
        uint16_t Address;
        DebugCompare Compare;
        uint16_t Value;
        const char* Told;  // as the list writes it back
    };
    // The operand sets the width of the value told: B and memory bytes get two digits, so 4
    // becomes "04", while HL, SP, IX and PC get four. It also bounds what is accepted: "[7010] ==
    // 100" is refused because a byte ends at FF. A symbol may stand for the value, as StirNext
    // does for 8060, but comes back as a number; in brackets the address keeps its name.
    const Case cases[] = {
        {"", true, DebugOperand::None, 0, DebugCompare::Equal, 0, ""},
        {"   ", true, DebugOperand::None, 0, DebugCompare::Equal, 0, ""},
        {"A == 3F", true, DebugOperand::A, 0, DebugCompare::Equal, 0x3F, "A == 3F"},
        {"a=3f", true, DebugOperand::A, 0, DebugCompare::Equal, 0x3F, "A == 3F"},
        {"hl >= $8000", true, DebugOperand::HL, 0, DebugCompare::GreaterOrEqual, 0x8000, "HL >= 8000"},
        {"SP<7300", true, DebugOperand::SP, 0, DebugCompare::Less, 0x7300, "SP < 7300"},
        {"B <= 4", true, DebugOperand::B, 0, DebugCompare::LessOrEqual, 4, "B <= 04"},
        {"IX > 0x7000", true, DebugOperand::IX, 0, DebugCompare::Greater, 0x7000, "IX > 7000"},
        {"[7010] != 0", true, DebugOperand::Memory, 0x7010, DebugCompare::NotEqual, 0, "[7010 Checksum] != 00"},
        {"[ Checksum ] == 5A", true, DebugOperand::Memory, 0x7010, DebugCompare::Equal, 0x5A,
         "[7010 Checksum] == 5A"},
        {"PC == StirNext", true, DebugOperand::PC, 0, DebugCompare::Equal, 0x8060, "PC == 8060"},
        // Refused, with nothing changed.
        {"A 3F", false, DebugOperand::None, 0, DebugCompare::Equal, 0, nullptr},
        {"Q == 1", false, DebugOperand::None, 0, DebugCompare::Equal, 0, nullptr},
        {"A ==", false, DebugOperand::None, 0, DebugCompare::Equal, 0, nullptr},
        {"A == zz", false, DebugOperand::None, 0, DebugCompare::Equal, 0, nullptr},
        {"A == 10000", false, DebugOperand::None, 0, DebugCompare::Equal, 0, nullptr},
        {"[] == 1", false, DebugOperand::None, 0, DebugCompare::Equal, 0, nullptr},
        {"[7010] == 100", false, DebugOperand::None, 0, DebugCompare::Equal, 0, nullptr},
        {"[Nowhere] == 1", false, DebugOperand::None, 0, DebugCompare::Equal, 0, nullptr},
    };
    for (const Case& test : cases) {
        DebugCondition condition;
        condition.Operand = DebugOperand::SP;  // what a refusal must leave as it was
        std::string error;
        // An ASSERT, because the checks that follow depend on which way the parse went: on a
        // mismatch the test ends here instead of comparing fields that were not filled.
        ASSERT_EQ(ParseDebugCondition(symbols, test.Text, condition, error), test.Valid) << '"' << test.Text << '"';
        if (!test.Valid) {
            EXPECT_FALSE(error.empty()) << test.Text;
            EXPECT_EQ(condition.Operand, DebugOperand::SP) << test.Text;
            // Refused rows have a null Told, which must not reach the string comparison below.
            continue;
        }
        EXPECT_EQ(condition.Operand, test.Operand) << test.Text;
        EXPECT_EQ(condition.Compare, test.Compare) << test.Text;
        EXPECT_EQ(condition.Value, test.Value) << test.Text;
        // A register condition uses no address, so the field is compared for memory operands
        // alone.
        if (test.Operand == DebugOperand::Memory) {
            EXPECT_EQ(condition.Address, test.Address) << test.Text;
        }
        EXPECT_EQ(DescribeCondition(symbols, condition), test.Told) << test.Text;
    }
}

// The kind decides how far an address may go: FFFF for execution and memory, 3FFF for video
// memory, FF for ports and 7 for video registers. The rows take values at or just past these ends,
// such as 3FFF and 4000. The kind also decides how the place is told back, as "port BE" or "R1".
TEST(WatchEntries, EachKindTakesTheAddressesOfItsSpace)
{
    const SymbolTable symbols = Names();
    struct Case {
        WatchKind Kind;
        const char* Where;
        bool Valid;
        // Both ends belong to the range; a single address has Last equal to Address.
        uint16_t Address, Last;
        const char* Told;
    };
    // A range is told with the name of its first address and not of its last: "Sprites-Checksum"
    // becomes "7000-7010 Sprites". A range that runs backward, as 7010-7000, or lacks its end, as
    // "8060-", is refused rather than turned round or completed.
    const Case cases[] = {
        {WatchKind::Execute, "StirNext", true, 0x8060, 0x8060, "8060 StirNext"},
        {WatchKind::Execute, " $0066 ", true, 0x0066, 0x0066, "0066"},
        {WatchKind::MemoryWrite, "Checksum", true, 0x7010, 0x7010, "7010 Checksum"},
        {WatchKind::MemoryRead, "7000-700F", true, 0x7000, 0x700F, "7000-700F Sprites"},
        {WatchKind::MemoryReadWrite, "Sprites-Checksum", true, 0x7000, 0x7010, "7000-7010 Sprites"},
        {WatchKind::MemoryWrite, "7010-7000", false, 0, 0, nullptr},
        {WatchKind::MemoryWrite, "lo-mem", true, 0x0100, 0x0100, "0100 lo-mem"},
        {WatchKind::MemoryWrite, "10000", false, 0, 0, nullptr},
        {WatchKind::VideoWrite, "1B00", true, 0x1B00, 0x1B00, "1B00"},
        {WatchKind::VideoRead, "3FFF", true, 0x3FFF, 0x3FFF, "3FFF"},
        {WatchKind::VideoRead, "4000", false, 0, 0, nullptr},
        {WatchKind::PortOut, "BE", true, 0xBE, 0xBE, "port BE"},
        {WatchKind::PortIn, "FC-FF", true, 0xFC, 0xFF, "port FC-FF"},
        {WatchKind::PortIn, "100", false, 0, 0, nullptr},
        {WatchKind::VideoRegister, "1", true, 1, 1, "R1"},
        {WatchKind::VideoRegister, "0-7", true, 0, 7, "R0-R7"},
        {WatchKind::VideoRegister, "8", false, 0, 0, nullptr},
        {WatchKind::Execute, "", false, 0, 0, nullptr},
        {WatchKind::Execute, "Nowhere", false, 0, 0, nullptr},
        {WatchKind::Execute, "8060-", false, 0, 0, nullptr},
    };
    for (const Case& test : cases) {
        WatchEntry entry;
        std::string error;
        const std::string label = std::string(WatchKindName(test.Kind)) + " '" + test.Where + "'";
        // The empty condition text makes an entry without a condition, so a refusal in this table
        // comes from the address alone.
        ASSERT_EQ(ParseWatchEntry(symbols, test.Kind, test.Where, "", entry, error), test.Valid) << label;
        if (!test.Valid) {
            EXPECT_FALSE(error.empty()) << label;
            continue;
        }
        EXPECT_EQ(entry.Kind, test.Kind) << label;
        EXPECT_EQ(entry.Address, test.Address) << label;
        EXPECT_EQ(entry.Last, test.Last) << label;
        EXPECT_EQ(DescribeWhere(symbols, entry.Kind, entry.Address, entry.Last), test.Told) << label;
    }
    // A bad condition refuses the whole entry.
    WatchEntry entry;
    std::string error;
    EXPECT_FALSE(ParseWatchEntry(symbols, WatchKind::Execute, "8060", "A >< 3", entry, error));
    EXPECT_TRUE(ParseWatchEntry(symbols, WatchKind::Execute, "8060", "A >= 3", entry, error));
    EXPECT_EQ(entry.Condition.Operand, DebugOperand::A);
}

// Checks how one entry of the list turns into breakpoints of the core. The core has no kind for
// reading and writing together, so that watch takes two breakpoints, the read first and the write
// second; the others take one. Address, range end and condition must be the same in both.
TEST(WatchEntries, EveryKindBecomesTheCoresBreakpoints)
{
    struct Case {
        WatchKind Kind;
        int Count;
        // Second counts only where Count is 2; the Execute in the other rows is a filler that is
        // not compared.
        BreakKind First, Second;
    };
    const Case cases[] = {
        {WatchKind::Execute, 1, BreakKind::Execute, BreakKind::Execute},
        {WatchKind::MemoryRead, 1, BreakKind::MemoryRead, BreakKind::Execute},
        {WatchKind::MemoryWrite, 1, BreakKind::MemoryWrite, BreakKind::Execute},
        {WatchKind::MemoryReadWrite, 2, BreakKind::MemoryRead, BreakKind::MemoryWrite},
        {WatchKind::VideoRead, 1, BreakKind::VideoRead, BreakKind::Execute},
        {WatchKind::VideoWrite, 1, BreakKind::VideoWrite, BreakKind::Execute},
        {WatchKind::PortIn, 1, BreakKind::PortIn, BreakKind::Execute},
        {WatchKind::PortOut, 1, BreakKind::PortOut, BreakKind::Execute},
        {WatchKind::VideoRegister, 1, BreakKind::VideoRegister, BreakKind::Execute},
    };
    // Ties the table to WatchKind::Count: when that grows, the build stops until a row is added.
    // It compares the number of rows, not which kinds they hold.
    static_assert(std::size(cases) == static_cast<size_t>(WatchKind::Count));
    for (const Case& test : cases) {
        WatchEntry entry;
        entry.Kind = test.Kind;
        // Registers 3 to 5 exist too, so the same range suits the narrowest space. The two ends
        // differ so that a swapped or copied end would show.
        entry.Address = 3;
        entry.Last = 5;
        entry.Condition.Operand = DebugOperand::B;
        Breakpoint points[2];
        ASSERT_EQ(WatchBreakpoints(entry, points), test.Count) << WatchKindName(test.Kind);
        EXPECT_EQ(points[0].Kind, test.First) << WatchKindName(test.Kind);
        if (test.Count == 2) {
            EXPECT_EQ(points[1].Kind, test.Second);
        }
        for (int i = 0; i < test.Count; ++i) {
            EXPECT_EQ(points[i].Address, 3);
            EXPECT_EQ(points[i].Last, 5);
            EXPECT_EQ(points[i].Condition.Operand, DebugOperand::B);
        }
    }
}

// Builds a stop by hand and reads it told as text: what was done, where, the value, and the
// instruction that did it, with its distance from the symbol below (8067 - 8060 = 7). One stop is
// changed from check to check, so a check relies on fields set earlier and the order matters.
TEST(WatchStops, TheStopToldWithWhatWasTouched)
{
    const SymbolTable symbols = Names();
    DebugStop stop;
    stop.Reason = StopReason::Breakpoint;
    stop.InstructionAddress = 0x8067;
    stop.AccessAddress = 0x7010;
    stop.Value = 0x3F;
    stop.Kind = BreakKind::MemoryWrite;
    EXPECT_EQ(DescribeWatchStop(symbols, stop), "write 7010 Checksum = 3F by 8067 StirNext+7");
    stop.Kind = BreakKind::MemoryRead;
    EXPECT_EQ(DescribeWatchStop(symbols, stop), "read 7010 Checksum = 3F by 8067 StirNext+7");
    stop.Kind = BreakKind::VideoWrite;
    stop.AccessAddress = 0x1B00;
    EXPECT_EQ(DescribeWatchStop(symbols, stop), "video write 1B00 = 3F by 8067 StirNext+7");
    stop.Kind = BreakKind::PortOut;
    stop.AccessAddress = 0xBE;
    EXPECT_EQ(DescribeWatchStop(symbols, stop), "out port BE = 3F by 8067 StirNext+7");
    stop.Kind = BreakKind::VideoRegister;
    // For a video register the access address is the register's number, told as R1.
    stop.AccessAddress = 1;
    stop.Value = 0xE2;
    EXPECT_EQ(DescribeWatchStop(symbols, stop), "video register R1 = E2 by 8067 StirNext+7");
    // An execution breakpoint or a step touched nothing.
    stop.Kind = BreakKind::Execute;
    EXPECT_EQ(DescribeWatchStop(symbols, stop), "");
    // Back to a kind that would be told, so that the empty text can come only from the reason
    // being a step.
    stop.Kind = BreakKind::MemoryWrite;
    stop.Reason = StopReason::Step;
    EXPECT_EQ(DescribeWatchStop(symbols, stop), "");
}

// A BIOS that writes 05 to 7010 and loops: LD A,5; LD (7010),A; JR $.
std::vector<uint8_t> WritingBios()
{
    std::vector<uint8_t> bios = BlankBios();
    // LD A takes 0000-0001, the store 0002-0004 with its address low byte first, and JR 0005-0006.
    // FE is -2, counted from 0007, so the jump lands on itself at 0005. The tests below expect
    // 0002 as the writing instruction and 0005 as the place of the stop.
    const uint8_t program[] = {0x3E, 0x05, 0x32, 0x10, 0x70, 0x18, 0xFE};
    std::copy(std::begin(program), std::end(program), bios.begin());
    return bios;
}

// Follows a watch through its life: parsed, armed, hit by the BIOS's store, counted, told in the
// window's title and removed. The condition A == 5 holds at the store because the instruction
// before it has loaded A.
TEST(WatchList, AWatchAddedStopsAtTheWriteAndRemovedStopsNoMore)
{
    auto built = BuildConsoleOf(WritingBios(), BlankCartridge(), QuietOptions());
    ASSERT_NE(built->Console, nullptr);
    Console& console = *built->Console;
    DebuggerView view;
    AttachDebuggerView(view, &console);
    // A reference, not a copy: the hit that NoteDebuggerStop counts through the view has to show
    // in this list.
    WatchList& list = view.State->Watches;

    const SymbolTable none;
    WatchEntry entry;
    std::string error;
    ASSERT_TRUE(ParseWatchEntry(none, WatchKind::MemoryReadWrite, "7010", "A == 5", entry, error)) << error;
    ASSERT_TRUE(AddWatch(list, console, entry, error)) << error;
    ASSERT_EQ(list.Entries.size(), 1u);
    EXPECT_EQ(list.Entries[0].Count, 2);

    RunFrame(console, FrameInput{});
    ASSERT_TRUE(DebugStopped(console));
    NoteDebuggerStop(view, DebugLastStop(console));
    EXPECT_EQ(list.Entries[0].Hits, 1u);
    view.Place = DebugPlace::StoppedInFrame;
    // Two addresses appear: 0005 is where the processor stands after the store, 0002 is the store
    // itself. The number told is Numbers[1], the write half of the pair, since the read half comes
    // first.
    EXPECT_EQ(DebuggerViewTitle(view, &console),
              "Pelkor debugger - stopped at 0005 - watch #" + std::to_string(list.Entries[0].Numbers[1]) +
                  ": write 7010 = 05 by 0002");
    view.Note = "7200 now 5A";
    // The note must end the title. The 14 is the length of " - 7200 now 5A", three characters of
    // separator and eleven of note, so it changes with the note's text.
    EXPECT_EQ(DebuggerViewTitle(view, &console).substr(DebuggerViewTitle(view, &console).size() - 14),
              " - 7200 now 5A");

    // Removed, the entry takes both its breakpoints: the frame finishes with nothing armed.
    RemoveWatch(list, console, 0);
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_FALSE(DebugArmed(console));
}

// Uses up the core's breakpoint numbers but one and checks that a watch needing two is refused
// without leaving half of itself behind, in the list or among the numbers.
TEST(WatchList, AnEntryIsArmedWholeOrNotAtAll)
{
    auto built = BuildConsoleOf(WritingBios(), BlankCartridge(), QuietOptions());
    ASSERT_NE(built->Console, nullptr);
    Console& console = *built->Console;
    WatchList list;
    std::string error;
    WatchEntry single;
    single.Kind = WatchKind::PortOut;
    // A port watch takes one number, so this leaves exactly one free.
    for (int i = 0; i < MaxBreakpoints - 1; ++i) {
        single.Address = single.Last = static_cast<uint16_t>(i);
        ASSERT_TRUE(AddWatch(list, console, single, error)) << i;
    }
    // One number left: a read and write watch needs two and takes neither.
    WatchEntry both;
    both.Kind = WatchKind::MemoryReadWrite;
    both.Address = both.Last = 0x7010;
    EXPECT_FALSE(AddWatch(list, console, both, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(list.Entries.size(), static_cast<size_t>(MaxBreakpoints - 1));
    single.Kind = WatchKind::MemoryWrite;
    single.Address = single.Last = 0x7010;
    // This succeeds only if the refused pair holds no number. It takes the last one, so the same
    // entry is refused when added again.
    ASSERT_TRUE(AddWatch(list, console, single, error));
    EXPECT_FALSE(AddWatch(list, console, single, error));

    // The last entry is the write watch: with everything else cleared it is the one that stops.
    for (size_t i = 0; i + 1 < list.Entries.size();) RemoveWatch(list, console, 0);
    ASSERT_EQ(list.Entries.size(), 1u);
    RunFrame(console, FrameInput{});
    ASSERT_TRUE(DebugStopped(console));
    EXPECT_EQ(DebugLastStop(console).Kind, BreakKind::MemoryWrite);
    EXPECT_EQ(DebugLastStop(console).InstructionAddress, 0x0002);
    // The entry has moved from index MaxBreakpoints - 1 to 0 by now, so the stop must still find
    // its entry after the removals.
    CountWatchStop(list, DebugLastStop(console));
    EXPECT_EQ(list.Entries[0].Hits, 1u);

    ClearWatches(list, console);
    EXPECT_TRUE(list.Entries.empty());
    EXPECT_FALSE(DebugArmed(console));
}

// Separates two questions about a line: whether an execution breakpoint covers it, and which entry
// is set on that address alone. A range answers the first but not the second, so 8008 inside
// 8000-8010 is covered while FindExecuteAt gives -1. A memory watch on the address answers
// neither.
TEST(WatchList, AClickOnALineFindsOnlyItsOwnExecutionBreakpoint)
{
    auto built = BuildConsoleOf(WritingBios(), BlankCartridge(), QuietOptions());
    ASSERT_NE(built->Console, nullptr);
    Console& console = *built->Console;
    WatchList list;
    std::string error;
    WatchEntry range;
    // Kind is left at its default here and in the entry added last; the checks rely on that being
    // Execute.
    range.Address = 0x8000;
    range.Last = 0x8010;
    WatchEntry watch;
    watch.Kind = WatchKind::MemoryRead;
    watch.Address = watch.Last = 0x8060;
    ASSERT_TRUE(AddWatch(list, console, range, error));
    ASSERT_TRUE(AddWatch(list, console, watch, error));
    EXPECT_TRUE(ExecuteCovers(list, 0x8008));
    EXPECT_FALSE(ExecuteCovers(list, 0x8060));
    EXPECT_EQ(FindExecuteAt(list, 0x8008), -1);
    EXPECT_EQ(FindExecuteAt(list, 0x8060), -1);
    WatchEntry one;
    one.Address = one.Last = 0x8060;
    ASSERT_TRUE(AddWatch(list, console, one, error));
    // Index 2, the third entry added: the memory watch at index 1 has the same address and must be
    // passed over.
    EXPECT_EQ(FindExecuteAt(list, 0x8060), 2);
}

}  // namespace

namespace {

// Feeds the characters one at a time, as they are typed. The first digit waits in pending, where
// -1 means none; the second completes the byte, which is reported by the return value, and empties
// pending again.
TEST(MemoryEditorTyping, TwoHexDigitsMakeAByte)
{
    struct Case {
        const char* Typed;
        const char* Written;  // the bytes completed, as hex pairs
        int Pending;          // the half left over
    };
    // In "fF1" the f waits as 15, F completes FF, and 1 is left waiting. A character that is no
    // hex digit drops a waiting half: in "1 2" the space discards the 1, so 2 starts a new byte
    // and nothing is written. Between whole pairs, as in "12 34", the space changes nothing.
    const Case cases[] = {
        {"5A", "5A", -1}, {"5a", "5A", -1}, {"0", "", 0}, {"fF1", "FF", 1}, {"12 34", "1234", -1},
        {"1 2", "", 2},   {"g", "", -1},    {"", "", -1}, {"a\r", "", -1},
    };
    for (const Case& test : cases) {
        int pending = -1;
        std::string written;
        for (const char* p = test.Typed; *p != '\0'; ++p) {
            uint8_t byte = 0;
            // The byte is read only when the call reports one complete; pending carries over to
            // the next character, so it is declared outside this loop.
            if (TypeHexDigit(pending, *p, byte)) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02X", byte);
                written += hex;
            }
        }
        EXPECT_EQ(written, test.Written) << '"' << test.Typed << '"';
        EXPECT_EQ(pending, test.Pending) << '"' << test.Typed << '"';
    }
}

}  // namespace
