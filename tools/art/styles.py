"""The nine looks of the fruit sets.

A style owns a palette (overrides of fruits.BASE_PALETTE), a detail level
that the kind functions read, and a render() that turns a Fruit into SVG
text.  Vector styles share one pipeline (backdrop, underlay, parts with
their highlights, overlay) and only change how a single part is painted;
the faceted and pixel styles replace the pipeline entirely.
"""

import math
import random

from svgkit import (Svg, darken, lighten, mix, shade, luminance, ellipse_pts, bbox,
                    point_in_poly, seg_dist, polyline_resample, star_pts, fmt)
from fruits import BASE_PALETTE, SIZE, CX, CY

INK = "#3b2417"  # cartoon outline colour

# Kinds whose own colours sit close to another kind's in every look are pushed apart the
# same way in every style, each from the style's own shade, so a set keeps its character:
# the pumpkin goes deeper and redder than the orange, the apple lighter and yellower than
# the melon, the melon darker.
TOLD_APART = {
    "pumpkin": lambda c: darken(mix(c, "#d42800", 0.35), 0.1),
    "apple": lambda c: lighten(mix(c, "#b4e628", 0.35), 0.16),
    "melon": lambda c: darken(c, 0.28),
}


class Style:
    name = "base"
    palette = {}
    detail = 1.0
    textures = True  # draw decorative textures (peel dimples, bloom)
    jitter = 1.0     # random wobble in clustered fruit (grapes)
    cluster_fill = 1.0  # radius factor for clustered berries
    rim = True       # dark kinds get a light rim so they still read on a night sky
    rim_grow = 10.0  # stroke width of that rim; half of it shows outside the outline

    # clustered kinds ask the style for spacing and placement, so the pixel
    # style can line grapes and drupelets up with its block grid
    def cluster(self, step):
        return step

    def snap(self, v):
        return v

    def c(self, key):
        color = self.palette.get(key, BASE_PALETTE[key])
        told_apart = TOLD_APART.get(key)
        return told_apart(color) if told_apart else color

    # ---- helpers shared by vector styles ----
    @staticmethod
    def emit(svg, part, **attrs):
        k = part.kind
        if k == "circle":
            cx, cy, r = part.geom
            svg.circle(cx, cy, r, **attrs)
        elif k == "ellipse":
            cx, cy, rx, ry, rot = part.geom
            svg.ellipse(cx, cy, rx, ry, rot, **attrs)
        elif k == "poly":
            svg.poly(part.geom, **attrs)
        else:
            attrs.setdefault("stroke_width", part.width)
            attrs.setdefault("stroke_linecap", "round")
            attrs.setdefault("stroke_linejoin", "round")
            attrs.setdefault("fill", "none")
            svg.polyline(part.geom, **attrs)

    def main_body(self, fruit):
        return max((p for p in fruit.parts if p.role == "body"), key=lambda p: p.radius())

    def needs_rim(self, fruit):
        return self.rim and fruit.dark and luminance(self.main_body(fruit).color) < 0.42

    def rim_color(self, fruit):
        return lighten(self.main_body(fruit).color, 0.7)

    def silhouette(self, svg, fruit, color, grow, opacity=None):
        """The fruit's outline shape (every part but the marks) grown by grow/2."""
        for part in fruit.parts:
            if part.role == "mark":
                continue
            if part.kind == "line":
                self.emit(svg, part, stroke=color, stroke_opacity=opacity,
                          stroke_width=part.width + grow)
            else:
                self.emit(svg, part, fill=color, fill_opacity=opacity, stroke=color,
                          stroke_opacity=opacity, stroke_width=grow, stroke_linejoin="round")

    def dark_rim(self, svg, fruit):
        if self.needs_rim(fruit):
            self.silhouette(svg, fruit, self.rim_color(fruit), self.rim_grow)

    @staticmethod
    def op(v):
        return None if v >= 0.999 else v

    def emit_shine(self, svg, shine, color="#ffffff", opacity=0.6, width_mul=1.0):
        if shine[0] == "ellipse":
            _, x, y, rx, ry, rot = shine
            svg.ellipse(x, y, rx, ry, rot, fill=color, fill_opacity=self.op(opacity))
        else:
            _, pts, w = shine
            svg.polyline(pts, smooth=True, stroke=color, stroke_width=w * width_mul,
                         stroke_linecap="round", stroke_opacity=self.op(opacity))

    # ---- the shared vector pipeline ----
    def render(self, fruit):
        svg = Svg(SIZE, SIZE, id_prefix="f")
        self.backdrop(svg)
        svg.begin(**self.group_attrs())
        self.dark_rim(svg, fruit)
        self.underlay(svg, fruit)
        pending = None
        for part in fruit.parts:
            if part.texture and not self.textures:
                continue
            if part.role != "mark" and pending:
                self.highlight(svg, *pending)
                pending = None
            if part.kind == "line" and part.role != "mark":
                self.paint_line(svg, part)
            elif part.role == "mark":
                self.paint_mark(svg, part)
            else:
                self.paint_area(svg, part)
                if part.role == "body":
                    shine = part.auto_shine()
                    if shine:
                        pending = (part, shine)
        if pending:
            self.highlight(svg, *pending)
        self.overlay(svg, fruit)
        svg.end()
        return svg.text()

    def group_attrs(self):
        return {}

    def backdrop(self, svg):
        pass

    def underlay(self, svg, fruit):
        pass

    def overlay(self, svg, fruit):
        pass

    def paint_line(self, svg, part):
        self.emit(svg, part, stroke=part.color)

    def paint_mark(self, svg, part):
        if part.kind == "line":
            self.emit(svg, part, stroke=part.color, stroke_opacity=self.op(part.opacity))
        else:
            self.emit(svg, part, fill=part.color, fill_opacity=self.op(part.opacity))

    def paint_area(self, svg, part):
        self.emit(svg, part, fill=part.color)

    def highlight(self, svg, part, shine):
        self.emit_shine(svg, shine)


# --------------------------------------------------------------------------
# 1 glossy classic
# --------------------------------------------------------------------------

class Glossy(Style):
    name = "glossy"

    def paint_area(self, svg, part):
        c = part.color
        if part.role == "body":
            fill = svg.radial([(0, lighten(c, 0.42)), (0.5, c), (1, darken(c, 0.38))],
                              cx=0.36, cy=0.3, r=0.78)
        else:
            fill = svg.linear([(0, lighten(c, 0.25)), (1, darken(c, 0.25))], 0, 0, 1, 1)
        self.emit(svg, part, fill=fill, stroke=darken(c, 0.45), stroke_width=1.3,
                  stroke_opacity=0.55)

    def paint_line(self, svg, part):
        self.emit(svg, part, stroke=darken(part.color, 0.3), stroke_width=part.width + 1.5)
        self.emit(svg, part, stroke=lighten(part.color, 0.1), stroke_width=part.width * 0.55)

    def highlight(self, svg, part, shine):
        self.emit_shine(svg, shine, opacity=0.55)
        if shine[0] == "ellipse":
            _, x, y, rx, ry, rot = shine
            svg.circle(x - rx * 0.15, y - ry * 0.1, min(rx, ry) * 0.55, fill="#ffffff",
                       fill_opacity=0.8)


# --------------------------------------------------------------------------
# 2 pop-art stickers: die-cut white edge, bold ink, loud flat colours, halftone
# --------------------------------------------------------------------------

POP_INK = "#1c1030"


class Pop(Style):
    name = "pop"
    detail = 0.6
    textures = False
    palette = {
        "orange": "#ff8a00", "cherry": "#ff1744", "banana": "#ffe014", "banana_tip": POP_INK,
        "apple": "#7ed321", "melon": "#1fcf5a", "melon_stripe": "#0b6b2e",
        "strawberry": "#ff2e63", "seed": "#fff6a8", "eggplant": "#8f3ff0", "pumpkin": "#ff5a1f",
        "grape": "#c25bff", "blackberry": "#3d2296", "blueberry": "#1f8bff", "crown": "#0f2f80",
        "mango": "#ffc21a", "blush": "#ff4d6d", "leaf": "#1fbf4a", "leaf_dark": "#0f8a35",
        "stem": "#7a3f12", "stem_green": "#3f9a1f",
    }

    rim = False  # the white sticker edge already lifts the dark kinds off a dark sky

    def group_attrs(self):
        # the sticker edge reaches past the fruit; a little smaller keeps it on the canvas
        return {"transform": "translate(80 80) scale(0.94) translate(-80 -80)"}

    def underlay(self, svg, fruit):
        # die-cut sticker: a hard drop shadow, an inked cut line around a white edge,
        # then the heavy ink contour of the fruit itself
        svg.begin(transform="translate(2 4)")
        self.silhouette(svg, fruit, POP_INK, 20, 0.35)
        svg.end()
        self.silhouette(svg, fruit, POP_INK, 20)
        self.silhouette(svg, fruit, "#ffffff", 15)
        self.silhouette(svg, fruit, POP_INK, 7)

    def paint_area(self, svg, part):
        c = part.color
        self.emit(svg, part, fill=c)
        if part.role == "body":
            self.halftone(svg, part, darken(c, 0.32) if luminance(c) > 0.3 else lighten(c, 0.28))
        self.emit(svg, part, fill="none", stroke=POP_INK, stroke_width=3.4, stroke_linejoin="round")

    def halftone(self, svg, part, color):
        """Comic-print dots on the side turned away from the light, growing toward the edge."""
        cx, cy = part.center()
        R = max(1.0, part.radius())
        step = max(4.6, min(7.0, R / 6.5))
        x0, y0, x1, y1 = part.bbox()
        row = 0
        y = y0 + step / 2
        while y < y1:
            x = x0 + (step / 2 if row % 2 else 0)
            while x < x1:
                u, v = (x - cx) / R, (y - cy) / R
                t = (u * 0.55 + v * 0.83 - 0.05) / 0.8
                r = min(1.0, t) * step * 0.4
                if r > 0.55 and part.contains(x, y):
                    svg.circle(x, y, r, fill=color)
                x += step
            y += step / 2
            row += 1

    def paint_line(self, svg, part):
        self.emit(svg, part, stroke=POP_INK, stroke_width=part.width + 3.4)
        self.emit(svg, part, stroke=part.color)

    def paint_mark(self, svg, part):
        if part.kind == "line":
            self.emit(svg, part, stroke=POP_INK, stroke_width=2.4, stroke_opacity=0.7)
        elif part.kind == "poly" and len(part.geom) > 12:
            self.emit(svg, part, fill=part.color, stroke=POP_INK, stroke_width=1.6)
        else:
            self.emit(svg, part, fill=part.color, fill_opacity=self.op(part.opacity))

    def highlight(self, svg, part, shine):
        if part.kind == "circle":
            # a comic gleam: a white arc hugging the lit edge and a dot after it
            cx, cy, r = part.geom
            arc = [(cx + 0.66 * r * math.cos(math.radians(a)), cy + 0.66 * r * math.sin(math.radians(a)))
                   for a in range(196, 246, 5)]
            svg.polyline(arc, stroke="#ffffff", stroke_width=max(2.2, 0.13 * r), stroke_linecap="round",
                         fill="none")
            a = math.radians(258)
            svg.circle(cx + 0.66 * r * math.cos(a), cy + 0.66 * r * math.sin(a), max(1.3, 0.07 * r),
                       fill="#ffffff")
        else:
            self.emit_shine(svg, shine, opacity=1.0, width_mul=0.8)


# --------------------------------------------------------------------------
# 3 outlined cartoon with faces
# --------------------------------------------------------------------------

class Cartoon(Style):
    name = "cartoon"
    rim_grow = 14.5
    palette = {"cherry": "#e0213a", "grape": "#a35fe0", "blackberry": "#4d2a64",
               "apple": "#9ad43f", "leaf": "#4cbb3f"}

    def paint_area(self, svg, part):
        c = part.color
        if part.role == "body":
            fill = svg.radial([(0, c), (0.74, c), (0.74, darken(c, 0.17)), (1, darken(c, 0.17))],
                              cx=0.4, cy=0.36, r=0.75)
        else:
            fill = c
        self.emit(svg, part, fill=fill, stroke=INK, stroke_width=4.2, stroke_linejoin="round")

    def paint_line(self, svg, part):
        self.emit(svg, part, stroke=INK, stroke_width=part.width + 5)
        self.emit(svg, part, stroke=part.color)

    def paint_mark(self, svg, part):
        if part.kind == "line":
            self.emit(svg, part, stroke=INK, stroke_opacity=0.55)
        else:
            self.emit(svg, part, fill=part.color, fill_opacity=self.op(part.opacity))

    def highlight(self, svg, part, shine):
        self.emit_shine(svg, shine, opacity=0.9, width_mul=0.8)

    def overlay(self, svg, fruit):
        body = [p for p in fruit.parts if p.role == "body"]
        dark = luminance(body[0].color) < 0.22
        for x, y, s in fruit.faces:
            face(svg, x, y, s, dark)


def face(svg, x, y, s, dark_body=False):
    """Cute face: eyes with glints, rosy cheeks, smile.  On dark fruit the
    eyes get white rims and the smile turns light so the face still reads."""
    mouth = "#fff2e8" if dark_body else "#22140c"
    for side in (-1, 1):
        ex = x + side * 12 * s
        if dark_body:
            svg.ellipse(ex, y - 4 * s, 6.4 * s, 8 * s, 0, fill="#ffffff")
        svg.ellipse(ex, y - 4 * s, 4.6 * s, 6.2 * s, 0, fill="#22140c")
        svg.circle(ex + 1.6 * s, y - 6.6 * s, 1.9 * s, fill="#ffffff")
        svg.ellipse(x + side * 21 * s, y + 5 * s, 5.2 * s, 3.2 * s, 0, fill="#ff6f91",
                    fill_opacity=0.55)
    svg.path("M%s %s Q%s %s %s %s" % (fmt(x - 7 * s), fmt(y + 4 * s), fmt(x), fmt(y + 12 * s),
                                     fmt(x + 7 * s), fmt(y + 4 * s)),
             fill="none", stroke=mouth, stroke_width=2.8 * s, stroke_linecap="round")


# --------------------------------------------------------------------------
# 4 pastel stickers
# --------------------------------------------------------------------------

class Pastel(Style):
    name = "pastel"
    palette = {
        "orange": "#ffc07a", "cherry": "#f27d92", "banana": "#fff09a", "banana_tip": "#9b7b62",
        "apple": "#c0e68a", "melon": "#9fdcaa", "melon_stripe": "#4f9d68",
        "strawberry": "#ff96a6", "seed": "#fff6c8", "eggplant": "#a487d8", "pumpkin": "#f7a36c",
        "grape": "#cfa8f5", "blackberry": "#6d5690", "blueberry": "#8fb2f6", "crown": "#51609a",
        "mango": "#ffd27a", "blush": "#ff9a8a", "leaf": "#86cf92", "leaf_dark": "#5aa66a",
        "stem": "#b48f6e", "stem_green": "#8dbb78",
    }

    def underlay(self, svg, fruit):
        # sticker: soft offset shadow, then a white border around the silhouette
        for dx, dy, col, op, grow in ((2.5, 3.5, "#5a4a6a", 0.2, 11), (0, 0, "#ffffff", None, 10)):
            svg.begin(transform="translate(%s %s)" % (fmt(dx), fmt(dy)) if dx else None)
            self.silhouette(svg, fruit, col, grow, op)
            svg.end()

    def paint_area(self, svg, part):
        c = part.color
        fill = svg.linear([(0, lighten(c, 0.3)), (1, darken(c, 0.06))], 0, 0, 0.3, 1)
        self.emit(svg, part, fill=fill, stroke=darken(c, 0.1), stroke_width=1.2,
                  stroke_opacity=0.6)

    def highlight(self, svg, part, shine):
        self.emit_shine(svg, shine, opacity=0.75)


# --------------------------------------------------------------------------
# 5 neon: white-hot tubes round bright fills, each kind glowing in its own colour
# --------------------------------------------------------------------------

NEON_NIGHT = "#120d2a"


class Neon(Style):
    name = "neon"
    textures = False
    rim = False  # the glow already lights every kind
    palette = {
        "orange": "#ff9a1f", "cherry": "#ff2d6a", "banana": "#fff04a", "banana_tip": "#ffb03a",
        "apple": "#8cff3a", "melon": "#2dffa0", "melon_stripe": "#12c873",
        "strawberry": "#ff4f8a", "seed": "#fff6a0", "eggplant": "#c06bff", "pumpkin": "#ff6a2a",
        "grape": "#8f8aff", "blackberry": "#ff4fd8", "blueberry": "#4a5cff", "crown": "#1f2f9a",
        "mango": "#ffd23a", "blush": "#ff6a3a", "leaf": "#4dff6a", "leaf_dark": "#4dff6a",
        "stem": "#ffb86b", "stem_green": "#4dff6a",
    }

    def group_attrs(self):
        # the glow reaches past the outline; a little smaller keeps it on the canvas
        return {"transform": "translate(80 80) scale(0.95) translate(-80 -80)"}

    def underlay(self, svg, fruit):
        # a halo in the kind's own colour, fading out around its silhouette
        c = self.main_body(fruit).color
        for grow, op in ((22, 0.14), (15, 0.2), (9, 0.32)):
            self.silhouette(svg, fruit, c, grow, op)

    def paint_area(self, svg, part):
        # a dim seam under the tube keeps neighbouring parts apart
        c = part.color
        inner = svg.radial([(0, lighten(c, 0.3)), (0.5, c), (1, shade(c, 0.6))],
                           cx=0.42, cy=0.38, r=0.72)
        self.emit(svg, part, fill=inner, stroke=NEON_NIGHT, stroke_width=6.5, stroke_opacity=0.5,
                  stroke_linejoin="round")
        self.emit(svg, part, fill="none", stroke=lighten(c, 0.8), stroke_width=2.6,
                  stroke_linejoin="round")

    def paint_line(self, svg, part):
        c = part.color
        self.emit(svg, part, stroke=c, stroke_width=part.width + 5, stroke_opacity=0.45)
        self.emit(svg, part, stroke=lighten(c, 0.6), stroke_width=max(2.4, part.width * 0.7))

    def paint_mark(self, svg, part):
        c = part.color
        if part.kind == "line":
            self.emit(svg, part, stroke=lighten(c, 0.3), stroke_width=1.8, stroke_opacity=0.85)
        elif part.kind == "poly" and len(part.geom) > 12:
            # bigger marks (stripes, crowns) become glowing outlines
            self.emit(svg, part, fill=shade(c, 0.2), fill_opacity=0.7, stroke=lighten(c, 0.5),
                      stroke_width=1.6)
        else:
            self.emit(svg, part, fill=lighten(c, 0.3), fill_opacity=min(0.9, part.opacity + 0.3))

    def highlight(self, svg, part, shine):
        self.emit_shine(svg, shine, color="#ffffff", opacity=0.75, width_mul=0.6)


# --------------------------------------------------------------------------
# 6 gem / crystal facets
# --------------------------------------------------------------------------

LIGHT = (-0.45, -0.6, 0.66)


def _shade(u, v, jitter):
    """Brightness of a facet whose centre sits at (u, v) on a unit dome."""
    d2 = min(0.92, u * u + v * v)
    nz = math.sqrt(1 - d2)
    L = math.sqrt(sum(x * x for x in LIGHT))
    dot = (u * LIGHT[0] + v * LIGHT[1] + nz * LIGHT[2]) / L
    return max(-1.0, min(1.0, (dot - 0.55) * 2.2 + jitter))


def _facet_color(c, b):
    return lighten(c, b * 0.55) if b > 0 else shade(c, -b * 0.6)


def delaunay(points):
    """Bowyer-Watson triangulation; returns index triples."""
    pts = list(points)
    big = 1e4
    pts += [(-big, -big), (big * 2, -big), (-big, big * 2)]
    n0 = len(points)
    tris = [(n0, n0 + 1, n0 + 2)]

    def circum(t):
        (ax, ay), (bx, by), (cx, cy) = pts[t[0]], pts[t[1]], pts[t[2]]
        d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by))
        if abs(d) < 1e-12:
            return (0, 0, float("inf"))
        ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) + (cx * cx + cy * cy) * (ay - by)) / d
        uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) + (cx * cx + cy * cy) * (bx - ax)) / d
        return (ux, uy, (ax - ux) ** 2 + (ay - uy) ** 2)

    cache = {tris[0]: circum(tris[0])}
    for i in range(n0):
        px, py = pts[i]
        bad = [t for t in tris if (px - cache[t][0]) ** 2 + (py - cache[t][1]) ** 2 < cache[t][2]]
        edges = {}
        for t in bad:
            for e in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
                key = tuple(sorted(e))
                edges[key] = edges.get(key, 0) + 1
        tris = [t for t in tris if t not in bad]
        for t in bad:
            cache.pop(t, None)
        for (a, b), cnt in edges.items():
            if cnt == 1:
                t = (a, b, i)
                tris.append(t)
                cache[t] = circum(t)
    return [t for t in tris if max(t) < n0]


class Gem(Style):
    name = "gem"
    textures = False
    palette = {
        "orange": "#ff8a1c", "cherry": "#e0103a", "banana": "#ffd21f", "apple": "#6fd13a",
        "melon": "#22b45a", "melon_stripe": "#0b5a2a", "strawberry": "#ff2f5a",
        "seed": "#fff3a0", "eggplant": "#7a2fd0", "pumpkin": "#ff6010", "grape": "#b05cff",
        "blackberry": "#4a1f6e", "blueberry": "#2f6bff", "crown": "#142a8a", "mango": "#ffb000",
        "blush": "#ff4a2a", "leaf": "#21b84a", "leaf_dark": "#148a3a",
    }

    def render(self, fruit):
        svg = Svg(SIZE, SIZE, id_prefix="f")
        self.dark_rim(svg, fruit)
        rng = random.Random(sum(map(ord, fruit.name)))
        for part in fruit.parts:
            if part.texture:
                continue
            if part.kind == "line" and part.role != "mark":
                c = part.color
                self.emit(svg, part, stroke=darken(c, 0.35), stroke_width=part.width + 1.6)
                self.emit(svg, part, stroke=lighten(c, 0.25), stroke_width=part.width * 0.45)
            elif part.role == "mark":
                self.paint_mark_gem(svg, part)
            else:
                self.facet(svg, part, rng)
        # a couple of sparkle glints
        body = [p for p in fruit.parts if p.role == "body"]
        big = max(body, key=lambda p: p.radius())
        sh = big.auto_shine()
        if sh and sh[0] == "ellipse":
            sparkle(svg, sh[1], sh[2], 9, "#ffffff")
        return svg.text()

    def paint_mark_gem(self, svg, part):
        c = part.color
        if part.kind == "line":
            self.emit(svg, part, stroke=c, stroke_opacity=self.op(part.opacity))
        elif part.kind == "ellipse" and part.radius() < 5:
            # seeds become little diamonds
            cx, cy, rx, ry, rot = part.geom
            pts = ellipse_pts(cx, cy, rx * 1.2, ry * 1.1, rot, 4, start=math.pi / 2)
            svg.poly(pts, fill=lighten(c, 0.2), stroke=darken(c, 0.35), stroke_width=0.7)
        else:
            self.emit(svg, part, fill=c, fill_opacity=self.op(part.opacity),
                      stroke=lighten(c, 0.35), stroke_width=0.8, stroke_opacity=0.6)

    def tri(self, svg, pts, c):
        svg.poly(pts, fill=c, stroke=c, stroke_width=0.7, stroke_linejoin="round")

    def facet(self, svg, part, rng):
        c = part.color
        cx, cy = part.center()
        R = part.radius()
        if part.kind in ("circle", "ellipse"):
            if part.kind == "circle":
                rx = ry = part.geom[2]
                rot = 0
            else:
                rx, ry, rot = part.geom[2], part.geom[3], part.geom[4]
            n = 10 if R > 20 else 7
            outer = ellipse_pts(cx, cy, rx, ry, rot, n, start=0.3)
            tcx, tcy = cx - 0.12 * rx, cy - 0.14 * ry
            table = ellipse_pts(tcx, tcy, rx * 0.5, ry * 0.5, rot, n, start=0.3)
            for i in range(n):
                j = (i + 1) % n
                for tri in ((outer[i], outer[j], table[i]), (outer[j], table[j], table[i])):
                    mx = sum(p[0] for p in tri) / 3
                    my = sum(p[1] for p in tri) / 3
                    b = _shade((mx - cx) / R * 1.2, (my - cy) / R * 1.2, rng.uniform(-0.18, 0.18))
                    self.tri(svg, tri, _facet_color(c, b))
            self.tri(svg, table, _facet_color(c, 0.55 + rng.uniform(-0.1, 0.1)))
            svg.poly(outer, fill="none", stroke=darken(c, 0.45), stroke_width=1.3,
                     stroke_linejoin="round")
            svg.poly(table, fill="none", stroke=lighten(c, 0.7), stroke_width=0.8, stroke_opacity=0.6)
            return
        outline = part.pts()
        # low-poly: boundary samples plus a jittered interior grid
        per = sum(math.dist(outline[i], outline[(i + 1) % len(outline)]) for i in range(len(outline)))
        nb = max(8, min(30, int(per / 14)))
        boundary = polyline_resample(outline + [outline[0]], nb + 1)[:-1]
        x0, y0, x1, y1 = bbox(outline)
        step = max(11.0, min(22.0, R / 2.2))
        inner = []
        y = y0 + step / 2
        while y < y1:
            x = x0 + step / 2
            while x < x1:
                jx, jy = x + rng.uniform(-0.3, 0.3) * step, y + rng.uniform(-0.3, 0.3) * step
                if point_in_poly(jx, jy, outline) and min(math.dist((jx, jy), b) for b in boundary) > step * 0.55:
                    inner.append((jx, jy))
                x += step
            y += step
        pts = boundary + inner
        for a, b, cidx in delaunay(pts):
            tri = (pts[a], pts[b], pts[cidx])
            mx = sum(p[0] for p in tri) / 3
            my = sum(p[1] for p in tri) / 3
            if not point_in_poly(mx, my, outline):
                continue
            sh = _shade((mx - cx) / R, (my - cy) / R, rng.uniform(-0.2, 0.2))
            self.tri(svg, tri, _facet_color(c, sh))
        svg.poly(boundary, fill="none", stroke=darken(c, 0.45), stroke_width=1.3,
                 stroke_linejoin="round")


def sparkle(svg, x, y, r, color, opacity=0.95):
    pts = star_pts(x, y, r, r * 0.22, points=4, rot=-90)
    svg.poly(pts, fill=color, fill_opacity=opacity)


# --------------------------------------------------------------------------
# 7 pixel-art blocks
# --------------------------------------------------------------------------

class Pixel(Style):
    name = "pixel"
    detail = 0.6
    jitter = 0.0
    cluster_fill = 1.25
    GRID = 20
    CELL = SIZE / GRID

    def cluster(self, step):
        return max(self.CELL * 2, round(step / self.CELL) * self.CELL)

    def snap(self, v):
        return round((v - self.CELL / 2) / self.CELL) * self.CELL + self.CELL / 2
    palette = {
        "orange": "#ff9b21", "cherry": "#e4173a", "banana": "#ffe23a", "apple": "#8fd43a",
        "melon": "#5ec24a", "melon_stripe": "#1e5e2a", "strawberry": "#ff3a52",
        "eggplant": "#6a32a0", "pumpkin": "#f46a1c", "grape": "#a45cdc",
        "blackberry": "#5a2d7e", "blueberry": "#4f74ea", "crown": "#1a2460", "mango": "#ffb52e",
        "leaf": "#3fb43a", "stem": "#8a5326", "stem_green": "#4f9a2a",
    }

    def render(self, fruit):
        G = self.GRID
        cell = SIZE / G
        parts = fruit.parts
        solid = [i for i, p in enumerate(parts) if p.role != "mark"]
        top = [[None] * G for _ in range(G)]     # index of topmost non-mark part
        color = [[None] * G for _ in range(G)]
        for gy in range(G):
            for gx in range(G):
                x, y = (gx + 0.5) * cell, (gy + 0.5) * cell
                col = None
                owner = None
                for i, p in enumerate(parts):
                    if p.role == "mark":
                        if col is None:
                            continue
                        if p.contains(x, y, self.min_r(p)):
                            col = mix(col, p.color, min(1.0, p.opacity + 0.25))
                        continue
                    if p.contains(x, y, self.min_r(p)):
                        owner = i
                        col = self.tone(p, x, y)
                top[gy][gx] = owner
                color[gy][gx] = col
        # outlines: a dark edge around the silhouette and a softer one where
        # a part drawn later overlaps an earlier one (front grape over back
        # grape, leaf over body).  Stems keep their colour: they are thin.
        # Dark kinds get a light silhouette edge instead, to read on a night sky.
        rim = self.needs_rim(fruit)
        out = [row[:] for row in color]
        for gy in range(G):
            for gx in range(G):
                o = top[gy][gx]
                if o is None or parts[o].kind == "line":
                    continue
                edge = None
                outside = False
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = gx + dx, gy + dy
                    if not (0 <= nx < G and 0 <= ny < G) or top[ny][nx] is None:
                        edge, outside = 0.6, True
                        break
                    if top[ny][nx] < o and parts[top[ny][nx]].kind != "line":
                        edge = 0.32
                if outside and rim and parts[o].role == "body":
                    out[gy][gx] = lighten(parts[o].color, 0.5)
                elif edge:
                    out[gy][gx] = darken(parts[o].color, edge)
        # one bright pixel highlight per body part, when that cell is its own
        for i, p in enumerate(parts):
            if p.role != "body":
                continue
            sh = p.auto_shine()
            if not sh or sh[0] != "ellipse":
                continue
            if p.kind == "circle":
                hx, hy = p.geom[0] - 0.3 * p.geom[2], p.geom[1] - 0.3 * p.geom[2]
            else:
                hx, hy = sh[1], sh[2]
            gx, gy = int(hx / cell), int(hy / cell)
            if 0 <= gx < G and 0 <= gy < G and top[gy][gx] == i:
                out[gy][gx] = lighten(p.color, 0.8)
        svg = Svg(SIZE, SIZE, id_prefix="f")
        for gy in range(G):
            gx = 0
            while gx < G:
                col = out[gy][gx]
                if col is None:
                    gx += 1
                    continue
                run = 1
                while gx + run < G and out[gy][gx + run] == col:
                    run += 1
                svg.rect(gx * cell, gy * cell, run * cell, cell, fill=col)
                gx += run
        return svg.text()

    @staticmethod
    def min_r(p):
        """Fatten thin or tiny parts so they survive the coarse grid."""
        if p.kind == "line":
            return max(p.width / 2, 4.4)
        if p.radius() < 6:
            return 4.2
        if p.kind == "poly" and p.role in ("cap", "leaf", "mark") and p.radius() < 30:
            return 3.0
        return 0.0

    def tone(self, part, x, y):
        c = part.color
        if part.kind == "line":
            return c
        cx, cy = part.center()
        R = max(1.0, part.radius())
        u, v = (x - cx) / R, (y - cy) / R
        lit = -(u * 0.6 + v * 0.8)
        if lit < -0.45:
            return darken(c, 0.22)
        if lit > 0.42 and u * u + v * v < 0.6:
            return lighten(c, 0.3)
        return c


# --------------------------------------------------------------------------
# 8 candy / jelly
# --------------------------------------------------------------------------

class Candy(Style):
    name = "candy"
    rim_grow = 12.0
    palette = {
        "orange": "#ff9a2a", "cherry": "#ff1f4f", "banana": "#ffe03a", "apple": "#8ee03a",
        "melon": "#3fd07a", "melon_stripe": "#138a45", "strawberry": "#ff4f7a",
        "seed": "#fffbe0", "eggplant": "#9a3fe0", "pumpkin": "#ff6a2a", "grape": "#c65cff",
        "blackberry": "#5a1f7a", "blueberry": "#3f8aff", "crown": "#1f3fa0", "mango": "#ffba2a",
        "blush": "#ff5a6a", "leaf": "#3fd05a", "leaf_dark": "#1f9a3f", "stem": "#c07a3f",
        "stem_green": "#5fc04a",
    }

    def paint_area(self, svg, part):
        c = part.color
        fill = svg.radial([(0, lighten(c, 0.45)), (0.65, c), (1, darken(c, 0.2))],
                          cx=0.52, cy=0.62, r=0.62)
        self.emit(svg, part, fill=fill, fill_opacity=0.93, stroke=darken(c, 0.28), stroke_width=2.6,
                  stroke_linejoin="round")
        if part.role == "body":
            self.sugar(svg, part)
        else:
            self.gloss_band(svg, part, 0.45)

    def sugar(self, svg, part):
        """Sugar grains on the body, as on a sugared jelly sweet: white dots on a staggered
        grid, kept clear of the outline.  Small parts (berries of a cluster) get none."""
        pts = part.pts(48)
        x0, y0, x1, y1 = bbox(pts)
        if min(x1 - x0, y1 - y0) < 30:
            return
        step, margin = 15.0, 6.0
        edges = list(zip(pts, pts[1:] + pts[:1]))
        row = 0
        y = y0 + step / 2
        while y < y1:
            x = x0 + (step / 2 if row % 2 else step)
            while x < x1:
                if point_in_poly(x, y, pts) and min(seg_dist(x, y, a, b) for a, b in edges) > margin:
                    svg.circle(x, y, 2.4, fill="#ffffff", fill_opacity=0.6)
                x += step
            y += step * 0.87
            row += 1

    def gloss_band(self, svg, part, opacity):
        """Big soft gloss across the top of the part (jelly look)."""
        if part.kind in ("circle", "ellipse"):
            if part.kind == "circle":
                cx, cy, r = part.geom
                rx, ry, rot = r, r, 0
            else:
                cx, cy, rx, ry, rot = part.geom
            g = svg.linear([(0, "#ffffff", 0.9), (1, "#ffffff", 0.05)], 0, 0, 0, 1)
            a = math.radians(rot)
            ox, oy = 0, -0.48 * ry
            x = cx + ox * math.cos(a) - oy * math.sin(a)
            y = cy + ox * math.sin(a) + oy * math.cos(a)
            svg.ellipse(x, y, rx * 0.62, ry * 0.34, rot, fill=g, fill_opacity=opacity + 0.3)
            bx = cx + 0.5 * rx * math.cos(a) - 0.42 * ry * math.sin(a)
            by = cy + 0.5 * rx * math.sin(a) + 0.42 * ry * math.cos(a)
            svg.circle(bx, by, max(1.5, 0.08 * min(rx, ry)), fill="#ffffff", fill_opacity=0.75)
            return True
        return False

    def highlight(self, svg, part, shine):
        if not self.gloss_band(svg, part, 0.5):
            self.emit_shine(svg, shine, opacity=0.8)


# --------------------------------------------------------------------------
# 9 gold / metallic
# --------------------------------------------------------------------------

GOLD = "#f4cf5e"
GOLD_DARK = "#6b4a10"


class Metal(Style):
    name = "metal"
    rim = False  # the gold outline already stands off any background
    palette = {
        "orange": "#e8891e", "cherry": "#c41a3a", "banana": "#e8c82a", "apple": "#6fb83a",
        "melon": "#2f9a52", "melon_stripe": "#f4cf5e", "strawberry": "#e0304a", "seed": GOLD,
        "eggplant": "#6a2fa0", "pumpkin": "#e0601a", "grape": "#9a4fd0", "blackberry": "#3a1f52",
        "blueberry": "#3a62d8", "crown": "#f4cf5e", "mango": "#d2c238", "blush": "#ff5a3a",
        "leaf": "#d9a632", "leaf_dark": "#a87a1a", "stem": "#c89a3a", "stem_green": "#c89a3a",
        "banana_tip": GOLD_DARK,
    }

    def metallic(self, svg, c):
        return svg.linear([(0, lighten(c, 0.65)), (0.28, c), (0.47, darken(c, 0.5)),
                           (0.55, lighten(c, 0.2)), (0.78, c), (1, darken(c, 0.55))],
                          0.25, 0, 0.75, 1)

    def paint_area(self, svg, part):
        c = part.color
        self.emit(svg, part, fill=GOLD_DARK, stroke=GOLD_DARK, stroke_width=5.5,
                  stroke_linejoin="round")
        self.emit(svg, part, fill=self.metallic(svg, c), stroke=GOLD, stroke_width=2.2,
                  stroke_linejoin="round")

    def paint_line(self, svg, part):
        self.emit(svg, part, stroke=GOLD_DARK, stroke_width=part.width + 3)
        self.emit(svg, part, stroke=GOLD, stroke_width=part.width)
        self.emit(svg, part, stroke="#fff2b8", stroke_width=part.width * 0.3)

    def paint_mark(self, svg, part):
        c = part.color
        if part.kind == "line":
            self.emit(svg, part, stroke=GOLD_DARK, stroke_opacity=0.7)
        elif part.radius() < 6:
            self.emit(svg, part, fill=GOLD, stroke=GOLD_DARK, stroke_width=0.8)
        else:
            self.emit(svg, part, fill=self.metallic(svg, c), fill_opacity=self.op(min(1, part.opacity + 0.1)))

    def highlight(self, svg, part, shine):
        if shine[0] == "ellipse":
            _, x, y, rx, ry, rot = shine
            sparkle(svg, x, y, max(4.0, rx * 1.1), "#ffffff")
        else:
            self.emit_shine(svg, shine, opacity=0.55, width_mul=0.6)


STYLES = [Glossy(), Pop(), Cartoon(), Pastel(), Neon(), Gem(), Pixel(), Candy(), Metal()]
