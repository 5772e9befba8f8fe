#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test and the static checks, then runs each fuzz target for a
# short time.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/setup.sh

JOBS=$(nproc)
BUILD=${BUILD_DIR:-$ROOT/build-test}
FUZZ=${FUZZ_DIR:-$ROOT/build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-20}
# Two tests at once a core, up to 24 on a larger machine: the tests wait on
# the simulated line part of their time, and at two a core they keep the
# cores about three quarters busy, which leaves the rest to the fuzz build
# and the static checks beside them. Four or more a core took longer on 2
# cores (each test process costs more processor time when more run at once).
TEST_JOBS=${TEST_JOBS:-$((JOBS * 2 < 24 ? JOBS * 2 : 24))}

phase() { echo "== $1 ($(date +%T), ${SECONDS}s since start)"; }

phase "sanitizer build"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON \
      -DSUITE_BENCH=ON -DSUITE_TESTS=ON
cmake --build "$BUILD" -j "$JOBS"

# The fuzz targets are a separate clang build; the static checks
# (scripts/tidy.sh: clang-tidy and cppcheck over every source, on the compile
# commands of the build above) follow it. Both run beside the tests at the
# lowest priority (in the same session, so the priority counts against the
# tests): they take only the processor time the tests leave while they wait
# on the line, and finish at full speed once the tests are done. A finding
# of the static checks fails the run.
fuzz_log=$(mktemp)
fuzz_done=$(mktemp)
tidy_log=$(mktemp)
set -m   # its own process group, to stop it whole if the tests fail
(
  if (
    CC=clang CXX=clang++ nice -n 19 cmake -S "$ROOT" -B "$FUZZ" -G Ninja \
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF
    nice -n 19 cmake --build "$FUZZ" -j "$JOBS" --target fuzz_targets
  ) >"$fuzz_log" 2>&1; then echo 0 >"$fuzz_done"; else echo 1 >"$fuzz_done"; fi
  TIDY_JOBS=$JOBS nice -n 19 bash scripts/tidy.sh "$BUILD" >"$tidy_log" 2>&1
) &
background=$!
set +m
trap 'kill -- -"$background" 2>/dev/null || true; rm -f "$fuzz_log" "$fuzz_done" "$tidy_log"' EXIT

phase "tests"
export QT_QPA_PLATFORM=offscreen
# Every test process ends with the leak check. The leaks it must let pass
# (the font cache, tests/lsan.supp) are known by their library alone, but
# naming the functions of their stacks would load the debug information of
# every library, about 0.6 s of processor time in each of the suite's test
# processes. So the run names no functions (symbolize=0); a test that fails
# runs once more with them, so that its report reads with function, file and
# line. The run fails on the first failure all the same.
SYMBOLS=${SYMBOLIZE:-0}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:symbolize=$SYMBOLS}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:symbolize=$SYMBOLS}
if [ -f "$ROOT/tests/lsan.supp" ]; then
  export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0:symbolize=$SYMBOLS"
fi
if ! (cd "$BUILD" && ctest --output-on-failure -j "$TEST_JOBS" --timeout 600); then
  if [ "$SYMBOLS" = 0 ]; then
    echo "== the failed tests once more, their reports with function names"
    (cd "$BUILD" && ASAN_OPTIONS=${ASAN_OPTIONS//symbolize=0/symbolize=1} \
       UBSAN_OPTIONS=${UBSAN_OPTIONS//symbolize=0/symbolize=1} LSAN_OPTIONS=${LSAN_OPTIONS//symbolize=0/symbolize=1} \
       ctest --rerun-failed --output-on-failure -j "$TEST_JOBS" --timeout 600) || true
  fi
  echo "tests failed"
  exit 1
fi

phase "fuzz build"
while [ ! -s "$fuzz_done" ]; do
  kill -0 "$background" 2>/dev/null || { cat "$fuzz_log"; echo "the fuzz build stopped"; exit 1; }
  sleep 1
done
if [ "$(cat "$fuzz_done")" != 0 ]; then
  cat "$fuzz_log"; echo "the fuzz build failed"; exit 1
fi
grep -E '^\[[0-9]+/[0-9]+\] Linking' "$fuzz_log" || true

# Each fuzz target for FUZZ_SECONDS, as many at once as there are cores (a
# target runs on one core).
phase "fuzz runs"
fuzz_one() {
  local target=$1 name corpus_src work
  name=$(basename "$target")
  corpus_src="$ROOT/fuzz/$(basename "$(dirname "$target")")/corpus"
  work=$(mktemp -d)
  [ -d "$corpus_src" ] && cp -r "$corpus_src"/. "$work"/
  # Qt's runtime folder goes with the work folder (without one Qt makes
  # /tmp/runtime-<user> and leaves it there).
  mkdir -m 700 "$work.xdg"
  if (cd "$work" && XDG_RUNTIME_DIR="$work.xdg" "$target" -max_total_time="$FUZZ_SECONDS" -print_final_stats=0 "$work" \
        >"$work.log" 2>&1); then
    echo "fuzzed $name for ${FUZZ_SECONDS}s: $(tail -1 "$work.log")"
    rm -rf "$work" "$work.log" "$work.xdg"
  else
    tail -50 "$work.log"; echo "fuzz target $name failed"
    rm -rf "$work" "$work.log" "$work.xdg"
    return 1
  fi
}
export -f fuzz_one
export ROOT FUZZ_SECONDS
shopt -s nullglob
targets=()
for target in "$FUZZ"/fuzz/*/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -gt 0 ]; then
  printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'fuzz_one "$1"' _ {}
fi
phase "static checks"
if ! wait "$background"; then
  cat "$tidy_log"; echo "the static checks found something (scripts/tidy.sh)"; exit 1
fi
tail -1 "$tidy_log"
phase "done"
echo "all tests, fuzz runs and static checks passed"
