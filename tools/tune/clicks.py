#!/usr/bin/python3
"""Finds the clicks where a row tick steps the output much harder than the sound around it.

    /usr/bin/python3 tools/tune/clicks.py assets/music/ironfall.xm show.wav [--limit 3]
    /usr/bin/python3 tools/tune/clicks.py assets/music/ironfall.xm --render   # runs the show

A note that cuts a sounding one, or a sample that does not start near zero, makes the output
jump on the row tick that starts it. For each row tick this takes the largest step between
adjacent output samples (either side of the stereo pair) within a sample of the tick, and the
largest step of the 300 samples around it; a tick whose step is more than --limit times the
surrounding one is a click. Row ticks are 3 × 44100 / 50.0013 samples apart; the first is
found by matching the preview renderer to the render's first 20 seconds. With the module, each
click is put down to the channel whose voice steps hardest there in the preview renderer.
Exit status 1 when a click is found.
"""

import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np

import gf1
import preview
import xm

ROW_SAMPLES = gf1.TICKS_PER_ROW * gf1.OUTPUT_RATE / gf1.TICK_RATE
AROUND = 150  # samples each side: the 300 around the tick
NEAR = 1  # samples either side of the tick that belong to it
SHOW_FRAMES = 15740  # the whole show at 59.71 frames a second


def steps(stereo):
    """|x[n] - x[n-1]| per sample, the larger of the two sides; steps[0] is 0."""
    d = np.abs(np.diff(stereo, axis=0)).max(axis=1)
    return np.concatenate(([0.0], d))


def signed_steps(stereo):
    """x[n] - x[n-1] of the side that steps more, keeping its sign."""
    d = np.diff(stereo, axis=0)
    pick = np.abs(d[:, 0]) >= np.abs(d[:, 1])
    return np.concatenate(([0.0], np.where(pick, d[:, 0], d[:, 1])))


def tick_steps(stereo, order_length, phase, row_ticks=True):
    """(sample, signed step, surrounding step) for each row tick of the song, or else for each
    of the effect ticks between them; phase is the first tick's position in samples."""
    d = steps(stereo)
    s = signed_steps(stereo)
    ticks = order_length * xm.ROWS * gf1.TICKS_PER_ROW
    chosen = [k for k in range(ticks) if (k % gf1.TICKS_PER_ROW == 0) == row_ticks]
    found = []
    for k in chosen:
        t = int(np.floor(phase + k * ROW_SAMPLES / gf1.TICKS_PER_ROW))
        lo, hi = t - AROUND, t + AROUND
        if lo < 1 or hi >= len(d):
            continue
        near = slice(t - NEAR, t + NEAR + 1)
        at = t - NEAR + int(np.argmax(d[near]))
        around = np.concatenate((d[lo:t - NEAR - 1], d[t + NEAR + 2:hi]))
        found.append((at, float(s[at]), float(np.max(around))))
    return found


def channel_steps(blob, seconds, first_tick, at_samples):
    """For each sample position, the signed step of each channel's voice alone (preview)."""
    out = np.zeros((len(at_samples), 4))
    for ch in range(4):
        left, right = preview.render(blob, seconds, solo=ch, start=first_tick / gf1.OUTPUT_RATE)
        stereo = np.stack((left, right), axis=1)
        s = signed_steps(stereo)
        for i, at in enumerate(at_samples):
            window = s[max(0, at - 2):at + 3]
            out[i, ch] = window[np.argmax(np.abs(window))]
    return out


def render_show(binary, path):
    print(f"rendering the show ({SHOW_FRAMES} frames) ...", file=sys.stderr)
    subprocess.run([binary, "--headless", "--stop-after", str(SHOW_FRAMES), "--wav", path],
                   check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("module")
    parser.add_argument("wav", nargs="?", help="a render of the show (default: --render)")
    parser.add_argument("--render", action="store_true", help="render the show first")
    parser.add_argument("--binary", default="build/src/app/sarvok")
    parser.add_argument("--limit", type=float, default=3.0)
    parser.add_argument("--list", type=int, default=20, help="clicks to list, worst first")
    parser.add_argument("--no-channels", action="store_true",
                        help="do not put the clicks down to channels")
    args = parser.parse_args()
    with open(args.module, "rb") as f:
        blob = f.read()
    order = xm.read(blob)[0]

    path = args.wav
    tmp = None
    if path is None:
        if not args.render:
            parser.error("give a render of the show, or --render")
        tmp = tempfile.TemporaryDirectory()
        path = os.path.join(tmp.name, "show.wav")
        render_show(args.binary, path)
    stereo = preview.read_wav(path)

    phase = preview.first_tick(stereo, blob)
    ticks = tick_steps(stereo, len(order), phase)
    clicks = [(at, step, around) for at, step, around in ticks
              if abs(step) > args.limit * max(around, 1.0)]
    print(f"first row tick at sample {phase:.1f}; {len(ticks)} row ticks, "
          f"{len(clicks)} step more than {args.limit:g} x the largest step of the "
          f"{2 * AROUND} samples around them")
    # Volume effects step the output on the ticks between: shown, not counted.
    others = tick_steps(stereo, len(order), phase, row_ticks=False)
    loud = [abs(step) / max(around, 1.0) for _, step, around in others]
    print(f"effect ticks: {sum(r > args.limit for r in loud)} of {len(others)} over the limit, "
          f"worst ratio {max(loud):.1f}")
    worst = sorted(clicks, key=lambda c: -abs(c[1]))[: args.list]
    by_channel = None
    if worst and not args.no_channels:
        seconds = len(stereo) / gf1.OUTPUT_RATE
        by_channel = channel_steps(blob, seconds, phase, [c[0] for c in worst])
    if worst:
        print("  time s   pos row      step  around  ratio" +
              ("   ch0 ch1 ch2 ch3 (steps alone)" if by_channel is not None else ""))
    for i, (at, step, around) in enumerate(worst):
        r = int(round((at - phase) / ROW_SAMPLES))
        line = (f"  {at / gf1.OUTPUT_RATE:7.2f} {r // xm.ROWS:4d} {r % xm.ROWS:3d} "
                f"{step:+9.0f} {around:7.0f} {abs(step) / max(around, 1.0):6.1f}")
        if by_channel is not None:
            line += "   " + " ".join(f"{v:+6.0f}" for v in by_channel[i])
        print(line)
    return 1 if clicks else 0


if __name__ == "__main__":
    sys.exit(main())
