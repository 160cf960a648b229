"""Builds small sprites from pieces: each piece is a polygon (or a list of
them) of one material, drawn back to front; each is shaded as a rounded
volume under the scene's light, casts a thin shadow on what lies behind it,
and the sprite's silhouette gets a dark edge on its shadow side."""
import numpy as np
from PIL import Image, ImageDraw

import shading


def thick_line(a, b, w0, w1=None):
    """Quad from a to b, w0 wide at a and w1 at b."""
    w1 = w0 if w1 is None else w1
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    n = max(1e-6, (dx * dx + dy * dy) ** 0.5)
    px, py = -dy / n, dx / n
    return [(ax + px * w0 / 2, ay + py * w0 / 2), (bx + px * w1 / 2, by + py * w1 / 2),
            (bx - px * w1 / 2, by - py * w1 / 2), (ax - px * w0 / 2, ay - py * w0 / 2)]


def ellipse(cx, cy, rx, ry, n=24):
    return [(cx + rx * np.cos(2 * np.pi * k / n), cy + ry * np.sin(2 * np.pi * k / n))
            for k in range(n)]


class Sprite:
    def __init__(self, width, height, mirrored=False):
        """mirrored: the scene draws this sprite flipped left to right."""
        self.w, self.h = width, height
        self.light = shading.MIRRORED_LIGHT if mirrored else shading.LIGHT
        self.mirrored = mirrored
        self.values = np.zeros((height, width), int)
        self.filled = np.zeros((height, width), bool)
        self._ramps = []   # (mask, ramp) of every part, in drawing order

    def mask(self, polygons, scale=4):
        img = Image.new("L", (self.w * scale, self.h * scale), 0)
        d = ImageDraw.Draw(img)
        for poly in polygons:
            d.polygon([(x * scale, y * scale) for x, y in poly], fill=255)
        return shading.downsample(np.asarray(img, float) / 255.0, scale) > 0.45

    def part(self, polygons, ramp, bright=1.0, roundness=2.6, ambient=0.12, flat=None,
             shadow=True):
        """Draws one part. ramp: stored values dark to light. flat: a fixed
        level 0..1 instead of shading (lamps, glows)."""
        if isinstance(polygons[0], tuple):
            polygons = [polygons]
        m = self.mask(polygons)
        if not m.any():
            return m
        if shadow:
            cast = np.zeros_like(m)
            if self.mirrored:
                cast[1:, :-1] = m[:-1, 1:]
            else:
                cast[1:, 1:] = m[:-1, :-1]
            cast &= ~m & self.filled
            self.values[cast] = self._darker(cast)
        if flat is not None:
            level = np.full(m.shape, flat, float)
        else:
            h = shading.blur(m.astype(float), r=1, passes=2)
            lam = shading.lit(h * roundness, 1.0, self.light)
            level = np.clip(ambient + (1.05 - ambient) * lam ** 1.3, 0, 1) * bright
        vals = shading.to_ramp(level, ramp)
        self.values[m] = vals[m]
        self.filled |= m
        self._ramps.append((m, ramp))
        return m

    def _darker(self, where):
        """The value two steps darker within the ramp that drew each pixel."""
        out = self.values[where].copy()
        coords = np.argwhere(where)
        for i, (y, x) in enumerate(coords):
            for m, ramp in reversed(self._ramps):
                if m[y, x]:
                    v = self.values[y, x]
                    k = ramp.index(v) if v in ramp else 0
                    out[i] = ramp[max(0, k - 2)]
                    break
        return out

    def outline(self):
        """Darkens the silhouette's pixels that face away from the light."""
        f = self.filled
        edge = np.zeros_like(f)
        edge[:-1, :] |= f[:-1, :] & ~f[1:, :]
        if self.mirrored:
            edge[:, 1:] |= f[:, 1:] & ~f[:, :-1]
        else:
            edge[:, :-1] |= f[:, :-1] & ~f[:, 1:]
        coords = np.argwhere(edge)
        for y, x in coords:
            for m, ramp in reversed(self._ramps):
                if m[y, x]:
                    v = self.values[y, x]
                    k = ramp.index(v) if v in ramp else 0
                    self.values[y, x] = ramp[max(0, k - 3)]
                    break

    def halo(self, value):
        """Rims the silhouette on the outside, left, right and below, with
        value: a figure shaded in the colours of the ground it stands on
        stays apart from it."""
        f = self.filled
        rim = np.zeros_like(f)
        rim[1:, :] |= f[:-1, :]
        rim[:, 1:] |= f[:, :-1]
        rim[:, :-1] |= f[:, 1:]
        rim &= ~f
        self.values[rim] = value
        self.filled |= rim

    def put(self, x, y, value):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.values[y, x] = value
            self.filled[y, x] = True

    def result(self):
        return self.values.astype(np.uint8)
