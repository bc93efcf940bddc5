"""The player avatars."""

from drawing import *  # noqa: F401,F403
from stroke_font import *  # noqa: F401,F403
from cards import *  # noqa: F401,F403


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
