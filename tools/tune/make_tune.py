#!/usr/bin/python3
"""Builds assets/music/ironfall.xm and its tuning side file from the score and the recipes.

    /usr/bin/python3 tools/tune/make_tune.py [--out-dir assets/music]
"""

import argparse
import os
import statistics
import sys

import fades
import gf1
import instruments as ins
import song
import tuning
import xm

TITLE = "ironfall"
CHANNELS = 4
INSTRUMENT_COUNT = 31
EXPLOSION, SHOT = 1, 24  # played by the opening scene, never by the patterns

# Pitched families: the instruments of their zones (low to high), the recipe, and the highest
# written note; each zone is transposed so its top note lands there, which gives the sample
# the most points per cycle the note range allows.
PITCHED = {
    "bell": ([4], ins.bell, 88),
    "bass": ([10], ins.bass, 96),
    "pluck": ([11, 20], ins.pluck, 96),
    "lead": ([12], ins.lead, 96),
    "flute": ([13], ins.flute, 96),
    "pad_minor": ([14], ins.pad_minor, 84),
    "pad_major": ([15], ins.pad_major, 84),
    "stab": ([16], ins.stab, 86),
    "final_chord": ([18], ins.final_chord, 72),
    "bass_drop": ([19], ins.bass_drop, 62),
}

# Drums: instrument, the written note they are always played at, recipe (made at that rate).
DRUMS = {
    "kick": (2, 84, ins.kick),
    "snare": (3, 88, ins.snare),
    "closed_hat": (5, 96, ins.closed_hat),
    "battle_hat": (21, 96, ins.battle_hat),
    "open_hat": (6, 94, ins.open_hat),
    "crash": (7, 84, ins.crash),
    "clap": (8, 86, ins.clap),
    "tom_mid": (9, 77, ins.tom),
    "tom_high": (9, 80, None),
    "tom_low": (9, 73, None),
}
WIND = 17  # unpitched loop; its cells carry the written note itself
CHORD_SAMPLES = {14, 15, 18}  # tuned at their root
# Families whose notes ring on until the next note on their channel cuts them, and the rows
# from which a note is always faded before the cut; a shorter one (of two rows or more) fades
# only where the cut would land far from a zero crossing, so the gallop keeps its drive.
RINGING = {"lead": 2, "flute": 2, "bell": 2, "pad_minor": 2, "pad_major": 2, "bass": 8}
NOISY_DRUMS = ("snare", "closed_hat", "open_hat", "crash", "clap")  # their noise hides a cut
DRUM_CHANNEL = 3
EFFECTS_OVER = {"battle", "bridge"}  # sections under the opening's shots and explosions

NAMES = {1: "explosion", 2: "kick", 3: "snare", 4: "bell", 5: "closed hat", 6: "open hat",
         7: "crash", 8: "clap", 9: "tom", 10: "bass", 11: "pluck low", 12: "lead", 13: "flute",
         14: "pad minor", 15: "pad major", 16: "stab", 17: "wind", 18: "final chord",
         19: "bass drop", 20: "pluck high", 21: "battle hat", 24: "shot"}


class Zone:
    def __init__(self, instrument, heard_notes, top):
        self.instrument = instrument
        self.notes = sorted(heard_notes)
        self.transpose = top - self.notes[-1]
        pairs = [(h + self.transpose, h) for h in self.notes]
        self.period = tuning.centred_points_per_cycle(pairs)
        written = [w for w, _ in pairs]
        self.rate = gf1.points_per_second(int(statistics.median_low(written)))


def arrange():
    """All rows of the song per channel, and the section each pattern belongs to."""
    tracks = [[] for _ in range(CHANNELS)]
    section_of = []
    for name, voices in song.sections():
        for ch in range(CHANNELS):
            tracks[ch].extend(voices[ch])
        section_of.extend([name] * (len(voices[0]) // xm.ROWS))
    return tracks, section_of


def fit_zones(tracks):
    heard = {name: set() for name in PITCHED}
    for track in tracks:
        for cell in track:
            if cell is not None and cell.family in PITCHED:
                heard[cell.family].add(cell.heard)
    zones = {}
    for name, (numbers, _, top) in PITCHED.items():
        notes = sorted(heard[name])
        if not notes:
            sys.exit(f"family {name} is never played")
        # Zones split the family's range into equal runs of notes.
        per = -(-len(notes) // len(numbers))
        zones[name] = [Zone(n, notes[i * per:(i + 1) * per], top) for i, n in enumerate(numbers)]
    return zones


def mixed_volume(volume, family):
    """The score's volume scaled by the family's mix factor, in amplitude."""
    want = gf1.gain(volume) * song.MIX[family]
    return min(range(64), key=lambda v: abs(gf1.gain(v) - want))


def to_cell(cell, zones, family):
    """One row of a channel; family is the one the channel last played, for its effects."""
    if cell is None:
        return xm.XmCell()
    out = xm.XmCell()
    if cell.family in PITCHED:
        zone = next(z for z in zones[cell.family] if cell.heard in z.notes)
        out.note, out.instrument = cell.heard + zone.transpose, zone.instrument
    elif cell.family in DRUMS:
        out.instrument, out.note = DRUMS[cell.family][0], DRUMS[cell.family][1]
    elif cell.family == "wind":
        out.instrument, out.note = WIND, cell.heard
    elif cell.family:
        sys.exit(f"unknown family {cell.family}")
    if cell.keep:
        out.instrument = 0
    if cell.family:
        family = cell.family
    if cell.family and not cell.keep:
        volume = mixed_volume(63 if cell.volume < 0 else cell.volume, family)
        if volume < 63:
            out.effect, out.param = 0x0C, volume
    elif cell.effect and cell.effect[0] == 0x0C:
        out.effect, out.param = 0x0C, mixed_volume(cell.effect[1], family)
    elif cell.effect and cell.effect[0] == 0x0A:
        # Slides move in volume steps, which the mix scales like the volumes they start from.
        up, down = cell.effect[1] >> 4, cell.effect[1] & 15
        factor = song.MIX[family]
        scaled = lambda x: max(1, round(x * factor)) if x else 0
        out.effect, out.param = 0x0A, (scaled(up) << 4) | (0 if up else scaled(down))
    elif cell.effect:
        out.effect, out.param = cell.effect
    return out


def encode(tracks, zones):
    rows = []
    families = [""] * CHANNELS
    for r in range(len(tracks[0])):
        row = []
        for ch in range(CHANNELS):
            cell = tracks[ch][r]
            row.append(to_cell(cell, zones, families[ch]))
            if cell is not None and cell.family:
                families[ch] = cell.family
        rows.append(row)
    return rows


def ringing_instruments(zones):
    return {z.instrument: rows for name, rows in RINGING.items() for z in zones[name]}


def build_patterns(tracks, zones, samples, section_of):
    rows = encode(tracks, zones)
    ringing = ringing_instruments(zones)
    noisy = {DRUMS[name][0] for name in NOISY_DRUMS}
    masked = {r for r, row in enumerate(rows) if row[DRUM_CHANNEL].instrument in noisy}
    for ch in range(CHANNELS):
        # Channel 1 shares its voice with the battle's sound effects: no volume effect there.
        skip = set()
        if ch == 1:
            skip = {r for r in range(len(rows)) if section_of[r // xm.ROWS] in EFFECTS_OVER}
        faded = fades.soften_cuts(rows, ch, samples, ringing, skip, masked)
        print(f"  channel {ch}: {faded} cuts faded")
    # The player ignores it, but a tracker then plays the file at the show's speed.
    first = next(c for c in rows[0] if c.effect == 0)
    first.effect, first.param = 0x0F, 3
    unique, order = [], []
    for p in range(len(rows) // xm.ROWS):
        pattern = rows[p * xm.ROWS:(p + 1) * xm.ROWS]
        key = xm.pack_pattern(pattern)
        found = next((i for i, u in enumerate(unique) if xm.pack_pattern(u) == key), None)
        if found is None:
            unique.append(pattern)
            found = len(unique) - 1
        order.append(found)
    return unique, order


def make_samples(zones):
    samples = {}
    lines = []
    for name, zone_list in zones.items():
        recipe = PITCHED[name][1]
        for z in zone_list:
            sample = recipe(z.period, z.rate)
            samples[z.instrument] = sample
            if sample.loop_length:
                lines.append(f"{z.instrument} loop {sample.loop_length} {sample.loop_cycles}")
            else:
                lines.append(f"{z.instrument} oneshot {sample.period:.6f}")
    for name, (number, note, recipe) in DRUMS.items():
        if recipe is not None:
            samples[number] = recipe(gf1.points_per_second(note))
            lines.append(f"{number} unpitched")
    samples[WIND] = ins.wind(gf1.points_per_second(72))
    lines.append(f"{WIND} unpitched")
    samples[EXPLOSION] = ins.explosion(gf1.points_per_second(40))
    samples[SHOT] = ins.shot(gf1.points_per_second(45))
    lines.append(f"{EXPLOSION} unpitched")
    lines.append(f"{SHOT} unpitched")
    return samples, sorted(lines, key=lambda l: int(l.split()[0]))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out-dir", default=os.path.join(here, "..", "..", "assets", "music"))
    args = parser.parse_args()

    tracks, section_of = arrange()
    zones = fit_zones(tracks)
    samples, tuning_lines = make_samples(zones)
    patterns, order = build_patterns(tracks, zones, samples, section_of)

    assert len(samples[EXPLOSION].data) == 4104 and len(samples[SHOT].data) == 802
    instruments = []
    for number in range(1, INSTRUMENT_COUNT + 1):
        s = samples.get(number)
        sample = None if s is None else xm.XmSample(s.name, s.data, s.loop_start, s.loop_length)
        instruments.append((NAMES.get(number, ""), sample))
    module = xm.Module(TITLE, CHANNELS, order, patterns, instruments)
    blob = xm.write(module)

    os.makedirs(args.out_dir, exist_ok=True)
    with open(os.path.join(args.out_dir, TITLE + ".xm"), "wb") as f:
        f.write(blob)
    with open(os.path.join(args.out_dir, "tuning.txt"), "w") as f:
        f.write(f"# Written by tools/tune/make_tune.py for {TITLE}.xm: one line per instrument "
                "with a\n# sample. 'loop L k': the loop of L points holds k cycles; "
                "'oneshot P': P points\n# per cycle; 'unpitched': drums and sound effects.\n")
        f.write("\n".join(tuning_lines) + "\n")

    sample_bytes = sum(len(s.data) for s in samples.values())
    print(f"{TITLE}.xm: {len(blob)} bytes, {len(patterns)} patterns, {sample_bytes} sample bytes")
    for number in sorted(samples):
        s = samples[number]
        print(f"  {number:2d} {NAMES[number]:12s} {len(s.data):6d} bytes"
              + (f" loop {s.loop_start}+{s.loop_length}" if s.loop_length else ""))
    for name, zone_list in zones.items():
        for z in zone_list:
            print(f"  {name:12s} ins {z.instrument:2d} heard {z.notes[0]}-{z.notes[-1]} "
                  f"transpose {z.transpose:+d} P {z.period:.3f}")
    if sample_bytes > 262144:
        sys.exit("sample data exceeds 256 KB")


if __name__ == "__main__":
    main()
