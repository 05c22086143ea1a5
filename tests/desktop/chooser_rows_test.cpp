// The chooser's rows: the row under the mouse must not look like the selection.
#include <gtest/gtest.h>

#include <cmath>

#include "desktop_internal.h"

namespace {

// What a row shows over the chooser's background (240 of 255 in each channel).
struct Shown {
    float Red, Green, Blue;
};

Shown Over(const RowColour& c)
{
    constexpr float Background = 240.0f / 255.0f;
    // Alpha 0 leaves the background and alpha 1 the row's own colour; black at 0.1 shows as about
    // 0.847.
    const auto blend = [&](float value) { return value * c.Alpha + Background * (1.0f - c.Alpha); };
    return Shown{blend(c.Red), blend(c.Green), blend(c.Blue)};
}

bool Blue(const Shown& s)
{
    // The background cancels out, leaving Alpha * (Blue - Red): pure blue at alpha 0.2 gives 0.2
    // and does not count.
    return s.Blue - s.Red > 0.25f;
}

bool Grey(const Shown& s)
{
    // The tolerance is about 5 of 255 levels between neighbouring channels.
    return std::fabs(s.Red - s.Green) < 0.02f && std::fabs(s.Green - s.Blue) < 0.02f;
}

TEST(ChooserRows, HoverIsGreyAndTheSelectionBlue)
{
    const ChooserRowState states[] = {ChooserRowState::Plain, ChooserRowState::Hovered, ChooserRowState::Pressed};
    const Shown selected = Over(ChooserRowColour(true, ChooserRowState::Plain));
    EXPECT_TRUE(Blue(selected));
    for (ChooserRowState state : states) {
        const Shown s = Over(ChooserRowColour(true, state));
        EXPECT_FLOAT_EQ(s.Red, selected.Red) << "the selection keeps its colour under the mouse";
        EXPECT_FLOAT_EQ(s.Blue, selected.Blue);
    }
    // Plain is left out because an unselected row away from the mouse need not stand out.
    for (ChooserRowState state : {ChooserRowState::Hovered, ChooserRowState::Pressed}) {
        const Shown s = Over(ChooserRowColour(false, state));
        EXPECT_TRUE(Grey(s)) << "no blue for a row that is not chosen";
        // A fully transparent row would pass as grey, so red must also show below about 0.911.
        EXPECT_LT(s.Red, 240.0f / 255.0f - 0.03f) << "yet visible against the background";
    }
}

}  // namespace
