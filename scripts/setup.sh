#!/usr/bin/env bash
# Installs the Debian packages Fruitglass needs, when any is missing:
#
#   scripts/setup.sh        what the game, its tests, benchmarks, fuzz targets and asset
#                           generators build and run with (scripts/test.sh)
#   scripts/setup.sh game   what the game alone builds and runs with (scripts/run.sh)
set -euo pipefail
game=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
      libbox2d-dev nlohmann-json3-dev)
# GoogleTest for the tests, Google Benchmark for bench/, clang and its sanitizer and fuzzer
# runtimes for scripts/fuzz.sh, Python for the asset generators and their check, an X
# server of its own with Mesa's GL for bench/run's window figures, and a window manager
# with the X tools the window tests drive and read it with (ImageMagick's import takes a
# window's picture).
tests=(libgtest-dev libbenchmark-dev fonts-dejavu-core python3 clang-19 libclang-rt-19-dev
       xvfb libgl1-mesa-dri procps openbox xdotool x11-utils imagemagick)
case "${1:-all}" in
  game) packages=("${game[@]}") ;;
  all) packages=("${game[@]}" "${tests[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [game|all]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  # Through env: sudo resets the environment, so a plain assignment would not reach apt-get.
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
