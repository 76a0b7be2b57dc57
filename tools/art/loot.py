"""Loot: the valuables the thief picks up, and the key and the chest.

A piece of loot stands on y = 0 (its origin on the floor or shelf under it), faces +z and is
sized to be read from the play camera: a watch or a ring is drawn as big as a shoebox, as casual
games do. Bright colours and gold are kept for loot, so it stands out against the furniture.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import lowpoly  # noqa: E402


def tv(m):
    b = m.part("body")
    b.box((1.2, 0.75, 0.14), (0, 0.55, 0), "Charcoal", bevel=0.03)
    b.box((1.08, 0.63, 0.02), (0, 0.55, 0.075), "ScreenGlow")
    b.box((0.08, 0.14, 0.06), (0, 0.12, 0), "Charcoal")
    b.box((0.5, 0.04, 0.3), (0, 0.02, 0), "Charcoal")


def laptop(m):
    b = m.part("body")
    b.box((0.6, 0.04, 0.42), (0, 0.02, 0), "Silver", bevel=0.01)
    b.box((0.5, 0.01, 0.22), (0, 0.045, 0.04), "Charcoal")
    lid = m.part("lid", at=(0, 0.04, -0.2), rot=(-15, 0, 0))
    lid.box((0.6, 0.4, 0.03), (0, 0.2, 0), "Silver", bevel=0.01)
    lid.box((0.52, 0.32, 0.01), (0, 0.2, 0.018), "ScreenGlow")


def vase(m):
    b = m.part("body")
    b.cyl(0.12, 0.08, (0, 0.04, 0), "Blue", seg=10, top=0.2)
    b.cyl(0.2, 0.3, (0, 0.23, 0), "Blue", seg=10, top=0.2)
    b.cyl(0.2, 0.16, (0, 0.46, 0), "Snow", seg=10, top=0.1)
    b.cyl(0.1, 0.14, (0, 0.61, 0), "Blue", seg=10, top=0.15)
    b.cyl(0.205, 0.05, (0, 0.3, 0), "MetalGold", seg=10)


def painting(m):
    b = m.part("body")
    b.box((1.0, 0.76, 0.08), (0, 0.5, 0), "MetalGold", bevel=0.02)
    b.box((0.84, 0.6, 0.02), (0, 0.5, 0.045), "SkyBlue")
    b.box((0.84, 0.2, 0.02), (0, 0.3, 0.05), "Green")
    b.ball(0.09, (0.22, 0.64, 0.05), "Yellow", scale=(1, 1, 0.2))
    b.box((0.3, 0.26, 0.02), (-0.15, 0.48, 0.055), "Roof", rot=(0, 0, 45))
    b.box((0.05, 0.12, 0.1), (0, 0.06, -0.08), "DarkWood")


def gold_bars(m):
    b = m.part("body")
    for x, y, z in ((-0.19, 0, -0.12), (0.19, 0, -0.12), (-0.19, 0, 0.12), (0.19, 0, 0.12), (0, 0.14, 0)):
        b.cyl(0.18, 0.14, (x, y + 0.07, z), "MetalGold", seg=4, top=0.13, rot=(0, 45, 0), scale=(1.7, 0.8))


def cash(m):
    b = m.part("body")
    for i, (x, z) in enumerate(((0, 0), (0.05, 0.02), (-0.03, -0.01))):
        y = 0.07 + i * 0.14
        b.box((0.55, 0.13, 0.3), (x, y, z), "Cash", rot=(0, i * 8, 0))
        b.box((0.12, 0.135, 0.305), (x, y, z), "Snow", rot=(0, i * 8, 0))


def jewellery(m):
    b = m.part("body")
    b.box((0.5, 0.2, 0.36), (0, 0.1, 0), "Purple", bevel=0.03)
    b.box((0.42, 0.02, 0.28), (0, 0.205, 0), "Magenta")
    lid = m.part("lid", at=(0, 0.2, -0.18), rot=(-60, 0, 0))
    lid.box((0.5, 0.05, 0.36), (0, 0.02, 0.18), "Purple", bevel=0.02)
    b.ring(0.13, 0.025, (0, 0.23, 0.03), "MetalGold", rot=(10, 0, 0), seg=12)
    b.ball(0.05, (0, 0.26, 0.16), "Ruby", seg=8, rings=5)
    b.ball(0.04, (0.12, 0.24, -0.02), "Emerald", seg=8, rings=5)


def console(m):
    b = m.part("body")
    b.box((0.56, 0.12, 0.36), (0, 0.06, 0), "Snow", bevel=0.03)
    b.box((0.56, 0.02, 0.36), (0, 0.12, 0), "Ink")
    pad = m.part("pad", at=(0.1, 0.13, 0.3))
    pad.box((0.3, 0.06, 0.14), (0, 0.03, 0), "Ink", bevel=0.02)
    pad.ball(0.03, (0.08, 0.07, 0), "Red", seg=6, rings=4)
    pad.ball(0.03, (-0.08, 0.07, 0), "SkyBlue", seg=6, rings=4)


def guitar(m):
    b = m.part("body", rot=(0, 0, -20))
    b.ball(0.26, (0, 0.3, 0), "Orange", scale=(1, 1, 0.3))
    b.ball(0.2, (0, 0.62, 0), "Orange", scale=(1, 1, 0.3))
    b.cyl(0.07, 0.02, (0, 0.46, 0.08), "Ink", rot=(90, 0, 0), seg=10)
    b.box((0.08, 0.6, 0.05), (0, 1.05, 0.02), "DarkWood")
    b.box((0.14, 0.16, 0.05), (0, 1.42, 0.02), "DarkWood")
    b.box((0.16, 0.04, 0.06), (0, 0.22, 0.07), "Ink")


def statue(m):
    b = m.part("body")
    b.box((0.4, 0.16, 0.4), (0, 0.08, 0), "Stone", bevel=0.02)
    b.cyl(0.12, 0.5, (0, 0.41, 0), "Snow", seg=8, top=0.16)
    b.ball(0.13, (0, 0.78, 0), "Snow")
    for x in (0.19, -0.19):
        b.box((0.08, 0.3, 0.08), (x, 0.56, 0), "Snow", rot=(0, 0, -20 if x > 0 else 20))
    b.cyl(0.14, 0.04, (0, 0.9, 0), "MetalGold", seg=8)


def watch(m):
    b = m.part("body")
    b.box((0.16, 0.04, 0.5), (0, 0.02, 0), "MetalGold")
    b.cyl(0.18, 0.08, (0, 0.07, 0), "MetalGold", seg=12)
    b.cyl(0.15, 0.02, (0, 0.115, 0), "Snow", seg=12)
    b.box((0.02, 0.02, 0.1), (0, 0.13, 0.04), "Ink")
    b.box((0.08, 0.02, 0.02), (0.03, 0.13, 0), "Ink")


def trophy(m):
    b = m.part("body")
    b.box((0.3, 0.12, 0.3), (0, 0.06, 0), "DarkWood")
    b.cyl(0.05, 0.22, (0, 0.23, 0), "MetalGold", seg=8)
    b.cyl(0.08, 0.3, (0, 0.49, 0), "MetalGold", seg=10, top=0.22)
    for x in (0.22, -0.22):
        b.ring(0.08, 0.02, (x, 0.52, 0), "MetalGold", rot=(90, 0, 0), seg=8)


def diamond(m):
    b = m.part("body")
    b.cyl(0.26, 0.3, (0, 0.15, 0), "Diamond", seg=8, top=0.0, rot=(180, 0, 0))
    b.cyl(0.26, 0.12, (0, 0.36, 0), "Diamond", seg=8, top=0.16)
    b.cyl(0.16, 0.02, (0, 0.43, 0), "Snow", seg=8)


def phone(m):
    b = m.part("body", rot=(-70, 0, 0))
    b.box((0.3, 0.56, 0.05), (0, 0.28, 0), "Ink", bevel=0.03)
    b.box((0.26, 0.46, 0.01), (0, 0.29, 0.028), "ScreenGlow")
    b.box((0.12, 0.12, 0.01), (0, 0.36, 0.034), "Pink")


def headphones(m):
    b = m.part("body")
    b.ring(0.24, 0.035, (0, 0.3, 0), "Ink", rot=(90, 0, 0), seg=12)
    for x in (0.24, -0.24):
        b.cyl(0.12, 0.1, (x, 0.12, 0), "Red", rot=(0, 0, 90), seg=10)
        b.cyl(0.09, 0.02, (x * 0.8, 0.12, 0), "Ink", rot=(0, 0, 90), seg=10)


def crown(m):
    b = m.part("body")
    b.cyl(0.26, 0.16, (0, 0.08, 0), "MetalGold", seg=10)
    for i in range(5):
        import math
        a = 2 * math.pi * i / 5
        x, z = 0.22 * math.cos(a), 0.22 * math.sin(a)
        b.cyl(0.07, 0.18, (x, 0.25, z), "MetalGold", seg=4, top=0.0)
        b.ball(0.035, (x, 0.35, z), "Snow", seg=6, rings=4)
    b.ball(0.05, (0, 0.08, 0.26), "Ruby", seg=6, rings=4)
    b.cyl(0.2, 0.08, (0, 0.12, 0), "Red", seg=10)


def books(m):
    b = m.part("body")
    for i, c in enumerate(("Red", "Blue", "Green", "Yellow")):
        b.box((0.12, 0.45 - i * 0.03, 0.34), (-0.2 + i * 0.13, 0.22 - i * 0.015, 0), c)


def lamp(m):
    b = m.part("body")
    b.cyl(0.16, 0.05, (0, 0.025, 0), "MetalGold", seg=10)
    b.cyl(0.03, 0.5, (0, 0.3, 0), "MetalGold", seg=6)
    b.cyl(0.3, 0.3, (0, 0.65, 0), "Cream", seg=10, top=0.16)


def radio(m):
    b = m.part("body")
    b.box((0.6, 0.34, 0.22), (0, 0.17, 0), "Coral", bevel=0.04)
    b.cyl(0.1, 0.02, (-0.15, 0.17, 0.11), "Charcoal", rot=(90, 0, 0), seg=10)
    b.cyl(0.1, 0.02, (0.15, 0.17, 0.11), "Charcoal", rot=(90, 0, 0), seg=10)
    b.box((0.04, 0.3, 0.04), (0.24, 0.45, -0.06), "Silver", rot=(0, 0, -25))
    b.box((0.4, 0.04, 0.06), (0, 0.36, 0), "Charcoal")


def plates(m):
    b = m.part("body")
    for i in range(4):
        b.cyl(0.26 - i * 0.01, 0.04, (0, 0.02 + i * 0.045, 0), "Snow" if i % 2 == 0 else "PaleBlue", seg=12,
              top=0.28 - i * 0.01)


def clock(m):
    b = m.part("body")
    b.cyl(0.3, 0.1, (0, 0.32, 0), "DarkWood", rot=(90, 0, 0), seg=12)
    b.cyl(0.25, 0.02, (0, 0.32, 0.05), "Cream", rot=(90, 0, 0), seg=12)
    b.box((0.03, 0.18, 0.02), (0, 0.38, 0.065), "Ink")
    b.box((0.13, 0.03, 0.02), (0.05, 0.32, 0.065), "Ink")
    b.box((0.3, 0.04, 0.12), (0, 0.02, 0), "DarkWood")


def wine(m):
    b = m.part("body")
    for x, c in ((-0.1, "LeafDark"), (0.1, "Purple")):
        b.cyl(0.09, 0.4, (x, 0.2, 0), c, seg=8)
        b.cyl(0.09, 0.1, (x, 0.45, 0), c, seg=8, top=0.04)
        b.cyl(0.04, 0.12, (x, 0.56, 0), c, seg=6)
        b.box((0.13, 0.12, 0.13), (x, 0.22, 0.02), "Cream")


def teddy(m):
    b = m.part("body")
    b.ball(0.22, (0, 0.22, 0), "Tan", scale=(1, 1.05, 0.9))
    b.ball(0.17, (0, 0.55, 0), "Tan")
    for x in (0.13, -0.13):
        b.ball(0.06, (x, 0.7, 0), "Tan", seg=6, rings=4)
        b.ball(0.08, (x * 1.4, 0.1, 0.12), "Tan", seg=6, rings=4)
    b.ball(0.06, (0, 0.52, 0.15), "Cream", seg=6, rings=4)
    b.ball(0.1, (0, 0.26, 0.16), "Cream", scale=(1, 1, 0.4))
    b.box((0.26, 0.06, 0.06), (0, 0.42, 0.12), "Red")


def pot(m):
    b = m.part("body")
    b.cyl(0.28, 0.3, (0, 0.15, 0), "Silver", seg=12)
    b.cyl(0.3, 0.04, (0, 0.32, 0), "Stone", seg=12)
    b.ball(0.05, (0, 0.37, 0), "Ink", seg=6, rings=4)
    for x in (0.33, -0.33):
        b.box((0.1, 0.04, 0.08), (x, 0.26, 0), "Ink")


def ring(m):
    b = m.part("body")
    b.box((0.34, 0.16, 0.3), (0, 0.08, 0), "Navy", bevel=0.03)
    b.ring(0.12, 0.03, (0, 0.26, 0), "MetalGold", rot=(90, 0, 0), seg=12)
    b.cyl(0.07, 0.08, (0, 0.4, 0), "Ruby", seg=6, top=0.03)


def necklace(m):
    b = m.part("body")
    b.box((0.44, 0.08, 0.34), (0, 0.04, 0), "Navy", bevel=0.02)
    b.ring(0.16, 0.025, (0, 0.1, 0), "Snow", seg=14)
    b.ball(0.05, (0, 0.1, 0.17), "Sapphire", seg=8, rings=5)


def gem(m):
    b = m.part("body")
    b.cyl(0.12, 0.05, (0, 0.025, 0), "DarkWood", seg=8)
    b.cyl(0.2, 0.22, (0, 0.16, 0), "Emerald", seg=6, top=0.0, rot=(180, 0, 0))
    b.cyl(0.2, 0.1, (0, 0.32, 0), "Emerald", seg=6, top=0.12)


def cash_register(m):
    b = m.part("body")
    b.box((0.56, 0.2, 0.5), (0, 0.1, 0), "Charcoal", bevel=0.03)
    b.box((0.5, 0.24, 0.28), (0, 0.3, -0.08), "Stone", rot=(-20, 0, 0), bevel=0.03)
    b.box((0.34, 0.12, 0.04), (0, 0.5, -0.12), "ScreenGlow")
    b.box((0.5, 0.06, 0.12), (0, 0.05, 0.26), "Cash")


def key(m):
    b = m.part("body", at=(0, 0.28, 0))
    b.ring(0.14, 0.045, (0, 0.22, 0), "MetalGold", rot=(90, 0, 0), seg=12, tube_seg=5)
    b.box((0.08, 0.44, 0.06), (0, -0.06, 0), "MetalGold")
    b.box((0.16, 0.06, 0.06), (0.08, -0.22, 0), "MetalGold")
    b.box((0.12, 0.06, 0.06), (0.06, -0.1, 0), "MetalGold")


def chest(m):
    b = m.part("body")
    b.box((1.0, 0.5, 0.64), (0, 0.25, 0), "Wood", bevel=0.03)
    for x in (0.42, -0.42, 0.0):
        b.box((0.08, 0.52, 0.66), (x, 0.26, 0), "MetalGold")
    b.box((0.16, 0.2, 0.06), (0, 0.38, 0.33), "MetalGold")
    b.box((0.9, 0.06, 0.54), (0, 0.47, 0), "MetalGold")  # the treasure inside
    lid = m.part("lid", at=(0, 0.5, -0.32))
    lid.cyl(0.32, 1.0, (0, 0, 0.32), "Wood", rot=(0, 0, 90), seg=10, scale=(1, 1))
    for x in (0.42, -0.42):
        lid.cyl(0.33, 0.08, (x, 0, 0.32), "MetalGold", rot=(0, 0, 90), seg=10)


# Small valuables are drawn well above life size so that they read at phone size.
SCALES = {
    "loot_laptop": 1.3, "loot_vase": 1.4, "loot_gold_bars": 1.5, "loot_cash": 1.5, "loot_jewellery": 1.6,
    "loot_console": 1.6, "loot_statue": 1.1, "loot_watch": 1.8, "loot_trophy": 1.5, "loot_diamond": 1.8,
    "loot_phone": 1.6, "loot_headphones": 1.6, "loot_crown": 1.8, "loot_books": 1.4, "loot_lamp": 1.1,
    "loot_radio": 1.4, "loot_plates": 1.5, "loot_clock": 1.3, "loot_wine": 1.4, "loot_teddy": 1.5, "loot_pot": 1.5,
    "loot_ring": 1.8, "loot_necklace": 1.8, "loot_gem": 1.8, "loot_cash_register": 1.3,
}

lowpoly.run({
    "loot_tv": tv,
    "loot_laptop": laptop,
    "loot_vase": vase,
    "loot_painting": painting,
    "loot_gold_bars": gold_bars,
    "loot_cash": cash,
    "loot_jewellery": jewellery,
    "loot_console": console,
    "loot_guitar": guitar,
    "loot_statue": statue,
    "loot_watch": watch,
    "loot_trophy": trophy,
    "loot_diamond": diamond,
    "loot_phone": phone,
    "loot_headphones": headphones,
    "loot_crown": crown,
    "loot_books": books,
    "loot_lamp": lamp,
    "loot_radio": radio,
    "loot_plates": plates,
    "loot_clock": clock,
    "loot_wine": wine,
    "loot_teddy": teddy,
    "loot_pot": pot,
    "loot_ring": ring,
    "loot_necklace": necklace,
    "loot_gem": gem,
    "loot_cash_register": cash_register,
    "key": key,
    "chest": chest,
}, SCALES)
