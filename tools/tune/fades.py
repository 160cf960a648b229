"""Fades a ringing note out just before the next note on its channel cuts it.

The player starts a note by stopping the voice and restarting it on the new sample, so a note
that still sounds is cut where its wave stands: the output jumps by the wave's value, a click.
A volume slide over the last third of the note (one to eight rows, two effect ticks a row)
turns it down in about equal steps first, leaving the cut itself a little less than one step.
"""

import numpy as np

import gf1

SLIDE, SET_VOLUME = 0x0A, 0x0C
HIGH_CUT = 0.25  # of the sample's peak
QUIET = 4  # volumes at or below this are left to be cut
MAX_FADE_ROWS = 8
NOTE_PER_FADE_ROW = 3  # a note fades over a third of its length, at most MAX_FADE_ROWS rows


def _sounding(sample, note, rows):
    """Whether a sample started at the written note still sounds after that many rows."""
    if sample.loop_length:
        return True
    seconds = len(sample.data) / gf1.points_per_second(note)
    return seconds > rows * gf1.TICKS_PER_ROW / gf1.TICK_RATE


def _level_at(sample, note, rows):
    """How far from zero, as a share of the sample's peak, the wave stands after that many
    rows: the player's position steps fc / 1024 points an output sample, from the start."""
    samples = rows * gf1.TICKS_PER_ROW * gf1.OUTPUT_RATE / gf1.TICK_RATE
    position = int(samples * gf1.frequency_control(note) / 1024)
    end = sample.loop_start + sample.loop_length
    if sample.loop_length and position >= end:
        position = sample.loop_start + (position - end) % sample.loop_length
    if position >= len(sample.data):
        return 0.0
    peak = max(1, int(np.max(np.abs(sample.data.astype(np.int32)))))
    return abs(int(sample.data[position])) / peak


def _effect_ticks(volume, cell):
    for _ in range(gf1.TICKS_PER_ROW - 1):
        kind = cell.effect & 15
        if kind == SLIDE:
            up, down = cell.param >> 4, cell.param & 15
            volume = min(volume + up, 63) if up else max(volume - down, 0)
        elif kind == SET_VOLUME:
            volume = cell.param
    return volume


def _free_for_slide(cell):
    """A row without a note whose effect, if any, is a slide down a fade may speed up."""
    if cell.note:
        return False
    return cell.effect == 0 or (cell.effect == SLIDE and cell.param >> 4 == 0)


def soften_cuts(rows, channel, samples, ringing, skip_rows=(), masked_rows=()):
    """Adds fades before the cuts on one channel of the song's rows (all positions in order).

    samples: instrument -> sample (for its length and loop); ringing: instrument -> the rows
    from which its notes always fade before a cut; skip_rows: rows where the channel must
    carry no volume effect; masked_rows: rows whose drum noise hides a short note's cut.
    Returns the number of cuts faded.
    """
    # The volume each row starts its effect ticks at, as the player keeps it.
    at_row = []
    volume, instrument = 0, 0
    starts = []  # (row, instrument, written note, instrument chosen in the cell) of each note
    for r, row in enumerate(rows):
        cell = row[channel]
        if cell.note:
            if cell.instrument:
                instrument, volume = cell.instrument, 63
            if cell.effect == SET_VOLUME:
                volume = cell.param
            starts.append((r, instrument, cell.note, cell.instrument != 0))
        at_row.append(volume)
        volume = _effect_ticks(volume, cell)

    faded = 0
    for (start, instrument, note, _), (cut, _, _, chosen) in zip(starts, starts[1:]):
        lasted = cut - start
        sample = samples.get(instrument)
        if not chosen or instrument not in ringing or sample is None or lasted < 2:
            continue
        if not _sounding(sample, note, lasted):
            continue
        # Short notes of some families fade only where the cut would land far from zero.
        if lasted < ringing[instrument] and (
                cut in masked_rows or _level_at(sample, note, lasted) < HIGH_CUT):
            continue
        span = max(1, min(MAX_FADE_ROWS, lasted // NOTE_PER_FADE_ROW))
        fade_rows = range(cut - span, cut)
        if any(r in skip_rows or not _free_for_slide(rows[r][channel]) for r in fade_rows):
            continue
        begin = at_row[cut - span]
        if begin <= QUIET:
            continue
        ticks = span * (gf1.TICKS_PER_ROW - 1)
        # About equal steps, the cut a little smaller than the ticks' own.
        speed = min(15, -(-(begin - begin // (ticks + 2)) // ticks))
        for r in fade_rows:
            cell = rows[r][channel]
            cell.effect, cell.param = SLIDE, max(speed, cell.param if cell.effect else 0)
        faded += 1
    return faded
