#!/usr/bin/env bash
# Everything from a fresh Debian machine to a tested build: packages, build, all tests,
# then the same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
# With debug information, so that a failing test's stack has its lines.
scripts/build.sh build -DFG_WERROR=ON -DFG_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd build && ctest -j"$jobs" --output-on-failure --timeout 900)
scripts/build.sh build-asan -DFG_WERROR=ON -DFG_TESTS=ON -DFG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j"$jobs" --output-on-failure --timeout 1800)
# Every fuzz target for a bounded time, from its seeds, with the sanitizers.
scripts/fuzz.sh "${FG_FUZZ_SECONDS:-30}"
