"""Furniture, the security camera and the hide box.

Furniture stands on y = 0 with its back towards -z (against a wall) and its front to +z, in
calm colours so that the loot on and around it stands out. The security camera hangs from a
wall bracket: its origin is the mount on the wall, its `head` node turns, looking along +z.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import lowpoly  # noqa: E402


def legs(p, w, d, h, colour="DarkWood", t=0.07):
    for x in (w / 2 - t, -w / 2 + t):
        for z in (d / 2 - t, -d / 2 + t):
            p.box((t, h, t), (x, h / 2, z), colour)


def sofa(m):
    b = m.part("body")
    b.box((2.0, 0.4, 0.9), (0, 0.28, 0), "Teal", bevel=0.06)
    b.box((2.0, 0.5, 0.24), (0, 0.7, -0.33), "Teal", bevel=0.08)
    for x in (0.92, -0.92):
        b.box((0.2, 0.3, 0.9), (x, 0.6, 0), "Teal", bevel=0.06)
    for x in (0.42, -0.42):
        b.box((0.8, 0.14, 0.62), (x, 0.54, 0.08), "Mint", bevel=0.05)
    b.box((1.9, 0.08, 0.8), (0, 0.04, 0), "DarkWood")


def bed(m):
    b = m.part("body")
    b.box((1.6, 0.3, 2.1), (0, 0.25, 0), "DarkWood")
    b.box((1.5, 0.2, 2.0), (0, 0.48, 0.02), "Snow", bevel=0.05)
    b.box((1.54, 0.1, 1.3), (0, 0.6, 0.38), "SkyBlue", bevel=0.04)
    for x in (0.38, -0.38):
        b.box((0.6, 0.14, 0.34), (x, 0.64, -0.72), "Snow", bevel=0.06)
    b.box((1.6, 0.9, 0.1), (0, 0.45, -1.03), "DarkWood", bevel=0.03)


def table(m):
    b = m.part("body")
    b.box((1.4, 0.08, 0.9), (0, 0.74, 0), "Wood", bevel=0.02)
    legs(b, 1.3, 0.8, 0.7, "Wood")


def chair(m):
    b = m.part("body")
    b.box((0.46, 0.06, 0.46), (0, 0.45, 0), "Wood", bevel=0.02)
    legs(b, 0.42, 0.42, 0.44, "Wood", 0.05)
    b.box((0.46, 0.45, 0.05), (0, 0.7, -0.2), "Wood", bevel=0.02)
    b.box((0.4, 0.05, 0.4), (0, 0.49, 0.02), "Coral")


def shelf(m):
    b = m.part("body")
    for y in (0.04, 0.5, 0.96, 1.42):
        b.box((1.2, 0.05, 0.4), (0, y, 0), "Wood")
    for x in (0.58, -0.58):
        b.box((0.05, 1.46, 0.4), (x, 0.73, 0), "Wood")
    b.box((1.2, 1.46, 0.03), (0, 0.73, -0.19), "DarkWood")


def counter(m):
    b = m.part("body")
    b.box((2.0, 0.9, 0.6), (0, 0.45, 0), "Cream", bevel=0.02)
    b.box((2.06, 0.06, 0.66), (0, 0.93, 0), "Stone")
    for x in (-0.66, 0, 0.66):
        b.box((0.6, 0.7, 0.02), (x, 0.45, 0.305), "Plaster")
        b.box((0.12, 0.03, 0.03), (x, 0.7, 0.32), "Silver")


def display_case(m):
    b = m.part("body")
    b.box((1.2, 0.8, 0.6), (0, 0.4, 0), "DarkWood", bevel=0.02)
    b.box((1.1, 0.04, 0.5), (0, 0.82, 0), "Navy")
    for x in (0.58, -0.58):
        for z in (0.28, -0.28):
            b.box((0.03, 0.5, 0.03), (x, 1.07, z), "MetalGold")
    b.box((1.2, 0.03, 0.6), (0, 1.33, 0), "MetalGold")
    b.box((1.14, 0.48, 0.54), (0, 1.07, 0), "Glass")


def vault(m):
    b = m.part("body")
    b.box((2.2, 2.4, 0.5), (0, 1.2, 0), "Stone", bevel=0.04)
    door = m.part("door", at=(-0.8, 1.2, 0.27))
    door.cyl(0.85, 0.16, (0.8, 0, 0), "Silver", rot=(90, 0, 0), seg=16)
    door.cyl(0.3, 0.1, (0.8, 0, 0.12), "Stone", rot=(90, 0, 0), seg=12)
    for r in (0, 60, 120):
        door.box((0.9, 0.08, 0.08), (0.8, 0, 0.2), "MetalGold", rot=(0, 0, r))
    door.box((0.12, 0.4, 0.2), (0.0, 0, 0), "Charcoal")  # the hinge


def desk(m):
    b = m.part("body")
    b.box((1.5, 0.06, 0.75), (0, 0.75, 0), "Wood", bevel=0.015)
    b.box((0.45, 0.72, 0.7), (0.5, 0.36, 0), "Wood")
    for y in (0.2, 0.45, 0.65):
        b.box((0.38, 0.16, 0.02), (0.5, y, 0.355), "DarkWood")
    legs(b, 1.4, 0.65, 0.72, "Wood", 0.06)
    b.box((0.5, 0.3, 0.04), (-0.3, 0.95, -0.2), "Charcoal")  # a monitor
    b.box((0.06, 0.16, 0.06), (-0.3, 0.8, -0.2), "Charcoal")


def plant(m):
    b = m.part("body")
    b.cyl(0.22, 0.36, (0, 0.18, 0), "Coral", seg=10, top=0.28)
    b.cyl(0.25, 0.03, (0, 0.36, 0), "Bark", seg=10)
    b.ball(0.34, (0, 0.7, 0), "Leaf", scale=(1, 1.2, 1))
    b.ball(0.22, (0.18, 0.95, 0.05), "LeafDark")
    b.ball(0.2, (-0.16, 0.55, 0.12), "LeafDark")


def wardrobe(m):
    b = m.part("body")
    b.box((1.2, 2.0, 0.6), (0, 1.0, 0), "Wood", bevel=0.03)
    b.box((0.02, 1.85, 0.02), (0, 1.02, 0.305), "DarkWood")
    for x in (0.08, -0.08):
        b.box((0.04, 0.2, 0.04), (x, 1.1, 0.32), "MetalGold")
    b.box((1.26, 0.08, 0.64), (0, 2.02, 0), "DarkWood")


def bookcase(m):
    b = m.part("body")
    b.box((1.2, 2.0, 0.4), (0, 1.0, -0.02), "DarkWood")
    colours = ("Red", "Blue", "Green", "Yellow", "Purple", "Orange", "Teal")
    for r, y in enumerate((0.1, 0.58, 1.06, 1.54)):
        b.box((1.1, 0.04, 0.38), (0, y, 0.02), "Wood")
        x = -0.5
        i = r
        while x < 0.45:
            w = 0.08 + (i % 3) * 0.02
            b.box((w, 0.34 - (i % 4) * 0.03, 0.3), (x + w / 2, y + 0.19 - (i % 4) * 0.015, 0.04),
                  colours[i % len(colours)])
            x += w + 0.015
            i += 3


def kitchen(m):
    b = m.part("body")
    b.box((2.4, 0.88, 0.62), (0, 0.44, 0), "Snow", bevel=0.02)
    b.box((2.44, 0.06, 0.66), (0, 0.91, 0), "Charcoal")
    b.box((0.6, 0.03, 0.4), (0.7, 0.945, 0), "Silver")  # the sink
    b.cyl(0.02, 0.25, (0.7, 1.06, -0.2), "Silver", seg=6)
    for x in (-0.3, -0.7):
        for z in (0.12, -0.12):
            b.cyl(0.09, 0.02, (x, 0.95, z), "Ink", seg=8)  # hobs
    b.box((2.4, 0.7, 0.35), (0, 1.85, -0.13), "Snow", bevel=0.02)
    b.box((0.02, 0.76, 0.02), (-0.2, 0.44, 0.315), "Stone")


def bathtub(m):
    b = m.part("body")
    b.box((1.7, 0.55, 0.8), (0, 0.33, 0), "Snow", bevel=0.08)
    b.box((1.5, 0.04, 0.6), (0, 0.58, 0), "SkyBlue")
    for x in (0.7, -0.7):
        for z in (0.3, -0.3):
            b.ball(0.06, (x, 0.04, z), "MetalGold", seg=6, rings=4)
    b.cyl(0.03, 0.28, (0.78, 0.72, -0.3), "Silver", seg=6)


def pedestal(m):
    b = m.part("body")
    b.box((0.6, 0.1, 0.6), (0, 0.05, 0), "Snow")
    b.cyl(0.24, 0.8, (0, 0.5, 0), "Snow", seg=10)
    b.box((0.56, 0.08, 0.56), (0, 0.94, 0), "Snow")
    b.box((0.5, 0.02, 0.5), (0, 0.99, 0), "Red")


def cash_desk(m):
    b = m.part("body")
    b.box((1.8, 1.0, 0.7), (0, 0.5, 0), "Wood", bevel=0.02)
    b.box((1.86, 0.06, 0.76), (0, 1.03, 0), "DarkWood")
    b.box((1.8, 0.6, 0.03), (0, 1.36, 0.3), "Glass")
    b.box((0.5, 0.24, 0.4), (0.4, 1.18, 0), "Charcoal", bevel=0.02)
    b.box((0.34, 0.14, 0.04), (0.4, 1.35, -0.1), "ScreenGlow")


def camera(m):
    bracket = m.part("bracket")
    bracket.box((0.2, 0.24, 0.04), (0, 0, 0.02), "Charcoal")
    bracket.box((0.06, 0.06, 0.28), (0, 0, 0.16), "Charcoal")
    head = m.part("head", at=(0, -0.05, 0.3), rot=(20, 0, 0))
    head.box((0.22, 0.2, 0.46), (0, 0, 0.12), "Snow", bevel=0.04)
    head.box((0.26, 0.04, 0.5), (0, 0.12, 0.12), "Stone")
    head.cyl(0.07, 0.05, (0, 0, 0.37), "Ink", rot=(90, 0, 0), seg=10)
    head.ball(0.03, (0.07, 0.06, 0.36), "SirenRed", seg=6, rings=4)


def box(m):
    b = m.part("body")
    b.box((0.8, 0.8, 0.8), (0, 0.4, 0), "Cardboard")
    b.box((0.82, 0.1, 0.12), (0, 0.79, 0), "Tan")  # tape across the top
    b.box((0.12, 0.4, 0.82), (0, 0.6, 0), "Tan")
    b.box((0.2, 0.16, 0.02), (0.2, 0.5, 0.405), "Ink")  # hand hole: a peek out


lowpoly.run({
    "furn_sofa": sofa,
    "furn_bed": bed,
    "furn_table": table,
    "furn_chair": chair,
    "furn_shelf": shelf,
    "furn_counter": counter,
    "furn_display_case": display_case,
    "furn_vault": vault,
    "furn_desk": desk,
    "furn_plant": plant,
    "furn_wardrobe": wardrobe,
    "furn_bookcase": bookcase,
    "furn_kitchen": kitchen,
    "furn_bathtub": bathtub,
    "furn_pedestal": pedestal,
    "furn_cash_desk": cash_desk,
    "camera": camera,
    "box": box,
})
