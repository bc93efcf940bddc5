"""The deck: suit pips, the 52 faces in two-colour and four-colour suits, the back and the
outline of a lifted card."""

from drawing import *  # noqa: F401,F403
from stroke_font import *  # noqa: F401,F403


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
