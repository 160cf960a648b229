"""The show's pitch rule and the card's output law, as the player and card apply them."""

OUTPUT_RATE = 44100
TICK_RATE = 1193182 / 23863  # 8253 divisor 23863: 50.0013 ticks per second
TICKS_PER_ROW = 3
PANS = (2, 5, 8, 11)

VOLUME_TABLE = (
    0x9300, 0xA900, 0xB400, 0xBC00, 0xC180, 0xC580, 0xC980, 0xCD80,
    0xCF40, 0xD240, 0xD440, 0xD640, 0xD840, 0xDA40, 0xDC40, 0xDE40,
    0xDEF0, 0xDFA0, 0xE1A0, 0xE2A0, 0xE3A0, 0xE4A0, 0xE5A0, 0xE6A0,
    0xE7A0, 0xE8A0, 0xE9A0, 0xEAA0, 0xEBA0, 0xECA0, 0xEDA0, 0xEEA0,
    0xEEF0, 0xEFE0, 0xEF60, 0xF1E0, 0xF160, 0xF1E0, 0xF260, 0xF2E0,
    0xF360, 0xF3E0, 0xF460, 0xF4E0, 0xF560, 0xF5E0, 0xF660, 0xF6E0,
    0xF760, 0xF7E0, 0xF860, 0xF8E0, 0xF960, 0xF9E0, 0xFA60, 0xFAF0,
    0xFB70, 0xFBF0, 0xFC70, 0xFCF0, 0xFD70, 0xFD90, 0xFDB0, 0xFDD0,
)


def _frequency_table():
    e = 1070464
    table = []
    for i in range(768):
        table.append(e * 1024 // 44100)
        e += int(1070464 * 2 ** (i / 768) * (2 ** (1 / 768) - 1))
    return table


FREQUENCY_TABLE = _frequency_table()


def pitch_value(note):
    return (note - 1) * 64 - 404


def frequency_control(note):
    pitch = pitch_value(note)
    return FREQUENCY_TABLE[pitch % 768] >> (12 - pitch // 768)


def points_per_second(note):
    """Sample points the card steps through per second for a written note."""
    return frequency_control(note) * OUTPUT_RATE / 1024


def gain(volume):
    """Amplitude factor of a channel volume (64 and above play as 63)."""
    v = VOLUME_TABLE[min(volume, 63)]
    return ((256 + ((v >> 4) & 0xFF)) << (v >> 12)) / 2 ** 24


def pan_gains(pan):
    return ((15 - pan) / 15) ** 0.5, (pan / 15) ** 0.5


def midi_frequency(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)
