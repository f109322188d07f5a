#!/usr/bin/env python3
"""Regenerate every Fruitglass picture and the picture catalog.

Run:  python3 tools/art/gen_art.py
Writes the vector sources under tools/art/pictures/, their rasters under
assets/pictures/ and assets/catalog/pictures.json.
Deterministic: the same script always produces the same bytes.

The game reads rasters only. Each picture is rasterised from its source by
rasterise.cpp (built here with g++ and the SDL2/SDL2_image development
files), once, at the reference size: the size it is drawn at on the
1080 x 1920 screen (its own size, or the one REFERENCE_SIZES gives),
stretched over it where that has other proportions. The six full-screen
backgrounds are JPEG at quality 95, quickest to read and with no visible
difference; everything else is PNG. (The shades behind the screens are no
pictures: they are plain see-through colour fills in the scene data.)

  fruits.py       the twelve fruit kinds as style-independent geometry
  styles.py       the nine looks of the fruit sets
  backgrounds.py  the six full-screen scenes
  ui.py           glass, buttons, icons, panels, effects
  svgkit.py       shared SVG/colour/geometry helpers

To look at the sources rasterised run tools/art/check_render.sh (builds
render_check.cpp and writes contact sheets into /tmp).
"""

import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import backgrounds  # noqa: E402
import ui  # noqa: E402
from fruits import KINDS, KIND_FUNCS  # noqa: E402
from styles import STYLES  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
CATALOG = os.path.join(ASSETS, "catalog", "pictures.json")
# The vector sources: tools/art/pictures/, laid out as their rasters are under assets/.
SOURCES = HERE


def write(rel, text):
    """Write the source tools/art/<rel>; returns rel."""
    path = os.path.join(SOURCES, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as f:
        f.write(text)
    return rel


# The photographs: the backgrounds, which fill the 1080 x 1920 reference screen.
JPEG = {"background/default", "background/background1", "background/background2",
        "background/background3", "background/background4", "background/background5"}
# The pictures drawn on the 1080 x 1920 screen at another size than their own: catalog
# name -> the size they are rasterised at, the size they are drawn at there (the largest,
# where they are drawn at more than one). The start panel is the one exception: it is made
# at the 900 x 1170 of the start screen, the first a launch draws, and drawn scaled up to
# the 1020 x 1770 of the theme screen; made at that size, reading it on the first frame
# held 3 MB more. A small picture (a fruit, an icon) drawn smaller than it is stays at its
# own size, where art drawn on a grid of its own has its shapes' edges on whole pixels,
# and is scaled down as it is drawn.
REFERENCE_SIZES = {
    "glass": (92, 330),
    "glass_done": (92, 330),
    "button/blue": (600, 150),
    "button/green": (700, 190),
    "button/orange": (600, 190),
    "button/round": (170, 170),
    "confetti1": (33, 33),
    "confetti2": (33, 33),
    "confetti3": (33, 33),
    "confetti4": (33, 33),
    "icon/ad": (80, 80),
    "icon/check": (100, 100),
    "icon/close": (140, 140),
    "icon/star": (300, 300),
    "panel/board": (900, 1170),
    "panel/tab": (440, 140),
    "panel/tab_active": (440, 140),
}
# A picture of more pixels than this at the reference size also ships at half that size
# (rounded up), the size a player's 540 x 960 window draws it at: read there instead, it
# has a quarter of the pixels to decode and none to scale away.
HALF_SIZE_ABOVE = 500_000
# The window's icon: the desktop icon of dist/, as a picture the game reads at start-up
# (catalog name -> size in pixels).
ICON = os.path.join(ROOT, "dist", "fruitglass.svg")
WINDOW_ICON = ("window_icon", (128, 128))
# The rasteriser binary; FRUITGLASS_RASTERISE puts it elsewhere (the check of the
# committed outputs builds its own).
RASTERISE = os.environ.get("FRUITGLASS_RASTERISE", os.path.join("/tmp", "fruitglass_rasterise"))
ROOT_SIZE = re.compile(r'<svg ([^>]*)width="(\d+)" height="(\d+)"')


def own_size(text):
    """The width and height a source's root states, in pixels."""
    m = ROOT_SIZE.search(text)
    return int(m.group(2)), int(m.group(3))


def stretched(text, width, height):
    """The source with its root made width x height pixels, its view stretched over them."""
    return ROOT_SIZE.sub(lambda m: '<svg %swidth="%d" height="%d" preserveAspectRatio="none"'
                         % (m.group(1), width, height), text, count=1)


def build_rasteriser():
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2", "SDL2_image"],
                           check=True, capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-O2", "-std=c++20", os.path.join(HERE, "rasterise.cpp"), "-o", RASTERISE] + flags,
                   check=True)


def rasterise(source, size, out):
    """Writes the raster of the SVG file `source` at `size` pixels to `out`."""
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run([RASTERISE, source, str(size[0]), str(size[1]), out], check=True)


def main():
    pictures = {}
    smaller = {}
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

    build_rasteriser()
    with tempfile.TemporaryDirectory() as work:
        for name, rel in pictures.items():
            source = os.path.join(SOURCES, rel)
            with open(source) as f:
                text = f.read()
            own = own_size(text)
            size = REFERENCE_SIZES.get(name, own)
            if size != own:
                source = os.path.join(work, "stretched.svg")
                with open(source, "w", newline="\n") as f:
                    f.write(stretched(text, size[0], size[1]))
            extension = ".jpg" if name in JPEG else ".png"
            raster_rel = os.path.splitext(rel)[0] + extension
            rasterise(source, size, os.path.join(ASSETS, raster_rel))
            pictures[name] = raster_rel
            if extension == ".png" and size[0] * size[1] > HALF_SIZE_ABOVE:
                half = ((size[0] + 1) // 2, (size[1] + 1) // 2)
                source = os.path.join(work, "half.svg")
                with open(source, "w", newline="\n") as f:
                    f.write(stretched(text, half[0], half[1]))
                half_rel = os.path.splitext(rel)[0] + "_half.png"
                rasterise(source, half, os.path.join(ASSETS, half_rel))
                smaller[name] = half_rel
    name, size = WINDOW_ICON
    rel = "pictures/ui/%s.png" % name
    rasterise(ICON, size, os.path.join(ASSETS, rel))
    pictures[name] = rel
    for set_name, members in sets.items():
        sets[set_name] = [os.path.splitext(m)[0] + ".png" for m in members]

    os.makedirs(os.path.dirname(CATALOG), exist_ok=True)
    with open(CATALOG, "w", newline="\n") as f:
        json.dump({"pictures": pictures, "smaller": smaller, "sets": sets}, f, indent=2)
        f.write("\n")
    print("wrote %d pictures in %d sets" % (len(pictures), len(sets)))


if __name__ == "__main__":
    main()
