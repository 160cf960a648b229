"""Reduces a finished full-colour picture to the show's form: 248 colours of
6-bit DAC values chosen by pngquant (posterized to 6 bits, dithered), stored as
an indexed PNG whose pixels are the show's indices 8..255 and whose palette
holds each 6-bit value v as v x 255 / 63 rounded (entries 0..7 black).

    reduce.py FULL.png N OUT_DIR      (writes OUT_DIR/<N>-<subject>.png)
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

from sizes import SUBJECTS

FIRST = 8
COLOURS = 248


def scaled(v):
    return (v * 255 + 31) // 63


def reduce(full_path, out_path):
    with tempfile.TemporaryDirectory() as work:
        quantised = os.path.join(work, "q.png")
        subprocess.run(["pngquant", "--force", "--speed", "1", "--posterize", "2",
                        "--floyd=0.85", "--output", quantised, str(COLOURS), full_path],
                       check=True)
        image = Image.open(quantised)
        image.load()
    if image.mode != "P":
        sys.exit(f"{full_path}: pngquant gave a {image.mode} image, not an indexed one")
    indices = np.asarray(image, dtype=np.uint16)
    palette = np.array(image.getpalette()[:3 * COLOURS], dtype=np.int64)
    if indices.max() >= COLOURS:
        sys.exit(f"{full_path}: pngquant used more than {COLOURS} colours")
    # pngquant writes 6-bit values by bit replication; the top six bits are v.
    dac = palette >> 2
    show = np.zeros(768, dtype=np.int64)
    show[3 * FIRST:3 * FIRST + len(dac)] = scaled(dac)
    out = Image.fromarray(np.uint8(indices + FIRST), mode="P")
    out.putpalette([int(v) for v in show])
    out.save(out_path, optimize=False, compress_level=9)


if __name__ == "__main__":
    n = int(sys.argv[2])
    reduce(sys.argv[1], os.path.join(sys.argv[3], f"{n}-{SUBJECTS[n]}.png"))
