// Memory: start-up's "FAILED" rows when an allocation is refused, and frames that allocate
// nothing. This program replaces the allocation functions, so every allocation passes here.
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

// Counts allocations made through the operator new forms replaced here and can refuse one chosen
// nothrow array allocation. The refusal tests make the first, second or third such call of a start
// fail, then check the printed text and the memory pointers before and after StopMachine. The
// frame test reads the counter at two polls of a running program and expects no difference. The
// counters are global, so the nothrow count has to be zeroed right before each start that refuses
// a call.
size_t Allocations = 0;
int NothrowArrayCalls = 0;
int RefuseNothrowArrayCall = 0;  // 1 = the first; 0 = refuse none

void* Allocate(std::size_t size)
{
    ++Allocations;
    // malloc(0) may return null, which operator new would take for a lack of memory, so a zero
    // size asks for one byte.
    return std::malloc(size == 0 ? 1 : size);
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

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    // The count goes up before the comparison, so it starts at 1 and a setting of 0 never matches.
    // With a setting of 2 the first call gets memory, the second gets null and the third gets
    // memory again.
    if (++NothrowArrayCalls == RefuseNothrowArrayCall) {
        return nullptr;
    }
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

class Allocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedVerbose_ = VerboseLevel;
        std::memcpy(savedBios_, BiosPath, sizeof BiosPath);
        const std::string bios = WriteTempFile("busy.bios", BusyBios());
        // Strictly less, because strcpy also writes the terminating zero.
        ASSERT_LT(bios.size(), sizeof BiosPath);
        std::strcpy(BiosPath, bios.c_str());
        cartridge_ = WriteTempFile("plain.rom", PatternImage(4096, 0x55, 0xAA));
        ResetHooks();
        NothrowArrayCalls = 0;
        RefuseNothrowArrayCall = 0;
    }

    void TearDown() override
    {
        RefuseNothrowArrayCall = 0;
        StopMachine();
        VerboseLevel = savedVerbose_;
        std::memcpy(BiosPath, savedBios_, sizeof BiosPath);
    }

    std::string cartridge_;

private:
    uint8_t savedVerbose_ = 0;
    char savedBios_[PathBufferSize] = {};
};

struct RefusalCase {
    const char* Name;
    int Refused;  // which of the two memories is refused
    const char* Expected;
};

const RefusalCase RefusalCases[] = {
    {"CpuMemory", 1, "Allocating 64kB for CPU address space...FAILED\n"},
    {"VideoRam", 2,
     "Allocating 64kB for CPU address space...OK\n"
     "Allocating 16kB for VDP address space...FAILED\n"},
};

class Refusal : public Allocation, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, PrintsFailedAndStopFreesWhatWasTaken)
{
    const RefusalCase& c = GetParam();
    for (uint8_t verbose : {DefaultVerboseLevel, uint8_t{0}}) {
        SCOPED_TRACE(int{verbose});
        VerboseLevel = verbose;
        // The loop starts the machine twice; without this the second pass would go on from the
        // first pass's count and the chosen call would not be refused.
        NothrowArrayCalls = 0;
        RefuseNothrowArrayCall = c.Refused;

        ::testing::internal::CaptureStdout();
        const bool started = StartMachine(cartridge_.c_str());
        const std::string output = ::testing::internal::GetCapturedStdout();
        RefuseNothrowArrayCall = 0;

        EXPECT_FALSE(started);
        EXPECT_EQ(output, verbose != 0 ? c.Expected : "");
        EXPECT_EQ(Hooks.Polls, 0);
        // With call 1 refused there is no CPU memory. With call 2 refused the CPU memory is
        // already taken, and a failed start keeps it until StopMachine.
        EXPECT_EQ(CpuMemory != nullptr, c.Refused == 2);
        EXPECT_EQ(VideoRam, nullptr);
        StopMachine();  // the leak checker of the sanitizer build sees a memory left behind
        EXPECT_EQ(CpuMemory, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Memories, Refusal, ::testing::ValuesIn(RefusalCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(Allocation, RefusedMegaCartImageFailsAndStopFreesTheRest)
{
    std::vector<uint8_t> image = PatternImage(4 * BankSize, 0x12, 0x34);
    // The header bytes AA 55 go at the start of the last of the four banks, not at the start of
    // the image.
    image[3 * BankSize] = 0xAA;
    image[3 * BankSize + 1] = 0x55;
    const std::string path = WriteTempFile("megacart.rom", image);
    VerboseLevel = DefaultVerboseLevel;
    NothrowArrayCalls = 0;
    RefuseNothrowArrayCall = 3;  // after both memories

    ::testing::internal::CaptureStdout();
    const bool started = StartMachine(path.c_str());
    const std::string output = ::testing::internal::GetCapturedStdout();
    RefuseNothrowArrayCall = 0;

    EXPECT_FALSE(started);
    // Takes the text after the last row's dots, so the rows printed before it do not matter.
    EXPECT_EQ(output.substr(output.rfind("...") + 3), "FAILED\n");
    EXPECT_EQ(MegaCartBanks, 0u);
    StopMachine();
    EXPECT_EQ(CpuMemory, nullptr);
}

// The readings at polls 2 and 40 leave out what start-up and the first poll allocate.
constexpr int FirstCountedFrame = 2;
constexpr int LastFrame = 40;
size_t AllocationsAtFirst = 0;
size_t AllocationsAtLast = 0;
uint8_t RamAtLast = 0;

// Runs inside the counted stretch, so it stores into plain globals: anything allocated here after
// the first reading would show up in the second.
void CountAllocations(int poll)
{
    if (poll == FirstCountedFrame) {
        AllocationsAtFirst = Allocations;
    }
    if (poll == LastFrame) {
        AllocationsAtLast = Allocations;
        RamAtLast = CpuMemory[0x7000];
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
