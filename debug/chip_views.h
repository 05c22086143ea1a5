// The debugger's views of the console's chips: the video chip's tables drawn as pictures, its
// sprite list and registers decoded, the two sound chips' channels and registers.
//
// Models: the TMS9918A's four modes as the console's chip shows them (video/video.h): graphics I,
// graphics II (three bands of 256 patterns, the table-masking bits of registers 3 and 4 applied
// as the accurate chip applies them; the simplified picture gives each band its own tables),
// multicolour and text; sprites of 8x8 or 16x16 pixels, magnified (accurate picture only, as the
// console draws them), early clock, the list ending at an entry with Y = 0xD0; colours by the
// console's palette in use (ConsolePalette). Colour 0 of the tables shows as the picture shows
// it: the backdrop (register 7's low nibble) in the accurate picture, colour 0's own black in
// the simplified one, so that the name table's picture is the console's wherever no sprite
// covers it. Colour 0 of a sprite is transparent: the sprite views show a grey checker there
// (CheckerLight, CheckerDark), so that a sprite's shape shows whatever its colour. The sound
// chips' registers as the processor has written them (writes still queued for the frame's
// samples included): the SN76489's three tone dividers, four attenuations and noise control, and
// the Super Game Module's AY-3-8910 as its registers read back (the bits the chip keeps).
//
// Deliberately not: the sprites over the name table (ConsolePicture shows them), the limit of four
// sprites a line in the sprite list (the list is the table, not a line), the picture as it was
// earlier in the frame (a program that changes a table between lines shows its last state), the
// envelope's level ahead of the AY's generators (up to a frame behind the writes when sound plays).
//
// How it is called: any time between frames or at a debugger stop; every function reads the
// console and changes nothing. The images are filled afresh (the vector reused), rows top to
// bottom, four bytes a pixel (red, green, blue, alpha 255). Pure functions: no platform, no
// allocation other than the results'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Console;

struct ViewImage {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;  // Width x Height pixels, 4 bytes each: R, G, B, A
};

// The transparent checker's two greys, in squares of CheckerSize pixels.
constexpr uint8_t CheckerLight = 0xC0;
constexpr uint8_t CheckerDark = 0x80;
constexpr int CheckerSize = 2;

// Every pattern of the pattern generator table with its colours, 32 a row (names 0-255 in the
// order a name table holding them in order would show them). Graphics I: 256 x 64, each pattern
// in its group's colour pair. Graphics II: the three bands' patterns as each band's names 0-255
// reach them (the masks applied), one band under the other, 256 x 192, each pixel row in its
// colour byte. Multicolour: each pattern's eight bytes as its eight pixel rows, the left four
// pixels the high nibble's colour, the right four the low's, 256 x 64. Text: the patterns' six
// shown columns in register 7's colours, 192 x 64.
void DrawPatternTable(const Console& console, ViewImage& image);
// The colour table as the chip reads it, each colour byte a pair: set bits' colour on the left
// half, clear bits' on the right, colour 0 as the checker (the table's own byte, not the
// backdrop it shows as). Graphics I: the 32 groups of eight names, 8 x 8 pixels each, 256 x 8.
// Graphics II: every tile's eight rows as the three bands' names 0-255 reach them (register 3's
// mask applied), 32 a row, band under band, 256 x 192. Text and multicolour have no colour table:
// an empty image.
void DrawColourTable(const Console& console, ViewImage& image);
// The screen as the name table builds it, 256 x 192: the picture field of ConsolePicture without
// the sprites, drawn whether the display is on or off. Text mode's 240 columns sit where the
// console puts them (6 pixels in for the accurate picture, 8 for the simplified one's centring),
// the backdrop either side.
void DrawNameTable(const Console& console, ViewImage& image);
// The sprite pattern table: the 256 8x8 patterns (16 a row, 128 x 128) with 8x8 sprites; with
// 16x16 sprites the 64 16x16 patterns (8 a row, 128 x 128). Set bits white, clear bits the checker.
void DrawSpritePatterns(const Console& console, ViewImage& image);
// One sprite (0-31) at its size (8 or 16, doubled when magnified in the accurate picture) in its
// colour over the checker. An index outside 0-31 gives an empty image.
void DrawSprite(const Console& console, int index, ViewImage& image);

// One entry of the sprite attribute table: the bytes as stored (Y, X, pattern name, colour's low
// nibble, early clock bit 7) and where the chip puts the sprite: its first line (Y + 1, and
// Y - 255 for Y past 256 minus the shown size: entering from the top) and its first column (X,
// 32 less with early clock).
struct SpriteRow {
    int Index, Y, X, Pattern, Colour;
    bool EarlyClock;
    int ScreenY = 0, ScreenX = 0;
};
// The entries up to (not including) the first with Y = 0xD0, or all 32; none in text mode, where
// the chip shows no sprites.
std::vector<SpriteRow> ListSprites(const Console& console);

// One line a register (R0-R7), then the status byte, each decoded, as in
// "R1 = E2: 16K, display on, interrupts on, sprites 16x16, magnified off, Graphics I"; then the
// table positions in force and the mode.
std::vector<std::string> DescribeVideoRegisters(const Console& console);

// One channel of a sound chip. Chip "SN76489" (channels "Tone 1", "Tone 2", "Tone 3", "Noise")
// or "AY-3-8910" (channels "A", "B", "C"). Period: the divider as written (a tone's 10 or 12
// bits; the noise channel's 16, 32 or 64 for its fixed rates, tone 3's divider when it follows
// it); Hertz from the console's clock 3,579,545 Hz: SN76489 tone clock / (32 x period), period 0
// counted as 1024; its noise channel's shift rate likewise; AY tone (clock / 2) / (16 x period),
// period 0 as 1. Attenuation 0 (loudest) to 15 (off): the SN76489's register; for the AY 15 minus
// its level (the envelope's level now when the channel follows it). Level 0 (off) to 15
// (loudest) on both. Noise: the channel plays noise (SN76489: always on its noise channel; AY:
// the mixer's noise bit on for it). Tone: the channel plays its tone (AY: the mixer's tone bit on).
struct SoundChannelRow {
    std::string Chip, Channel;
    int Period;
    double Hertz;
    int Attenuation;
    bool Noise;
    int Level = 0;
    bool Tone = true;
    bool Envelope = false;    // AY: the level follows the envelope
    bool WhiteNoise = false;  // SN76489 noise: white (else periodic)
};
// The SN76489's four channels, then the AY's three (the Super Game Module is always fitted).
std::vector<SoundChannelRow> ListSoundChannels(const Console& console);
// The SN76489's registers (its latched register among them), then the AY's 16 and its selected
// register, one line each, decoded.
std::vector<std::string> DescribeSoundRegisters(const Console& console);
