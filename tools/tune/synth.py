"""Sound building blocks: band-limited partials, noise, filters, envelopes, 8-bit conversion.

All signals are numpy float arrays in sample points of the sample being made; frequencies are
in cycles per point, so a sample can be synthesised for any playback rate.
"""

import math

import numpy as np

TWO_PI = 2.0 * math.pi


def band_limit(freq, top=0.42, knee=0.22):
    """Weight of a partial at freq cycles/point: 1 below knee, a cosine taper to 0 at top.

    Linear interpolation on the card mirrors content around the playback rate, so keeping
    partials well below half the points rate keeps those images quiet.
    """
    if freq >= top:
        return 0.0
    if freq <= knee:
        return 1.0
    return 0.5 + 0.5 * math.cos(math.pi * (freq - knee) / (top - knee))


def partials(n, components, phase_seed=1):
    """Sum of sinusoids. components: (cycles per point, amplitude or envelope array).

    Each partial starts at a seeded random phase, so stacked detuned copies do not line up.
    """
    t = np.arange(n, dtype=np.float64)
    rng = np.random.default_rng(phase_seed)
    out = np.zeros(n)
    for freq, amp in components:
        w = band_limit(freq)
        if w == 0.0:
            continue
        out += w * amp * np.sin(TWO_PI * freq * t + rng.uniform(0, TWO_PI))
    return out


def periodic_noise(n, low, high, seed):
    """Noise band-passed between low and high (cycles/point) that repeats every n points."""
    spectrum = np.fft.rfft(white_noise(n, seed))
    freqs = np.fft.rfftfreq(n)
    shape = np.where((freqs >= low) & (freqs <= high), 1.0, 0.0)
    smooth = np.convolve(shape, np.hanning(33) / np.hanning(33).sum(), mode="same")
    out = np.fft.irfft(spectrum * smooth, n)
    return out / np.max(np.abs(out))


def swept_sine(freq_curve, phase=0.0):
    """Sine whose frequency (cycles/point) follows a per-point curve."""
    return np.sin(TWO_PI * np.cumsum(freq_curve) - TWO_PI * freq_curve[0] + phase)


def white_noise(n, seed):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, n)


def exp_decay(n, time_constant_points):
    return np.exp(-np.arange(n) / float(time_constant_points))


def ramp_in(n, length):
    """Raised-cosine fade-in over length points, flat after."""
    env = np.ones(n)
    length = min(length, n)
    env[:length] = 0.5 - 0.5 * np.cos(np.pi * np.arange(length) / length)
    return env


def ramp_out(n, length):
    env = np.ones(n)
    length = min(length, n)
    env[n - length:] = 0.5 + 0.5 * np.cos(np.pi * np.arange(length) / length)
    return env


def svf(x, cutoff, q=0.7, mode="low"):
    """Chamberlin state-variable filter; cutoff in cycles/point, a scalar or a per-point curve."""
    n = len(x)
    cut = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), (n,))
    f = 2.0 * np.sin(np.pi * np.minimum(cut, 0.24))
    damp = 1.0 / q
    low = band = 0.0
    out = np.empty(n)
    # Two passes per point keep the filter stable up to a quarter of the points rate.
    for i in range(n):
        fi = float(f[i]) * 0.5
        xi = float(x[i])
        for _ in range(2):
            high = xi - low - damp * band
            band += fi * high
            low += fi * band
        out[i] = low if mode == "low" else band if mode == "band" else high
    return out


def one_pole_high(x, cutoff):
    a = math.exp(-TWO_PI * cutoff)
    out = np.empty(len(x))
    prev_x = prev_y = 0.0
    for i, xi in enumerate(x):
        prev_y = a * (prev_y + float(xi) - prev_x)
        prev_x = float(xi)
        out[i] = prev_y
    return out


def normalise(x, peak):
    m = float(np.max(np.abs(x)))
    return x * (peak / m) if m > 0 else x


def to_int8(x, seed=7, shaped=True):
    """Rounds to signed 8-bit with triangular dither and first-order noise shaping.

    The dither fades out with the signal itself, so quiet tails end in true silence instead of
    a bed of hiss; the error feedback moves the rest of the noise up, away from the tone.
    """
    n = len(x)
    rng = np.random.default_rng(seed)
    tpdf = rng.uniform(-0.5, 0.5, n) + rng.uniform(-0.5, 0.5, n)
    level = np.convolve(np.abs(x), np.ones(64) / 64.0, mode="same")
    dither = tpdf * np.clip(level / 4.0, 0.0, 1.0)
    out = np.empty(n, dtype=np.int8)
    err = 0.0
    for i in range(n):
        want = float(x[i]) - (err if shaped else 0.0)
        q = int(round(want + float(dither[i])))
        q = -127 if q < -127 else 127 if q > 127 else q
        err = q - want
        out[i] = q
    return out
