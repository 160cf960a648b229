"""Writes the opening scene's art sources under assets/opening/ (run by hand,
never by the build):  /usr/bin/python3 tools/openingart/make_art.py"""
import os
import sys

import numpy as np

import explosions
import flyer
import ground
import gunner
import palette
import pngio
import shots
import sparkles
import title
import walker

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "opening")


def art():
    return dict(title=title.draw(), ground=ground.draw(), gunner=gunner.draw(),
                walker=walker.draw(), flyer=flyer.draw(), shots=shots.draw(),
                explosions=explosions.draw(), sparkles=sparkles.draw())


BASES = dict(title=0, ground=24, gunner=40, walker=24, flyer=24, shots=24, explosions=24,
             sparkles=8)


def main():
    os.makedirs(OUT, exist_ok=True)
    palette.write_text(os.path.join(OUT, "palette.txt"))
    pictures = art()
    for name, pixels in pictures.items():
        pngio.write_indexed(os.path.join(OUT, name + ".png"), np.asarray(pixels).tolist(),
                            BASES[name])
    print("wrote", ", ".join(sorted(pictures)), "and palette.txt to", os.path.normpath(OUT))


if __name__ == "__main__":
    sys.exit(main())
