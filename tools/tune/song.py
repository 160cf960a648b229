"""Ironfall: the score.

D minor, 125 beats a minute: a row is 3 ticks (60 ms), a sixteenth 2 rows, a bar 32 rows, a
pattern two bars. Channels: 0 lead (and pads when no one sings), 1 arpeggios, bells, stabs,
2 bass, 3 drums. Channel 1 shares its voice with the show's gun shots and explosions, so
during the battle it plays only short stabs and hats.

Each section returns four tracks of heard notes; make_tune.py fits the instruments to them.
"""

from phrases import (Cell, arpeggio, bass_line, crescendo, drums, echo, empty, melody, overlay,
                   pads, pitch, put, ramp, release, single, stab_line)

P = 64  # rows per pattern

# The mix: each family's volumes in the score are scaled by its factor (in amplitude).
MIX = {
    "lead": 0.55, "flute": 0.55, "bell": 0.5, "pluck": 0.5, "bass": 0.44,
    "stab": 1.0, "battle_hat": 1.0,
    "pad_minor": 0.5, "pad_major": 0.5, "wind": 0.5, "final_chord": 0.5, "bass_drop": 0.5,
    "kick": 0.5, "snare": 0.5, "clap": 0.5, "closed_hat": 0.5, "open_hat": 0.5, "crash": 0.5,
    "tom_high": 0.5, "tom_mid": 0.5, "tom_low": 0.5,
}

# The main theme: a 3-3-2 figure rising out of D, answered a step lower, climbing to A and
# falling back onto the dominant.
THEME_A = [
    "D5:3 A4:3 D5:2 E5:3 F5:3 E5:2",   # Dm
    "D5:6 C5:2 Bb4:4 C5:2 D5:2",       # Bb
    "C5:3 A4:3 C5:2 D5:3 E5:3 F5:2",   # F
    "G5:6 F5:2 E5:4 C5:4",             # C
    "D5:3 A4:3 D5:2 E5:3 F5:3 G5:2",   # Dm
    "A5:6 G5:2 F5:4 D5:2 F5:2",        # Bb
    "G5:3 F5:3 D5:2 Bb4:4 D5:4",       # Gm
    "E5:3 D5:3 C#5:2 E5:6 r:2",        # A
]
THEME_A_CHORDS = "Dm Bb | F C | Dm Bb | Gm A"

# The second half: the figure stretched into long sighs over the relative major.
THEME_B = [
    "F5:6 D5:2 F5:4 G5:4",             # Bb
    "E5:6 C5:2 E5:4 G5:4",             # C
    "A5:6 G5:2 E5:4 C5:4",             # Am
    "D5:8 r:4 D5:2 E5:2",              # Dm
    "F5:6 D5:2 F5:4 Bb5:4",            # Bb
    "A5:6 G5:2 C6:4 Bb5:4",            # C
    "A5:8 G5:4 E5:4",                  # A
    "C#5:3 E5:3 A5:2 G5:4 E5:4",       # A
]
THEME_B_CHORDS = "Bb C | Am Dm | Bb C | A A"

# Under the report: a slow song in the relative major that leans back to D minor.
REPORT = [
    "D5:8 C5:4 Bb4:4",                 # Bb
    "A4:12 C5:4",                      # F
    "Bb4:8 D5:4 G5:4",                 # Gm
    "F5:12 E5:2 D5:2",                 # Dm
    "D5:8 F5:4 A5:4",                  # Bb
    "G5:6 F5:2 C5:8",                  # F
    "E5:6 D5:2 C5:4 E5:4",             # C
    "C#5:8 E5:4 A4:4",                 # A
]
REPORT_CHORDS = "Bb F | Gm Dm | Bb F | C A"

# The development: wider steps, ending on the Neapolitan E flat and the dominant.
THEME_C = [
    "Bb4:4 D5:4 G5:8",                 # Gm
    "F5:4 E5:4 D5:8",                  # Dm
    "D5:4 F5:4 Bb5:8",                 # Bb
    "A5:4 G5:4 F5:4 C5:4",             # F
    "D5:4 G5:4 Bb5:8",                 # Gm
    "A5:4 F5:4 D5:8",                  # Dm
    "G5:4 Bb5:4 Eb5:8",                # Eb
    "C#5:8 E5:6 r:2",                  # A
]
THEME_C_CHORDS = "Gm Dm | Bb F | Gm Dm | Eb A"

ROCK = ["K.h.S.hkK.h.S.h.", "K.h.S.hkK.KhS.hh"]
ROCK_FILL = "K.h.S.hkS.SSM.LL"
HALF_TIME = ["K.h.h.hkX.h.h.h.", "K.h.h.h.X.h.hkh."]


def _join(*bars_text):
    return " ".join(bars_text)


def dark():
    """0-7 s, a dark screen: a chord breathing in, a far bell, wind."""
    n = 2 * P
    pad = overlay(single(0, "pad_minor", pitch("D3"), 2, n), ramp(n, 1, 120, 2, 34, every=4))
    bell = melody("bell", "r:4 D5:8 A4:8 r:12 F5:8 E5:8 r:16", 34, n, sustained=False)
    bell = echo(bell, 6, 14)
    drone = overlay(single(P, "bass", pitch("D2"), 2, n), ramp(n, P + 1, 60, 2, 30, every=4))
    wind = overlay(single(0, "wind", 72, 2, n), ramp(n, 1, 80, 2, 30, every=4))
    for r, note in ((64, 74), (96, 76)):
        put(wind, r, Cell("wind", note, keep=True))
    return pad, bell, drone, wind


def title():
    """7-15 s, the title: the theme's opening heard on a bell over the chords."""
    n = 2 * P
    chords = "Dm Bb | F C"
    pad = pads(chords, 30, n)
    bell = melody("bell", _join(THEME_A[0], "D5:16", THEME_A[2], "G5:8 E5:8"), 36, n,
                  sustained=False)
    bell = echo(bell, 6, 16)
    bass = bass_line("bass", chords, "R-----------r---", 30, n)
    wind = empty(n)
    for i, note in enumerate((72, 74, 76, 78, 80, 82, 84, 86)):
        put(wind, P + i * 8, Cell("wind", note, 10 + 3 * i))
    release(wind, 2 * P - 4, rows=4, speed=0x0F)
    return pad, bell, bass, wind


def build():
    """15-31 s, credits and ground: bass, arpeggios and drums come in one by one."""
    n = 4 * P
    chords = THEME_A_CHORDS
    pad = pads(chords, 30, n)
    arp = "0232423202324232"
    arps = [arpeggio("pluck", c, arp, v, P, accents="^...")
            for c, v in (("Dm Bb", 26), ("F C", 30), ("Dm Bb", 34), ("Gm A", 38))]
    bass = [bass_line("bass", "Dm Bb", "R-------R-------", 44, P),
            bass_line("bass", "F C", "R---R---R---R-5-", 46, P),
            bass_line("bass", "Dm Bb", "R-R-R-R-R-R-O-R-", 48, P),
            bass_line("bass", "Gm A", ["R-R-R-R-R-R-O-R-", "R-R-R-R-O-O-O-O-"], 48, P)]
    kit = [drums(["C...h...h...h...", "....h...h...h.hh"], P),
           drums(["K.h.K.h.K.h.K.h.", "K.h.K.h.K.h.K.hh"], P),
           drums(["K.h.S.h.K.h.S.h.", "K.h.S.h.K.hhS.hh"], P),
           crescendo(drums(["K.h.S.h.K.h.S.hh", "K.......S.......S.S.S.S.S.S.SSSS"], P),
                     48, 64, 0.45, 1.0)]
    return pad, sum(arps, []), sum(bass, []), sum(kit, [])


def battle_a(ch1, kit_variant=0, lead_volume=44, kit_scale=0.9):
    """The main theme over the battle; ch1 is stabs here, arpeggios when it comes back."""
    n = 4 * P
    lead = melody("lead", _join(*THEME_A), lead_volume, n)
    bass = bass_line("bass", THEME_A_CHORDS, ["R-Rr-RR-R-Rr-O-5", "R-Rr-RR-R-Rr-OO5"], 42, n)
    if kit_variant == 0:
        kit = drums(["C.h.S.hkK.h.S.h.", ROCK[1], ROCK[0], ROCK[1],
                     ROCK[0], ROCK[1], ROCK[0], ROCK_FILL], n, scale=kit_scale)
    else:
        kit = drums(["C.h.S.hkK.hkS.h.", "K.hkS.hkK.KhS.hh", "K.hkS.h.K.hkS.h.", "K.h.S.hkK.KhS.SS",
                     "c.hkS.h.K.hkS.h.", "K.hkS.hkK.KhS.hh", "K.h.S.hkK.hkS.h.",
                     "K.S.S.SSM.M.L.L."], n, scale=kit_scale)
    return lead, ch1, bass, kit


# The opening's sound effects take channel 1's voice: pairs of shots at these frames of the
# show, a blast at 2084 and the gunner's chain of blasts from 2584 to 2742. The show runs
# 59.716 frames a second and the tune's first tick falls 20 ms in. A note on channel 1 would
# cut a sounding effect short with a click, so the channel rests while they ring.
FRAME_SECONDS = 1 / 59.716
FIRST_TICK_SECONDS = 0.02
ROW_SECONDS = 3 / (1193182 / 23863)
SHOT_SECONDS, EXPLOSION_SECONDS = 0.36, 2.39  # the samples' lengths at their notes
EFFECTS = ([(f, f, SHOT_SECONDS) for f in (1963, 2063, 2467, 2499, 2523, 2561, 2569)]
           + [(2084, 2084, EXPLOSION_SECONDS), (2584, 2742, EXPLOSION_SECONDS)])
BATTLE_POSITION = 8


def rest_under_effects(track, position):
    """Clears the rows of a channel-1 track starting at that song position while an effect
    sounds (from its first start to the end of its last one)."""
    out = list(track)
    for first, last, seconds in EFFECTS:
        begin = first * FRAME_SECONDS - FIRST_TICK_SECONDS
        end = last * FRAME_SECONDS + seconds - FIRST_TICK_SECONDS
        for r in range(int(begin // ROW_SECONDS) + 1, int(end // ROW_SECONDS) + 1):
            local = r - position * P
            if 0 <= local < len(out):
                out[local] = None
    return out


def battle_stabs():
    stabs = stab_line(THEME_A_CHORDS, ["x..x..x.h.x.h.hh", "x..x..x.h.x.h.h."], 4 * P)
    return rest_under_effects(stabs, BATTLE_POSITION)


def bridge():
    """The breath between the halves of the theme: a fast arpeggio, the dominant."""
    lead = melody("lead", "G5:6 F5:2 E5:4 D5:4 C#5:4 E5:4 A5:8", 50, P)
    arps = arpeggio("pluck", "Gm A", "01234321012343210123432101234321", 30, P, step=1,
                    accents="^.......")
    arps = rest_under_effects(arps, BATTLE_POSITION + 4)
    bass = bass_line("bass", "Gm A", ["R-------R-------", "R---R---R-R-RRRR"], 48, P)
    kit = crescendo(drums(["K.......S.......", "K.......S...S.S.S.S.SSSSSSSSSSSS"], P), 44, 64,
                    0.4, 1.0)
    return lead, arps, bass, kit


def battle_b(fade_out):
    """The theme's second half; when fade_out, the drums stop under the last bar's chord."""
    n = 4 * P
    lead = melody("lead", _join(*THEME_B), 52, n)
    arps = arpeggio("pluck", THEME_B_CHORDS, "0234320423432042", 32, n, accents="^.....^.")
    bass = bass_line("bass", THEME_B_CHORDS, ["R-R-R-R-R-R-O-R-", "R-R-R-R-R-R-O-5-"], 50, n)
    last = "c..............." if fade_out else "K.h.S.hkS.SSM.LL"
    kit = drums(["C.h.S.hkK.h.S.h.", ROCK[1], ROCK[0], ROCK[1], ROCK[0], ROCK[1], ROCK[0], last], n)
    if fade_out:
        arps = [c if r < 7 * 32 + 16 else None for r, c in enumerate(arps)]
        release(arps, 7 * 32 + 16, rows=4, speed=0x04)
        bass = [c if r < 7 * 32 + 8 else None for r, c in enumerate(bass)]
        put(bass, 7 * 32 + 8, Cell("bass", pitch("A1"), 40))
        for r in range(7 * 32 + 12, 8 * 32, 2):
            put(bass, r, Cell(effect=(0x0A, 0x02)))
    return lead, arps, bass, kit


def report_intro():
    """63-73 s: the opening has faded; pads and a far bell under the first pictures."""
    n = 2 * P
    pad = pads("Dm Bb | Gm A", 30, n, fade_in=12)
    bell = melody("bell", _join("D5:3 A4:3 D5:2 E5:8", "D5:16", "Bb4:3 D5:3 G5:2 F5:8", "E5:16"),
                  32, n, sustained=False)
    bell = echo(bell, 6, 14)
    bass = bass_line("bass", "Dm Bb | Gm A", "R---------------", 34, n)
    kit = drums(["................", "................", "................", "h...h...h...h.h."], n,
                scale=0.8)
    return pad, bell, bass, kit


def report_groove(lead, kit_scale=1.0, intro=False):
    """The calm middle: half-time drums, a soft walking bass, eighth-note arpeggios."""
    n = 4 * P
    chords = REPORT_CHORDS
    arps = arpeggio("pluck", chords, ["02343242", "02343202"], 26, n, step=4, accents="^...")
    bass = bass_line("bass", chords, ["R-------R---5---", "R-------R---O-5-"], 36, n)
    kit = drums(["K...h...X...h...", "K...h...X...h.hk"] if intro else HALF_TIME, n,
                scale=kit_scale)
    return lead, arps, bass, kit


def development(strong):
    """The third theme: first a bell over pads, then the lead with the drums building."""
    n = 4 * P
    chords = THEME_C_CHORDS
    if not strong:
        pad = pads(chords, 30, n)
        bell = echo(melody("bell", _join(*THEME_C), 36, n, sustained=False), 6, 16)
        bass = bass_line("bass", chords, "R-------5-------", 34, n)
        kit = drums(["K...............", "........K.......", "K...............",
                     "........K...h.h."], n, scale=0.8)
        return pad, bell, bass, kit
    lead = melody("lead", _join(*THEME_C), 50, n)
    arps = [arpeggio("pluck", c, "0232423202324232", v, P, accents="^...")
            for c, v in (("Gm Dm", 28), ("Bb F", 31), ("Gm Dm", 34), ("Eb A", 37))]
    bass = bass_line("bass", chords, ["R-R-R-R-R-R-O-R-", "R-R-R-R-O-R-5-R-"], 46, n)
    kit = [drums(["K.h.K.h.K.h.K.h.", "K.h.K.h.K.h.K.hh"], P),
           drums(["K.h.S.h.K.h.S.h.", "K.h.S.h.K.hhS.hh"], P),
           drums([ROCK[0], ROCK[1]], P),
           crescendo(drums([ROCK[0], "K...S...S.S.S.S.SSSSSSSSSSSSSSSS"], P), 40, 64, 0.4, 1.0)]
    return lead, sum(arps, []), bass, sum(kit, [])


def finale():
    """The theme's last statement; it ends on the dominant and resolves on the last row."""
    n = 4 * P
    last = "E5:3 D5:3 C#5:2 E5:7 r:1"
    lead = melody("lead", _join(*THEME_A[:7], last), 54, n)
    arps = arpeggio("pluck", THEME_A_CHORDS, ["0234320423432042", "4320432043204320"], 34, n,
                    accents="^...")
    bass = bass_line("bass", THEME_A_CHORDS, ["R-Rr-RR-R-Rr-O-5", "R-Rr-RR-R-Rr-OO5"], 50, n)
    kit = drums(["C.h.S.hkK.h.S.h.", ROCK[1], ROCK[0], ROCK[1], ROCK[0], ROCK[1], ROCK[0],
                 "K.......S...S.S.S.S.SSSSSSSSSSS."], n)
    kit = crescendo(kit, n - 24, n - 1, 0.35, 1.0)
    end = n - 1
    # The last row strikes D minor on one-shots that ring out after the player stops.
    lead[end] = Cell("bell", pitch("D5"), 44)
    arps[end] = Cell("final_chord", pitch("D3"), 56)
    bass[end] = Cell("bass_drop", pitch("D1"), 63)
    kit[end] = Cell("crash", 0, 60)
    arps[end - 8:end] = empty(8)
    release(arps, end - 8, rows=4, speed=0x08)
    return lead, arps, bass, kit


def lullaby():
    """Before the end: the theme once more, sung softly by the flute."""
    n = 4 * P
    lead = melody("flute", _join(*THEME_A), 46, n, decay_after=8)
    arps = arpeggio("pluck", THEME_A_CHORDS, "02343242", 24, n, step=4, accents="^...")
    bass = bass_line("bass", THEME_A_CHORDS, "R-------R---5---", 34, n)
    kit = drums(HALF_TIME, n, scale=0.85)
    return lead, arps, bass, kit


def run_up():
    """One pattern that winds up into the finale."""
    pad = pads("Bb C", 32, P)
    arps = arpeggio("pluck", "Bb C", "01234321012343210123432101234321", 30, P, step=1)
    bass = bass_line("bass", "Bb C", ["R-R-R-R-R-R-R-R-", "R-R.R-R-RRRRRRRR"], 46, P)
    kit = crescendo(drums(["K...K...K...K...", "K.S.K.S.S.S.SSSS"], P), 32, 64, 0.5, 1.0)
    return pad, arps, bass, kit


def calm_down():
    """After the theme's return: the end of the report's song on a bell over pads."""
    n = 2 * P
    chords = "Bb F | C A"
    pad = pads(chords, 28, n)
    bell = echo(melody("bell", _join(*REPORT[4:]), 36, n, sustained=False), 6, 16)
    bass = bass_line("bass", chords, "R-------R-------", 32, n)
    kit = drums(["K...h...x...h...", "K...h...x...h.h."], n, scale=0.8)
    return pad, bell, bass, kit


def climax():
    """The theme at full strength: stabs return, the drums double up."""
    lead, _, bass, kit = battle_a([], kit_variant=1, lead_volume=54, kit_scale=1.0)
    stabs = stab_line(THEME_A_CHORDS, ["x..x..x.h.x.h.hh", "x..x..x.hhx.h.hx"], 4 * P)
    return lead, stabs, bass, kit


def sections():
    """The whole course, in order: (name, [tracks per channel]) with 64 rows per pattern."""
    return [
        ("dark", dark()),
        ("title", title()),
        ("build", build()),
        ("battle", battle_a(battle_stabs())),
        ("bridge", bridge()),
        ("theme B", battle_b(fade_out=True)),
        ("report intro", report_intro()),
        ("groove intro", _groove_intro()),
        ("groove, flute", report_groove(melody("flute", _join(*REPORT), 46, 4 * P, decay_after=8))),
        ("groove, flute again", report_groove(
            melody("flute", _join(*REPORT[:4], *_REPORT_B), 46, 4 * P, decay_after=8),
            kit_scale=1.1)),
        ("bells on the theme", _bells_on_theme()),
        ("flute on the theme", _flute_on_theme()),
        ("development, soft", development(strong=False)),
        ("development, strong", development(strong=True)),
        ("return", battle_a(arpeggio("pluck", THEME_A_CHORDS, "0234320423432042", 34, 4 * P,
                                     accents="^.....^."), lead_volume=50, kit_scale=1.0)),
        ("return B", battle_b(fade_out=False)),
        ("climax", climax()),
        ("calm down", calm_down()),
        ("lullaby", lullaby()),
        ("run-up", run_up()),
        ("finale", finale()),
    ]


_REPORT_B = [
    "D5:4 F5:4 A5:6 G5:2",             # Bb
    "A5:8 G5:4 F5:4",                  # F
    "E5:4 G5:4 C6:4 Bb5:4",            # C
    "A5:12 r:4",                       # A
]


def _groove_intro():
    """Two patterns of the groove under pads before the flute comes in."""
    lead, arps, bass, kit = report_groove(pads("Bb F | Gm Dm | Bb F | C A", 26, 4 * P), intro=True)
    return lead[: 2 * P], arps[: 2 * P], bass[: 2 * P], kit[: 2 * P]


def _bells_on_theme():
    n = 4 * P
    pad = pads(THEME_A_CHORDS, 28, n)
    bell = echo(melody("bell", _join(*THEME_A), 38, n, sustained=False), 6, 16)
    bass = bass_line("bass", THEME_A_CHORDS, "R---R-5-R---O-5-", 36, n)
    kit = drums(["K.h.h.hkX.h.h.h.", "K.h.h.h.X.hkh.h.", "K.h.h.hkX.h.h.h.", "K.h.h.h.X.h.X.XX"],
                n)
    return pad, bell, bass, kit


def _flute_on_theme():
    n = 4 * P
    lead = melody("flute", _join(*THEME_A[:6], "G5:3 F5:3 D5:2 Bb4:8", "C#5:8 E5:8"), 46, n,
                  decay_after=8)
    arps = arpeggio("pluck", THEME_A_CHORDS, ["0234320423432042", "0234320423432042"], 26, n,
                    accents="^...")
    bass = bass_line("bass", THEME_A_CHORDS, "R---R-5-R---O-5-", 36, n)
    kit = drums(["K.h.h.hkX.h.h.h.", "K.h.h.h.X.hkh.h."], n, scale=1.05)
    return lead, arps, bass, kit
