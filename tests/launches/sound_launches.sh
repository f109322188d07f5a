#!/bin/sh
# Launches a level with its sound device many times, each in a process of its own and
# several at once (the test program's LevelSound test: the level drawn, its pictures read on
# the workers, every sound played), and fails if any launch fails or loses a sound.
#
#   sound_launches.sh TEST_PROGRAM [LAUNCHES] [AT_ONCE]     (default 100, 10 at once)
set -eu
program=$1
launches=${2:-100}
atOnce=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: "${SDL_AUDIODRIVER:=dummy}"
export SDL_AUDIODRIVER

started=0
while [ "$started" -lt "$launches" ]; do
  : >"$work/pids"
  batch=0
  while [ "$batch" -lt "$atOnce" ] && [ "$started" -lt "$launches" ]; do
    "$program" --gtest_filter='LevelSound.*' >"$work/$started.out" 2>&1 &
    echo "$! $started" >>"$work/pids"
    started=$((started + 1))
    batch=$((batch + 1))
  done
  while read -r pid launch; do
    if ! wait "$pid" || ! grep -q "^\[  PASSED  \] 1 test" "$work/$launch.out"; then
      echo "launch $launch of $launches lost a sound or failed:" >&2
      cat "$work/$launch.out" >&2
      exit 1
    fi
  done <"$work/pids"
done
echo "$launches launches, every sound loaded"
