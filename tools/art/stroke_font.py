"""The stroke font: letters and digits as centre lines stroked with round caps and joins
(nanosvg draws no text), and the layered runs of text built from them."""

from drawing import *  # noqa: F401,F403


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
