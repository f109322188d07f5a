#!/usr/bin/env bash
# The window's least size holds on every screen. In an X server of its own with a window
# manager (openbox), on a 1920 x 1080 and on a 1366 x 768 screen, the game's window tells
# the window manager its least size (WM_NORMAL_HINTS): the smallest window, 432 x 768
# (kSmallestWindow* in src/sdl/render_target.h), or the size the window has where the
# screen holds less; and a resize to less than that ends at that size. Skipped (77) where
# Xvfb, openbox, xdotool or xprop is missing.
#
#   tests/window_minimum_test.sh PROGRAM
set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 PROGRAM" >&2
  exit 2
fi
for tool in Xvfb openbox xdotool xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed"
    exit 77
  fi
done
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1

# In the X server of one screen: starts the window manager and the game, and checks the
# least size. Exits 0, or 1 saying what is wrong.
one_screen() {
  local screen=$1 dir wm game window hints size min_w min_h w h
  dir=$(mktemp -d)
  wm="" game=""
  trap '[ -n "$game" ] && kill "$game" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null; wait; rm -rf "$dir"' EXIT
  fail() {
    echo "FAILED on $screen: $*"
    [ -s "$dir/game.log" ] && sed 's/^/  game: /' "$dir/game.log"
    exit 1
  }
  # Waits (up to 30 s) until the command succeeds.
  until_true() {
    local _
    for _ in $(seq 1 300); do
      "$@" && return 0
      sleep 0.1
    done
    return 1
  }
  openbox >"$dir/wm.log" 2>&1 &
  wm=$!
  wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  until_true wm_up || fail "openbox did not start: $(cat "$dir/wm.log")"

  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" --settings "$dir/settings.json" >"$dir/game.log" 2>&1 &
  game=$!
  find_window() { window=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n 1); [ -n "$window" ]; }
  until_true find_window || fail "no window"

  # The least size the window manager is told, and the window's size now.
  read_window() {
    hints=$(xprop -id "$window" WM_NORMAL_HINTS 2>/dev/null)
    read -r min_w min_h < <(sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1 \2/p' <<<"$hints")
    size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    read -r w h <<<"$size"
    [ -n "${min_w:-}" ] && [ -n "${w:-}" ]
  }
  # Once the game has placed its window inside the screen, frame and all (it may make it
  # smaller when the frame is known), the least size is the smallest window's, or the
  # window's own where that is less.
  settled() {
    read_window && [ "$min_w" -eq $((w < 432 ? w : 432)) ] && [ "$min_h" -eq $((h < 768 ? h : 768)) ]
  }
  until_true settled || fail "the least size is not the smallest window's or the window's own: window ${w:-?} x ${h:-?}, hints: ${hints:-none}"
  [ $((min_w * 16)) -eq $((min_h * 9)) ] || fail "the least size $min_w x $min_h is not of the game's 9:16 shape"

  # Asked for less, the window ends at its least size. The move after the resize is seen
  # once the window manager has dealt with the resize too (it takes them in turn).
  xdotool windowsize "$window" $((min_w - 100)) $((min_h - 100))
  xdotool windowmove --sync "$window" 3 3 || fail "the window did not move"
  read_window || fail "the window is gone"
  [ "$w" -eq "$min_w" ] && [ "$h" -eq "$min_h" ] ||
    fail "a resize to $((min_w - 100)) x $((min_h - 100)) made the window $w x $h, its least size being $min_w x $min_h"
  echo "ok on $screen: least size $min_w x $min_h; a resize to less kept $w x $h"
  exit 0
}
export -f one_screen
export program

failed=0
for screen in 1920x1080x24 1366x768x24; do
  XVFB_SCREEN=$screen "$root/bench/with-xvfb" bash -c 'one_screen "$1"' _ "$screen"
  status=$?
  [ "$status" -eq 127 ] && exit 77
  [ "$status" -ne 0 ] && failed=1
done
exit "$failed"
