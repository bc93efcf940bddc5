"""The list of sprite keys with their view boxes, and the self check of the written art (no
renderer needed): every key present, only markup nanosvg draws."""

import os
import re

from cards import RANKS, SUITS
from drawing import ASSETS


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
                 "user", "exit", "more", "lift_cards"):
        keys["icons/" + name] = (128, 128)
    ui = {
        "panel": (800, 600), "panel_light": (800, 600), "button_green": (400, 120), "button_blue": (400, 120),
        "button_red": (400, 120), "button_gold": (400, 120), "button_grey": (400, 120),
        "round_button": (128, 128), "banner_krosh": (900, 300), "title_card": (1200, 500),
        "logo_small": (400, 160), "turn_ring": (256, 256), "seat_frame": (260, 300), "result_frame": (260, 300),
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
    keys["app/icon_full"] = (256, 256)
    return keys


FORBIDDEN = ("<text", "<filter", "filter=", "<mask", "mask=", "<clipPath", "clip-path", "<use", "<style",
             "style=", "<image", "<pattern", "xlink:href")


def check():
    """Verify every key exists with its view box and only nanosvg-safe markup."""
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
