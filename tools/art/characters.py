"""The people: the thief, the character skins and the policeman.

Each figure stands on y = 0 facing +z, about 1.6 m tall with a big head (casual proportions), and
has the nodes the animators move: `torso` (with `head`, `arm_l`, `arm_r` under it) and `leg_l`,
`leg_r`, each with its origin at its joint. Accessories are nodes of their own under the head
(`hat`, `mask`, `glasses`, ...) so that a screen can tell them apart.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import lowpoly  # noqa: E402

HIP = 0.62
SHOULDER = 0.5  # above the hip


def figure(m, shirt, pants, shoes="Ink", skin="SkinLight", sleeves=None, hands=None, belt=None, wide=1.0):
    """The body every figure shares; returns its parts by name."""
    sleeves = sleeves or shirt
    hands = hands or skin
    torso = m.part("torso", at=(0, HIP, 0))
    torso.box((0.5 * wide, 0.56, 0.32), (0, 0.28, 0), shirt, bevel=0.06)
    torso.box((0.46 * wide, 0.14, 0.3), (0, 0.02, 0), pants, bevel=0.04)
    if belt:
        torso.box((0.52 * wide, 0.06, 0.34), (0, 0.1, 0), belt)
    head = m.part("head", torso, at=(0, 0.58, 0))
    head.ball(0.27, (0, 0.24, 0), skin, scale=(1, 0.95, 0.95))
    head.box((0.07, 0.09, 0.04), (0.09, 0.27, 0.245), "Ink")  # eyes
    head.box((0.07, 0.09, 0.04), (-0.09, 0.27, 0.245), "Ink")
    head.ball(0.05, (0, 0.19, 0.26), skin)  # nose
    for side, name in ((1, "arm_l"), (-1, "arm_r")):
        arm = m.part(name, torso, at=(side * (0.28 * wide + 0.05), SHOULDER, 0))
        arm.box((0.15, 0.42, 0.16), (0, -0.19, 0), sleeves, bevel=0.04)
        arm.ball(0.085, (0, -0.43, 0), hands, seg=8, rings=5)
    for side, name in ((1, "leg_l"), (-1, "leg_r")):
        leg = m.part(name, at=(side * 0.12 * wide, HIP, 0))
        leg.box((0.19, 0.5, 0.2), (0, -0.27, 0), pants, bevel=0.04)
        leg.box((0.21, 0.11, 0.3), (0, -0.565, 0.04), shoes, bevel=0.03)
    return {"torso": torso, "head": head}


def thief_classic(m):
    p = figure(m, "Ink", "Charcoal", belt="Stone")
    t = p["torso"]
    for y in (0.16, 0.3, 0.44):  # the striped jumper
        t.box((0.52, 0.05, 0.34), (0, y, 0), "Snow")
    mask = m.part("mask", p["head"])
    mask.box((0.58, 0.11, 0.1), (0, 0.27, 0.21), "Ink")
    beanie = m.part("beanie", p["head"])
    beanie.ball(0.285, (0, 0.32, 0), "Ink", scale=(1, 0.75, 1))
    beanie.box((0.58, 0.08, 0.58), (0, 0.34, 0), "Charcoal", bevel=0.03)


def tracksuit(m):
    p = figure(m, "Blue", "Blue", shoes="Snow", sleeves="Blue")
    t = p["torso"]
    t.box((0.05, 0.5, 0.34), (0.16, 0.3, 0), "Snow")
    t.box((0.05, 0.5, 0.34), (-0.16, 0.3, 0), "Snow")
    cap = m.part("cap", p["head"])
    cap.ball(0.28, (0, 0.33, 0), "Red", scale=(1, 0.6, 1))
    cap.box((0.3, 0.04, 0.22), (0, 0.34, -0.3), "Red")  # worn backwards


def painter(m):
    p = figure(m, "Snow", "Snow", shoes="Charcoal")
    t = p["torso"]
    for x, y, c in ((0.12, 0.4, "Red"), (-0.1, 0.2, "Blue"), (0.05, 0.12, "Yellow")):
        t.box((0.08, 0.08, 0.34), (x, y, 0.0), c)
    beret = m.part("beret", p["head"])
    beret.cyl(0.27, 0.08, (0.04, 0.44, 0), "Red", rot=(0, 0, -12), seg=12, top=0.22)
    beret.ball(0.04, (0.06, 0.5, 0), "Red")


def chef(m):
    p = figure(m, "Snow", "Charcoal")
    p["torso"].box((0.3, 0.3, 0.05), (0, 0.15, 0.16), "Cream")  # apron
    hat = m.part("hat", p["head"])
    hat.cyl(0.22, 0.22, (0, 0.55, 0), "Snow", seg=10, top=0.26)
    hat.ball(0.27, (0, 0.7, 0), "Snow", scale=(1, 0.6, 1))
    hat.cyl(0.27, 0.06, (0, 0.45, 0), "Snow", seg=10)


def ninja(m):
    p = figure(m, "Ink", "Ink", shoes="Ink", hands="Ink", belt="Red")
    hood = m.part("mask", p["head"])
    hood.ball(0.29, (0, 0.25, -0.01), "Ink", scale=(1, 0.98, 0.98))
    hood.box((0.44, 0.09, 0.06), (0, 0.27, 0.26), "SkinLight")  # the eyes' slit
    hood.box((0.06, 0.06, 0.05), (0.09, 0.27, 0.29), "Ink")
    hood.box((0.06, 0.06, 0.05), (-0.09, 0.27, 0.29), "Ink")
    hood.box((0.5, 0.06, 0.05), (0, 0.39, 0.25), "Red")  # headband
    hood.box((0.08, 0.2, 0.04), (0.1, 0.33, -0.28), "Red", rot=(20, 0, -20))


def gold(m):
    p = figure(m, "MetalGold", "MetalGold", shoes="Ink", belt="Ink")
    p["torso"].box((0.1, 0.3, 0.05), (0, 0.3, 0.165), "Ink")  # tie
    hat = m.part("hat", p["head"])
    hat.cyl(0.2, 0.3, (0, 0.58, 0), "Ink", seg=12)
    hat.cyl(0.33, 0.04, (0, 0.44, 0), "Ink", seg=12)
    hat.cyl(0.205, 0.06, (0, 0.48, 0), "MetalGold", seg=12)
    glasses = m.part("glasses", p["head"])
    glasses.box((0.5, 0.1, 0.05), (0, 0.28, 0.26), "Ink")


def superfan(m):
    p = figure(m, "Purple", "Navy", shoes="Snow")
    p["torso"].ball(0.09, (0, 0.34, 0.16), "Yellow", scale=(1, 1, 0.3))  # the star on his chest
    cap = m.part("cap", p["head"])
    cap.ball(0.285, (0, 0.33, 0), "Yellow", scale=(1, 0.62, 1))
    cap.box((0.32, 0.04, 0.24), (0, 0.34, 0.3), "Purple")
    phones = m.part("headphones", p["head"])
    phones.ring(0.3, 0.035, (0, 0.25, 0), "Ink", rot=(0, 0, 90), seg=12)
    phones.cyl(0.09, 0.08, (0.29, 0.24, 0), "Purple", rot=(0, 0, 90), seg=10)
    phones.cyl(0.09, 0.08, (-0.29, 0.24, 0), "Purple", rot=(0, 0, 90), seg=10)


def cowboy(m):
    p = figure(m, "Coral", "Navy", shoes="Leather", belt="Leather")
    hat = m.part("hat", p["head"])
    hat.cyl(0.42, 0.04, (0, 0.42, 0), "Tan", seg=12, scale=(1, 0.85))
    hat.cyl(0.22, 0.22, (0, 0.54, 0), "Tan", seg=10, top=0.18)
    hat.box((0.46, 0.05, 0.46), (0, 0.45, 0), "Leather")
    scarf = m.part("mask", p["head"])
    scarf.cyl(0.26, 0.16, (0, 0.1, 0.02), "Red", seg=10, top=0.2)


def pirate(m):
    p = figure(m, "Snow", "Charcoal", shoes="Ink", belt="Red")
    for y in (0.16, 0.3, 0.44):
        p["torso"].box((0.52, 0.05, 0.34), (0, y, 0), "Red")
    hat = m.part("hat", p["head"])
    hat.ball(0.285, (0, 0.33, 0), "Red", scale=(1, 0.72, 1))
    hat.box((0.12, 0.18, 0.06), (0.2, 0.3, -0.25), "Red", rot=(0, 0, -30))
    patch = m.part("eyepatch", p["head"])
    patch.box((0.12, 0.12, 0.04), (0.09, 0.27, 0.26), "Ink")
    patch.box((0.56, 0.03, 0.02), (0, 0.31, 0.2), "Ink", rot=(0, 0, -14))


def agent(m):
    p = figure(m, "Charcoal", "Charcoal", shoes="Ink", hands="SkinLight")
    t = p["torso"]
    t.box((0.14, 0.4, 0.04), (0, 0.34, 0.16), "Snow")
    t.box((0.06, 0.3, 0.05), (0, 0.32, 0.17), "Red")  # tie
    glasses = m.part("glasses", p["head"])
    glasses.box((0.2, 0.1, 0.05), (0.1, 0.28, 0.25), "Ink")
    glasses.box((0.2, 0.1, 0.05), (-0.1, 0.28, 0.25), "Ink")
    glasses.box((0.5, 0.03, 0.04), (0, 0.3, 0.24), "Ink")
    hair = m.part("hair", p["head"])
    hair.ball(0.28, (0, 0.32, -0.03), "Hair", scale=(1, 0.6, 1))


def hoodie(m):
    p = figure(m, "Green", "Charcoal", shoes="Snow")
    p["torso"].box((0.3, 0.14, 0.05), (0, 0.16, 0.165), "LeafDark")  # pocket
    hood = m.part("hood", p["head"])
    hood.ball(0.31, (0, 0.26, -0.04), "Green", scale=(1, 1.02, 1))
    hood.ball(0.26, (0, 0.24, 0.1), "Ink", scale=(0.78, 0.78, 0.5))  # the hood's shadowed opening
    hood.box((0.58, 0.12, 0.1), (0, 0.27, 0.23), "Ink")  # and a mask under it


def punk(m):
    p = figure(m, "Ink", "Red", shoes="Ink", sleeves="Ink")
    p["torso"].box((0.2, 0.2, 0.05), (0, 0.34, 0.165), "Lime")
    hair = m.part("mohawk", p["head"])
    for i, z in enumerate((-0.2, -0.1, 0.0, 0.1)):
        hair.cyl(0.06, 0.2, (0, 0.55 - abs(z) * 0.3, z), "Magenta", seg=6, top=0.0)
    glasses = m.part("glasses", p["head"])
    glasses.box((0.5, 0.09, 0.05), (0, 0.28, 0.25), "Magenta")


def tourist(m):
    p = figure(m, "SkyBlue", "Tan", shoes="Snow")
    for x, y in ((0.12, 0.4), (-0.1, 0.22), (0.1, 0.12)):
        p["torso"].ball(0.05, (x, y, 0.16), "Pink", scale=(1, 1, 0.3))
    hat = m.part("hat", p["head"])
    hat.cyl(0.36, 0.03, (0, 0.4, 0), "Cream", seg=12)
    hat.cyl(0.25, 0.14, (0, 0.47, 0), "Cream", seg=12, top=0.22)
    hat.box((0.52, 0.04, 0.52), (0, 0.43, 0), "Red")
    glasses = m.part("glasses", p["head"])
    glasses.cyl(0.07, 0.04, (0.1, 0.28, 0.25), "Ink", rot=(90, 0, 0), seg=8)
    glasses.cyl(0.07, 0.04, (-0.1, 0.28, 0.25), "Ink", rot=(90, 0, 0), seg=8)


def police(m):
    p = figure(m, "PoliceBlue", "Navy", shoes="Ink", belt="Ink", skin="SkinMid")
    t = p["torso"]
    t.ball(0.05, (0.13, 0.4, 0.165), "MetalGold", scale=(1, 1.2, 0.3))  # badge
    t.box((0.04, 0.5, 0.02), (0, 0.3, 0.165), "SkyBlue")
    cap = m.part("cap", p["head"])
    cap.cyl(0.28, 0.12, (0, 0.42, 0), "Navy", seg=12)
    cap.cyl(0.3, 0.08, (0, 0.52, 0.02), "Navy", seg=12, top=0.32)
    cap.box((0.34, 0.03, 0.16), (0, 0.38, 0.26), "Ink")
    cap.box((0.1, 0.08, 0.03), (0, 0.46, 0.285), "MetalGold")
    moustache = m.part("moustache", p["head"])
    moustache.box((0.2, 0.05, 0.05), (0, 0.13, 0.26), "Hair", bevel=0.015)


def thief(m):
    thief_classic(m)


lowpoly.run({
    "thief": thief,
    "character_classic": thief_classic,
    "character_tracksuit": tracksuit,
    "character_painter": painter,
    "character_chef": chef,
    "character_ninja": ninja,
    "character_gold": gold,
    "character_superfan": superfan,
    "character_cowboy": cowboy,
    "character_pirate": pirate,
    "character_agent": agent,
    "character_hoodie": hoodie,
    "character_punk": punk,
    "character_tourist": tourist,
    "police": police,
})
