// Selectors: which memory a selector names, whose it is, how far it reaches; linear addresses.
//
// Each selector has a 64 KB window of linear addresses of its own, so that a linear address
// leads back to its selector and offset.
#include <mutex>

#include "kernel_internal.h"

namespace {

// One entry of the segment table. Base is borrowed: unmapping clears the entry and leaves the
// memory itself to whoever mapped it.
struct Segment {
    bool InUse = false;
    ProcessId Owner = SystemProcess;
    uint8_t* Base = nullptr;
    uint32_t Size = 0;
    bool Writable = false;
};

constexpr int SegmentSlots = 64;
constexpr Selector SelectorStep = 8;  // the low three bits of a selector are not its index
constexpr int LinearWindowShift = 16;

// Guards Segments. It is held only for the lookup, so a host pointer handed out earlier is not
// tied to the mapping that produced it.
std::mutex SegmentLock;
Segment Segments[SegmentSlots];
// Each thread has its own value and starts as the program; VerifyAccess compares it with a
// segment's owner.
thread_local ProcessId CurrentProcess = ProgramProcess;

// Selector 8 is slot 0 and 512 is slot 63. Selector 0 gives -1, and 12 fails the remainder test.
// Only the number is judged here; callers still check InUse under the lock.
int SlotOf(Selector selector)
{
    const int slot = selector / SelectorStep - 1;
    if (selector % SelectorStep != 0 || slot < 0 || slot >= SegmentSlots) return -1;
    return slot;
}

bool Within(const Segment& segment, uint32_t offset, uint32_t length)
{
    // The first test keeps the subtraction from wrapping, and no sum is formed that a large length
    // could overflow. An offset equal to Size passes with length 0.
    return offset <= segment.Size && length <= segment.Size - offset;
}

}  // namespace

ProcessId KernelCurrentProcess()
{
    return CurrentProcess;
}

void KernelSetCurrentProcess(ProcessId process)
{
    CurrentProcess = process;
}

Selector KernelMapSegment(ProcessId owner, void* base, uint32_t size, bool writable)
{
    // 0 can report failure because the lowest selector handed out is 8. A null base is accepted
    // only for an empty segment.
    if (size > SegmentSizeMax || (base == nullptr && size != 0)) return 0;
    std::lock_guard<std::mutex> hold(SegmentLock);
    for (int slot = 0; slot < SegmentSlots; ++slot) {
        if (!Segments[slot].InUse) {
            Segments[slot] = Segment{true, owner, static_cast<uint8_t*>(base), size, writable};
            return static_cast<Selector>((slot + 1) * SelectorStep);
        }
    }
    return 0;
}

// The slot is free again at once and mapping takes the lowest free one, so the same selector value
// may soon name another segment.
void KernelUnmapSegment(Selector selector)
{
    const int slot = SlotOf(selector);
    if (slot < 0) return;
    std::lock_guard<std::mutex> hold(SegmentLock);
    Segments[slot] = Segment{};
}

// Ownership and write permission are not looked at here; VerifyAccess is the call that checks
// them.
void* KernelFarToHost(FarPointer pointer, uint32_t length)
{
    const int slot = SlotOf(FarSelector(pointer));
    if (slot < 0) return nullptr;
    std::lock_guard<std::mutex> hold(SegmentLock);
    const Segment& segment = Segments[slot];
    if (!segment.InUse || !Within(segment, FarOffset(pointer), length)) return nullptr;
    return segment.Base + FarOffset(pointer);
}

void* KernelLinearToHost(uint32_t linear, uint32_t length)
{
    // Undoes VirtToLin: 0x20010 has window 2, hence slot 1 (selector 16) and offset 0x10.
    // Addresses below 0x10000 belong to no window and give slot -1.
    const int slot = static_cast<int>(linear >> LinearWindowShift) - 1;
    if (slot < 0 || slot >= SegmentSlots) return nullptr;
    const uint32_t offset = linear & (SegmentSizeMax - 1);
    std::lock_guard<std::mutex> hold(SegmentLock);
    const Segment& segment = Segments[slot];
    if (!segment.InUse || !Within(segment, offset, length)) return nullptr;
    return segment.Base + offset;
}

namespace kernelcore {

bool VerifyAccess(Selector selector, uint16_t offset, uint16_t length, uint8_t accessType)
{
    const int slot = SlotOf(selector);
    if (slot < 0) return false;
    std::lock_guard<std::mutex> hold(SegmentLock);
    const Segment& segment = Segments[slot];
    // The owner must match exactly; the system process gets no exception for segments of other
    // processes.
    if (!segment.InUse || segment.Owner != CurrentProcess) return false;
    if (accessType != VerifyRead && accessType != VerifyReadWrite) return false;
    if (accessType == VerifyReadWrite && !segment.Writable) return false;
    return Within(segment, offset, length);
}

bool VirtToLin(Selector selector, uint32_t offset, uint32_t& linear)
{
    const int slot = SlotOf(selector);
    if (slot < 0) return false;
    std::lock_guard<std::mutex> hold(SegmentLock);
    const Segment& segment = Segments[slot];
    // Stricter than Within: the offset just past the end has no linear address, so an empty
    // segment has none at all. On failure linear is left as it was.
    if (!segment.InUse || offset >= segment.Size) return false;
    linear = (static_cast<uint32_t>(slot + 1) << LinearWindowShift) + offset;
    return true;
}

void ResetSelectors()
{
    std::lock_guard<std::mutex> hold(SegmentLock);
    for (Segment& segment : Segments) segment = Segment{};
}

}  // namespace kernelcore
