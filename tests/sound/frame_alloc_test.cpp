// A frame's sound work (chip writes, the flush, the render, silence) allocates nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "audio_stream.h"

namespace {
size_t Allocations = 0;
}  // namespace

// Every allocation of this program passes here, so the count covers the code under test.
void* operator new(std::size_t size)
{
    ++Allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

TEST(FrameAllocation, WritesFlushRenderAndSilenceAllocateNothing)
{
    const auto synth = std::make_unique<SynthState>();
    SynthAttach(synth.get());
    std::vector<uint8_t> buffer(768, 0);
    SynthInit(22050, static_cast<uint32_t>(buffer.size()), buffer.data());
    PsgState psg{};
    SynthReset(*synth);
    PsgReset(psg, nullptr);
    PsgSync(psg, PsgModeSynchronous);
    // Each byte to the decoder and the synthesizer, as the console's port map hands it on.
    const auto write = [&](uint8_t value, uint32_t cycle = 0) {
        PsgWrite(psg, value, cycle);
        SynthWrite(*synth, value, cycle);
    };

    const size_t before = Allocations;
    for (int frame = 0; frame < 60; ++frame) {
        const uint8_t low = static_cast<uint8_t>(frame & 0x0F);
        for (uint8_t latch : {uint8_t{0x80}, uint8_t{0xA0}, uint8_t{0xC0}}) {
            write(static_cast<uint8_t>(latch | low), 100);
            write(static_cast<uint8_t>(frame + 1), 200);
        }
        write(static_cast<uint8_t>(0x90 | low));
        write(static_cast<uint8_t>(0xB0 | low));
        write(static_cast<uint8_t>(0xD0 | low));
        write(static_cast<uint8_t>(0xF0 | low));
        write(static_cast<uint8_t>(0xE0 | (frame & 3)));
        PsgSync(psg, PsgFlushOnly);
        SynthRender();
    }
    int sounding = 0;
    for (uint8_t s : buffer) {
        sounding += s != SampleCentre;
    }
    SoundSilence();
    const size_t after = Allocations;

    EXPECT_EQ(after, before);
    // The frames reached the synthesizer, and the silence replaced them.
    EXPECT_GT(sounding, 0);
    for (uint8_t s : buffer) {
        ASSERT_EQ(s, SampleCentre);
    }

    // The counter does see allocations.
    {
        std::vector<int> probe(4);
        EXPECT_GT(Allocations, after);
    }

    SynthStop();
    SynthAttach(nullptr);
    Stream.Buffer = nullptr;
}

}  // namespace
