#!/usr/bin/env bash
# Writes the kept pictures anew (tests/pictures/): what each panel and window
# shows, page by page and language by language, as text. Run it after a
# change to what the technician sees, then review `git diff tests/pictures`
# as code: every changed line is a change on the screen, and it lands only
# when it is meant.
#
# usage: bash scripts/pictures.sh        (the test build in build-test/, or BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-test}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  bash scripts/setup.sh
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_SANITIZE=ON \
        -DSUITE_BENCH=ON -DSUITE_TESTS=ON
fi
# The test targets that take pictures.
targets=(test_runtime_ui brenta_shared_test calvo_shared_test dorvik_shared_test felsk_r_shared_test
         felsk_m_shared_test)
cmake --build "$BUILD" --target "${targets[@]}"
(cd "$BUILD" && KELMORA_WRITE_PICTURES=1 QT_QPA_PLATFORM=offscreen \
   ctest -R 'Pictures/|PictureReadsThePanelAsDrawn' --no-tests=error -j "$(nproc)" --output-on-failure)
echo "The pictures that changed (review them as code):"
git status --short tests/pictures
git diff --stat tests/pictures
