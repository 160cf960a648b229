"""Turns the score's notation into rows of one channel.

A track is a list of rows; each row is None or a Cell. Pitches are heard MIDI notes; the
written note and the instrument are chosen later, when the families are fitted to the rule.
Rows: a pattern is 64 rows, two bars of 32; a sixteenth is 2 rows.
"""

from dataclasses import dataclass

ROWS_PER_BAR = 32
STEP = 2  # rows per sixteenth

NOTE_CLASSES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


@dataclass
class Cell:
    family: str = ""  # instrument family, or a drum name; empty: no note
    heard: int = 0  # MIDI pitch meant to sound (drums: 0)
    volume: int = -1  # set-volume with the note, -1: none
    effect: tuple = ()  # (type, parameter) for a row without a set-volume
    keep: bool = False  # no instrument number: the channel's last one restarts at its volume


def pitch(name):
    """'C#5' -> 73, 'Bb4' -> 70 (MIDI, C4 = 60)."""
    pc = NOTE_CLASSES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pc, rest = pc + 1, rest[1:]
    elif rest.startswith("b"):
        pc, rest = pc - 1, rest[1:]
    return 12 * (int(rest) + 1) + pc


CHORD_ROOTS = {"C": 0, "C#": 1, "Db": 1, "D": 2, "Eb": 3, "E": 4, "F": 5, "F#": 6, "G": 7,
               "Ab": 8, "A": 9, "Bb": 10, "B": 11}


def chord(name):
    """'Dm' -> (root pitch class, minor?)."""
    minor = name.endswith("m")
    root = name[:-1] if minor else name
    return CHORD_ROOTS[root], minor


def in_range(pc, low):
    """The pitch of class pc in [low, low + 12)."""
    return low + (pc - low) % 12


def bars(chords):
    """'Dm Bb | F C' -> ['Dm', 'Bb', 'F', 'C']."""
    return chords.replace("|", " ").split()


def empty(n_rows):
    return [None] * n_rows


def put(track, row, cell):
    """Sets a row; a note never overwrites a note, an effect never overwrites a note."""
    if row < len(track):
        old = track[row]
        if old is None or (not old.family and cell.family):
            track[row] = cell


def release(track, row, rows=3, speed=0x0A):
    """Slides a sustained note down over a few rows: small steps click less than a cut."""
    for r in range(row, row + rows):
        put(track, r, Cell(effect=(0x0A, speed)))


def melody(family, text, volume, n_rows, start=0, sustained=True, decay_after=6):
    """Notes as 'D5:3 A4:3 r:2 ...': pitch and length in sixteenths; 'r' rests, '~' ties.

    A suffix ^ accents a note, _ softens it. Long notes of sustained families fade a little as
    they hold, and a rest fades the note out rather than cutting it.
    """
    track = empty(n_rows)
    row = start
    tokens = text.replace("|", " ").split()
    events = []
    for token in tokens:
        name, length = token.split(":")
        accent = 0
        if length.endswith("^"):
            accent, length = 8, length[:-1]
        elif length.endswith("_"):
            accent, length = -12, length[:-1]
        rows = int(length) * STEP
        if name == "~":
            events[-1][2] += rows
        else:
            events.append([row, name, rows, accent])
        row += rows
    for i, (at, name, rows, accent) in enumerate(events):
        if name == "r":
            continue
        put(track, at, Cell(family, pitch(name), max(1, min(63, volume + accent))))
        if sustained:
            for r in range(at + decay_after, at + rows, 2):
                put(track, r, Cell(effect=(0x0A, 0x01)))
            following = events[i + 1] if i + 1 < len(events) else [at + rows, "r", 8, 0]
            if following[1] == "r":
                rows_free = min(following[2], 8)
                speed = min(15, -(-(volume + accent) // (2 * rows_free)))
                release(track, at + rows, rows=rows_free, speed=speed)
    return track


def arpeggio(family, chords, pattern, volume, n_rows, low=57, step=STEP, accents=""):
    """Chord tones per bar: pattern digits index root, third, fifth, octave, ... up from the root
    placed in [low, low + 12); '.' holds. One pattern string per bar, or one for all bars."""
    track = empty(n_rows)
    patterns = pattern if isinstance(pattern, list) else [pattern]
    for b, name in enumerate(bars(chords)):
        pc, minor = chord(name)
        root = in_range(pc, low)
        third = 3 if minor else 4
        tones = [0, third, 7, 12, 12 + third, 19, 24]
        text = patterns[b % len(patterns)]
        for i, ch in enumerate(text):
            if ch.isdigit():
                accent = 6 if accents and accents[i % len(accents)] == "^" else 0
                cell = Cell(family, root + tones[int(ch)], min(63, volume + accent))
                put(track, b * ROWS_PER_BAR + i * step, cell)
    return track


BASS_TONES = {"R": 0, "5": 7, "O": 12, "F": 10, "3": None, "4": 5, "2": 2}


def bass_line(family, chords, pattern, volume, n_rows, low=33):
    """Per bar, 16 steps: R root, 5 fifth, O octave, F flat seventh, 3 third, 4 fourth,
    2 second; lower case is a soft note; '-' holds; '.' fades the note out."""
    track = empty(n_rows)
    patterns = pattern if isinstance(pattern, list) else [pattern]
    for b, name in enumerate(bars(chords)):
        pc, minor = chord(name)
        root = in_range(pc, low)
        text = patterns[b % len(patterns)]
        for i, ch in enumerate(text):
            row = b * ROWS_PER_BAR + i * STEP
            key = ch.upper()
            if key in BASS_TONES:
                offset = BASS_TONES[key] if key != "3" else (3 if minor else 4)
                soft = ch.islower() and ch != "3"
                put(track, row, Cell(family, root + offset, volume - 14 if soft else volume))
            elif ch == ".":
                release(track, row, rows=2, speed=0x08)
    return track


def pads(chords, volume, n_rows, low=50, fade_in=0, bar_rows=ROWS_PER_BAR, retrigger_same=False):
    """One chord sample per bar (a minor or a major chord played at its root). A repeated
    chord holds on; a change fades the old chord over the bar's last rows."""
    track = empty(n_rows)
    previous = None
    names = bars(chords)
    for b, name in enumerate(names):
        at = b * bar_rows
        if name == "-":
            continue
        if name == "." :
            release(track, at, rows=6, speed=0x04)
            previous = None
            continue
        if name == previous and not retrigger_same:
            continue
        pc, minor = chord(name)
        family = "pad_minor" if minor else "pad_major"
        if fade_in and previous is None:
            put(track, at, Cell(family, in_range(pc, low), 2))
            for r, cell in enumerate(ramp(fade_in, 1, fade_in - 1, 2, volume)):
                if cell is not None:
                    put(track, at + r, cell)
        else:
            put(track, at, Cell(family, in_range(pc, low), volume))
        nxt = names[b + 1] if b + 1 < len(names) else "."
        if nxt not in ("-", name, "."):
            release(track, at + bar_rows - 5, rows=5, speed=0x02)
        previous = name
    return track


DRUMS = {
    "K": ("kick", 60), "k": ("kick", 42), "S": ("snare", 58), "s": ("snare", 26),
    "X": ("clap", 52), "x": ("clap", 34), "h": ("closed_hat", 30), "H": ("closed_hat", 42),
    "o": ("open_hat", 36), "C": ("crash", 62), "c": ("crash", 44),
    "T": ("tom_high", 50), "M": ("tom_mid", 50), "L": ("tom_low", 52),
}


def drums(pattern, n_rows, scale=1.0, step=STEP):
    """Per bar, a string of 16 steps (or 32 rows with step 1) of drum letters; '.' is none.
    A list gives one string per bar, cycled."""
    track = empty(n_rows)
    patterns = pattern if isinstance(pattern, list) else [pattern]
    for b in range(n_rows // ROWS_PER_BAR):
        text = patterns[b % len(patterns)]
        s = step if len(text) <= 16 else 1
        for i, ch in enumerate(text):
            if ch in DRUMS:
                name, vol = DRUMS[ch]
                cell = Cell(name, 0, max(1, min(63, round(vol * scale))))
                put(track, b * ROWS_PER_BAR + i * s, cell)
    return track


def crescendo(track, start_row, end_row, low, high):
    """Scales the notes' volumes in [start_row, end_row) from low to high times their own."""
    out = list(track)
    for r in range(start_row, end_row):
        cell = out[r]
        if cell is not None and cell.family and cell.volume > 0:
            f = low + (high - low) * (r - start_row) / max(1, end_row - start_row - 1)
            out[r] = Cell(cell.family, cell.heard, max(1, min(63, round(cell.volume * f))))
    return out


def overlay(*tracks):
    """Merges tracks of one channel: the first that has something at a row wins."""
    out = list(tracks[0])
    for track in tracks[1:]:
        for row, cell in enumerate(track):
            if cell is not None:
                put(out, row, cell)
    return out


def ramp(n_rows, start_row, rows, from_volume, to_volume, every=2):
    """A volume swell as set-volume effects on rows without notes (they act a tick late)."""
    track = empty(n_rows)
    for i in range(0, rows, every):
        v = round(from_volume + (to_volume - from_volume) * (i + every) / rows)
        put(track, start_row + i, Cell(effect=(0x0C, v)))
    return track


def stab_line(chords, pattern, n_rows, low=45):
    """The battle's second channel: short power-chord stabs (x) and hats (h) only, since the
    show's gun shots and explosions cut this voice at any moment. Their samples are made at
    the level they play at, so no cell carries a volume effect, which on the row's later ticks
    would also turn down a sound effect started in between."""
    track = empty(n_rows)
    patterns = pattern if isinstance(pattern, list) else [pattern]
    for b, name in enumerate(bars(chords)):
        pc, _ = chord(name)
        text = patterns[b % len(patterns)]
        for i, ch in enumerate(text):
            row = b * ROWS_PER_BAR + i * STEP
            if ch == "x":
                put(track, row, Cell("stab", in_range(pc, low), 63))
            elif ch == "h":
                put(track, row, Cell("battle_hat", 0, 63))
    return track


def echo(track, delay_rows, volume_drop):
    """A quieter copy of the notes a little later, where the row is free."""
    out = list(track)
    for row, cell in enumerate(track):
        if cell is not None and cell.family and row + delay_rows < len(track):
            quieter = Cell(cell.family, cell.heard, max(1, cell.volume - volume_drop))
            put(out, row + delay_rows, quieter)
    return out


def single(row, family, heard, volume, n_rows):
    track = empty(n_rows)
    put(track, row, Cell(family, heard, volume))
    return track
