// Fuzz target: arbitrary save-state files loaded into a running console, which then plays two
// more frames with its sound rendered. The first byte of an input picks the cartridge the state
// is loaded on (0 the demo, 1 the MegaCart, 2 the module cartridge); the rest is the file. The
// cartridge's hash and the checksum are put right before the load (when the file is long enough
// to hold them), so that the fuzzer reaches the records rather than stopping at the checksum;
// the magic, version and length stay as the fuzzer made them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "machine.h"
#include "rom_files.h"
#include "sound.h"

namespace {

constexpr size_t CartridgeAt = 16;
constexpr size_t ChecksumAt = 24;
constexpr int FramesAfterLoad = 2;
constexpr uint32_t SampleRate = 22050;

const char* const Cartridges[] = {"demo.rom", "megacart.rom", "game_module.rom"};

std::vector<uint8_t> State;
int Polls;
// Room for a frame's samples at the rate, with some to spare for the longest frames.
uint8_t Samples[SampleRate / 10];

void PutU64(uint8_t* at, uint64_t value)
{
    for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PollFrame(void*)
{
    ++Polls;
    if (Polls == 1) {
        Console& console = *RunningConsole;
        if (State.size() >= SaveStateHeaderSize) {
            PutU64(State.data() + CartridgeAt, console.CartridgeHash);
            const uint64_t header = HashBytes(State.data(), ChecksumAt);
            PutU64(State.data() + ChecksumAt,
                   HashBytes(State.data() + SaveStateHeaderSize, State.size() - SaveStateHeaderSize, header));
        }
        DecodeSaveState(console, State.data(), State.size());
    }
    if (Polls > FramesAfterLoad) QuitRequested = true;
}

// Each frame's sound rendered from the console's synthesizer, as the desktop's stream does.
void RenderFrame(void*)
{
    SynthState& synth = ConsoleSynth(*RunningConsole);
    SynthRenderFrame(synth, SynthNaturalFrameSamples(synth) >> 16, Samples, sizeof Samples);
}

// The chips' writes queue for rendering as with a sound device.
void StartSound(void*, Console* console)
{
    if (console != nullptr) SetSampleRate(*console, SampleRate);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::snprintf(BiosPath, sizeof BiosPath, "%s", PELKOR_FUZZ_BIOS);
    VerboseLevel = 0;
    SetMachineHooks({nullptr, PollFrame, RenderFrame, nullptr, StartSound});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string cartridge = std::string(PELKOR_FUZZ_CARTS) + "/" + Cartridges[data[0] % std::size(Cartridges)];
    State.assign(data + 1, data + size);
    Polls = 0;
    StartMachine(cartridge.c_str());
    return 0;
}
