// The debugger: a run stopped and resumed any number of times, at every instruction or at every
// watched access, finishes each frame as the run without a stop does (pictures, memory,
// registers, sound); breakpoints at the labels of our own cartridges stop with the registers
// the source gives them; watches stop after the instruction that made the access; stepping over
// a call comes back after it, into it goes in, out of it comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "debugger.h"
#include "disassembler.h"
#include "machine.h"
#include "symbols.h"

namespace {

constexpr uint32_t SampleRate = 22050;
constexpr uint32_t SoundCapacity = 2048;
// Counts the bytes from the start of CpuState through the first byte of R. Fields declared after R
// stay out of the hashes and comparisons, so moving a field across R changes what these tests
// cover.
constexpr size_t RegistersSize = offsetof(CpuState, R) + 1;

// What one finished frame left behind, reduced to hashes so that long runs can be kept and
// compared. The defaulted comparison takes in each member, so a new one is checked without further
// code.
struct FrameRecord {
    uint64_t Picture, Ram, VideoMemory, Processor, Sound;
    uint32_t SoundCount;
    bool operator==(const FrameRecord&) const = default;
};

FrameRecord Record(const Console& c, const FrameSound& sound)
{
    return {HashBytes(ConsolePicture(c), ScreenImageWidth * ScreenImageHeight), HashBytes(c.Memory + RamBase, RamSize),
            HashBytes(c.Video.Ram, VideoRamSize),
            HashBytes(reinterpret_cast<const uint8_t*>(&c.Cpu), RegistersSize), HashBytes(sound.Samples, sound.Count),
            sound.Count};
}

// The input depends on the frame number alone, so two runs get the same words and a frame resumed
// after a stop gets the ones it began with. Frames 0 to 14 are idle, 15 to 29 hold right and fire
// A (cleared bits are pressed), 30 to 44 are idle again.
FrameInput InputFor(int frame)
{
    FrameInput input;
    if ((frame / 15) % 2 == 1) input.Words[0] = static_cast<uint16_t>(JoyIdle & ~(JoyRight | JoyFireA));
    return input;
}

// A refusal is recorded as a test failure, but the object still comes back with a null Console,
// since a fatal assertion cannot be used in a function that returns a value. Callers check the
// pointer before using it.
std::unique_ptr<BuiltConsole> Build(const char* name)
{
    auto built = BuildConsoleOf(ReadImage(PELKOR_BIOS_IMAGE), ReadImage(std::string(PELKOR_CARTS_DIR) + "/" + name),
                                QuietOptions());
    if (built->Console == nullptr) ADD_FAILURE() << name << " was refused: " << built->Failure.Reason;
    return built;
}

enum class Stops : uint8_t { None, EveryInstruction, EveryAccess };

// How many stops the run made, and each finished frame's record.
struct RunResult {
    std::vector<FrameRecord> Frames;
    uint64_t StopCount = 0;
};

// Runs the cartridge from a new console for the given number of frames, calling RunFrame again
// until each frame is finished, however many stops break it up. With Stops::None the inner loop
// ends after one call a frame. A refused console gives an empty result.
RunResult RunCartridge(const char* name, int frames, Stops stops)
{
    RunResult result;
    auto built = Build(name);
    if (built->Console == nullptr) return result;
    Console& c = *built->Console;
    // The picture is hashed whole, so both runs start it from the same bytes; otherwise what the
    // buffer held before could make the early frames differ.
    std::memset(ConsolePicture(c), 0, ScreenImageWidth * ScreenImageHeight);
    SetSampleRate(c, SampleRate);
    std::vector<uint8_t> samples(SoundCapacity);
    FrameSound sound = {samples.data(), SoundCapacity, 0, 0};
    if (stops == Stops::EveryAccess) {
        // Ranges include both ends. The memory read watch is kept to the first kilobyte of RAM and
        // given a condition, so a watch that sometimes declines to stop is exercised along with
        // the unconditional ones.
        const Breakpoint every[] = {
            {BreakKind::Execute, NmiVector, NmiVector, {}},
            {BreakKind::MemoryWrite, RamBase, RamEnd, {}},
            {BreakKind::MemoryRead, RamBase, RamBase + 0x3FF, {DebugOperand::A, 0, DebugCompare::Less, 0x80}},
            {BreakKind::VideoWrite, 0, VideoRamMask, {}},
            {BreakKind::VideoRead, 0, VideoRamMask, {}},
            {BreakKind::PortIn, 0, 0xFF, {}},
            {BreakKind::PortOut, 0, 0xFF, {}},
            {BreakKind::VideoRegister, 0, 7, {}},
        };
        for (const Breakpoint& point : every) EXPECT_GE(AddBreakpoint(c, point), 0);
        // Tracing is on in this run and off in the plain one, so the comparison also shows that
        // keeping a trace changes nothing in the records.
        SetDebugTrace(c, 64);
    }
    for (int frame = 0; frame < frames; ++frame) {
        std::vector<uint8_t> frameSound;
        for (;;) {
            // A step is asked for again before each call, because one request covers one stop;
            // without it the next RunFrame would run on.
            if (stops == Stops::EveryInstruction) DebugStep(c);
            RunFrame(c, InputFor(frame), sound);
            // Count is read after each call, so a call that resumes a frame must set it anew. A
            // count left over from the first call would append the same samples twice and make the
            // frame's record differ.
            frameSound.insert(frameSound.end(), samples.begin(), samples.begin() + sound.Count);
            // Counted before the test for the frame's end, so a stop that leaves nothing of the
            // frame to run is counted too.
            if (DebugStopped(c)) ++result.StopCount;
            if (!DebugFrameUnfinished(c)) break;
            EXPECT_FALSE(AtFrameEnd(c));
        }
        EXPECT_TRUE(AtFrameEnd(c));
        // The frame's sound came with its first call, as in the unbroken run.
        FrameSound whole = {frameSound.data(), static_cast<uint32_t>(frameSound.size()), static_cast<uint32_t>(frameSound.size()), 0};
        result.Frames.push_back(Record(c, whole));
    }
    return result;
}

class StoppedRuns : public ::testing::TestWithParam<const char*> {};

TEST_P(StoppedRuns, StepByStepFinishesEveryFrameAsTheUnbrokenRun)
{
    // Far fewer frames than the watch test below, because here each instruction costs a RunFrame
    // call of its own.
    constexpr int Frames = 40;
    const RunResult plain = RunCartridge(GetParam(), Frames, Stops::None);
    const RunResult stepped = RunCartridge(GetParam(), Frames, Stops::EveryInstruction);
    ASSERT_EQ(plain.Frames.size(), static_cast<size_t>(Frames));
    EXPECT_EQ(plain.StopCount, 0u);
    // More than 40,000 stops in 40 frames. Without this check, stepping that never stopped would
    // give equal records and pass.
    EXPECT_GT(stepped.StopCount, static_cast<uint64_t>(Frames) * 1000);
    for (int frame = 0; frame < Frames; ++frame) {
        // The first differing frame ends the test: later frames build on its state and would
        // differ because of it.
        ASSERT_EQ(plain.Frames[frame], stepped.Frames[frame]) << "frame " << frame;
    }
}

TEST_P(StoppedRuns, WatchesOnEveryAccessFinishEveryFrameAsTheUnbrokenRun)
{
    constexpr int Frames = 150;
    const RunResult plain = RunCartridge(GetParam(), Frames, Stops::None);
    const RunResult watched = RunCartridge(GetParam(), Frames, Stops::EveryAccess);
    // An average above one stop a frame shows that the watches were at work, since equal records
    // alone would not.
    EXPECT_GT(watched.StopCount, static_cast<uint64_t>(Frames));
    ASSERT_EQ(plain.Frames.size(), watched.Frames.size());
    for (int frame = 0; frame < Frames; ++frame) {
        ASSERT_EQ(plain.Frames[frame], watched.Frames[frame]) << "frame " << frame;
    }
}

// The benchmark never halts; the demo halts for its interrupts; interrupt_edge raises the NMI
// in the middle of a line.
INSTANTIATE_TEST_SUITE_P(Cartridges, StoppedRuns, ::testing::Values("bench.rom", "demo.rom", "interrupt_edge.rom"));

// Tests that find their addresses by name in the bench cartridge's symbol file, so none are
// written here as numbers. The symbol file and the cartridge have to come from the same build, or
// the labels point at other code.
class BenchLabels : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use C() without
    // checking for a null console.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(LoadSymbols(std::string(PELKOR_CARTS_DIR) + "/bench.sym", symbols_, error)) << error;
        built_ = Build("bench.rom");
        ASSERT_NE(built_->Console, nullptr);
    }
    // An unknown name fails the test without ending it and yields 0. Some labels, such as
    // StirBytes, stand for a count, so the result is not always an address.
    uint16_t Label(const char* name)
    {
        uint16_t address = 0;
        EXPECT_TRUE(symbols_.Find(name, address)) << name;
        return address;
    }
    // The address of the first instruction from `from` on that reads as `text`.
    uint16_t Find(uint16_t from, const char* text)
    {
        uint16_t address = from;
        // Decoding goes from one instruction to the next, so `from` must be the start of an
        // instruction; a start inside one could put the whole search out of step. The text has to
        // match the disassembler's spelling, symbol names included, within 64 instructions.
        for (int i = 0; i < 64; ++i) {
            uint8_t bytes[MaxInstructionLength];
            for (int b = 0; b < MaxInstructionLength; ++b) bytes[b] = DebugPeek(C(), static_cast<uint16_t>(address + b));
            const Disassembly line = Disassemble(bytes, address, &symbols_);
            if (std::string(line.Text) == text) return address;
            address = static_cast<uint16_t>(address + line.Length);
        }
        ADD_FAILURE() << "no " << text << " after " << from;
        return 0;
    }
    // Frames until a stop (or the deadline).
    bool RunToStop(int frames = 600)
    {
        // Returns at the first stop and leaves the console there, possibly in the middle of a
        // frame; the next RunFrame goes on from that point. False means the given number of calls
        // passed without a stop.
        for (int frame = 0; frame < frames; ++frame) {
            RunFrame(C(), FrameInput{});
            if (DebugStopped(C())) return true;
        }
        return false;
    }
    Console& C() { return *built_->Console; }

    SymbolTable symbols_;
    std::unique_ptr<BuiltConsole> built_;
};

TEST_F(BenchLabels, ABreakAtTheStirLoopStopsWithItsRegisters)
{
    const uint16_t stirNext = Label("StirNext");
    // An execute breakpoint stops before its instruction runs, which is why PC still equals the
    // label and HL has not moved yet.
    ASSERT_GE(AddBreakpoint(C(), {BreakKind::Execute, stirNext, stirNext, {}}), 0);
    ASSERT_TRUE(RunToStop());
    EXPECT_EQ(ConsoleCpu(C()).PC, stirNext);
    EXPECT_EQ(DebugLastStop(C()).Reason, StopReason::Breakpoint);
    // ld hl,StirArea and ld b,StirBytes & 0xFF before the loop's first round.
    EXPECT_EQ(ConsoleCpu(C()).HL, Label("StirArea"));
    // The high byte of BC holds the rounds left. Masking matters when the count does not fit in a
    // byte: 0x100 would be loaded as 0.
    EXPECT_EQ(ConsoleCpu(C()).BC >> 8, Label("StirBytes") & 0xFF);
    EXPECT_TRUE(DebugFrameUnfinished(C()));
    // Going on stops at the next round, one byte further.
    RunFrame(C(), FrameInput{});
    ASSERT_TRUE(DebugStopped(C()));
    // Had the console stopped again at once on the same instruction, HL would still be StirArea.
    // One further means a whole round ran in between.
    EXPECT_EQ(ConsoleCpu(C()).HL, Label("StirArea") + 1);
}

TEST_F(BenchLabels, AConditionStopsOnlyWhereItHolds)
{
    const uint16_t stirNext = Label("StirNext");
    // The breakpoint is reached on each round, but L equals 0x80 only after 0x80 of them, when HL
    // has moved on by that much and the round count has dropped by the same. This relies on
    // StirArea having a low byte of 0.
    const DebugCondition lowByte{DebugOperand::L, 0, DebugCompare::Equal, 0x80};
    ASSERT_GE(AddBreakpoint(C(), {BreakKind::Execute, stirNext, stirNext, lowByte}), 0);
    ASSERT_TRUE(RunToStop());
    EXPECT_EQ(ConsoleCpu(C()).HL, Label("StirArea") + 0x80);
    EXPECT_EQ(ConsoleCpu(C()).BC >> 8, (Label("StirBytes") - 0x80) & 0xFF);
}

TEST_F(BenchLabels, AWatchStopsAfterTheInstructionThatWrites)
{
    const uint16_t checksum = Label("Checksum");
    const uint16_t writer = Find(Label("StirNext"), "LD (Checksum),A");
    ASSERT_GE(AddBreakpoint(C(), {BreakKind::MemoryWrite, checksum, checksum, {}}), 0);
    // The free BIOS may clear RAM first; the cartridge's own write is the one looked for.
    bool found = false;
    for (int stop = 0; stop < 2000 && !found; ++stop) {
        ASSERT_TRUE(RunToStop());
        // The BIOS lies below CartridgeBase, so the address of the writing instruction tells its
        // writes from the cartridge's. The search gives up after 2000 stops.
        found = DebugLastStop(C()).InstructionAddress >= CartridgeBase;
    }
    ASSERT_TRUE(found);
    const DebugStop& stop = DebugLastStop(C());
    EXPECT_EQ(stop.InstructionAddress, writer);
    EXPECT_EQ(stop.Kind, BreakKind::MemoryWrite);
    EXPECT_EQ(stop.AccessAddress, checksum);
    // The write is already done at the stop: the value reported is the one in the high byte of AF,
    // memory holds it, and PC has moved to the instruction after the writer.
    EXPECT_EQ(stop.Value, ConsoleCpu(C()).AF >> 8);
    EXPECT_EQ(DebugPeek(C(), checksum), stop.Value);
    EXPECT_EQ(ConsoleCpu(C()).PC, Find(writer, "JR Stir"));
}

TEST_F(BenchLabels, StepOverComesBackAfterTheCallAndStepOutLeavesIt)
{
    const uint16_t call = Find(Label("CartStart"), "CALL VdpSetRegisters");
    DebugRunTo(C(), call);
    ASSERT_TRUE(RunToStop());
    EXPECT_EQ(DebugLastStop(C()).Reason, StopReason::RunTo);
    ASSERT_EQ(ConsoleCpu(C()).PC, call);
    // Taken before the call runs, as the value that both ways past it have to restore.
    const uint16_t stack = ConsoleCpu(C()).SP;

    // Save the moment of the call: step over it in one console, into and out of it in another.
    std::vector<uint8_t> afterOver;
    DebugStep(C());
    RunFrame(C(), FrameInput{});
    ASSERT_TRUE(DebugStopped(C()));
    // A plain step goes into the routine: PC is at its first instruction and SP is two lower, for
    // the return address just pushed.
    EXPECT_EQ(ConsoleCpu(C()).PC, Label("VdpSetRegisters"));
    EXPECT_EQ(ConsoleCpu(C()).SP, stack - 2);
    DebugStepOut(C());
    RunFrame(C(), FrameInput{});
    ASSERT_TRUE(DebugStopped(C()));
    EXPECT_EQ(DebugLastStop(C()).Reason, StopReason::StepOut);
    // The CALL instruction is three bytes long, so the return lands at call + 3.
    EXPECT_EQ(ConsoleCpu(C()).PC, call + 3);
    EXPECT_EQ(ConsoleCpu(C()).SP, stack);

    // The first console is already past the call, so a second one is run to it from the start.
    // Both get idle input on each frame and so arrive in the same state.
    auto other = Build("bench.rom");
    ASSERT_NE(other->Console, nullptr);
    Console& second = *other->Console;
    DebugRunTo(second, call);
    for (int frame = 0; frame < 600 && !DebugStopped(second); ++frame) RunFrame(second, FrameInput{});
    ASSERT_EQ(ConsoleCpu(second).PC, call);
    DebugStepOver(second);
    RunFrame(second, FrameInput{});
    ASSERT_TRUE(DebugStopped(second));
    EXPECT_EQ(DebugLastStop(second).Reason, StopReason::StepOver);
    EXPECT_EQ(ConsoleCpu(second).PC, call + 3);
    EXPECT_EQ(ConsoleCpu(second).SP, stack);
    // Both came to the same place by their own ways.
    EXPECT_EQ(std::memcmp(&ConsoleCpu(second), &ConsoleCpu(C()), RegistersSize), 0);
}

TEST_F(BenchLabels, TheTraceHoldsTheInstructionsStepped)
{
    // A trace of 8 followed by 12 steps has to drop its oldest entries. What remains is seen[4] to
    // seen[11], with index 0 the oldest.
    SetDebugTrace(C(), 8);
    const uint16_t stirNext = Label("StirNext");
    DebugRunTo(C(), stirNext);
    ASSERT_TRUE(RunToStop());
    std::vector<uint16_t> seen;
    for (int step = 0; step < 12; ++step) {
        // Noted before the step, while PC is still the address of the instruction about to run,
        // which is what a trace entry records.
        seen.push_back(ConsoleCpu(C()).PC);
        DebugStep(C());
        RunFrame(C(), FrameInput{});
        ASSERT_TRUE(DebugStopped(C()));
    }
    ASSERT_EQ(DebugTraceCount(C()), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(DebugTraceAt(C(), i).PC, seen[seen.size() - 8 + i]) << i;
        EXPECT_EQ(DebugTraceAt(C(), i).Bytes[0], DebugPeek(C(), seen[seen.size() - 8 + i]));
    }
}

TEST_F(BenchLabels, RunFramePassesOverBreakpointsAndAClearedConsoleRunsPlain)
{
    const uint16_t stirNext = Label("StirNext");
    const int number = AddBreakpoint(C(), {BreakKind::Execute, stirNext, stirNext, {}});
    ASSERT_GE(number, 0);
    ASSERT_TRUE(RunToStop());
    // This request covers the next RunFrame: the breakpoint stays set, yet the frame runs through
    // to its end.
    DebugRunFrame(C());
    RunFrame(C(), FrameInput{});
    EXPECT_FALSE(DebugStopped(C()));
    EXPECT_TRUE(AtFrameEnd(C()));
    EXPECT_TRUE(RemoveBreakpoint(C(), number));
    // With its last breakpoint gone and no step pending, the console is no longer armed.
    EXPECT_FALSE(DebugArmed(C()));
    RunFrame(C(), FrameInput{});
    EXPECT_FALSE(DebugStopped(C()));
    // Ports end at 0xFF, so a range reaching 0x100 is refused with -1 instead of being cut to fit.
    EXPECT_EQ(AddBreakpoint(C(), {BreakKind::PortIn, 0x10, 0x100, {}}), -1);
}

TEST_F(BenchLabels, RegistersWrittenAtAStopAreTheOnesTheProcessorGoesOnWith)
{
    const uint16_t stirNext = Label("StirNext");
    ASSERT_GE(AddBreakpoint(C(), {BreakKind::Execute, stirNext, stirNext, {}}), 0);
    ASSERT_TRUE(RunToStop());
    ASSERT_EQ(ConsoleCpu(C()).HL, Label("StirArea"));
    // The loop stirs one byte a round: from 0x40 bytes further on, with two rounds left.
    CpuState changed = ConsoleCpu(C());
    changed.HL = static_cast<uint16_t>(Label("StirArea") + 0x40);
    // Two rounds, because with one the loop would end and not return to StirNext. After one more
    // round HL is 0x41 past StirArea and one round is left. The low byte of BC is kept as it was.
    changed.BC = static_cast<uint16_t>((2 << 8) | (changed.BC & 0xFF));
    SetConsoleCpu(C(), changed);
    EXPECT_EQ(ConsoleCpu(C()).HL, changed.HL);
    RunFrame(C(), FrameInput{});
    ASSERT_TRUE(DebugStopped(C()));
    EXPECT_EQ(ConsoleCpu(C()).PC, stirNext);
    EXPECT_EQ(ConsoleCpu(C()).HL, Label("StirArea") + 0x41);
    EXPECT_EQ(ConsoleCpu(C()).BC >> 8, 1);
}

// Every memory of the editor, at its edges and where the console keeps bytes read-only.
TEST_F(BenchLabels, PokesWriteWhereTheConsoleWouldAndRefuseItsReadOnlyBytes)
{
    struct Case {
        DebugMemory Memory;
        uint32_t Address;
        bool Written;
    };
    // Apart from the processor's space, each memory is tried at its first byte, its last byte and
    // the first address past it: 0x3FF and 0x400 for the console's RAM, for example.
    const Case cases[] = {
        {DebugMemory::Cpu, RamBase + 0x10, true},  {DebugMemory::Cpu, RamEnd, true},
        {DebugMemory::Cpu, BiosBase, false},       {DebugMemory::Cpu, CartridgeBase, false},
        {DebugMemory::Cpu, 0xFFFF, false},         {DebugMemory::Cpu, 0x4000, false},
        {DebugMemory::Cpu, 0x10000, false},        {DebugMemory::ConsoleRam, 0, true},
        {DebugMemory::ConsoleRam, 0x3FF, true},    {DebugMemory::ConsoleRam, 0x400, false},
        {DebugMemory::ModuleRam, 0, true},         {DebugMemory::ModuleRam, 0x7FFF, true},
        {DebugMemory::ModuleRam, 0x8000, false},   {DebugMemory::Video, 0, true},
        {DebugMemory::Video, 0x3FFF, true},        {DebugMemory::Video, 0x4000, false},
    };
    for (const Case& test : cases) {
        const uint8_t before = DebugRead(C(), test.Memory, test.Address);
        // The exclusive or makes the value differ from what was there (0xFF becomes 0xA5), so a
        // poke that wrongly did or did not write is seen.
        const uint8_t value = static_cast<uint8_t>(before ^ 0x5A);
        EXPECT_EQ(DebugPoke(C(), test.Memory, test.Address, value), test.Written)
            << static_cast<int>(test.Memory) << " " << std::hex << test.Address;
        if (test.Address < DebugMemorySize(test.Memory)) {
            EXPECT_EQ(DebugRead(C(), test.Memory, test.Address), test.Written ? value : before)
                << static_cast<int>(test.Memory) << " " << std::hex << test.Address;
        }
    }
    // The console's RAM is one kilobyte seen eight times; the chip's memory is what it reads.
    EXPECT_EQ(DebugPeek(C(), RamBase + 0x410), DebugPeek(C(), RamBase + 0x10));
    // The first row wrote this byte through the processor's space; here the console RAM's own view
    // must show the same one.
    EXPECT_EQ(DebugRead(C(), DebugMemory::ConsoleRam, 0x10), DebugPeek(C(), RamBase + 0x10));
    EXPECT_EQ(DebugRead(C(), DebugMemory::Video, 0x3FFF), ConsoleVideoMemory(C())[0x3FFF]);
    EXPECT_EQ(DebugRead(C(), DebugMemory::ModuleRam, 0x7FFF), ConsoleModuleRam(C())[0x7FFF]);
}

TEST_F(BenchLabels, PokesFollowTheModuleWhileItsRamHidesTheConsoles)
{
    ASSERT_TRUE(DebugPoke(C(), DebugMemory::ConsoleRam, 0x20, 0x11));
    // Module RAM is indexed by processor address, so this is the byte that will appear at RamBase
    // + 0x20 once the module's upper part is on. The different values tell which memory is being
    // read.
    ASSERT_TRUE(DebugPoke(C(), DebugMemory::ModuleRam, RamBase + 0x20, 0x22));
    EXPECT_EQ(DebugPeek(C(), RamBase + 0x20), 0x11);
    PortOut(C(), PortModuleUpper, ModuleUpperOn);
    EXPECT_EQ(DebugPeek(C(), RamBase + 0x20), 0x22);
    // Hidden, the console's RAM is still the editor's; the processor's space is the module's.
    ASSERT_TRUE(DebugPoke(C(), DebugMemory::ConsoleRam, 0x20, 0x33));
    ASSERT_TRUE(DebugPoke(C(), DebugMemory::Cpu, RamBase + 0x21, 0x44));
    ASSERT_TRUE(DebugPoke(C(), DebugMemory::Cpu, ModuleUpperBase, 0x55));
    // Still 0x22: the poke of 0x33 went to the hidden RAM and did not reach the module's byte at
    // the same address.
    EXPECT_EQ(DebugPeek(C(), RamBase + 0x20), 0x22);
    EXPECT_EQ(DebugRead(C(), DebugMemory::ModuleRam, RamBase + 0x21), 0x44);
    EXPECT_EQ(DebugRead(C(), DebugMemory::ModuleRam, ModuleUpperBase), 0x55);
    EXPECT_EQ(DebugRead(C(), DebugMemory::ConsoleRam, 0x20), 0x33);
    PortOut(C(), PortModuleUpper, 0);
    // Switching the module's part off brings back the console's RAM with the 0x33 poked while it
    // was hidden, and 0x420 shows it again as a repeat of 0x20.
    EXPECT_EQ(DebugPeek(C(), RamBase + 0x20), 0x33);
    EXPECT_EQ(DebugPeek(C(), RamBase + 0x420), 0x33);
    EXPECT_EQ(DebugRead(C(), DebugMemory::ConsoleRam, 0x21), DebugPeek(C(), RamBase + 0x21));
    EXPECT_NE(DebugPeek(C(), ModuleUpperBase), 0x55);  // the page is no one's again
}

TEST_F(BenchLabels, AStopInAFrameRefusesSavesLoadsAndRewindAndLosesNothing)
{
    // Builds up some rewind history and reaches a frame's end, where a state can be saved for the
    // load attempts below.
    for (int frame = 0; frame < 20; ++frame) RunFrame(C(), FrameInput{});
    std::vector<uint8_t> saved(SaveStateMaxSize());
    const size_t savedSize = EncodeSaveState(C(), saved.data());
    ASSERT_GT(savedSize, 0u);
    saved.resize(savedSize);

    const uint16_t stirNext = Label("StirNext");
    const int number = AddBreakpoint(C(), {BreakKind::Execute, stirNext, stirNext, {}});
    ASSERT_GE(number, 0);
    ASSERT_TRUE(RunToStop());
    ASSERT_TRUE(DebugFrameUnfinished(C()));
    ASSERT_NE(ConsoleHeldMidFrame(C()), nullptr);
    const CpuState held = ConsoleCpu(C());
    const int64_t available = RewindAvailable(C());
    // With history at hand, the refusal to rewind below cannot be put down to having nothing to go
    // back to.
    ASSERT_GT(available, 2);

    // The fill makes any byte written by the refused save visible.
    std::vector<uint8_t> bytes(SaveStateMaxSize(), 0xA5);
    EXPECT_EQ(EncodeSaveState(C(), bytes.data()), 0u);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0xA5; }));
    // Null means loaded, and anything else is the reason for refusing. The saved bytes are good,
    // so the refusal must be the one for a console held in a frame.
    const char* refusal = DecodeSaveState(C(), saved.data(), saved.size());
    ASSERT_NE(refusal, nullptr);
    EXPECT_STREQ(refusal, ConsoleHeldMidFrame(C()));
    EXPECT_FALSE(RewindFrames(C(), 1));
    EXPECT_EQ(std::memcmp(&ConsoleCpu(C()), &held, RegistersSize), 0);
    EXPECT_EQ(RewindAvailable(C()), available);
    EXPECT_TRUE(DebugFrameUnfinished(C()));

    // The frame finished, all three are the console's again.
    RemoveBreakpoint(C(), number);
    RunFrame(C(), FrameInput{});
    ASSERT_FALSE(DebugFrameUnfinished(C()));
    EXPECT_EQ(ConsoleHeldMidFrame(C()), nullptr);
    EXPECT_GT(EncodeSaveState(C(), bytes.data()), 0u);
    EXPECT_TRUE(RewindFrames(C(), 1));
    EXPECT_EQ(DecodeSaveState(C(), saved.data(), saved.size()), nullptr);
}

}  // namespace

namespace {

// A plain cartridge's bytes are the debugger's to show as the file has them, its whole length
// (not the 32 KB it is mapped into), as a MegaCart's are.
TEST(DebuggerCartridge, APlainCartridgesBytesAreShownAsGiven)
{
    std::vector<uint8_t> image = BlankCartridge();
    // Five extra bytes and a last byte unlike its neighbours make a length that was rounded,
    // padded or cut show up in the comparison.
    image.resize(image.size() + 5, 0x3C);
    image.back() = 0xC9;
    // The image is passed by value, so the comparison below is against a separate copy and not the
    // bytes the console was given.
    const auto built = BuildConsoleOf(BlankBios(), image, QuietOptions());
    ASSERT_NE(built->Console, nullptr);
    const std::span<const uint8_t> shown = ConsoleCartridge(*built->Console);
    ASSERT_EQ(shown.size(), image.size());
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), image.begin()));
}

}  // namespace
