#!/usr/bin/env python3
"""Regenerate every Fruitglass picture and the picture catalog.

Run:  python3 tools/art/gen_art.py
Writes SVG files under assets/pictures/ and assets/catalog/pictures.json.
Deterministic: the same script always produces the same bytes.

  fruits.py       the twelve fruit kinds as style-independent geometry
  styles.py       the nine looks of the fruit sets
  backgrounds.py  the six full-screen scenes
  ui.py           glass, buttons, icons, panels, effects
  svgkit.py       shared SVG/colour/geometry helpers

To look at the results through the game's own loader run
tools/art/check_render.sh (builds render_check.cpp and writes contact
sheets into /tmp).
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import backgrounds  # noqa: E402
import ui  # noqa: E402
from fruits import KINDS, KIND_FUNCS  # noqa: E402
from styles import STYLES  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
PICTURES = os.path.join(ASSETS, "pictures")
CATALOG = os.path.join(ASSETS, "catalog", "pictures.json")


def write(rel, text):
    """Write assets/<rel>; returns rel for the catalog."""
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)
    return rel


def main():
    pictures = {}
    sets = {}

    for n, style in enumerate(STYLES, start=1):
        set_name = "Fruit/fruit%d" % n
        members = []
        for idx, (kind, func) in enumerate(zip(KINDS, KIND_FUNCS), start=1):
            rel = "pictures/%s/%02d_%s.svg" % (set_name, idx, kind)
            write(rel, style.render(func(style)))
            pictures["%s/%s" % (set_name, kind)] = rel
            members.append(rel)
        sets[set_name] = members

    for name, text in backgrounds.all_backgrounds():
        pictures["background/" + name] = write("pictures/background/%s.svg" % name, text)

    for name, text in ui.all_pictures():
        pictures[name] = write("pictures/ui/%s.svg" % name, text)

    os.makedirs(os.path.dirname(CATALOG), exist_ok=True)
    with open(CATALOG, "w", newline="\n") as f:
        json.dump({"pictures": pictures, "sets": sets}, f, indent=2)
        f.write("\n")
    print("wrote %d pictures in %d sets" % (len(pictures), len(sets)))


if __name__ == "__main__":
    main()
