// The scanline loop: budgets, the order of the frame work, autofire, the frame interrupt
// and the collision check.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console_fixture.h"

namespace {

using ScanlineLoop = ConsoleTest;

// Blank is what remains of VPeriod after 192 lines of HPeriod: 60000 - 192 * 215 = 18720.
struct BudgetCase {
    int32_t HPeriod;
    int32_t VPeriod;
    int32_t Blank;
};

const BudgetCase BudgetCases[] = {
    {215, 60000, 18720},
    {300, 76800, 19200},
    {100, 100000, 80800},
};

class Budgets : public ConsoleTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(Budgets, FrameIs192LinesAndOneBlankThatFillsVPeriod)
{
    const BudgetCase& row = GetParam();
    ConsoleOptions options = GetConsoleOptions(c);
    options.HPeriod = row.HPeriod;
    options.VPeriod = row.VPeriod;
    SetConsoleOptions(c, options);
    RunToFrameEnd();
    for (int frame = 0; frame < 2; ++frame) {
        int64_t total = 0;
        for (int call = 0; call < LinesPerFrame; ++call) {
            const bool blank = call == VisibleLines;
            EXPECT_EQ(LineTick(c, cpu_), blank ? IntQuit : IntNone) << "call " << call;
            ASSERT_EQ(cpu_.CyclePeriod, blank ? row.Blank : row.HPeriod) << "call " << call;
            EXPECT_EQ(c.Counters.ScanLine, call);
            total += cpu_.CyclePeriod;
        }
        EXPECT_EQ(total, row.VPeriod);
    }
    EXPECT_EQ(Hooks.Polls, 1) << "the scanline loop calls no front end";
    EXPECT_EQ(Hooks.Displays, 1);
}

INSTANTIATE_TEST_SUITE_P(Periods, Budgets, ::testing::ValuesIn(BudgetCases));

TEST_F(ScanlineLoop, FirstCallDrawsLine1AndTheFirstFrameEndsAfter192Calls)
{
    constexpr uint8_t Backdrop = 0x05;
    constexpr uint8_t Untouched = 0xEE;
    WriteRegister(1, 0x80);  // graphics I, display off: a drawn line is all backdrop
    WriteRegister(7, Backdrop);
    std::memset(c.Video.Image, Untouched, sizeof c.Video.Image);

    LineTick(c, cpu_);

    EXPECT_EQ(c.Counters.ScanLine, 1);
    const uint8_t* line0 = c.Video.Image + PictureTop * ScreenImageWidth;
    const uint8_t* line1 = line0 + ScreenImageWidth;
    for (int x = 0; x < ScreenImageWidth; ++x) {
        ASSERT_EQ(line0[x], Untouched) << x;
        ASSERT_EQ(line1[x], Backdrop) << x;
    }
    int calls = 1;
    do {
        ++calls;
    } while (LineTick(c, cpu_) == IntNone && calls < 1000);
    EXPECT_EQ(calls, VisibleLines) << "the frame ends at the blank's call";
}

// ---------------------------------------------------------------------------------------------
// Order of the frame work

struct OrderSeen {
    uint16_t JoyAtSound;
    uint8_t StatusAtDisplay;
};

OrderSeen Seen;
// The console the sound and display hooks look at.
const Console* Watched = nullptr;

void HoldFireA(int)
{
    JoyState[0] = JoyState[1] = static_cast<uint16_t>(JoyIdle & ~JoyFireA);
}

void SoundSeesJoyState(int32_t, uint32_t, int32_t)
{
    RecordEvent(FrameEvent::Sound);
    Seen.JoyAtSound = Watched->Controllers.Words[0];
}

void DisplaySeesStatus()
{
    Seen.StatusAtDisplay = Watched->Video.Vdp.Status;
}

TEST_F(ScanlineLoop, FramePollDisplayThenAutofireSoundAndStatus)
{
    ChangeOptions([](ConsoleOptions& options) { options.AutofireA = true; });
    c.Counters.AutofirePhase = 3;  // this frame's phase is 4: fire reads released
    Hooks.OnPoll = HoldFireA;
    Hooks.OnDisplay = DisplaySeesStatus;
    PsgReset(c.Psg, SoundSeesJoyState);
    PsgSync(c.Psg, PsgModeSynchronous);
    PsgWrite(c.Psg, 0x90);  // a change held back for the frame end
    c.Video.Vdp.Status = VdpStatusCollision | VdpStatusSpriteNumber;
    Seen = {};
    Watched = &c;

    const uint16_t code = RunToFrameEnd();

    ASSERT_EQ(Hooks.EventCount, 3);
    EXPECT_EQ(Hooks.Events[0], FrameEvent::Poll);
    EXPECT_EQ(Hooks.Events[1], FrameEvent::Display);
    EXPECT_EQ(Hooks.Events[2], FrameEvent::Sound) << "the frame work waits for the next frame's input";
    EXPECT_EQ(Seen.JoyAtSound, JoyIdle) << "autofire runs on the words given and before the sound";
    EXPECT_EQ(Seen.StatusAtDisplay, VdpStatusCollision | VdpStatusSpriteNumber)
        << "the frame flag is raised after the picture is shown";
    EXPECT_EQ(c.Video.Vdp.Status, VdpStatusFrame | VdpStatusSpriteNumber);
    EXPECT_EQ(code, IntNone);
    EXPECT_EQ(cpu_.CyclePeriod, DefaultVPeriod - VisibleLines * DefaultHPeriod);
}

// ---------------------------------------------------------------------------------------------
// Autofire

struct AutofireCase {
    const char* Name;
    bool A;
    bool B;
    uint16_t Stored;    // what the front end writes every frame
    uint16_t Released;  // what the words read in phases 4-7
};

// Fire A is bit 6 and fire B bit 14, and releasing a button sets its bit. With both flags on,
// 0xBFB3 becomes 0xFFF3 and key 3 stays in the low bits. With only A on, 0xBEBF becomes 0xBEFF, so
// fire B and up are still held.
const AutofireCase AutofireCases[] = {
    {"AOnFireAHeld", true, false, 0xFFBF, 0xFFFF},         {"BOnFireBHeld", false, true, 0xBFFF, 0xFFFF},
    {"BothOnBothHeld", true, true, 0xBFB3, 0xFFF3},        {"AOnBothHeld", true, false, 0xBEBF, 0xBEFF},
    {"OffLeavesWordsAlone", false, false, 0x1234, 0x1234},
};

// Frames 1-16 after the phase was 0: the new phase is 4-7 in these frames.
const bool ReleasedInFrame[16] = {false, false, false, true, true, true, true, false,
                                  false, false, false, true, true, true, true, false};

uint16_t StoredWord;

void StoreWord(int)
{
    // Autofire changes JoyState in place, so the held word must be stored again at every poll;
    // otherwise a released button would stay released in phases 0-3.
    JoyState[0] = JoyState[1] = StoredWord;
}

class Autofire : public ConsoleTest, public ::testing::WithParamInterface<AutofireCase> {};

TEST_P(Autofire, HeldButtonsReadReleasedInPhases4To7OnBothControllers)
{
    const AutofireCase& row = GetParam();
    ConsoleOptions options = GetConsoleOptions(c);
    options.AutofireA = row.A;
    options.AutofireB = row.B;
    SetConsoleOptions(c, options);
    StoredWord = row.Stored;
    Hooks.OnPoll = StoreWord;
    for (int frame = 0; frame < 16; ++frame) {
        RunToFrameEnd();
        const uint16_t expected = ReleasedInFrame[frame] ? row.Released : row.Stored;
        EXPECT_EQ(c.Controllers.Words[0], expected) << "frame " << frame + 1;
        EXPECT_EQ(c.Controllers.Words[1], expected) << "frame " << frame + 1;
        EXPECT_EQ(c.Counters.AutofirePhase, (frame + 1) & 7);
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, Autofire, ::testing::ValuesIn(AutofireCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// ---------------------------------------------------------------------------------------------
// Frame interrupt and quitting

struct InterruptCase {
    const char* Name;
    uint8_t Reg1;
    bool HalfWritten;  // the console program sent only the first byte of a control pair
    uint16_t Expected;
};

// Bit 5 of register 1 enables the frame interrupt: it is set in 0xE0 and 0xA0 and clear in 0xC0.
// 0xA0 also has the display bit, bit 6, clear, which shows that the interrupt does not depend on
// the picture being on.
const InterruptCase InterruptCases[] = {
    {"EnabledLatchEmpty", 0xE0, false, NmiVector}, {"EnabledDisplayOff", 0xA0, false, NmiVector},
    {"EnabledHalfWritten", 0xE0, true, IntNone},   {"Disabled", 0xC0, false, IntNone},
    {"DisabledHalfWritten", 0xC0, true, IntNone},
};

class FrameInterrupt : public ConsoleTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(FrameInterrupt, RequestedWhenEnabledAndNoControlPairIsOpen)
{
    const InterruptCase& row = GetParam();
    WriteRegister(1, row.Reg1);
    if (row.HalfWritten) {
        PortOut(c, 0xBF, 0x00);
    }
    EXPECT_EQ(RunToFrameEnd(), row.Expected);
    EXPECT_EQ(c.Video.Vdp.LatchEmpty, !row.HalfWritten) << "the frame end leaves the latch alone";
}

INSTANTIATE_TEST_SUITE_P(States, FrameInterrupt, ::testing::ValuesIn(InterruptCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(ScanlineLoop, InterruptComesEveryFrameUnreadAndReturnsOnceThePairIsComplete)
{
    WriteRegister(1, 0xE0);
    EXPECT_EQ(RunToFrameEnd(), NmiVector);
    EXPECT_EQ(RunToFrameEnd(), NmiVector) << "no status read in between";
    PortOut(c, 0xBF, 0x00);
    EXPECT_EQ(RunToFrameEnd(), IntNone);
    PortOut(c, 0xBF, 0x40);
    EXPECT_EQ(RunToFrameEnd(), NmiVector);
}

// The program's quit request is the program's: the console's frame still ends with its interrupt,
// so that a caller that takes control at every frame loses none.
TEST_F(ScanlineLoop, QuitRequestLeavesTheInterruptAlone)
{
    WriteRegister(1, 0xE0);
    c.Video.Vdp.Status = VdpStatusSpriteNumber;
    Hooks.QuitAtPoll = 1;

    EXPECT_EQ(RunToFrameEnd(), NmiVector);
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(RunToFrameEnd(), NmiVector);

    EXPECT_EQ(Hooks.Displays, 2);
    EXPECT_NE(c.Video.Vdp.Status & VdpStatusFrame, 0);
}

// ---------------------------------------------------------------------------------------------
// Collision check

constexpr uint16_t SpriteAttributes = 0x1B00;  // register 5 = 0x36
// Register 6 counts in steps of 0x800, so 7 * 0x800 = 0x3800; register 5 counts in steps of 0x80,
// so 0x36 * 0x80 = 0x1B00.
constexpr uint16_t SpritePatterns = 0x3800;    // register 6 = 0x07
// As the Y byte of an entry, this value ends the sprite list, so whatever follows it in the table
// is not evaluated.
constexpr uint8_t SpriteListEnd = 0xD0;

struct CollisionCase {
    const char* Name;
    uint8_t Reg0;
    uint8_t Reg1;
    bool Overlap;
    bool Expected;
};

// Bit 4 of register 1 selects text mode (0xD0) and bit 3 multicolour (0xC8), while bit 1 of
// register 0 selects graphics II. Every row has the display on and the frame interrupt off.
const CollisionCase CollisionCases[] = {
    {"TextModeOverlapping", 0x00, 0xD0, true, false},   {"Graphics1Overlapping", 0x00, 0xC0, true, true},
    {"Graphics1Apart", 0x00, 0xC0, false, false},       {"Graphics2Overlapping", 0x02, 0xC0, true, true},
    {"MulticolourOverlapping", 0x00, 0xC8, true, true},
};

// Two solid 8x8 sprites, at the same place or far apart, in the attribute table and also at 0:
// text mode decodes the sprite table position to 0.
void PlaceSprites(uint8_t (&vram)[VideoRamSize], bool overlap)
{
    for (uint16_t table : {uint16_t{0}, SpriteAttributes}) {
        const uint8_t secondX = overlap ? 52 : 120;
        const uint8_t sprites[] = {50, 50, 0, 15, 50, secondX, 0, 15, SpriteListEnd};
        std::memcpy(&vram[table], sprites, sizeof sprites);
    }
    std::memset(&vram[SpritePatterns], 0xFF, 8);
}

class CollisionCheck : public ConsoleTest, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionCheck, RunsOutsideTextModeAfterTheFlagIsCleared)
{
    const CollisionCase& row = GetParam();
    PlaceSprites(c.Video.Ram, row.Overlap);
    WriteRegister(5, 0x36);
    WriteRegister(6, 0x07);
    WriteRegister(0, row.Reg0);
    WriteRegister(1, row.Reg1);
    c.Video.Vdp.Status = VdpStatusCollision | VdpStatusSpriteNumber;  // left over from the last frame

    RunToFrameEnd();

    EXPECT_EQ((c.Video.Vdp.Status & VdpStatusCollision) != 0, row.Expected);
    EXPECT_NE(c.Video.Vdp.Status & VdpStatusFrame, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, CollisionCheck, ::testing::ValuesIn(CollisionCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The accurate picture finds collisions while it draws the lines: a frame end raises the frame
// flag and leaves the other bits as the lines and the last status read left them.
struct LineStatusCase {
    const char* Name;
    uint8_t SpriteY;  // both sprites
    uint8_t StatusBefore;
    uint8_t Expected;  // collision and fifth-sprite bits after the frame
};

// A sprite at Y 200 lies wholly below the 192 visible lines, so drawing the lines never meets the
// overlap.
const LineStatusCase LineStatusCases[] = {
    {"OverlapOnVisibleLines", 50, 0x00, VdpStatusCollision},
    {"OverlapBelowTheLastLine", 200, 0x00, 0x00},  // the frame-end test of the simplified picture sees it
    {"EarlierCollisionStaysUntilRead", 200, VdpStatusCollision, VdpStatusCollision},
};

class LineStatus : public ConsoleTest, public ::testing::WithParamInterface<LineStatusCase> {};

TEST_P(LineStatus, FrameEndOnlyRaisesTheFrameFlag)
{
    const LineStatusCase& row = GetParam();
    VdpSetAccurate(c.Video, true);
    const uint8_t sprites[] = {row.SpriteY, 50, 0, 15, row.SpriteY, 52, 0, 15, SpriteListEnd};
    std::memcpy(&c.Video.Ram[SpriteAttributes], sprites, sizeof sprites);
    std::memset(&c.Video.Ram[SpritePatterns], 0xFF, 8);
    WriteRegister(5, 0x36);
    WriteRegister(6, 0x07);
    WriteRegister(0, 0x00);
    WriteRegister(1, 0xC0);
    RunToFrameEnd();  // the first frame set the frame flag; clear it the way a program does
    VdpReadStatus(c.Video);
    c.Video.Vdp.Status = row.StatusBefore;

    RunToFrameEnd();

    EXPECT_EQ(c.Video.Vdp.Status & (VdpStatusCollision | VdpStatusFifthSprite), row.Expected);
    EXPECT_NE(c.Video.Vdp.Status & VdpStatusFrame, 0);
    EXPECT_EQ(c.Video.Vdp.Status & VdpStatusSpriteNumber, 2) << "the evaluation stopped at the entry holding 0xD0";
}

INSTANTIATE_TEST_SUITE_P(Sprites, LineStatus, ::testing::ValuesIn(LineStatusCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The accurate picture: line 192 is a budget of its own, the frame flag and the interrupt come at
// its end, and the blank fills the rest of the 262 (313) lines.
struct AccurateFrameCase {
    const char* Name;
    bool Pal;
    int32_t Lines;
};

const AccurateFrameCase AccurateFrameCases[] = {{"Ntsc", false, 262}, {"Pal", true, 313}};

class AccurateFrame : public ConsoleTest, public ::testing::WithParamInterface<AccurateFrameCase> {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        ConsoleOptions options = GetConsoleOptions(c);
        options.AccurateVideo = true;
        options.Pal = GetParam().Pal;
        SetConsoleOptions(c, options);
    }
};

TEST_P(AccurateFrame, Line192HasABudgetOfItsOwnBeforeTheFrameFlag)
{
    const AccurateFrameCase& row = GetParam();
    EXPECT_EQ(c.HPeriod, 228);
    EXPECT_EQ(c.VPeriod, row.Lines * 228);
    WriteRegister(1, 0xE0);
    RunToFrameEnd();
    for (int frame = 0; frame < 2; ++frame) {
        VdpReadStatus(c.Video);
        int64_t total = 0;
        for (int call = 0; call < AccurateLinesPerFrame; ++call) {
            const bool blank = call == VisibleLines + 1;
            ASSERT_EQ(LineTick(c, cpu_), blank ? IntQuit : IntNone) << "call " << call;
            ASSERT_EQ(c.Counters.ScanLine, call);
            ASSERT_EQ(cpu_.CyclePeriod, blank ? (row.Lines - VisibleLines - 1) * 228 : 228) << "call " << call;
            ASSERT_EQ((c.Video.Vdp.Status & VdpStatusFrame) != 0, false) << "call " << call;
            if (blank) {
                // The frame work, with the flag and its interrupt, opens the next frame.
                const uint16_t idle[ControllerCount] = {JoyIdle, JoyIdle};
                ASSERT_EQ(FinishBlank(c, idle), NmiVector);
                ASSERT_NE(c.Video.Vdp.Status & VdpStatusFrame, 0);
            }
            total += cpu_.CyclePeriod;
        }
        EXPECT_EQ(total, c.VPeriod);
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, AccurateFrame, ::testing::ValuesIn(AccurateFrameCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The accurate picture's NMI follows the rising edge of the chip's output, frame flag AND enable.
class AccurateInterrupt : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        ChangeOptions([](ConsoleOptions& options) { options.AccurateVideo = true; });
        PowerOnConsole(c);
        c.Cpu = CpuState{};
        c.Cpu.ExactTiming = 1;
    }
};

TEST_F(AccurateInterrupt, AnUnreadFrameFlagBringsNoFurtherInterrupt)
{
    WriteRegister(1, 0xE0);
    EXPECT_EQ(RunToFrameEnd(), NmiVector);
    EXPECT_EQ(RunToFrameEnd(), IntNone) << "the flag was never read: the output stayed high";
    VdpReadStatus(c.Video);
    EXPECT_EQ(RunToFrameEnd(), NmiVector);
}

TEST_F(AccurateInterrupt, AHalfWrittenControlPairHoldsNothingBack)
{
    WriteRegister(1, 0xE0);
    PortOut(c, 0xBF, 0x00);
    EXPECT_EQ(RunToFrameEnd(), NmiVector);
}

TEST_F(AccurateInterrupt, EnablingWithTheFlagPendingInterruptsAfterThatInstruction)
{
    WriteRegister(1, 0xC0);
    RunToFrameEnd();  // the flag sets, the interrupt is off
    LineTick(c, cpu_);
    LineTick(c, cpu_);
    const uint8_t line = c.Counters.ScanLine;
    c.Cpu.CycleCount = 100;
    WriteRegister(1, 0xE0);
    EXPECT_EQ(c.Cpu.CycleCount, 0) << "the budget ends with the writing instruction";
    EXPECT_EQ(LineTick(c, cpu_), NmiVector);
    EXPECT_EQ(c.Counters.ScanLine, line) << "not a line's end";
    EXPECT_EQ(cpu_.CyclePeriod, 100) << "the rest of the budget follows the interrupt";
    LineTick(c, cpu_);
    EXPECT_EQ(c.Counters.ScanLine, line + 1);

    // Off and on again while the flag still waits: a new edge.
    WriteRegister(1, 0xC0);
    EXPECT_EQ(LineTick(c, cpu_), IntNone);
    WriteRegister(1, 0xE0);
    EXPECT_EQ(LineTick(c, cpu_), NmiVector);
}

TEST_F(AccurateInterrupt, EnablingWithoutTheFlagWaitsForTheFrame)
{
    VdpReadStatus(c.Video);
    c.Cpu.CycleCount = 100;
    WriteRegister(1, 0xE0);
    EXPECT_EQ(c.Cpu.CycleCount, 100);
    EXPECT_EQ(RunToFrameEnd(), NmiVector);
}

TEST_F(AccurateInterrupt, PowerOnStartsInTheBlankWithAClearStatus)
{
    PowerOnConsole(c);
    EXPECT_EQ(c.Counters.ScanLine, VisibleLines + 1);
    EXPECT_EQ(c.Video.Vdp.Status, 0);
    LineTick(c, cpu_);
    EXPECT_EQ(c.Counters.ScanLine, 0) << "line 0 is the first drawn";
}

}  // namespace
