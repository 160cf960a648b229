"""Writes the opening scene's art sources under assets/opening/ (run by hand,
never by the build):  /usr/bin/python3 tools/openingart/make_art.py"""
import os
import sys

import numpy as np

import palette
import pngio

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "opening")


def first_pass():
    title = np.full((100, 320), 185, np.uint8)
    title[30:70, 40:280] = 220
    title[99, :] = 184
    ground = np.zeros((40, 320), np.uint8)
    ground[24:, :] = 4
    ground[10:24, 265:279] = 6
    gunner = np.zeros((52, 36), np.uint8)
    gunner[4:52, 10:22] = 10
    gunner[20:26, 22:36] = 45
    walker = np.zeros((60, 24), np.uint8)
    for i in range(3):
        walker[i * 20 + 2:i * 20 + 12, 2:22] = 7
        walker[i * 20 + 12:i * 20 + 20, 4 + 2 * i:8 + 2 * i] = 5
        walker[i * 20 + 12:i * 20 + 20, 16 - 2 * i:20 - 2 * i] = 5
    flyer = np.zeros((15, 24), np.uint8)
    flyer[4:11, 2:22] = 10
    shots = np.zeros((15, 12), np.uint8)
    for i in range(3):
        shots[i * 5 + 2, 1:11] = 15
    explosions = np.zeros((27, 232), np.uint8)
    for f in range(8):
        x = 29 * f
        r = 3 + f
        yy, xx = np.mgrid[0:27, 0:28]
        d = (yy - 13) ** 2 + (xx - 14) ** 2
        img = np.where(d < r * r, 12 + max(0, 3 - f // 2), 0)
        if f >= 5:
            img = np.where(d < r * r, 2, 0)
        explosions[:, x:x + 28] = img
        explosions[:, x + 28] = 15
    sparkles = np.zeros((13, 112), np.uint8)
    for f in range(8):
        x = 14 * f
        sparkles[:, x] = 15
        n = 1 + min(f, 7 - f)
        sparkles[6, x + 7 - n:x + 7 + n] = 15
        sparkles[6 - n + 1:6 + n, x + 7] = 15
    sparkles[1, 14 * 7 + 2] = 54
    sparkles[11, 14 * 7 + 12] = 54
    return dict(title=title, ground=ground, gunner=gunner, walker=walker, flyer=flyer,
                shots=shots, explosions=explosions, sparkles=sparkles)


BASES = dict(title=0, ground=24, gunner=40, walker=24, flyer=24, shots=24, explosions=24,
             sparkles=8)


def main():
    os.makedirs(OUT, exist_ok=True)
    palette.write_text(os.path.join(OUT, "palette.txt"))
    art = first_pass()
    for name, pixels in art.items():
        pngio.write_indexed(os.path.join(OUT, name + ".png"), pixels.tolist(), BASES[name])
    print("wrote", ", ".join(sorted(art)), "and palette.txt to", os.path.normpath(OUT))


if __name__ == "__main__":
    sys.exit(main())
