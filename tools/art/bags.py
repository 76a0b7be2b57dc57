"""The bags the thief carries on his back, each a different shape.

A bag's origin is where it hangs on the thief's back (the bag mount); it sits behind him
(towards -z) and is about 0.7 m tall. The `body` node is the part that wobbles.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import lowpoly  # noqa: E402


def sack(m):
    b = m.part("body")
    b.ball(0.36, (0, -0.05, -0.1), "Tan", scale=(1, 1.05, 0.85))
    b.cyl(0.1, 0.14, (0, 0.32, -0.1), "Leather", seg=8, top=0.14)
    b.ball(0.1, (0, 0.44, -0.1), "Tan", scale=(1.2, 0.8, 1.2))
    b.box((0.2, 0.06, 0.02), (0, 0.0, -0.41), "Leather")  # a patch
    b.box((0.06, 0.2, 0.02), (0, 0.0, -0.415), "Leather")


def backpack(m):
    b = m.part("body")
    b.box((0.52, 0.62, 0.3), (0, 0, -0.15), "Orange", bevel=0.08)
    b.box((0.4, 0.26, 0.12), (0, -0.12, -0.33), "Charcoal", bevel=0.04)  # front pocket
    b.cyl(0.26, 0.3, (0, 0.31, -0.15), "Orange", rot=(90, 0, 0), seg=10, scale=(1, 0.5))
    for x in (0.16, -0.16):
        b.box((0.07, 0.6, 0.05), (x, 0, 0.02), "Charcoal")  # straps


def briefcase(m):
    b = m.part("body")
    b.box((0.62, 0.44, 0.18), (0, 0, -0.12), "Leather", bevel=0.03)
    b.box((0.64, 0.03, 0.2), (0, 0.08, -0.12), "DarkWood")
    for x in (0.2, -0.2):
        b.box((0.06, 0.06, 0.2), (x, 0.12, -0.12), "MetalGold")  # clasps
    b.ring(0.09, 0.02, (0, 0.26, -0.12), "Ink", rot=(90, 0, 0), seg=10)


def duffel(m):
    b = m.part("body")
    b.cyl(0.26, 0.8, (0, 0, -0.22), "Green", rot=(0, 0, 90), seg=12)
    for x in (0.41, -0.41):
        b.cyl(0.2, 0.04, (x, 0, -0.22), "Ink", rot=(0, 0, 90), seg=12)
    b.box((0.82, 0.04, 0.06), (0, 0.22, -0.22), "Ink")  # zip
    b.ring(0.2, 0.025, (0, 0.28, -0.22), "Ink", rot=(90, 0, 90), seg=10)


def suitcase(m):
    b = m.part("body")
    b.box((0.5, 0.7, 0.26), (0, 0, -0.16), "SkyBlue", bevel=0.06)
    for y in (-0.2, 0.0, 0.2):
        b.box((0.52, 0.04, 0.28), (0, y, -0.16), "Blue")
    b.box((0.24, 0.05, 0.06), (0, 0.38, -0.16), "Ink")
    for x in (0.18, -0.18):
        b.cyl(0.05, 0.04, (x, -0.37, -0.05), "Ink", rot=(0, 0, 90), seg=8)


def safe(m):
    b = m.part("body")
    b.box((0.56, 0.56, 0.42), (0, 0, -0.22), "Stone", bevel=0.05)
    b.box((0.44, 0.44, 0.04), (0, 0, -0.44), "Silver")
    b.cyl(0.1, 0.06, (0, 0.02, -0.47), "Charcoal", rot=(90, 0, 0), seg=12)
    b.box((0.14, 0.03, 0.04), (0.1, -0.12, -0.47), "MetalGold")


def treasure(m):
    b = m.part("body")
    b.box((0.6, 0.36, 0.4), (0, -0.1, -0.22), "Wood", bevel=0.03)
    b.cyl(0.2, 0.6, (0, 0.08, -0.22), "Wood", rot=(0, 0, 90), seg=8, scale=(1, 1))
    for x in (0.22, -0.22):
        b.box((0.06, 0.62, 0.44), (x, -0.02, -0.22), "MetalGold")
    b.box((0.1, 0.12, 0.04), (0, -0.02, -0.44), "MetalGold")


def guitar_case(m):
    b = m.part("body")
    b.ball(0.26, (0, -0.18, -0.12), "Ink", scale=(1, 1, 0.45))
    b.ball(0.2, (0, 0.12, -0.12), "Ink", scale=(1, 1, 0.45))
    b.box((0.12, 0.4, 0.1), (0, 0.45, -0.12), "Ink")
    b.box((0.1, 0.1, 0.02), (0, -0.18, -0.245), "Red")


lowpoly.run({
    "bag_sack": sack,
    "bag_backpack": backpack,
    "bag_briefcase": briefcase,
    "bag_duffel": duffel,
    "bag_suitcase": suitcase,
    "bag_safe": safe,
    "bag_treasure": treasure,
    "bag_guitar_case": guitar_case,
})
