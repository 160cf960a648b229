"""Renders photographs in full colour at twice the show's size (or at a
fraction of that while trying things out).

    blender -b --python tools/photos/render.py -- OUT_DIR [--only 0,5] [--samples N] [--scale F]

Writes OUT_DIR/<n>.png, 16-bit RGB after the filmic tone curve.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402
import scenes  # noqa: E402
from sizes import WIDTHS, ROWS  # noqa: E402


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    parser = argparse.ArgumentParser(prog="render.py")
    parser.add_argument("out")
    parser.add_argument("--only", default="0,1,2,3,4,5,6,7,8")
    parser.add_argument("--samples", type=int, default=160)
    parser.add_argument("--scale", type=float, default=1.0)
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    for n in (int(k) for k in args.only.split(",")):
        started = time.time()
        scene = common.reset()
        scenes.SCENES[n](scene)
        common.render_settings(scene, round(2 * WIDTHS[n] * args.scale),
                               round(2 * ROWS * args.scale), args.samples)
        scene.render.filepath = os.path.join(os.path.abspath(args.out), f"{n}.png")
        bpy_render()
        print(f"picture {n}: {time.time() - started:.0f} s", flush=True)


def bpy_render():
    import bpy
    bpy.ops.render.render(write_still=True)


main()
