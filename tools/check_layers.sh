#!/usr/bin/env bash
# Checks the layers by what their files include (run by ctest):
#   src/engine/  includes no SDL header and no header of the SDL backend (src/sdl/), and
#                Box2D only in its physics (physics.cpp);
#   elsewhere    no file of the game, the backend, the tests, fuzz targets or tools
#                includes Box2D: what play needs of the physics, the engine answers. The
#                benchmarks (bench/) may: some weigh the engine's step against Box2D's own.
# Prints each offending line and fails when there is one.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
found=0
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    found=1
  fi
}
report "the engine core includes SDL or the SDL backend" \
  "$(grep -rnE "$include(SDL|SDL2/|sdl/)" src/engine || true)"
report "the engine core includes Box2D outside its physics" \
  "$(grep -rnE "$include(box2d/|b2_)" src/engine | grep -v '^src/engine/physics\.cpp:' || true)"
report "Box2D is included outside the engine core" \
  "$(grep -rnE "$include(box2d/|b2_)" src/app src/play src/screens src/sdl tests fuzz tools || true)"
exit "$found"
