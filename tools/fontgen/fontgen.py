#!/usr/bin/env python3
"""Draws the show's two glyph sheets from the hand-made bitmaps beside this
file and writes them as 8-bit indexed PNGs on the start-up palette.

    tools/fontgen/fontgen.py [OUT_DIR] [--force]   # writes OUT_DIR/*.png

The committed PNGs are the sources; this only made their first version. It
will not overwrite an existing PNG (and the edits made in it) without --force.
"""

import os
import struct
import sys
import zlib

from big_glyphs import BIG
from small_glyphs import SMALL

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))


def startup_palette():
    """The 24 start-up colours: the first lines of the opening palette."""
    path = os.path.join(ROOT, "assets", "opening", "palette.txt")
    values = []
    with open(path) as f:
        for line in f:
            fields = line.split("#")[0].split()
            if fields and int(fields[0]) < 24:
                values += [int(v) for v in fields[1:4]]
    assert len(values) == 72, path
    return [(v * 255 + 31) // 63 for v in values]


def write_indexed_png(path, width, height, pixels, palette):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    rgb = bytes(palette) + bytes(3 * 256 - len(palette))
    rows = b"".join(b"\0" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    data = (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", rgb)
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def to_grid(art, width, height):
    grid = [["."] * width for _ in range(height)]
    for y, line in enumerate(art):
        for x, c in enumerate(line):
            grid[y][x] = c
    return grid


def shade_small(art):
    """White upper half, light grey lower half: a hint of a metal sheen that
    stays crisp at 1x. Digits in the art (the symbols) are kept as drawn."""
    g = to_grid(art, 8, 8)
    out = [[0] * 8 for _ in range(8)]
    for y in range(8):
        for x in range(8):
            c = g[y][x]
            if c.isdigit():
                out[y][x] = int(c)
            elif c == "#":
                out[y][x] = 1 if y < 4 else 2
    return out


def shade_big(art):
    """Bevel lit from the top left: light edges facing up and left, dark rim
    facing down and right, dark-blue fill inside."""
    g = to_grid(art, 16, 14)
    body = lambda x, y: 0 <= x < 16 and 0 <= y < 14 and g[y][x] in "#o"
    out = [[0] * 16 for _ in range(14)]
    for y in range(14):
        for x in range(16):
            c = g[y][x]
            if c.isdigit():
                out[y][x] = int(c)
                continue
            if not body(x, y):
                continue
            up, left = not body(x, y - 1), not body(x - 1, y)
            down, right = not body(x, y + 1), not body(x + 1, y)
            if up:
                out[y][x] = 3 if right else 1
            elif left:
                # The lit left edge dims from white to grey down the letter.
                out[y][x] = 4 if down else (1 if y < 5 else 2 if y < 10 else 3)
            elif down:
                out[y][x] = 4
            elif right:
                out[y][x] = 5
            else:
                out[y][x] = 6 if c == "o" else 7
    return out


def build_sheet(glyphs, shade, sheet_width, cell_w, cell_h, band_rows):
    height = band_rows + cell_h
    pixels = [0] * (sheet_width * height)
    for code in range(0x20, 0x60):
        cell = shade(glyphs[chr(code)])
        index = code - 0x20
        top = 0 if index < 0x20 else band_rows
        left = (index % 0x20) * cell_w
        for y in range(cell_h):
            for x in range(cell_w):
                pixels[(top + y) * sheet_width + left + x] = cell[y][x]
    return height, pixels


def main():
    palette = startup_palette()
    args = [a for a in sys.argv[1:] if a != "--force"]
    force = len(args) != len(sys.argv) - 1
    out_dir = args[0] if args else os.path.join(ROOT, "assets", "fonts")
    for name in ("small_font.png", "big_font.png"):
        path = os.path.join(out_dir, name)
        if os.path.exists(path) and not force:
            sys.exit(f"fontgen: {path} exists and is the source now; "
                     "edit it, or pass --force to overwrite it with the generator's version")
    h, px = build_sheet(SMALL, shade_small, 256, 8, 8, 10)
    write_indexed_png(os.path.join(out_dir, "small_font.png"), 256, h, px, palette)
    h, px = build_sheet(BIG, shade_big, 512, 16, 14, 14)
    write_indexed_png(os.path.join(out_dir, "big_font.png"), 512, h, px, palette)


if __name__ == "__main__":
    main()
