"""Tiny SVG toolkit for the Fruitglass art generators.

Everything here sticks to the SVG subset the game's loader (SDL2_image's
built-in rasteriser) understands: path/rect/circle/ellipse/line/polyline/
polygon, solid and gradient fills and strokes, opacity attributes and
transforms.  No text, filters, clipping, masks, <use>, patterns or CSS.

Contents:
  * colour helpers (hex <-> rgb, mix, lighten, darken, hsl tweaks)
  * geometry helpers (bezier sampling, ribbons, polygons, point tests)
  * Svg: a document builder with per-file unique gradient ids
"""

import colorsys
import math

# --------------------------------------------------------------------------
# colours
# --------------------------------------------------------------------------


def rgb(hexstr):
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v * 255)))) for v in c)


def mix(a, b, t):
    """Blend hex colour a toward b by t (0 = a, 1 = b)."""
    ca, cb = rgb(a), rgb(b)
    return hexc(tuple(x + (y - x) * t for x, y in zip(ca, cb)))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


def shade(c, t):
    """Darken toward a deeper, slightly warmer/hue-shifted tone instead of
    plain black, so yellows shade to amber rather than olive."""
    deep = hsl_adjust(c, dh=-0.035, dl=-0.42, sat_mul=1.15)
    return mix(c, deep, t)


def hsl_adjust(c, dh=0.0, ds=0.0, dl=0.0, sat_mul=1.0):
    r, g, b = rgb(c)
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    h = (h + dh) % 1.0
    s = max(0.0, min(1.0, s * sat_mul + ds))
    l = max(0.0, min(1.0, l + dl))
    return hexc(colorsys.hls_to_rgb(h, l, s))


def luminance(c):
    r, g, b = rgb(c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


# --------------------------------------------------------------------------
# geometry
# --------------------------------------------------------------------------


def lerp(a, b, t):
    return a + (b - a) * t


def cubic(p0, p1, p2, p3, n=16, include_start=True):
    """Sample a cubic bezier into n segments."""
    pts = []
    for i in range(0 if include_start else 1, n + 1):
        t = i / n
        u = 1 - t
        x = u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0]
        y = u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]
        pts.append((x, y))
    return pts


def bezier_path(start, *segments, n=14):
    """Closed outline from a start point and cubic segments ((c1, c2, end), ...)."""
    pts = [start]
    cur = start
    for c1, c2, end in segments:
        pts += cubic(cur, c1, c2, end, n, include_start=False)
        cur = end
    if math.dist(pts[0], pts[-1]) < 1e-6:
        pts.pop()
    return pts


def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=48, start=0.0):
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for i in range(n):
        a = start + 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        out.append((cx + x * ca - y * sa, cy + x * sa + y * ca))
    return out


def star_pts(cx, cy, r_out, r_in, points=5, rot=-90.0, squash=1.0):
    out = []
    for i in range(points * 2):
        a = math.radians(rot) + math.pi * i / points
        r = r_out if i % 2 == 0 else r_in
        out.append((cx + r * math.cos(a), cy + r * math.sin(a) * squash))
    return out


def polyline_resample(pts, n):
    """Resample an open polyline into n evenly spaced points."""
    seg = [math.dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]
    total = sum(seg)
    out = []
    for k in range(n):
        d = total * k / (n - 1)
        i = 0
        while i < len(seg) - 1 and d > seg[i]:
            d -= seg[i]
            i += 1
        t = 0 if seg[i] == 0 else min(1.0, d / seg[i])
        out.append((lerp(pts[i][0], pts[i + 1][0], t), lerp(pts[i][1], pts[i + 1][1], t)))
    return out


def ribbon(center, width_fn, n=40, cap_steps=8):
    """Closed outline around an open centre line.

    width_fn(s) gives the full width at arclength fraction s (0..1).  Both
    ends get round caps of the local width, so the result looks like a
    sausage that swells and thins along its length (banana, eggplant)."""
    c = polyline_resample(center, n)
    left, right, normals = [], [], []
    for i in range(n):
        a = c[max(0, i - 1)]
        b = c[min(n - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / L, dx / L
        normals.append((nx, ny))
        w = width_fn(i / (n - 1)) / 2
        left.append((c[i][0] + nx * w, c[i][1] + ny * w))
        right.append((c[i][0] - nx * w, c[i][1] - ny * w))

    def cap(i, sign):
        nx, ny = normals[i]
        w = width_fn(i / (n - 1)) / 2
        base = math.atan2(ny, nx)
        pts = []
        for k in range(1, cap_steps):
            a = base + sign * math.pi * k / cap_steps
            pts.append((c[i][0] + w * math.cos(a), c[i][1] + w * math.sin(a)))
        return pts

    # left side forward, end cap, right side backward, start cap
    return left + cap(n - 1, -1) + right[::-1] + cap(0, 1)[::-1]


def centroid(pts):
    a = cx = cy = 0.0
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        cr = x0 * y1 - x1 * y0
        a += cr
        cx += (x0 + x1) * cr
        cy += (y0 + y1) * cr
    if abs(a) < 1e-9:
        return (sum(p[0] for p in pts) / n, sum(p[1] for p in pts) / n)
    a *= 0.5
    return (cx / (6 * a), cy / (6 * a))


def bbox(pts):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)


def point_in_poly(x, y, pts):
    inside = False
    n = len(pts)
    j = n - 1
    for i in range(n):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def seg_dist(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    L2 = dx * dx + dy * dy
    t = 0.0 if L2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / L2))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def transform_pts(pts, scale=1.0, about=(0, 0), offset=(0, 0), rot=0.0):
    ca, sa = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for x, y in pts:
        x, y = x - about[0], y - about[1]
        x, y = x * ca - y * sa, x * sa + y * ca
        out.append((about[0] + x * scale + offset[0], about[1] + y * scale + offset[1]))
    return out


def fmt(v):
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def path_d(pts, closed=True):
    d = "M" + " L".join("%s %s" % (fmt(x), fmt(y)) for x, y in pts)
    return d + (" Z" if closed else "")


def smooth_path_d(pts, closed=True, tension=0.5):
    """Catmull-Rom through the points, emitted as cubic bezier segments:
    smoother than a polygon for the same number of points."""
    n = len(pts)
    if n < 3:
        return path_d(pts, closed)
    d = ["M%s %s" % (fmt(pts[0][0]), fmt(pts[0][1]))]
    last = n if closed else n - 1
    for i in range(last):
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        k = tension / 3.0
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        d.append("C%s %s %s %s %s %s" % (fmt(c1[0]), fmt(c1[1]), fmt(c2[0]), fmt(c2[1]),
                                         fmt(p2[0]), fmt(p2[1])))
    if closed:
        d.append("Z")
    return " ".join(d)


def rounded_rect_d(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s "
            "V%s A%s %s 0 0 1 %s %s Z") % tuple(fmt(v) for v in (
                x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h,
                x + r, r, r, x, y + h - r, y + r, r, r, x + r, y))


# --------------------------------------------------------------------------
# SVG document builder
# --------------------------------------------------------------------------


def _attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = fmt(v)
        out.append('%s="%s"' % (k, v))
    return (" " + " ".join(out)) if out else ""


class Svg:
    """Collects <defs> and drawing elements; ids are unique within a file."""

    def __init__(self, w, h, id_prefix="g"):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0
        self.prefix = id_prefix
        self._stack = []

    # ---- ids & gradients ----
    def new_id(self, kind="grad"):
        self._ids += 1
        return "%s%s%d" % (self.prefix, kind, self._ids)

    @staticmethod
    def _stops(stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else None
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (
                fmt(off * 100) + "%", col, "" if op is None else ' stop-opacity="%s"' % fmt(op)))
        return "".join(out)

    def linear(self, stops, x1=0.0, y1=0.0, x2=0.0, y2=1.0, user=False):
        """Linear gradient; coordinates are fractions of the shape's box unless
        user=True (then they are pixels).  Returns a url(#id) paint."""
        gid = self.new_id("lg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>' % (
            gid, fmt(x1) if user else fmt(x1 * 100) + "%", fmt(y1) if user else fmt(y1 * 100) + "%",
            fmt(x2) if user else fmt(x2 * 100) + "%", fmt(y2) if user else fmt(y2 * 100) + "%",
            units, self._stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, user=False):
        gid = self.new_id("rg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        f = (lambda v: fmt(v)) if user else (lambda v: fmt(v * 100) + "%")
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (
            gid, f(cx), f(cy), f(r), units, self._stops(stops)))
        return "url(#%s)" % gid

    # ---- grouping ----
    def add(self, text):
        (self._stack[-1] if self._stack else self.body).append(text)

    def begin(self, **kw):
        self._stack.append(["<g%s>" % _attrs(kw)])

    def end(self):
        items = self._stack.pop()
        items.append("</g>")
        self.add("".join(items))

    # ---- shapes ----
    def rect(self, x, y, w, h, rx=None, **kw):
        self.add("<rect%s/>" % _attrs(dict(x=float(x), y=float(y), width=float(w), height=float(h),
                                           rx=None if rx is None else float(rx), **kw)))

    def circle(self, cx, cy, r, **kw):
        self.add("<circle%s/>" % _attrs(dict(cx=float(cx), cy=float(cy), r=float(r), **kw)))

    def ellipse(self, cx, cy, rx, ry, rot=0.0, **kw):
        if rot:
            kw["transform"] = "rotate(%s %s %s)" % (fmt(rot), fmt(cx), fmt(cy))
        self.add("<ellipse%s/>" % _attrs(dict(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **kw)))

    def path(self, d, **kw):
        self.add('<path d="%s"%s/>' % (d, _attrs(kw)))

    def poly(self, pts, smooth=False, **kw):
        self.path(smooth_path_d(pts) if smooth else path_d(pts), **kw)

    def polyline(self, pts, smooth=False, **kw):
        kw.setdefault("fill", "none")
        self.path(smooth_path_d(pts, closed=False) if smooth else path_d(pts, closed=False), **kw)

    def line(self, x1, y1, x2, y2, **kw):
        self.add("<line%s/>" % _attrs(dict(x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2), **kw)))

    # ---- output ----
    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"
