"""Writes the opening scene's art sources under assets/opening/; run by hand,
never by the build:

    /usr/bin/python3 tools/openingart/make_art.py [OUT_DIR] [--force]

The committed files are the sources; this only made their first version. It
will not overwrite them (and the edits made in them) without --force.
"""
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
    args = [a for a in sys.argv[1:] if a != "--force"]
    force = len(args) != len(sys.argv) - 1
    out = args[0] if args else OUT
    names = ["palette.txt"] + [name + ".png" for name in BASES]
    for name in names:
        path = os.path.join(out, name)
        if os.path.exists(path) and not force:
            sys.exit(f"openingart: {os.path.normpath(path)} exists and is the source now; "
                     "edit it, or pass --force to overwrite it with the generator's version")
    os.makedirs(out, exist_ok=True)
    palette.write_text(os.path.join(out, "palette.txt"))
    pictures = art()
    for name, pixels in pictures.items():
        pngio.write_indexed(os.path.join(out, name + ".png"), np.asarray(pixels).tolist(),
                            BASES[name])
    print("wrote", ", ".join(sorted(pictures)), "and palette.txt to", os.path.normpath(out))


if __name__ == "__main__":
    sys.exit(main())
