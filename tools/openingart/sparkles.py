"""The sparkle sheet, 112 x 13: eight cells of 14 columns, column 0 of each a
separator of 15, then a 13 x 13 image. Stored values 1..15 become the
start-up palette's blue-to-white ramp (colours 9..23): a four-pointed star
that grows, flares and fades. Its last image also holds two pixels of value
54, which the scene draws as colour 62, the gunner's glint: black until the
ground fades in, then a last white twinkle."""
import numpy as np

N, PITCH = 13, 14
GLINT = 54
# Per image: long ray length, short (diagonal) ray length, brightness.
STAGES = [(1, 0, 0.45), (2, 1, 0.65), (4, 1, 0.85), (6, 2, 1.0),
          (5, 3, 1.0), (4, 2, 0.75), (3, 1, 0.5), (1, 0, 0.3)]


def star(long_ray, short_ray, bright):
    out = np.zeros((N, N), float)
    c = N // 2
    # A soft halo round the core.
    for y in range(N):
        for x in range(N):
            r = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if r <= 1.5 * (long_ray > 1):
                out[y, x] = max(out[y, x], bright * 0.55 * (1 - r / 2.2))
    for dx, dy, length in ((1, 0, long_ray), (0, 1, long_ray), (1, 1, short_ray),
                           (1, -1, short_ray)):
        for sign in (1, -1):
            for r in range(1, length + 1):
                fall = 1 - r / (length + 1.0)
                x, y = c + sign * dx * r, c + sign * dy * r
                out[y, x] = max(out[y, x], bright * (0.35 + 0.6 * fall))
    out[c, c] = bright
    return np.clip(np.round(out * 15), 0, 15).astype(np.uint8)


def draw():
    sheet = np.zeros((N, PITCH * 8), np.uint8)
    for f, (long_ray, short_ray, bright) in enumerate(STAGES):
        sheet[:, PITCH * f] = 15
        sheet[:, PITCH * f + 1:PITCH * f + 1 + N] = star(long_ray, short_ray, bright)
    last = PITCH * 7 + 1
    sheet[N // 2 - 1, last + N // 2 - 1] = GLINT
    sheet[N // 2 + 1, last + N // 2 + 1] = GLINT
    return sheet
