#!/usr/bin/env bash
# The game's windows on a desktop, each check in X servers of its own with a window manager
# (openbox). Skipped (77) where Xvfb, openbox, xdotool, xprop, xwininfo, ImageMagick's
# import or Python is missing.
#
#   tests/x_window_test.sh least-size PROGRAM
#     On a 1920 x 1080 and on a 1366 x 768 screen, the game's window tells the window
#     manager its least size (WM_NORMAL_HINTS): the smallest window
#     (kSmallestWindow* in src/sdl/render_target.h), or the size the window has where the
#     screen holds less; and a resize to less than that ends at that size. In the smallest
#     window the theme screen's smallest labels ("Level 50") are drawn at least 9 pixels
#     tall (measured on a picture of the window taken with ImageMagick's import).
#   tests/x_window_test.sh failure-box PROGRAM
#     On a 1366 x 768 screen, a start that finds no assets shows a message box that lies
#     wholly on the screen, its frame and title bar included, and SIGTERM ends the program
#     and takes the box away.
set -u
if [ $# -ne 2 ] || { [ "$1" != least-size ] && [ "$1" != failure-box ]; }; then
  echo "usage: $0 least-size|failure-box PROGRAM" >&2
  exit 2
fi
for tool in Xvfb openbox xdotool xprop xwininfo import python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed"
    exit 77
  fi
done
root=$(cd "$(dirname "$0")/.." && pwd)
check=$1
program=$2
# The smallest window, as the backend states it.
smallest() { sed -n "s/.*constexpr int kSmallestWindow$1 = \([0-9]*\);.*/\1/p" "$root/src/sdl/render_target.h"; }
least_w=$(smallest Width)
least_h=$(smallest Height)
[ -n "$least_w" ] && [ -n "$least_h" ] || { echo "no smallest window in src/sdl/render_target.h"; exit 1; }

# In the X server of one screen: starts the window manager and the game, and makes the
# check. Exits 0, or 1 saying what is wrong.
one_screen() {
  local check=$1 screen=$2 dir wm game window hints size min_w min_h w h
  dir=$(mktemp -d)
  wm="" game=""
  # A game that a check found at fault may not end when asked: it is killed.
  trap '{ [ -n "$game" ] && kill -KILL "$game"; [ -n "$wm" ] && kill "$wm"; wait $game $wm; } 2>/dev/null; rm -rf "$dir"' EXIT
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
  "${check//-/_}" "$screen"
  exit 0
}

least_size() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" --scene Theme --settings "$dir/settings.json" \
    >"$dir/game.log" 2>&1 &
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
  # The window is placed again once its frame is known: until the frame is there and the
  # window fits the screen with it, what the hints say may still change.
  local screen_w=${1%%x*} screen_h
  screen_h=${1#*x}
  screen_h=${screen_h%%x*}
  placed() {
    local left right top bottom
    IFS=', ' read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
    [ -n "${bottom:-}" ] && [ $((w + left + right)) -le "$screen_w" ] && [ $((h + top + bottom)) -le "$screen_h" ]
  }
  settled() {
    read_window && placed && [ "$min_w" -eq $((w < least_w ? w : least_w)) ] &&
      [ "$min_h" -eq $((h < least_h ? h : least_h)) ]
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
  local label=""
  if [ "$min_w" -eq "$least_w" ]; then
    # The picture is drawn again for the new size within a few frames.
    drawn() {
      import -window "$window" -depth 8 "$dir/window.ppm" 2>/dev/null && label=$(label_height "$dir/window.ppm") &&
        [ "${label:-0}" -ge 9 ]
    }
    until_true drawn || fail "the \"Level 50\" label is ${label:-not found} pixels tall in the $w x $h window, not 9"
    label=", its \"Level 50\" label $label pixels tall"
  fi
  echo "ok on $screen: least size $min_w x $min_h; a resize to less kept $w x $h$label"
}

# The height in pixels of the "Level 50" label on a picture (PPM) of the theme screen at
# any size: the rows, in that card's dark bottom bar right of its lock, holding light ink.
label_height() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, maximum
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
w, h, px = int(fields[1]), int(fields[2]), data[at + 1:]
pixel = lambda x, y: px[3 * (y * w + x):3 * (y * w + x) + 3]
# The card's bar: the dark rows at its right end, below the light face of the card.
bar = [y for y in range(int(0.58 * h), int(0.67 * h)) if max(pixel(int(0.87 * w), y)) < 130]
ink = [y for y in bar if any(min(pixel(x, y)) > 160 for x in range(int(0.767 * w), int(0.889 * w)))]
print(max(ink) - min(ink) + 1 if ink else 0)
PY
}

failure_box() {
  local screen_w screen_h box x y left right top bottom frame
  IFS=x read -r screen_w screen_h _ <<<"$1"
  # The program alone in a folder of its own, with no assets beside it or named.
  mkdir "$dir/bin"
  cp "$program" "$dir/bin/"
  env -u FRUITGLASS_ASSETS SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$dir/bin/$(basename "$program")" \
    --settings "$dir/settings.json" >"$dir/game.log" 2>&1 &
  game=$!
  # SDL's box has no process id on it; it is the one window of the game's title.
  find_box() { box=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Fruitglass": .*/\1/p' | head -n 1); [ -n "$box" ]; }
  until_true find_box || fail "no message box"
  grep -q "no asset folder found" "$dir/game.log" || fail "the start did not fail for want of assets"
  read_box() {
    x=$(xwininfo -id "$box" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$box" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$box" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$box" | sed -n 's/.*Height: *//p')
    frame=$(xprop -id "$box" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$frame"
    [ -n "$x" ] && [ -n "$w" ] && [ -n "${bottom:-}" ]
  }
  until_true read_box || fail "the box has no frame"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$screen_w" ] &&
    [ $((y + h + bottom)) -le "$screen_h" ] ||
    fail "the box ($w x $h at $x, $y, frame $frame) reaches past the $screen_w x $screen_h screen"

  kill -TERM "$game"
  ended() { ! kill -0 "$game" 2>/dev/null; }
  until_true ended || fail "SIGTERM did not end the program while its box was up"
  wait "$game" 2>/dev/null
  game=""
  box_gone() { ! find_box; }
  until_true box_gone || fail "the box stayed after the program ended"
  echo "ok on $1: the box is $w x $h at $x, $y (frame $frame), and went with SIGTERM"
}
export -f one_screen least_size label_height failure_box
export program least_w least_h

case "$check" in
  least-size) screens=(1920x1080x24 1366x768x24) ;;
  failure-box) screens=(1366x768x24) ;;
esac
failed=0
for screen in "${screens[@]}"; do
  XVFB_SCREEN=$screen "$root/bench/with-xvfb" bash -c 'one_screen "$1" "$2"' _ "$check" "$screen"
  status=$?
  [ "$status" -eq 127 ] && exit 77
  [ "$status" -ne 0 ] && failed=1
done
exit "$failed"
