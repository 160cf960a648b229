"""The gunner, 36 x 52, stored values 1..127 (colours 41..167): an armoured
soldier of the expedition facing right, a heavy rifle at the hip, its muzzle
at the right edge on row 25 (the shots leave from screen (90, 167))."""
import palette
from figure import Sprite, ellipse, thick_line

W, H = 36, 52
ARMOUR = list(range(palette.GUNNER_ARMOUR, palette.GUNNER_ARMOUR + 20))
CLOTH = list(range(palette.GUNNER_CLOTH, palette.GUNNER_CLOTH + 16))
METAL = list(range(palette.GUNNER_METAL, palette.GUNNER_METAL + 16))
VISOR = list(range(palette.GUNNER_VISOR, palette.GUNNER_VISOR + 8))
FIRE = list(range(palette.GUNNER_FIRE, palette.GUNNER_FIRE + 8))
PACK = list(range(palette.GUNNER_PACK, palette.GUNNER_PACK + 16))
MUZZLE_ROW = 25


def draw():
    s = Sprite(W, H)
    far = 0.62  # the far side's limbs lie in shadow
    # Far leg: thigh back, shin down to a planted boot.
    s.part(thick_line((15, 30), (11, 39), 6.5, 5.5), CLOTH, bright=far)
    s.part(thick_line((11, 39), (9, 47), 5.0, 4.5), ARMOUR, bright=far)
    s.part([(5, 46.5), (12.5, 46.5), (13, 51), (4, 51), (4, 49)], ARMOUR, bright=far * 0.9)
    # Pack on the back, with its strap.
    s.part([(5, 12), (12, 11), (13, 27), (6, 28), (4.5, 25)], PACK)
    s.part(thick_line((6, 14), (6, 26), 1.2), PACK, bright=0.5, shadow=False)
    s.part(ellipse(8.5, 28.5, 3, 1.6), PACK, bright=0.8)
    # Far arm reaching to the trigger grip.
    s.part(thick_line((13, 15), (13, 22), 4.5, 4), CLOTH, bright=far)
    # Torso and belt.
    s.part([(11, 11), (22, 11), (24, 15), (23, 27), (12, 28), (10.5, 20)], ARMOUR)
    s.part([(11.5, 26), (23, 25.5), (23, 29), (12, 29.5)], CLOTH, bright=0.75)
    # Near leg: thigh forward, shin down, boot forward.
    s.part(thick_line((20, 29), (24, 38), 7, 6), CLOTH)
    s.part(ellipse(24, 38.5, 3.2, 2.8), ARMOUR)
    s.part(thick_line((24, 39), (25, 47), 5.5, 5), ARMOUR)
    s.part([(21.5, 46.5), (28, 46.5), (31.5, 49.5), (31.5, 51), (21, 51)], ARMOUR, bright=0.85)
    # Helmet, visor and collar.
    s.part(ellipse(18.5, 6.6, 6.2, 5.6, n=40), ARMOUR, roundness=3.2)
    s.part([(19.5, 3.5), (25, 4), (25.5, 8.5), (20, 8.5)], VISOR, flat=0.55, shadow=False)
    s.part(thick_line((14, 11), (22, 11), 2.5), CLOTH, bright=0.6)
    # The rifle: stock at the hip, body, magazine, sight, long barrel.
    s.part([(9, 22), (14, 22), (14, 27), (9.5, 27.5)], METAL, bright=0.8)
    s.part([(13, 21), (28, 21), (29, 24), (28, 27.5), (13, 27.5)], METAL, roundness=2.0)
    s.part([(18, 27), (21.5, 27), (21, 31.5), (17.5, 31.5)], METAL, bright=0.7)
    s.part([(16, 19), (23, 19), (23, 21), (16, 21)], METAL, bright=1.0)
    s.part([(28, 23.5), (36, 23.5), (36, 26.5), (28, 26.5)], METAL, roundness=1.6)
    s.part([(34.5, 23), (36, 23), (36, 27), (34.5, 27)], METAL, bright=0.6)
    # Near arm: shoulder plate, upper arm, forearm to the fore grip.
    s.part(thick_line((18, 14), (21, 21), 5, 4.5), CLOTH)
    s.part(thick_line((21, 21), (27, 24), 4.2, 3.8), ARMOUR)
    s.part(ellipse(27.5, 24.5, 2.2, 2.0), CLOTH, bright=0.9)
    s.part(ellipse(17.5, 14, 4.3, 3.6), ARMOUR, roundness=3.0)
    s.outline()
    # Lights: the visor's lit slit, the rifle's charge lamp, the helmet glint.
    for x in range(21, 25):
        s.put(x, 5, VISOR[6])
        s.put(x, 6, VISOR[4])
    s.put(24, 5, VISOR[7])
    s.put(25, 22, FIRE[5])
    s.put(26, 22, FIRE[3])
    s.put(15, 2, palette.GUNNER_GLINT)
    s.put(14, 3, ARMOUR[17])
    return s.result()
