#!/usr/bin/env python3
"""Generate every piece of Dorrik Krosh art as SVG under assets/.

Standard library only.  Run from anywhere:

    python3 tools/art/make_art.py            # writes assets/**.svg
    python3 tools/art/make_art.py --list     # prints the sprite keys

The SVGs are written for nanosvg (what SDL2_image uses): only paths, rects,
circles, ellipses, polygons, groups with transforms and linear/radial
gradients whose coordinates are percentages.  No text, filters, masks,
clipPath, <use> or CSS.  Letters and digits are drawn with the small stroke
font of stroke_font.py.
"""

import sys

from avatars import make_avatars
from cards import make_cards
from checker import check, expected_keys
from drawing import ASSETS, WRITTEN
from icons import make_icons
from panels import make_ui
from tables import make_tables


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
