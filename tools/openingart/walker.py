"""The walking machine, three 24 x 20 images (stacked, top to bottom),
stored values 0..15 (colours 24..39). Drawn facing right: the scene mirrors
it so that it faces left, the way it walks. A squat armoured body with a
sensor head, its red eye and twin guns in front, exhaust stacks behind, on
two back-jointed legs; the images are the step cycle: near leg forward,
legs passing, far leg forward."""
import numpy as np

import palette
from figure import Sprite, ellipse, thick_line

W, H = 24, 20
# The hull in the light half of the ramp and a dark rim around the whole
# figure: the ridge's rock is drawn from the dark half of the same colours.
HULL = palette.RAMP[4:]
JOINT = palette.RAMP[1:7]
RIM = palette.RAMP[0]
EYE = [12, 13, 14, 15]
PX = 8.7          # pixels per metre of the model
HIP = (9.5, 9.0)


def leg(s, stride, lift, bright, shin):
    """One leg from the hip: thigh down and forward to the knee, shin down and
    back to the ankle, foot forward to the toes on the ground (row 19)."""
    hx, hy = HIP[0], HIP[1] + lift
    stride *= 1.7  # exaggerated, so that the step reads at this size
    knee = (hx + (0.42 + 0.25 * stride) * PX, 19 - 0.95 * PX + lift * 0.5)
    ankle = (hx + (-0.15 + 0.3 * stride) * PX, 16.2)
    toe = (ankle[0] + 3.6, 19.4)
    s.part(thick_line((hx, hy), knee, 3.6, 2.8), HULL, bright=bright, roundness=1.6)
    s.part(thick_line(knee, ankle, 2.2, 1.9), shin, bright=bright)
    s.part(thick_line(ankle, toe, 1.9, 1.5), shin, bright=bright * 0.9)
    s.part(thick_line(ankle, (ankle[0] - 2.0, 19.5), 1.3), shin, bright=bright * 0.8,
           shadow=False)
    s.part(ellipse(knee[0], knee[1], 1.5, 1.5), HULL, bright=bright * 0.8)


def pose(stride, lift):
    s = Sprite(W, H, mirrored=True)
    y = lift
    leg(s, -stride, lift, 0.9, HULL)
    # Exhaust stacks behind, then the body with its top deck, head and guns.
    s.part(thick_line((4.5, 3.5 + y), (3.2, 0.2 + y), 1.8), JOINT, bright=0.9)
    s.part([(3.5, 2.5 + y), (15, 2.5 + y), (16, 4 + y), (15.5, 8.2 + y), (4.5, 8.2 + y),
            (3, 6 + y)], HULL, roundness=2.4, bright=1.15)
    s.part([(5.5, 1.2 + y), (13.5, 1.2 + y), (14, 2.8 + y), (5, 2.8 + y)], HULL, bright=1.05)
    s.part([(14.5, 3.2 + y), (19.5, 3.4 + y), (20.3, 5 + y), (19.5, 7.6 + y), (14.5, 7.6 + y)],
           HULL, roundness=2.0, bright=1.15)
    s.part(thick_line((16.5, 7.5 + y), (23.8, 7.5 + y), 1.1), JOINT, bright=0.85)
    s.part(ellipse(HIP[0], HIP[1] + lift - 0.5, 2.0, 1.8), JOINT)
    leg(s, stride, lift, 1.45, HULL)
    # The eye, a lamp that lights its housing.
    s.put(19, 5 + y, EYE[3])
    s.put(20, 5 + y, EYE[2])
    s.put(19, 4 + y, EYE[1])
    s.put(20, 6 + y, EYE[0])
    s.put(18, 5 + y, EYE[0])
    # The antenna on the deck.
    s.put(11, 0 + y, 6)
    s.halo(RIM)
    return s.result()


def draw():
    # Near leg forward (the body a pixel lower), passing, far leg forward.
    images = [pose(1.0, 1), pose(0.0, 0), pose(-1.0, 1)]
    return np.vstack(images)
