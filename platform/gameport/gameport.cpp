// The game port's one-shots and buttons.
#include "gameport.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Turns stick positions into one-shot lengths and answers port reads by counting them. The host
// side sets AxisReads and Buttons; GamePortWrite copies the lengths into Latched and zeroes the
// count, and GamePortRead compares the two. A stick moved during a measurement therefore changes
// only the next one, while buttons show at once.
constexpr int Axes = 4;
constexpr uint32_t NeverEnds = UINT32_MAX;  // an absent stick's axis
// Port bit of each stick's two buttons: bits 4-5 stick A, 6-7 stick B.
constexpr uint8_t ButtonShift[HostStickCount] = {4, 6};
constexpr uint32_t HostButtonBits = 0x3;  // bit 0 button 1, bit 1 button 2

// What the host set, per axis, and the released buttons.
std::atomic<uint32_t> AxisReads[Axes] = {NeverEnds, NeverEnds, NeverEnds, NeverEnds};
std::atomic<uint8_t> Buttons{GamePortButtonBits};
// The one-shots: lengths taken at the last write and the reads since.
std::atomic<uint32_t> Latched[Axes];
std::atomic<uint32_t> ReadsSinceStart{0};

}  // namespace

uint32_t GamePortAxisReads(double position)
{
    // NaN must go first: clamp would let it through, and lround has no defined result for it.
    // After that -1.0 gives 40 reads, 0.5 gives 340 and 1.0 gives 440.
    position = std::isnan(position) ? 0.0 : std::clamp(position, -1.0, 1.0);
    const long swing = std::lround(position * static_cast<double>(GamePortSwingReads));
    return static_cast<uint32_t>(static_cast<long>(GamePortRestReads) + swing);
}

void GamePortSetStick(int stick, const HostStick& position)
{
    if (stick < 0 || stick >= HostStickCount) return;
    const uint32_t x = position.Present ? GamePortAxisReads(position.X) : NeverEnds;
    const uint32_t y = position.Present ? GamePortAxisReads(position.Y) : NeverEnds;
    AxisReads[2 * stick].store(x, std::memory_order_relaxed);
    AxisReads[2 * stick + 1].store(y, std::memory_order_relaxed);

    const uint8_t stickBits = static_cast<uint8_t>(HostButtonBits << ButtonShift[stick]);
    const uint32_t pressed = position.Present ? (position.Buttons & HostButtonBits) : 0;
    // Active low, so the mask is inverted: stick 1 with only button 1 pressed gives binary 10,
    // shifted by 6 to 0x80.
    const uint8_t released = static_cast<uint8_t>((~pressed & HostButtonBits) << ButtonShift[stick]);
    uint8_t old = Buttons.load(std::memory_order_relaxed);
    // Both sticks share this byte. A failed exchange reloads old, so a change made to the other
    // stick's bits meanwhile is kept.
    while (!Buttons.compare_exchange_weak(old, static_cast<uint8_t>((old & ~stickBits) | released),
                                          std::memory_order_relaxed)) {}
}

void GamePortSetAxisReads(int axis, uint32_t reads)
{
    if (axis < 0 || axis >= Axes) return;
    AxisReads[axis].store(reads, std::memory_order_relaxed);
}

void GamePortSetSticks(const HostStick (&sticks)[HostStickCount])
{
    for (int stick = 0; stick < HostStickCount; ++stick) GamePortSetStick(stick, sticks[stick]);
}

void GamePortReset()
{
    for (int stick = 0; stick < HostStickCount; ++stick) GamePortSetStick(stick, HostStick{});
    for (std::atomic<uint32_t>& latched : Latched) latched.store(0, std::memory_order_relaxed);
    ReadsSinceStart.store(0, std::memory_order_relaxed);
}

void GamePortWrite(uint8_t)
{
    for (int axis = 0; axis < Axes; ++axis) {
        Latched[axis].store(AxisReads[axis].load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    ReadsSinceStart.store(0, std::memory_order_relaxed);
}

uint8_t GamePortRead()
{
    const uint32_t reads = ReadsSinceStart.load(std::memory_order_relaxed);
    // The count stops at its maximum; wrapping to 0 would raise timed-out axis bits again.
    if (reads != UINT32_MAX) ReadsSinceStart.store(reads + 1, std::memory_order_relaxed);
    uint8_t value = Buttons.load(std::memory_order_relaxed);
    for (int axis = 0; axis < Axes; ++axis) {
        const uint32_t length = Latched[axis].load(std::memory_order_relaxed);
        // A length of 240 reads as 1 for counts 0 to 239 and as 0 from the 241st read on.
        if (length == NeverEnds || reads < length) value = static_cast<uint8_t>(value | (1u << axis));
    }
    return value;
}
