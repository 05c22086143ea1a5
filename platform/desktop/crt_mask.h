// The CRT filter's overlay: what the renderer blends over the sharply scaled picture so that it
// looks like a television's, drawn at the picture's size on the screen.
//
// Models: a scanline, darker, on the last screen row of every picture line whose rows number two
// or more (a picture shown at one row a line has no room for one), and a slight aperture mask,
// every third screen column dimmed a little. Pixels are SDL's ARGB8888, black with the alpha
// that darkens.
//
// Deliberately not: curvature, bloom or any shader; the renderer only blends a texture.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint8_t CrtScanlineAlpha = 0x70;  // about 44 % darker
constexpr uint8_t CrtMaskAlpha = 0x20;      // about 12 % darker

// width x height screen pixels over a picture of `lines` lines, rows top to bottom.
std::vector<uint32_t> BuildCrtMask(int width, int height, int lines);
