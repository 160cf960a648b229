#!/usr/bin/python3
"""Measures a module and a render of it, and writes the figures as Markdown.

    /usr/bin/python3 tools/tune/measure.py assets/music/ironfall.xm render.wav [--out FILE]

Figures: loudness and true peak (ffmpeg ebur128), sample peak (sox stats), the tuning of every
note each pitched instrument plays under the show's pitch rule, and a pitch-detection spot
check of single notes rendered through the card model.
"""

import argparse
import math
import os
import re
import subprocess

import numpy as np

import clicks
import gf1
import make_tune
import preview
import song
import tuning
import xm

NOTE_NAMES = ("C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B")


def midi_name(midi):
    return f"{NOTE_NAMES[midi % 12]}{midi // 12 - 1}"


def read_tuning(path):
    """instrument -> points per cycle (0.0 for unpitched)."""
    table = {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            number, kind = int(fields[0]), fields[1]
            if kind == "loop":
                table[number] = int(fields[2]) / int(fields[3])
            elif kind == "oneshot":
                table[number] = float(fields[2])
            else:
                table[number] = 0.0
    return table


def played_notes(blob):
    """(instrument, written note) of every note the song starts, as the player resolves them."""
    order, _, channels, patterns, _ = xm.read(blob)
    last = [0] * channels
    played = set()
    for p in order:
        for row in patterns[p]:
            for ch, cell in enumerate(row):
                if cell.note:
                    if cell.instrument:
                        last[ch] = cell.instrument
                    if last[ch]:
                        played.add((last[ch], cell.note))
    return played


def tuning_rows(blob, table, names):
    rows = []
    by_instrument = {}
    for instrument, note in played_notes(blob):
        by_instrument.setdefault(instrument, []).append(note)
    worst = 0.0
    for instrument in sorted(by_instrument):
        period = table[instrument]
        if not period:
            continue
        cells = []
        for note in sorted(by_instrument[instrument]):
            err, midi = tuning.nearest_error_cents(note, period)
            worst = max(worst, abs(err))
            cells.append(f"{note}→{midi_name(midi)} {err:+.1f}")
        rows.append((instrument, names.get(instrument, ""), period, cells))
    return rows, worst


def render_note(blob, instrument, note, seconds=0.6):
    """One note alone on voice 0, through the card model."""
    player = preview.Player(blob)
    n = int(seconds * gf1.OUTPUT_RATE)
    left, right = np.zeros(n), np.zeros(n)
    player.trigger(0, note, instrument, 63)
    player.voices[0].render(n, left, right, 0)
    return left


def autocorrelation_pitch(signal, low_hz=30.0, high_hz=2000.0):
    """Fundamental by autocorrelation: the first lag whose peak nears the best one, refined
    by a parabola through its neighbours."""
    x = signal - np.mean(signal)
    x = x * np.hanning(len(x))
    spectrum = np.fft.rfft(x, 2 * len(x))
    ac = np.fft.irfft(spectrum * np.conj(spectrum))[: len(x)]
    ac /= ac[0]
    lo, hi = int(gf1.OUTPUT_RATE / high_hz), int(gf1.OUTPUT_RATE / low_hz)
    segment = ac[lo:hi]
    best = np.max(segment)
    peaks = [i for i in range(1, len(segment) - 1)
             if segment[i] >= segment[i - 1] and segment[i] >= segment[i + 1]
             and segment[i] > 0.9 * best]
    i = peaks[0] + lo
    a, b, c = ac[i - 1], ac[i], ac[i + 1]
    lag = i + 0.5 * (a - c) / (a - 2 * b + c)
    return gf1.OUTPUT_RATE / lag


def steady_part(signal):
    """From 30 ms after the start (past the attack) for up to 0.3 s, ending early where a
    fast decay has fallen 30 dB, before 8-bit rounding takes over the tail."""
    rate = gf1.OUTPUT_RATE
    start = int(0.03 * rate)
    level = np.sqrt(np.convolve(signal ** 2, np.ones(441) / 441, mode="same"))
    quiet = np.nonzero(level[start:] < 0.03 * np.max(level))[0]
    end = start + int(0.3 * rate)
    if len(quiet):
        end = min(end, start + max(int(0.08 * rate), int(quiet[0])))
    return signal[start:end]


def spot_checks(blob, table, names, chord_samples):
    """The middle note of each single-pitch instrument, detected from a render of it alone."""
    notes = {}
    for instrument, note in played_notes(blob):
        if table.get(instrument):
            notes.setdefault(instrument, []).append(note)
    rows = []
    for instrument in sorted(notes):
        if instrument in chord_samples:
            continue
        note = sorted(notes[instrument])[len(notes[instrument]) // 2]
        found = autocorrelation_pitch(steady_part(render_note(blob, instrument, note)))
        err, midi = tuning.nearest_error_cents(note, table[instrument])
        target = gf1.midi_frequency(midi)
        octaves = round(math.log2(found / target))
        rows.append((names.get(instrument, str(instrument)), note, midi_name(midi), target,
                     found, octaves, 1200 * math.log2(found / target) - 1200 * octaves, err))
    return rows


def loudness(wav):
    out = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", wav, "-af",
                          "ebur128=peak=true", "-f", "null", "-"],
                         capture_output=True, text=True).stderr
    summary = out[out.rindex("Summary:"):]
    integrated = float(re.search(r"I:\s+(-?[\d.]+) LUFS", summary).group(1))
    lra = float(re.search(r"LRA:\s+(-?[\d.]+) LU", summary).group(1))
    true_peak = float(re.search(r"Peak:\s+(-?[\d.]+) dBFS", summary).group(1))
    return integrated, lra, true_peak


def sample_peak(wav):
    out = subprocess.run(["sox", wav, "-n", "stats"], capture_output=True, text=True).stderr
    line = next(l for l in out.splitlines() if l.startswith("Pk lev dB"))
    return max(float(v) for v in line.split()[3:])


def clipped(wav):
    """Samples at full scale, which a clipping mixer leaves behind."""
    data = preview.read_wav(wav)
    return int(np.sum((data == 32767) | (data == -32768)))


def agreement(show_wav, blob):
    """How closely the preview follows the show's render, with its first tick where the
    show's falls, away from the opening's sound effects (which the preview leaves out): the
    differences, median and 99th percentile, in LSB."""
    show = preview.read_wav(show_wav)
    offset = preview.first_tick(show, blob)
    left, right = preview.render(blob, len(show) / gf1.OUTPUT_RATE, start=offset / gf1.OUTPUT_RATE)
    n = min(len(show), len(left))
    d = np.abs(show[:n] - np.stack((left[:n], right[:n]), axis=1))
    keep = np.ones(n, dtype=bool)
    for first, last, seconds in song.EFFECTS:
        begin = int(first * song.FRAME_SECONDS * gf1.OUTPUT_RATE)
        end = int((last * song.FRAME_SECONDS + seconds) * gf1.OUTPUT_RATE) + 1
        keep[begin:end] = False
    d = d[keep]
    return offset, float(np.median(d)), float(np.percentile(d, 99))


def click_lines(show, blob):
    """The row ticks' steps in the show's render (see clicks.py)."""
    order_length = len(xm.read(blob)[0])
    first = preview.first_tick(show, blob)
    out = ["", "## Steps at the ticks", "",
           "Each tick's largest step between adjacent output frames (within a frame of the "
           "tick, the larger side) against the largest step of the 300 frames around it, in "
           "the show's render (`clicks.py`). A row tick starts notes and cuts the ones they "
           "replace; the effect ticks between only change volumes.", "",
           "| Ticks | Count | Over 3 × the sound around | Largest ratio | Largest step there |",
           "|---|---|---|---|---|"]
    for label, row in (("row ticks", True), ("effect ticks", False)):
        ticks = clicks.tick_steps(show, order_length, first, row_ticks=row)
        ratios = [abs(step) / max(around, 1.0) for _, step, around in ticks]
        worst = max(range(len(ticks)), key=lambda i: ratios[i])
        over = [abs(t[1]) for t, r in zip(ticks, ratios) if r > 3.0]
        out.append(f"| {label} | {len(ticks)} | {len(over)} | {ratios[worst]:.1f} | "
                   f"{abs(ticks[worst][1]):.0f} LSB |")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("module")
    parser.add_argument("renders", nargs="+", help="label=path.wav")
    parser.add_argument("--tuning", help="tuning side file (default: next to the module)")
    parser.add_argument("--compare", metavar="SHOW_WAV",
                        help="report how closely the preview follows the show's render")
    parser.add_argument("--out", help="Markdown file to write (default: print)")
    args = parser.parse_args()
    with open(args.module, "rb") as f:
        blob = f.read()
    table = read_tuning(args.tuning or os.path.join(os.path.dirname(args.module), "tuning.txt"))
    names = make_tune.NAMES

    lines = ["# Ironfall: measured figures", "",
             "Written by `tools/tune/measure.py`. Renders are 44,100 Hz stereo 16-bit.", "",
             "## Level", "",
             "| Render | Integrated loudness | Loudness range | True peak | Sample peak "
             "| Full-scale samples |",
             "|---|---|---|---|---|---|"]
    for render in args.renders:
        label, path = render.split("=", 1)
        integrated, lra, tp = loudness(path)
        lines.append(f"| {label} | {integrated:.1f} LUFS | {lra:.1f} LU | {tp:.1f} dBTP | "
                     f"{sample_peak(path):.2f} dBFS | {clipped(path)} |")

    if args.compare:
        offset, median, p99 = agreement(args.compare, blob)
        lines += ["", f"The show's first tick falls {offset:.2f} samples "
                  f"({offset / gf1.OUTPUT_RATE * 1000:.1f} ms, the timer's first interrupt) after "
                  "it starts. The preview rendered with its first tick there differs from the "
                  f"show's render, away from the opening's sound effects, by a median of {median:.0f} LSB (the integer mixer rounds down) "
                  f"and {p99:.0f} LSB at the 99th percentile, where a tick lands on the next "
                  "output sample in one of them and a note starts one sample apart."]

    if args.compare:
        lines += click_lines(preview.read_wav(args.compare), blob)

    rows, worst = tuning_rows(blob, table, names)
    lines += ["", "## Tuning under the show's pitch rule", "",
              "Every note each pitched instrument plays, as written note → heard pitch and its "
              "error in cents from equal temperament (A = 440 Hz): heard frequency = "
              "FC × 44100 / 1024 / P, FC from the player's frequency table, P the sample's points "
              f"per cycle. Worst error: **{worst:.1f} cents**.", "",
              "| Instrument | P (points per cycle) | Notes: written → heard, cents |",
              "|---|---|---|"]
    for instrument, name, period, cells in rows:
        lines.append(f"| {instrument} {name} | {period:.4f} | {', '.join(cells)} |")

    checks = spot_checks(blob, table, names, make_tune.CHORD_SAMPLES)
    lines += ["", "## Pitch detection spot check", "",
              "The middle note of each single-pitch instrument (the chord samples, whose "
              "period is their loop's, are left out), rendered alone through the card model "
              "(the preview renderer); the pitch is found from 30 ms after the start, for up to "
              "0.3 s or until the note has decayed by 30 dB, by autocorrelation of the "
              "Hann-windowed render (first peak within 90 % of the "
              "strongest, refined by a parabola). Where the detector locks onto another octave "
              "(a sub-octave partial, a chord's root), the octave is shown and the error is taken "
              "from the same pitch class.", "",
              "| Instrument | Written note | Meant | Meant Hz | Detected Hz | Octave "
              "| Detected error | Predicted error |",
              "|---|---|---|---|---|---|---|---|"]
    for name, note, meant, target, found, octaves, err, predicted in checks:
        lines.append(f"| {name} | {note} | {meant} | {target:.2f} | {found:.2f} | {octaves:+d} | "
                     f"{err:+.1f} c | {predicted:+.1f} c |")
    text = "\n".join(lines) + "\n"
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)
    else:
        print(text)


if __name__ == "__main__":
    main()
