"""The flying probe, 24 x 15, stored values 0 and 8..15 (colours 32..39).
Drawn facing right; the scene mirrors it to fly left. A flattened armoured
dome in a ring of thrusters, one glowing lens in front, three antenna spines
with lit tips."""
import numpy as np

import shading

W, H = 24, 15
DARK, MID, LIGHT, BRIGHT = 8, 9, 10, 11
GLOW = [12, 13, 14, 15]


def dome(out):
    cx, cy, rx, ry = 11.5, 8.6, 8.2, 6.4
    for y in range(H):
        for x in range(W):
            dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            d2 = dx * dx + dy * dy
            if d2 >= 1 or dy > 0.05:
                continue
            nz = (1 - d2) ** 0.5
            light = shading.MIRRORED_LIGHT
            lam = dx * light[0] + dy * light[1] + nz * light[2]
            out[y, x] = [DARK, MID, LIGHT, BRIGHT][int(np.clip(lam * 4.2 - 0.6, 0, 3))]
            if d2 > 0.8 and (dx < -0.2 or dy > -0.2):
                out[y, x] = DARK


def draw():
    out = np.zeros((H, W), np.uint8)
    # Antenna spines, then the dome over their feet.
    for x0, y0, x1, y1 in ((7, 4, 4, 0), (12, 3, 12, 0), (16, 4, 19, 0)):
        for t in np.linspace(0, 1, 8):
            out[int(round(y0 + (y1 - y0) * t)), int(round(x0 + (x1 - x0) * t))] = DARK
    dome(out)
    # The thruster ring: lit along its top, dark below, wider than the dome.
    # (Stored facing right and drawn mirrored: its right side here is the
    # side toward the light on screen.)
    out[9, 2:22] = MID
    out[9, 15:22] = LIGHT
    out[9, 18:21] = BRIGHT
    out[10, 1:23] = DARK
    out[10, 17:22] = MID
    out[9, 2] = DARK
    # Thrusters under the ring, each with its glow.
    for x in (4, 11, 18):
        out[11, x - 1:x + 2] = DARK
        out[11, x + 1] = MID
        out[12, x - 1:x + 2] = GLOW[0]
        out[12, x] = GLOW[1]
        out[13, x] = GLOW[0]
    # The lens in its dark housing, looking ahead.
    out[5:9, 18:21] = DARK
    out[6, 21] = DARK
    out[7, 21] = DARK
    out[6, 19] = GLOW[2]
    out[6, 20] = GLOW[3]
    out[7, 20] = GLOW[1]
    out[7, 19] = GLOW[0]
    out[6, 21] = GLOW[1]
    # Lit spine tips.
    out[0, 4] = GLOW[2]
    out[0, 12] = GLOW[2]
    out[0, 19] = GLOW[2]
    return out
