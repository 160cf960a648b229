"""Small helpers shared by the art: box blur, light from the upper left,
ordered dithering, drawing into supersampled masks."""
import numpy as np

# One light for the whole scene: the moon, high on the upper left.
LIGHT = np.array([-0.55, -0.65, 0.52])
LIGHT = LIGHT / np.linalg.norm(LIGHT)
# The same light for sprites that the scene draws mirrored (walker, probe):
# they are shaded from the upper right so that on screen it comes from the left.
MIRRORED_LIGHT = LIGHT * np.array([-1, 1, 1])

BAYER4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]) / 16.0


def blur(a, r=1, passes=2):
    """Box blur of radius r, repeated (a cheap gaussian); edges clamp."""
    a = a.astype(float)
    for _ in range(passes):
        p = np.pad(a, r, mode="edge")
        acc = np.zeros_like(a)
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                acc += p[r + dy:r + dy + a.shape[0], r + dx:r + dx + a.shape[1]]
        a = acc / (2 * r + 1) ** 2
    return a


def lit(height, strength=1.0, light=None):
    """Lambert term of a height field under the scene's light, 0..1."""
    light = LIGHT if light is None else light
    gy, gx = np.gradient(height.astype(float))
    nx, ny, nz = -gx * strength, -gy * strength, np.ones_like(gx)
    n = np.sqrt(nx * nx + ny * ny + nz * nz)
    return np.clip((nx * light[0] + ny * light[1] + nz * light[2]) / n, 0, 1)


def dither(level, count):
    """level 0..1 to 0..count-1 with a 4x4 ordered dither."""
    h, w = level.shape
    t = np.tile(BAYER4, (h // 4 + 1, w // 4 + 1))[:h, :w]
    return np.clip(np.floor(level * (count - 1) + t), 0, count - 1).astype(int)


def to_ramp(level, ramp):
    """level 0..1 to the nearest of the stored values in ramp (dark to light)."""
    idx = np.clip(np.rint(level * (len(ramp) - 1)), 0, len(ramp) - 1).astype(int)
    return np.array(ramp)[idx]


def downsample(a, s):
    h, w = a.shape
    return a.reshape(h // s, s, w // s, s).mean(axis=(1, 3))


def value_noise(shape, cell, rng):
    """Smooth noise 0..1: random values on a grid of cell pixels, eased."""
    h, w = shape
    gh, gw = h // cell + 2, w // cell + 2
    g = rng.random((gh, gw))
    y = np.arange(h) / cell
    x = np.arange(w) / cell
    y0, x0 = y.astype(int), x.astype(int)
    fy, fx = y - y0, x - x0
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    a = g[y0][:, x0]
    b = g[y0][:, x0 + 1]
    c = g[y0 + 1][:, x0]
    d = g[y0 + 1][:, x0 + 1]
    top = a + (b - a) * fx[None, :]
    bottom = c + (d - c) * fx[None, :]
    return top + (bottom - top) * fy[:, None]


def fractal(shape, cell, rng, octaves=3):
    total, amp, norm = np.zeros(shape), 1.0, 0.0
    for _ in range(octaves):
        total += amp * value_noise(shape, max(1, cell), rng)
        norm += amp
        amp *= 0.5
        cell //= 2
    return total / norm
