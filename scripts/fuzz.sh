#!/usr/bin/env bash
# Builds every fuzz target (fuzz/NAME.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for a bounded time.
#
#   scripts/fuzz.sh [SECONDS] [NAME...]     (default 30 seconds each, every target)
#
# A target starts from its seeds: the files in fuzz/seeds/NAME/ and, when fuzz/NAME.seeds
# exists, the files in each folder of the repository it lists (one a line, # comments).
# New inputs the fuzzer finds go to build-fuzz/corpus/NAME/ and are kept for the next run;
# a crash leaves its input in build-fuzz/crashes/NAME/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
[ $# -gt 0 ] && shift
dir=build-fuzz
# The clang that scripts/setup.sh installs (its C++20 is complete enough for the game).
cxx=${FG_FUZZ_CXX:-clang++-19}

cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DFG_FUZZ=ON -DFG_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do names+=("$(basename "$src" .cpp)"); done
fi

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
failed=()
for name in "${names[@]}"; do
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  if [ -f "fuzz/$name.seeds" ]; then
    while IFS= read -r line; do
      line=${line%%#*}
      line=$(echo "$line" | xargs)
      [ -n "$line" ] && seeds+=("$line")
    done <"fuzz/$name.seeds"
  fi
  corpus="$dir/corpus/$name"
  crashes="$dir/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  echo "fuzzing $name for ${seconds}s (seeds: ${seeds[*]:-none})" >&2
  if ! "$dir/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}" \
      >"$dir/fuzz_$name.log" 2>&1; then
    tail -n 60 "$dir/fuzz_$name.log" >&2
    failed+=("$name")
  else
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done)' "$dir/fuzz_$name.log" >&2 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $dir/crashes/)" >&2
  exit 1
fi
