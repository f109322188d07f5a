#!/bin/sh
# Render every vector source through SDL2_image (the SVG reader the rasters are made by) and
# write contact sheets into /tmp for a visual check:
#   /tmp/fruit_sets.png      9 columns (sets 1..9) x 12 rows (stored order)
#   /tmp/fruit_sets_dark.png the same on a dark background
#   /tmp/backgrounds.png     the six scenes, scaled down
#   /tmp/ui.png              glass, buttons, icons, panels, effects
# Nothing here is committed; the binary lives in /tmp too.
set -e
cd "$(dirname "$0")/../.."
BIN=/tmp/render_check
g++ -O2 -std=c++20 tools/art/render_check.cpp -o "$BIN" $(pkg-config --cflags --libs sdl2 SDL2_image)

P=tools/art/pictures
FRUITS=""
for kind in 01_orange 02_cherry 03_banana 04_apple 05_melon 06_strawberry 07_eggplant \
            08_pumpkin 09_grape 10_blackberry 11_blueberry 12_manggoes; do
  for n in 1 2 3 4 5 6 7 8 9; do
    FRUITS="$FRUITS $P/Fruit/fruit$n/$kind.svg"
  done
done
"$BIN" /tmp/fruit_sets.png 9 160 160 d8d2c8 --pad 10 ${STATS:+--stats} $FRUITS
"$BIN" /tmp/fruit_sets_dark.png 9 160 160 2a2f3a --pad 10 $FRUITS

"$BIN" /tmp/backgrounds.png 6 270 480 808080 --pad 10 $P/background/default.svg $P/background/background1.svg $P/background/background2.svg $P/background/background3.svg $P/background/background4.svg $P/background/background5.svg

U=$P/ui
"$BIN" /tmp/ui.png 6 260 260 checker --pad 10 \
  $U/glass.svg $U/glass_done.svg $U/sparkle.svg $U/hand.svg $U/confetti1.svg $U/confetti2.svg \
  $U/confetti3.svg $U/confetti4.svg $U/button/green.svg $U/button/orange.svg $U/button/blue.svg \
  $U/button/round.svg $U/icon/undo.svg $U/icon/theme.svg $U/icon/ad.svg $U/icon/lock.svg \
  $U/icon/check.svg $U/icon/star.svg $U/icon/next.svg $U/icon/retry.svg $U/icon/close.svg \
  $U/panel/board.svg $U/panel/banner.svg $U/panel/bar.svg $U/panel/timer.svg \
  $U/panel/tab.svg $U/panel/tab_active.svg

# mock play fields: each scene with four glasses of fruit from different sets
F=$P/Fruit
i=0
for bg in default background1 background2 background3 background4 background5; do
  i=$((i + 1))
  a=$(( (i - 1) % 9 + 1 )); b=$(( (i + 2) % 9 + 1 )); c=$(( (i + 5) % 9 + 1 ))
  "$BIN" --scene /tmp/scene_$bg.png $P/background/$bg.svg $U/glass.svg \
    $F/fruit$a/01_orange.svg $F/fruit$a/02_cherry.svg $F/fruit$a/03_banana.svg $F/fruit$a/04_apple.svg \
    $F/fruit$b/05_melon.svg $F/fruit$b/06_strawberry.svg $F/fruit$b/07_eggplant.svg $F/fruit$b/08_pumpkin.svg \
    $F/fruit$c/09_grape.svg $F/fruit$c/10_blackberry.svg $F/fruit$c/11_blueberry.svg $F/fruit$c/12_manggoes.svg \
    $F/fruit$a/12_manggoes.svg $F/fruit$b/09_grape.svg $F/fruit$c/03_banana.svg
done
