// Memory: start-up's "FAILED" rows when an allocation is refused, what a refusal leaves behind,
// and frames that allocate nothing. This program replaces the allocation functions, so every
// allocation passes here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "busy_program.h"
#include "frame_hooks.h"
#include "machine.h"
#include "rom_files.h"
#include "temp_files.h"
#include "video/video.h"

namespace {

size_t Allocations = 0;
int64_t Live = 0;  // allocations not yet freed
int NothrowCalls = 0;
int RefuseNothrowCall = 0;  // 1 = the first; 0 = refuse none

void* Allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr) {
        ++Allocations;
        ++Live;
    }
    return p;
}

void Free(void* p)
{
    if (p != nullptr) {
        --Live;
    }
    std::free(p);
}

}  // namespace

// Every replacement below allocates and frees through malloc and free; GCC cannot see that the
// pair matches once it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

// Start-up's allocations are the ones that may fail without an exception.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (++NothrowCalls == RefuseNothrowCall) {
        return nullptr;
    }
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}

void operator delete(void* p) noexcept
{
    Free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}

void operator delete[](void* p) noexcept
{
    Free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}

namespace {

class Allocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedVerbose_ = VerboseLevel;
        std::memcpy(savedBios_, BiosPath, sizeof BiosPath);
        const std::string bios = WriteTempFile("busy.bios", BusyBios());
        ASSERT_LT(bios.size(), sizeof BiosPath);
        std::strcpy(BiosPath, bios.c_str());
        cartridge_ = WriteTempFile("plain.rom", PatternImage(4096, 0x55, 0xAA));
        ResetHooks();
        NothrowCalls = 0;
        RefuseNothrowCall = 0;
    }

    void TearDown() override
    {
        RefuseNothrowCall = 0;
        VerboseLevel = savedVerbose_;
        std::memcpy(BiosPath, savedBios_, sizeof BiosPath);
    }

    std::string cartridge_;

private:
    uint8_t savedVerbose_ = 0;
    char savedBios_[PathBufferSize] = {};
};

// The console record (its memories among its members) and its rewind history are allocated
// together before the first line is completed.
struct RefusalCase {
    const char* Name;
    int Refused;  // which of the two allocations is refused
    const char* Expected;
};

const RefusalCase RefusalCases[] = {
    {"Console", 1, "Allocating 64kB for CPU address space...FAILED\n"},
    {"RewindHistory", 2, "Allocating 64kB for CPU address space...FAILED\n"},
};

class Refusal : public Allocation, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, PrintsFailedAndFreesWhatWasTaken)
{
    const RefusalCase& c = GetParam();
    for (uint8_t verbose : {DefaultVerboseLevel, uint8_t{0}}) {
        SCOPED_TRACE(int{verbose});
        VerboseLevel = verbose;
        NothrowCalls = 0;
        RefuseNothrowCall = c.Refused;

        ::testing::internal::CaptureStdout();
        const int64_t liveBefore = Live;
        const bool started = StartMachine(cartridge_.c_str());
        const int64_t liveAfter = Live;
        const std::string output = ::testing::internal::GetCapturedStdout();
        RefuseNothrowCall = 0;

        EXPECT_FALSE(started);
        EXPECT_EQ(output, verbose != 0 ? c.Expected : "");
        EXPECT_EQ(Hooks.Polls, 0);
        EXPECT_EQ(NothrowCalls, c.Refused) << "start-up went on past the refusal";
        EXPECT_EQ(liveAfter, liveBefore) << "a refused start left an allocation behind";
        EXPECT_STREQ(StartFailure.Reason, "FAILED");
        EXPECT_EQ(RunningConsole, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Memories, Refusal, ::testing::ValuesIn(RefusalCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// A MegaCart's banks are copied from the caller's bytes, which the console keeps a view of: its
// start-up asks for nothing past the console and its history, so a refusal after those two
// refuses nothing, and the whole run gives back all it took.
TEST_F(Allocation, MegaCartNeedsNoAllocationOfItsOwn)
{
    std::vector<uint8_t> image = PatternImage(4 * BankSize, 0x12, 0x34);
    image[3 * BankSize] = 0xAA;
    image[3 * BankSize + 1] = 0x55;
    const std::string path = WriteTempFile("megacart.rom", image);
    VerboseLevel = DefaultVerboseLevel;
    Hooks.QuitAtPoll = 1;
    NothrowCalls = 0;
    RefuseNothrowCall = 3;  // after the console and its history

    ::testing::internal::CaptureStdout();
    const int64_t liveBefore = Live;
    const bool started = StartMachine(path.c_str());
    const int64_t liveAfter = Live;
    const std::string output = ::testing::internal::GetCapturedStdout();
    RefuseNothrowCall = 0;

    EXPECT_TRUE(started) << output;
    EXPECT_EQ(NothrowCalls, 2);
    EXPECT_NE(output.find("65536 bytes loaded\n"), std::string::npos) << output;
    EXPECT_EQ(liveAfter, liveBefore) << "the run left an allocation behind";
}

// The readings at polls 2 and 40 leave out what start-up and the first poll allocate.
constexpr int FirstCountedFrame = 2;
constexpr int LastFrame = 40;
size_t AllocationsAtFirst = 0;
size_t AllocationsAtLast = 0;
uint8_t RamAtLast = 0;

void CountAllocations(int poll)
{
    if (poll == FirstCountedFrame) {
        AllocationsAtFirst = Allocations;
    }
    if (poll == LastFrame) {
        AllocationsAtLast = Allocations;
        RamAtLast = RunningConsole->Memory[0x7000];
    }
}

TEST_F(Allocation, RunningFramesAllocateNothing)
{
    VerboseLevel = 0;
    Hooks.OnPoll = CountAllocations;
    Hooks.QuitAtPoll = LastFrame;
    AllocationsAtFirst = AllocationsAtLast = 0;
    RamAtLast = 0;

    ASSERT_TRUE(StartMachine(cartridge_.c_str()));

    EXPECT_EQ(Hooks.Polls, LastFrame);
    // Rules out an empty pass: if the hook never ran, both readings would be 0 and the comparison
    // below would still hold.
    EXPECT_GT(AllocationsAtFirst, 0u) << "start-up's own allocations are counted";
    EXPECT_EQ(AllocationsAtLast, AllocationsAtFirst);
    EXPECT_EQ(RamAtLast, 0x7F) << "the busy program did not run";
}

}  // namespace
