"""The shots, three 12 x 5 images (stacked): climbing, level, falling.
Stored values 0 and 12..15 (colours 36..39): a bolt of fire, white at its
head on the right, cooling to red along its tail."""
import numpy as np

W, H = 12, 5


def bolt(rise):
    """rise: how many rows the head lies above the tail (negative: below)."""
    out = np.zeros((H, W), np.uint8)
    for x in range(W):
        t = x / (W - 1)
        y = 2 + rise / 2 - rise * t
        row = int(round(y))
        heat = t ** 0.9
        out[row, x] = 12 + int(round(heat * 3))
        if t > 0.7:  # the head is thicker: a glow above and below the core
            glow = 12 + int(round((t - 0.7) / 0.3))
            for r in (row - 1, row + 1):
                if 0 <= r < H:
                    out[r, x] = max(out[r, x], glow)
    tip = int(round(2 + rise / 2 - rise))
    out[tip, W - 1] = 15
    out[tip, W - 2] = 15
    return out


def draw():
    return np.vstack([bolt(2), bolt(0), bolt(-2)])
