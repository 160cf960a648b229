"""Writes the indexed PNG sources with the scene's colours as their palette."""
from PIL import Image

import palette


def write_indexed(path, pixels, base):
    """pixels: rows of stored values; the PNG palette shows value v as the
    scene's colour v + base, so a paint program shows what the screen will."""
    h = len(pixels)
    w = len(pixels[0])
    img = Image.new("P", (w, h))
    img.putdata([int(v) for row in pixels for v in row])
    colours = palette.build() + [(0, 0, 0)] * 8
    pal = []
    for v in range(256):
        r, g, b = colours[(v + base) % 256]
        pal += [r * 255 // 63, g * 255 // 63, b * 255 // 63]
    img.putpalette(pal)
    img.save(path, optimize=False)
