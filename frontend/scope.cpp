// The sound scope: the first 256 samples of the audio buffer drawn under the picture.
#include <cstdint>

#include "frontend.h"
#include "sound.h"

namespace {

// One drawing for both sample sizes: `level` gives a column's sample on the 0-255 scale.
template <typename Level>
void DrawLevels(bool present, uint32_t length, Level level)
{
    uint8_t* top = DisplayImage + ScopeTop * ScreenImageWidth + PictureLeft;
    for (int line = 0; line < ScopeOnLines; ++line) {
        uint8_t* pixel = top + line * ScreenImageWidth;
        const int32_t upper = ScopeThresholds[line];
        const int32_t lower = ScopeThresholds[line + 1];
        for (int column = 0; column < ScopeColumns; ++column) {
            // Without a buffer (audio off or not opened), or past its end, the scope shows the
            // flat line of silence.
            const int32_t v = (present && static_cast<uint32_t>(column) < length) ? level(column) : SampleCentre;
            pixel[column] = (lower < v && v <= upper) ? ScopeColour : 0;
        }
    }
}

}  // namespace

void DrawScope(const uint8_t* samples, uint32_t length)
{
    DrawLevels(samples != nullptr, length, [samples](int column) { return int32_t{samples[column]}; });
}

void DrawScope(const int16_t* samples, uint32_t length)
{
    // Silence (0) lands on 128, as an 8-bit sample's; 256 steps make one of the byte's.
    DrawLevels(samples != nullptr, length, [samples](int column) { return (int32_t{samples[column]} + 32768) >> 8; });
}
