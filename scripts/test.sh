#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test, then runs each fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/setup.sh

JOBS=$(nproc)
BUILD=${BUILD_DIR:-$ROOT/build-test}
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON \
      -DSUITE_BENCH=ON -DSUITE_TESTS=ON
cmake --build "$BUILD" -j "$JOBS"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
if [ -f "$ROOT/tests/lsan.supp" ]; then
  export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
fi
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 600)

# Fuzz targets: a separate clang build, each target for a short time.
FUZZ=${FUZZ_DIR:-$ROOT/build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF >/dev/null
cmake --build "$FUZZ" -j "$JOBS" --target fuzz_targets
shopt -s nullglob
for target in "$FUZZ"/fuzz/*/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus_src="$ROOT/fuzz/$(basename "$(dirname "$target")")/corpus"
  work=$(mktemp -d)
  [ -d "$corpus_src" ] && cp -r "$corpus_src"/. "$work"/
  echo "fuzzing $name for ${FUZZ_SECONDS}s"
  (cd "$work" && "$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$work" >"$work.log" 2>&1) || {
    tail -50 "$work.log"; echo "fuzz target $name failed"; exit 1; }
  tail -1 "$work.log"
  rm -rf "$work" "$work.log"
done
echo "all tests and fuzz runs passed"
