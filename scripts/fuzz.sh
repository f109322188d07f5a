#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (into build-fuzz/) and runs each for a bounded time from seeds
# of the game's real files. Usage: scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
jobs="${FG_JOBS:-$(nproc)}"
targets=()
for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DFG_FUZZ=ON -DFG_SANITIZE=ON >/dev/null
# Only the targets: the tests are built and run under the sanitizers elsewhere.
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "${targets[@]}"; do
  seeds="$work/$target-seeds"
  mkdir -p "$seeds" "$work/$target-corpus"
  case "$target" in
    scene_loader_fuzz) find assets/scenes assets/templates -name '*.json' -exec cp --backup=numbered {} "$seeds/" \; ;;
  esac
  echo "fuzzing $target for ${seconds}s"
  # Found inputs are kept in the folder of the run's output for a look afterwards.
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
       "build-fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="build-fuzz/$target-" "$work/$target-corpus" "$seeds"; then
    echo "$target found a fault: see build-fuzz/$target-*"
    status=1
  fi
done
exit $status
