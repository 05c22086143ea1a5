// The CPU address space: BIOS, mirrored RAM, the module's RAM and cartridge in one 64 KB array,
// and which of its pages take writes.
#include "machine.h"

namespace {

constexpr int RamPage = RamBase >> PageShift;

}  // namespace

void ResetPageWrites(Console& c)
{
    for (PageWrite& page : c.PageWrites) {
        page = PageWrite::Ignored;
    }
    c.PageWrites[RamPage] = PageWrite::MirroredRam;
}
