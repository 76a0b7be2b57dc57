"""What stands around a house: trees, hedges, fences, street lights, benches, bushes, the
neighbours' houses and shop fronts. Each stands on y = 0; long pieces (hedge, fence) run along
x and are meant to be repeated, so they are about 2 m long and end flush.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import lowpoly  # noqa: E402


def tree(m):
    b = m.part("body")
    b.cyl(0.18, 1.4, (0, 0.7, 0), "Bark", seg=7, top=0.13)
    b.ball(1.0, (0, 2.1, 0), "Leaf", scale=(1, 0.9, 1), seg=9, rings=6)
    b.ball(0.7, (0.55, 2.6, 0.2), "LeafDark", seg=8, rings=5)
    b.ball(0.65, (-0.5, 1.8, 0.4), "Lime", seg=8, rings=5)


def hedge(m):
    b = m.part("body")
    b.box((2.0, 0.9, 0.8), (0, 0.45, 0), "LeafDark", bevel=0.15)
    for x in (-0.6, 0.1, 0.7):
        b.ball(0.35, (x, 0.9, 0.05), "Leaf", scale=(1.2, 0.6, 1), seg=8, rings=4)


def fence(m):
    b = m.part("body")
    for x in (-0.9, -0.54, -0.18, 0.18, 0.54, 0.9):
        b.box((0.16, 0.9, 0.06), (x, 0.45, 0), "Snow")
        b.cyl(0.113, 0.06, (x, 0.9, 0), "Snow", rot=(90, 45, 0), seg=4)
    for y in (0.25, 0.65):
        b.box((2.0, 0.1, 0.05), (0, y, -0.05), "Snow")


def streetlight(m):
    b = m.part("body")
    b.cyl(0.14, 0.3, (0, 0.15, 0), "Charcoal", seg=8, top=0.09)
    b.cyl(0.06, 3.6, (0, 1.9, 0), "Charcoal", seg=6)
    b.box((0.08, 0.08, 0.7), (0, 3.66, 0.32), "Charcoal")
    lamp = m.part("light", at=(0, 3.58, 0.62))
    lamp.cyl(0.24, 0.18, (0, 0, 0), "Charcoal", seg=8, top=0.08)
    lamp.cyl(0.2, 0.06, (0, -0.1, 0), "Lamp", seg=8)


def bench(m):
    b = m.part("body")
    for z in (-0.12, 0.0, 0.12):
        b.box((1.6, 0.05, 0.1), (0, 0.45, z), "Wood")
    for y in (0.62, 0.76):
        b.box((1.6, 0.1, 0.04), (0, y, -0.2), "Wood")
    for x in (0.7, -0.7):
        b.box((0.06, 0.45, 0.4), (x, 0.22, 0), "Charcoal")
        b.box((0.06, 0.4, 0.05), (x, 0.62, -0.2), "Charcoal")


def bush(m):
    b = m.part("body")
    b.ball(0.5, (0, 0.4, 0), "Leaf", scale=(1.1, 0.8, 1), seg=8, rings=5)
    b.ball(0.35, (0.4, 0.35, 0.1), "LeafDark", seg=8, rings=5)
    b.ball(0.3, (-0.35, 0.3, 0.15), "Lime", seg=8, rings=4)
    for x, z, c in ((0.2, 0.45, "Pink"), (-0.15, 0.4, "Yellow"), (0.4, 0.3, "Snow")):
        b.ball(0.06, (x, 0.55, z), c, seg=6, rings=4)


def house_far(m):
    b = m.part("body")
    b.box((6.0, 3.0, 5.0), (0, 1.5, 0), "Plaster")
    b.wedge((6.4, 1.8, 5.4), (0, 3.9, 0), "Roof")
    b.box((0.8, 1.0, 0.8), (1.8, 4.4, -0.8), "Brick")  # chimney
    b.box((1.0, 2.0, 0.06), (0, 1.0, 2.52), "DarkWood")  # door
    for x in (-1.9, 1.9):
        b.box((1.1, 0.9, 0.06), (x, 1.6, 2.52), "PaleBlue")
        b.box((1.3, 0.12, 0.1), (x, 1.1, 2.55), "Snow")
    b.box((1.6, 0.14, 0.6), (0, 2.1, 2.7), "Roof")


def shopfront(m):
    b = m.part("body")
    b.box((6.0, 4.0, 3.0), (0, 2.0, 0), "Brick")
    b.box((5.4, 1.8, 0.06), (0, 1.3, 1.52), "Glass")
    b.box((1.2, 2.2, 0.08), (-2.0, 1.1, 1.54), "Navy")
    b.box((5.0, 0.7, 0.12), (0, 3.0, 1.58), "Cream")  # the sign
    for i, c in enumerate(("Red", "Snow", "Red", "Snow", "Red", "Snow", "Red")):
        b.box((0.86, 0.1, 0.8), (-2.58 + i * 0.86, 2.45, 1.9), c, rot=(25, 0, 0))  # awning
    b.box((6.2, 0.2, 3.2), (0, 4.05, 0), "Charcoal")


lowpoly.run({
    "prop_tree": tree,
    "prop_hedge": hedge,
    "prop_fence": fence,
    "prop_streetlight": streetlight,
    "prop_bench": bench,
    "prop_bush": bush,
    "prop_house_far": house_far,
    "prop_shopfront": shopfront,
})
