#!/usr/bin/python3
"""Renders a module the way the show plays it: the player's tick, the card's voices and mix.

    /usr/bin/python3 tools/tune/preview.py assets/music/ironfall.xm out.wav [--effects]

--effects adds a stand-in for the opening battle's gun shots and explosions on voice 1 at
their frames, to check the mix's headroom with them.
"""

import argparse
import wave

import numpy as np

import gf1
import song
import xm

SHOW_SECONDS = 263.5
# (seconds, instrument, note, volume): the volleys' pairs of shots, the walker's blast and the
# gunner's chain (a blast about every five frames), at the opening's frames.
EFFECTS = ([(f * song.FRAME_SECONDS, 24, 45, 40) for first, _, secs in song.EFFECTS
            if secs == song.SHOT_SECONDS for f in (first, first)]
           + [(f * song.FRAME_SECONDS, 1, 40, 63) for first, last, secs in song.EFFECTS
              if secs == song.EXPLOSION_SECONDS for f in range(first, last + 1, 5)])


class Voice:
    def __init__(self):
        self.sample = None
        self.pos = 0  # in 1/1024 points
        self.fc = 0
        self.volume = 0
        self.running = False

    def start(self, sample, note, volume):
        self.sample = sample
        self.pos = 0
        self.fc = gf1.frequency_control(note)
        self.volume = volume
        self.running = True

    def render(self, n, left, right, pan):
        if not self.running or n <= 0:
            return
        data = self.sample.data.astype(np.float64)
        length = len(data)
        p = self.pos + self.fc * np.arange(n, dtype=np.int64)
        if self.sample.loop_length:
            start = self.sample.loop_start * 1024
            end = (self.sample.loop_start + self.sample.loop_length) * 1024
            over = p >= end
            p[over] = start + (p[over] - end) % (self.sample.loop_length * 1024)
            idx = p >> 10
            nxt = np.where(idx + 1 >= self.sample.loop_start + self.sample.loop_length,
                           self.sample.loop_start, idx + 1)
            live = n
        else:
            live = int(np.searchsorted(p, length * 1024))
            p = p[:live]
            idx = p >> 10
            nxt = np.minimum(idx + 1, length - 1)
        frac = (p & 1023) / 1024.0
        a = data[idx]
        b = data[nxt] if self.sample.loop_length else np.where(idx + 1 >= length, 0.0, data[nxt])
        s = a + (b - a) * frac
        v = s * 256.0 * gf1.gain(self.volume)
        gl, gr = gf1.pan_gains(pan)
        left[:live] += v * gl
        right[:live] += v * gr
        if self.sample.loop_length:
            last = self.pos + self.fc * n
            end = (self.sample.loop_start + self.sample.loop_length) * 1024
            if last >= end:
                span = self.sample.loop_length * 1024
                last = self.sample.loop_start * 1024 + (last - end) % span
            self.pos = last
        else:
            self.pos += self.fc * n
            if live < n or self.pos >= length * 1024:
                self.running = False


class Player:
    def __init__(self, module_bytes):
        self.order, self.restart, self.channels, self.patterns, self.samples = xm.read(module_bytes)
        self.voices = [Voice() for _ in range(32)]
        self.counter = 1
        self.order_pos = 0
        self.row = 0
        self.stopped = False
        self.state = [dict(note=0, ins=0, eff=0, par=0, last_note=0, last_ins=0, volume=0)
                      for _ in range(self.channels)]

    def trigger(self, voice, note, instrument, volume):
        if instrument == 0 or instrument > len(self.samples):
            return
        sample = self.samples[instrument - 1]
        if sample is not None:
            self.voices[voice].start(sample, note, volume)

    def tick(self):
        if self.stopped:
            return
        self.counter -= 1
        if self.counter:
            for ch, st in enumerate(self.state):
                kind = st["eff"] & 15
                if kind == 0x0A:
                    up = st["par"] >> 4
                    down = st["par"] & 15
                    st["volume"] = min(st["volume"] + up, 63) if up else max(st["volume"] - down, 0)
                    self.voices[ch].volume = st["volume"]
                elif kind == 0x0C:
                    st["volume"] = st["par"]
                    self.voices[ch].volume = min(st["volume"], 63)
            return
        self.counter = gf1.TICKS_PER_ROW
        pattern = self.patterns[self.order[self.order_pos]]
        for ch, (st, cell) in enumerate(zip(self.state, pattern[self.row])):
            st.update(note=cell.note, ins=cell.instrument, eff=cell.effect, par=cell.param)
        for ch, st in enumerate(self.state):
            if st["note"]:
                st["last_note"] = st["note"]
                if st["ins"]:
                    st["last_ins"] = st["ins"]
                    st["volume"] = 63
                if st["eff"] == 0x0C:
                    st["volume"] = st["par"]
                self.trigger(ch, st["last_note"], st["last_ins"], min(st["volume"], 63))
        self.row += 1
        if self.row == len(pattern):
            self.row = 0
            self.order_pos += 1
            if self.order_pos == len(self.order):
                self.order_pos = self.restart
                self.stopped = True


def render(module_bytes, seconds=SHOW_SECONDS, effects=(), solo=None, start=0.0):
    """start: the time of the first tick (the show hooks the timer a little after it begins)."""
    player = Player(module_bytes)
    total = int(seconds * gf1.OUTPUT_RATE)
    left = np.zeros(total)
    right = np.zeros(total)
    samples_per_tick = gf1.OUTPUT_RATE / gf1.TICK_RATE
    first = start * gf1.OUTPUT_RATE
    events = [(round(first + k * samples_per_tick), 0, None)
              for k in range(int((seconds - start) * gf1.TICK_RATE) + 1)]
    events += [(round(t * gf1.OUTPUT_RATE), 1, e) for t, *e in [(e[0], *e[1:]) for e in effects]]
    events.sort(key=lambda e: (e[0], e[1]))
    at = 0
    for when, kind, effect in events:
        when = min(when, total)
        for v, voice in enumerate(player.voices[:player.channels]):
            if solo is not None and v != solo:
                continue
            voice.render(when - at, left[at:when], right[at:when], gf1.PANS[v])
        at = when
        if kind == 0:
            player.tick()
        else:
            instrument, note, volume = effect
            player.trigger(1, note, instrument, volume)
    return left, right


def read_wav(path):
    with wave.open(path) as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    return data.reshape(-1, 2).astype(np.float64)


def first_tick(show, blob):
    """Where the show's first tick falls, in samples from its start (to a quarter sample): the
    show hooks the timer a little after it starts, so the preview is shifted until it matches
    the show's first 20 seconds best."""
    span = 20 * gf1.OUTPUT_RATE
    x = show[:span, 0]
    left, _ = render(blob, 20.0)
    c = np.fft.irfft(np.fft.rfft(x, 2 * span) * np.conj(np.fft.rfft(left[:span], 2 * span)))
    coarse = int(np.argmax(c[:span]))  # the show only ever runs behind
    best = None
    for offset in np.arange(coarse - 2.0, coarse + 1.0, 0.25):
        left, _ = render(blob, 20.0, start=offset / gf1.OUTPUT_RATE)
        err = float(np.median(np.abs(x - left[:span])))
        if best is None or err < best[0]:
            best = (err, offset)
    return best[1]


def write_wav(path, left, right):
    l = np.clip(np.round(left), -32768, 32767).astype("<i2")
    r = np.clip(np.round(right), -32768, 32767).astype("<i2")
    frames = np.empty(2 * len(l), dtype="<i2")
    frames[0::2], frames[1::2] = l, r
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(gf1.OUTPUT_RATE)
        w.writeframes(frames.tobytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("module")
    parser.add_argument("wav")
    parser.add_argument("--effects", action="store_true")
    parser.add_argument("--seconds", type=float, default=SHOW_SECONDS)
    parser.add_argument("--solo", type=int, help="render only this channel's voice")
    parser.add_argument("--start", type=float, default=0.0, help="time of the first tick, seconds")
    args = parser.parse_args()
    with open(args.module, "rb") as f:
        blob = f.read()
    left, right = render(blob, args.seconds, EFFECTS if args.effects else (), args.solo,
                         args.start)
    peak = max(np.max(np.abs(left)), np.max(np.abs(right)))
    clipped = int(np.sum(np.abs(left) > 32767) + np.sum(np.abs(right) > 32767))
    print(f"peak {20 * np.log10(peak / 32768):.2f} dBFS, {clipped} clipped samples")
    write_wav(args.wav, left, right)


if __name__ == "__main__":
    main()
