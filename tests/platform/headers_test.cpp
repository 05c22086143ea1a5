// The OS/2 declarations: the numbers the program relies on, and the parameter packing helpers.
#include <gtest/gtest.h>

#include "os2.h"
#include "platform.h"

namespace {

// These checks run at compile time, so a wrong constant stops the build instead of failing a test.
static_assert(WM_CHAR == 0x007A && WM_CLOSE == 0x0029 && WM_QUIT == 0x002A && WM_PAINT == 0x0023);
static_assert(KC_CTRL == 0x0010 && KC_KEYUP == 0x0040 && KC_PREVDOWN == 0x0080);
// Combined checks compare only the result of the OR: 0x01, 0x02, 0x08 and 0x80 give 0x8B.
static_assert((SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE) == 0x8B);
static_assert((FDS_OPEN_DIALOG | FDS_PRELOAD_VOLINFO | FDS_CENTER) == 0x121);
static_assert((MCI_WAIT | MCI_OPEN_PLAYLIST | MCI_OPEN_SHAREABLE) == 0x2802);
static_assert((MCI_WAIT | MCI_WAVE_SET_SAMPLESPERSEC | MCI_WAVE_SET_BITSPERSAMPLE) == 0x81000002);
static_assert((MB_OK | MB_INFORMATION) == 0x30);
static_assert((FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST | FCF_ICON) ==
              0x483F);
static_assert((PU_PELS | GPIT_MICRO | GPIA_ASSOC) == 0x5008);
static_assert((CHS_OPAQUE | CHS_CLIP) == 0x11);
// The size is part of the interface, since DosQueryPathInfo is told the buffer size and refuses
// one that is too small.
static_assert(sizeof(FILESTATUS3) == 24);
static_assert(sizeof(RGB2) == 4);
static_assert(FOURCC_LUT8 == 0x3854554C);

struct PackCase {
    const char* Name;
    USHORT Low;
    USHORT High;
    ULONG Packed;
};

// The low half goes into bits 0 to 15 and the high half into bits 16 to 31, so 1 and 0xBFFF pack
// to 0xBFFF0001. Halves with the top bit set would expose a sign extension.
const PackCase PackCases[] = {
    {"Zero", 0x0000, 0x0000, 0x00000000},     {"LowOnly", 0x1234, 0x0000, 0x00001234},
    {"HighOnly", 0x0000, 0xBFFF, 0xBFFF0000}, {"DropAnswer", DOR_DROP, DO_UNKNOWN, 0xBFFF0001},
    {"AllOnes", 0xFFFF, 0xFFFF, 0xFFFFFFFF},
};

class Packing : public ::testing::TestWithParam<PackCase> {};

TEST_P(Packing, TwoShortsRoundTrip)
{
    const PackCase& c = GetParam();
    MPARAM mp = MPFROM2SHORT(c.Low, c.High);
    EXPECT_EQ(LONGFROMMP(mp), c.Packed);
    EXPECT_EQ(SHORT1FROMMP(mp), c.Low);
    EXPECT_EQ(SHORT2FROMMP(mp), c.High);
    // Message results have their own macros, so the same pair is checked through them as well.
    MRESULT mr = MRFROM2SHORT(c.Low, c.High);
    EXPECT_EQ(SHORT1FROMMR(mr), c.Low);
    EXPECT_EQ(SHORT2FROMMR(mr), c.High);
}

INSTANTIATE_TEST_SUITE_P(Values, Packing, ::testing::ValuesIn(PackCases),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(Packing, CharMessageFieldsSplitIntoBytes)
{
    // Flags, repeat count and scan code share parameter 1 of WM_CHAR.
    MPARAM mp1 = MPFROMSH2CH(KC_CHAR | KC_SCANCODE | KC_KEYUP, 1, 0x4A);
    EXPECT_EQ(SHORT1FROMMP(mp1), KC_CHAR | KC_SCANCODE | KC_KEYUP);
    // The repeat count takes bits 16 to 23 and the scan code bits 24 to 31, above the 16 flag
    // bits.
    EXPECT_EQ(CHAR3FROMMP(mp1), 1);
    EXPECT_EQ(CHAR4FROMMP(mp1), 0x4A);
}

TEST(Packing, SliderArmPositionInPixelsIsThree)
{
    // The low half alone makes up the 3; the high half is zero.
    EXPECT_EQ(LONGFROMMP(MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_RANGEVALUE)), 3u);
}

TEST(Packing, PointersAndWindowsSurvive)
{
    int target = 0;
    // A parameter must hold a host pointer at its full width, or this address would come back cut
    // short.
    EXPECT_EQ(PVOIDFROMMP(MPFROMP(&target)), &target);
    EXPECT_EQ(HWNDFROMMP(MPFROMHWND(0x80001234u)), 0x80001234u);
}

}  // namespace
