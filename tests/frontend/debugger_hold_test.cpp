// The debugger's hold in the front end: F10 and the Debug menu command reach the registered
// opener; the hold between frames outlasts the focus coming back; frames let through are
// counted; a console stopped inside a frame is neither saved over a slot's file nor loaded into.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "debugger.h"
#include "frontend_fixture.h"
#include "keyboard.h"

namespace {

class DebuggerHoldTest : public HeadlessTest {
protected:
    void TearDown() override
    {
        SetDebuggerOpener(nullptr, nullptr);
        RunningConsole = nullptr;
        HeadlessTest::TearDown();
    }
};

void Opened(void* context)
{
    ++*static_cast<int*>(context);
}

void Release(const char* name)
{
    HostKey key;
    ASSERT_TRUE(ParseKeyName(name, key)) << name;
    CharMessage message;
    for (bool down : {true, false}) {
        key.Down = down;
        ASSERT_TRUE(TranslateHostKey(key, message)) << name;
        KeyboardChar(message.Param1, message.Param2);
    }
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(DebuggerHoldTest, F10AndTheMenuCommandOpenTheDebuggerWhenAProgramHasOne)
{
    int opened = 0;
    Release("F10");
    MainWindowProc(NULLHANDLE, WM_COMMAND, MPFROMSHORT(CommandIdDebugger), nullptr);
    EXPECT_EQ(opened, 0);  // no opener: nothing, and nothing breaks
    SetDebuggerOpener(Opened, &opened);
    Release("F10");
    EXPECT_EQ(opened, 1);
    MainWindowProc(NULLHANDLE, WM_COMMAND, MPFROMSHORT(CommandIdDebugger), nullptr);
    EXPECT_EQ(opened, 2);
    Release("F9");  // a neighbour is no debugger key
    EXPECT_EQ(opened, 2);
}

TEST_F(DebuggerHoldTest, TheHoldOutlastsTheFocusAndCountsTheFramesLetThrough)
{
    HoldForDebugger(true);
    EXPECT_TRUE(HeldForDebugger());
    MainWindowProc(NULLHANDLE, WM_ACTIVATE, MPFROMSHORT(FALSE), nullptr);
    EXPECT_EQ(PauseState, PausedByDebugger | PausedInactive);
    MainWindowProc(NULLHANDLE, WM_ACTIVATE, MPFROMSHORT(TRUE), nullptr);
    EXPECT_EQ(PauseState, PausedByDebugger);
    LetDebuggerFrames(2);
    LetDebuggerFrames(1);
    EXPECT_EQ(FrameSteps, 3u);
    HoldForDebugger(false);
    EXPECT_EQ(PauseState, 0u);
    EXPECT_EQ(FrameSteps, 0u);
    // Frames let through while running hold the console after them.
    LetDebuggerFrames(1);
    EXPECT_TRUE(HeldForDebugger());
}

TEST_F(DebuggerHoldTest, AStopInAFrameLeavesTheSlotsFileAndTheConsoleAsTheyWere)
{
    // A loop at 0: JR $.
    auto built = MakeTestConsole({0x18, 0xFE});
    ASSERT_NE(built->Console, nullptr);
    Console& console = *built->Console;
    RunningConsole = &console;
    for (int frame = 0; frame < 3; ++frame) RunFrame(console, FrameInput{});
    const std::string path = (folder / "slot.state").string();
    ASSERT_EQ(SaveStateFile(path.c_str()), nullptr);
    const std::vector<uint8_t> saved = FileBytes(path);
    ASSERT_FALSE(saved.empty());

    for (int frame = 0; frame < 3; ++frame) RunFrame(console, FrameInput{});
    ASSERT_GE(AddBreakpoint(console, {BreakKind::Execute, 0, 0, {}}), 0);
    RunFrame(console, FrameInput{});
    ASSERT_TRUE(DebugFrameUnfinished(console));
    const CpuState held = ConsoleCpu(console);
    const char* refusal = SaveStateFile(path.c_str());
    ASSERT_NE(refusal, nullptr);
    EXPECT_STREQ(refusal, ConsoleHeldMidFrame(console));
    EXPECT_EQ(FileBytes(path), saved);
    EXPECT_STREQ(LoadStateFile(path.c_str()), ConsoleHeldMidFrame(console));
    EXPECT_EQ(ConsoleCpu(console).R, held.R);
    EXPECT_TRUE(DebugFrameUnfinished(console));

    ClearBreakpoints(console);
    RunFrame(console, FrameInput{});
    ASSERT_FALSE(DebugFrameUnfinished(console));
    EXPECT_EQ(LoadStateFile(path.c_str()), nullptr);
}

}  // namespace
