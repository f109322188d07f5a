#!/bin/sh
# Runs the picture and sound generators on a copy of the checkout and fails when their
# outputs differ from the committed ones: the generators' source and the assets they make
# (and the vector sources the picture generator writes beside itself) must stay in step
# (re-run tools/art/gen_art.py and tools/sound/gen_sounds.py, commit).
set -e
PYTHON=${1:-python3}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/tools" "$src/assets" "$src/dist" "$work/"
FRUITGLASS_RASTERISE="$work/rasterise" "$PYTHON" "$work/tools/art/gen_art.py" >/dev/null
"$PYTHON" "$work/tools/sound/gen_sounds.py" >/dev/null
# The pictures' vector sources as well as what is made of them.
if ! diff -r "$src/assets" "$work/assets" || ! diff -r "$src/tools/art/pictures" "$work/tools/art/pictures"; then
  echo "the committed assets are not what the generators make" >&2
  exit 1
fi
