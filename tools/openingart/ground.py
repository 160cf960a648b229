"""The ground strip, 320 x 40, stored values 0..15 (colours 24..39): the
ridge's crest from row 23 down, moonlit from the upper left, and one rock
spire standing above it at columns 258..285."""
import numpy as np

import palette
import shading

W, H = 320, 40
SURFACE = 23
ROCK = palette.RAMP           # violet shadow to warm grey
GUNNER_COLUMNS = (50, 86)     # the crest stays below row 23 under the gunner


def crest_line(rng):
    xs = np.arange(W)
    top = SURFACE + 1.4 + 1.2 * np.sin(xs / 11.0) + 0.9 * np.sin(xs / 4.3 + 1.3)
    top += 1.5 * (shading.value_noise((1, W), 7, rng)[0] - 0.5)
    top = np.clip(np.round(top), SURFACE, SURFACE + 4).astype(int)
    top[GUNNER_COLUMNS[0]:GUNNER_COLUMNS[1]] = np.maximum(
        top[GUNNER_COLUMNS[0]:GUNNER_COLUMNS[1]], SURFACE + 1)
    return top


def stones(level, top, rng):
    """Rounded stones half sunk in the crest, bigger nearer the viewer, each
    lit on its upper left and casting a short shadow down and right."""
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    placed = sorted((rng.uniform(SURFACE + 1, H + 1), rng.uniform(-4, W + 4)) for _ in range(70))
    for cy, cx in placed:
        if GUNNER_COLUMNS[0] - 2 < cx < GUNNER_COLUMNS[1] + 2 and cy < SURFACE + 4:
            continue
        near = (cy - SURFACE) / (H - SURFACE)
        rx = rng.uniform(1.5, 3.0) + 4.5 * near * rng.uniform(0.5, 1.2)
        ry = rx * rng.uniform(0.45, 0.7)
        shadow = (((xx - cx - 1.5) / (rx + 0.5)) ** 2 + ((yy - cy - 1.0) / ry) ** 2) < 1
        level[shadow & (yy > cy)] *= 0.45
        dx, dy = (xx - cx) / rx, (yy - cy) / ry
        d2 = dx * dx + dy * dy
        body = (d2 < 1) & (yy >= top[np.clip(xx.astype(int), 0, W - 1)])
        nz = np.sqrt(np.clip(1 - d2, 0, 1))
        lam = np.clip(dx * shading.LIGHT[0] + dy * shading.LIGHT[1] + nz * shading.LIGHT[2],
                      0, 1)
        level[body] = (0.08 + 0.72 * lam ** 1.6)[body]


def spire(out):
    """A leaning crag of the ridge's rock with a thin pinnacle, lit from the
    upper left, its foot in the crest."""
    S = 4
    yy, xx = np.mgrid[0:SURFACE * S + 3 * S, 258 * S:286 * S].astype(float) / S
    # Centre line leans to the right as it rises; width tapers.
    t = np.clip((SURFACE + 2 - yy) / (SURFACE - 1), 0, 1)
    centre = 268.5 + 4.5 * t ** 1.5 - 1.5 * np.sin(t * 5)
    half = 8.5 * (1 - t) ** 0.8 + 1.2
    bump = 1.3 * np.sin(yy * 0.9) * (1 - t) + 1.2 * (np.sin(yy * 2.3) > 0.6)
    inside = (np.abs(xx - centre + bump * 0.3) < half + bump) & (yy >= 1.0)
    # A second, lower shoulder to the right.
    shoulder = (((xx - 280) / 5.0) ** 2 + ((yy - 22) / 9.5) ** 2) < 1
    mask = (inside | shoulder).astype(float)
    small = shading.downsample(mask, S)
    height = shading.blur(small * 6.0, r=1, passes=2)
    lit = shading.lit(height, 1.2)
    cracks = shading.value_noise(small.shape, 3, np.random.default_rng(7))
    level = np.clip(0.02 + 0.9 * lit ** 2.2 - 0.15 * (cracks > 0.65), 0, 1)
    vals = shading.to_ramp(level, ROCK[:9])
    on = small > 0.5
    region = out[0:small.shape[0], 258:286]
    region[on] = vals[on]


def draw():
    rng = np.random.default_rng(23)
    top = crest_line(rng)
    yy = np.arange(H)[:, None] * np.ones((1, W))
    # Rough rock: the crest's edge catches the moon, the slope below it falls
    # away into shadow, stones stand out of the grit.
    height = 1.6 * shading.fractal((H, W), 12, rng) + 0.5 * shading.fractal((H, W), 4, rng)
    light = shading.lit(height * 3.0, 1.0)
    grain = shading.fractal((H, W), 3, rng, octaves=2)
    below_edge = yy - top[None, :]
    level = 0.12 + 0.3 * light ** 1.5 + 0.14 * (grain - 0.5)
    level += 0.22 * np.exp(-below_edge / 2.0) * (below_edge >= 0)
    level = np.clip(level, 0.02, 1)
    stones(level, top, rng)
    # Where the machines and the gunner stand (rows 26..33) the rock lies in
    # shadow, so that their legs read against it.
    band = np.exp(-((yy - 30.0) / 4.0) ** 2) * (below_edge > 1)
    level *= 1 - 0.6 * band
    out = np.zeros((H, W), int)
    below = below_edge >= 0
    out[below] = shading.to_ramp(np.clip(level, 0, 1), ROCK[:9])[below]
    # The very edge: a rim of moonlight, broken here and there.
    for x in range(W):
        if (x * 13) % 7:
            out[top[x], x] = max(out[top[x], x], 7 + (x % 3 == 0))
    spire(out)
    return out.astype(np.uint8)
