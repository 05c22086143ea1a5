// The CPU address space: BIOS, mirrored RAM, the module's RAM and cartridge in one 64 KB array,
// and which of its pages take writes.
#include "machine.h"

uint8_t* CpuMemory = nullptr;

namespace {

constexpr int RamPage = RamBase >> PageShift;

}  // namespace

PageWrite PageWrites[PageCount] = {PageWrite::Ignored, PageWrite::Ignored, PageWrite::Ignored, PageWrite::MirroredRam,
                                   PageWrite::Ignored, PageWrite::Ignored, PageWrite::Ignored, PageWrite::Ignored};

void ResetPageWrites()
{
    for (PageWrite& page : PageWrites) {
        page = PageWrite::Ignored;
    }
    PageWrites[RamPage] = PageWrite::MirroredRam;
}
