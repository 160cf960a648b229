"""Recipes of the tune's samples.

Pitched recipes take the waveform period P (points per cycle, fitted to the notes they play)
and the points rate of a typical note, so that times given in seconds hold near the middle of
their range. Loops hold whole cycles of every partial, so they repeat without a seam.
"""

from dataclasses import dataclass

import numpy as np

import synth as s


@dataclass
class Sample:
    name: str
    data: np.ndarray  # int8
    loop_start: int = 0
    loop_length: int = 0  # 0: plays once
    period: float = 0.0  # points per cycle of a pitched sample, 0 for drums and effects
    loop_cycles: int = 0  # whole cycles in the loop of a pitched loop


def _seconds(rate, secs):
    return int(round(rate * secs))


def _looped(name, signal, attack, loop, period, cycles, peak, seed):
    data = s.to_int8(s.normalise(signal, peak), seed=seed)
    return Sample(name, data, attack, loop, period, cycles)


def _one_shot(name, signal, peak, seed, period=0.0):
    # From zero, so the note steps the output no more than its own wave does.
    signal = signal * s.ramp_in(len(signal), 4) * s.ramp_out(len(signal), 32)
    data = s.to_int8(s.normalise(signal, peak), seed=seed)
    return Sample(name, np.append(data, np.int8(0)), 0, 0, period, 0)


def _stack(n, loop, cycles, harmonic_amps, detunes, attack_boost=None, seed=1):
    """Partials of detuned copies of one waveform; copy d runs cycles + d cycles per loop.

    harmonic_amps[h-1] is the loop's amplitude of harmonic h; attack_boost, when given, is a
    per-harmonic array of extra amplitude times a per-point curve that is 0 from the loop on.
    """
    comps = []
    for d, weight in detunes:
        for h, amp in enumerate(harmonic_amps, start=1):
            freq = h * (cycles + d) / loop
            env = weight * amp
            if attack_boost is not None:
                extra, curve = attack_boost
                env = weight * (amp + extra[h - 1] * curve)
            comps.append((freq, env))
    return s.partials(n, comps, phase_seed=seed)


def bass(period, rate):
    cycles = 8
    loop = int(round(cycles * period))
    attack = _seconds(rate, 0.09)
    n = attack + loop
    harmonics = np.arange(1, 40)
    saw = 1.0 / harmonics
    closed = saw / np.sqrt(1.0 + (harmonics / 5.0) ** 4)
    opened = saw / np.sqrt(1.0 + (harmonics / 22.0) ** 4)
    curve = np.clip(1.0 - np.arange(n) / attack, 0.0, 1.0) ** 2
    body = _stack(n, loop, cycles, closed, [(0, 1.0)], (opened - closed, curve), seed=11)
    sub = np.sin(2 * np.pi * (cycles / 2) * np.arange(n) / loop)  # an octave down
    signal = (body + 0.35 * sub) * s.ramp_in(n, 12)
    return _looped("bass", signal, attack, loop, loop / cycles, cycles, 120, 21)


def lead(period, rate):
    cycles = 240
    loop = int(round(cycles * period))
    attack = _seconds(rate, 0.06)
    n = attack + loop
    h = np.arange(1, 24)
    saw = 1.0 / h
    square = np.where(h % 2 == 1, 1.0 / h, 0.0)
    tone = (0.6 * saw + 0.5 * square) / np.sqrt(1.0 + (h / 9.0) ** 4)
    bright = (0.6 * saw + 0.5 * square) / np.sqrt(1.0 + (h / 20.0) ** 4) - tone
    curve = np.clip(1.0 - np.arange(n) / attack, 0.0, 1.0) ** 2
    # Copies a cycle apart over the loop: a slow shimmer of about 7 cents either way.
    signal = _stack(n, loop, cycles, tone, [(-1, 0.5), (0, 1.0), (1, 0.45)], (bright, curve), 31)
    signal *= s.ramp_in(n, 24)
    return _looped("lead", signal, attack, loop, loop / cycles, cycles, 118, 32)


def flute(period, rate):
    cycles = 200
    loop = int(round(cycles * period))
    attack = _seconds(rate, 0.08)
    n = attack + loop
    tone = np.array([1.0, 0.22, 0.12, 0.05, 0.02])
    signal = _stack(n, loop, cycles, tone, [(-1, 0.3), (0, 1.0), (1, 0.3)], seed=41)
    # The breath is noise that repeats with the loop, so the loop stays seamless.
    breath_loop = s.periodic_noise(loop, 1.5 / period, 4.0 / period, 42)
    breath = np.concatenate((s.periodic_noise(attack, 1.5 / period, 4.0 / period, 44), breath_loop))
    chiff = 0.06 + 0.35 * np.clip(1.0 - np.arange(n) / attack, 0.0, 1.0)
    signal = (signal + chiff * breath) * s.ramp_in(n, _seconds(rate, 0.03))
    return _looped("flute", signal, attack, loop, loop / cycles, cycles, 112, 43)


def _chord_pad(name, intervals, period, rate, seed):
    cycles = 120
    loop = int(round(cycles * period))
    attack = _seconds(rate, 0.03)  # starts from silence, so a new chord does not click in
    n = attack + loop
    h = np.arange(1, 14)
    soft_saw = 1.0 / h ** 1.3 / np.sqrt(1.0 + (h / 5.0) ** 4)
    comps = []
    for semis in intervals:
        tone_cycles = round(cycles * 2 ** (semis / 12))
        for d, weight in ((-1, 0.7), (0, 1.0), (1, 0.7)):
            for k, amp in enumerate(soft_saw, start=1):
                comps.append((k * (tone_cycles + d) / loop, weight * amp))
    signal = s.partials(n, comps, phase_seed=seed) * s.ramp_in(n, attack)
    return _looped(name, signal, attack, loop, loop / cycles, cycles, 116, seed + 1)


def pad_minor(period, rate):
    return _chord_pad("pad minor", (0, 3, 7, 12), period, rate, 51)


def pad_major(period, rate):
    return _chord_pad("pad major", (0, 4, 7, 12), period, rate, 53)


def pluck(period, rate):
    n = _seconds(rate, 0.42)
    t = np.arange(n)
    comps = []
    for h in range(1, 30):
        amp = (1.0 / h) * (1.0 if h % 2 else 0.7)
        decay = s.exp_decay(n, rate * 0.16 / (1.0 + 0.12 * h * h))
        comps.append((h / period, amp * decay))
    signal = s.partials(n, comps, phase_seed=61)
    signal *= s.ramp_in(n, 6) * np.exp(-t / (rate * 0.22))
    return _one_shot("pluck", signal, 118, 62, period)


def bell(period, rate):
    n = _seconds(rate, 1.3)
    # Harmonic below the fourth partial, so it sits in tune with the chords; bright and
    # inharmonic above, and those partials die first.
    ratios = ((1.0, 1.0, 1.1), (2.0, 0.55, 0.8), (3.0, 0.18, 0.45), (4.2, 0.18, 0.3),
              (5.4, 0.1, 0.2), (6.8, 0.06, 0.12), (0.5, 0.12, 1.3))
    comps = [(r / period, a * s.exp_decay(n, rate * secs)) for r, a, secs in ratios]
    strike = s.svf(s.white_noise(n, 72), 0.2, q=0.8) * s.exp_decay(n, rate * 0.004) * 0.3
    signal = (s.partials(n, comps, phase_seed=71) + strike) * s.ramp_in(n, 4)
    return _one_shot("bell", signal, 120, 73, period)


def stab(period, rate):
    n = _seconds(rate, 0.3)
    t = np.arange(n)
    comps = []
    for semis, level in ((0, 1.0), (7, 0.8), (12, 0.6)):
        for d in (-0.004, 0.0, 0.005):
            f0 = 2 ** (semis / 12) * (1 + d) / period
            for h in range(1, 40):
                cutoff = 3.0 + 16.0 * np.exp(-t / (rate * 0.05))
                amp = level / h / np.sqrt(1.0 + (h / cutoff) ** 4)
                comps.append((h * f0, amp))
    signal = s.partials(n, comps, phase_seed=81)
    signal *= s.ramp_in(n, 8) * np.exp(-t / (rate * 0.09))
    # Made at its playing level: it is always played at volume 63 (see phrases.stab_line).
    return _one_shot("stab", signal, 66, 82, period)


def final_chord(period, rate):
    n = _seconds(rate, 2.4)
    t = np.arange(n)
    comps = []
    for semis, level in ((0, 1.0), (7, 0.7), (12, 0.7), (15, 0.55), (19, 0.4), (24, 0.3)):
        for d in (-0.003, 0.003):
            f0 = 2 ** (semis / 12) * (1 + d) / period
            for h in range(1, 8):
                decay = s.exp_decay(n, rate * 0.9 / h)
                comps.append((h * f0, level / h ** 1.5 * decay))
    signal = s.partials(n, comps, phase_seed=91) * s.ramp_in(n, 6)
    signal *= np.clip((n - t) / (rate * 0.4), 0.0, 1.0)
    return _one_shot("final chord", signal, 118, 92, period)


def bass_drop(period, rate):
    n = _seconds(rate, 2.4)
    t = np.arange(n)
    comps = [(h / period, (1.0 / h ** 1.6) * s.exp_decay(n, rate * 0.8 / h)) for h in range(1, 10)]
    signal = s.partials(n, comps, phase_seed=101) * s.ramp_in(n, 6)
    signal *= np.clip((n - t) / (rate * 0.3), 0.0, 1.0)
    return _one_shot("bass drop", signal, 120, 102, period)


# Drums and effects: rate is the points rate of the note they are always played at.


def kick(rate):
    # Short enough to have died down when the next hat on its channel cuts it.
    n = _seconds(rate, 0.3)
    t = np.arange(n) / rate
    freq = (48.0 + 110.0 * np.exp(-t / 0.035)) / rate
    body = s.swept_sine(freq) * np.exp(-t / 0.1) * s.ramp_out(n, _seconds(rate, 0.08))
    click = s.svf(s.white_noise(n, 111), 3000.0 / rate, q=0.7) * np.exp(-t / 0.004)
    return _one_shot("kick", body + 0.5 * click, 124, 112)


def snare(rate):
    n = _seconds(rate, 0.28)
    t = np.arange(n) / rate
    tone = np.sin(2 * np.pi * 185.0 * t) + 0.5 * np.sin(2 * np.pi * 330.0 * t)
    tone *= np.exp(-t / 0.045)
    noise = s.svf(s.white_noise(n, 121), 5200.0 / rate, q=0.6, mode="band")
    noise = s.normalise(noise, 1.0) * np.exp(-t / 0.075)
    return _one_shot("snare", 0.8 * tone + 1.1 * noise, 122, 122)


def clap(rate):
    n = _seconds(rate, 0.24)
    t = np.arange(n) / rate
    env = np.exp(-t / 0.06)
    for start in (0.0, 0.011, 0.022):
        env = env + 0.8 * np.where(t >= start, np.exp(-(t - start) / 0.004), 0.0)
    noise = s.normalise(s.svf(s.white_noise(n, 131), 1400.0 / rate, q=1.4, mode="band"), 1.0)
    return _one_shot("clap", noise * env, 118, 132)


def _metal(n, rate, seed):
    # Six detuned square partials ring like a cymbal; the noise fills between them.
    t = np.arange(n) / rate
    x = np.zeros(n)
    for f in (317.0, 421.0, 540.0, 581.0, 797.0, 1011.0):
        x += np.sign(np.sin(2 * np.pi * f * t + f))
    x = s.one_pole_high(x, 6500.0 / rate)
    noise = s.one_pole_high(s.white_noise(n, seed), 7000.0 / rate)
    return s.normalise(x, 1.0) * 0.6 + s.normalise(noise, 1.0)


def closed_hat(rate, name="closed hat", peak=110):
    n = _seconds(rate, 0.07)
    t = np.arange(n) / rate
    return _one_shot(name, _metal(n, rate, 141) * np.exp(-t / 0.018), peak, 142)


def battle_hat(rate):
    """The closed hat at the level channel 1 plays it in the battle, always at volume 63."""
    return closed_hat(rate, "battle hat", 30)


def open_hat(rate):
    n = _seconds(rate, 0.32)
    t = np.arange(n) / rate
    env = np.exp(-t / 0.12) * s.ramp_out(n, _seconds(rate, 0.05))
    return _one_shot("open hat", _metal(n, rate, 151) * env, 108, 152)


def crash(rate):
    """A crash with a kick under it, since both land on the same downbeat of one channel."""
    n = _seconds(rate, 1.4)
    t = np.arange(n) / rate
    metal = _metal(n, rate, 161) * (np.exp(-t / 0.45) * 0.85 + 0.15 * np.exp(-t / 0.03))
    metal *= s.ramp_out(n, _seconds(rate, 0.3))
    freq = (48.0 + 110.0 * np.exp(-t / 0.035)) / rate
    body = s.swept_sine(freq) * np.exp(-t / 0.16)
    return _one_shot("crash", 0.8 * metal + body, 124, 162)


def tom(rate):
    n = _seconds(rate, 0.3)
    t = np.arange(n) / rate
    freq = (140.0 + 60.0 * np.exp(-t / 0.04)) / rate
    body = s.swept_sine(freq) * np.exp(-t / 0.11)
    hit = s.svf(s.white_noise(n, 171), 1800.0 / rate, q=0.8) * np.exp(-t / 0.01)
    return _one_shot("tom", body + 0.3 * hit, 120, 172)


def wind(rate):
    loop = 8192
    attack = 512
    noise = s.periodic_noise(loop, 250.0 / rate, 1200.0 / rate, 181)
    head = noise[-attack:] * s.ramp_in(attack, attack)  # runs on into the loop's first point
    return _looped("wind", np.concatenate((head, noise)), attack, loop, 0.0, 0, 100, 182)


def explosion(rate):
    """The opening battle's blast: a crack, a falling boom, then a long rumble of debris."""
    n = 4104
    t = np.arange(n) / rate
    crack = s.white_noise(n, 191) * np.exp(-t / 0.025)
    boom = s.swept_sine((32.0 + 70.0 * np.exp(-t / 0.12)) / rate) * np.exp(-t / 0.45)
    rumble = s.svf(s.white_noise(n, 192), (120.0 + 400.0 * np.exp(-t / 0.3)) / rate, q=0.9)
    rumble = s.normalise(rumble, 1.0) * (1.0 - np.exp(-t / 0.02)) * np.exp(-t / 1.0)
    debris = s.white_noise(n, 193) * (s.white_noise(n, 194) > 0.985) * np.exp(-t / 0.9)
    signal = 0.9 * crack + 1.0 * boom + 0.8 * rumble + 0.5 * s.svf(debris, 0.2, q=0.7)
    signal *= np.clip((n - np.arange(n)) / 300.0, 0.0, 1.0)
    # Saturation makes it loud for its peak: it has to fit over the music on one voice.
    signal = np.tanh(1.8 * s.normalise(signal, 1.0))
    data = s.to_int8(s.normalise(signal, 66), seed=195)
    data[-1] = 0
    return Sample("explosion", data)


def shot(rate):
    """A gun shot: a hard crack over a short low thump."""
    n = 802
    t = np.arange(n) / rate
    crack = s.white_noise(n, 201) * np.exp(-t / 0.012)
    thump = s.swept_sine((60.0 + 160.0 * np.exp(-t / 0.02)) / rate) * np.exp(-t / 0.06)
    tail = s.svf(s.white_noise(n, 202), 300.0 / rate, q=0.8) * np.exp(-t / 0.09)
    signal = 1.0 * crack + 0.9 * thump + 0.6 * s.normalise(tail, 1.0)
    signal *= np.clip((n - np.arange(n)) / 60.0, 0.0, 1.0)
    signal = np.tanh(2.0 * s.normalise(signal, 1.0))
    data = s.to_int8(s.normalise(signal, 90), seed=203)
    data[-1] = 0
    return Sample("shot", data)
