// libFuzzer target: arbitrary bytes as a cartridge's zip file. The reader must refuse or take an
// image without reading outside the bytes, and never hand back more than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cartridge_zip.h"

namespace {

// Small, so that the fuzzer reaches the limit's checks with small inputs.
constexpr size_t FuzzLargest = 0x4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> image;
    std::string name;
    const char* problem = ExtractCartridgeImage({data, size}, FuzzLargest, image, name);
    if (problem == nullptr ? image.empty() || image.size() > FuzzLargest : !image.empty()) {
        std::abort();
    }
    return 0;
}
