#!/usr/bin/env bash
# Installs the Debian packages Fruitglass builds, runs and fuzzes with, when any is missing;
# bench/run measures the window in an X server of its own (Xvfb) with Mesa's GL.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
          libsdl2-ttf-dev libbox2d-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
          fonts-dejavu-core python3 clang-19 libclang-rt-19-dev
          xvfb libgl1-mesa-dri procps)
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
