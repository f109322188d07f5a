#!/usr/bin/env bash
# tools/check_layers.sh against the tree with one line planted at a time: each upward or
# sideways include between the layers, and each way of writing one, and each system call
# or header in the engine core, fails its check (and that check alone) and is named with
# its file and line; the tree as it is passes, and so do the lines the rules allow.
#
#   check_layers_test.sh SOURCE_DIR
set -u
source_dir=$1
check="$source_dir/tools/check_layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

tree="$work/tree"
fresh_tree() {
  rm -rf "$tree"
  mkdir -p "$tree"
  cp -r "$source_dir/src" "$tree/src"
  mkdir -p "$tree/tests" "$tree/fuzz" "$tree/tools"
}

fresh_tree
if ! out=$("$check" "$tree" 2>&1); then fail "the tree as it is does not pass: $out"; fi

# check | file the line is planted in | the planted line
cases=(
  "includes|src/play/boards.cpp|#include \"screens/theme.h\""
  "includes|src/play/boards.cpp|#include \"app/game.h\""
  "includes|src/play/boards.cpp|#include \"sdl/sdl_platform.h\""
  "includes|src/play/boards.cpp|#include <SDL.h>"
  "includes|src/screens/theme.cpp|#include \"app/game.h\""
  "includes|src/screens/theme.cpp|#include \"sdl/sdl_renderer.h\""
  "includes|src/engine/object.cpp|#include \"play/boards.h\""
  "includes|src/engine/object.cpp|#include \"screens/theme.h\""
  "includes|src/engine/object.cpp|#include \"app/game.h\""
  "includes|src/engine/object.cpp|#include \"sdl/sdl_renderer.h\""
  "includes|src/engine/object.cpp|#include <SDL2/SDL.h>"
  "includes|src/sdl/sdl_platform.cpp|#include \"play/boards.h\""
  "includes|src/sdl/sdl_platform.cpp|#include \"screens/theme.h\""
  "includes|src/sdl/sdl_platform.cpp|#include \"app/game.h\""
  "includes|src/app/game.cpp|#include <SDL.h>"
  "includes|src/play/boards.h|#  include <screens/theme.h>"
  "includes|src/play/boards.cpp|#include \"../screens/theme.h\""
  "includes|src/engine/object.cpp|#include \"../../src/sdl/sdl_renderer.h\""
  "box2d|src/engine/object.cpp|#include <box2d/box2d.h>"
  "box2d|src/play/boards.cpp|#include \"box2d/b2_body.h\""
  "box2d|tests/planted_test.cpp|#include <box2d/box2d.h>"
  "system|src/engine/object.cpp|#include <unistd.h>"
  "system|src/engine/object.cpp|#include <sys/stat.h>"
  "system|src/engine/settings_store.h|#include <fcntl.h>"
  "system|src/engine/workers.cpp|  const int fd = ::open(name, O_RDONLY);"
  "system|src/engine/workers.cpp|  if (fsync(fd) != 0) return false;"
  "system|src/engine/settings_store.cpp|  const int fd = ::mkostemp(name.data(), O_CLOEXEC);"
  "system|src/engine/settings_store.cpp|  if (std::rename(from, to) != 0) return;"
  "system|src/engine/scene_file.cpp|  struct stat st{}; if (::stat(file.c_str(), &st) != 0) return;"
  "system|src/engine/log.cpp|  std::FILE* out = fopen(name, \"a\");"
  "system|src/engine/log.cpp|  std::ofstream out(file, std::ios::app);"
  "system|src/engine/url.cpp|  SDL_OpenURL(address.c_str());"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file line <<<"$c"
  fresh_tree
  mkdir -p "$(dirname "$tree/$file")"
  # Planted after the file's first line, so that the line number is known: 2.
  if [ -f "$tree/$file" ]; then
    sed -i "1a\\
$line" "$tree/$file"
  else
    printf '// planted\n%s\n' "$line" >"$tree/$file"
  fi
  out=$("$check" "$tree" "$name" 2>&1)
  status=$?
  if [ "$status" -ne 1 ]; then
    fail "$name: '$line' in $file: exit status $status, not 1"
  elif ! grep -qF "$file:2:$line" <<<"$out"; then
    fail "$name: '$line' in $file is not named with its file and line; the check said: $out"
  fi
  # The other checks are not the ones that catch it: each check holds its own rule.
  for other in includes box2d system; do
    [ "$other" = "$name" ] && continue
    if ! "$check" "$tree" "$other" >/dev/null 2>&1; then fail "$other fails on '$line' in $file, which is $name's"; fi
  done
done

# An include the layers allow passes (the app puts the backend and the game together).
fresh_tree
sed -i '1a\
#include "sdl/sdl_platform.h"' "$tree/src/app/level_dump.cpp"
sed -i '1a\
#include "play/boards.h"' "$tree/src/screens/theme.cpp"
# A comment may name what the core does not call, and a member of the core's own may share
# a system function's name.
sed -i '1a\
// saved by the platform: temporary file, fsync(), rename(), fsync() of the folder' "$tree/src/engine/settings_store.cpp"
sed -i '1a\
inline bool Opened(const AudioDevice\& d) { return d.open(); }' "$tree/src/engine/audio.h"
if ! out=$("$check" "$tree" 2>&1); then fail "includes the layers allow are refused: $out"; fi

[ "$failed" -eq 0 ] && echo "every planted line was caught"
exit "$failed"
