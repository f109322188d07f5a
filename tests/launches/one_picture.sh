#!/bin/sh
# The same headless run started many times at once, and again all on one core, gives one
# picture, byte for byte: no pixel depends on which thread finishes first, on how many
# cores there are or on how loaded they are.
#
#   one_picture.sh PROGRAM [COPIES]     (default 40 copies each way)
set -eu
program=$1
copies=${2:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Starts COPIES runs at once (with PREFIX before each), waits for all; fails on a run that
# fails.
runs() {
  name=$1
  shift
  i=0
  while [ "$i" -lt "$copies" ]; do
    mkdir -p "$work/$name$i"
    "$@" "$program" --headless --scene Level2 --frames 40 --seed 5 --screenshot "$work/$name$i/shot.bmp" \
      --settings "$work/$name$i/settings.json" >"$work/$name$i/out" 2>&1 &
    echo $! >>"$work/$name.pids"
    i=$((i + 1))
  done
  failed=0
  for pid in $(cat "$work/$name.pids"); do
    wait "$pid" || failed=$((failed + 1))
  done
  if [ "$failed" -ne 0 ]; then
    echo "$failed of $copies runs ($name) failed; the first one's output:" >&2
    for out in "$work/$name"*/out; do
      [ -s "$out" ] && grep -qv "screenshot written" "$out" && { cat "$out" >&2; break; }
    done
    exit 1
  fi
}

runs together
runs pinned taskset -c 0

reference="$work/together0/shot.bmp"
differ=0
for shot in "$work"/together*/shot.bmp "$work"/pinned*/shot.bmp; do
  cmp -s "$reference" "$shot" || { differ=$((differ + 1)); echo "differs: $shot" >&2; }
done
if [ "$differ" -ne 0 ]; then
  echo "$differ of $((2 * copies)) pictures differ from the first" >&2
  exit 1
fi
echo "$((2 * copies)) runs, one picture: $(md5sum "$reference" | cut -d' ' -f1)"
