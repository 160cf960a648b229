#!/usr/bin/env python3
"""Writes assets/music/placeholder.xm: a short stand-in tune that keeps to the
player's subset (4 channels, 8-bit samples, effects A, C and F only), so the
whole music path runs until the composed tune lands.

Usage: tools/placeholder_module/make_placeholder_module.py [OUT.xm]
"""
import math
import os
import struct
import sys

ROWS = 64
CHANNELS = 4
INSTRUMENTS = 24  # the opening scene plays 1 and 24 as sound effects


def square(period, amplitude):
    return [amplitude if i < period // 2 else -amplitude for i in range(period)]


def saw(period, amplitude):
    return [(2 * amplitude * i) // period - amplitude for i in range(period)]


def sine(period, amplitude):
    return [round(amplitude * math.sin(2 * math.pi * i / period)) for i in range(period)]


def noise_burst(length, amplitude, seed):
    out, x = [], seed
    for i in range(length):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        level = amplitude * (length - i) // length
        out.append(((x >> 16) % (2 * level + 1)) - level if level else 0)
    return out


def blip(length, period, amplitude):
    return [(amplitude * (length - i) // length) * (1 if (i // (period // 2)) % 2 == 0 else -1)
            for i in range(length)]


# Instrument number -> (name, points, loop start, loop length). Quiet enough
# that the four channels at full volume stay inside the card's output range.
SAMPLES = {
    1: ("blip", blip(1200, 8, 60), 0, 0),
    2: ("bass", square(32, 35) * 4, 0, 128),
    3: ("lead", saw(16, 25) * 8, 0, 128),
    4: ("pad", sine(32, 25) * 4, 0, 128),
    6: ("drum", noise_burst(1800, 40, 7), 0, 0),
    7: ("hat", noise_burst(400, 20, 11), 0, 0),
    24: ("chime", blip(2400, 12, 60), 0, 0),
}


def delta_code(points):
    out, last = bytearray(), 0
    for p in points:
        out.append((p - last) & 0xFF)
        last = p
    return bytes(out)


def instrument(number):
    name = ("inst%02d" % number).encode().ljust(22, b"\0")
    if number not in SAMPLES:
        return struct.pack("<I22sBH", 33, name, 0, 0) + bytes(4)
    label, points, loop_start, loop_length = SAMPLES[number]
    header = struct.pack("<I22sBHI", 263, name, 0, 1, 40).ljust(263, b"\0")
    sample = struct.pack("<IIIBbBBbB22s", len(points), loop_start, loop_length, 64, 0,
                         1 if loop_length else 0, 128, 0, 0, label.encode().ljust(22, b"\0"))
    return header + sample + delta_code(points)


def cell(note=0, ins=0, fx=0, param=0, packed=True):
    if not packed:
        return bytes([note, ins, 0, fx, param])
    mask, body = 0x80, bytearray()
    for bit, value in ((0, note), (1, ins), (3, fx), (4, param)):
        if value:
            mask |= 1 << bit
            body.append(value)
    return bytes([mask]) + bytes(body)


C3, D3, F3, G3, A3 = 37, 39, 42, 44, 46
CHORDS = [(C3, 0), (A3 - 12, 0), (F3, 0), (G3, 0)]  # I vi IV V, bass roots


def pattern(index):
    rows = []
    root = CHORDS[index % 4][0]
    for r in range(ROWS):
        cells = [b"\x80"] * CHANNELS
        if r == 0:
            cells[3] = cell(fx=0x0F, param=3)  # the player's own speed
        # bass: a note on every quarter, the first with its instrument
        if r % 8 == 0:
            cells[0] = cell(root, 2 if r == 0 else 0, 0x0C, 0x30)
        elif r % 8 == 4:
            cells[0] = cell(root + 12, 0, 0x0A, 0x02)
        # lead: an arpeggio over the chord, fading
        if r % 4 == 2:
            step = (r // 4) % 3
            note = root + 24 + (0, 4, 7)[step]
            cells[1] = cell(note, 3, 0x0C, 0x28, packed=(r % 16 != 2))
        elif r % 4 == 3:
            cells[1] = cell(fx=0x0A, param=0x04)
        # pad: held chord tone, swelling in
        if r == 0:
            cells[2] = cell(root + 19, 4, 0x0C, 0x08)
        elif 0 < r < 32 and r % 2 == 0:
            cells[2] = cell(fx=0x0A, param=0x20)
        elif r == 32:
            cells[2] = cell(ins=4)  # an instrument alone changes nothing
        # drums and hats
        if r % 16 in (4, 12):
            cells[3] = cell(61, 6)
        elif r % 4 == 2 and r != 0:
            cells[3] = cell(73, 7, 0x0C, 0x18)
        rows.append(b"".join(cells))
    data = b"".join(rows)
    return struct.pack("<IBHH", 9, 0, ROWS, len(data)) + data


def module():
    patterns = [pattern(i) for i in range(4)]
    order = [0, 1, 2, 3, 0, 1, 2, 3]
    header = b"Extended Module: " + b"placeholder".ljust(20, b"\0") + b"\x1a"
    header += b"sarvok placeholder".ljust(20, b"\0")
    header += struct.pack("<HIHHHHHHHH", 0x0104, 276, len(order), 0, CHANNELS, len(patterns),
                          INSTRUMENTS, 0, 3, 125)
    header += bytes(order).ljust(256, b"\0")
    assert len(header) == 336
    return header + b"".join(patterns) + b"".join(instrument(n) for n in
                                                   range(1, INSTRUMENTS + 1))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets",
                                                            "music", "placeholder.xm")
    with open(out, "wb") as f:
        f.write(module())


if __name__ == "__main__":
    main()
