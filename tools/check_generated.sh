#!/bin/sh
# Runs the picture and sound generators on a copy of the checkout and fails when their
# outputs differ from the committed ones: the generators' source and the assets they make
# must stay in step (re-run tools/art/gen_art.py and tools/sound/gen_sounds.py, commit).
set -e
PYTHON=${1:-python3}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The rasteriser reads pictures through the game's own reader (src/sdl).
cp -r "$src/tools" "$src/assets" "$src/src" "$src/dist" "$work/"
FRUITGLASS_RASTERISE="$work/rasterise" "$PYTHON" "$work/tools/art/gen_art.py" >/dev/null
"$PYTHON" "$work/tools/sound/gen_sounds.py" >/dev/null
if ! diff -r "$src/assets" "$work/assets"; then
  echo "the committed assets are not what the generators make" >&2
  exit 1
fi
