"""The drawing primitives of the art: the palette, colour arithmetic, SVG elements and paths,
gradients, the document with its view box, and `save`, which writes a sprite under assets/."""

import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# Palette
# --------------------------------------------------------------------------
NAVY = "#14213d"
NAVY_DEEP = "#0b1428"
NAVY_LIGHT = "#22355e"
GOLD = "#fca311"
GOLD_LIGHT = "#ffd166"
GOLD_PALE = "#fff1b8"
GOLD_DARK = "#b86e00"
WHITE = "#ffffff"
CARD_RED = "#d3122d"
CARD_BLACK = "#1b1d2b"
SKIN_COURT = "#f6d2ad"


# --------------------------------------------------------------------------
# Small helpers
# --------------------------------------------------------------------------
def f(v):
    """Compact number formatting."""
    if isinstance(v, int):
        return str(v)
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    if s in ("-0", ""):
        s = "0"
    return s


def _hex(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _rgb(t):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in t)


def mix(a, b, t):
    a, bb = _hex(a), _hex(b)
    return _rgb([a[i] + (bb[i] - a[i]) * t for i in range(3)])


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float) or isinstance(v, int):
            v = f(v)
        out.append('%s="%s"' % (k, v))
    return (" " + " ".join(out)) if out else ""


def rect(x, y, w, h, rx=0, **kw):
    ry = kw.pop("ry", None)
    a = {"x": x, "y": y, "width": w, "height": h}
    if rx:
        a["rx"] = rx
        a["ry"] = ry if ry is not None else rx
    a.update(kw)
    return "<rect%s/>" % attrs(a)


def circle(cx, cy, r, **kw):
    a = {"cx": cx, "cy": cy, "r": r}
    a.update(kw)
    return "<circle%s/>" % attrs(a)


def ellipse(cx, cy, rx, ry, **kw):
    a = {"cx": cx, "cy": cy, "rx": rx, "ry": ry}
    a.update(kw)
    return "<ellipse%s/>" % attrs(a)


def path(d, **kw):
    a = {"d": d}
    a.update(kw)
    return "<path%s/>" % attrs(a)


def poly(pts, **kw):
    a = {"points": " ".join("%s,%s" % (f(x), f(y)) for x, y in pts)}
    a.update(kw)
    return "<polygon%s/>" % attrs(a)


def line(x1, y1, x2, y2, **kw):
    a = {"x1": x1, "y1": y1, "x2": x2, "y2": y2}
    a.update(kw)
    return "<line%s/>" % attrs(a)


def g(children, **kw):
    if isinstance(children, str):
        children = [children]
    return "<g%s>%s</g>" % (attrs(kw), "".join(children))


def pts_d(pts, close=True):
    d = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in pts)
    return d + (" Z" if close else "")


def rrect_d(x, y, w, h, r):
    """Rounded rectangle as path data (clockwise)."""
    r = min(r, w / 2.0, h / 2.0)
    return ("M%s,%s H%s A%s,%s 0 0 1 %s,%s V%s A%s,%s 0 0 1 %s,%s H%s "
            "A%s,%s 0 0 1 %s,%s V%s A%s,%s 0 0 1 %s,%s Z") % (
        f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r),
        f(y + h - r), f(r), f(r), f(x + w - r), f(y + h), f(x + r),
        f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r), f(x + r), f(y))


def circle_d(cx, cy, r, ccw=False):
    s = 0 if ccw else 1
    return "M%s,%s A%s,%s 0 1 %d %s,%s A%s,%s 0 1 %d %s,%s Z" % (
        f(cx - r), f(cy), f(r), f(r), s, f(cx + r), f(cy), f(r), f(r), s,
        f(cx - r), f(cy))


def ellipse_d(cx, cy, rx, ry, ccw=False):
    s = 0 if ccw else 1
    return "M%s,%s A%s,%s 0 1 %d %s,%s A%s,%s 0 1 %d %s,%s Z" % (
        f(cx - rx), f(cy), f(rx), f(ry), s, f(cx + rx), f(cy), f(rx), f(ry),
        s, f(cx - rx), f(cy))


def star_pts(cx, cy, ro, ri, n=5, rot=-90.0):
    pts = []
    for i in range(n * 2):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def polar(cx, cy, r, deg_from_top):
    """Point at an angle measured clockwise from 12 o'clock."""
    a = math.radians(deg_from_top)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def clip_segment(x0, y0, x1, y1, rx0, ry0, rx1, ry1):
    """Liang-Barsky clip of a segment to an axis aligned rectangle."""
    dx, dy = x1 - x0, y1 - y0
    t0, t1 = 0.0, 1.0
    for p, q in ((-dx, x0 - rx0), (dx, rx1 - x0), (-dy, y0 - ry0), (dy, ry1 - y0)):
        if p == 0:
            if q < 0:
                return None
        else:
            t = q / p
            if p < 0:
                if t > t1:
                    return None
                t0 = max(t0, t)
            else:
                if t < t0:
                    return None
                t1 = min(t1, t)
    if t1 <= t0:
        return None
    return (x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy)



def rad_ellipse(doc, cx, cy, rx, ry, stops, gcx=50, gcy=50, gr=50, **kw):
    """Ellipse filled with a radial gradient that follows the ellipse.

    nanosvg makes bounding-box radial gradients circular (radius relative to
    the bbox diagonal), so the ellipse is drawn as a circle inside a group
    that is scaled vertically: the gradient then stretches with it.
    """
    return g(circle(0, 0, rx, fill=doc.rad(stops, gcx, gcy, gr), **kw),
             transform="translate(%s,%s) scale(1,%s)" % (f(cx), f(cy), f(ry / float(rx))))


def rad_rect(doc, x, y, w, h, stops, gcx=50, gcy=50, gr=50, **kw):
    """Rectangle with a radial gradient stretched to the rectangle's shape."""
    k = h / float(w)
    return g(rect(0, 0, w, w, fill=doc.rad(stops, gcx, gcy, gr), **kw),
             transform="translate(%s,%s) scale(1,%s)" % (f(x), f(y), f(k)))


class Doc:
    """One SVG document with its own gradient definitions."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0
        self._cache = {}

    def _id(self):
        self._n += 1
        return "g%d" % self._n

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            a = {"offset": "%s%%" % f(off), "stop-color": col}
            if op != 1:
                a["stop-opacity"] = op
            out.append("<stop%s/>" % attrs(a))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=100):
        key = ("l", tuple(tuple(s) for s in stops), x1, y1, x2, y2)
        if key in self._cache:
            return self._cache[key]
        gid = self._id()
        self.defs.append('<linearGradient id="%s" x1="%s%%" y1="%s%%" x2="%s%%" y2="%s%%">%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), self._stops(stops)))
        ref = "url(#%s)" % gid
        self._cache[key] = ref
        return ref

    def rad(self, stops, cx=50, cy=50, r=50):
        key = ("r", tuple(tuple(s) for s in stops), cx, cy, r)
        if key in self._cache:
            return self._cache[key]
        gid = self._id()
        self.defs.append('<radialGradient id="%s" cx="%s%%" cy="%s%%" r="%s%%">%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), self._stops(stops)))
        ref = "url(#%s)" % gid
        self._cache[key] = ref
        return ref

    def add(self, *items):
        for it in items:
            if isinstance(it, (list, tuple)):
                self.add(*it)
            elif it:
                self.body.append(it)

    def render(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
                % (f(self.w), f(self.h), f(self.w), f(self.h)))
        defs = ("<defs>" + "".join(self.defs) + "</defs>") if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


WRITTEN = []


def save(key, doc):
    out = os.path.join(ASSETS, key + ".svg")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as fh:
        fh.write(doc.render())
    WRITTEN.append(key)
