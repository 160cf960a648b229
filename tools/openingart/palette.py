"""The opening scene's 248 colours (6-bit DAC values) and their ranges."""

# Colours 0..23: the start-up palette that the mode set loads (text greys,
# red, the big font's dark blue, the sparkles' blue-to-white ramp).
STARTUP = [
    (0, 0, 0),
    (63, 63, 63), (46, 46, 46), (34, 34, 34), (21, 21, 21), (12, 12, 12),
    (63, 0, 0),
    (0, 0, 25),
    (0, 0, 0),
    (0, 0, 24), (0, 0, 31), (0, 0, 39), (0, 0, 47), (0, 0, 55), (0, 0, 63),
    (6, 6, 63), (13, 13, 63), (20, 20, 63), (27, 27, 63), (34, 34, 63),
    (41, 41, 63), (48, 48, 63), (55, 55, 63), (63, 63, 63),
]

GROUND_BASE = 24   # stored 0..15 of ground, walker, probe, shots, explosions
GUNNER_BASE = 40   # stored 1..127 of the gunner
TITLE_FIRST = 184  # the title stores its colours as they are: 184..247
COUNT = 248


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def ramp(stops, n):
    """n colours along piecewise-linear stops [(position 0..1, (r, g, b)), ...]."""
    out = []
    for k in range(n):
        t = k / (n - 1) if n > 1 else 0.0
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                out.append(lerp(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0.0))
                break
    return [tuple(max(0, min(63, round(v))) for v in c) for c in out]


# Stored values 0..15 of the ground strip and every offset-24 sprite: one ramp
# from black through the ridge's violet shadows and warm-grey rock and metal
# (1, 3..11) to fire (12..15), which the shots, the explosions and the probe's
# lights use. Value 2 steps out of the ramp: it is the explosions' smoke, a
# grey that shows against the night sky; the rock and the walker skip it.
SMOKE = 2
RAMP = [1] + list(range(3, 12))   # the shared ramp without the smoke
SHARED = [
    (0, 0, 0),
    (4, 3, 8), (22, 18, 20), (10, 8, 14), (14, 11, 18), (17, 14, 21), (21, 17, 24),
    (25, 20, 27), (30, 25, 30), (37, 31, 34), (45, 39, 39), (54, 48, 44),
    (60, 24, 4), (63, 42, 8), (63, 58, 24), (63, 63, 52),
]

# The gunner's stored values 1..127 (value 0 is never drawn).
GUNNER_ARMOUR = 1      # 1..20 armour plates, dark to light
GUNNER_GLINT = 22      # drawn also by the sparkles' last image (colour 62)
GUNNER_CLOTH = 23      # 23..38 undersuit
GUNNER_METAL = 39      # 39..54 gun metal
GUNNER_VISOR = 55      # 55..62 visor glow
GUNNER_FIRE = 63       # 63..70 muzzle and lamp light
GUNNER_PACK = 71       # 71..86 pack and straps


def gunner_colours():
    c = [(0, 0, 0)] * 128
    c[1:21] = ramp([(0, (2, 4, 6)), (0.55, (14, 22, 25)), (1, (42, 52, 50))], 20)
    c[21] = (30, 40, 42)
    c[GUNNER_GLINT] = (63, 63, 58)
    c[23:39] = ramp([(0, (3, 3, 4)), (1, (36, 33, 28))], 16)
    c[39:55] = ramp([(0, (2, 3, 5)), (0.6, (22, 26, 32)), (1, (52, 56, 60))], 16)
    c[55:63] = ramp([(0, (0, 12, 18)), (1, (40, 63, 63))], 8)
    c[63:71] = ramp([(0, (40, 12, 2)), (0.5, (63, 40, 8)), (1, (63, 63, 50))], 8)
    c[71:87] = ramp([(0, (5, 3, 2)), (0.5, (26, 14, 8)), (1, (52, 36, 24))], 16)
    c[87:128] = ramp([(0, (2, 2, 2)), (1, (58, 58, 58))], 41)
    return c


# The title's colours 184..247: black, the night sky, the logo's lit face and
# its extruded depth.
TITLE_SKY = 185        # 185..200 sky, dark to light
TITLE_FACE = 201       # 201..232 logo face, dark to light
TITLE_DEPTH = 233      # 233..247 logo sides, dark to light


def title_colours():
    c = [(0, 0, 0)]
    c += ramp([(0, (1, 1, 5)), (0.6, (6, 5, 16)), (1, (16, 12, 28))], 16)
    c += ramp([(0, (6, 10, 22)), (0.45, (22, 34, 52)), (0.8, (44, 54, 63)), (1, (63, 63, 63))], 32)
    c += ramp([(0, (6, 2, 6)), (0.5, (30, 12, 10)), (1, (63, 44, 20))], 15)
    return c


def build():
    colours = list(STARTUP)
    colours += SHARED
    colours += gunner_colours()
    colours[GUNNER_BASE] = (0, 0, 0)
    colours += [(0, 0, 0)] * (TITLE_FIRST - len(colours))
    colours += title_colours()
    assert len(colours) == COUNT, len(colours)
    return colours


ROLES = [
    (0, "background"), (1, "text: white to dark grey"), (6, "text: red"),
    (7, "text: the big font's dark-blue fill"), (8, "sparkles: black"),
    (9, "sparkles: blue to white"), (24, "ground and sprites: black"),
    (25, "ground and sprites: violet shadow"), (26, "explosions: smoke"),
    (27, "ground and sprites: violet shadow to warm grey"), (36, "fire: orange to white"),
    (40, "gunner: black"), (40 + GUNNER_ARMOUR, "gunner: armour"),
    (40 + GUNNER_GLINT, "gunner: glint (the sparkles' last image draws it too)"),
    (40 + GUNNER_CLOTH, "gunner: undersuit"), (40 + GUNNER_METAL, "gunner: gun metal"),
    (40 + GUNNER_VISOR, "gunner: visor"), (40 + GUNNER_FIRE, "gunner: muzzle light"),
    (40 + GUNNER_PACK, "gunner: pack"), (40 + 87, "gunner: spare greys"),
    (168, "unused: black"), (184, "title: black"), (TITLE_SKY, "title: night sky"),
    (TITLE_FACE, "title: logo face"), (TITLE_DEPTH, "title: logo depth"),
]


def write_text(path):
    colours = build()
    roles = dict(ROLES)
    with open(path, "w") as f:
        f.write("# The opening scene's palette: INDEX R G B, 6-bit DAC values (0..63).\n")
        f.write("# Written by tools/openingart/make_art.py; packed as assets::OpeningPalette.\n")
        f.write("# Colours 0..23 are also the start-up palette of the mode set.\n")
        for i, (r, g, b) in enumerate(colours):
            if i in roles:
                f.write("\n# %s\n" % roles[i])
            f.write("%3d  %2d %2d %2d\n" % (i, r, g, b))
