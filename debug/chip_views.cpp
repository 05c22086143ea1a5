// The chip views: each table read as the line refreshers read it (video/refresh_*.cpp), so that
// the name table's picture is the console's pixel for pixel wherever no sprite covers it.
#include "chip_views.h"

#include <array>
#include <cstdio>

#include "console.h"
#include "debugger.h"

namespace {

// Turns the console's video and sound chip state into pictures, rows and text lines. Each video
// view wraps the console in a short-lived Chip, which supplies wrapped memory reads, the palette
// and the choice between the accurate and the simplified picture. A drawing view sizes its image
// with Start before any pixel is written, then goes down through cells, pattern bytes and single
// pixels, each level relying on the caller for bounds. The name and pattern table views share the
// graphics II tile masks with the colour table view and the register text, so all of them agree on
// which bytes the chip reaches. The sound views work from the two sound chips' state and share the
// period-to-hertz helpers.
constexpr int TileSize = 8;
constexpr int TextCellWidth = 6;
constexpr int TextColumns = 40;
constexpr int TileColumns = 32;
constexpr int NameRows = 24;
constexpr int PatternCount = 256;
// Graphics II splits the 24 name rows into three bands of 8 rows, 64 lines each, and every band
// numbers its patterns from 0 again.
constexpr int BandCount = 3;
constexpr int BandLines = 64;
// Text's 240 columns in the 256-pixel field: the chip's 6 pixels in; the simplified picture
// centres them in the 272-pixel image, 16 pixels in, which is 8 into the field.
constexpr int ChipTextOffset = 6;
constexpr int CentredTextOffset = (ScreenImageWidth - TextColumns * TextCellWidth) / 2 - PictureLeft;

constexpr uint8_t SpriteListEnd = 0xD0;
constexpr uint8_t EarlyClockBit = 0x80;
constexpr int EarlyClockShift = 32;
// A 16x16 sprite uses four consecutive 8x8 patterns, so the low two bits of its name are dropped:
// name 07 draws patterns 04 to 07.
constexpr uint8_t LargeNameMask = 0xFC;
constexpr int SpriteCount = 32;
// Palette index for the sprite pattern view, since a pattern has no colour until a sprite entry
// names it.
constexpr uint8_t White = 15;

const char* const ColourNames[16] = {
    "transparent", "black",     "medium green", "light green",  "dark blue",  "light blue", "dark red", "cyan",
    "medium red",  "light red", "dark yellow",  "light yellow", "dark green", "magenta",    "grey",     "white"};

// What the views read: the chip's record and memory, the palette in use, which picture it draws.
struct Chip {
    // References and a pointer into the console, not a snapshot: a Chip must not outlive the
    // console it was made from, and here each one lives only for a single view's call.
    const VdpState& Vdp;
    const uint8_t* Ram;
    const std::array<RgbColour, PaletteSize>& Palette;
    bool Accurate;

    explicit Chip(const Console& console)
        : Vdp(ConsoleVideoState(console)),
          Ram(ConsoleVideoMemory(console)),
          Palette(ConsolePalette(console)),
          Accurate(ConsoleVideoAccurate(console))
    {}

    // The mask wraps a position past the end of video memory back to its start, so callers can add
    // table base, tile and row freely without a range check of their own.
    uint8_t At(uint32_t position) const { return Ram[position & VideoRamMask]; }
    // A table's colour nibble as the picture shows it.
    uint8_t Shown(uint8_t colour) const { return colour != 0 ? colour : (Accurate ? Vdp.BgColour : 0); }
    // Pattern size in pixels before magnification; it decides how many pattern bytes are read,
    // while ShownSpriteSize gives the space taken on the screen.
    int SpriteSize() const { return (Vdp.Regs[1] & Reg1LargeSprites) != 0 ? 16 : 8; }
    // Tied to the accurate picture, so with the simplified one the magnify bit has no effect on
    // sizes or positions here, though the R1 line still reports it.
    bool Magnified() const { return Accurate && (Vdp.Regs[1] & Reg1Magnify) != 0; }
    int ShownSpriteSize() const { return Magnified() ? 2 * SpriteSize() : SpriteSize(); }
};

// Clears every pixel to transparent black, so one that a view failed to paint would show as alpha
// 0. A size of 0 x 0 leaves an empty image. The 64-bit-capable size_t cast comes first so that the
// product is not computed in int.
void Start(ViewImage& image, int width, int height)
{
    image.Width = width;
    image.Height = height;
    image.Rgba.assign(static_cast<size_t>(width) * height * 4, 0);
}

// No bounds check: x and y must lie inside the size given to Start. The position is (y * Width +
// x) * 4, so in a 256-wide image pixel (1, 2) starts at byte 2052.
void PutRgb(ViewImage& image, int x, int y, uint8_t red, uint8_t green, uint8_t blue)
{
    uint8_t* pixel = image.Rgba.data() + (static_cast<size_t>(y) * image.Width + x) * 4;
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = 0xFF;
}

// The colour indexes the palette unchecked, so it has to be a nibble, 0 to 15. Colour 0 is taken
// literally here; the backdrop substitution belongs to Shown and must happen before this call.
void Put(ViewImage& image, const Chip& chip, int x, int y, uint8_t colour)
{
    const RgbColour& rgb = chip.Palette[colour];
    PutRgb(image, x, y, rgb.Red, rgb.Green, rgb.Blue);
}

// Squares alternate on the parity of their column plus row: with squares of 2 pixels, (0, 0) and
// (2, 2) are light and (2, 0) is dark.
bool CheckerIsLight(int x, int y)
{
    return ((x / CheckerSize + y / CheckerSize) & 1) == 0;
}

// Inverting swaps the two greys at the same position, which keeps an inverted area distinguishable
// from the normal checker around it.
void PutChecker(ViewImage& image, int x, int y, bool inverted)
{
    const uint8_t grey = CheckerIsLight(x, y) != inverted ? CheckerLight : CheckerDark;
    PutRgb(image, x, y, grey, grey, grey);
}

// Eight pixels of a pattern byte in a colour pair.
void PutPatternByte(ViewImage& image, const Chip& chip, int x, int y, uint8_t pattern, uint8_t colours, int width)
{
    const uint8_t on = chip.Shown(colours >> 4);
    const uint8_t off = chip.Shown(colours & 0x0F);
    for (int bit = 0; bit < width; ++bit) {
        Put(image, chip, x + bit, y, (pattern & (0x80 >> bit)) != 0 ? on : off);
    }
}

// Graphics II: the chip masks the tile number (band x 256 + name) with register 3's bits for the
// colour table and register 4's (and the colour mask's low byte) for the pattern table, so that
// bands can share tables; the simplified picture gives every band its own.
constexpr uint32_t EveryTile = 0x3FF;
// The low three bits are always set, so the mask never merges tiles within a group of eight.
// Register 3 = FF gives 3FF, every tile its own colours; 9F gives (1F << 3) | 7 = 0FF, which sends
// all three bands to the first band's colours.
uint32_t ColourTileMask(const Chip& chip)
{
    return chip.Accurate ? ((chip.Vdp.Regs[3] & 0x7Fu) << 3) | 0x07u : EveryTile;
}
// Register 4's low two bits pick which band bits survive, and the low byte comes from the colour
// mask, so register 3 also affects patterns. With register 3 = FF, register 4 = 03 gives 3FF
// (three separate bands) and 00 gives 0FF (one band shared by all).
uint32_t PatternTileMask(const Chip& chip)
{
    return chip.Accurate ? ((chip.Vdp.Regs[4] & 0x03u) << 8) | (ColourTileMask(chip) & 0xFFu) : EveryTile;
}

// One 8x8 cell of a tile mode at (x, y): the pattern a name (or, in graphics II, a tile number)
// reaches, in the mode's colours.
void PutCell(ViewImage& image, const Chip& chip, int x, int y, uint32_t tile)
{
    const VdpState& vdp = chip.Vdp;
    for (int row = 0; row < TileSize; ++row) {
        switch (vdp.ScrMode) {
        case ModeGraphics1:
            // One colour byte serves eight consecutive names: name 41 hex (65) takes its pattern
            // from offset 520 and its colours from byte 8 of the colour table.
            PutPatternByte(image, chip, x, y + row, chip.At(vdp.ChrGen + tile * 8 + row),
                           chip.At(vdp.ColTab + tile / 8), TileSize);
            break;
        case ModeGraphics2:
            // Pattern and colour numbers are masked separately because the two tables can be
            // shared between bands independently. Each of the eight rows has its own colour byte,
            // hence the same * 8 + row on both sides.
            PutPatternByte(image, chip, x, y + row, chip.At(vdp.ChrGen + (tile & PatternTileMask(chip)) * 8 + row),
                           chip.At(vdp.ColTab + (tile & ColourTileMask(chip)) * 8 + row), TileSize);
            break;
        case ModeMulticolour:
            // The pattern's bytes as its rows; each byte's two blocks side by side.
            PutPatternByte(image, chip, x, y + row, 0xF0, chip.At(vdp.ChrGen + tile * 8 + row), TileSize);
            break;
        default:
            // Text has no colour table; the pair is built from register 7's two colours in the
            // same high and low nibble layout as a table byte.
            PutPatternByte(image, chip, x, y + row, chip.At(vdp.ChrGen + tile * 8 + row),
                           static_cast<uint8_t>(vdp.FgColour << 4 | vdp.BgColour), TextCellWidth);
            break;
        }
    }
}

// A sprite's pattern row as 16 bits, bit 15 the leftmost pixel (8x8: the low byte 0). A 16x16
// pattern is four 8x8 ones: left column top and bottom, then the right column.
uint32_t SpriteRowBits(const Chip& chip, uint8_t name, int row, int size)
{
    if (size == 16) {
        const uint32_t base = chip.Vdp.SprGen + (name & LargeNameMask) * 8u + static_cast<uint32_t>(row);
        return static_cast<uint32_t>(chip.At(base) << 8) | chip.At(base + 16);
    }
    return static_cast<uint32_t>(chip.At(chip.Vdp.SprGen + name * 8u + static_cast<uint32_t>(row)) << 8);
}

const char* ModeName(uint8_t mode)
{
    switch (mode) {
    case ModeText: return "Text";
    case ModeGraphics1: return "Graphics I";
    case ModeGraphics2: return "Graphics II";
    default: return "Multicolour";
    }
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

// Arguments go straight to a C variadic call, so they must match the format's specifiers, and a
// std::string has to be passed as c_str(). Text beyond 255 characters is cut off, not overrun.
template <class... Args>
std::string Format(const char* format, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Table bases are wrapped for display with the same mask that At applies, so the printed address
// is the one the views really read from.
uint32_t Wrapped(uint32_t position)
{
    return position & VideoRamMask;
}

// The console's clock; the module's chip runs at half of it.
constexpr double ClockHz = PsgClockHz;
constexpr double AyClockHz = ClockHz / 2;
constexpr int AyToneClockDivisor = 16;
constexpr int NoiseRateDivider[3] = {16, 32, 64};

// A period of 0 counts as the chip's largest divider instead of dividing by zero. Example: period
// 254 gives 3579545 / (32 * 254) = 440.4 Hz.
double PsgHertz(int period)
{
    return ClockHz / (PsgToneClockDivisor * static_cast<double>(period == 0 ? DividerZeroAs : period));
}

// Half the clock with half the divisor means equal periods sound equal on both chips: 254 gives
// 440.4 Hz here too. Period 0 is treated as 1, unlike in PsgHertz. The noise period goes through
// this function as well.
double AyHertz(int period)
{
    return AyClockHz / (AyToneClockDivisor * static_cast<double>(period == 0 ? 1 : period));
}

// Each channel has a register pair, fine then coarse, and only the coarse register's low four bits
// count: fine 34 and coarse 12 hex give period 234 hex.
int AyTonePeriod(const AyState& ay, int channel)
{
    return ay.Latched[2 * channel] | (ay.Latched[2 * channel + 1] & 0x0F) << 8;
}

// The order matches the chip's channel numbers, so the noise name must stay at PsgNoiseChannel;
// the latched register's text also indexes this table.
const char* const PsgChannelNames[PsgChannels] = {"Tone 1", "Tone 2", "Tone 3", "Noise"};
const char* const AyChannelNames[AyChannels] = {"A", "B", "C"};
// Indexed by the shape register's low four bits: continue 8, attack 4, alternate 2, hold 1.
// Without continue, the alternate and hold bits make no difference, which is why the first two
// groups of four repeat.
const char* const AyShapeNames[16] = {"fall, then 0", "fall, then 0",  "fall, then 0",       "fall, then 0",
                                      "rise, then 0", "rise, then 0",  "rise, then 0",       "rise, then 0",
                                      "falling saw",  "fall, then 0",  "fall-rise triangle", "fall, then 15",
                                      "rising saw",   "rise, then 15", "rise-fall triangle", "rise, then 0"};

// The low two bits of the noise control select the rate. Rate 0 is divider 16, shown as clock /
// 512 and 6991.3 Hz. The remaining value has no entry in NoiseRateDivider, so the test for
// following tone 3 must come before the table is indexed.
std::string NoiseRate(const SynthChip& chip)
{
    const int rate = chip.NoiseControl & 3;
    if (rate == PsgNoiseFollowsTone2) {
        return Format("tone 3's divider, %.1f Hz", PsgHertz(chip.Divider[2]));
    }
    return Format("clock / %d, %.1f Hz", PsgToneClockDivisor * NoiseRateDivider[rate],
                  PsgHertz(NoiseRateDivider[rate]));
}

}  // namespace

// Text is handled first and returns, because its cells are narrower and leave side margins to
// fill; the other modes cover the whole field with 32 x 24 cells of 8 pixels.
void DrawNameTable(const Console& console, ViewImage& image)
{
    const Chip chip(console);
    const VdpState& vdp = chip.Vdp;
    Start(image, PictureWidth, PictureHeight);
    if (vdp.ScrMode == ModeText) {
        const int left = chip.Accurate ? ChipTextOffset : CentredTextOffset;
        const int right = left + TextColumns * TextCellWidth;
        for (int y = 0; y < PictureHeight; ++y) {
            // The 240 text columns leave 16 pixels over: 6 left and 10 right in the accurate
            // picture, 8 and 8 in the simplified one. Start left them transparent, so they need
            // painting.
            for (int x = 0; x < left; ++x) Put(image, chip, x, y, vdp.BgColour);
            for (int x = right; x < PictureWidth; ++x) Put(image, chip, x, y, vdp.BgColour);
        }
        for (int row = 0; row < NameRows; ++row) {
            for (int column = 0; column < TextColumns; ++column) {
                PutCell(image, chip, left + column * TextCellWidth, row * TileSize,
                        chip.At(vdp.ChrTab + row * TextColumns + column));
            }
        }
        return;
    }
    for (int row = 0; row < NameRows; ++row) {
        for (int column = 0; column < TileColumns; ++column) {
            const uint8_t name = chip.At(vdp.ChrTab + row * TileColumns + column);
            const int x = column * TileSize;
            const int y = row * TileSize;
            if (vdp.ScrMode == ModeGraphics2) {
                // The band comes from the line, not from the name: name 05 in row 9 is at y = 72,
                // band 1, hence tile 261. PutCell then masks that number.
                PutCell(image, chip, x, y, (y / BandLines) * PatternCount + name);
            } else if (vdp.ScrMode == ModeGraphics1) {
                PutCell(image, chip, x, y, name);
            } else {
                // Multicolour: a name row shows bytes 2(row & 3) and 2(row & 3) + 1 of its
                // patterns, each byte four lines of two 4x4 blocks.
                for (int line = 0; line < TileSize; ++line) {
                    const uint32_t byte = static_cast<uint32_t>((row & 3) * 2 + line / 4);
                    PutPatternByte(image, chip, x, y + line, 0xF0, chip.At(vdp.ChrGen + name * 8u + byte), TileSize);
                }
            }
        }
    }
}

// Graphics II draws 768 tiles in three bands, the other modes 256. Bands that the masks make share
// patterns or colours appear as repeats, as the chip would read them.
void DrawPatternTable(const Console& console, ViewImage& image)
{
    const Chip chip(console);
    const int bands = chip.Vdp.ScrMode == ModeGraphics2 ? BandCount : 1;
    const int cellWidth = chip.Vdp.ScrMode == ModeText ? TextCellWidth : TileSize;
    constexpr int RowsPerBand = PatternCount / TileColumns;
    Start(image, TileColumns * cellWidth, bands * RowsPerBand * TileSize);
    for (int band = 0; band < bands; ++band) {
        for (int name = 0; name < PatternCount; ++name) {
            PutCell(image, chip, (name % TileColumns) * cellWidth, (band * RowsPerBand + name / TileColumns) * TileSize,
                    static_cast<uint32_t>(band * PatternCount + name));
        }
    }
}

void DrawColourTable(const Console& console, ViewImage& image)
{
    const Chip chip(console);
    const VdpState& vdp = chip.Vdp;
    // One pair of colours at (x, y): each half its colour, colour 0 the checker.
    const auto pair = [&image, &chip](int x, int y, uint8_t colours) {
        for (int pixel = 0; pixel < TileSize; ++pixel) {
            const uint8_t colour = pixel < TileSize / 2 ? colours >> 4 : colours & 0x0F;
            if (colour != 0) {
                Put(image, chip, x + pixel, y, colour);
            } else {
                PutChecker(image, x + pixel, y, false);
            }
        }
    };
    if (vdp.ScrMode == ModeGraphics1) {
        constexpr int Groups = PatternCount / 8;
        Start(image, Groups * TileSize, TileSize);
        for (int group = 0; group < Groups; ++group) {
            for (int row = 0; row < TileSize; ++row) pair(group * TileSize, row, chip.At(vdp.ColTab + group));
        }
        return;
    }
    if (vdp.ScrMode != ModeGraphics2) {
        // Start still runs, so a reused image does not keep the previous mode's table.
        Start(image, 0, 0);
        return;
    }
    constexpr int RowsPerBand = PatternCount / TileColumns;
    Start(image, TileColumns * TileSize, BandCount * RowsPerBand * TileSize);
    // Tiles run straight through the three bands, 32 a row, so band 1 begins at row 8 by itself:
    // tile 300 lands at x = 96, y = 72.
    for (uint32_t tile = 0; tile < BandCount * PatternCount; ++tile) {
        const int x = static_cast<int>(tile % TileColumns) * TileSize;
        const int y = static_cast<int>(tile / TileColumns) * TileSize;
        for (int row = 0; row < TileSize; ++row) {
            pair(x, y + row, chip.At(vdp.ColTab + (tile & ColourTileMask(chip)) * 8 + row));
        }
    }
}

// Both sizes fill 128 x 128 exactly: 16 x 16 patterns of 8 pixels, or 8 x 8 patterns of 16. The
// size follows register 1, so the layout changes when a program switches sprite size.
void DrawSpritePatterns(const Console& console, ViewImage& image)
{
    const Chip chip(console);
    const int size = chip.SpriteSize();
    const int perRow = 128 / size;
    const int count = size == 16 ? PatternCount / 4 : PatternCount;
    Start(image, 128, 128);
    for (int pattern = 0; pattern < count; ++pattern) {
        const int left = (pattern % perRow) * size;
        const int top = (pattern / perRow) * size;
        // Large patterns are four names apart, so pattern 63 is name 252, which still fits the
        // byte.
        const uint8_t name = static_cast<uint8_t>(size == 16 ? pattern * 4 : pattern);
        for (int row = 0; row < size; ++row) {
            const uint32_t bits = SpriteRowBits(chip, name, row, size);
            for (int column = 0; column < size; ++column) {
                if ((bits & (0x8000u >> column)) != 0) {
                    Put(image, chip, left + column, top + row, White);
                } else {
                    PutChecker(image, left + column, top + row, false);
                }
            }
        }
    }
}

// The index selects a four-byte attribute entry directly, without looking for the end-of-list
// mark, so an entry beyond the end of the list can be drawn too.
void DrawSprite(const Console& console, int index, ViewImage& image)
{
    if (index < 0 || index >= SpriteCount) {
        Start(image, 0, 0);
        return;
    }
    const Chip chip(console);
    const int size = chip.SpriteSize();
    const int scale = chip.Magnified() ? 2 : 1;
    const uint32_t entry = chip.Vdp.SprTab + static_cast<uint32_t>(index) * 4;
    const uint8_t name = chip.At(entry + 2);
    const uint8_t colour = chip.At(entry + 3) & 0x0F;
    Start(image, size * scale, size * scale);
    for (int y = 0; y < size * scale; ++y) {
        // Magnification repeats each pattern row and column twice by dividing the output position
        // by scale; y must be reduced before the call, as SpriteRowBits takes pattern rows.
        const uint32_t bits = SpriteRowBits(chip, name, y / scale, size);
        for (int x = 0; x < size * scale; ++x) {
            const bool set = (bits & (0x8000u >> (x / scale))) != 0;
            if (set && colour != 0) {
                Put(image, chip, x, y, colour);
            } else {
                // A colour-0 sprite paints nothing but its shape still collides: shown inverted.
                PutChecker(image, x, y, set);
            }
        }
    }
}

// Text mode returns before the table is read. In the other modes the end mark is compared with the
// raw Y byte, and the entry carrying it is left out along with those after it.
std::vector<SpriteRow> ListSprites(const Console& console)
{
    const Chip chip(console);
    std::vector<SpriteRow> rows;
    if (chip.Vdp.ScrMode == ModeText) {
        return rows;
    }
    const int shown = chip.ShownSpriteSize();
    for (int index = 0; index < SpriteCount; ++index) {
        const uint32_t entry = chip.Vdp.SprTab + static_cast<uint32_t>(index) * 4;
        const uint8_t y = chip.At(entry);
        if (y == SpriteListEnd) {
            break;
        }
        const uint8_t x = chip.At(entry + 1);
        const uint8_t attributes = chip.At(entry + 3);
        SpriteRow row{index, y, x, chip.At(entry + 2), attributes & 0x0F, (attributes & EarlyClockBit) != 0};
        // The threshold uses the shown size, so a magnified 16x16 sprite wraps from Y above 224.
        // With an 8-pixel sprite, Y = 250 exceeds 248 and gives 250 - 256 + 1 = -5: its last three
        // lines show at the top.
        row.ScreenY = (y > 256 - shown ? y - 256 : y) + 1;
        // The result may be negative for a sprite partly or wholly off the left edge: X = 10 with
        // early clock gives -22.
        row.ScreenX = row.EarlyClock ? x - EarlyClockShift : x;
        rows.push_back(row);
    }
    return rows;
}

// Each line shows the raw register beside its effect, and the effect depends on the mode:
// registers 3 and 4 carry tile masks only in graphics II, and text marks the sprite tables as
// unused.
std::vector<std::string> DescribeVideoRegisters(const Console& console)
{
    const Chip chip(console);
    const VdpState& vdp = chip.Vdp;
    const uint8_t* r = vdp.Regs;
    const bool text = vdp.ScrMode == ModeText;
    const bool graphics2 = vdp.ScrMode == ModeGraphics2;
    std::vector<std::string> lines;
    lines.push_back(
        Format("R0 = %02X: M3 %s, external video %s", r[0], OnOff((r[0] & 0x02) != 0), OnOff((r[0] & 0x01) != 0)));
    lines.push_back(Format("R1 = %02X: %s, display %s, interrupts %s, sprites %s, magnified %s, %s", r[1],
                           (r[1] & 0x80) != 0 ? "16K" : "4K", OnOff((r[1] & Reg1DisplayEnable) != 0),
                           OnOff((r[1] & Reg1FrameInterrupt) != 0), (r[1] & Reg1LargeSprites) != 0 ? "16x16" : "8x8",
                           OnOff((r[1] & Reg1Magnify) != 0), ModeName(vdp.ScrMode)));
    lines.push_back(Format("R2 = %02X: name table %04X", r[2], Wrapped(vdp.ChrTab)));
    if (graphics2) {
        // In graphics II part of each register acts as a mask, so the base address alone does not
        // say which bytes are read. The masks come from the functions that the drawings use,
        // including the full 3FF in the simplified picture.
        lines.push_back(
            Format("R3 = %02X: colour table %04X, tile mask %03X", r[3], Wrapped(vdp.ColTab), ColourTileMask(chip)));
        lines.push_back(
            Format("R4 = %02X: pattern table %04X, tile mask %03X", r[4], Wrapped(vdp.ChrGen), PatternTileMask(chip)));
    } else {
        if (vdp.ScrMode == ModeGraphics1) {
            lines.push_back(Format("R3 = %02X: colour table %04X", r[3], Wrapped(vdp.ColTab)));
        } else {
            lines.push_back(Format("R3 = %02X: colour table unused in %s", r[3], ModeName(vdp.ScrMode)));
        }
        lines.push_back(Format("R4 = %02X: pattern table %04X", r[4], Wrapped(vdp.ChrGen)));
    }
    if (text) {
        lines.push_back(Format("R5 = %02X: sprite attributes unused in Text", r[5]));
        lines.push_back(Format("R6 = %02X: sprite patterns unused in Text", r[6]));
    } else {
        lines.push_back(Format("R5 = %02X: sprite attributes %04X", r[5], Wrapped(vdp.SprTab)));
        lines.push_back(Format("R6 = %02X: sprite patterns %04X", r[6], Wrapped(vdp.SprGen)));
    }
    // Both colours index a table of 16 names, so they must be nibbles.
    lines.push_back(Format("R7 = %02X: text colour %X %s, backdrop %X %s", r[7], vdp.FgColour,
                           ColourNames[vdp.FgColour], vdp.BgColour, ColourNames[vdp.BgColour]));
    const uint8_t s = vdp.Status;
    lines.push_back(Format("Status = %02X: frame %s, fifth sprite %s, collision %s, sprite number %02X", s,
                           OnOff((s & VdpStatusFrame) != 0), OnOff((s & VdpStatusFifthSprite) != 0),
                           OnOff((s & VdpStatusCollision) != 0), s & VdpStatusSpriteNumber));
    return lines;
}

// Rows come out in a fixed order, the four SN76489 channels and then the AY's three. The two
// chips' volume scales run opposite ways, so each row derives the second figure as 15 minus the
// first.
std::vector<SoundChannelRow> ListSoundChannels(const Console& console)
{
    std::vector<SoundChannelRow> rows;
    const SynthChip chip = ConsoleSoundChip(console);
    for (int channel = 0; channel < 3; ++channel) {
        const int attenuation = chip.Attenuation[channel];
        rows.push_back({"SN76489", PsgChannelNames[channel], chip.Divider[channel], PsgHertz(chip.Divider[channel]),
                        attenuation, false, 15 - attenuation, true, false, false});
    }
    const int rate = chip.NoiseControl & 3;
    // Following tone 3 takes that channel's divider as it stands, so a 0 there is still counted by
    // PsgHertz as the largest divider. The rate check also keeps the table index within 0 to 2.
    const int noisePeriod = rate == PsgNoiseFollowsTone2 ? chip.Divider[2] : NoiseRateDivider[rate];
    const int noiseAttenuation = chip.Attenuation[PsgNoiseChannel];
    rows.push_back({"SN76489", PsgChannelNames[PsgNoiseChannel], noisePeriod, PsgHertz(noisePeriod), noiseAttenuation,
                    true, 15 - noiseAttenuation, false, false, (chip.NoiseControl & 4) != 0});

    const AyState& ay = ConsoleModuleSound(console);
    const uint8_t mixer = ay.Latched[AyMixerRegister];
    for (int channel = 0; channel < AyChannels; ++channel) {
        const uint8_t levelRegister = ay.Latched[AyLevelRegister + channel];
        const bool envelope = (levelRegister & AyLevelUsesEnvelope) != 0;
        // With the envelope bit set, the register's low four bits do not set the volume, so the
        // level is asked from the chip's state and can differ between two calls.
        const int level = envelope ? AyChannelLevel(ay, channel) : levelRegister & 0x0F;
        const int period = AyTonePeriod(ay, channel);
        // The mixer's bits are active low: a clear bit lets the sound through, tones in bits 0 to
        // 2 and noise in bits 3 to 5. Mixer 38 hex means three tones and no noise. Both can be on
        // for one channel.
        rows.push_back({"AY-3-8910", AyChannelNames[channel], period, AyHertz(period), 15 - level,
                        (mixer & (0x08 << channel)) == 0, level, (mixer & (0x01 << channel)) == 0, envelope, false});
    }
    return rows;
}

std::vector<std::string> DescribeSoundRegisters(const Console& console)
{
    std::vector<std::string> lines;
    const SynthChip chip = ConsoleSoundChip(console);
    for (int channel = 0; channel < 3; ++channel) {
        lines.push_back(Format("SN76489 %s: divider %03X (%d) %.1f Hz, attenuation %X", PsgChannelNames[channel],
                               chip.Divider[channel], chip.Divider[channel], PsgHertz(chip.Divider[channel]),
                               chip.Attenuation[channel]));
    }
    // The string from NoiseRate is a temporary, but it lives until the whole expression ends, so
    // its c_str() remains valid while Format copies it.
    lines.push_back(Format("SN76489 Noise: control %X: %s, %s, attenuation %X", chip.NoiseControl,
                           (chip.NoiseControl & 4) != 0 ? "white" : "periodic", NoiseRate(chip).c_str(),
                           chip.Attenuation[PsgNoiseChannel]));
    const uint8_t latched = chip.Latched;
    // The latched number is channel * 2, plus 1 for the attenuation: 3 is tone 2's attenuation, 6
    // the noise control, 7 the noise attenuation. It must stay within 0 to 7, as the channel
    // indexes the name table.
    lines.push_back(Format("SN76489 latched: %s %s", PsgChannelNames[latched >> 1],
                           (latched & 1) != 0                  ? "attenuation"
                           : (latched >> 1) == PsgNoiseChannel ? "control"
                                                               : "divider"));

    const AyState& ay = ConsoleModuleSound(console);
    const uint8_t* reg = ay.Latched;
    for (int channel = 0; channel < AyChannels; ++channel) {
        const int period = AyTonePeriod(ay, channel);
        // The period on this line already combines both registers of the pair, so the coarse line
        // below shows only its raw byte.
        lines.push_back(Format("AY R%d = %02X: tone %s fine, period %03X (%d) %.1f Hz", 2 * channel, reg[2 * channel],
                               AyChannelNames[channel], period, period, AyHertz(period)));
        lines.push_back(
            Format("AY R%d = %02X: tone %s coarse", 2 * channel + 1, reg[2 * channel + 1], AyChannelNames[channel]));
    }
    // Only five bits form the noise period; the raw register is printed beside it. A period of 0
    // is counted as 1 by AyHertz.
    const int noise = reg[6] & 0x1F;
    lines.push_back(
        Format("AY R6 = %02X: noise period %02X (%d), shift %.1f Hz", reg[6], noise, noise, AyHertz(noise)));
    const uint8_t m = reg[AyMixerRegister];
    // Tone and noise bits read inverted, clear meaning on, while the two port bits are direct, set
    // meaning output.
    lines.push_back(Format("AY R7 = %02X: tone A %s, B %s, C %s; noise A %s, B %s, C %s; port A %s, port B %s", m,
                           OnOff((m & 0x01) == 0), OnOff((m & 0x02) == 0), OnOff((m & 0x04) == 0),
                           OnOff((m & 0x08) == 0), OnOff((m & 0x10) == 0), OnOff((m & 0x20) == 0),
                           (m & 0x40) != 0 ? "out" : "in", (m & 0x80) != 0 ? "out" : "in"));
    for (int channel = 0; channel < AyChannels; ++channel) {
        const uint8_t value = reg[AyLevelRegister + channel];
        if ((value & AyLevelUsesEnvelope) != 0) {
            lines.push_back(Format("AY R%d = %02X: level %s follows the envelope (now %d)", AyLevelRegister + channel,
                                   value, AyChannelNames[channel], AyChannelLevel(ay, channel)));
        } else {
            lines.push_back(Format("AY R%d = %02X: level %s %d", AyLevelRegister + channel, value,
                                   AyChannelNames[channel], value & 0x0F));
        }
    }
    // The envelope steps every 16 x period of the module's clock (period 0 as half of 1): 16
    // steps a ramp.
    const int envelope = reg[AyEnvelopeFine] | reg[AyEnvelopeCoarse] << 8;
    // A ramp takes 16 steps of 16 * period clocks, or 256 * period in all: period 1000 gives
    // 1789772.5 / 256000 = 6.99 ramps a second. Substituting 0.5 for period 0 also avoids a
    // division by zero.
    const double ramp = AyClockHz / (16.0 * 16.0 * (envelope == 0 ? 0.5 : envelope));
    lines.push_back(Format("AY R11 = %02X: envelope fine, period %04X (%d), ramp %.2f Hz", reg[AyEnvelopeFine],
                           envelope, envelope, ramp));
    lines.push_back(Format("AY R12 = %02X: envelope coarse", reg[AyEnvelopeCoarse]));
    const uint8_t shape = reg[AyShapeRegister] & 0x0F;
    // The name gives the resulting curve and the four flags the bits behind it; the mask to four
    // bits keeps the index inside the 16 names.
    lines.push_back(Format("AY R13 = %02X: shape %s (continue %s, attack %s, alternate %s, hold %s)",
                           reg[AyShapeRegister], AyShapeNames[shape], OnOff((shape & 8) != 0), OnOff((shape & 4) != 0),
                           OnOff((shape & 2) != 0), OnOff((shape & 1) != 0)));
    lines.push_back(Format("AY R14 = %02X: port A", reg[14]));
    lines.push_back(Format("AY R15 = %02X: port B", reg[15]));
    lines.push_back(Format("AY selected: R%d", ay.Selected & AyAddressMask));
    return lines;
}
