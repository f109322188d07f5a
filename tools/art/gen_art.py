#!/usr/bin/env python3
"""Regenerate every Fruitglass picture and the picture catalog.

Run:  python3 tools/art/gen_art.py
Writes SVG files under assets/pictures/ and assets/catalog/pictures.json.
Deterministic: the same script always produces the same bytes.

The six full-screen backgrounds ship as rasters made from their SVG sources
by rasterise.cpp, through the game's own SVG loader: rasterising them live
costs a tenth of a second at start-up. They are JPEG at quality 95, quickest
to read and with no visible difference. The start panel also ships as PNG
rasters at the sizes the game draws it (READY_RASTERS), made through the
game's own picture reader, which reads them in place of rasterising it.
Building the rasteriser needs g++ and the SDL2/SDL2_image development files. (The shades behind the screens are
no pictures: they are plain see-through colour fills in the scene data.)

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
import subprocess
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


# Pictures shipped as rasters: catalog name -> (size in pixels, file type).
# The backgrounds fill the 1080 x 1920 reference screen.
RASTERS = {
    "background/default": ((1080, 1920), ".jpg"),
    "background/background1": ((1080, 1920), ".jpg"),
    "background/background2": ((1080, 1920), ".jpg"),
    "background/background3": ((1080, 1920), ".jpg"),
    "background/background4": ((1080, 1920), ".jpg"),
    "background/background5": ((1080, 1920), ".jpg"),
}
# Vector pictures that also ship as rasters made ahead at the sizes the game draws them,
# which the game reads in place of rasterising them (the start panel, rasterised whole,
# takes about 55 ms at 900 x 1170 and 14 ms at 450 x 585): catalog name -> sizes in
# pixels. Each is the game's own reading of the SVG drawn at that size (rasterise.cpp
# --as-drawn), so that it gives the pixels the game would rasterise.
READY_RASTERS = {
    # The start screen's panel, 900 x 1170 reference pixels: on the 1080 x 1920 screen of
    # a headless run, and in a 540 x 960 window (the largest a display gives the window).
    "panel/board": [(900, 1170), (450, 585)],
}
# The window's icon: the desktop icon of dist/, as a picture the game reads at start-up
# (catalog name -> size in pixels).
ICON = os.path.join(ROOT, "dist", "fruitglass.svg")
WINDOW_ICON = ("window_icon", (128, 128))
# The rasteriser binary; FRUITGLASS_RASTERISE puts it elsewhere (the check of the
# committed outputs builds its own).
RASTERISE = os.environ.get("FRUITGLASS_RASTERISE", os.path.join("/tmp", "fruitglass_rasterise"))
# The game's picture reader, which --as-drawn reads through.
READER = ["sdl/picture_decoder", "sdl/svg_raster", "engine/svg_size", "engine/workers", "sdl/sdl_setup",
          "engine/packaged_file", "engine/platform", "sdl/picture_header", "sdl/sdl_files"]


def build_rasteriser():
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2", "SDL2_image"],
                           check=True, capture_output=True, text=True).stdout.split()
    sources = [os.path.join(ROOT, "src", name + ".cpp") for name in READER]
    subprocess.run(["g++", "-O2", "-std=c++20", "-pthread", "-I", os.path.join(ROOT, "src"),
                    os.path.join(HERE, "rasterise.cpp")] + sources + ["-o", RASTERISE] + flags, check=True)


def rasterise(svg_rel, size, extension):
    """Writes the raster of assets/<svg_rel> beside it; returns its rel."""
    raster_rel = os.path.splitext(svg_rel)[0] + extension
    subprocess.run([RASTERISE, os.path.join(ASSETS, svg_rel), str(size[0]), str(size[1]),
                    os.path.join(ASSETS, raster_rel)], check=True)
    return raster_rel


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

    build_rasteriser()
    for name, (size, extension) in RASTERS.items():
        pictures[name] = rasterise(pictures[name], size, extension)
    name, size = WINDOW_ICON
    rel = "pictures/ui/%s.png" % name
    subprocess.run([RASTERISE, ICON, str(size[0]), str(size[1]), os.path.join(ASSETS, rel)], check=True)
    pictures[name] = rel
    rasters = {}
    for name, sizes in READY_RASTERS.items():
        rasters[name] = {}
        for width, height in sizes:
            raster_rel = "%s_%dx%d.png" % (os.path.splitext(pictures[name])[0], width, height)
            subprocess.run([RASTERISE, "--as-drawn", os.path.join(ASSETS, pictures[name]), str(width), str(height),
                            os.path.join(ASSETS, raster_rel)], check=True)
            rasters[name]["%dx%d" % (width, height)] = raster_rel

    os.makedirs(os.path.dirname(CATALOG), exist_ok=True)
    with open(CATALOG, "w", newline="\n") as f:
        json.dump({"pictures": pictures, "sets": sets, "rasters": rasters}, f, indent=2)
        f.write("\n")
    print("wrote %d pictures in %d sets" % (len(pictures), len(sets)))


if __name__ == "__main__":
    main()
