"""The icons: white glyphs with a soft drop shadow; gold for the coin, star and trophy, a
coloured gift."""

from drawing import *  # noqa: F401,F403
from stroke_font import *  # noqa: F401,F403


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


def icon_lift_cards(doc):
    """A hand of three cards whose middle one stands raised, with an arrow above it."""
    def gl(c):
        return [
            rect(14, 58, 34, 50, 6, fill="none", stroke=c, stroke_width=7, transform="rotate(-12 31 83)"),
            rect(80, 58, 34, 50, 6, fill="none", stroke=c, stroke_width=7, transform="rotate(12 97 83)"),
            rect(45, 38, 38, 56, 7, fill=c),
            path("M50,24 L64,10 L78,24", fill="none", stroke=c, stroke_width=8, stroke_linecap="round",
                 stroke_linejoin="round")]
    return shadowed(doc, gl)


def icon_coin(doc):
    return coin_items(doc)


ICONS = {
    "coin": icon_coin, "sound_on": icon_sound_on, "sound_off": icon_sound_off,
    "vibration_on": icon_vibration_on, "vibration_off": icon_vibration_off, "settings": icon_settings,
    "pause": icon_pause, "home": icon_home, "info": icon_info, "trophy": icon_trophy, "store": icon_store,
    "gift": icon_gift, "play": icon_play, "restart": icon_restart, "close": icon_close, "back": icon_back,
    "star": icon_star, "lock": icon_lock, "video": icon_video, "user": icon_user, "exit": icon_exit,
    "more": icon_more, "lift_cards": icon_lift_cards,
}


def make_icons():
    for name, fn in ICONS.items():
        doc = Doc(128, 128)
        doc.add(fn(doc))
        save("icons/" + name, doc)
