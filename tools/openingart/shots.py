"""The shots, three 12 x 5 images (stacked): climbing, level, falling.
Stored values 0 and 12..15 (colours 36..39): a bolt of fire, white at its
head on the right, cooling to red along its tail, with a glow round the head."""
import numpy as np

KEY = {".": 0, "a": 12, "b": 13, "c": 14, "d": 15}

CLIMBING = """
........abba
.....bcddddc
..abcca.....
aab.........
............
"""

LEVEL = """
............
.......abba.
aabbccdddddc
.......abba.
............
"""


def parse(text):
    rows = [line for line in text.strip("\n").split("\n")]
    return np.array([[KEY[ch] for ch in row] for row in rows], np.uint8)


def draw():
    climbing = parse(CLIMBING)
    falling = climbing[::-1]
    return np.vstack([climbing, parse(LEVEL), falling])
