"""Fits a sample's points per cycle to the show's pitch rule.

A sample played at written note n steps through points_per_second(n) points a second, so a
waveform of P points per cycle sounds at points_per_second(n) / P Hz. The truncated frequency
values make each note a little flat by its own amount; P is chosen in the middle of the spread
of the notes a sample plays, so the worst of them is as close to equal temperament as it can be.
"""

import math

import gf1


def ideal_points_per_cycle(written, heard_midi):
    return gf1.points_per_second(written) / gf1.midi_frequency(heard_midi)


def centred_points_per_cycle(pairs):
    """pairs: (written note, heard MIDI note). Returns P halving the worst error."""
    values = [ideal_points_per_cycle(w, h) for w, h in pairs]
    return math.sqrt(min(values) * max(values))


def nearest_error_cents(written, period):
    """Deviation from the nearest equal-tempered pitch, whatever its name."""
    f = gf1.points_per_second(written) / period
    midi = 69 + 12 * math.log2(f / 440.0)
    return 100.0 * (midi - round(midi)), round(midi)
