// Fuzz target: arbitrary cartridge images run on the free BIOS for a few frames. The first byte
// of an input steers it: bit 0 forces a valid header, bit 1 picks the 0x55 0xAA order, bit 2 pads
// short images to the 4 KB minimum, bit 3 repeats the image over a 64 KB MegaCart (the forced
// header then goes to its last bank), bits 4-5 add frames, bits 6-7 press controller inputs.
// Everything else is the image itself, so the loader's refusals are exercised too.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "machine.h"
#include "rom_files.h"

namespace {

constexpr uint8_t ForceHeader = 0x01;
constexpr uint8_t SwappedHeader = 0x02;
constexpr uint8_t PadToMinimum = 0x04;
constexpr uint8_t MegaCart = 0x08;
constexpr int ExtraFramesShift = 4;
constexpr int InputShift = 6;

long FramesLeft;
uint16_t Pressed;

std::string ImagePath()
{
    return "/dev/shm/pelkor-fuzz-" + std::to_string(getpid()) + ".rom";
}

void PollFrame(void*)
{
    JoyState[0] = JoyState[1] = static_cast<uint16_t>(JoyIdle & ~Pressed);
    if (--FramesLeft <= 0) QuitRequested = true;
}

void PrintLog(void*, const char* text)
{
    std::fputs(text, stdout);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Unrecognized-instruction reports would drown the fuzzer's own output.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    std::snprintf(BiosPath, sizeof BiosPath, "%s", PELKOR_FUZZ_BIOS);
    VerboseLevel = 0;
    SetMachineHooks({nullptr, PollFrame, nullptr, PrintLog, nullptr});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    uint8_t flags = data[0];
    std::vector<uint8_t> image(data + 1, data + size);
    if ((flags & PadToMinimum) && image.size() < CartridgeMinSize) image.resize(CartridgeMinSize, UnmappedByte);
    size_t header = 0;
    if ((flags & MegaCart) && !image.empty()) {
        // Bank-select reads then land in code and data the fuzzer chose.
        const size_t pattern = image.size();
        image.resize(MegaCartMinSize);
        for (size_t at = pattern; at < image.size(); ++at) image[at] = image[at % pattern];
        header = MegaCartMinSize - BankSize;
    }
    if ((flags & ForceHeader) && image.size() >= header + 2) {
        image[header] = (flags & SwappedHeader) ? 0x55 : 0xAA;
        image[header + 1] = (flags & SwappedHeader) ? 0xAA : 0x55;
    }
    const std::string path = ImagePath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);

    FramesLeft = 2 + ((flags >> ExtraFramesShift) & 3);
    const uint16_t inputs[4] = {0, JoyFireA | JoyUp, JoyFireB | JoyLeft | 0x0002, 0x000F};
    Pressed = inputs[(flags >> InputShift) & 3];
    // The loop takes its console down when the last frame has run.
    StartMachine(path.c_str());
    std::remove(path.c_str());
    return 0;
}
