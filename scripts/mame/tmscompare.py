#!/usr/bin/env python3
"""Compares two pictures by the video chip's colour numbers, so that MAME's palette and ours
(either of them) can be told apart from a real difference.

  tmscompare.py A.png B.png      prints the number of differing pixels and the 8x8 cells they
                                 fall in (row,column of the 32x24 name table)

A picture of 256x192 is taken whole; a bigger one (MAME's snapshot with its border, 280x216 for
coleco) has the active area cut out at its centre. PNGs are read through ImageMagick's convert."""
import subprocess
import sys

# Colours 1-15 of both of our palettes and MAME's (MAME's TMS9928A table equals our accurate one).
PALETTES = [
    [(0, 0, 0), (33, 200, 66), (94, 220, 120), (84, 85, 237), (125, 118, 252), (212, 82, 76),
     (66, 236, 245), (252, 85, 84), (255, 121, 120), (212, 193, 84), (230, 206, 128), (33, 176, 59),
     (201, 91, 186), (204, 204, 204), (255, 255, 255)],
    [(0, 0, 0), (48, 208, 48), (112, 240, 112), (48, 48, 240), (80, 112, 240), (176, 48, 48),
     (80, 208, 240), (240, 48, 48), (240, 112, 112), (208, 208, 48), (208, 208, 144), (48, 144, 48),
     (208, 80, 176), (176, 176, 176), (240, 240, 240)],
]
WIDTH, HEIGHT = 256, 192
FAR = 3 * 12 * 12  # squared distance beyond which a pixel is no palette's colour


def read_ppm(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def colour_numbers(path):
    width, height, pixels = read_ppm(path)
    if width < WIDTH or height < HEIGHT:
        sys.exit("%s: %dx%d is smaller than the picture" % (path, width, height))
    left, top = (width - WIDTH) // 2, (height - HEIGHT) // 2
    cache, out, worst = {}, [], 0
    for y in range(top, top + HEIGHT):
        row = []
        for x in range(left, left + WIDTH):
            at = (y * width + x) * 3
            rgb = tuple(pixels[at:at + 3])
            if rgb not in cache:
                best = min((sum((a - b) ** 2 for a, b in zip(rgb, colour)), number + 1)
                           for palette in PALETTES for number, colour in enumerate(palette))
                cache[rgb] = best
            distance, number = cache[rgb]
            worst = max(worst, distance)
            row.append(number)
        out.append(row)
    if worst > FAR:
        print("warning: %s has colours far from every palette" % path, file=sys.stderr)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    a, b = colour_numbers(sys.argv[1]), colour_numbers(sys.argv[2])
    cells, count = set(), 0
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if a[y][x] != b[y][x]:
                count += 1
                cells.add((y // 8, x // 8))
    print(count, " ".join("%d,%d" % cell for cell in sorted(cells)))
    return 0 if count == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
