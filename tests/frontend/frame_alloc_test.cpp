// The frame loop's share of the front end allocates nothing: DisplayFrame (shown and skipped
// frames, the scope, measurements with their status line) and the controller merge.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "frontend_fixture.h"

namespace {

std::atomic<long> Allocations{0};

}  // namespace

// Every allocation of this program passes here (plain, array and nothrow forms alike, so that
// what one form allocates another may free), and the count covers the code under test.
namespace {

void* CountedAllocation(std::size_t size) noexcept
{
    Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size)
{
    if (void* p = CountedAllocation(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = CountedAllocation(size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

class FrameAllocation : public HeadlessTest {
protected:
    void TearDown() override
    {
        DesktopClose();
        HeadlessTest::TearDown();
    }
};

TEST_F(FrameAllocation, DisplayFrameAndMergeAllocateNothing)
{
    ASSERT_TRUE(DesktopOpen());
    CartridgeLoaded = true;
    ScopeLines = ScopeOnLines;
    SetWindowScale(0);
    FramePoll();
    const long before = Allocations.load();
    const uint32_t measuredBefore = LastMeasureTime;
    for (int frame = 0; frame < 600; ++frame) {
        DisplayFrame();
        MergeControllers();
    }
    EXPECT_EQ(Allocations.load() - before, 0);
    // The frames above did measure, and so drew the status line.
    EXPECT_NE(LastMeasureTime, measuredBefore);
}

}  // namespace
