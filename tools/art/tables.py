"""The table tops (felt) and the room backgrounds behind them."""

from drawing import *  # noqa: F401,F403
from stroke_font import *  # noqa: F401,F403
from cards import *  # noqa: F401,F403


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
