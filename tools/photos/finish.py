"""Photographic finish and reduction to the show's size: lens softness with a
little lateral colour fringing, a halo round bright lights, vignetting, a gentle tone curve, a Lanczos
reduction from the double-size render, then film grain.

    finish.py RENDER.png OUT.png N

N is the picture number (for its width and its grain seed). OUT.png is the
full-colour picture the quantiser starts from.
"""
import sys

import numpy as np
from PIL import Image, ImageFilter

from sizes import ROWS, WIDTHS


def lens(image):
    """Red a touch larger than green and green than blue about the centre, then
    a slight blur: the softness of a real lens. Blue keeps its scale so that
    no channel samples beyond the frame."""
    width, height = image.size
    red, green, blue = image.split()

    def scaled(channel, factor):
        cx, cy = width / 2, height / 2
        # PIL's affine maps output to input coordinates.
        return channel.transform(image.size, Image.AFFINE,
                                 (1 / factor, 0, cx - cx / factor, 0, 1 / factor, cy - cy / factor),
                                 resample=Image.BICUBIC)

    fringed = Image.merge("RGB", (scaled(red, 1.005), scaled(green, 1.0025), blue))
    return fringed.filter(ImageFilter.GaussianBlur(0.6))


def halo(image, threshold=0.72, radius=10.0, strength=0.7):
    """Bright lights bleed into their surroundings, as in lens and film."""
    pixels = np.asarray(image, dtype=np.float64) / 255.0
    bright = np.clip(pixels - threshold, 0.0, None) / (1.0 - threshold)
    glow = Image.fromarray(np.uint8(bright * 255 + 0.5)).filter(ImageFilter.GaussianBlur(radius))
    return pixels + strength * (1.0 - threshold) * np.asarray(glow, dtype=np.float64) / 255.0


def vignette(pixels, strength=0.28):
    height, width = pixels.shape[:2]
    y, x = np.mgrid[0:height, 0:width]
    r2 = ((x - width / 2) / (width / 2)) ** 2 * 0.7 + ((y - height / 2) / (height / 2)) ** 2 * 0.5
    return pixels * (1.0 - strength * r2)[..., None] ** 1.5


def tone(pixels):
    """A soft S-curve with slightly lifted blacks, as print film gives."""
    s = pixels * pixels * (3.0 - 2.0 * pixels)
    return 0.015 + 0.975 * (0.55 * pixels + 0.45 * s)


def grain(pixels, seed, amount=0.018):
    """Film grain: mostly luminance, strongest in the mid-tones."""
    rng = np.random.default_rng(seed)
    mono = rng.normal(0.0, 1.0, pixels.shape[:2])[..., None]
    colour = rng.normal(0.0, 0.35, pixels.shape)
    luminance = pixels.mean(axis=2, keepdims=True)
    weight = 0.4 + 2.4 * luminance * (1.0 - luminance)
    return pixels + amount * weight * (mono + colour)


def finish(render_path, out_path, n):
    image = Image.open(render_path).convert("RGB")
    image = lens(image)
    pixels = halo(image)
    pixels = tone(np.clip(vignette(pixels), 0.0, 1.0))
    image = Image.fromarray(np.uint8(np.clip(pixels, 0, 1) * 255 + 0.5))
    image = image.resize((WIDTHS[n], ROWS), Image.LANCZOS)
    pixels = grain(np.asarray(image, dtype=np.float64) / 255.0, seed=1000 + n)
    Image.fromarray(np.uint8(np.clip(pixels, 0, 1) * 255 + 0.5)).save(out_path)


if __name__ == "__main__":
    finish(sys.argv[1], sys.argv[2], int(sys.argv[3]))
