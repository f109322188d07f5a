"""Full-screen scenes behind the play field (1080 x 1920).

Each scene keeps its busiest detail near the top and bottom edges and
stays soft in the middle, where the glasses stand, so fruit and glass
outlines remain the strongest shapes on screen.
"""

import math
import random

from svgkit import Svg, darken, lighten, mix, star_pts, fmt, path_d, ellipse_pts

W, H = 1080, 1920


def vignette(svg, strength=0.35, color="#000000"):
    g = svg.radial([(0, color, 0), (0.65, color, 0), (1, color, strength)], 0.5, 0.5, 0.75)
    svg.rect(0, 0, W, H, fill=g)


def cloud(svg, x, y, s, opacity=0.92, color="#ffffff"):
    shade = mix(color, "#a9c9e8", 0.35)
    blobs = [(-60, 10, 42), (-20, -18, 55), (35, -8, 48), (75, 14, 36), (10, 18, 44)]
    for bx, by, r in blobs:
        svg.circle(x + bx * s, y + (by + 8) * s, r * s, fill=shade, fill_opacity=opacity * 0.5)
    for bx, by, r in blobs:
        svg.circle(x + bx * s, y + by * s, r * s, fill=color, fill_opacity=opacity)


def hill(svg, y_base, amp, waves, phase, fill, steps=36):
    pts = [(0, H)]
    for i in range(steps + 1):
        x = W * i / steps
        y = y_base - amp * (0.6 * math.sin(waves * math.pi * i / steps + phase) +
                            0.4 * math.sin(2.3 * waves * math.pi * i / steps + phase * 1.7))
        pts.append((x, y))
    pts.append((W, H))
    svg.poly(pts, smooth=False, fill=fill)


# --------------------------------------------------------------------------
# scenes
# --------------------------------------------------------------------------

def kitchen_table():
    """Warm wooden table top seen from above: long planks with soft grain."""
    svg = Svg(W, H, id_prefix="bk")
    rng = random.Random(101)
    tones = ["#c89058", "#bf8650", "#cc955e", "#c48b54", "#ba824c"]
    pw = W / 5
    for i, t in enumerate(tones):
        x = i * pw
        svg.rect(x, 0, pw, H, fill=svg.linear([(0, lighten(t, 0.06)), (1, darken(t, 0.06))], 0, 0, 1, 0))
        # grain: long gently waving lines
        for k in range(9):
            gx = x + 12 + k * (pw - 24) / 8 + rng.uniform(-6, 6)
            amp = rng.uniform(4, 12)
            freq = rng.uniform(1.5, 3.5)
            ph = rng.uniform(0, 6.28)
            pts = [(gx + amp * math.sin(freq * 6.28 * j / 40 + ph), H * j / 40) for j in range(41)]
            svg.polyline(pts, smooth=True, stroke=darken(t, 0.25), stroke_width=rng.uniform(1.5, 3.5),
                         stroke_opacity=round(rng.uniform(0.1, 0.2), 2))
        # a knot or two near the edges of the screen
        for _ in range(2):
            ky = rng.choice((rng.uniform(90, 420), rng.uniform(1500, 1840)))
            kx = x + rng.uniform(40, pw - 40)
            for r, op in ((34, 0.12), (24, 0.16), (14, 0.22), (6, 0.3)):
                svg.ellipse(kx, ky, r * 0.7, r * 1.6, 0, fill="none", stroke=darken(t, 0.35),
                            stroke_width=2.5, stroke_opacity=op)
        # plank seams
        if i:
            svg.rect(x - 3, 0, 6, H, fill="#6e4524", fill_opacity=0.55)
            svg.rect(x + 3, 0, 2, H, fill="#e8b98a", fill_opacity=0.35)
    # soft light in the middle, darker edges
    svg.rect(0, 0, W, H, fill=svg.radial([(0, "#fff3dc", 0.22), (1, "#fff3dc", 0)], 0.5, 0.45, 0.6))
    vignette(svg, 0.4, "#2a1606")
    return svg.text()


def sunny_sky():
    svg = Svg(W, H, id_prefix="bs")
    svg.rect(0, 0, W, H, fill=svg.linear([(0, "#46b8f5"), (0.55, "#a6defc"), (0.8, "#e2f6ff"),
                                          (1, "#e2f6ff")]))
    svg.circle(880, 250, 420, fill=svg.radial([(0, "#fff9c4", 0.9), (0.35, "#fff3a0", 0.35),
                                               (1, "#fff3a0", 0)], 0.5, 0.5, 0.5))
    for a in range(0, 360, 30):
        pts = [(880 + 150 * math.cos(math.radians(a - 5)), 250 + 150 * math.sin(math.radians(a - 5))),
               (880 + 330 * math.cos(math.radians(a)), 250 + 330 * math.sin(math.radians(a))),
               (880 + 150 * math.cos(math.radians(a + 5)), 250 + 150 * math.sin(math.radians(a + 5)))]
        svg.poly(pts, fill="#fff6b0", fill_opacity=0.22)
    svg.circle(880, 250, 110, fill=svg.radial([(0, "#fffbe0"), (0.7, "#ffe66a"), (1, "#ffd23f")]))
    cloud(svg, 200, 260, 1.4)
    cloud(svg, 560, 470, 0.9, 0.85)
    cloud(svg, 110, 900, 0.8, 0.55)
    cloud(svg, 980, 1080, 0.9, 0.55)
    hill(svg, 1600, 60, 2.0, 0.5, "#a8dc7a")
    hill(svg, 1720, 50, 2.6, 2.0, "#7cc653")
    hill(svg, 1840, 30, 3.0, 4.0, "#5fb043")
    rng = random.Random(202)
    for _ in range(40):
        x, y = rng.uniform(20, W - 20), rng.uniform(1780, 1900)
        col = rng.choice(("#ffffff", "#fff07a", "#ff9ac0"))
        for k in range(5):
            a = 2 * math.pi * k / 5
            svg.circle(x + 5 * math.cos(a), y + 5 * math.sin(a), 3.6, fill=col)
        svg.circle(x, y, 2.6, fill="#ffb52e")
    return svg.text()


def night():
    svg = Svg(W, H, id_prefix="bn")
    svg.rect(0, 0, W, H, fill=svg.linear([(0, "#0c1233"), (0.5, "#232559"), (1, "#4a3372")]))
    rng = random.Random(303)
    for _ in range(170):
        x, y = rng.uniform(0, W), rng.uniform(0, H * 0.85)
        r = rng.choice((0.9, 1.2, 1.6, 2.2, 2.8))
        svg.circle(x, y, r, fill="#ffffff", fill_opacity=round(rng.uniform(0.35, 0.95), 2))
    for _ in range(12):
        x, y = rng.uniform(40, W - 40), rng.uniform(60, H * 0.7)
        s = rng.uniform(7, 14)
        svg.poly(star_pts(x, y, s, s * 0.22, points=4), fill="#fff6d0", fill_opacity=0.85)
    # moon with glow
    mx, my, mr = 250, 330, 95
    svg.circle(mx, my, 320, fill=svg.radial([(0, "#fff6d8", 0.35), (1, "#fff6d8", 0)]))
    svg.circle(mx, my, mr, fill=svg.radial([(0, "#fffbe8"), (1, "#f1e2b0")], 0.4, 0.4, 0.6))
    for cx, cy, r in ((-30, -20, 16), (25, 30, 12), (35, -35, 8), (-20, 45, 9)):
        svg.circle(mx + cx, my + cy, r, fill="#e3d09a", fill_opacity=0.6)
    # wispy clouds
    for x, y, w in ((720, 520, 300), (300, 760, 240)):
        svg.ellipse(x, y, w, 22, 0, fill="#8c86c8", fill_opacity=0.25)
        svg.ellipse(x + 60, y - 18, w * 0.6, 16, 0, fill="#8c86c8", fill_opacity=0.22)
    hill(svg, 1700, 70, 2.2, 1.0, "#2a2456")
    hill(svg, 1810, 45, 3.0, 3.0, "#1b1838")
    # a few lit cottage windows on the far hill
    for x in (180, 640, 900):
        y = 1700 - 70 * (0.6 * math.sin(2.2 * math.pi * x / W + 1.0) +
                         0.4 * math.sin(2.3 * 2.2 * math.pi * x / W + 1.7)) + 14
        svg.rect(x - 26, y - 30, 52, 40, fill="#1b1838")
        svg.poly([(x - 34, y - 28), (x, y - 60), (x + 34, y - 28)], fill="#1b1838")
        svg.rect(x - 10, y - 18, 14, 14, fill="#ffd35a", fill_opacity=0.9)
    return svg.text()


def orchard():
    svg = Svg(W, H, id_prefix="bo")
    svg.rect(0, 0, W, H, fill=svg.linear([(0, "#8fd6ff"), (0.45, "#d8f2ff"), (1, "#eef9e6")]))
    cloud(svg, 820, 220, 1.1, 0.9)
    cloud(svg, 230, 400, 0.7, 0.75)
    hill(svg, 760, 50, 1.6, 0.3, "#bfe39a")
    # grass field
    svg.rect(0, 760, W, H - 760, fill=svg.linear([(0, "#b6df86"), (1, "#7cc257")]))
    hill(svg, 840, 26, 2.4, 1.2, "#a6d877")
    rng = random.Random(404)

    def tree(x, y, s, far):
        trunk = "#8a5a34" if not far else "#a88364"
        leaf = "#4fa845" if not far else "#8cc878"
        svg.rect(x - 10 * s, y - 40 * s, 20 * s, 90 * s, rx=6 * s, fill=trunk)
        for bx, by, r in ((0, -95, 62), (-48, -70, 46), (48, -70, 46), (-25, -130, 44), (28, -128, 46)):
            svg.circle(x + bx * s, y + by * s, r * s, fill=darken(leaf, 0.08))
        for bx, by, r in ((0, -100, 54), (-44, -76, 38), (44, -76, 38), (-22, -132, 36), (26, -130, 38)):
            svg.circle(x + bx * s, y + by * s, r * s, fill=leaf)
        for _ in range(7):
            a = rng.uniform(0, 2 * math.pi)
            d = rng.uniform(0, 60) * s
            fx, fy = x + d * math.cos(a), y - 100 * s + d * math.sin(a) * 0.8
            col = rng.choice(("#ff4a4a", "#ff8c2a", "#ffd23f")) if not far else "#f0a29a"
            svg.circle(fx, fy, 7 * s, fill=col)
        svg.ellipse(x, y + 48 * s, 60 * s, 12 * s, 0, fill="#3f7a2c", fill_opacity=0.2)

    for x in (60, 250, 440, 640, 830, 1020):
        tree(x + rng.uniform(-20, 20), 820, 0.75, True)
    for x in (-20, 1100):
        tree(x, 1880, 2.0, False)
    # a low fence across the bottom
    for x in range(20, W, 80):
        svg.rect(x, 1620, 22, 120, rx=6, fill="#e8c99a", stroke="#b88d5a", stroke_width=3)
    svg.rect(0, 1650, W, 16, fill="#e8c99a", stroke="#b88d5a", stroke_width=3)
    svg.rect(0, 1700, W, 16, fill="#e8c99a", stroke="#b88d5a", stroke_width=3)
    # soft haze keeps the middle calm
    svg.rect(0, 0, W, H, fill=svg.linear([(0, "#ffffff", 0), (0.4, "#ffffff", 0.18),
                                          (0.75, "#ffffff", 0.12), (1, "#ffffff", 0)]))
    return svg.text()


def beach():
    svg = Svg(W, H, id_prefix="bb")
    horizon = 980
    svg.rect(0, 0, W, horizon, fill=svg.linear([(0, "#5cc6f7"), (1, "#d4f1ff")]))
    svg.circle(760, 760, 300, fill=svg.radial([(0, "#fff1c0", 0.8), (1, "#fff1c0", 0)]))
    svg.circle(760, 760, 95, fill=svg.radial([(0, "#fffbe0"), (1, "#ffd86a")]))
    cloud(svg, 250, 300, 1.1, 0.9)
    cloud(svg, 860, 420, 0.7, 0.8)
    # sea
    svg.rect(0, horizon, W, 360, fill=svg.linear([(0, "#1fa6d4"), (1, "#6fd6ea")]))
    rng = random.Random(505)
    for k in range(10):
        y = horizon + 30 + k * 30
        for _ in range(3):
            x = rng.uniform(0, W)
            w = rng.uniform(60, 160)
            svg.path("M%s %s Q%s %s %s %s" % (fmt(x - w / 2), fmt(y), fmt(x), fmt(y - 8), fmt(x + w / 2), fmt(y)),
                     fill="none", stroke="#ffffff", stroke_width=3, stroke_opacity=0.45,
                     stroke_linecap="round")
    # sand with a wavy foam edge
    edge = [(0, H)]
    for i in range(37):
        x = W * i / 36
        edge.append((x, horizon + 360 + 14 * math.sin(i * 0.9)))
    edge.append((W, H))
    foam = [(x, y - 10) for x, y in edge]
    svg.poly(foam, fill="#ffffff", fill_opacity=0.8)
    svg.poly(edge, fill=svg.linear([(0, "#f9e3b0"), (1, "#eec27e")]))
    for _ in range(160):
        x, y = rng.uniform(0, W), rng.uniform(horizon + 400, H)
        svg.circle(x, y, rng.uniform(1.5, 3.2), fill="#c99a5a", fill_opacity=0.35)
    # starfish and shells near the bottom
    svg.poly(star_pts(860, 1780, 48, 20, points=5, rot=-70), smooth=True, fill="#ff8a6a", stroke="#d8603f",
             stroke_width=4)
    svg.ellipse(220, 1810, 34, 24, -15, fill="#ffe8ef", stroke="#e6a8b8", stroke_width=4)
    for a in (-50, -25, 0, 25, 50):
        svg.line(220, 1830, 220 + 30 * math.sin(math.radians(a - 15)), 1830 - 30 * math.cos(math.radians(a - 15)),
                 stroke="#e6a8b8", stroke_width=3)
    # a palm leaning in from the left edge
    trunk = [(-20, 1500), (30, 1300), (60, 1100), (70, 900)]
    svg.polyline(trunk, smooth=True, stroke="#9a6a3a", stroke_width=36, stroke_linecap="round")
    svg.polyline(trunk, smooth=True, stroke="#b88450", stroke_width=14, stroke_linecap="round",
                 stroke_opacity=0.6)
    for ang, ln in ((-160, 280), (-120, 260), (-70, 300), (-20, 300), (20, 250), (160, 220)):
        a = math.radians(ang)
        tip = (70 + ln * math.cos(a), 900 + ln * math.sin(a) + 80)
        mid = (70 + ln * 0.55 * math.cos(a), 900 + ln * 0.55 * math.sin(a) - 30)
        nx, ny = -math.sin(a), math.cos(a)
        leaf = [(70, 900), (mid[0] + nx * 40, mid[1] + ny * 40), tip, (mid[0] - nx * 10, mid[1] - ny * 10)]
        svg.poly(leaf, smooth=True, fill="#3fa34d")
        svg.polyline([(70, 900), mid, tip], smooth=True, stroke="#2d7a3a", stroke_width=4)
    return svg.text()


def pastel_pattern():
    svg = Svg(W, H, id_prefix="bp")
    svg.rect(0, 0, W, H, fill=svg.linear([(0, "#ffe3ee"), (0.5, "#f3e6ff"), (1, "#dff1ff")], 0, 0, 0.6, 1))
    step = 180
    row = 0
    y = 40
    while y < H + step:
        off = step / 2 if row % 2 else 0
        x = -step / 2 + off
        k = row
        while x < W + step:
            motif = k % 3
            if motif == 0:      # cherry pair
                svg.circle(x - 14, y + 10, 15, fill="#ffffff", fill_opacity=0.55)
                svg.circle(x + 16, y + 6, 15, fill="#ffffff", fill_opacity=0.55)
                svg.path("M%s %s Q%s %s %s %s Q%s %s %s %s" % (
                    fmt(x - 14), fmt(y - 4), fmt(x - 6), fmt(y - 30), fmt(x + 6), fmt(y - 34),
                    fmt(x + 10), fmt(y - 20), fmt(x + 16), fmt(y - 8)),
                    fill="none", stroke="#ffffff", stroke_width=4, stroke_opacity=0.55, stroke_linecap="round")
            elif motif == 1:    # leaf
                svg.ellipse(x, y, 26, 12, -35, fill="#ffffff", fill_opacity=0.5)
            else:               # dots
                for dx, dy, r in ((0, 0, 9), (22, 16, 5), (-20, 18, 4)):
                    svg.circle(x + dx, y + dy, r, fill="#ffffff", fill_opacity=0.6)
            x += step
            k += 1
        y += step * 0.75
        row += 1
    svg.rect(0, 0, W, H, fill=svg.radial([(0, "#ffffff", 0.35), (1, "#ffffff", 0)], 0.5, 0.5, 0.6))
    return svg.text()


def all_backgrounds():
    return [
        ("default", kitchen_table()),
        ("background1", sunny_sky()),
        ("background2", night()),
        ("background3", orchard()),
        ("background4", beach()),
        ("background5", pastel_pattern()),
    ]
