"""The interface pieces: panels, buttons, banners, the title, the wheel, rings, sliders, toggles,
medals and the application icon."""

from drawing import *  # noqa: F401,F403
from stroke_font import *  # noqa: F401,F403
from cards import *  # noqa: F401,F403
from icons import *  # noqa: F401,F403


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
    # the result panel's card: the same frame without the card count, which has no use there
    save("ui/result_frame", doc)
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


def app_icon_cards(doc):
    """The rays and the two cards of the game's icon, drawn on a 256 square."""
    items = [g(path(rays_path(0, 0, 120, 16, 8), fill=doc.rad([(0, "#ffd166", 0.35), (100, "#ffd166", 0)])),
               transform="translate(128,124)")]
    # back card
    back = card_back_items(doc)
    items.append(g([rect(1.5, 8, CW - 3, CH - 3, CR, fill="#000000", opacity=0.35)] + back,
                   transform="translate(104,132) rotate(-16) scale(0.5) translate(-125,-175)"))
    # front card with a big K
    front = card_base(doc)
    front.extend(text_group("K", 125, 70, 170, [{"stroke": CARD_RED, "width": 21}]))
    front.append(pip("H", 125, 290, 70))
    front.extend(text_group("K", 32, 18, 40, [{"stroke": CARD_RED, "width": 18}]))
    items.append(g([rect(1.5, 10, CW - 3, CH - 3, CR, fill="#000000", opacity=0.35)] + front,
                   transform="translate(150,132) rotate(12) scale(0.5) translate(-125,-175)"))
    return items


def make_app_icon():
    doc = Doc(256, 256)
    doc.add(rect(6, 10, 244, 242, 52, fill="#000000", opacity=0.3))
    doc.add(rect(6, 6, 244, 240, 52, fill=gold_frame_grad(doc), stroke="#8a5200", stroke_width=3))
    doc.add(rect(16, 16, 224, 220, 44, fill=doc.rad([(0, "#2f4a85"), (60, "#182a50"), (100, "#0b1428")], cy=40)))
    for item in app_icon_cards(doc):
        doc.add(item)
    doc.add(path("M40,40 C60,24 100,20 130,22", fill="none", stroke="#ffffff", stroke_width=5, stroke_opacity=0.25,
                 stroke_linecap="round"))
    save("app/icon", doc)


def make_app_icon_full():
    """The icon for a phone's home screen, which cuts its own shape out of a full square: the
    background to every edge and the cards inside the middle circle (80% across) that every
    shape keeps."""
    doc = Doc(256, 256)
    doc.add(rect(0, 0, 256, 256, fill=doc.rad([(0, "#2f4a85"), (60, "#182a50"), (100, "#0b1428")], cy=40)))
    doc.add(g(app_icon_cards(doc), transform="translate(128,128) scale(0.72) translate(-128,-128)"))
    save("app/icon_full", doc)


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
    make_app_icon_full()
