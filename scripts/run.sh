#!/usr/bin/env bash
# Installs what the game needs that is missing, builds the game alone (Release, no tests,
# into build-game/) and opens it in a window; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh game
# One core fewer than the machine has, so that it stays usable meanwhile, and at most 8.
jobs=$(nproc)
jobs=$((jobs > 1 ? jobs - 1 : 1))
jobs=$((jobs > 8 ? 8 : jobs))
cmake -S . -B build-game -DFG_TESTS=OFF >/dev/null
cmake --build build-game -j"$jobs" --target fruitglass
exec build-game/fruitglass "$@"
