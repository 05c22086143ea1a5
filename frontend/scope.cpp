// The sound scope: the first 256 samples of the audio buffer drawn under the picture.
#include <cstdint>

#include "frontend.h"
#include "sound.h"

void DrawScope(const uint8_t* samples, uint32_t length)
{
    uint8_t* top = DisplayImage + ScopeTop * ScreenImageWidth + PictureLeft;
    for (int line = 0; line < ScopeOnLines; ++line) {
        uint8_t* pixel = top + line * ScreenImageWidth;
        const int32_t upper = ScopeThresholds[line];
        const int32_t lower = ScopeThresholds[line + 1];
        for (int column = 0; column < ScopeColumns; ++column) {
            // Without a buffer (audio off or not opened), or past its end, the scope shows the
            // flat line of silence.
            const int32_t v =
                (samples != nullptr && static_cast<uint32_t>(column) < length) ? samples[column] : SampleCentre;
            pixel[column] = (lower < v && v <= upper) ? ScopeColour : 0;
        }
    }
}
