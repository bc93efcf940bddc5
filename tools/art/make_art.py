#!/usr/bin/env python3
"""Generate every piece of Dorrik Krosh art as SVG under assets/.

Standard library only.  Run from anywhere:

    python3 tools/art/make_art.py            # writes assets/**.svg
    python3 tools/art/make_art.py --list     # prints the sprite keys

The SVGs are written for nanosvg (what SDL2_image uses): only paths, rects,
circles, ellipses, polygons, groups with transforms and linear/radial
gradients whose coordinates are percentages.  No text, filters, masks,
clipPath, <use> or CSS.  Letters and digits are drawn with the small stroke
font defined below.
"""
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

# --------------------------------------------------------------------------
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


# --------------------------------------------------------------------------
# Stroke font.  Each glyph lives in a box 100 units tall (y down), its width
# is given; the path is a centre line that is stroked with round caps/joins.
# --------------------------------------------------------------------------
def _ell(cx, cy, rx, ry):
    return ellipse_d(cx, cy, rx, ry)


GLYPHS = {
    "A": (70, "M3,100 L35,1 L67,100 M16,67 L54,67"),
    "K": (62, "M5,0 L5,100 M59,1 L5,63 M25,40 L61,100"),
    "Q": (74, _ell(37, 50, 35, 49) + " M45,68 L73,100"),
    "J": (54, "M50,0 L50,68 C50,90 39,100 26,100 C14,100 5,93 2,80"),
    "1": (34, "M4,20 L27,2 L27,100"),
    "0": (58, _ell(29, 50, 27, 49)),
    "9": (58, _ell(29, 32, 26, 30) + " M55,32 L55,62 C55,88 44,100 28,100 C17,100 9,95 4,86"),
    "6": (58, _ell(29, 68, 26, 30) + " M3,68 L3,38 C3,12 14,0 30,0 C41,0 49,5 54,14"),
    "8": (58, _ell(29, 24, 22, 23) + " " + _ell(29, 73, 27, 26)),
    "7": (58, "M2,2 L57,2 L21,100"),
    "5": (58, "M53,2 L11,2 L6,46 C13,40 21,37 30,37 C46,37 56,50 56,68 C56,88 45,100 29,100 C17,100 8,95 2,86"),
    "4": (62, "M45,100 L45,2 L3,70 L61,70"),
    "3": (58, "M4,13 C10,5 19,1 29,1 C44,1 53,10 53,24 C53,38 43,47 27,47 M27,47 C45,47 56,57 56,73 "
              "C56,90 45,100 29,100 C17,100 8,96 2,88"),
    "2": (58, "M5,24 C5,9 16,1 30,1 C45,1 54,11 54,25 C54,42 41,55 5,98 L57,98"),
    "D": (64, "M5,2 L5,98 L26,98 C50,98 61,78 61,50 C61,22 50,2 26,2 Z"),
    "O": (74, _ell(37, 50, 35, 49)),
    "R": (62, "M5,100 L5,2 L32,2 C50,2 59,13 59,29 C59,45 50,56 32,56 L5,56 M30,56 L60,100"),
    "I": (10, "M5,1 L5,99"),
    "S": (58, "M53,14 C48,5 40,1 30,1 C15,1 5,10 5,25 C5,41 19,46 30,50 C43,54 56,59 56,75 "
              "C56,91 44,99 29,99 C16,99 7,93 2,84"),
    "H": (62, "M5,0 L5,100 M57,0 L57,100 M5,50 L57,50"),
}


def text_width(s, tracking):
    w = 0.0
    for i, ch in enumerate(s):
        if ch == " ":
            w += 36
        else:
            w += GLYPHS[ch][0]
        if i < len(s) - 1:
            w += tracking
    return w


def glyph_run(s, tracking=22):
    """Returns [(x_offset, path_d)] for a string in font units plus width."""
    x = 0.0
    out = []
    for i, ch in enumerate(s):
        if ch == " ":
            x += 36 + tracking
            continue
        w, d = GLYPHS[ch]
        out.append((x, d))
        x += w + tracking
    return out, x - tracking


def text_group(s, cx, top, height, layers, tracking=22, sx=None, per_glyph=True):
    """Draw text centred at cx, with its cap top at `top`.

    layers: list of dicts {stroke, width (font units), dx, dy, opacity}.
    Each layer is drawn for the whole string before the next one, so outlines
    never overlap the fills of neighbouring letters.
    """
    sc = height / 100.0
    sxx = sc if sx is None else sx
    run, width = glyph_run(s, tracking)
    x0 = cx - width * sxx / 2.0
    out = []
    for L in layers:
        items = []
        for gx, d in run:
            items.append(path(d, transform="translate(%s,0)" % f(gx)))
        extra = {}
        if L.get("opacity", 1) != 1:
            extra["opacity"] = L["opacity"]
        out.append(g(items,
                     transform="translate(%s,%s) scale(%s,%s)" % (
                         f(x0 + L.get("dx", 0)), f(top + L.get("dy", 0)), f(sxx), f(sc)),
                     fill="none", stroke=L["stroke"], stroke_width=L["width"],
                     stroke_linecap="round", stroke_linejoin="round", **extra))
    return out


# --------------------------------------------------------------------------
# Suit pips (100 x 100 unit box, centred at 50,50)
# --------------------------------------------------------------------------
PIP_D = {
    "H": "M50,95 C38,82 2,60 2,30 C2,13 14,3 28,3 C39,3 46,10 50,19 C54,10 61,3 72,3 "
         "C86,3 98,13 98,30 C98,60 62,82 50,95 Z",
    "D": "M50,1 C60,18 76,36 92,50 C76,64 60,82 50,99 C40,82 24,64 8,50 C24,36 40,18 50,1 Z",
    "S": "M50,2 C62,20 96,38 96,63 C96,78 85,87 72,87 C63,87 57,83 53,77 C54,87 58,93 66,98 "
         "L34,98 C42,93 46,87 47,77 C43,83 37,87 28,87 C15,87 4,78 4,63 C4,38 38,20 50,2 Z",
    "C": circle_d(50, 27, 23) + " " + circle_d(26, 60, 23) + " " + circle_d(74, 60, 23) + " "
         + circle_d(50, 52, 14)
         + " M47,62 C47,82 43,91 33,98 L67,98 C57,91 53,82 53,62 Z",
}

SUITS = ["S", "C", "D", "H"]
RANKS = ["A", "K", "Q", "J", "10", "9", "8", "7", "6", "5", "4", "3", "2"]


# The four-colour deck: spades black, hearts red, diamonds blue, clubs green.
CARD_BLUE = "#1c5bc4"
CARD_GREEN = "#17803d"
TWO_COLOURS = {"S": CARD_BLACK, "C": CARD_BLACK, "D": CARD_RED, "H": CARD_RED}
FOUR_COLOURS = {"S": CARD_BLACK, "C": CARD_GREEN, "D": CARD_BLUE, "H": CARD_RED}
SUIT_COLOURS = dict(TWO_COLOURS)


def suit_color(s):
    return SUIT_COLOURS[s]


def pip(suit, cx, cy, size, fill=None, rot=False, **kw):
    sc = size / 100.0
    t = "translate(%s,%s) scale(%s)" % (f(cx - size / 2.0), f(cy - size / 2.0), f(sc))
    if rot:
        t = "rotate(180 %s %s) " % (f(cx), f(cy)) + t
    return path(PIP_D[suit], transform=t, fill=fill or suit_color(suit), **kw)


# --------------------------------------------------------------------------
# Cards
# --------------------------------------------------------------------------
CW, CH, CR = 250, 350, 18

PIP_COLS = (84, 125, 166)
PIP_ROWS4 = (66, 135.33, 204.67, 274)
PIP_MID = 170


def pip_layout(n):
    L, C, R = PIP_COLS
    top, r2, r3, bot = PIP_ROWS4
    mid = PIP_MID
    if n == 2:
        return [(C, top), (C, bot)]
    if n == 3:
        return [(C, top), (C, mid), (C, bot)]
    if n == 4:
        return [(L, top), (R, top), (L, bot), (R, bot)]
    if n == 5:
        return pip_layout(4) + [(C, mid)]
    if n == 6:
        return [(L, top), (R, top), (L, mid), (R, mid), (L, bot), (R, bot)]
    if n == 7:
        return pip_layout(6) + [(C, (top + mid) / 2.0)]
    if n == 8:
        return pip_layout(6) + [(C, (top + mid) / 2.0), (C, (mid + bot) / 2.0)]
    if n == 9:
        return [(x, y) for y in PIP_ROWS4 for x in (L, R)] + [(C, mid)]
    if n == 10:
        return [(x, y) for y in PIP_ROWS4 for x in (L, R)] + [(C, (top + r2) / 2.0), (C, (r3 + bot) / 2.0)]
    raise ValueError(n)


def card_base(doc):
    return [
        rect(1.5, 1.5, CW - 3, CH - 3, CR,
             fill=doc.lin([(0, "#ffffff"), (70, "#fbfaf6"), (100, "#efece3")]),
             stroke="#9aa0b4", stroke_width=2.2),
        rect(6, 6, CW - 12, CH - 12, CR - 5, fill="none", stroke="#e4e0d4", stroke_width=1.2),
    ]


def card_index(doc, rank, suit):
    col = suit_color(suit)
    h = 50
    top = 15
    cx = 32
    sx = 0.37 if rank == "10" else None
    trk = 12 if rank == "10" else 22
    items = text_group(rank, cx, top, h, [{"stroke": col, "width": 17.5}], tracking=trk, sx=sx)
    items.append(pip(suit, cx, 94, 32))
    return items


def court_figure(doc, rank, suit):
    """Top half of a court card (panel x 60..190, y 22..175)."""
    col = suit_color(suit)
    red = suit in ("D", "H")
    robe_hi = lighten(col, 0.28) if red else "#3b4266"
    robe = doc.lin([(0, robe_hi), (100, darken(col, 0.1))])
    accent = {"S": "#3a7bd5", "C": "#2a9d5c", "D": "#f28c28", "H": "#e84a8a"}[suit]
    gold = doc.lin([(0, "#fff0a8"), (45, "#f7c948"), (100, "#c58a12")])
    skin = {"S": "#f3cfa6", "C": "#e0ac7e", "D": "#f6d7b8", "H": "#c68a5c"}[suit]
    skin_shade = darken(skin, 0.12)
    hair = {"K": {"S": "#d9d9df", "C": "#5b3a22", "D": "#b5532a", "H": "#2b211c"},
            "Q": {"S": "#2b211c", "C": "#e0b04a", "D": "#8a3b1c", "H": "#3a2418"},
            "J": {"S": "#6b4425", "C": "#1f1a17", "D": "#d08a3a", "H": "#40281a"}}[rank][suit]
    out = []
    # halo
    out.append(circle(125, 98, 56, fill=doc.rad([(0, accent, 0.28), (100, accent, 0)])))
    # held item (left side)
    if rank == "K":
        out.append(line(82, 172, 82, 70, stroke=GOLD_DARK, stroke_width=6, stroke_linecap="round"))
        out.append(line(82, 172, 82, 70, stroke="#f7c948", stroke_width=3, stroke_linecap="round"))
        out.append(circle(82, 63, 8, fill=gold, stroke=GOLD_DARK, stroke_width=1.5))
        out.append(path("M82,47 L82,57 M77,51 L87,51", stroke=GOLD_DARK, stroke_width=3, stroke_linecap="round"))
    elif rank == "Q":
        out.append(path("M84,172 C84,150 86,138 88,126", fill="none", stroke="#2f7d3a", stroke_width=3))
        out.append(ellipse(78, 146, 7, 4, fill="#3fa34d", transform="rotate(-30 78 146)"))
        out.append(ellipse(94, 140, 7, 4, fill="#3fa34d", transform="rotate(30 94 140)"))
        out.append(circle(88, 122, 10, fill=accent, stroke=darken(accent, 0.35), stroke_width=1.5))
        out.append(circle(88, 122, 5.5, fill=lighten(accent, 0.35)))
        out.append(circle(88, 122, 2.2, fill=darken(accent, 0.3)))
    else:
        # a halberd with a gold blade
        out.append(line(80, 172, 80, 64, stroke="#7a4a22", stroke_width=4, stroke_linecap="round"))
        out.append(path("M80,56 L88,70 L80,82 C76,76 74,70 74,66 Z", fill=gold, stroke=GOLD_DARK, stroke_width=1.2))
        out.append(path("M80,46 L83,58 L77,58 Z", fill=gold, stroke=GOLD_DARK, stroke_width=1))
    # back hair for the queen
    if rank == "Q":
        out.append(path("M101,96 C98,72 110,66 125,66 C140,66 152,72 149,96 L154,142 "
                        "C146,148 138,144 136,136 L114,136 C112,144 104,148 96,142 Z", fill=hair))
    # robe
    out.append(path("M66,175 L66,158 C66,141 84,131 104,128 L146,128 C166,131 184,141 184,158 L184,175 Z",
                    fill=robe, stroke=darken(col, 0.35), stroke_width=1.2))
    # robe trim
    out.append(path("M66,162 C66,146 84,136 104,133 L108,140 C90,143 74,150 72,164 L72,175 L66,175 Z",
                    fill=gold, opacity=0.9))
    out.append(path("M184,162 C184,146 166,136 146,133 L142,140 C160,143 176,150 178,164 L178,175 L184,175 Z",
                    fill=gold, opacity=0.9))
    if rank == "K":
        out.append(path("M104,128 L125,166 L146,128 Z", fill="#fbf7ee", stroke="#d8d0c0", stroke_width=1))
        for (x, y) in ((112, 136), (125, 148), (138, 136), (118, 146), (132, 146)):
            out.append(rect(x - 1.2, y - 2.5, 2.4, 5, 1, fill="#222"))
    else:
        out.append(path("M106,128 L125,160 L144,128 Z", fill=accent))
    out.append(path("M104,128 L125,166 L146,128 L139,128 L125,152 L111,128 Z", fill=gold,
                    stroke=GOLD_DARK, stroke_width=0.8))
    out.append(rect(121, 158, 8, 17, 2, fill=gold, stroke=GOLD_DARK, stroke_width=0.8))
    out.append(circle(125, 168, 3, fill=accent))
    # neck
    out.append(rect(116, 112, 18, 20, 4, fill=skin_shade))
    # ears
    if rank != "Q":
        out.append(ellipse(104.5, 98, 4.5, 6.5, fill=skin_shade))
        out.append(ellipse(145.5, 98, 4.5, 6.5, fill=skin_shade))
    # head
    out.append(ellipse(125, 96, 20, 23, fill=skin))
    # face
    out.append(path("M113,88 Q117,85 121,88 M129,88 Q133,85 137,88", fill="none",
                    stroke=darken(hair, 0.2) if rank != "K" or suit != "S" else "#8d8d96",
                    stroke_width=2, stroke_linecap="round"))
    out.append(circle(117, 95, 2.6, fill="#1e1a2a"))
    out.append(circle(133, 95, 2.6, fill="#1e1a2a"))
    out.append(circle(118, 94.2, 0.9, fill="#ffffff"))
    out.append(circle(134, 94.2, 0.9, fill="#ffffff"))
    out.append(path("M122,102.5 Q125,105.5 128,102.5", fill="none", stroke=darken(skin, 0.3),
                    stroke_width=1.6, stroke_linecap="round"))
    out.append(circle(112, 104, 4, fill="#ff7a8a", opacity=0.35))
    out.append(circle(138, 104, 4, fill="#ff7a8a", opacity=0.35))
    if rank == "K":
        out.append(path("M104,98 C104,126 116,140 125,140 C134,140 146,126 146,98 "
                        "C142,108 134,112 125,112 C116,112 108,108 104,98 Z", fill=hair,
                        stroke=darken(hair, 0.25), stroke_width=0.8))
        out.append(path("M115,108 C119,103 123,105 125,107 C127,105 131,103 135,108 "
                        "C131,111 127,110 125,109 C123,110 119,111 115,108 Z", fill=darken(hair, 0.15)))
        out.append(path("M121,114 Q125,116 129,114", fill="none", stroke="#8a2b2b", stroke_width=1.6,
                        stroke_linecap="round"))
        # hair under the crown
        out.append(path("M105,98 C102,82 110,74 125,74 C140,74 148,82 145,98 C142,88 136,82 125,82 "
                        "C114,82 108,88 105,98 Z", fill=hair))
        # crown
        out.append(path("M102,72 L99,44 L113,58 L125,38 L137,58 L151,44 L148,72 Z", fill=gold,
                        stroke=GOLD_DARK, stroke_width=1.4, stroke_linejoin="round"))
        out.append(rect(101, 66, 48, 11, 2, fill=gold, stroke=GOLD_DARK, stroke_width=1.4))
        out.append(circle(125, 71.5, 3.4, fill="#d3122d"))
        out.append(circle(112, 71.5, 2.5, fill=accent))
        out.append(circle(138, 71.5, 2.5, fill=accent))
        for (x, y) in ((99, 44), (125, 38), (151, 44)):
            out.append(circle(x, y, 3.4, fill="#fff3c4", stroke=GOLD_DARK, stroke_width=1))
    elif rank == "Q":
        out.append(path("M119,110 Q125,115 131,110", fill="none", stroke="#c0304a", stroke_width=2.2,
                        stroke_linecap="round"))
        # fringe
        out.append(path("M104,96 C102,78 112,72 125,72 C138,72 148,78 146,96 C140,86 132,82 125,86 "
                        "C118,82 110,86 104,96 Z", fill=hair))
        # tiara
        out.append(path("M107,78 L111,60 L118,70 L125,52 L132,70 L139,60 L143,78 Z", fill=gold,
                        stroke=GOLD_DARK, stroke_width=1.3, stroke_linejoin="round"))
        out.append(path("M105,80 C115,74 135,74 145,80 L145,84 C135,78 115,78 105,84 Z", fill=gold,
                        stroke=GOLD_DARK, stroke_width=1))
        out.append(circle(125, 68, 3.2, fill=accent, stroke="#fff", stroke_width=0.8))
        for (x, y) in ((111, 60), (125, 52), (139, 60)):
            out.append(circle(x, y, 2.6, fill="#ffffff", stroke=GOLD_DARK, stroke_width=0.8))
        # earrings
        out.append(circle(105, 110, 2.6, fill=gold))
        out.append(circle(145, 110, 2.6, fill=gold))
    else:
        out.append(path("M118,109 Q125,115 132,109", fill="none", stroke="#8a2b2b", stroke_width=1.8,
                        stroke_linecap="round"))
        # sideburns / fringe
        out.append(path("M105,100 C104,92 106,86 110,84 L112,94 Z", fill=hair))
        out.append(path("M145,100 C146,92 144,86 140,84 L138,94 Z", fill=hair))
        # cap with feather
        out.append(path("M138,62 C136,48 142,36 154,28 C156,40 152,52 144,64 Z", fill="#ffffff",
                        stroke=darken(accent, 0.2), stroke_width=1.3))
        out.append(path("M140,62 C142,50 146,40 153,31", fill="none", stroke=accent, stroke_width=1.2))
        out.append(path("M101,86 C98,66 112,58 128,58 C146,58 156,66 152,82 C140,90 112,90 101,86 Z",
                        fill=robe, stroke=darken(col, 0.35), stroke_width=1.2))
        out.append(path("M101,82 C118,88 138,88 152,78 L152,84 C138,92 118,92 101,88 Z", fill=gold,
                        stroke=GOLD_DARK, stroke_width=0.8))
        out.append(circle(128, 60, 3, fill=gold))
    # small suit pip in the free corner
    out.append(pip(suit, 171, 44, 22))
    return out


def court_card(doc, rank, suit):
    col = suit_color(suit)
    items = []
    px, py, pw, ph = 58, 22, 134, 306
    items.append(rect(px, py, pw, ph, 9, fill=doc.lin([(0, "#fffaf0"), (100, "#f3e7cf")]),
                      stroke="#c9962a", stroke_width=2.6))
    items.append(rect(px + 4, py + 4, pw - 8, ph - 8, 6, fill="none", stroke=col, stroke_width=1,
                      stroke_opacity=0.35))
    fig = court_figure(doc, rank, suit)
    items.extend(fig)
    items.append(g(fig, transform="rotate(180 125 175)"))
    items.append(line(px + 2, 175, px + pw - 2, 175, stroke="#c9962a", stroke_width=2))
    items.append(rect(px, py, pw, ph, 9, fill="none", stroke="#c9962a", stroke_width=2.6))
    return items


def ace_center(doc, suit):
    col = suit_color(suit)
    items = [
        circle(125, 175, 80, fill=doc.rad([(0, "#ffffff", 0), (70, "#ffffff", 0), (100, "#f4d88a", 0.35)])),
        circle(125, 175, 80, fill="none", stroke="#d9a93a", stroke_width=2.2),
        circle(125, 175, 73, fill="none", stroke="#d9a93a", stroke_width=1, stroke_dasharray="3 5"),
        pip(suit, 125, 175, 112),
    ]
    # a soft sheen on the big pip
    items.append(ellipse(104, 146, 14, 8, fill="#ffffff", opacity=0.18, transform="rotate(-35 104 146)"))
    return items


def make_card(rank, suit, folder="cards"):
    doc = Doc(CW, CH)
    doc.add(card_base(doc))
    if rank == "A":
        doc.add(ace_center(doc, suit))
    elif rank in ("K", "Q", "J"):
        doc.add(court_card(doc, rank, suit))
    else:
        n = int(rank)
        for (x, y) in pip_layout(n):
            doc.add(pip(suit, x, y, 42, rot=y > PIP_MID + 1))
    idx = card_index(doc, rank, suit)
    doc.add(idx)
    doc.add(g(idx, transform="rotate(180 125 175)"))
    save("%s/%s%s" % (folder, rank, suit), doc)


def card_back_items(doc, x0=0.0, y0=0.0, scale=1.0):
    """Card back content in card coordinates (250x350)."""
    items = []
    items.append(rect(1.5, 1.5, CW - 3, CH - 3, CR, fill="#ffffff", stroke="#9aa0b4", stroke_width=2.2))
    ix, iy, iw, ih, ir = 13, 13, CW - 26, CH - 26, 11
    items.append(rect(ix, iy, iw, ih, ir, fill=doc.rad([(0, "#c8202c"), (65, "#9a0f1d"), (100, "#5e0612")],
                                                      cx=50, cy=45, r=65)))
    # gold lattice, clipped to the inner rectangle
    segs = []
    step = 20
    for c in range(-400, 700, step):
        for (a, b, cc, dd) in ((0, c, 400, c + 400), (0, c, 400, c - 400)):
            s = clip_segment(a, b, cc, dd, ix, iy, ix + iw, iy + ih)
            if s:
                segs.append("M%s,%s L%s,%s" % tuple(f(v) for v in s))
    items.append(path(" ".join(segs), stroke="#f2c14e", stroke_width=1.4, stroke_opacity=0.55, fill="none"))
    dots = []
    # diamonds at lattice crossings
    for k in range(-20, 40):
        for m in range(-20, 40):
            # crossings of x-y=c1 and x+y=c2 with c1,c2 on the grid
            c1 = -400 + k * step
            c2 = -400 + m * step + 400
            x = (c1 + c2) / 2.0
            y = (c2 - c1) / 2.0
            if ix + 6 < x < ix + iw - 6 and iy + 6 < y < iy + ih - 6 and (k + m) % 2 == 0:
                dots.append("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (
                    f(x), f(y - 3.2), f(x + 3.2), f(y), f(x), f(y + 3.2), f(x - 3.2), f(y)))
    items.append(path(" ".join(dots), fill="#ffd36b", fill_opacity=0.8))
    # white ring that hides the lattice outside the rounded inner panel
    items.append(path(rrect_d(1.5, 1.5, CW - 3, CH - 3, CR) + " " + rrect_d(ix, iy, iw, ih, ir),
                      fill="#ffffff", fill_rule="evenodd"))
    items.append(rect(1.5, 1.5, CW - 3, CH - 3, CR, fill="none", stroke="#9aa0b4", stroke_width=2.2))
    items.append(rect(ix, iy, iw, ih, ir, fill="none", stroke="#d9a93a", stroke_width=3))
    items.append(rect(ix + 7, iy + 7, iw - 14, ih - 14, ir - 4, fill="none", stroke="#f2c14e", stroke_width=1.4,
                      stroke_opacity=0.8))
    # centre medallion
    gold = doc.lin([(0, "#fff0a8"), (45, "#f7c948"), (100, "#b9780c")])
    items.append(ellipse(125, 175, 62, 82, fill="#5e0612", stroke="#f2c14e", stroke_width=1.4, stroke_opacity=0.6))
    items.append(ellipse(125, 175, 54, 72, fill=doc.rad([(0, "#1d2f57"), (100, NAVY_DEEP)]), stroke=gold,
                         stroke_width=5))
    items.append(ellipse(125, 175, 46, 63, fill="none", stroke="#f2c14e", stroke_width=1, stroke_dasharray="2 4"))
    # crown + K monogram
    items.append(path("M103,152 L99,128 L113,140 L125,120 L137,140 L151,128 L147,152 Z", fill=gold,
                      stroke=GOLD_DARK, stroke_width=1.5, stroke_linejoin="round"))
    for (x, y) in ((99, 128), (125, 120), (151, 128)):
        items.append(circle(x, y, 3.5, fill="#fff3c4", stroke=GOLD_DARK, stroke_width=1))
    items.extend(text_group("K", 125, 162, 56, [
        {"stroke": "#07101f", "width": 26},
        {"stroke": gold, "width": 15},
    ]))
    # corner suits
    for (cx, cy, s) in ((40, 40, "S"), (210, 40, "H"), (40, 310, "D"), (210, 310, "C")):
        items.append(circle(cx, cy, 15, fill="#5e0612", stroke="#f2c14e", stroke_width=1.5))
        items.append(pip(s, cx, cy, 17, fill="#ffd36b"))
    return items


def make_card_back():
    doc = Doc(CW, CH)
    doc.add(card_back_items(doc))
    save("cards/back", doc)


def make_cards():
    for colours, folder in ((FOUR_COLOURS, "cards/four"), (TWO_COLOURS, "cards")):
        SUIT_COLOURS.clear()
        SUIT_COLOURS.update(colours)
        for s in SUITS:
            for r in RANKS:
                make_card(r, s, folder)
    make_card_back()
    make_card_outline()


def make_card_outline():
    """A white ring around a card (drawn tinted behind a playable card of the hand)."""
    doc = Doc(CW, CH)
    doc.add(rect(5, 5, CW - 10, CH - 10, CR + 4, fill="none", stroke="#ffffff", stroke_width=10))
    save("ui/card_outline", doc)


# --------------------------------------------------------------------------
# Tables and room backgrounds
# --------------------------------------------------------------------------
TABLES = [
    # felt centre, felt edge, rim kind, rim light, rim dark, trim
    {"name": "green", "felt": ("#3fae62", "#0c4f28"), "rim": "leather", "rim_c": ("#7a4a2a", "#2d170b"),
     "trim": "gold", "bg": ("#1b3a31", "#06120e"), "bg_accent": "#3fae62"},
    {"name": "blue", "felt": ("#3f86d9", "#0b2c63"), "rim": "wood", "rim_c": ("#8a5a34", "#3a200e"),
     "trim": "gold", "bg": ("#18305a", "#050b18"), "bg_accent": "#3f86d9"},
    {"name": "red", "felt": ("#cf3b35", "#5a0c10"), "rim": "leather", "rim_c": ("#3a3a44", "#0c0c10"),
     "trim": "gold", "bg": ("#3d1418", "#0e0405"), "bg_accent": "#cf3b35"},
    {"name": "purple", "felt": ("#9b4fc4", "#36104f"), "rim": "leather", "rim_c": ("#4a2038", "#160712"),
     "trim": "gold", "bg": ("#2e1743", "#0a0513"), "bg_accent": "#9b4fc4"},
    {"name": "teal", "felt": ("#22b8a0", "#07463f"), "rim": "wood", "rim_c": ("#6e4426", "#24120a"),
     "trim": "gold", "bg": ("#0f3638", "#031011"), "bg_accent": "#22b8a0"},
    {"name": "charcoal", "felt": ("#585a66", "#15161b"), "rim": "leather", "rim_c": ("#23232a", "#050507"),
     "trim": "gold", "bg": ("#2a2a31", "#07070a"), "bg_accent": "#fca311"},
]


def make_table(i, t):
    W, H = 1400, 800
    doc = Doc(W, H)
    cx, cy = 700, 392
    rl, rd = t["rim_c"]
    fl, fd = t["felt"]
    # soft shadow under the table
    doc.add(rad_ellipse(doc, cx, cy + 14, 698, 386, [(0, "#000000", 0.6), (90, "#000000", 0.45),
                                                    (100, "#000000", 0)]))
    # rim
    doc.add(ellipse(cx, cy, 682, 378, fill=doc.lin([(0, lighten(rl, 0.18)), (45, rl), (100, rd)]),
                    stroke=darken(rd, 0.4), stroke_width=4))
    if t["rim"] == "wood":
        # wood grain: thin rings of varying tone
        for k, (rx, ry, op, c) in enumerate((
                (670, 367, 0.25, lighten(rl, 0.3)), (662, 359, 0.18, darken(rl, 0.3)),
                (652, 350, 0.22, lighten(rl, 0.25)), (644, 342, 0.16, darken(rl, 0.35)),
                (636, 334, 0.2, lighten(rl, 0.2)))):
            doc.add(ellipse(cx, cy, rx, ry, fill="none", stroke=c, stroke_width=2.2 if k % 2 else 3.2,
                            stroke_opacity=op))
    else:
        # padded leather: a stitched seam
        doc.add(ellipse(cx, cy, 657, 353, fill="none", stroke=lighten(rl, 0.55), stroke_width=2.4,
                        stroke_dasharray="12 9", stroke_opacity=0.55))
    # rim sheen (top)
    doc.add(ellipse(cx, cy - 6, 672, 366, fill="none", stroke="#ffffff", stroke_width=5, stroke_opacity=0.1))
    # gold trim ring
    doc.add(ellipse(cx, cy, 630, 328, fill=doc.lin([(0, "#fff0a8"), (30, "#f7c948"), (70, "#c58a12"),
                                                    (100, "#8a5a06")])))
    doc.add(ellipse(cx, cy, 630, 328, fill="none", stroke=darken(rd, 0.3), stroke_width=2))
    # felt
    doc.add(rad_ellipse(doc, cx, cy, 620, 318, [(0, lighten(fl, 0.1)), (50, fl), (88, mix(fl, fd, 0.6)),
                                                (100, fd)], gcy=46))
    # inner shadow under the rim
    doc.add(rad_ellipse(doc, cx, cy, 620, 318, [(0, "#000000", 0), (90, "#000000", 0),
                                                (100, "#000000", 0.35)]))
    # printed line and centre emblem
    doc.add(ellipse(cx, cy, 500, 228, fill="none", stroke="#ffffff", stroke_width=3, stroke_opacity=0.13))
    doc.add(ellipse(cx, cy, 488, 217, fill="none", stroke="#ffffff", stroke_width=1.2, stroke_opacity=0.09))
    em = []
    em.append(ellipse(cx, cy, 120, 70, fill="none", stroke="#ffffff", stroke_width=3))
    for (dx, dy, s) in ((-58, 0, "S"), (-20, 0, "H"), (20, 0, "C"), (58, 0, "D")):
        em.append(pip(s, cx + dx, cy + dy, 34, fill="#ffffff"))
    doc.add(g(em, opacity=0.07))
    save("table/felt_%d" % i, doc)


def make_bg(i, t):
    W, H = 1920, 1080
    doc = Doc(W, H)
    c0, c1 = t["bg"]
    doc.add(rad_rect(doc, 0, 0, W, H, [(0, lighten(c0, 0.07)), (45, c0), (100, c1)], gcy=42, gr=72))
    # faint wallpaper: staggered suit pips in a diamond lattice
    pattern = []
    step_x, step_y = 160, 140
    for row in range(-1, 9):
        for col in range(-1, 14):
            x = col * step_x + (step_x / 2 if row % 2 else 0)
            y = row * step_y + 40
            s = SUITS[(row + col) % 4]
            pattern.append(pip(s, x, y, 38, fill="#ffffff"))
    doc.add(g(pattern, opacity=0.035))
    lat = []
    for c in range(-1200, 3200, 80):
        for (x0, y0, x1, y1) in ((c, 0, c + 1080, 1080), (c, 0, c - 1080, 1080)):
            s = clip_segment(x0, y0, x1, y1, 0, 0, W, H)
            if s:
                lat.append("M%s,%s L%s,%s" % tuple(f(v) for v in s))
    doc.add(path(" ".join(lat), fill="none", stroke="#ffffff", stroke_width=1, stroke_opacity=0.025))
    # soft light pools
    doc.add(rad_ellipse(doc, 960, 420, 1000, 480, [(0, t["bg_accent"], 0.14), (60, t["bg_accent"], 0.05),
                                                  (100, t["bg_accent"], 0)]))
    doc.add(rad_ellipse(doc, 960, -60, 820, 300, [(0, "#ffffff", 0.09), (100, "#ffffff", 0)]))
    # a few soft out-of-focus lights
    for (bx, by, br, op) in ((210, 180, 90, 0.07), (380, 90, 46, 0.06), (1650, 160, 110, 0.06),
                             (1480, 70, 40, 0.07), (1780, 420, 60, 0.05), (120, 520, 70, 0.05),
                             (1120, 70, 30, 0.06), (760, 110, 24, 0.06)):
        doc.add(circle(bx, by, br, fill=doc.rad([(0, lighten(t["bg_accent"], 0.5), op * 1.4),
                                                 (70, lighten(t["bg_accent"], 0.4), op),
                                                 (100, lighten(t["bg_accent"], 0.4), 0)])))
    # vignette
    doc.add(rad_rect(doc, 0, 0, W, H, [(0, "#000000", 0), (55, "#000000", 0), (100, "#000000", 0.6)], gr=71))
    # darker floor at the bottom
    doc.add(rect(0, 820, W, 260, fill=doc.lin([(0, "#000000", 0), (100, "#000000", 0.4)])))
    save("table/bg_%d" % i, doc)


def make_tables():
    for i, t in enumerate(TABLES):
        make_table(i, t)
        make_bg(i, t)


# --------------------------------------------------------------------------
# Avatars (200 x 200)
# --------------------------------------------------------------------------
AVATARS = [
    # bg colours, skin, hair colour, hair style, shirt, extras
    dict(bg=("#4fd1c5", "#1d7f86"), skin="#f5cba7", hair="#6b3e1f", style="quiff", shirt="#3a7bd5",
         extras=[], brows="#4a2a14"),
    dict(bg=("#c084fc", "#6b2fa8"), skin="#fbd9bf", hair="#f2c14e", style="long", shirt="#ef476f",
         extras=["earrings_pearl", "lashes"], brows="#b8862a"),
    dict(bg=("#ffb347", "#d9661f"), skin="#8d5a3b", hair="#1c1410", style="short", shirt="#2a9d5c",
         extras=["beard", "glasses_square"], brows="#140e0b"),
    dict(bg=("#6fa8ff", "#2746a6"), skin="#c98e62", hair="#1e1512", style="bun", shirt="#e63946",
         extras=["earrings_hoop", "lashes"], brows="#1e1512"),
    dict(bg=("#8ee08a", "#2e8b57"), skin="#e8b58f", hair="#d7d7dc", style="bald", shirt="#8a5a34",
         extras=["moustache", "glasses_round"], brows="#b9b9c2"),
    dict(bg=("#ff9ec4", "#d1497f"), skin="#fde1cc", hair="#d9561f", style="pigtails", shirt="#ffd166",
         extras=["freckles", "bow", "lashes"], brows="#a8401a"),
    dict(bg=("#7f8cff", "#27318f"), skin="#f1c8a0", hair="#17141a", style="cap", shirt="#e85d04",
         extras=["hoodie"], brows="#17141a"),
    dict(bg=("#ff7b6b", "#b8292f"), skin="#6e4630", hair="#241914", style="afro", shirt="#8338ec",
         extras=["headband", "earrings_hoop", "lashes"], brows="#1a120e"),
]


def make_avatar(i, a):
    doc = Doc(200, 200)
    cx, cy, R = 100, 100, 96
    doc.add(circle(cx, cy, R, fill=doc.rad([(0, lighten(a["bg"][0], 0.25)), (60, a["bg"][0]), (100, a["bg"][1])],
                                           cy=35, r=65)))
    # subtle rays in the background
    rays = []
    for k in range(12):
        a0, a1 = k * 30, k * 30 + 12
        p0, p1 = polar(cx, cy, 94, a0), polar(cx, cy, 94, a1)
        rays.append("M%s,%s L%s,%s L%s,%s Z" % (f(cx), f(cy), f(p0[0]), f(p0[1]), f(p1[0]), f(p1[1])))
    doc.add(path(" ".join(rays), fill="#ffffff", opacity=0.08))
    skin = a["skin"]
    sk_d = darken(skin, 0.13)
    hair = a["hair"]
    hair_d = darken(hair, 0.22)
    style = a["style"]
    ex = a["extras"]
    hy = 88  # head centre

    # ----- hair behind the head
    if style == "long":
        doc.add(path("M52,96 C48,52 72,34 100,34 C128,34 152,52 148,96 L154,168 C138,178 120,172 114,160 "
                     "L86,160 C80,172 62,178 46,168 Z", fill=hair, stroke=hair_d, stroke_width=2))
    if style == "bun":
        doc.add(circle(100, 34, 20, fill=hair, stroke=hair_d, stroke_width=2))
        doc.add(path("M88,40 Q100,46 112,40", fill="none", stroke=hair_d, stroke_width=2))
    if style == "afro":
        pts = []
        for k in range(14):
            ang = k * 360 / 14.0
            px_, py_ = polar(100, 82, 54, ang)
            pts.append(circle(px_, py_, 20, fill=hair))
        doc.add(pts)
        doc.add(circle(100, 82, 56, fill=hair))
    if style == "pigtails":
        for sx in (-1, 1):
            doc.add(ellipse(100 + sx * 58, 104, 16, 26, fill=hair, stroke=hair_d, stroke_width=2,
                            transform="rotate(%d %d 104)" % (-sx * 18, 100 + sx * 58)))
            doc.add(circle(100 + sx * 46, 84, 6, fill="#ef476f"))

    # ----- body (clipped to the circle by following its arc)
    sh = a["shirt"]
    yb = 150
    xl = cx - math.sqrt(R * R - (yb + 30 - cy) ** 2)
    xr = cx + math.sqrt(R * R - (yb + 30 - cy) ** 2)
    yl = yb + 30
    body_d = ("M%s,%s C%s,%s %s,%s 100,%s C%s,%s %s,%s %s,%s A%s,%s 0 0 1 %s,%s Z" % (
        f(xl), f(yl), f(xl + 4), f(yb - 8), f(70), f(yb - 14), f(yb - 16), f(130), f(yb - 14), f(xr - 4),
        f(yb - 8), f(xr), f(yl), f(R), f(R), f(xl), f(yl)))
    # neck
    doc.add(rect(86, 118, 28, 30, 8, fill=sk_d))
    doc.add(path(body_d, fill=doc.lin([(0, lighten(sh, 0.15)), (100, darken(sh, 0.2))]),
                 stroke=darken(sh, 0.3), stroke_width=2))
    if "hoodie" in ex:
        doc.add(path("M70,138 C76,156 124,156 130,138 C124,146 76,146 70,138 Z", fill=darken(sh, 0.2)))
        doc.add(line(92, 150, 90, 172, stroke="#ffffff", stroke_width=3, stroke_linecap="round"))
        doc.add(line(108, 150, 110, 172, stroke="#ffffff", stroke_width=3, stroke_linecap="round"))
    else:
        doc.add(path("M84,136 Q100,152 116,136", fill="none", stroke=darken(sh, 0.35), stroke_width=3,
                     stroke_linecap="round"))
        doc.add(path("M86,134 Q100,146 114,134 L114,130 L86,130 Z", fill=sk_d))

    # ----- ears, head
    doc.add(ellipse(61, hy + 4, 8, 11, fill=sk_d))
    doc.add(ellipse(139, hy + 4, 8, 11, fill=sk_d))
    doc.add(ellipse(100, hy, 39, 44, fill=doc.lin([(0, lighten(skin, 0.08)), (100, darken(skin, 0.04))])))
    if "earrings_hoop" in ex:
        doc.add(circle(61, hy + 20, 7, fill="none", stroke=GOLD, stroke_width=3))
        doc.add(circle(139, hy + 20, 7, fill="none", stroke=GOLD, stroke_width=3))
    if "earrings_pearl" in ex:
        doc.add(circle(61, hy + 16, 4, fill="#ffffff", stroke="#d9d0c0", stroke_width=1))
        doc.add(circle(139, hy + 16, 4, fill="#ffffff", stroke="#d9d0c0", stroke_width=1))

    # ----- face
    ey = hy + 2
    for ex_ in (84, 116):
        doc.add(ellipse(ex_, ey, 5.5, 7, fill="#1e1a2a"))
        doc.add(circle(ex_ + 1.8, ey - 2.4, 1.9, fill="#ffffff"))
    if "lashes" in ex:
        doc.add(path("M77,%s L74,%s M91,%s L94,%s M109,%s L106,%s M123,%s L126,%s" % (
            f(ey - 5), f(ey - 8), f(ey - 5), f(ey - 8), f(ey - 5), f(ey - 8), f(ey - 5), f(ey - 8)),
            stroke="#1e1a2a", stroke_width=2, stroke_linecap="round"))
    doc.add(path("M76,%s Q84,%s 92,%s M108,%s Q116,%s 124,%s" % (
        f(ey - 13), f(ey - 18), f(ey - 13), f(ey - 13), f(ey - 18), f(ey - 13)),
        fill="none", stroke=a["brows"], stroke_width=3.4, stroke_linecap="round"))
    doc.add(path("M96,%s Q100,%s 104,%s" % (f(ey + 12), f(ey + 16), f(ey + 12)), fill="none",
                 stroke=darken(skin, 0.3), stroke_width=2.4, stroke_linecap="round"))
    doc.add(circle(74, ey + 16, 7, fill="#ff6f7d", opacity=0.3))
    doc.add(circle(126, ey + 16, 7, fill="#ff6f7d", opacity=0.3))
    if "freckles" in ex:
        for (x, y) in ((70, ey + 12), (75, ey + 16), (79, ey + 12), (121, ey + 12), (125, ey + 16), (130, ey + 12)):
            doc.add(circle(x, y, 1.3, fill="#b8643a", opacity=0.8))
    if "beard" in ex:
        doc.add(path("M62,%s C62,%s 80,%s 100,%s C120,%s 138,%s 138,%s C134,%s 126,%s 118,%s "
                     "C112,%s 88,%s 82,%s C74,%s 66,%s 62,%s Z" % (
                         f(hy + 2), f(hy + 40), f(hy + 52), f(hy + 52), f(hy + 52), f(hy + 40), f(hy + 2),
                         f(hy + 16), f(hy + 22), f(hy + 22), f(hy + 18), f(hy + 18), f(hy + 22), f(hy + 22),
                         f(hy + 16), f(hy + 2)), fill=hair))
        doc.add(path("M86,%s C92,%s 108,%s 114,%s C108,%s 92,%s 86,%s Z" % (
            f(hy + 26), f(hy + 22), f(hy + 22), f(hy + 26), f(hy + 30), f(hy + 30), f(hy + 26)), fill=hair_d))
    # mouth: a big open smile
    my = hy + 24
    doc.add(path("M86,%s Q100,%s 114,%s Q100,%s 86,%s Z" % (f(my), f(my + 4), f(my), f(my + 18), f(my)),
                 fill="#8c1c2c", stroke="#6a1020", stroke_width=1.5, stroke_linejoin="round"))
    doc.add(path("M90,%s Q100,%s 110,%s L110,%s Q100,%s 90,%s Z" % (
        f(my + 1.5), f(my + 4.5), f(my + 1.5), f(my + 4), f(my + 7), f(my + 4)), fill="#ffffff"))
    doc.add(path("M94,%s Q100,%s 106,%s Q100,%s 94,%s Z" % (f(my + 11), f(my + 8), f(my + 11), f(my + 15), f(my + 11)),
                 fill="#ff7a8a"))
    if "moustache" in ex:
        doc.add(path("M80,%s C86,%s 96,%s 100,%s C104,%s 114,%s 120,%s C116,%s 106,%s 100,%s "
                     "C94,%s 84,%s 80,%s Z" % (
                         f(my - 2), f(my - 12), f(my - 12), f(my - 7), f(my - 12), f(my - 12), f(my - 2),
                         f(my - 4), f(my - 4), f(my - 2), f(my - 4), f(my - 4), f(my - 2)),
                     fill=hair, stroke=hair_d, stroke_width=1.5))

    # ----- hair in front
    if style == "quiff":
        doc.add(path("M60,86 C56,52 76,36 102,36 C126,36 146,50 140,86 C136,72 130,64 122,60 "
                     "C110,66 90,66 76,62 C68,68 62,76 60,86 Z", fill=hair, stroke=hair_d, stroke_width=2))
        doc.add(path("M76,62 C80,40 108,30 128,40 C116,40 100,48 94,62 Z", fill=lighten(hair, 0.12)))
    if style == "long":
        doc.add(path("M60,92 C58,56 78,42 100,42 C124,42 142,56 140,92 C132,76 120,62 102,58 "
                     "C96,70 80,80 60,92 Z", fill=hair, stroke=hair_d, stroke_width=2))
        doc.add(path("M102,58 C116,62 128,70 136,82", fill="none", stroke=lighten(hair, 0.3), stroke_width=3,
                     stroke_linecap="round"))
    if style == "short":
        doc.add(path("M61,84 C58,54 78,42 100,42 C122,42 142,54 139,84 C134,70 128,62 120,58 "
                     "C106,62 92,62 80,58 C72,62 64,72 61,84 Z", fill=hair))
    if style == "bun":
        doc.add(path("M61,86 C58,56 78,44 100,44 C122,44 142,56 139,86 C132,70 118,60 100,60 "
                     "C82,60 68,70 61,86 Z", fill=hair, stroke=hair_d, stroke_width=2))
        doc.add(path("M100,46 Q104,54 100,60", fill="none", stroke=lighten(hair, 0.25), stroke_width=2))
    if style == "bald":
        doc.add(path("M61,98 C58,82 60,72 66,66 C66,78 68,88 70,100 Z", fill=hair))
        doc.add(path("M139,98 C142,82 140,72 134,66 C134,78 132,88 130,100 Z", fill=hair))
        doc.add(ellipse(86, 58, 12, 6, fill="#ffffff", opacity=0.35, transform="rotate(-20 86 58)"))
    if style == "pigtails":
        doc.add(path("M61,88 C58,56 78,42 100,42 C122,42 142,56 139,88 C130,72 118,64 108,62 "
                     "L100,72 L92,62 C82,64 70,72 61,88 Z", fill=hair, stroke=hair_d, stroke_width=2))
    if style == "cap":
        doc.add(path("M61,82 C60,66 64,62 70,60 L130,60 C136,62 140,66 139,82 Z", fill=hair))
        doc.add(path("M60,70 C58,38 78,26 100,26 C122,26 142,38 140,70 Z",
                     fill=doc.lin([(0, lighten("#e63946", 0.15)), (100, darken("#e63946", 0.15))]),
                     stroke=darken("#e63946", 0.35), stroke_width=2))
        doc.add(path("M56,72 C80,62 120,62 168,70 C170,76 164,80 156,80 C124,74 84,74 58,80 Z",
                     fill=darken("#e63946", 0.2), stroke=darken("#e63946", 0.4), stroke_width=2))
        doc.add(circle(100, 27, 5, fill=darken("#e63946", 0.25)))
        doc.add(circle(100, 48, 12, fill="#ffffff"))
        doc.add(pip("S", 100, 48, 14, fill="#e63946"))
    if style == "afro":
        doc.add(path("M62,80 C60,50 80,40 100,40 C120,40 140,50 138,80 C128,66 116,60 100,60 "
                     "C84,60 72,66 62,80 Z", fill=hair))
    if "headband" in ex:
        doc.add(path("M60,72 C76,54 124,54 140,72 L138,82 C122,66 78,66 62,82 Z", fill="#ef476f",
                     stroke=darken("#ef476f", 0.3), stroke_width=1.5))
    if "bow" in ex:
        doc.add(path("M100,44 L84,34 C78,32 76,48 84,52 Z M100,44 L116,34 C122,32 124,48 116,52 Z",
                     fill="#ef476f", stroke=darken("#ef476f", 0.3), stroke_width=2, stroke_linejoin="round"))
        doc.add(circle(100, 44, 6, fill=darken("#ef476f", 0.15)))
    if "glasses_square" in ex:
        doc.add(rect(70, ey - 11, 26, 22, 6, fill="#ffffff", fill_opacity=0.18, stroke="#1b1b22", stroke_width=3.5))
        doc.add(rect(104, ey - 11, 26, 22, 6, fill="#ffffff", fill_opacity=0.18, stroke="#1b1b22", stroke_width=3.5))
        doc.add(line(96, ey - 2, 104, ey - 2, stroke="#1b1b22", stroke_width=3.5))
        doc.add(line(62, ey - 6, 70, ey - 4, stroke="#1b1b22", stroke_width=3))
        doc.add(line(138, ey - 6, 130, ey - 4, stroke="#1b1b22", stroke_width=3))
    if "glasses_round" in ex:
        doc.add(circle(84, ey, 13, fill="#ffffff", fill_opacity=0.18, stroke="#c58a12", stroke_width=3))
        doc.add(circle(116, ey, 13, fill="#ffffff", fill_opacity=0.18, stroke="#c58a12", stroke_width=3))
        doc.add(path("M97,%s Q100,%s 103,%s" % (f(ey - 2), f(ey - 5), f(ey - 2)), fill="none",
                     stroke="#c58a12", stroke_width=3))

    # ----- frame ring
    doc.add(path(circle_d(cx, cy, 100) + " " + circle_d(cx, cy, 91, ccw=True),
                 fill=doc.lin([(0, "#fff0a8"), (40, "#f7c948"), (100, "#b9780c")]), fill_rule="evenodd"))
    doc.add(circle(cx, cy, 91, fill="none", stroke=darken(a["bg"][1], 0.35), stroke_width=2))
    doc.add(circle(cx, cy, 99, fill="none", stroke=GOLD_DARK, stroke_width=1.5))
    save("avatars/avatar_%d" % i, doc)


def make_avatars():
    for i, a in enumerate(AVATARS):
        make_avatar(i, a)


# --------------------------------------------------------------------------
# Icons (128 x 128).  White glyphs with a soft drop shadow; gold for the
# coin, star and trophy, a coloured gift.
# --------------------------------------------------------------------------
def gold_grad(doc):
    return doc.lin([(0, "#fff3b0"), (35, "#ffd166"), (70, "#fca311"), (100, "#c46d00")])


def shadowed(doc, glyph):
    """glyph(colour) -> list of elements; draws a shadow then the white glyph."""
    return [g(glyph("#000000"), transform="translate(0,4)", opacity=0.28), g(glyph("#ffffff"))]


def speaker(c):
    return [path("M18,50 L38,50 L64,26 C67,24 70,25 70,29 L70,99 C70,103 67,104 64,102 L38,78 L18,78 "
                 "C15,78 14,76 14,74 L14,54 C14,52 15,50 18,50 Z", fill=c)]


def icon_sound_on(doc):
    def gl(c):
        return speaker(c) + [
            path("M82,48 C88,54 88,74 82,80", fill="none", stroke=c, stroke_width=9, stroke_linecap="round"),
            path("M94,34 C108,48 108,80 94,94", fill="none", stroke=c, stroke_width=9, stroke_linecap="round")]
    return shadowed(doc, gl)


def icon_sound_off(doc):
    def gl(c):
        return speaker(c) + [path("M84,48 L112,80 M112,48 L84,80", stroke=c, stroke_width=10,
                                  stroke_linecap="round")]
    return shadowed(doc, gl)


def phone(c):
    return [rect(40, 14, 48, 100, 12, fill="none", stroke=c, stroke_width=9),
            circle(64, 98, 5, fill=c), rect(56, 24, 16, 5, 2.5, fill=c)]


def icon_vibration_on(doc):
    def gl(c):
        w = "M%s,40 L%s,52 L%s,64 L%s,76 L%s,88"
        return phone(c) + [
            path(w % (26, 16, 26, 16, 26), fill="none", stroke=c, stroke_width=7, stroke_linecap="round",
                 stroke_linejoin="round"),
            path(w % (102, 112, 102, 112, 102), fill="none", stroke=c, stroke_width=7, stroke_linecap="round",
                 stroke_linejoin="round")]
    return shadowed(doc, gl)


def icon_vibration_off(doc):
    def gl(c):
        return phone(c) + [line(20, 20, 108, 108, stroke=c, stroke_width=10, stroke_linecap="round")]
    return shadowed(doc, gl)


def icon_settings(doc):
    teeth = 8
    pts = []
    ro, ri = 54, 40
    for k in range(teeth):
        base = k * 360.0 / teeth
        for (da, r) in ((-17, ri), (-10, ro), (10, ro), (17, ri)):
            pts.append(polar(64, 64, r, base + da))
    d = pts_d(pts) + " " + circle_d(64, 64, 17, ccw=True)

    def gl(c):
        return [path(d, fill=c, fill_rule="evenodd", stroke=c, stroke_width=4, stroke_linejoin="round")]
    return shadowed(doc, gl)


def icon_pause(doc):
    def gl(c):
        return [rect(34, 22, 22, 84, 8, fill=c), rect(72, 22, 22, 84, 8, fill=c)]
    return shadowed(doc, gl)


def icon_home(doc):
    d = ("M64,16 L116,60 C119,63 117,68 113,68 L104,68 L104,106 C104,110 101,112 98,112 L78,112 L78,84 "
         "L50,84 L50,112 L30,112 C27,112 24,110 24,106 L24,68 L15,68 C11,68 9,63 12,60 Z")

    def gl(c):
        return [path(d, fill=c, stroke=c, stroke_width=3, stroke_linejoin="round")]
    return shadowed(doc, gl)


def icon_info(doc):
    d = circle_d(64, 64, 50) + " " + circle_d(64, 38, 8, ccw=True) + " " + rrect_d(56, 54, 16, 44, 6)

    def gl(c):
        return [path(d, fill=c, fill_rule="evenodd")]
    return shadowed(doc, gl)


def icon_trophy(doc):
    gg = gold_grad(doc)
    dk = "#a35400"
    items = [
        g([path("M34,22 L94,22 L92,60 C90,78 78,88 64,88 C50,88 38,78 36,60 Z", fill="#000"),
           rect(40, 104, 48, 14, 4, fill="#000")], transform="translate(0,4)", opacity=0.28),
        path("M36,32 C18,32 14,44 16,52 C18,64 30,70 40,70", fill="none", stroke=dk, stroke_width=11,
             stroke_linecap="round"),
        path("M92,32 C110,32 114,44 112,52 C110,64 98,70 88,70", fill="none", stroke=dk, stroke_width=11,
             stroke_linecap="round"),
        path("M36,32 C18,32 14,44 16,52 C18,64 30,70 40,70", fill="none", stroke=gg, stroke_width=6,
             stroke_linecap="round"),
        path("M92,32 C110,32 114,44 112,52 C110,64 98,70 88,70", fill="none", stroke=gg, stroke_width=6,
             stroke_linecap="round"),
        path("M58,86 L70,86 L72,102 L56,102 Z", fill=gg, stroke=dk, stroke_width=3, stroke_linejoin="round"),
        rect(40, 100, 48, 18, 5, fill=gg, stroke=dk, stroke_width=3),
        rect(50, 106, 28, 6, 3, fill=dk, opacity=0.5),
        path("M32,18 L96,18 L94,58 C92,78 80,90 64,90 C48,90 36,78 34,58 Z", fill=gg, stroke=dk,
             stroke_width=3.5, stroke_linejoin="round"),
        path("M42,26 L50,26 L50,56 C50,66 54,72 58,76 C48,74 42,66 42,56 Z", fill="#ffffff", opacity=0.45),
        poly(star_pts(70, 50, 15, 6.5), fill="#fff3b0", stroke=dk, stroke_width=2, stroke_linejoin="round"),
    ]
    return items


def icon_store(doc):
    aw = ("M14,44 L24,16 L104,16 L114,44 C114,52 108,58 100,58 C92,58 86,52 86,44 C86,52 80,58 72,58 "
          "C64,58 58,52 58,44 C58,52 52,58 44,58 C36,58 30,52 30,44 C30,52 24,58 18,58 C15,58 14,52 14,44 Z")
    body = rrect_d(22, 62, 84, 50, 6) + " " + rrect_d(34, 74, 24, 38, 3) + " " + rrect_d(68, 74, 26, 20, 3)

    def gl(c):
        return [path(aw, fill=c, stroke=c, stroke_width=3, stroke_linejoin="round"),
                path(body, fill=c, fill_rule="evenodd")]
    items = shadowed(doc, gl)
    # awning stripes in gold to give the store some character (on the white version only)
    items.append(path("M34,16 L28,44 L44,44 L46,16 Z M70,16 L72,44 L86,44 L82,16 Z M106,16 L104,16 "
                      "L114,44 L114,44 Z", fill="#fca311", opacity=0.9))
    return items


def icon_gift(doc):
    red = doc.lin([(0, "#ff6b6b"), (100, "#c1121f")])
    red2 = doc.lin([(0, "#e63946"), (100, "#9d0208")])
    gg = gold_grad(doc)
    dk = "#7a0010"
    return [
        g([rect(16, 42, 96, 26, 6, fill="#000"), rect(22, 62, 84, 52, 6, fill="#000")],
          transform="translate(0,4)", opacity=0.28),
        rect(22, 62, 84, 52, 6, fill=red2, stroke=dk, stroke_width=3),
        rect(16, 42, 96, 26, 6, fill=red, stroke=dk, stroke_width=3),
        rect(55, 42, 18, 72, 2, fill=gg, stroke="#a35400", stroke_width=2),
        path("M62,42 C50,18 24,20 30,34 C34,42 50,42 62,42 Z", fill=gg, stroke="#a35400", stroke_width=3,
             stroke_linejoin="round"),
        path("M66,42 C78,18 104,20 98,34 C94,42 78,42 66,42 Z", fill=gg, stroke="#a35400", stroke_width=3,
             stroke_linejoin="round"),
        rect(22, 46, 30, 8, 4, fill="#ffffff", opacity=0.3),
    ]


def icon_play(doc):
    d = "M40,22 C40,16 45,13 50,16 L104,58 C108,61 108,67 104,70 L50,112 C45,115 40,112 40,106 Z"

    def gl(c):
        return [path(d, fill=c, stroke=c, stroke_width=4, stroke_linejoin="round")]
    return shadowed(doc, gl)


def icon_restart(doc):
    p0 = polar(64, 66, 38, 40)
    p1 = polar(64, 66, 38, 330)
    d = "M%s,%s A38,38 0 1 1 %s,%s" % (f(p0[0]), f(p0[1]), f(p1[0]), f(p1[1]))

    def gl(c):
        return [path(d, fill="none", stroke=c, stroke_width=13, stroke_linecap="round"),
                path("M70,8 L100,30 L68,46 Z", fill=c, stroke=c, stroke_width=5, stroke_linejoin="round",
                     transform="rotate(-8 80 28)")]
    return shadowed(doc, gl)


def icon_close(doc):
    def gl(c):
        return [path("M32,32 L96,96 M96,32 L32,96", stroke=c, stroke_width=18, stroke_linecap="round")]
    return shadowed(doc, gl)


def icon_back(doc):
    def gl(c):
        return [path("M104,64 L28,64 M58,32 L26,64 L58,96", fill="none", stroke=c, stroke_width=16,
                     stroke_linecap="round", stroke_linejoin="round")]
    return shadowed(doc, gl)


def icon_star(doc):
    gg = gold_grad(doc)
    pts = star_pts(64, 68, 56, 25)
    return [
        poly(pts, fill="#000000", opacity=0.28, transform="translate(0,4)", stroke="#000", stroke_width=8,
             stroke_linejoin="round"),
        poly(pts, fill=gg, stroke="#b86e00", stroke_width=6, stroke_linejoin="round"),
        poly(star_pts(64, 68, 38, 17), fill="#ffffff", opacity=0.18),
        path("M64,24 L54,52 L40,52", fill="none", stroke="#ffffff", stroke_width=4, stroke_opacity=0.6,
             stroke_linecap="round", stroke_linejoin="round"),
    ]


def icon_lock(doc):
    body = rrect_d(22, 56, 84, 62, 12) + " " + circle_d(64, 80, 9, ccw=True) + " " + rrect_d(60, 82, 8, 22, 3)

    def gl(c):
        return [path("M40,58 L40,42 C40,24 52,14 64,14 C76,14 88,24 88,42 L88,58", fill="none", stroke=c,
                     stroke_width=12, stroke_linecap="round"),
                path(body, fill=c, fill_rule="evenodd")]
    return shadowed(doc, gl)


def icon_video(doc):
    body = rrect_d(8, 30, 78, 68, 14) + " " + "M38,48 L38,80 L62,64 Z"

    def gl(c):
        return [path(body, fill=c, fill_rule="evenodd"),
                path("M92,56 L116,40 C118,39 120,40 120,42 L120,86 C120,88 118,89 116,88 L92,72 Z", fill=c,
                     stroke=c, stroke_width=4, stroke_linejoin="round")]
    return shadowed(doc, gl)


def icon_user(doc):
    def gl(c):
        return [circle(64, 42, 25, fill=c),
                path("M18,112 C18,86 38,72 64,72 C90,72 110,86 110,112 C110,116 108,118 104,118 L24,118 "
                     "C20,118 18,116 18,112 Z", fill=c)]
    return shadowed(doc, gl)


def icon_exit(doc):
    def gl(c):
        return [path("M60,18 L26,18 C22,18 20,20 20,24 L20,104 C20,108 22,110 26,110 L60,110", fill="none",
                     stroke=c, stroke_width=12, stroke_linecap="round", stroke_linejoin="round"),
                path("M52,64 L106,64 M86,42 L108,64 L86,86", fill="none", stroke=c, stroke_width=13,
                     stroke_linecap="round", stroke_linejoin="round")]
    return shadowed(doc, gl)


def icon_more(doc):
    def gl(c):
        return [circle(28, 64, 13, fill=c), circle(64, 64, 13, fill=c), circle(100, 64, 13, fill=c)]
    return shadowed(doc, gl)


def coin_items(doc, cx=64, cy=64, r=56):
    """A gold coin with a crowned K embossed."""
    s = r / 56.0
    gg = doc.lin([(0, "#fff3b0"), (40, "#ffd166"), (75, "#fca311"), (100, "#c46d00")])
    face = doc.rad([(0, "#ffe27a"), (70, "#fcb626"), (100, "#e08a00")], cx=40, cy=35, r=70)
    items = [
        circle(cx, cy + 4 * s, r, fill="#000000", opacity=0.25),
        circle(cx, cy + 3 * s, r, fill="#a35400"),
        circle(cx, cy, r, fill=gg, stroke="#a35400", stroke_width=3 * s),
        circle(cx, cy, r * 0.78, fill=face, stroke="#c46d00", stroke_width=3 * s),
        circle(cx, cy, r * 0.70, fill="none", stroke="#fff3b0", stroke_width=1.5 * s, stroke_opacity=0.7,
               stroke_dasharray="%s %s" % (f(3 * s), f(4 * s))),
    ]
    items.extend(text_group("K", cx + 1 * s, cy - 24 * s, 48 * s, [
        {"stroke": "#b05e00", "width": 30, "dy": 2.5 * s},
        {"stroke": "#fff6cf", "width": 18},
    ]))
    items.append(path("M%s,%s A%s,%s 0 0 1 %s,%s" % (
        f(cx - r * 0.62), f(cy - r * 0.3), f(r * 0.68), f(r * 0.68), f(cx - r * 0.05), f(cy - r * 0.68)),
        fill="none", stroke="#ffffff", stroke_width=5 * s, stroke_linecap="round", stroke_opacity=0.7))
    return items


def icon_coin(doc):
    return coin_items(doc)


ICONS = {
    "coin": icon_coin, "sound_on": icon_sound_on, "sound_off": icon_sound_off,
    "vibration_on": icon_vibration_on, "vibration_off": icon_vibration_off, "settings": icon_settings,
    "pause": icon_pause, "home": icon_home, "info": icon_info, "trophy": icon_trophy, "store": icon_store,
    "gift": icon_gift, "play": icon_play, "restart": icon_restart, "close": icon_close, "back": icon_back,
    "star": icon_star, "lock": icon_lock, "video": icon_video, "user": icon_user, "exit": icon_exit,
    "more": icon_more,
}


def make_icons():
    for name, fn in ICONS.items():
        doc = Doc(128, 128)
        doc.add(fn(doc))
        save("icons/" + name, doc)


# --------------------------------------------------------------------------
# UI pieces
# --------------------------------------------------------------------------
def gold_frame_grad(doc):
    return doc.lin([(0, "#fff0a8"), (25, "#ffd166"), (55, "#fca311"), (80, "#d98a00"), (100, "#fff0a8")])


def make_panel(light=False):
    W, H = 800, 600
    doc = Doc(W, H)
    # drop shadow
    doc.add(rect(8, 16, W - 16, H - 20, 44, fill="#000000", opacity=0.35))
    # gold frame
    doc.add(rect(4, 4, W - 8, H - 12, 44, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=3))
    if light:
        body = doc.lin([(0, "#fffdf7"), (60, "#f6efe0"), (100, "#e8dcc4")])
        inner_line = "#d9c49a"
    else:
        body = doc.lin([(0, "#2a4073"), (35, "#1b2c52"), (100, "#0d1830")])
        inner_line = "#3f5a94"
    doc.add(rect(16, 16, W - 32, H - 36, 34, fill=body, stroke="#8a5200", stroke_width=2))
    # top sheen and bottom shade
    doc.add(rect(20, 20, W - 40, 180, 30, fill=doc.lin([(0, "#ffffff", 0.16 if not light else 0.6),
                                                        (100, "#ffffff", 0)])))
    doc.add(rect(26, 26, W - 52, H - 56, 28, fill="none", stroke=inner_line, stroke_width=2,
                 stroke_opacity=0.7))
    # corner studs
    for (x, y) in ((40, 40), (W - 40, 40), (40, H - 48), (W - 40, H - 48)):
        doc.add(circle(x, y, 7, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=1.5))
        doc.add(circle(x - 2, y - 2, 2, fill="#ffffff", opacity=0.8))
    save("ui/panel_light" if light else "ui/panel", doc)


BUTTONS = {
    "green": ("#8ef07a", "#3cbf3a", "#1f8a26", "#0f5a16"),
    "blue": ("#8cc8ff", "#3a8ef0", "#1f5bc4", "#0e3478"),
    "red": ("#ff9a8a", "#f0483a", "#c4201f", "#780e10"),
    "gold": ("#fff0a0", "#ffc93a", "#f08c00", "#8a4a00"),
    "grey": ("#e6e9f0", "#aab2c2", "#7a8496", "#434b5a"),
}


def make_button(name, cols):
    W, H = 400, 120
    hi, mid, lo, edge = cols
    doc = Doc(W, H)
    doc.add(rect(4, 12, W - 8, H - 14, 52, fill="#000000", opacity=0.3))
    doc.add(rect(4, 10, W - 8, H - 16, 50, fill=edge))
    doc.add(rect(4, 4, W - 8, H - 18, 50, fill=doc.lin([(0, hi), (45, mid), (100, lo)]),
                 stroke=edge, stroke_width=3))
    doc.add(rect(10, 9, W - 20, H - 28, 45, fill="none", stroke="#ffffff", stroke_width=2, stroke_opacity=0.35))
    doc.add(rect(26, 12, W - 52, 40, 20, fill=doc.lin([(0, "#ffffff", 0.7), (100, "#ffffff", 0.08)])))
    doc.add(ellipse(52, 26, 14, 6, fill="#ffffff", opacity=0.8))
    doc.add(circle(74, 24, 3.5, fill="#ffffff", opacity=0.8))
    save("ui/button_" + name, doc)


def make_round_button():
    doc = Doc(128, 128)
    doc.add(circle(64, 68, 60, fill="#000000", opacity=0.3))
    doc.add(circle(64, 66, 58, fill="#0b1428"))
    doc.add(circle(64, 62, 58, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=2))
    doc.add(circle(64, 62, 50, fill=doc.lin([(0, "#3f63b0"), (50, "#22386b"), (100, "#101c38")]),
                   stroke="#8a5200", stroke_width=2))
    doc.add(path("M24,52 C28,28 46,16 64,16 C82,16 100,28 104,52 C90,44 78,42 64,42 C50,42 38,44 24,52 Z",
                 fill="#ffffff", opacity=0.22))
    doc.add(ellipse(40, 34, 8, 4, fill="#ffffff", opacity=0.7, transform="rotate(-35 40 34)"))
    save("ui/round_button", doc)


def ribbon_shape(doc, W, y0, h, main, dark, edge, inset=70, tail=None, bend=18):
    """A horizontal ribbon with folded, notched tails. Returns elements."""
    cx = W / 2.0
    tail = tail or h * 0.8
    items = []
    ty = y0 + h * 0.28
    th = h * 0.86
    # tails (behind)
    for sgn in (-1, 1):
        x_in = cx + sgn * (W / 2.0 - inset - 10)
        x_out = cx + sgn * (W / 2.0 - 6)
        notch = cx + sgn * (W / 2.0 - 6 - tail * 0.45)
        d = pts_d([(x_in, ty + bend), (x_out, ty + bend), (notch, ty + bend + th / 2.0),
                   (x_out, ty + th + bend), (x_in, ty + th + bend)])
        items.append(path(d, fill=doc.lin([(0, dark), (100, darken(dark, 0.3))]), stroke=edge, stroke_width=3,
                          stroke_linejoin="round"))
        # fold
        xf = cx + sgn * (W / 2.0 - inset)
        items.append(path(pts_d([(xf, y0 + h + bend * 0.2), (xf - sgn * 0, ty + th + bend),
                                 (xf - sgn * 28, ty + th + bend - 2), (xf - sgn * 28, y0 + h)]),
                          fill=darken(dark, 0.45)))
    # main band with a gentle arch
    xl, xr = inset, W - inset
    d = ("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        f(xl), f(y0 + bend), f(cx), f(y0 - bend), f(xr), f(y0 + bend), f(xr), f(y0 + h + bend), f(cx),
        f(y0 + h - bend), f(xl), f(y0 + h + bend)))
    items.append(path(d, fill=doc.lin([(0, lighten(main, 0.25)), (50, main), (100, darken(main, 0.25))]),
                      stroke=edge, stroke_width=4, stroke_linejoin="round"))
    # gold piping along both edges
    items.append(path("M%s,%s Q%s,%s %s,%s" % (f(xl + 10), f(y0 + bend + 8), f(cx), f(y0 - bend + 8),
                                              f(xr - 10), f(y0 + bend + 8)),
                      fill="none", stroke=GOLD_LIGHT, stroke_width=3, stroke_opacity=0.9))
    items.append(path("M%s,%s Q%s,%s %s,%s" % (f(xl + 10), f(y0 + h + bend - 8), f(cx), f(y0 + h - bend - 8),
                                              f(xr - 10), f(y0 + h + bend - 8)),
                      fill="none", stroke=GOLD_LIGHT, stroke_width=3, stroke_opacity=0.9))
    # sheen
    items.append(path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        f(xl + 12), f(y0 + bend + 12), f(cx), f(y0 - bend + 12), f(xr - 12), f(y0 + bend + 12),
        f(xr - 12), f(y0 + bend + h * 0.38), f(cx), f(y0 - bend + h * 0.38), f(xl + 12), f(y0 + bend + h * 0.38)),
        fill="#ffffff", opacity=0.14))
    return items


def sparkle(cx, cy, r, fill="#ffffff", op=1.0):
    k = r * 0.22
    d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
        f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy), f(cx + k), f(cy + k), f(cx), f(cy + r),
        f(cx - k), f(cy + k), f(cx - r), f(cy), f(cx - k), f(cy - k), f(cx), f(cy - r))
    return path(d, fill=fill, opacity=op)


def rays_path(cx, cy, r, n, width_deg, start=0.0):
    parts = []
    for k in range(n):
        a = start + k * 360.0 / n
        p0 = polar(cx, cy, r, a - width_deg / 2.0)
        p1 = polar(cx, cy, r, a + width_deg / 2.0)
        parts.append("M%s,%s L%s,%s L%s,%s Z" % (f(cx), f(cy), f(p0[0]), f(p0[1]), f(p1[0]), f(p1[1])))
    return " ".join(parts)


def make_banner_krosh():
    W, H = 900, 300
    doc = Doc(W, H)
    cx, cy = 450, 150
    # glow + rays, kept inside the canvas (rays are a square, scaled flat)
    doc.add(rad_ellipse(doc, cx, cy, 440, 148, [(0, "#fff3b0", 0.85), (35, "#fca311", 0.45), (100, "#fca311", 0)]))
    doc.add(g(path(rays_path(0, 0, 445, 28, 7), fill=doc.rad([(0, "#fff3b0", 1), (55, "#ffd166", 0.5),
                                                              (100, "#ffd166", 0)])),
              transform="translate(%s,%s) scale(1,0.335)" % (cx, cy)))
    # starburst plate behind the ribbon
    doc.add(poly(star_pts(cx, cy, 142, 112, n=18), fill=doc.rad([(0, "#ffe27a"), (100, "#f08c00")]),
                 stroke="#8a4a00", stroke_width=4, stroke_linejoin="round", transform="translate(0,0)"))
    doc.add(circle(cx, cy, 104, fill=doc.lin([(0, "#2a4073"), (100, "#0d1830")]), stroke="#fff0a8",
                   stroke_width=4))
    # ribbon
    doc.add(ribbon_shape(doc, W, 92, 112, "#e63946", "#a4161a", "#5a0a0c", inset=70, bend=14, tail=120))
    # sparkles
    for (x, y, r, op) in ((120, 60, 16, 0.95), (790, 70, 20, 0.95), (210, 250, 12, 0.85), (700, 252, 14, 0.9),
                          (330, 40, 10, 0.8), (600, 34, 12, 0.85), (860, 200, 9, 0.7), (44, 190, 10, 0.7)):
        doc.add(sparkle(x, y, r, "#fff8d6", op))
    for (x, y) in ((280, 70), (640, 232), (560, 62), (250, 226)):
        doc.add(circle(x, y, 4, fill="#ffffff", opacity=0.8))
    save("ui/banner_krosh", doc)


def title_layers(sw):
    return [
        {"stroke": "#000000", "width": sw + 22, "dy": 7, "opacity": 0.45},
        {"stroke": "#0b1428", "width": sw + 20},
        {"stroke": "#fff0a8", "width": sw + 7},
        {"stroke": None, "width": sw},  # gold gradient filled in by caller
        {"stroke": "#ffffff", "width": sw * 0.16, "dx": -1.5, "dy": -2.5, "opacity": 0.4},
    ]


def draw_title(doc, s, cx, top, height, sw=24, tracking=30, gold=None):
    layers = title_layers(sw)
    layers[3]["stroke"] = gold or doc.lin([(0, "#fff3b0"), (40, "#ffd166"), (62, "#fca311"), (100, "#d25a00")])
    return text_group(s, cx, top, height, layers, tracking=tracking)


def mini_card(doc, rank, suit, x, y, angle, scale):
    """A whole card face inside the current document."""
    items = card_base(doc)
    if rank == "back":
        items = card_back_items(doc)
    elif rank == "A":
        items += ace_center(doc, suit)
    elif rank in ("K", "Q", "J"):
        items += court_card(doc, rank, suit)
    else:
        for (px_, py_) in pip_layout(int(rank)):
            items.append(pip(suit, px_, py_, 42, rot=py_ > PIP_MID + 1))
    if rank != "back":
        idx = card_index(doc, rank, suit)
        items += idx
        items.append(g(idx, transform="rotate(180 125 175)"))
    shadow = rect(1.5, 8, CW - 3, CH - 3, CR, fill="#000000", opacity=0.35)
    return g([shadow] + items, transform="translate(%s,%s) rotate(%s) scale(%s) translate(-125,-350)" % (
        f(x), f(y), f(angle), f(scale)))


def make_title_card():
    W, H = 1200, 500
    doc = Doc(W, H)
    cx = 600
    # glow and rays
    doc.add(rad_ellipse(doc, cx, 230, 590, 245, [(0, "#fff3b0", 0.55), (40, "#fca311", 0.22), (100, "#fca311", 0)]))
    doc.add(g(path(rays_path(0, 0, 590, 28, 6), fill=doc.rad([(0, "#fff3b0", 0.5), (60, "#ffd166", 0.18),
                                                              (100, "#ffd166", 0)])),
              transform="translate(%s,230) scale(1,0.42)" % cx))
    # fan of cards, pivot under the cards
    fan = [("back", "S", -40), ("J", "C", -20), ("A", "S", 0), ("K", "H", 20), ("Q", "D", 40)]
    for rank, suit, ang in fan:
        doc.add(mini_card(doc, rank, suit, cx, 318, ang, 0.74))
    # soft shade behind the name so it reads on any background
    doc.add(rad_ellipse(doc, cx, 372, 580, 110, [(0, "#07101f", 0.75), (70, "#07101f", 0.5), (100, "#07101f", 0)]))
    doc.add(draw_title(doc, "DORRIK KROSH", cx, 318, 104, sw=26, tracking=26))
    # sparkles
    for (x, y, r) in ((170, 110, 18), (1040, 90, 22), (1110, 300, 12), (96, 330, 12), (300, 40, 10),
                      (900, 30, 12)):
        doc.add(sparkle(x, y, r, "#fff8d6", 0.95))
    save("ui/title_card", doc)


def make_logo_small():
    W, H = 400, 160
    doc = Doc(W, H)
    doc.add(rad_ellipse(doc, 200, 80, 196, 78, [(0, "#fca311", 0.35), (100, "#fca311", 0)]))
    doc.add(draw_title(doc, "DORRIK", 200, 14, 52, sw=22, tracking=26))
    doc.add(draw_title(doc, "KROSH", 200, 86, 60, sw=22, tracking=26))
    for (x, sname, gr) in ((34, "S", [(0, "#6d7896"), (100, "#1b1d2b")]), (366, "H", [(0, "#ff8a8a"), (100, "#c1121f")])):
        doc.add(pip(sname, x, 116, 40, fill="#0b1428", stroke="#0b1428", stroke_width=22, stroke_linejoin="round"))
        doc.add(pip(sname, x, 116, 40, fill="#fff0a8", stroke="#fff0a8", stroke_width=9, stroke_linejoin="round"))
        doc.add(pip(sname, x, 116, 40, fill=doc.lin(gr)))
    save("ui/logo_small", doc)


def make_turn_ring():
    doc = Doc(256, 256)
    c = 128
    doc.add(circle(c, c, 127, fill=doc.rad([(0, "#ffd166", 0), (72, "#ffd166", 0), (84, "#ffd166", 0.55),
                                            (90, "#fff3b0", 0.7), (96, "#ffd166", 0.35), (100, "#ffd166", 0)])))
    circ = 2 * math.pi * 112
    doc.add(circle(c, c, 112, fill="none", stroke="#fca311", stroke_width=10, stroke_opacity=0.5))
    n = 18
    dash = circ / n
    doc.add(circle(c, c, 112, fill="none", stroke="#fff3b0", stroke_width=8,
                   stroke_dasharray="%s %s" % (f(dash * 0.55), f(dash * 0.45)), stroke_linecap="round"))
    # a bright comet arc so the rotation reads clearly
    p0 = polar(c, c, 112, -60)
    p1 = polar(c, c, 112, 20)
    doc.add(path("M%s,%s A112,112 0 0 1 %s,%s" % (f(p0[0]), f(p0[1]), f(p1[0]), f(p1[1])), fill="none",
                 stroke="#ffffff", stroke_width=12, stroke_linecap="round", stroke_opacity=0.9))
    doc.add(circle(p1[0], p1[1], 10, fill="#ffffff"))
    doc.add(circle(p1[0], p1[1], 18, fill=doc.rad([(0, "#ffffff", 0.9), (100, "#ffffff", 0)])))
    save("ui/turn_ring", doc)


def make_seat_frame():
    W, H = 260, 300
    doc = Doc(W, H)
    doc.add(rect(6, 12, W - 12, H - 14, 30, fill="#000000", opacity=0.35))
    doc.add(rect(4, 4, W - 8, H - 10, 30, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=2))
    doc.add(rect(10, 10, W - 20, H - 22, 25, fill=doc.lin([(0, "#2a4073"), (45, "#18284a"), (100, "#0b1428")]),
                 fill_opacity=0.96))
    doc.add(rect(12, 12, W - 24, 70, 22, fill=doc.lin([(0, "#ffffff", 0.14), (100, "#ffffff", 0)])))
    # avatar recess
    doc.add(circle(130, 108, 90, fill="#07101f", stroke=gold_frame_grad(doc), stroke_width=5))
    doc.add(circle(130, 108, 84, fill="none", stroke="#3f5a94", stroke_width=2, stroke_opacity=0.7))
    # name band
    doc.add(rect(20, 208, 220, 40, 20, fill="#07101f", stroke="#c58a12", stroke_width=2))
    # card count pill with a tiny card
    doc.add(rect(72, 254, 116, 30, 15, fill=doc.lin([(0, "#fff0a8"), (100, "#e08a00")]), stroke="#8a5200",
                 stroke_width=2))
    doc.add(rect(80, 257, 18, 24, 3, fill="#ffffff", stroke="#8a5200", stroke_width=1.5,
                 transform="rotate(-10 89 269)"))
    doc.add(rect(84, 258, 18, 24, 3, fill=doc.lin([(0, "#c8202c"), (100, "#7a0610")]), stroke="#ffffff",
                 stroke_width=1.5, transform="rotate(8 93 270)"))
    save("ui/seat_frame", doc)


def make_progress():
    W, H = 1000, 60
    doc = Doc(W, H)
    doc.add(rect(2, 2, W - 4, H - 4, 28, fill=doc.lin([(0, "#050a16"), (100, "#1b2c52")]), stroke="#c58a12",
                 stroke_width=3))
    doc.add(rect(8, 8, W - 16, 14, 7, fill="#000000", opacity=0.35))
    save("ui/progress_bg", doc)
    doc = Doc(W, H)
    doc.add(rect(4, 4, W - 8, H - 8, 26, fill=doc.lin([(0, "#fff3b0"), (40, "#ffc93a"), (100, "#e07800")]),
                 stroke="#8a4a00", stroke_width=2))
    doc.add(rect(16, 9, W - 32, 16, 8, fill="#ffffff", opacity=0.5))
    save("ui/progress_fill", doc)


def make_slider():
    W, H = 600, 40
    doc = Doc(W, H)
    doc.add(rect(2, 6, W - 4, H - 12, 14, fill=doc.lin([(0, "#050a16"), (100, "#24386a")]), stroke="#c58a12",
                 stroke_width=2))
    doc.add(rect(10, 9, W - 20, 6, 3, fill="#000000", opacity=0.35))
    save("ui/slider_bg", doc)
    doc = Doc(W, H)
    doc.add(rect(3, 7, W - 6, H - 14, 13, fill=doc.lin([(0, "#9ef07a"), (50, "#3cbf3a"), (100, "#1f8a26")]),
                 stroke="#0f5a16", stroke_width=2))
    doc.add(rect(12, 10, W - 24, 6, 3, fill="#ffffff", opacity=0.5))
    save("ui/slider_fill", doc)


def make_input_box():
    W, H = 700, 100
    doc = Doc(W, H)
    doc.add(rect(3, 3, W - 6, H - 6, 22, fill=doc.lin([(0, "#e3e8f2"), (18, "#ffffff"), (100, "#f7f9fc")]),
                 stroke="#22355e", stroke_width=4))
    doc.add(rect(10, 8, W - 20, 10, 5, fill="#000000", opacity=0.07))
    doc.add(rect(9, 9, W - 18, H - 18, 17, fill="none", stroke="#fca311", stroke_width=1.5, stroke_opacity=0.5))
    save("ui/input_box", doc)


def make_flat():
    doc = Doc(16, 16)
    doc.add(rect(0, 0, 16, 16, fill="#000000"))
    save("ui/dim", doc)
    doc = Doc(16, 16)
    doc.add(rect(0, 0, 16, 16, fill="#ffffff"))
    save("ui/white", doc)
    doc = Doc(256, 256)
    doc.add(circle(128, 128, 128, fill=doc.rad([(0, "#ffffff", 1), (25, "#ffffff", 0.7), (55, "#ffffff", 0.25),
                                                (100, "#ffffff", 0)])))
    save("ui/glow", doc)


def make_toggles():
    for on in (True, False):
        W, H = 200, 100
        doc = Doc(W, H)
        doc.add(rect(4, 12, W - 8, H - 20, 40, fill="#000000", opacity=0.3))
        track = (doc.lin([(0, "#2c8f2a"), (100, "#6fe05a")]) if on
                 else doc.lin([(0, "#3b4352"), (100, "#7a8496")]))
        doc.add(rect(4, 8, W - 8, H - 20, 40, fill=track, stroke="#0b1428", stroke_width=3))
        doc.add(rect(14, 14, W - 28, 18, 9, fill="#000000", opacity=0.18))
        if on:
            doc.add(path("M42,48 L54,60 L76,36", fill="none", stroke="#ffffff", stroke_width=9,
                         stroke_linecap="round", stroke_linejoin="round"))
        else:
            doc.add(circle(148, 48, 15, fill="none", stroke="#ffffff", stroke_width=7, stroke_opacity=0.85))
        kx = 150 if on else 50
        doc.add(circle(kx, 52, 36, fill="#000000", opacity=0.3))
        doc.add(circle(kx, 48, 36, fill=doc.lin([(0, "#ffffff"), (100, "#d3d9e4")]), stroke="#8a93a6",
                       stroke_width=2))
        doc.add(ellipse(kx - 8, 32, 16, 8, fill="#ffffff", opacity=0.9))
        save("ui/toggle_on" if on else "ui/toggle_off", doc)


def make_checkmark():
    doc = Doc(128, 128)
    d = "M22,66 L50,94 L106,32"
    doc.add(path(d, fill="none", stroke="#000000", stroke_width=30, stroke_linecap="round",
                 stroke_linejoin="round", opacity=0.3, transform="translate(0,5)"))
    doc.add(path(d, fill="none", stroke="#ffffff", stroke_width=30, stroke_linecap="round", stroke_linejoin="round"))
    doc.add(path(d, fill="none", stroke=doc.lin([(0, "#9ef07a"), (100, "#1f8a26")]), stroke_width=18,
                 stroke_linecap="round", stroke_linejoin="round"))
    save("ui/checkmark", doc)


def make_hilo():
    for name, cols, up in (("hi", BUTTONS["green"], True), ("lo", BUTTONS["red"], False)):
        hi, mid, lo, edge = cols
        doc = Doc(200, 200)
        doc.add(rect(8, 14, 184, 182, 44, fill="#000000", opacity=0.3))
        doc.add(rect(8, 14, 184, 178, 44, fill=edge))
        doc.add(rect(8, 6, 184, 178, 44, fill=doc.lin([(0, hi), (45, mid), (100, lo)]), stroke=edge,
                     stroke_width=4))
        doc.add(rect(22, 14, 156, 64, 30, fill=doc.lin([(0, "#ffffff", 0.55), (100, "#ffffff", 0.05)])))
        if up:
            d = "M100,34 L154,96 L122,96 L122,150 L78,150 L78,96 L46,96 Z"
        else:
            d = "M100,156 L154,94 L122,94 L122,40 L78,40 L78,94 L46,94 Z"
        doc.add(path(d, fill="#000000", opacity=0.3, transform="translate(0,5)", stroke="#000000",
                     stroke_width=10, stroke_linejoin="round"))
        doc.add(path(d, fill="#ffffff", stroke=darken(edge, 0.2), stroke_width=10, stroke_linejoin="round"))
        doc.add(path(d, fill="#ffffff", stroke="#ffffff", stroke_width=4, stroke_linejoin="round"))
        save("ui/hilo_" + name, doc)


def make_ribbon():
    W, H = 900, 140
    doc = Doc(W, H)
    doc.add(ribbon_shape(doc, W, 14, 84, "#e63946", "#a4161a", "#5a0a0c", inset=90, bend=12))
    save("ui/ribbon", doc)


WHEEL_COLOURS = ["#e63946", "#fca311", "#2a9d8f", "#3a86ff", "#8338ec", "#ef476f", "#06d6a0", "#ffb703",
                 "#118ab2", "#fb5607"]


def make_wheel():
    doc = Doc(800, 800)
    c = 400
    doc.add(circle(c, c + 8, 396, fill="#000000", opacity=0.35))
    doc.add(circle(c, c, 394, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=4))
    doc.add(circle(c, c, 366, fill="#0b1428"))
    R = 352
    for i, col in enumerate(WHEEL_COLOURS):
        a0, a1 = -18 + 36 * i, 18 + 36 * i
        p0, p1 = polar(c, c, R, a0), polar(c, c, R, a1)
        d = "M%s,%s L%s,%s A%s,%s 0 0 1 %s,%s Z" % (f(c), f(c), f(p0[0]), f(p0[1]), f(R), f(R), f(p1[0]), f(p1[1]))
        doc.add(path(d, fill=col))
        # lighter outer band on each segment
        q0, q1 = polar(c, c, R - 2, a0 + 1), polar(c, c, R - 2, a1 - 1)
        r0, r1 = polar(c, c, R - 60, a1 - 1.6), polar(c, c, R - 60, a0 + 1.6)
        d2 = "M%s,%s A%s,%s 0 0 1 %s,%s L%s,%s A%s,%s 0 0 0 %s,%s Z" % (
            f(q0[0]), f(q0[1]), f(R - 2), f(R - 2), f(q1[0]), f(q1[1]), f(r0[0]), f(r0[1]), f(R - 60), f(R - 60),
            f(r1[0]), f(r1[1]))
        doc.add(path(d2, fill="#ffffff", opacity=0.14))
    # depth: darker towards the hub, highlight at the top-left
    doc.add(circle(c, c, R, fill=doc.rad([(0, "#000000", 0.35), (35, "#000000", 0.08), (80, "#000000", 0),
                                          (100, "#000000", 0.12)])))
    doc.add(path("M%s,%s A%s,%s 0 0 1 %s,%s Q%s,%s %s,%s Z" % (
        f(c - R + 20), f(c - 20), f(R - 20), f(R - 20), f(c + 120), f(c - R + 40), f(c - 40), f(c - 160),
        f(c - R + 20), f(c - 20)), fill="#ffffff", opacity=0.1))
    # dividers
    divs = []
    for i in range(10):
        p = polar(c, c, R, -18 + 36 * i)
        divs.append("M%s,%s L%s,%s" % (f(c), f(c), f(p[0]), f(p[1])))
    doc.add(path(" ".join(divs), stroke="#8a5200", stroke_width=8, stroke_linecap="round"))
    doc.add(path(" ".join(divs), stroke="#ffd166", stroke_width=4, stroke_linecap="round"))
    doc.add(circle(c, c, R, fill="none", stroke="#ffd166", stroke_width=4))
    # bulbs on the rim
    for k in range(20):
        p = polar(c, c, 380, k * 18)
        on = k % 2 == 0
        doc.add(circle(p[0], p[1], 12, fill=doc.rad([(0, "#ffffff", 0.9), (100, "#fff3b0", 0)])) if on else "")
        doc.add(circle(p[0], p[1], 7, fill="#ffffff" if on else "#ffe9a8", stroke="#8a5200", stroke_width=1.5))
    # hub
    doc.add(circle(c, c + 4, 66, fill="#000000", opacity=0.35))
    doc.add(circle(c, c, 64, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=3))
    doc.add(circle(c, c, 48, fill=doc.lin([(0, "#2a4073"), (100, "#0b1428")]), stroke="#8a5200", stroke_width=2))
    doc.add(poly(star_pts(c, c, 30, 13), fill=doc.lin([(0, "#fff3b0"), (100, "#fca311")]), stroke="#8a5200",
                 stroke_width=2, stroke_linejoin="round"))
    save("ui/wheel", doc)


def make_needle():
    doc = Doc(100, 160)
    d = "M50,156 L17,70 A36,36 0 1 1 83,70 Z"
    doc.add(path(d, fill="#000000", opacity=0.3, transform="translate(0,3)"))
    doc.add(path(d, fill=doc.lin([(0, "#ff8a8a"), (50, "#e63946"), (100, "#9d0208")]), stroke="#fff0a8",
                 stroke_width=5, stroke_linejoin="round"))
    doc.add(path(d, fill="none", stroke="#8a5200", stroke_width=1.5, stroke_linejoin="round"))
    doc.add(circle(50, 50, 18, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=2))
    doc.add(circle(50, 50, 8, fill="#0b1428"))
    doc.add(ellipse(36, 30, 9, 5, fill="#ffffff", opacity=0.6, transform="rotate(-40 36 30)"))
    save("ui/needle", doc)


def make_ad_panel():
    W, H = 1920, 1080
    doc = Doc(W, H)
    doc.add(rad_rect(doc, 0, 0, W, H, [(0, "#3a2470"), (50, "#1a1840"), (100, "#070818")], gcy=45, gr=70))
    doc.add(g(path(rays_path(0, 0, 1400, 32, 5.5), fill=doc.rad([(0, "#ffffff", 0.12), (60, "#ffffff", 0.04),
                                                                 (100, "#ffffff", 0)])),
              transform="translate(960,480) scale(1,0.75)"))
    doc.add(rad_ellipse(doc, 960, 480, 760, 420, [(0, "#fca311", 0.22), (60, "#fca311", 0.06), (100, "#fca311", 0)]))
    # scattered cards in the corners
    for (rank, suit, x, y, ang, sc) in (("A", "S", 220, 420, -24, 0.8), ("K", "H", 340, 440, -6, 0.8),
                                        ("back", "S", 1600, 430, 20, 0.8), ("Q", "D", 1720, 470, 34, 0.8),
                                        ("back", "S", 180, 1140, -14, 0.7), ("J", "C", 1760, 1150, 12, 0.7)):
        doc.add(g(mini_card(doc, rank, suit, x, y, ang, sc), opacity=0.55))
    # coins
    for (x, y, r) in ((430, 860, 40), (500, 930, 30), (1460, 880, 44), (1540, 960, 28), (1380, 980, 22)):
        doc.add(g(coin_items(doc, x, y, r), opacity=0.8))
    for (x, y, r) in ((300, 180, 22), (1650, 140, 26), (980, 90, 16), (140, 700, 14), (1820, 720, 18),
                      (760, 980, 14), (1200, 1010, 12)):
        doc.add(sparkle(x, y, r, "#fff8d6", 0.8))
    # frame
    doc.add(rect(24, 24, W - 48, H - 48, 40, fill="none", stroke="#fca311", stroke_width=4, stroke_opacity=0.5))
    doc.add(rect(38, 38, W - 76, H - 76, 30, fill="none", stroke="#fca311", stroke_width=1.5, stroke_opacity=0.35))
    doc.add(rad_rect(doc, 0, 0, W, H, [(0, "#000000", 0), (60, "#000000", 0), (100, "#000000", 0.5)], gr=71))
    save("ui/ad_panel", doc)


def make_medals():
    for n, (c_hi, c_mid, c_lo, c_edge), strap in (
            (1, ("#fff3b0", "#ffc93a", "#e07800", "#8a4a00"), ("#e63946", "#a4161a")),
            (2, ("#ffffff", "#cfd6e2", "#8a94a8", "#4a5266"), ("#3a86ff", "#1f4fb0"))):
        doc = Doc(128, 128)
        # straps
        doc.add(path("M30,4 L54,4 L72,56 L50,60 Z", fill=strap[1]))
        doc.add(path("M98,4 L74,4 L56,56 L78,60 Z", fill=strap[0]))
        doc.add(path("M80,4 L74,4 L62,40", fill="none", stroke="#ffffff", stroke_width=3, stroke_opacity=0.5))
        doc.add(circle(64, 82, 42, fill="#000000", opacity=0.3, transform="translate(0,3)"))
        doc.add(circle(64, 80, 42, fill=doc.lin([(0, c_hi), (50, c_mid), (100, c_lo)]), stroke=c_edge,
                       stroke_width=3))
        doc.add(poly(star_pts(64, 80, 36, 30, n=16), fill="none", stroke=c_edge, stroke_width=1.5,
                     stroke_opacity=0.6))
        doc.add(circle(64, 80, 28, fill=doc.lin([(0, c_mid), (100, c_hi)]), stroke=c_edge, stroke_width=2))
        doc.add(text_group(str(n), 64, 63, 34, [
            {"stroke": c_edge, "width": 24, "dy": 1},
            {"stroke": "#ffffff", "width": 13},
        ]))
        doc.add(path("M30,66 A36,36 0 0 1 52,44", fill="none", stroke="#ffffff", stroke_width=4, stroke_opacity=0.7,
                     stroke_linecap="round"))
        save("ui/rank_%d" % n, doc)


def make_dorrik_badge():
    doc = Doc(128, 128)
    doc.add(circle(64, 70, 54, fill="#000000", opacity=0.3))
    doc.add(circle(64, 67, 54, fill=doc.lin([(0, "#c084fc"), (100, "#5b21b6")]), stroke="#2e1065", stroke_width=3))
    doc.add(circle(64, 67, 47, fill="none", stroke="#ffffff", stroke_width=2, stroke_opacity=0.35,
                   stroke_dasharray="4 5"))
    grey = doc.lin([(0, "#b9bec9"), (100, "#6e7584")])
    # donkey ears
    for sgn in (-1, 1):
        t = "rotate(%d %d 74)" % (sgn * 38, 64 + sgn * 18)
        doc.add(ellipse(64 + sgn * 18, 40, 11, 30, fill=grey, stroke="#343a46", stroke_width=3, transform=t))
        doc.add(ellipse(64 + sgn * 18, 44, 5, 20, fill="#ff9fb5", transform=t))
    # face band (a cheeky muzzle)
    doc.add(ellipse(64, 88, 30, 22, fill=doc.lin([(0, "#d9dde5"), (100, "#9aa1ae")]), stroke="#343a46",
                    stroke_width=3))
    doc.add(ellipse(54, 92, 4, 5, fill="#343a46"))
    doc.add(ellipse(74, 92, 4, 5, fill="#343a46"))
    doc.add(path("M52,102 Q64,110 76,102", fill="none", stroke="#343a46", stroke_width=3, stroke_linecap="round"))
    doc.add(circle(50, 74, 4, fill="#1e1a2a"))
    doc.add(circle(78, 74, 4, fill="#1e1a2a"))
    doc.add(circle(51.5, 72.5, 1.3, fill="#ffffff"))
    doc.add(circle(79.5, 72.5, 1.3, fill="#ffffff"))
    # clown cone hat with dots and a pompom
    hat = "M40,60 L64,6 L88,60 C78,66 50,66 40,60 Z"
    doc.add(path(hat, fill=doc.lin([(0, "#ffd166"), (100, "#fb8500")]), stroke="#8a4a00", stroke_width=3,
                 stroke_linejoin="round"))
    for (x, y, r, col) in ((58, 44, 4, "#e63946"), (72, 50, 3.5, "#3a86ff"), (66, 30, 3.2, "#06d6a0"),
                           (54, 56, 3, "#3a86ff"), (76, 38, 2.6, "#e63946")):
        doc.add(circle(x, y, r, fill=col))
    doc.add(path("M38,60 C50,68 78,68 90,60 L90,66 C78,74 50,74 38,66 Z", fill="#ffffff", stroke="#8a4a00",
                 stroke_width=2))
    doc.add(circle(64, 7, 8, fill="#e63946", stroke="#7a0010", stroke_width=2))
    doc.add(circle(61, 4, 2.5, fill="#ffffff", opacity=0.7))
    save("ui/dorrik_badge", doc)


def make_app_icon():
    doc = Doc(256, 256)
    doc.add(rect(6, 10, 244, 242, 52, fill="#000000", opacity=0.3))
    doc.add(rect(6, 6, 244, 240, 52, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=3))
    doc.add(rect(16, 16, 224, 220, 44, fill=doc.rad([(0, "#2f4a85"), (60, "#182a50"), (100, "#0b1428")], cy=40)))
    doc.add(g(path(rays_path(0, 0, 120, 16, 8), fill=doc.rad([(0, "#ffd166", 0.35), (100, "#ffd166", 0)])),
              transform="translate(128,124)"))
    # back card
    back = card_back_items(doc)
    doc.add(g([rect(1.5, 8, CW - 3, CH - 3, CR, fill="#000000", opacity=0.35)] + back,
              transform="translate(104,132) rotate(-16) scale(0.5) translate(-125,-175)"))
    # front card with a big K
    front = card_base(doc)
    front.extend(text_group("K", 125, 70, 170, [{"stroke": CARD_RED, "width": 21}]))
    front.append(pip("H", 125, 290, 70))
    front.extend(text_group("K", 32, 18, 40, [{"stroke": CARD_RED, "width": 18}]))
    doc.add(g([rect(1.5, 10, CW - 3, CH - 3, CR, fill="#000000", opacity=0.35)] + front,
              transform="translate(150,132) rotate(12) scale(0.5) translate(-125,-175)"))
    doc.add(path("M40,40 C60,24 100,20 130,22", fill="none", stroke="#ffffff", stroke_width=5, stroke_opacity=0.25,
                 stroke_linecap="round"))
    save("app/icon", doc)


def make_ui():
    make_panel(False)
    make_panel(True)
    for name, cols in BUTTONS.items():
        make_button(name, cols)
    make_round_button()
    make_banner_krosh()
    make_title_card()
    make_logo_small()
    make_turn_ring()
    make_seat_frame()
    make_progress()
    make_slider()
    make_input_box()
    make_flat()
    make_toggles()
    make_checkmark()
    make_hilo()
    make_ribbon()
    make_wheel()
    make_needle()
    make_ad_panel()
    make_medals()
    make_dorrik_badge()
    make_app_icon()


# --------------------------------------------------------------------------
# Key list and a self check (no renderer needed)
# --------------------------------------------------------------------------
def expected_keys():
    """Sprite key -> (width, height) of its view box."""
    keys = {}
    for s_ in SUITS:
        for r in RANKS:
            keys["cards/%s%s" % (r, s_)] = (250, 350)
            keys["cards/four/%s%s" % (r, s_)] = (250, 350)
    keys["cards/back"] = (250, 350)
    for i in range(6):
        keys["table/felt_%d" % i] = (1400, 800)
        keys["table/bg_%d" % i] = (1920, 1080)
    for i in range(8):
        keys["avatars/avatar_%d" % i] = (200, 200)
    for name in ("coin", "sound_on", "sound_off", "vibration_on", "vibration_off", "settings", "pause", "home",
                 "info", "trophy", "store", "gift", "play", "restart", "close", "back", "star", "lock", "video",
                 "user", "exit", "more"):
        keys["icons/" + name] = (128, 128)
    ui = {
        "panel": (800, 600), "panel_light": (800, 600), "button_green": (400, 120), "button_blue": (400, 120),
        "button_red": (400, 120), "button_gold": (400, 120), "button_grey": (400, 120),
        "round_button": (128, 128), "banner_krosh": (900, 300), "title_card": (1200, 500),
        "logo_small": (400, 160), "turn_ring": (256, 256), "seat_frame": (260, 300),
        "progress_bg": (1000, 60), "progress_fill": (1000, 60), "wheel": (800, 800), "needle": (100, 160),
        "slider_bg": (600, 40), "slider_fill": (600, 40), "input_box": (700, 100), "dim": (16, 16),
        "white": (16, 16), "glow": (256, 256), "toggle_on": (200, 100), "toggle_off": (200, 100),
        "checkmark": (128, 128), "hilo_hi": (200, 200), "hilo_lo": (200, 200), "ribbon": (900, 140),
        "ad_panel": (1920, 1080), "rank_1": (128, 128), "rank_2": (128, 128), "dorrik_badge": (128, 128),
        "card_outline": (250, 350),
    }
    for k, v in ui.items():
        keys["ui/" + k] = v
    keys["app/icon"] = (256, 256)
    return keys


FORBIDDEN = ("<text", "<filter", "filter=", "<mask", "mask=", "<clipPath", "clip-path", "<use", "<style",
             "style=", "<image", "<pattern", "xlink:href")


def check():
    """Verify every key exists with its view box and only nanosvg-safe markup."""
    import re
    problems = []
    keys = expected_keys()
    for key, (w, h) in sorted(keys.items()):
        fn = os.path.join(ASSETS, key + ".svg")
        if not os.path.exists(fn):
            problems.append("%s: missing" % key)
            continue
        with open(fn, encoding="utf-8") as fh:
            txt = fh.read()
        if 'viewBox="0 0 %d %d"' % (w, h) not in txt:
            problems.append("%s: view box is not 0 0 %d %d" % (key, w, h))
        for bad in FORBIDDEN:
            if bad in txt:
                problems.append("%s: uses %s" % (key, bad))
        for m in re.finditer(r"<(linear|radial)Gradient[^>]*>", txt):
            for a in re.finditer(r'\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)"', m.group(0)):
                if not a.group(2).endswith("%"):
                    problems.append("%s: gradient %s=%s is not a percentage" % (key, a.group(1), a.group(2)))
        for ref in set(re.findall(r"url\(#([^)]+)\)", txt)):
            if 'id="%s"' % ref not in txt:
                problems.append("%s: dangling gradient %s" % (key, ref))
    extra = []
    for dirpath, _, files in os.walk(ASSETS):
        for name in files:
            if name.endswith(".svg"):
                key = os.path.relpath(os.path.join(dirpath, name), ASSETS)[:-4].replace(os.sep, "/")
                if key not in keys:
                    extra.append(key)
    for k in sorted(extra):
        problems.append("%s: not an expected key" % k)
    for p_ in problems:
        print("art check: " + p_)
    print("art check: %d keys, %d problems" % (len(keys), len(problems)))
    return not problems


# --------------------------------------------------------------------------
# main
# --------------------------------------------------------------------------
def main():
    if "--check" in sys.argv:
        sys.exit(0 if check() else 1)
    if "--list" in sys.argv:
        for k in sorted(expected_keys()):
            print(k)
        return
    make_cards()
    make_tables()
    make_avatars()
    make_icons()
    make_ui()
    print("wrote %d SVGs under %s" % (len(WRITTEN), ASSETS))
    missing = sorted(set(expected_keys()) - set(WRITTEN))
    if missing:
        print("missing keys: " + ", ".join(missing))
        sys.exit(1)


if __name__ == "__main__":
    main()
