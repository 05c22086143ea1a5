// The data segment as the driver file holds it, and where it lives once loaded.
#include <cstddef>

#include "dravik.h"

static_assert(offsetof(DravikData, Header) == 0, "the device header opens the data segment");

constexpr uint16_t NoNextHeader = 0xFFFF;
constexpr uint16_t StrategyOffset = 0x0000;
constexpr uint16_t IdcOffset = 0x0000;  // unused: the virtual driver comes through RegisterPDD

constexpr DravikData FileImage()
{
    DravikData data{};
    data.Header = DeviceHeader{{NoNextHeader, NoNextHeader},
                               DravikAttribute,
                               StrategyOffset,
                               IdcOffset,
                               {'G', 'A', 'M', 'E', '$', ' ', ' ', ' '},
                               {}};
    return data;
}

// Everything but the header starts as zeros.
constinit const DravikData DravikFileData = FileImage();

DravikData Dravik;
Selector DravikDataSelector = 0;

const DeviceDriverImage DravikImage = {
    "DRAVIK.SYS", &DravikFileData, &Dravik, sizeof(DravikData), DravikStrategy, &DravikDataSelector,
};
