"""The title picture, 320 x 100 in colours 184..247: the show's name as a
bevelled chrome logo with bronze depth, over the night sky above the ridge."""
import numpy as np
from PIL import Image, ImageDraw

import palette
import shading

S = 4                       # supersampling
W, H = 320, 100
LW, LH, T = 38, 46, 11      # letter box and stroke, in pixels
GAP = 7
LOGO_TOP = 22
DEPTH = 5                   # extrusion, pixels down and right

SKY = list(range(palette.TITLE_SKY, palette.TITLE_SKY + 16))
FACE = list(range(palette.TITLE_FACE, palette.TITLE_FACE + 32))
SIDE = list(range(palette.TITLE_DEPTH, palette.TITLE_DEPTH + 15))
BLACK = 184


def cut(poly_draw, pts, x0, y0):
    poly_draw.polygon([((x0 + x) * S, (y0 + y) * S) for x, y in pts], fill=0)


def rect(d, x0, y0, x1, y1, ox, oy, fill=255):
    d.rectangle([(ox + x0) * S, (oy + y0) * S, (ox + x1) * S - 1, (oy + y1) * S - 1], fill=fill)


def poly(d, pts, ox, oy, fill=255):
    d.polygon([((ox + x) * S, (oy + y) * S) for x, y in pts], fill=fill)


def corner(d, ox, oy, x, y, c, which):
    """Cuts a chamfer of size c off the corner at (x, y)."""
    sx = 1 if which[1] == "l" else -1
    sy = 1 if which[0] == "t" else -1
    poly(d, [(x, y), (x + sx * c, y), (x, y + sy * c)], ox, oy, fill=0)


def letter(d, ch, ox, oy):
    m = (LH - T) / 2
    if ch == "S":
        rect(d, 0, 0, LW, T, ox, oy)
        rect(d, 0, 0, T, m + T, ox, oy)
        rect(d, 0, m, LW, m + T, ox, oy)
        rect(d, LW - T, m, LW, LH, ox, oy)
        rect(d, 0, LH - T, LW, LH, ox, oy)
        corner(d, ox, oy, 0, 0, 9, "tl")
        corner(d, ox, oy, LW, LH, 9, "br")
        corner(d, ox, oy, LW, 0, 4, "tr")
        corner(d, ox, oy, 0, LH, 4, "bl")
    elif ch == "A":
        rect(d, 0, 0, LW, T, ox, oy)
        rect(d, 0, 0, T, LH, ox, oy)
        rect(d, LW - T, 0, LW, LH, ox, oy)
        rect(d, 0, m + 3, LW, m + T + 1, ox, oy)
        corner(d, ox, oy, 0, 0, 12, "tl")
        corner(d, ox, oy, LW, 0, 12, "tr")
    elif ch == "R":
        rect(d, 0, 0, LW - 2, T, ox, oy)
        rect(d, 0, 0, T, LH, ox, oy)
        rect(d, LW - T, 0, LW, m + T, ox, oy)
        rect(d, 0, m, LW, m + T, ox, oy)
        poly(d, [(LW - T - 6, m + T - 1), (LW - 6, m + T - 1), (LW, LH), (LW - T, LH)], ox, oy)
        corner(d, ox, oy, LW, 0, 10, "tr")
        corner(d, ox, oy, 0, 0, 4, "tl")
    elif ch == "V":
        poly(d, [(0, 0), (T + 1, 0), (LW / 2, LH - T - 5), (LW - T - 1, 0), (LW, 0),
                 (LW / 2 + 7, LH), (LW / 2 - 7, LH)], ox, oy)
    elif ch == "O":
        rect(d, 0, 0, LW, LH, ox, oy)
        rect(d, T, T, LW - T, LH - T, ox, oy, fill=0)
        for w, c in (("tl", 10), ("br", 10), ("tr", 4), ("bl", 4)):
            corner(d, ox, oy, 0 if w[1] == "l" else LW, 0 if w[0] == "t" else LH, c, w)
        poly(d, [(T, T), (T + 3, T), (T, T + 3)], ox, oy)
        poly(d, [(LW - T, LH - T), (LW - T - 3, LH - T), (LW - T, LH - T - 3)], ox, oy)
    elif ch == "K":
        rect(d, 0, 0, T, LH, ox, oy)
        poly(d, [(T - 1, m - 1), (LW - T - 1, 0), (LW, 0), (T + 8, m + T / 2 + 1),
                 (T - 1, m + T / 2 + 1)], ox, oy)
        poly(d, [(T + 4, m + 2), (T + 15, m + 2), (LW, LH), (LW - T - 2, LH)], ox, oy)
        corner(d, ox, oy, 0, 0, 4, "tl")


def logo_mask():
    img = Image.new("L", (W * S, H * S), 0)
    d = ImageDraw.Draw(img)
    word = "SARVOK"
    total = len(word) * LW + (len(word) - 1) * GAP
    x = (W - total - DEPTH) // 2
    for ch in word:
        letter(d, ch, x, LOGO_TOP)
        x += LW + GAP
    return np.asarray(img, float) / 255.0


def sky(rng):
    y = np.arange(H)[:, None] * np.ones((1, W))
    x = np.ones((H, 1)) * np.arange(W)[None, :]
    # Darkest high up, a violet glow over the ridge, a little brighter to the
    # upper left where the moon is.
    level = (y / 92.0) ** 1.6 * 0.95 + 0.12 * np.exp(-((x - 20) ** 2 + (y - 0) ** 2) / 5000.0)
    out = np.array(SKY)[shading.dither(np.clip(level, 0, 1), len(SKY))]
    # Stars: many faint, a few bright, some with a cross.
    for _ in range(170):
        sx, sy = rng.integers(0, W), rng.integers(0, 80)
        b = rng.random() ** 3
        if b > 0.55:
            out[sy, sx] = FACE[31]
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if 0 <= sx + dx < W and 0 <= sy + dy < H and b > 0.8:
                    out[sy + dy, sx + dx] = FACE[18]
        elif b > 0.15:
            out[sy, sx] = FACE[20 + int(b * 15)]
        else:
            out[sy, sx] = max(out[sy, sx], SKY[12 + int(b * 20)])
    return out


def planet(out):
    """A ringed planet high on the left, lit from the upper left."""
    cx, cy, r = 24.0, 13.0, 10.5
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    dx, dy = (xx - cx) / r, (yy - cy) / r
    d2 = dx * dx + dy * dy
    body = d2 < 1
    nz = np.sqrt(np.clip(1 - d2, 0, 1))
    light = np.clip(dx * shading.LIGHT[0] + dy * shading.LIGHT[1] + nz * shading.LIGHT[2], 0, 1)
    bands = 0.08 * np.sin(dy * 9.0)
    level = np.clip(light ** 1.3 + bands, 0, 1)
    vals = np.where(level > 0.45, np.array(FACE)[np.clip((level * 28).astype(int), 0, 31)],
                    np.array(SKY)[np.clip((level * 30).astype(int) + 2, 0, 15)])
    out[body] = vals[body]
    # The ring: a tilted band of two ellipses; its far half hides behind the
    # body, its near half crosses in front. Lit from the left like the body.
    tilt = -0.22
    for a_ring, b_ring, shade in ((20.5, 5.2, 0.0), (18.5, 4.4, 0.12), (16.8, 3.8, 0.25)):
        for k in range(720):
            t = 2 * np.pi * k / 720
            ex, ey = a_ring * np.cos(t), b_ring * np.sin(t)
            x = int(round(cx + ex * np.cos(tilt) - ey * np.sin(tilt)))
            y = int(round(cy + ex * np.sin(tilt) + ey * np.cos(tilt)))
            if not (0 <= x < W and 0 <= y < H):
                continue
            if np.sin(t) < 0 and body[y, x]:
                continue
            level = np.clip(0.75 - 0.45 * (ex / a_ring) - shade, 0.15, 1)
            out[y, x] = FACE[int(level * 26)]


def ridge(out, rng):
    """The ridge's far crest, black against the glow, with a faint rim of
    moonlight on its slopes that face the upper left."""
    xs = np.arange(W)
    h = 88 + 5 * np.sin(xs / 23.0 + 1.0) + 3 * np.sin(xs / 9.0) + 2 * np.sin(xs / 4.1 + 2)
    h += 6 * np.exp(-((xs - 250) ** 2) / 900.0) - 4 * np.exp(-((xs - 120) ** 2) / 400.0)
    top = np.round(h).astype(int)
    for x in xs:
        out[top[x]:, x] = BLACK
        if x > 0 and top[x] <= top[x - 1]:
            out[top[x], x] = SKY[9]
    out[H - 1, :] = BLACK


def logo(out):
    mask = logo_mask()
    face = shading.downsample(mask, S)
    # Depth: the face shifted down and right, step by step.
    depth = np.zeros((H, W))
    order = np.full((H, W), -1)
    for k in range(DEPTH, 0, -1):
        shifted = np.zeros((H, W))
        shifted[k:, k:] = face[:-k, :-k]
        hit = shifted > 0.5
        depth = np.maximum(depth, shifted)
        order[hit] = k
    side = (order > 0) & (face <= 0.5)
    # The sides: bronze, lighter near the face, darker deep.
    k = order.astype(float)
    side_level = np.clip(0.95 - (k - 1) / DEPTH * 0.75, 0, 1)
    out[side] = np.array(SIDE)[np.clip((side_level * 14).astype(int), 0, 14)][side]
    # The face: a chrome sweep from bright sky at the top through a dark
    # horizon band to ground light at the foot, bevelled at the edges.
    hi = shading.blur(mask, r=S, passes=2)
    bevel = shading.downsample(np.clip(hi * 1.4, 0, 1), S)
    light = shading.downsample(shading.lit(hi * 9.0), S)
    y = (np.arange(H)[:, None] - LOGO_TOP) / float(LH)
    y = np.clip(y, 0, 1)
    sweep = np.where(y < 0.5, 0.97 - 0.75 * (y / 0.5) ** 1.3, 0.42 + 0.4 * ((y - 0.5) / 0.5))
    sweep = sweep * np.ones((1, W))
    edge = bevel < 0.93
    level = np.where(edge, 0.15 + 0.95 * light ** 2.0, sweep)
    idx = np.clip(np.rint(level * 31), 0, 31).astype(int)
    on = face > 0.5
    out[on] = np.array(FACE)[idx][on]
    # Glints where the bevel faces the light squarely.
    glint = on & edge & (light > 0.93)
    out[glint] = FACE[31]


def draw():
    rng = np.random.default_rng(1990)
    out = sky(rng)
    planet(out)
    ridge(out, rng)
    logo(out)
    out[H - 1, :] = BLACK
    return out.astype(np.uint8)
