"""The explosion sheet, 232 x 27: eight 28 x 27 images at a pitch of 29
columns, each followed by a separator column of 15. Stored values 0, 2
(smoke) and 12..15 (fire, red to white): flash, fireball, smoke, fade."""
import numpy as np

import shading

W, H, PITCH = 28, 27, 29
SMOKE = 2
FIRE = [12, 13, 14, 15]

# Per image: fireball radius, heat at the centre (0..1.3), smoke share,
# smoke density (for the fade), how far the cloud has risen.
STAGES = [
    (5.0, 1.4, 0.0, 1.0, 0.0),    # flash
    (8.5, 1.05, 0.0, 1.0, 0.5),   # fireball
    (11.0, 0.9, 0.0, 1.0, 1.0),
    (12.0, 0.7, 0.3, 1.0, 1.8),
    (12.5, 0.5, 0.55, 0.95, 2.6),  # smoke
    (12.8, 0.35, 0.75, 0.82, 3.4),
    (13.0, 0.25, 0.9, 0.62, 4.2),  # fade
    (13.0, 0.1, 1.0, 0.4, 5.0),
]


def image(f, rng):
    radius, heat, smoke_share, density, rise = STAGES[f]
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    cx, cy = 13.5, 15.5 - rise
    billow = shading.fractal((H, W), 6, rng, octaves=2)
    d = np.sqrt((xx - cx) ** 2 + ((yy - cy) * 1.08) ** 2) / radius
    d = d + 0.6 * (billow - 0.5)
    mottle = shading.fractal((H, W), 4, rng, octaves=2)
    out = np.zeros((H, W), np.uint8)
    inside = d < 1.0
    level = np.clip((1 - d) * heat + 0.3 * (mottle - 0.5) * heat, 0, 1)
    # Smoke takes the cloud's cooler outer and upper edges first.
    cool = (d > 1 - smoke_share) | ((yy < cy - 2) & (billow > 1 - smoke_share))
    smoky = inside & cool & (smoke_share > 0)
    fire = inside & ~smoky
    out[fire] = np.array(FIRE)[np.clip((level * 4.6).astype(int), 0, 3)][fire]
    # The cloud thins out in wisps, not in grains: smooth noise with a fine
    # ordered dither on its edges.
    wisps = shading.fractal((H, W), 5, rng, octaves=2)
    bayer = np.tile(shading.BAYER4, (H // 4 + 1, W // 4 + 1))[:H, :W]
    wisps = (wisps - wisps.min()) / (wisps.max() - wisps.min())
    thin = (0.35 * np.clip(d, 0, 1) + 0.45 * wisps + 0.2 * bayer) < density * 0.95
    out[smoky & thin] = SMOKE
    out[smoky & ~thin] = 0
    if f == 0:
        # The flash: rays from the centre.
        for k in range(8):
            a = k * np.pi / 4 + 0.2
            for r in np.arange(0, 11.5, 0.5):
                x, y = int(round(cx + np.cos(a) * r)), int(round(cy + np.sin(a) * r))
                if 0 <= x < W and 0 <= y < H:
                    out[y, x] = max(out[y, x], FIRE[3] if r < 5 else FIRE[2] if r < 8 else FIRE[1])
    if f >= 4:
        # A few embers thrown out of the cloud.
        for _ in range(10 - f):
            x, y = rng.integers(2, W - 2), rng.integers(4, H - 2)
            out[y, x] = FIRE[0] if f > 5 else FIRE[1]
    return out


def draw():
    rng = np.random.default_rng(1201)
    sheet = np.full((H, PITCH * 8), 15, np.uint8)
    for f in range(8):
        sheet[:, PITCH * f:PITCH * f + W] = image(f, rng)
    return sheet
