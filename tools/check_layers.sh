#!/usr/bin/env bash
# Checks the layers by what their files include (run by ctest, one check a test):
#
#   check_layers.sh [ROOT] [CHECK]...    (no CHECK: all of them)
#
# includes  each folder of src/ includes only its own headers and those of the layers it
#           stands on: app -> screens -> play -> engine, and sdl -> engine; the engine
#           core includes none of the others, play includes no screen, the SDL backend no
#           game code (app, play, screens), and only app puts the backend and the game
#           together. An include that climbs out of its folder ("../") is refused too, and
#           so is SDL outside the backend.
# box2d     the engine core includes Box2D only in its physics (physics.cpp); no file of
#           the game, the backend, the tests, fuzz targets or tools includes it: what play
#           needs of the physics, the engine answers. The benchmarks (bench/) may: some
#           weigh the engine's step against Box2D's own.
# system    the engine core reaches the machine's files only through its platform table
#           (engine/platform.h): no system header (<unistd.h>, <fcntl.h>, <sys/...>), no
#           call of the system's or C's file functions (open, stat, read, write, fsync,
#           mkostemp, rename, unlink, fopen, ...), no C++ file stream, and no SDL call.
# Prints each offending line and fails when there is one.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
shift || true
checks=("$@")
[ ${#checks[@]} -eq 0 ] && checks=(includes box2d system)
cd "$root"
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
found=0
report() {
  if [ -n "$2" ]; then
    echo "$1:"
    echo "$2"
    found=1
  fi
}

# The layers each folder of src/ may include, its own first.
declare -A below=(
  [engine]="engine"
  [sdl]="sdl engine"
  [play]="play engine"
  [screens]="screens play engine"
  [app]="app screens play sdl engine"
)
layers="${!below[*]}"

check_includes() {
  local layer other allowed hits
  for layer in $layers; do
    [ -d "src/$layer" ] || continue
    for other in $layers; do
      allowed=" ${below[$layer]} "
      [[ $allowed == *" $other "* ]] && continue
      hits=$(grep -rnE "$include$other/" "src/$layer" || true)
      report "src/$layer includes $other, which it does not stand on" "$hits"
    done
    report "src/$layer includes a file out of its folder (\"../\")" \
      "$(grep -rnE "$include[^\">]*\.\./" "src/$layer" || true)"
    if [ "$layer" != sdl ]; then
      report "src/$layer includes SDL, which only the backend (src/sdl) does" \
        "$(grep -rnE "$include(SDL|SDL2/)" "src/$layer" || true)"
    fi
  done
}

check_box2d() {
  report "the engine core includes Box2D outside its physics" \
    "$(grep -rnE "$include(box2d/|b2_)" src/engine | grep -v '^src/engine/physics\.cpp:' || true)"
  report "Box2D is included outside the engine core" \
    "$(grep -rnE "$include(box2d/|b2_)" src/app src/play src/screens src/sdl tests fuzz tools || true)"
}

# Lines of code only: a comment may name what the code does not call.
code_lines() {  # pattern folder
  grep -rnE "$1" "$2" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true
}

check_system() {
  report "the engine core includes a system header" \
    "$(code_lines "$include(unistd\.h|fcntl\.h|dirent\.h|sys/|windows\.h|io\.h)" src/engine)"
  # Names that are the system's file functions alone, called bare or qualified; and those
  # a class may have a member of its own by (open, read, ...), called qualified.
  local only='fsync|fdatasync|mkostemp|mkstemp|mkdtemp|openat|creat|lstat|fstat|fchmod|unlink|readlink|renameat|fopen|freopen|fdopen|opendir|tmpfile'
  local qualified='open|stat|read|pread|write|pwrite|close|sync|rename|remove|link|symlink|chmod'
  report "the engine core calls the system's file functions" \
    "$(code_lines "(^|[^[:alnum:]_.>])((::|std::)?($only)|(::|std::)($qualified))[[:space:]]*\(" src/engine)"
  report "the engine core reads or writes files with C++ or C streams" \
    "$(code_lines "std::(i|o)?fstream|std::filebuf|(^|[^[:alnum:]_])FILE[[:space:]]*\*" src/engine)"
  report "the engine core calls SDL" "$(code_lines "SDL_[[:alnum:]_]+[[:space:]]*\(" src/engine)"
}

for check in "${checks[@]}"; do
  case $check in
    includes) check_includes ;;
    box2d) check_box2d ;;
    system) check_system ;;
    *)
      echo "check_layers.sh: no check named \"$check\" (includes, box2d, system)" >&2
      exit 2
      ;;
  esac
done
exit "$found"
