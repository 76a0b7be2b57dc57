"""The getaway cars and the police car.

A car stands on y = 0 facing +z, about 4 m long, with four wheel nodes (`wheel_fl`, `wheel_fr`,
`wheel_rl`, `wheel_rr`) whose origins sit on their axles, so an animator can spin them about x,
and a `body` node that can bounce on them. The police car has a `light` node: the bar on its
roof, with a red and a blue half, that flashes.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import lowpoly  # noqa: E402


def wheels(m, track=0.82, front=1.25, rear=-1.25, radius=0.34, width=0.26, rim="Silver"):
    for name, x, z in (("wheel_fl", track, front), ("wheel_fr", -track, front), ("wheel_rl", track, rear),
                       ("wheel_rr", -track, rear)):
        w = m.part(name, at=(x, radius, z))
        w.cyl(radius, width, (0, 0, 0), "Tyre", rot=(0, 0, 90), seg=10)
        w.cyl(radius * 0.55, width + 0.02, (0, 0, 0), rim, rot=(0, 0, 90), seg=8)


def lights(body, z_front, z_rear, y, half_width):
    for x in (half_width - 0.2, -half_width + 0.2):
        body.box((0.28, 0.14, 0.05), (x, y, z_front), "Lamp")
        body.box((0.28, 0.12, 0.05), (x, y, z_rear), "Red")


def hatchback(m, paint="Red"):
    body = m.part("body")
    body.box((1.7, 0.55, 3.6), (0, 0.62, 0), paint, bevel=0.12)
    body.box((1.5, 0.5, 2.0), (0, 1.15, -0.35), paint, bevel=0.1)
    body.box((1.52, 0.36, 1.7), (0, 1.16, -0.3), "Glass")
    body.box((1.72, 0.14, 0.2), (0, 0.45, 1.8), "Charcoal")
    body.box((1.72, 0.14, 0.2), (0, 0.45, -1.8), "Charcoal")
    lights(body, 1.79, -1.79, 0.72, 0.85)
    wheels(m)


def van(m, paint="Snow"):
    body = m.part("body")
    body.box((1.9, 1.5, 4.3), (0, 1.15, -0.1), paint, bevel=0.12)
    body.box((1.92, 0.5, 1.0), (0, 1.5, 1.45), "Glass")
    body.box((1.94, 0.5, 2.2), (0, 1.5, -0.7), "Glass")
    body.box((1.94, 0.5, 2.0), (0, 1.5, -0.75), paint)  # panel over the rear windows
    body.box((1.94, 0.12, 4.32), (0, 0.8, -0.1), "Orange")  # stripe
    body.box((1.95, 0.16, 0.2), (0, 0.45, 2.12), "Charcoal")
    lights(body, 2.06, -2.26, 0.8, 0.95)
    wheels(m, track=0.9, front=1.35, rear=-1.45, radius=0.38)


def sports(m, paint="Yellow"):
    body = m.part("body")
    body.box((1.85, 0.42, 4.0), (0, 0.5, 0), paint, bevel=0.14)
    body.box((1.4, 0.32, 1.5), (0, 0.86, -0.3), "Glass", bevel=0.1)
    body.box((1.86, 0.08, 0.4), (0, 0.95, -1.85), "Ink")  # spoiler
    for x in (0.7, -0.7):
        body.box((0.08, 0.26, 0.1), (x, 0.82, -1.85), "Ink")
    body.box((0.3, 0.04, 3.9), (0, 0.72, 0), "Ink")  # racing stripe
    lights(body, 2.0, -2.0, 0.55, 0.93)
    wheels(m, track=0.85, front=1.35, rear=-1.3, radius=0.32, width=0.3, rim="MetalGold")


def pickup(m, paint="Blue"):
    body = m.part("body")
    body.box((1.85, 0.6, 4.4), (0, 0.75, 0), paint, bevel=0.1)
    body.box((1.75, 0.7, 1.6), (0, 1.38, 0.55), paint, bevel=0.1)
    body.box((1.77, 0.42, 1.3), (0, 1.42, 0.6), "Glass")
    for x in (0.86, -0.86):  # the bed's sides
        body.box((0.12, 0.34, 1.95), (x, 1.2, -1.2), paint)
    body.box((1.85, 0.34, 0.12), (0, 1.2, -2.15), paint)
    body.box((1.6, 0.05, 1.9), (0, 1.06, -1.2), "Charcoal")
    lights(body, 2.2, -2.2, 0.85, 0.93)
    wheels(m, track=0.9, front=1.45, rear=-1.4, radius=0.4, width=0.3)


def cabrio(m, paint="Pink"):
    body = m.part("body")
    body.box((1.8, 0.5, 3.9), (0, 0.58, 0), paint, bevel=0.14)
    body.box((1.6, 0.35, 0.08), (0, 1.0, 0.6), "Glass", rot=(-25, 0, 0))
    for x in (0.4, -0.4):
        body.box((0.5, 0.3, 0.5), (x, 0.95, -0.3), "Cream", bevel=0.08)  # seats
    body.box((1.6, 0.1, 0.1), (0, 0.9, -1.1), "Snow")
    lights(body, 1.95, -1.95, 0.62, 0.9)
    wheels(m, rim="Snow")


def taxi(m):
    hatchback_like = m.part("body")
    hatchback_like.box((1.8, 0.55, 4.2), (0, 0.62, 0), "Yellow", bevel=0.12)
    hatchback_like.box((1.6, 0.52, 2.2), (0, 1.15, -0.1), "Yellow", bevel=0.1)
    hatchback_like.box((1.62, 0.36, 1.9), (0, 1.16, -0.1), "Glass")
    hatchback_like.box((0.6, 0.18, 0.3), (0, 1.5, -0.1), "Snow")
    for z in (-1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5):
        hatchback_like.box((1.82, 0.1, 0.25), (0, 0.68, z), "Ink" if int(z * 2) % 2 == 0 else "Snow")
    lights(hatchback_like, 2.09, -2.09, 0.72, 0.9)
    wheels(m)


def monster(m):
    body = m.part("body")
    body.box((2.0, 0.7, 3.8), (0, 1.35, 0), "Lime", bevel=0.14)
    body.box((1.7, 0.65, 1.8), (0, 1.95, -0.3), "Lime", bevel=0.1)
    body.box((1.72, 0.4, 1.5), (0, 1.98, -0.25), "Glass")
    body.box((1.4, 0.2, 0.2), (0, 2.35, 0.4), "Ink")
    for x in (0.5, 0.17, -0.17, -0.5):
        body.ball(0.08, (x, 2.35, 0.5), "Lamp")
    lights(body, 1.91, -1.91, 1.3, 0.95)
    wheels(m, track=1.05, front=1.3, rear=-1.3, radius=0.62, width=0.5, rim="Red")


def police_car(m):
    body = m.part("body")
    body.box((1.8, 0.55, 4.2), (0, 0.62, 0), "Snow", bevel=0.12)
    body.box((1.82, 0.3, 2.6), (0, 0.66, 0), "PoliceBlue")  # the doors' band
    body.box((1.6, 0.52, 2.1), (0, 1.15, -0.2), "Snow", bevel=0.1)
    body.box((1.62, 0.36, 1.8), (0, 1.16, -0.2), "Glass")
    body.box((1.85, 0.16, 0.22), (0, 0.45, 2.1), "Ink")
    lights(body, 2.09, -2.09, 0.72, 0.9)
    light = m.part("light", body, at=(0, 1.46, -0.2))
    light.box((1.1, 0.08, 0.36), (0, 0.0, 0), "Charcoal")
    light.box((0.48, 0.18, 0.32), (0.27, 0.12, 0), "SirenRed", bevel=0.04)
    light.box((0.48, 0.18, 0.32), (-0.27, 0.12, 0), "SirenBlue", bevel=0.04)
    wheels(m)


lowpoly.run({
    "car_hatch": hatchback,
    "car_van": van,
    "car_sports": sports,
    "car_pickup": pickup,
    "car_cabrio": cabrio,
    "car_taxi": taxi,
    "car_monster": monster,
    "police_car": police_car,
})
