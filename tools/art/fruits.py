"""Fruit geometry for the Fruitglass fruit sets.

A fruit is described once, independent of look, as a list of Layers in
painter's order (circles, ellipses, polygons and stroked lines, each with a
role such as body, leaf, stem or mark).  The styles in styles.py turn that
description into a picture in their own way - gradients, outlines, facets,
pixel blocks ...  Each kind below is one function taking the style object,
which supplies the colours (its palette) and how much small detail it
wants.

All coordinates are in the 160 x 160 fruit canvas; the game treats the
fruit as a circle, so every kind keeps its body inside a circle of radius
~76 around the centre (80, 80).
"""

import math
import random

from svgkit import (bezier_path, cubic, ellipse_pts, ribbon, star_pts, point_in_poly,
                    polyline_resample, seg_dist, bbox, centroid, transform_pts, darken, lighten)

SIZE = 160
CX = CY = 80

# stored order of every fruit set
KINDS = ["orange", "cherry", "banana", "apple", "melon", "strawberry", "eggplant",
         "pumpkin", "grape", "blackberry", "blueberry", "manggoes"]

# base colours; styles override entries in their own palettes
BASE_PALETTE = {
    "orange": "#ff9a1a",
    "cherry": "#c8142f",
    "banana": "#ffd93b",
    "banana_tip": "#5a3a1a",
    "apple": "#8fcc3a",
    "melon": "#62b846",
    "melon_stripe": "#1f6428",
    "strawberry": "#ff3c4e",
    "seed": "#ffe27a",
    "eggplant": "#5b2a86",
    "pumpkin": "#f06a18",
    "grape": "#9a55d0",
    "blackberry": "#3f1d52",
    "blueberry": "#4a6fe3",
    "crown": "#1d2a66",
    "mango": "#ffb52e",
    "blush": "#ff5a3a",
    "leaf": "#45a83a",
    "leaf_dark": "#2f7d2c",
    "stem": "#7a4a23",
    "stem_green": "#5d8a2d",
}


class Layer:
    """One drawable layer of a fruit.

    kind:   'circle' (cx, cy, r) | 'ellipse' (cx, cy, rx, ry, rot) |
            'poly' (points) | 'line' (points, width)
    role:   'body' (shaded volume), 'leaf', 'cap', 'stem' (lines), 'mark'
            (flat surface detail: seeds, stripes, dimples, blush)
    shine:   highlight hint for styles that draw one: None = automatic,
            False = none, ('ellipse', cx, cy, rx, ry, rot) or ('line', pts, w)
    """

    def __init__(self, kind, geom, role, color, opacity=1.0, shine=None, width=None,
                 texture=False):
        self.kind = kind
        self.texture = texture  # purely decorative surface texture, styles may skip
        self.geom = geom
        self.role = role
        self.color = color
        self.opacity = opacity
        self.shine = shine
        self.width = width

    # ---- derived geometry ----
    def pts(self, n=40):
        if self.kind == "circle":
            cx, cy, r = self.geom
            return ellipse_pts(cx, cy, r, r, 0, n)
        if self.kind == "ellipse":
            cx, cy, rx, ry, rot = self.geom
            return ellipse_pts(cx, cy, rx, ry, rot, n)
        if self.kind == "poly":
            return self.geom
        w = self.width
        return ribbon(self.geom, lambda s: w, n=max(8, len(self.geom)), cap_steps=6)

    def center(self):
        if self.kind in ("circle", "ellipse"):
            return self.geom[0], self.geom[1]
        return centroid(self.pts())

    def radius(self):
        if self.kind == "circle":
            return self.geom[2]
        if self.kind == "ellipse":
            return max(self.geom[2], self.geom[3])
        x0, y0, x1, y1 = bbox(self.pts())
        return max(x1 - x0, y1 - y0) / 2

    def bbox(self):
        return bbox(self.pts())

    def contains(self, x, y, min_r=0.0):
        """Point test; min_r fattens thin or tiny parts (pixel style)."""
        if self.kind == "circle":
            cx, cy, r = self.geom
            return math.hypot(x - cx, y - cy) <= max(r, min_r)
        if self.kind == "ellipse":
            cx, cy, rx, ry, rot = self.geom
            a = math.radians(-rot)
            dx, dy = x - cx, y - cy
            lx = dx * math.cos(a) - dy * math.sin(a)
            ly = dx * math.sin(a) + dy * math.cos(a)
            rx, ry = max(rx, min_r), max(ry, min_r)
            return (lx / rx) ** 2 + (ly / ry) ** 2 <= 1.0
        if self.kind == "poly":
            if point_in_poly(x, y, self.geom):
                return True
            g = self.geom
            return min_r > 0 and any(seg_dist(x, y, g[i - 1], g[i]) <= min_r for i in range(len(g)))
        pts = self.geom
        lim = max(self.width / 2, min_r)
        return any(seg_dist(x, y, pts[i], pts[i + 1]) <= lim for i in range(len(pts) - 1))

    def auto_shine(self):
        """Highlight ellipse near the upper-left of the part, or None."""
        if self.shine is False:
            return None
        if self.shine is not None:
            return self.shine
        if self.kind == "circle":
            cx, cy, r = self.geom
            return ("ellipse", cx - 0.36 * r, cy - 0.42 * r, 0.30 * r, 0.17 * r, -38)
        if self.kind == "ellipse":
            cx, cy, rx, ry, rot = self.geom
            ox, oy = -0.35 * rx, -0.42 * ry
            a = math.radians(rot)
            x = cx + ox * math.cos(a) - oy * math.sin(a)
            y = cy + ox * math.sin(a) + oy * math.cos(a)
            return ("ellipse", x, y, 0.3 * rx, 0.16 * ry, rot - 35)
        if self.kind == "poly":
            x0, y0, x1, y1 = self.bbox()
            w, h = x1 - x0, y1 - y0
            x, y = x0 + 0.32 * w, y0 + 0.3 * h
            if point_in_poly(x, y, self.geom):
                return ("ellipse", x, y, 0.15 * w, 0.085 * h, -38)
        return None


class Fruit:
    def __init__(self, name):
        self.name = name
        self.parts = []
        self.faces = []  # (x, y, scale) anchors for styles that draw faces
        self.dark = False  # a naturally dark kind: styles may give it a light rim

    def add(self, kind, geom, role, color, **kw):
        p = Layer(kind, geom, role, color, **kw)
        self.parts.append(p)
        return p

    # convenience builders
    def circle(self, cx, cy, r, role, color, **kw):
        return self.add("circle", (cx, cy, r), role, color, **kw)

    def ellipse(self, cx, cy, rx, ry, rot, role, color, **kw):
        return self.add("ellipse", (cx, cy, rx, ry, rot), role, color, **kw)

    def poly(self, pts, role, color, **kw):
        return self.add("poly", list(pts), role, color, **kw)

    def line(self, pts, width, role, color, **kw):
        return self.add("line", list(pts), role, color, width=width, **kw)


# --------------------------------------------------------------------------
# shared shape helpers
# --------------------------------------------------------------------------


def leaf_pts(base, tip, width, n=12):
    """Almond-shaped leaf from base to tip, `width` at its widest."""
    bx, by = base
    tx, ty = tip
    dx, dy = tx - bx, ty - by
    L = math.hypot(dx, dy)
    nx, ny = -dy / L * width, dx / L * width
    a1 = (bx + dx * 0.25 + nx * 0.75, by + dy * 0.25 + ny * 0.75)
    a2 = (bx + dx * 0.7 + nx * 0.45, by + dy * 0.7 + ny * 0.45)
    b1 = (bx + dx * 0.7 - nx * 0.45, by + dy * 0.7 - ny * 0.45)
    b2 = (bx + dx * 0.25 - nx * 0.75, by + dy * 0.25 - ny * 0.75)
    return cubic(base, a1, a2, tip, n) + cubic(tip, b1, b2, base, n, include_start=False)[:-1]


def add_leaf(f, st, base, tip, width, color_key="leaf"):
    f.poly(leaf_pts(base, tip, width), "leaf", st.c(color_key), shine=False)
    if st.detail >= 0.5:
        bx, by = base
        tx, ty = tip
        vein = [(bx + (tx - bx) * t, by + (ty - by) * t) for t in (0.12, 0.5, 0.82)]
        f.line(vein, 2.0, "mark", darken(st.c(color_key), 0.3), opacity=0.7)


def scatter_inside(part_test, rng, count, x0, y0, x1, y1, min_gap):
    """Deterministic scattering of points inside a region with spacing."""
    pts = []
    tries = 0
    while len(pts) < count and tries < count * 80:
        tries += 1
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        if not part_test(x, y):
            continue
        if all(math.hypot(x - a, y - b) >= min_gap for a, b in pts):
            pts.append((x, y))
    return pts


# --------------------------------------------------------------------------
# the twelve kinds
# --------------------------------------------------------------------------


def orange(st):
    f = Fruit("orange")
    c = st.c("orange")
    body = f.circle(80, 88, 61, "body", c)
    rng = random.Random(7)
    if st.detail >= 0.5:
        n = int(16 * st.detail)
        inner = lambda x, y: math.hypot(x - 80, y - 88) < 50 and not (x < 70 and y < 80)
        for x, y in scatter_inside(inner, rng, n, 25, 35, 140, 145, 13):
            f.circle(x, y, 2.2, "mark", darken(c, 0.22), opacity=0.45, texture=True)
    f.ellipse(80, 31, 7, 3.5, 0, "cap", st.c("leaf_dark"), shine=False)
    f.line([(80, 31), (81, 24)], 5, "stem", st.c("stem"))
    add_leaf(f, st, (83, 27), (120, 14), 15)
    f.faces.append((80, 96, 1.0))
    return f


def cherry(st):
    f = Fruit("cherry")
    c = st.c("cherry")
    stem = st.c("stem_green")
    f.line(cubic((56, 88), (58, 62), (78, 36), (95, 21), 10), 5, "stem", stem)
    f.line(cubic((106, 82), (106, 60), (100, 38), (95, 21), 10), 5, "stem", stem)
    add_leaf(f, st, (96, 22), (134, 36), 13)
    f.circle(107, 108, 29, "body", c)
    f.ellipse(106, 82, 6, 2.6, 0, "mark", darken(c, 0.4), opacity=0.6)
    f.circle(54, 114, 30, "body", lighten(c, 0.05))
    f.ellipse(56, 87, 6, 2.6, 0, "mark", darken(c, 0.4), opacity=0.6)
    f.faces += [(54, 118, 0.6), (108, 112, 0.55)]
    return f


def banana(st):
    f = Fruit("banana")
    c = st.c("banana")
    center = cubic((30, 42), (30, 130), (112, 152), (144, 86), 30)
    width = lambda s: 9 + 40 * math.sin(math.pi * s) ** 0.8
    f.line([(144, 86), (147, 74), (150, 64)], 9, "stem", st.c("stem_green"))
    body = ribbon(center, width, n=40)
    # highlight strip along the outer (lower-left) flank
    res = polyline_resample(center, 40)
    outer, inner = [], []
    for i, (x, y) in enumerate(res):
        s = i / 39
        a = res[max(0, i - 1)]
        b = res[min(39, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy) or 1
        nx, ny = -dy / L, dx / L
        # choose the normal pointing away from the bend's centre (95, 70)
        if (x + nx - 95) ** 2 + (y + ny - 70) ** 2 < (x - 95) ** 2 + (y - 70) ** 2:
            nx, ny = -nx, -ny
        w = width(s)
        if 0.22 <= s <= 0.62:
            outer.append((x + nx * w * 0.22, y + ny * w * 0.22))
        if 0.1 <= s <= 0.9:
            inner.append((x - nx * w * 0.2, y - ny * w * 0.2))
    f.poly(body, "body", c, shine=("line", outer, 6))
    f.line(inner, 3, "mark", darken(c, 0.25), opacity=0.55)
    f.circle(31, 40, 5.5, "mark", st.c("banana_tip"))
    f.circle(147, 70, 4, "mark", darken(st.c("stem_green"), 0.35))
    f.faces.append((76, 118, 0.72))
    return f


def apple(st):
    f = Fruit("apple")
    c = st.c("apple")
    outline = bezier_path((80, 46),
                          ((95, 30), (135, 30), (140, 72)),
                          ((145, 112), (115, 148), (96, 143)),
                          ((88, 140), (72, 140), (64, 143)),
                          ((45, 148), (15, 112), (20, 72)),
                          ((25, 30), (65, 30), (80, 46)))
    f.poly(outline, "body", c, shine=("ellipse", 50, 66, 12, 7, -50))
    f.ellipse(80, 47, 8, 3, 0, "mark", darken(c, 0.3), opacity=0.55)
    f.line(cubic((80, 47), (80, 38), (83, 26), (89, 17), 8), 6, "stem", st.c("stem"))
    add_leaf(f, st, (87, 29), (124, 21), 15)
    f.faces.append((80, 98, 1.0))
    return f


def melon(st):
    f = Fruit("melon")
    c = st.c("melon")
    R = 64
    cx, cy = 80, 84
    f.circle(cx, cy, R, "body", c)
    stripe = st.c("melon_stripe")
    lons = (-1.15, -0.55, 0.05, 0.65) if st.detail >= 0.5 else (-0.9, 0.0, 0.9)
    for k, lon in enumerate(lons):
        left, right = [], []
        steps = 18
        for i in range(steps + 1):
            lat = -math.pi / 2 + math.pi * i / steps
            jag = 0.1 if i % 2 else 0.17
            for side, lst in ((-1, left), (1, right)):
                lo = lon + side * jag
                lo = max(-math.pi / 2, min(math.pi / 2, lo))
                x = cx + R * 0.97 * math.sin(lo) * math.cos(lat)
                y = cy + R * 0.97 * math.sin(lat)
                lst.append((x, y))
        f.poly(left + right[::-1], "mark", stripe, opacity=0.85)
    f.line([(80, 21), (84, 12)], 5, "stem", st.c("stem"))
    f.faces.append((80, 92, 1.0))
    return f


def strawberry(st):
    f = Fruit("strawberry")
    c = st.c("strawberry")
    outline = bezier_path((80, 42),
                          ((100, 31), (140, 34), (142, 62)),
                          ((144, 94), (104, 132), (81, 148)),
                          ((58, 132), (16, 94), (18, 62)),
                          ((20, 34), (60, 31), (80, 42)))
    f.poly(outline, "body", c, shine=("ellipse", 46, 70, 9, 13, 25))
    seed = st.c("seed")
    step = 17 if st.detail >= 0.8 else 21
    row = 0
    y = 62
    while y < 140:
        off = (step / 2) if row % 2 else 0
        x = 24 + off
        while x < 140:
            inside = all(point_in_poly(x + dx, y + dy, outline)
                         for dx, dy in ((-7, 0), (7, 0), (0, -7), (0, 8)))
            if inside and not (x < 56 and 58 < y < 84):
                tilt = (x - 80) * 0.5
                f.ellipse(x, y, 2.3, 3.6, tilt, "mark", seed)
            x += step
        y += step * 0.85
        row += 1
    calyx = star_pts(80, 42, 31, 10, points=6, rot=-90, squash=0.45)
    f.poly(calyx, "cap", st.c("leaf"), shine=False)
    f.line([(80, 40), (82, 28), (86, 20)], 5, "stem", st.c("stem_green"))
    f.faces.append((80, 88, 0.9))
    return f


def eggplant(st):
    f = Fruit("eggplant")
    f.dark = True
    c = st.c("eggplant")
    center = cubic((112, 46), (100, 68), (62, 76), (58, 112), 24)
    width = lambda s: 26 + 36 * s ** 0.7
    body = ribbon(center, width, n=40)
    # highlight strip along the upper-left flank
    res = polyline_resample(center, 40)
    hl = []
    for i in range(8, 30):
        x, y = res[i]
        s = i / 39
        a, b = res[i - 1], res[i + 1]
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy)
        nx, ny = -dy / L, dx / L
        if nx + ny > 0:
            nx, ny = -nx, -ny
        hl.append((x + nx * width(s) * 0.28, y + ny * width(s) * 0.28))
    f.poly(body, "body", c, shine=("line", hl, 7))
    cap = [(p[0], p[1]) for p in star_pts(0, 0, 24, 9, points=5, rot=-90, squash=0.7)]
    cap = transform_pts(cap, 1.0, (0, 0), (110, 48), rot=40)
    f.poly(cap, "cap", st.c("leaf"), shine=False)
    f.line([(110, 46), (120, 30), (130, 22)], 8, "stem", st.c("stem_green"))
    f.faces.append((70, 100, 0.8))
    return f


def pumpkin(st):
    f = Fruit("pumpkin")
    c = st.c("pumpkin")
    # curly tendril: a short run out of the stem that winds into a spiral
    tendril = [(88, 36), (96, 30)]
    for i in range(22):
        a = math.radians(200 + i * 20)
        r = 11 - i * 0.38
        tendril.append((110 + r * math.cos(a), 27 + r * math.sin(a)))
    f.line(tendril, 3, "stem", st.c("stem_green"))
    lobes = [((36, 96, 26, 40), 0.14), ((124, 96, 26, 40), 0.14),
             ((58, 94, 30, 46), 0.07), ((102, 94, 30, 46), 0.07),
             ((80, 94, 28, 48), 0.0)]
    for (x, y, rx, ry), d in lobes:
        shine = False if d > 0.1 else None
        f.ellipse(x, y, rx, ry, 0, "body", darken(c, d), shine=shine)
    stem = bezier_path((72, 52),
                       ((72, 40), (74, 30), (84, 22)),
                       ((88, 20), (94, 24), (92, 28)),
                       ((86, 34), (86, 44), (88, 52)),
                       ((82, 55), (76, 55), (72, 52)))
    f.poly(stem, "cap", st.c("stem_green"), shine=False)
    add_leaf(f, st, (92, 44), (126, 38), 12)
    f.faces.append((80, 100, 0.95))
    return f


def grape(st):
    f = Fruit("grape")
    c = st.c("grape")
    f.line([(82, 44), (84, 26), (90, 14)], 5, "stem", st.c("stem"))
    add_leaf(f, st, (88, 28), (130, 22), 15)
    step = st.cluster(28)
    rng = random.Random(3)
    jit = 2.0 * st.jitter
    for row, count in enumerate((4, 3, 2, 1)):
        y = st.snap(52 + row * st.cluster(24))
        for k in range(count):
            x = st.snap(80 + (k - (count - 1) / 2) * step)
            shade = rng.choice((0.0, 0.06, -0.06))
            col = darken(c, shade) if shade > 0 else lighten(c, -shade)
            f.circle(x + rng.uniform(-jit, jit), y + rng.uniform(-jit, jit) * 0.75,
                     15.5 * step / 28 * st.cluster_fill, "body", col)
    f.faces.append((80, 80, 0.62))
    return f


def blackberry(st):
    f = Fruit("blackberry")
    f.dark = True
    c = st.c("blackberry")
    f.line([(80, 40), (78, 26), (72, 14)], 5, "stem", st.c("stem_green"))
    cx, cy, rx, ry = 80, 92, 47, 52
    shades = (0.0, 0.12, -0.1)
    dx = st.cluster(19)
    dy = st.cluster(16.5)
    r = 11.2 * dx / 19 * st.cluster_fill
    row = 0
    y = st.snap(cy - ry + 8)
    while y <= cy + ry - 6:
        off = dx / 2 if row % 2 else 0
        x = st.snap(cx - rx + off)
        while x <= cx + rx:
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 0.9:
                d = shades[(row + int(x)) % 3]
                col = darken(c, d) if d > 0 else lighten(c, -d)
                f.circle(x, y, r, "body", col,
                         shine=("ellipse", x - 3.5, y - 4, 3.6, 2.2, -35))
            x += dx
        y += dy
        row += 1
    calyx = star_pts(80, 42, 22, 7, points=5, rot=-90, squash=0.5)
    f.poly(calyx, "cap", st.c("leaf"), shine=False)
    f.faces.append((80, 96, 0.8))
    return f


def blueberry(st):
    f = Fruit("blueberry")
    c = st.c("blueberry")
    f.circle(80, 86, 62, "body", c)
    if st.detail >= 0.5:
        f.ellipse(110, 112, 16, 10, -40, "mark", lighten(c, 0.35), opacity=0.3, texture=True)
    crown = star_pts(80, 44, 19, 8, points=5, rot=-90, squash=0.55)
    f.poly(crown, "cap", st.c("crown"), shine=False)
    f.ellipse(80, 44, 6, 3.2, 0, "mark", darken(st.c("crown"), 0.4))
    f.faces.append((80, 96, 1.0))
    return f


def manggoes(st):
    f = Fruit("manggoes")
    c = st.c("mango")
    pts = []
    n = 48
    for i in range(n):
        a = 2 * math.pi * i / n
        x = 64 * math.cos(a) * (1 + 0.1 * math.cos(a))
        # slim enough that its outline alone tells it from the round kinds
        y = 40 * math.sin(a) * (1 - 0.08 * math.cos(a))
        pts.append((x, y))
    body = transform_pts(pts, 1.0, (0, 0), (80, 88), rot=-38)
    f.poly(body, "body", c, shine=("ellipse", 56, 92, 8, 15, 40))
    f.ellipse(112, 70, 22, 15, -38, "mark", st.c("blush"), opacity=0.5)
    f.ellipse(104, 76, 12, 8, -38, "mark", st.c("blush"), opacity=0.35)
    f.line([(121, 46), (126, 34), (128, 24)], 5, "stem", st.c("stem"))
    add_leaf(f, st, (126, 34), (146, 64), 12)
    f.faces.append((78, 94, 1.0))
    return f


KIND_FUNCS = [orange, cherry, banana, apple, melon, strawberry, eggplant, pumpkin,
              grape, blackberry, blueberry, manggoes]
