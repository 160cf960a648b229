"""Writes and reads the extended-module (XM) subset that the show's player understands."""

import struct
from dataclasses import dataclass, field

import numpy as np

ROWS = 64
EMPTY_INSTRUMENT_SIZE = 33
INSTRUMENT_SIZE = 263
SAMPLE_HEADER_SIZE = 40
# The show plays 18 5/16 semitones below the format's linear table; these make a tracker agree.
RELATIVE_NOTE = -18
FINETUNE = -40


@dataclass
class XmCell:
    note: int = 0
    instrument: int = 0
    effect: int = 0
    param: int = 0


@dataclass
class XmSample:
    name: str
    data: np.ndarray  # int8
    loop_start: int = 0
    loop_length: int = 0


@dataclass
class Module:
    title: str
    channels: int
    order: list
    patterns: list  # each ROWS rows of `channels` XmCells
    instruments: list = field(default_factory=list)  # (name, XmSample or None)


def _text(s, size):
    return s.encode("ascii")[:size].ljust(size, b"\0")


def pack_cell(cell):
    """FT2 packing: a mask byte, then only the fields that are present."""
    fields = (cell.note, cell.instrument, 0, cell.effect, cell.param)
    mask = 0x80
    body = b""
    for bit, value in enumerate(fields):
        if value:
            mask |= 1 << bit
            body += bytes([value])
    return bytes([mask]) + body


def pack_pattern(rows):
    data = b"".join(pack_cell(c) for row in rows for c in row)
    return struct.pack("<IBHH", 9, 0, len(rows), len(data)) + data


def _delta(data):
    raw = data.astype(np.int16)
    prev = np.concatenate(([0], raw[:-1]))
    return ((raw - prev) & 0xFF).astype(np.uint8).tobytes()


def _instrument(name, sample):
    if sample is None:
        return struct.pack("<I22sBHI", EMPTY_INSTRUMENT_SIZE, _text(name, 22), 0, 0,
                           SAMPLE_HEADER_SIZE)
    head = struct.pack("<I22sBHI", INSTRUMENT_SIZE, _text(name, 22), 0, 1, SAMPLE_HEADER_SIZE)
    head += bytes(96 + 48 + 48 + 14) + struct.pack("<H", 0) + bytes(22)
    assert len(head) == INSTRUMENT_SIZE
    looped = sample.loop_length > 0
    sample_header = struct.pack(
        "<IIIBbBBbB22s", len(sample.data), sample.loop_start if looped else 0,
        sample.loop_length, 64, FINETUNE, 1 if looped else 0, 128, RELATIVE_NOTE, 0,
        _text(sample.name, 22))
    return head + sample_header + _delta(sample.data)


def write(module):
    header = b"Extended Module: " + _text(module.title, 20) + b"\x1a"
    header += _text("ironfall generator", 20)
    header += struct.pack("<HI", 0x0104, 276)
    header += struct.pack("<HHHHHHHH", len(module.order), 0, module.channels, len(module.patterns),
                          len(module.instruments), 0, 3, 125)
    header += bytes(module.order).ljust(256, b"\0")
    assert len(header) == 336
    body = b"".join(pack_pattern(p) for p in module.patterns)
    body += b"".join(_instrument(n, s) for n, s in module.instruments)
    return header + body


def read(blob):
    """What the player uses of a module: order, patterns (decoded cells) and samples."""
    song_length, restart, channels, n_patterns, n_instruments = struct.unpack_from(
        "<HHHHH", blob, 64)
    order = list(blob[80:80 + song_length])
    at = 336
    patterns = []
    for _ in range(n_patterns):
        rows, size = struct.unpack_from("<HH", blob, at + 5)
        pos, end = at + 9, at + 9 + size
        cells = []
        while pos < end:
            first = blob[pos]
            pos += 1
            if first & 0x80:
                vals = []
                for bit in range(5):
                    if first & (1 << bit):
                        vals.append(blob[pos])
                        pos += 1
                    else:
                        vals.append(0)
            else:
                vals = [first] + list(blob[pos:pos + 4])
                pos += 4
            cells.append(XmCell(vals[0], vals[1], vals[3], vals[4]))
        patterns.append([cells[r * channels:(r + 1) * channels] for r in range(rows)])
        at = end
    samples = []
    for _ in range(n_instruments):
        size, = struct.unpack_from("<I", blob, at)
        count, header_size = struct.unpack_from("<HI", blob, at + 27)
        if count == 0:
            samples.append(None)
            at += size
            continue
        sh = at + size
        length, loop_start, loop_length = struct.unpack_from("<III", blob, sh)
        kind = blob[sh + 14]
        deltas = np.frombuffer(blob, dtype=np.uint8, count=length, offset=sh + 40)
        data = (np.cumsum(deltas.astype(np.int64)) & 0xFF).astype(np.uint8).view(np.int8)
        samples.append(XmSample("", data, loop_start, loop_length if kind & 1 else 0))
        at = sh + header_size + length
    return order, restart, channels, patterns, samples
