"""Game pictures: the glass, effects, tutorial hand, buttons, icons, panels.

Buttons, panels and tabs carry no text: the engine draws labels on top, so
each keeps a calm, evenly coloured face where the label goes.  Glyph icons
(undo, retry, next) are white with a soft dark rim so they read on any of
the coloured button bases.
"""

import math

from svgkit import (Svg, darken, lighten, mix, star_pts, rounded_rect_d, fmt, path_d,
                    ellipse_pts, cubic)

# --------------------------------------------------------------------------
# glass
# --------------------------------------------------------------------------

GLASS_W, GLASS_H = 216, 774  # 2.4 x 8.6 world units at 90 px per unit


GLASS_RIM = "#1e3346"


def glass_outline(x0, x1, top, bottom, r):
    """Open-topped tumbler outline (a U) as a path string."""
    return "M%s %s V%s A%s %s 0 0 0 %s %s H%s A%s %s 0 0 0 %s %s V%s" % tuple(
        fmt(v) for v in (x0, top, bottom - r, r, r, x0 + r, bottom, x1 - r, r, r, x1, bottom - r, top))


def glass(done=False):
    svg = Svg(GLASS_W, GLASS_H, id_prefix="gl")
    x0, x1 = 10, GLASS_W - 10
    top, bottom, r = 20, GLASS_H - 10, 46
    wall = glass_outline(x0, x1, top, bottom, r)
    closed = wall + " Z"

    if done:
        # warm glow hugging the glass
        for w, op in ((18, 0.16), (11, 0.3), (6, 0.55)):
            svg.path(wall, fill="none", stroke="#ffd84a", stroke_width=w, stroke_opacity=op,
                     stroke_linejoin="round")
    # very light interior tint, slightly stronger toward the walls (thickness)
    tint = svg.linear([(0, "#cfeeff", 0.38), (0.16, "#dff4ff", 0.12), (0.5, "#ffffff", 0.05),
                       (0.84, "#dff4ff", 0.12), (1, "#cfeeff", 0.38)], 0, 0, 1, 0)
    svg.path(closed, fill=tint)
    if done:
        svg.path(closed, fill="#fff2a8", fill_opacity=0.08)
    # thick base
    base_top = bottom - 40
    svg.path(("M%s %s H%s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s Z") % tuple(fmt(v) for v in (
        x0 + 2, base_top, x1 - 2, bottom - r, r - 2, r - 2, x1 - r, bottom - 2, x0 + r, r - 2, r - 2,
        x0 + 2, bottom - r)),
        fill=svg.linear([(0, "#e8f8ff", 0.55), (1, "#9fd4ee", 0.6)], 0, 0, 0, 1))
    svg.path("M%s %s H%s" % (fmt(x0 + 14), fmt(base_top + 2), fmt(x1 - 14)), stroke="#ffffff",
             stroke_width=3, stroke_opacity=0.8, stroke_linecap="round")
    # wall highlights
    hl = svg.linear([(0, "#ffffff", 0), (0.2, "#ffffff", 0.55), (0.75, "#ffffff", 0.4),
                     (1, "#ffffff", 0)], 0, 0, 0, 1)
    svg.rect(24, 60, 14, GLASS_H - 150, rx=7, fill=hl)
    svg.rect(44, 90, 5, GLASS_H - 260, rx=2.5, fill=hl, fill_opacity=0.6)
    svg.rect(x1 - 22, 110, 6, GLASS_H - 330, rx=3, fill=hl, fill_opacity=0.55)
    # walls: a dark rim that stands out on pale scenes, a bright glass edge on top that
    # stands out on dark ones
    edge = "#ffe070" if done else "#f2fbff"
    svg.path(wall, fill="none", stroke=GLASS_RIM, stroke_width=15, stroke_opacity=0.92,
             stroke_linejoin="round")
    svg.path(wall, fill="none", stroke=edge, stroke_width=5.5, stroke_opacity=0.95,
             stroke_linejoin="round")
    # open top: a lip seen slightly from above
    svg.ellipse(GLASS_W / 2, top, (x1 - x0) / 2, 12, 0, fill="#ffffff", fill_opacity=0.12,
                stroke=GLASS_RIM, stroke_width=15, stroke_opacity=0.92)
    svg.ellipse(GLASS_W / 2, top, (x1 - x0) / 2, 12, 0, fill="none", stroke=edge,
                stroke_width=5.5, stroke_opacity=0.95)
    svg.path("M%s %s Q%s %s %s %s" % (fmt(x0 + 20), fmt(top + 6), fmt(GLASS_W / 2), fmt(top + 16),
                                     fmt(x1 - 20), fmt(top + 6)),
             fill="none", stroke="#ffffff", stroke_width=3, stroke_opacity=0.7, stroke_linecap="round")
    if done:
        for x, y, s in ((40, 34, 14), (178, 70, 10), (150, 24, 8)):
            sparkle_star(svg, x, y, s, "#fff6c8")
    return svg.text()


def sparkle_star(svg, x, y, r, color, opacity=1.0):
    svg.poly(star_pts(x, y, r, r * 0.24, points=4, rot=-90), fill=color, fill_opacity=opacity)


# --------------------------------------------------------------------------
# effects
# --------------------------------------------------------------------------

def sparkle():
    svg = Svg(128, 128, id_prefix="sp")
    glow = svg.radial([(0, "#fff8c8", 0.8), (0.4, "#ffe680", 0.35), (1, "#ffe680", 0)], 0.5, 0.5, 0.5)
    svg.circle(64, 64, 46, fill=glow)
    svg.poly(star_pts(64, 64, 34, 6, points=4, rot=-45), fill="#fff3b0", fill_opacity=0.8)
    core = svg.radial([(0, "#ffffff"), (0.45, "#fffbe6"), (1, "#ffd23f")], 0.5, 0.5, 0.5)
    svg.poly(star_pts(64, 64, 60, 11, points=4, rot=-90), fill=core)
    svg.circle(64, 64, 9, fill="#ffffff")
    sparkle_star(svg, 104, 26, 12, "#ffffff", 0.95)
    sparkle_star(svg, 26, 102, 8, "#fff3b0", 0.9)
    return svg.text()


def hand():
    svg = Svg(200, 200, id_prefix="hd")
    ink = "#2b2b3a"
    glove = svg.linear([(0, "#ffffff"), (1, "#e3e6f0")], 0, 0, 1, 0)
    svg.begin(transform="rotate(-30 110 110) translate(110 110) scale(0.9) translate(-110 -110)")
    # sleeve cuff
    svg.rect(82, 166, 76, 34, rx=9, fill="#4aa3ff", stroke=ink, stroke_width=6)
    svg.rect(90, 172, 60, 8, rx=4, fill="#8fcaff")
    # pointing finger first, so its base tucks in behind the fist
    svg.rect(84, 8, 34, 116, rx=17, fill=glove, stroke=ink, stroke_width=6)
    svg.rect(92, 18, 8, 40, rx=4, fill="#ffffff")
    svg.path("M92 70 H110", stroke="#c9cde0", stroke_width=3, stroke_linecap="round")
    # palm / fist
    svg.rect(70, 92, 92, 82, rx=30, fill=glove, stroke=ink, stroke_width=6)
    # curled fingers
    for y in (96, 118, 140):
        svg.rect(118, y, 48, 26, rx=13, fill=glove, stroke=ink, stroke_width=5)
    # thumb folded over the palm
    svg.ellipse(82, 134, 16, 28, -25, fill=glove, stroke=ink, stroke_width=6)
    svg.end()
    # little tap rings around the fingertip
    for r, op in ((20, 0.8), (30, 0.45)):
        svg.path("M%s %s A%s %s 0 0 1 %s %s" % (fmt(52 - r), fmt(34), fmt(r), fmt(r), fmt(52), fmt(34 - r)),
                 fill="none", stroke="#ffffff", stroke_width=5, stroke_opacity=op, stroke_linecap="round")
    return svg.text()


def confetti(n):
    svg = Svg(32, 32, id_prefix="cf")
    if n == 1:
        svg.begin(transform="rotate(28 16 16)")
        svg.rect(10, 3, 12, 26, rx=2, fill="#ff4f8b")
        svg.rect(10, 3, 6, 26, rx=2, fill="#ff8ab2")
        svg.end()
    elif n == 2:
        svg.circle(16, 16, 11, fill="#ffcf2e")
        svg.circle(12.5, 12.5, 4, fill="#fff0a8")
    elif n == 3:
        pts = [(4 + i * 3, 16 + 7 * math.sin(i * 1.1)) for i in range(9)]
        svg.polyline(pts, smooth=True, stroke="#2e9bff", stroke_width=6, stroke_linecap="round")
        svg.polyline(pts, smooth=True, stroke="#8fd0ff", stroke_width=2, stroke_linecap="round")
    else:
        svg.poly(star_pts(16, 17, 14, 6, points=5), fill="#3ccf5a")
        svg.poly(star_pts(16, 17, 6, 2.6, points=5), fill="#a8f0b4")
    return svg.text()


# --------------------------------------------------------------------------
# buttons
# --------------------------------------------------------------------------

BUTTON_COLORS = {"green": "#46c94e", "orange": "#ff9a1f", "blue": "#339dff"}
ROUND_COLOR = "#8a63f2"


def pill_button(color):
    w, h = 480, 160
    svg = Svg(w, h, id_prefix="bt")
    edge = darken(color, 0.45)
    r = 66
    svg.path(rounded_rect_d(8, 20, w - 16, h - 26, r), fill=darken(color, 0.3), stroke=edge,
             stroke_width=4)
    face = svg.linear([(0, lighten(color, 0.22)), (0.55, color), (1, darken(color, 0.08))])
    svg.path(rounded_rect_d(8, 6, w - 16, h - 26, r), fill=face, stroke=edge, stroke_width=4)
    gloss = svg.linear([(0, "#ffffff", 0.55), (1, "#ffffff", 0.05)])
    svg.path(rounded_rect_d(34, 14, w - 68, 46, 23), fill=gloss)
    svg.circle(w - 60, 36, 7, fill="#ffffff", fill_opacity=0.6)
    return svg.text()


def round_button():
    svg = Svg(160, 160, id_prefix="rb")
    c = ROUND_COLOR
    edge = darken(c, 0.45)
    svg.circle(80, 86, 70, fill=darken(c, 0.3), stroke=edge, stroke_width=4)
    svg.circle(80, 76, 70, fill=svg.linear([(0, lighten(c, 0.25)), (0.6, c), (1, darken(c, 0.08))]),
               stroke=edge, stroke_width=4)
    svg.ellipse(80, 38, 44, 22, 0, fill=svg.linear([(0, "#ffffff", 0.55), (1, "#ffffff", 0.04)]))
    return svg.text()


# --------------------------------------------------------------------------
# icons
# --------------------------------------------------------------------------

RIM = "#1e2340"


def glyph_stroke(svg, d, width):
    """White stroked glyph with a soft dark rim."""
    svg.path(d, fill="none", stroke=RIM, stroke_width=width + 8, stroke_opacity=0.35,
             stroke_linecap="round", stroke_linejoin="round")
    svg.path(d, fill="none", stroke="#ffffff", stroke_width=width, stroke_linecap="round",
             stroke_linejoin="round")


def glyph_fill(svg, pts):
    svg.poly(pts, fill="#ffffff", stroke=RIM, stroke_width=8, stroke_opacity=0.35,
             stroke_linejoin="round")
    svg.poly(pts, fill="#ffffff")


def arc_pts(cx, cy, r, a0, a1, n=28):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def arrow_head(tip, direction, length, half_width):
    dx, dy = direction
    L = math.hypot(dx, dy)
    dx, dy = dx / L, dy / L
    bx, by = tip[0] - dx * length, tip[1] - dy * length
    return [tip, (bx - dy * half_width, by + dx * half_width), (bx + dy * half_width, by - dx * half_width)]


def curved_arrow(svg, cx, cy, r, a0, a1, width, head):
    pts = arc_pts(cx, cy, r, a0, a1)
    a = math.radians(a1)
    sgn = 1 if a1 > a0 else -1
    direction = (-math.sin(a) * sgn, math.cos(a) * sgn)
    tip = (pts[-1][0] + direction[0] * head * 0.9, pts[-1][1] + direction[1] * head * 0.9)
    tri = arrow_head(tip, direction, head * 1.5, head)
    # rim first for both, then the white parts, so the rims never cross the glyph
    svg.path(path_d(pts, closed=False), fill="none", stroke=RIM, stroke_width=width + 8,
             stroke_opacity=0.35, stroke_linecap="round")
    svg.poly(tri, fill=RIM, fill_opacity=0.35, stroke=RIM, stroke_width=8, stroke_opacity=0.35,
             stroke_linejoin="round")
    svg.path(path_d(pts, closed=False), fill="none", stroke="#ffffff", stroke_width=width,
             stroke_linecap="round")
    svg.poly(tri, fill="#ffffff", stroke="#ffffff", stroke_width=3, stroke_linejoin="round")


def icon_undo():
    svg = Svg(128, 128, id_prefix="iu")
    curved_arrow(svg, 66, 70, 34, 70, -165, 15, 15)
    return svg.text()


def icon_retry():
    svg = Svg(128, 128, id_prefix="ir")
    curved_arrow(svg, 64, 66, 36, -70, 215, 15, 15)
    return svg.text()


def icon_next():
    svg = Svg(128, 128, id_prefix="in")
    pts = [(22, 50), (66, 50), (66, 26), (108, 64), (66, 102), (66, 78), (22, 78)]
    glyph_fill(svg, pts)
    return svg.text()


def icon_close():
    svg = Svg(96, 96, id_prefix="ic")
    svg.circle(48, 50, 42, fill="#a3232b")
    svg.circle(48, 46, 42, fill=svg.linear([(0, "#ff7a6e"), (1, "#e6353b")]), stroke="#ffffff",
               stroke_width=5)
    svg.ellipse(48, 22, 24, 10, 0, fill="#ffffff", fill_opacity=0.3)
    glyph_stroke(svg, "M33 31 L63 61 M63 31 L33 61", 11)
    return svg.text()


def icon_check():
    svg = Svg(96, 96, id_prefix="ik")
    d = "M18 50 L40 72 L80 26"
    svg.path(d, fill="none", stroke=RIM, stroke_width=28, stroke_opacity=0.3, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path(d, fill="none", stroke="#ffffff", stroke_width=23, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path(d, fill="none", stroke="#34c24a", stroke_width=14, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path("M22 48 L40 66", fill="none", stroke="#8ff09a", stroke_width=4, stroke_linecap="round")
    return svg.text()


def icon_star():
    svg = Svg(128, 128, id_prefix="is")
    pts = star_pts(64, 68, 58, 26, points=5)
    svg.poly(pts, fill="#c26a00", stroke="#c26a00", stroke_width=10, stroke_linejoin="round")
    svg.poly(pts, fill=svg.linear([(0, "#fff08a"), (0.5, "#ffcc2a"), (1, "#ff9d00")]),
             stroke="#ffe680", stroke_width=3, stroke_linejoin="round")
    inner = star_pts(64, 68, 30, 14, points=5)
    svg.poly(inner, fill="#fff6b8", fill_opacity=0.45)
    svg.ellipse(48, 46, 9, 5, -35, fill="#ffffff", fill_opacity=0.85)
    return svg.text()


def icon_lock():
    svg = Svg(128, 128, id_prefix="il")
    ink = "#4a3510"
    # shackle
    d = "M38 64 V44 A26 26 0 0 1 90 44 V64"
    svg.path(d, fill="none", stroke=ink, stroke_width=20, stroke_linecap="round")
    svg.path(d, fill="none", stroke=svg.linear([(0, "#eef2f6"), (1, "#9aa6b2")], 0, 0, 1, 0),
             stroke_width=12, stroke_linecap="round")
    # body
    svg.rect(22, 58, 84, 62, rx=14, fill=svg.linear([(0, "#ffe07a"), (0.6, "#f4b62a"), (1, "#d98f12")]),
             stroke=ink, stroke_width=5)
    svg.rect(30, 64, 68, 10, rx=5, fill="#ffffff", fill_opacity=0.4)
    svg.circle(64, 84, 9, fill=ink)
    svg.path("M59 86 L56 106 H72 L69 86 Z", fill=ink)
    return svg.text()


def icon_theme():
    svg = Svg(128, 128, id_prefix="it")
    ink = "#5a3a1a"
    blob = [(64 + 52 * math.cos(a) * (1 + 0.08 * math.sin(3 * a)),
             66 + 44 * math.sin(a) * (1 + 0.05 * math.cos(2 * a)))
            for a in (2 * math.pi * i / 40 for i in range(40))]
    svg.poly(blob, smooth=True, fill=svg.linear([(0, "#fff6e0"), (1, "#f0d7a6")]), stroke=ink,
             stroke_width=5)
    # thumb hole
    svg.ellipse(84, 90, 11, 9, 0, fill="#c9a46a", stroke=ink, stroke_width=4)
    for (x, y), col in zip(((36, 58), (54, 38), (80, 36), (100, 54), (42, 84)),
                           ("#ff4d5e", "#ffcf2e", "#46c94e", "#339dff", "#a35fe0")):
        svg.circle(x, y, 10.5, fill=col, stroke=darken(col, 0.35), stroke_width=2.5)
        svg.circle(x - 3, y - 3, 3, fill="#ffffff", fill_opacity=0.7)
    # brush across the palette
    svg.begin(transform="rotate(-40 70 80)")
    svg.rect(66, 52, 10, 62, rx=5, fill="#b0703a", stroke=ink, stroke_width=3)
    svg.rect(64, 44, 14, 12, rx=2, fill="#c9ced6", stroke=ink, stroke_width=3)
    svg.path("M64 44 Q71 20 78 44 Z", fill="#ff4d5e", stroke=ink, stroke_width=3, stroke_linejoin="round")
    svg.end()
    return svg.text()


def icon_ad():
    svg = Svg(64, 64, id_prefix="ia")
    svg.rect(4, 14, 56, 40, rx=10, fill="#b3262e")
    svg.rect(4, 10, 56, 40, rx=10, fill=svg.linear([(0, "#ff7a5a"), (1, "#ef3b3b")]),
             stroke="#ffffff", stroke_width=3)
    svg.poly([(26, 20), (26, 40), (43, 30)], fill="#ffffff", stroke="#ffffff", stroke_width=3,
             stroke_linejoin="round")
    return svg.text()


# --------------------------------------------------------------------------
# panels
# --------------------------------------------------------------------------

def panel_board():
    w, h = 900, 1000
    svg = Svg(w, h, id_prefix="pb")
    svg.path(rounded_rect_d(14, 26, w - 28, h - 34, 64), fill="#3a2410", fill_opacity=0.28)
    svg.path(rounded_rect_d(10, 10, w - 20, h - 30, 60),
             fill=svg.linear([(0, "#ffdca0"), (1, "#f2b865")]), stroke="#a8642a", stroke_width=8)
    svg.path(rounded_rect_d(26, 20, w - 52, 40, 20), fill="#ffffff", fill_opacity=0.35)
    svg.path(rounded_rect_d(44, 70, w - 88, h - 140, 40),
             fill=svg.linear([(0, "#fffaf0"), (1, "#fff0d6")]), stroke="#e2b476", stroke_width=5)
    for x, y in ((40, 40), (w - 40, 40), (40, h - 50), (w - 40, h - 50)):
        svg.circle(x, y, 9, fill="#c98a45", stroke="#a8642a", stroke_width=3)
        svg.circle(x - 2, y - 2, 3, fill="#ffe2b0")
    return svg.text()


def panel_banner():
    w, h = 900, 220
    svg = Svg(w, h, id_prefix="pn")
    red, dark = "#f0434f", "#a81f2c"
    edge = "#7a1420"
    # ribbon tails with a notch, behind the band
    for side in (1, -1):
        x_out = 0 if side == 1 else w
        x_in = 140 if side == 1 else w - 140
        notch = 50 if side == 1 else w - 50
        svg.poly([(x_out + side * 4, 70), (x_in, 70), (x_in, 196), (x_out + side * 4, 196), (notch, 133)],
                 fill=svg.linear([(0, "#e03440"), (1, dark)]), stroke=edge, stroke_width=5,
                 stroke_linejoin="round")
        # fold shadow where the band meets the tail
        fx = 140 if side == 1 else w - 140
        fx2 = 96 if side == 1 else w - 96
        svg.poly([(fx, 196), (fx2, 170), (fx, 170)], fill="#5e0f18", stroke=edge, stroke_width=4,
                 stroke_linejoin="round")
    band = svg.linear([(0, "#ff7a7f"), (0.5, red), (1, "#d62f3c")])
    svg.path(rounded_rect_d(96, 24, w - 192, 146, 22), fill=band, stroke=edge, stroke_width=6)
    svg.path(rounded_rect_d(116, 36, w - 232, 36, 18), fill="#ffffff", fill_opacity=0.3)
    # stitched border
    svg.path(rounded_rect_d(112, 40, w - 224, 114, 14), fill="none", stroke="#ffd0d3",
             stroke_width=3, stroke_opacity=0.7, stroke_dasharray="14 10")
    return svg.text()


def panel_bar():
    w, h = 1080, 220
    svg = Svg(w, h, id_prefix="pr")
    shape = "M0 60 Q0 20 50 20 H%d Q%d 20 %d 60 V%d H0 Z" % (w - 50, w, w, h)
    svg.path(shape, fill=svg.linear([(0, "#3b2f5c", 0.82), (1, "#1d1733", 0.92)]))
    svg.path("M24 34 Q40 26 60 26 H%d Q%d 26 %d 34" % (w - 60, w - 40, w - 24), fill="none",
             stroke="#ffffff", stroke_width=4, stroke_opacity=0.35, stroke_linecap="round")
    svg.path("M0 60 Q0 20 50 20 H%d Q%d 20 %d 60" % (w - 50, w, w), fill="none", stroke="#8f7fd0",
             stroke_width=4, stroke_opacity=0.8)
    return svg.text()


def panel_timer():
    w, h = 360, 140
    svg = Svg(w, h, id_prefix="pt")
    svg.path(rounded_rect_d(8, 16, w - 16, h - 20, 60), fill="#120e24", fill_opacity=0.45)
    svg.path(rounded_rect_d(8, 8, w - 16, h - 22, 58), fill=svg.linear([(0, "#4a3d78"), (1, "#2a2148")]),
             stroke="#ffffff", stroke_width=6, stroke_opacity=0.9)
    svg.path(rounded_rect_d(30, 18, w - 60, 30, 15), fill="#ffffff", fill_opacity=0.18)
    return svg.text()


def panel_tab(active):
    w, h = 400, 140
    svg = Svg(w, h, id_prefix="tb")
    c = "#ffb52e" if active else "#9d8fc4"
    edge = darken(c, 0.45)
    shape = "M6 %d V44 Q6 6 44 6 H%d Q%d 6 %d 44 V%d Z" % (h - 4, w - 44, w - 6, w - 6, h - 4)
    svg.path(shape, fill=svg.linear([(0, lighten(c, 0.3 if active else 0.15)), (1, darken(c, 0.05))]),
             stroke=edge, stroke_width=5, stroke_linejoin="round")
    svg.path(rounded_rect_d(28, 16, w - 56, 28, 14), fill="#ffffff", fill_opacity=0.4 if active else 0.2)
    if active:
        svg.rect(6, h - 14, w - 12, 10, fill=darken(c, 0.15))
    return svg.text()


def all_pictures():
    out = [
        ("glass", glass(False)),
        ("glass_done", glass(True)),
        ("sparkle", sparkle()),
        ("hand", hand()),
    ]
    out += [("confetti%d" % n, confetti(n)) for n in (1, 2, 3, 4)]
    out += [("button/" + name, pill_button(col)) for name, col in BUTTON_COLORS.items()]
    out += [
        ("button/round", round_button()),
        ("icon/undo", icon_undo()),
        ("icon/theme", icon_theme()),
        ("icon/ad", icon_ad()),
        ("icon/lock", icon_lock()),
        ("icon/check", icon_check()),
        ("icon/star", icon_star()),
        ("icon/next", icon_next()),
        ("icon/retry", icon_retry()),
        ("icon/close", icon_close()),
        ("panel/board", panel_board()),
        ("panel/banner", panel_banner()),
        ("panel/bar", panel_bar()),
        ("panel/timer", panel_timer()),
        ("panel/tab", panel_tab(False)),
        ("panel/tab_active", panel_tab(True)),
    ]
    return out
